// Colours: layout, both text forms, the contrast colour and the 8-bit HSV conversions, value by
// value as the integer formulas give them.
#include "windowing/YColor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

YColor Rgb(int r, int g, int b, int a = 255)
{
    return YColor::FromRGBA(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                            static_cast<uint8_t>(a));
}

} // namespace

TEST(YColor, BytesAreBlueGreenRedAlphaInMemory)
{
    const YColor c = Rgb(0x33, 0x22, 0x11, 0x44);
    uint8_t bytes[4];
    std::memcpy(bytes, &c, 4);
    EXPECT_EQ(0x11, bytes[0]);
    EXPECT_EQ(0x22, bytes[1]);
    EXPECT_EQ(0x33, bytes[2]);
    EXPECT_EQ(0x44, bytes[3]);
    EXPECT_EQ(0x44332211u, c.ToWord());
    EXPECT_EQ(c, YColor::FromWord(0x44332211u));
}

TEST(YColor, ParseHexReadsBothForms)
{
    struct Case
    {
        const char* text;
        YColor expected;
    };
    const Case cases[] = {
        {"FF0000", Rgb(255, 0, 0)},
        {"FF000080", Rgb(255, 0, 0, 0x80)},
        {"00ff00", Rgb(0, 255, 0)},
        {"#FF0000", Rgb(0, 0, 0)},          // '#' ends the number at once
        {"1234567", Rgb(0x23, 0x45, 0x67)}, // seven digits: RRGGBB, the higher digit ignored
        {"", Rgb(0, 0, 0)},                 // empty: opaque black
        {"0A0B0C0D", Rgb(0x0A, 0x0B, 0x0C, 0x0D)},
        {"abcdefzz", Rgb(0x00, 0xAB, 0xCD, 0xEF)}, // eight characters are RRGGBBAA even when the
                                                   // number (0xABCDEF) stops early
        {"12zz", Rgb(0, 0, 0x12)},
        {"-1", Rgb(255, 255, 255)}, // a negative number's low bits
        {"FFFFFFFFFF", Rgb(255, 255, 255)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, YColor::ParseHex(YString(c.text))) << c.text;
    }
}

TEST(YColor, ToHexTextWritesRrggbbaaInUpperCase)
{
    struct Case
    {
        YColor color;
        const char* expected;
    };
    const Case cases[] = {
        {Rgb(0x01, 0xB0, 0x0A, 0xFF), "01B00AFF"},
        {Rgb(0, 0, 0, 0), "00000000"},
        {Rgb(255, 0, 0), "FF0000FF"},
        {Rgb(0xAB, 0xCD, 0xEF, 0x12), "ABCDEF12"},
    };
    for (const Case& c : cases) {
        const YString text = c.color.ToHexText();
        EXPECT_EQ(YString(c.expected), text) << c.expected;
        EXPECT_EQ(c.color, YColor::ParseHex(text)) << c.expected;
    }
}

TEST(YColor, ContrastColorIsBlackOverLightAndWhiteOverDark)
{
    const YColor black = Rgb(0, 0, 0, 255);
    const YColor white = Rgb(255, 255, 255, 255);
    struct Case
    {
        YColor color;
        YColor expected;
    };
    const Case cases[] = {
        {Rgb(128, 128, 128), white}, // weighted sum 8388480: bits 16-23 are 127
        {Rgb(129, 129, 129), black},    {Rgb(0, 0, 0, 0), white},
        {Rgb(255, 255, 255, 0), black}, // alpha plays no part
        {Rgb(255, 0, 0), white},        // 19595 * 255 >> 16 = 76
        {Rgb(0, 255, 0), black},        // 38469 * 255 >> 16 = 149
        {Rgb(0, 0, 255), white},        {Rgb(255, 255, 0), black},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, c.color.GetContrastColor()) << c.color;
    }
}

TEST(YColor, SetHsvFollowsTheSixSectors)
{
    struct Case
    {
        int h, s, v;
        int r, g, b;
    };
    const Case cases[] = {
        {0, 255, 255, 255, 0, 0},     {43, 255, 255, 253, 255, 0}, {85, 255, 255, 1, 255, 0},
        {128, 255, 255, 0, 255, 255}, {170, 255, 255, 0, 3, 255},  {213, 255, 255, 254, 0, 255},
        {255, 255, 255, 255, 0, 5}, // the last sector
        {0, 0, 77, 77, 77, 77},     // saturation 0: grey of the value, whatever the hue
        {200, 0, 200, 200, 200, 200}, {89, 242, 200, 10, 200, 26}, {0, 255, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        YColor color = Rgb(1, 2, 3, 0x5A);
        color.SetHSV(static_cast<uint8_t>(c.h), static_cast<uint8_t>(c.s), static_cast<uint8_t>(c.v));
        EXPECT_EQ(Rgb(c.r, c.g, c.b, 0x5A), color) << "hsv " << c.h << ", " << c.s << ", " << c.v;
    }
}

TEST(YColor, GetHsvWrapsNegativeHues)
{
    struct Case
    {
        int r, g, b;
        int h, s, v;
    };
    const Case cases[] = {
        {255, 0, 0, 0, 255, 255},     {0, 0, 255, 170, 255, 255},  {0, 255, 0, 85, 255, 255},
        {255, 0, 10, 255, 255, 255}, // quotient -1, wrapped to a byte
        {10, 200, 30, 89, 242, 200},  {17, 34, 51, 149, 170, 51},  {0, 0, 0, 0, 0, 0},
        {90, 90, 90, 0, 0, 90},       {255, 255, 0, 42, 255, 255}, // red wins a tie with green
        {0, 255, 255, 127, 255, 255},                              // green wins a tie with blue
        {200, 0, 200, 214, 255, 200},
    };
    for (const Case& c : cases) {
        uint8_t h = 1, s = 1, v = 1;
        Rgb(c.r, c.g, c.b, 17).GetHSV(h, s, v);
        EXPECT_EQ(c.h, h) << "rgb " << c.r << ", " << c.g << ", " << c.b;
        EXPECT_EQ(c.s, s) << "rgb " << c.r << ", " << c.g << ", " << c.b;
        EXPECT_EQ(c.v, v) << "rgb " << c.r << ", " << c.g << ", " << c.b;
    }
}

TEST(YColor, HsvRoundTripIsNotAlwaysTheIdentity)
{
    struct Case
    {
        YColor in;
        YColor back;
    };
    const Case cases[] = {
        {Rgb(10, 200, 30), Rgb(10, 200, 26)},
        {Rgb(17, 34, 51), Rgb(17, 34, 51)},
        {Rgb(255, 0, 10), Rgb(255, 0, 5)},
        {Rgb(128, 128, 128), Rgb(128, 128, 128)},
    };
    for (const Case& c : cases) {
        uint8_t h, s, v;
        c.in.GetHSV(h, s, v);
        YColor back = c.in;
        back.SetHSV(h, s, v);
        EXPECT_EQ(c.back, back) << c.in;
    }
}

TEST(YColor, SetHsvKeepsTheLargestChannelAtTheValue)
{
    // v + 1 and a shift by 8: the largest channel is exactly v for every hue at full saturation.
    for (int h = 0; h < 256; ++h) {
        for (int v : {1, 100, 255}) {
            YColor color;
            color.SetHSV(static_cast<uint8_t>(h), 255, static_cast<uint8_t>(v));
            EXPECT_EQ(v, std::max({color.r, color.g, color.b})) << "hue " << h << " value " << v;
        }
    }
}
