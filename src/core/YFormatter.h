// Message templates: "{0}"-style placeholders filled with arguments in number order,
// wherever a (possibly translated) template puts them.
#pragma once

#include <concepts>
#include <cstdint>

#include "core/YString.h"

// Collects characters and appends them to a string in chunks, not one by one.
class YTextBuffer
{
public:
    explicit YTextBuffer(YString& target) noexcept : m_target(&target), m_count(0) {}
    ~YTextBuffer();
    YTextBuffer(const YTextBuffer&) = delete;
    YTextBuffer& operator=(const YTextBuffer&) = delete;

    void Put(YChar ch);
    void Flush();
    int32_t GetCount() const noexcept { return m_count; } // collected, not yet appended

private:
    static constexpr int32_t ChunkSize = 255;

    YString* m_target;
    YChar m_chars[256];
    int32_t m_count;
};

// A handle to a shared state block; copies of the handle share the block.
class YFormatter
{
public:
    static constexpr int32_t MaxArguments = 32;
    static constexpr uint8_t FlagHexadecimal = 1;
    static constexpr uint8_t FlagPlusSign = 2;

    struct Slot
    {
        int32_t insertPosition = -1; // index into the result; -1 while not used
        uint8_t flags = 0;
        int8_t width = 0;
        uint8_t fill = ' ';
        int8_t precision = 4;
        uint8_t ties = 0; // placeholders already at the same position when this one was read
    };

    // Throws YException "Formatting string ends in an argument specification." (code 0).
    explicit YFormatter(const YString& pattern);
    YFormatter(const YFormatter& other) noexcept;
    YFormatter& operator=(const YFormatter& other) noexcept;
    ~YFormatter();

    YFormatter& operator<<(const YString& text);
    YFormatter& operator<<(const char* text);
    YFormatter& operator<<(int64_t value);
    YFormatter& operator<<(uint64_t value);
    YFormatter& operator<<(double value);

    // Every other integer type goes by its signedness: narrower ones widen, and
    // long long and unsigned long long land on the 64-bit forms whatever int64_t is.
    template <std::integral T> YFormatter& operator<<(T value)
    {
        if constexpr (std::is_signed_v<T>) {
            return *this << static_cast<int64_t>(value);
        } else {
            return *this << static_cast<uint64_t>(value);
        }
    }

    // After an argument's text went into the result: moves the placeholders behind it.
    void AdvanceArgument(int32_t insertedLength);

    // The result as it stands now, also before all arguments are in.
    YString ToString() const;

private:
    struct State;

    void Parse(const YString& pattern);
    const Slot& CurrentSlot() const noexcept;
    void InsertArgument(const YString& text);
    void Release() noexcept;

    State* m_state;
};
