// Character filters: which characters a piece of text may hold. Edit controls refuse
// typed characters that their filter refuses; YString::Filter strips them.
#pragma once

#include <cstdint>

#include "core/YString.h"

namespace YCharFilter {

// Stateless; one constant instance of each filter lives for the whole process and is
// used through pointers or references, never deleted (hence the protected destructor).
class Interface
{
public:
    virtual bool Accepts(YChar ch) const = 0;
    virtual uint8_t GetKind() const = 0;

protected:
    constexpr Interface() = default;
    Interface(const Interface&) = default;
    Interface& operator=(const Interface&) = default;
    ~Interface() = default;
};

// 'a'-'z', 'A'-'Z'.
class LettersFilter final : public Interface
{
public:
    constexpr LettersFilter() = default;
    bool Accepts(YChar ch) const override;
    uint8_t GetKind() const override;
};

// Letters, digits, '-', '.' and blank.
class AlphaFilter final : public Interface
{
public:
    constexpr AlphaFilter() = default;
    bool Accepts(YChar ch) const override;
    uint8_t GetKind() const override;
};

// Letters and digits.
class AlphaStrictFilter final : public Interface
{
public:
    constexpr AlphaStrictFilter() = default;
    bool Accepts(YChar ch) const override;
    uint8_t GetKind() const override;
};

// Hexadecimal digits in either case.
class IntegerHexaFilter final : public Interface
{
public:
    constexpr IntegerHexaFilter() = default;
    bool Accepts(YChar ch) const override;
    uint8_t GetKind() const override;
};

// Digits and '-'.
class IntegerFilter final : public Interface
{
public:
    constexpr IntegerFilter() = default;
    bool Accepts(YChar ch) const override;
    uint8_t GetKind() const override;
};

// Digits, '-' and '.'; the form of the number is not checked.
class FloatFilter final : public Interface
{
public:
    constexpr FloatFilter() = default;
    bool Accepts(YChar ch) const override;
    uint8_t GetKind() const override;
};

// Digits alone: integers that cannot be negative.
class UnsignedIntegerFilter final : public Interface
{
public:
    constexpr UnsignedIntegerFilter() = default;
    bool Accepts(YChar ch) const override;
    uint8_t GetKind() const override;
};

// Digits and '.': numbers that cannot be negative.
class UnsignedFloatFilter final : public Interface
{
public:
    constexpr UnsignedFloatFilter() = default;
    bool Accepts(YChar ch) const override;
    uint8_t GetKind() const override;
};

// Every character.
class AllFilter final : public Interface
{
public:
    constexpr AllFilter() = default;
    bool Accepts(YChar ch) const override;
    uint8_t GetKind() const override;
};

// The one instance of each filter, constant-initialised before the program starts.
inline constexpr LettersFilter Letters{};
inline constexpr AlphaFilter Alpha{};
inline constexpr AlphaStrictFilter AlphaStrict{};
inline constexpr IntegerHexaFilter IntegerHexa{};
inline constexpr IntegerFilter Integer{};
inline constexpr FloatFilter Float{};
inline constexpr UnsignedIntegerFilter UnsignedInteger{};
inline constexpr UnsignedFloatFilter UnsignedFloat{};
inline constexpr AllFilter All{};

} // namespace YCharFilter
