// The accent-folding table: sorted pairs {character, base character}.
#pragma once

#include <cstdint>

struct YDiacriticPair
{
    uint16_t character;
    uint16_t base;
};

class YDiacriticTable
{
public:
    static constexpr int32_t Count = 988;
    static const YDiacriticPair Rows[Count];

    // Binary search; the row index or -1.
    static int32_t Find(char16_t ch) noexcept;
};
