// The reverse of YFormatter: matches a text against a "{0}"-style pattern and hands the
// captured fields out as numbers, in argument order.
#pragma once

#include <cstdint>
#include <utility>

#include "core/YList.h"
#include "core/YString.h"

// A handle to a shared state block; copies of the handle share the block, including the
// position of the next field to read.
class YScanner
{
public:
    static constexpr int32_t MaxFields = 32;
    static constexpr intptr_t FlagHexadecimal = 1;
    static constexpr intptr_t FlagPlusSign = 2;

    // Throws YException "Formatting string ends in an argument specification." (code 0)
    // when matching reaches a placeholder that the pattern does not close.
    YScanner(const YString& pattern, const YString& text);
    YScanner(const YScanner& other) noexcept;
    YScanner& operator=(const YScanner& other) noexcept;
    ~YScanner();

    // Each reader takes the current field when there is one, stores its value and moves
    // on; otherwise it stores nothing.
    YScanner& operator>>(int64_t& value);
    // The narrower readers also end the reading at a field that holds no number: they
    // store 0 there and every later read stores nothing.
    YScanner& operator>>(int32_t& value);
    YScanner& operator>>(int16_t& value);
    YScanner& operator>>(uint8_t& value);
    YScanner& operator>>(double& value);

    // The number of placeholders that matching reached (lowered by a failed narrow read).
    int32_t GetFieldCount() const noexcept;
    // The next field a reader hands out.
    int32_t GetCurrentField() const noexcept;
    // Captured text and flags of the field of one argument number (0 to 31).
    const YStringAndValue& GetField(int32_t number) const noexcept;

private:
    struct State;

    void Match(const YString& pattern);
    bool ReadNarrow(int64_t& value);
    void Release() noexcept;

    State* m_state;
};

// Two numbers written "{0},{1}", or "{0};{1}" when the first pattern does not reach both;
// a number that matching never came to is 0.
std::pair<double, double> YParseNumberPair(const YString& text);
