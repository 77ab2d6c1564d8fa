// Colour text forms, the contrast colour and the 8-bit HSV conversions; every step is integer
// arithmetic on bytes, since recoloured textures must come out the same everywhere.
#include "windowing/YColor.h"

#include "core/YFormatter.h"

YColor YColor::ParseHex(const YString& text)
{
    const uint64_t number = static_cast<uint64_t>(text.ToInt64(16));
    YColor color;
    if (text.GetLength() == 8) {
        color.r = static_cast<uint8_t>(number >> 24);
        color.g = static_cast<uint8_t>(number >> 16);
        color.b = static_cast<uint8_t>(number >> 8);
        color.a = static_cast<uint8_t>(number);
    } else {
        color.r = static_cast<uint8_t>(number >> 16);
        color.g = static_cast<uint8_t>(number >> 8);
        color.b = static_cast<uint8_t>(number);
        color.a = 255;
    }
    return color;
}

YString YColor::ToHexText() const
{
    YFormatter formatter(YString("{0x;02}{1x;02}{2x;02}{3x;02}"));
    formatter << static_cast<uint32_t>(r) << static_cast<uint32_t>(g) << static_cast<uint32_t>(b)
              << static_cast<uint32_t>(a);
    return formatter.ToString();
}

YColor YColor::GetContrastColor() const noexcept
{
    // The weights sum to 65535, so bits 16-23 are the luminance as a byte.
    const uint32_t luminance = 19595u * r + 38469u * g + 7471u * b;
    return ((luminance >> 16) & 0xFF) >= 128 ? FromRGBA(0, 0, 0, 255) : FromRGBA(255, 255, 255, 255);
}

void YColor::SetHSV(uint8_t hue, uint8_t saturation, uint8_t value) noexcept
{
    const uint32_t s = saturation;
    const uint32_t v = value;
    if (s == 0) {
        r = g = b = value;
        return;
    }
    const uint32_t x = 6u * hue;
    const uint32_t sector = x >> 8;
    const uint32_t f = x & 255;
    // The value enters as v + 1 and the product shifts by 8: the largest channel stays exactly v.
    const uint8_t p = static_cast<uint8_t>(((255 - s) * (v + 1)) >> 8);
    const uint8_t q = static_cast<uint8_t>(((255 - (((s + 1) * f) >> 8)) * (v + 1)) >> 8);
    const uint8_t t = static_cast<uint8_t>(((255 - (((255 - f) * (s + 1)) >> 8)) * (v + 1)) >> 8);
    // (red, green, blue) by sector of the colour circle.
    const uint8_t table[6][3] = {{value, t, p}, {q, value, p}, {p, value, t},
                                 {p, q, value}, {t, p, value}, {value, p, q}};
    r = table[sector][0];
    g = table[sector][1];
    b = table[sector][2];
}

void YColor::GetHSV(uint8_t& hue, uint8_t& saturation, uint8_t& value) const noexcept
{
    const int32_t red = r;
    const int32_t green = g;
    const int32_t blue = b;
    int32_t max = red > green ? red : green;
    max = blue > max ? blue : max;
    int32_t min = red < green ? red : green;
    min = blue < min ? blue : min;
    const int32_t d = max - min;
    value = static_cast<uint8_t>(max);
    if (d == 0) {
        hue = 0;
        saturation = 0;
        return;
    }
    saturation = static_cast<uint8_t>((d * 255) / max);
    // Signed divisions truncating toward zero; a negative hue wraps as a byte. Red wins ties over
    // green, green over blue.
    int32_t h;
    if (red == max) {
        h = ((green - blue) * 255) / (6 * d);
    } else if (green == max) {
        h = ((blue - red) * 255) / (6 * d) + 85;
    } else {
        h = ((red - green) * 255) / (6 * d) + 170;
    }
    hue = static_cast<uint8_t>(h);
}
