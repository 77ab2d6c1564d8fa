// The framework's colour: four bytes in the order blue, green, red, alpha, the same quantity as one
// pixel of a 32-bit bitmap (the little-endian word 0xAARRGGBB, not premultiplied).
#pragma once

#include <bit>
#include <cstdint>
#include <ostream>

#include "core/YString.h"

static_assert(std::endian::native == std::endian::little, "pixels are little-endian words 0xAARRGGBB");

struct YColor
{
    uint8_t b = 0;
    uint8_t g = 0;
    uint8_t r = 0;
    uint8_t a = 0;

    static constexpr YColor FromRGBA(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255) noexcept
    {
        return YColor{blue, green, red, alpha};
    }
    static constexpr YColor FromWord(uint32_t word) noexcept
    {
        return YColor{static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                      static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
    }
    constexpr uint32_t ToWord() const noexcept
    {
        return static_cast<uint32_t>(b) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(r) << 16 |
               static_cast<uint32_t>(a) << 24;
    }

    bool operator==(const YColor& other) const noexcept = default;

    // Eight characters are RRGGBBAA; any other length is RRGGBB with alpha 255 (higher digits
    // ignored). The number ends at the first character that is not a hexadecimal digit.
    static YColor ParseHex(const YString& text);
    // RRGGBBAA in upper case, alpha always written.
    YString ToHexText() const;

    // Opaque black over a light colour, opaque white over a dark one; alpha plays no part.
    YColor GetContrastColor() const noexcept;

    // Hue (0..255 around the circle from red), saturation and value as bytes. SetHSV keeps alpha.
    void SetHSV(uint8_t hue, uint8_t saturation, uint8_t value) noexcept;
    void GetHSV(uint8_t& hue, uint8_t& saturation, uint8_t& value) const noexcept;
};

static_assert(sizeof(YColor) == 4, "a colour is one pixel");

inline std::ostream& operator<<(std::ostream& out, const YColor& c)
{
    return out << "(B " << int(c.b) << ", G " << int(c.g) << ", R " << int(c.r) << ", A " << int(c.a) << ')';
}
