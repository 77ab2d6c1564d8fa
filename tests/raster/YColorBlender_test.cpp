// Blend operators: the effective alpha of both families, each of the sixteen operations at alpha 0,
// 128 and 255 on representative pixels, the quoted edge cases, the checker operator and the
// per-call choice of the operation.
#include "raster/YColorBlender.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/YEnumNames.h"
#include "core/YException.h"
#include "windowing/YBitmap.h"

namespace {

using Op = YColorOp;

// Destination pixels: opaque and coloured, transparent black, half-transparent grey.
constexpr uint32_t kOpaque = 0xFFC89628; // R 200, G 150, B 40, A 255
constexpr uint32_t kClear = 0x00000000;
// Its alpha is neither 0 nor 255, so a sum of alphas shows: Overlay at 128 gives 100 + 128 = 228,
// or 0xE4, while Alphablend leaves the 100 (0x64) in place.
constexpr uint32_t kGrey = 0x645A5A5A; // 90, 90, 90, A 100
// The colour drawn: R 220, G 30, B 100.
constexpr uint32_t kColor = 0x00DC1E64;

// One row is run through both blender families, which must agree on the expected pixel.
struct OpCase
{
    Op op;
    uint32_t alpha; // the effective alpha
    uint32_t pixel;
    uint32_t expected;
};

// Operators that mix compute (k * a + d * (255 - a)) >> 8, so even alpha 0 lowers a channel: red
// 200 becomes 200 * 255 >> 8 = 199 (0xC7). At 128, Alphablend gives (220 * 128 + 200 * 127) >> 8 =
// 209 (0xD1). Add, Subtract, Lighten, Darken and the two ByContrast operators leave the pixel
// exact at alpha 0. Lighten at 255 raises the largest channel from 200 to the cap of 255 and
// scales the others alike, 150 to 191 and 40 to 51.
const OpCase kOpCases[] = {
    {Op::Alphablend, 0, kOpaque, 0xFFC79527},
    {Op::Alphablend, 0, kClear, 0x00000000},
    {Op::Alphablend, 0, kGrey, 0x64595959},
    {Op::Alphablend, 128, kOpaque, 0xFFD15945},
    {Op::Alphablend, 128, kClear, 0x006E0F32},
    {Op::Alphablend, 128, kGrey, 0x649A3B5E},
    {Op::Alphablend, 255, kOpaque, 0xFFDB1D63},
    {Op::Alphablend, 255, kClear, 0x00DB1D63},
    {Op::Alphablend, 255, kGrey, 0x64DB1D63},
    {Op::Modulate, 0, kOpaque, 0xFFC79527},
    {Op::Modulate, 0, kClear, 0x00000000},
    {Op::Modulate, 0, kGrey, 0x64595959},
    {Op::Modulate, 128, kOpaque, 0xFFB9521B},
    {Op::Modulate, 128, kClear, 0x00000000},
    {Op::Modulate, 128, kGrey, 0x6453313E},
    {Op::Modulate, 255, kOpaque, 0xFFAB100F},
    {Op::Modulate, 255, kClear, 0x00000000},
    {Op::Modulate, 255, kGrey, 0x644D0922},
    {Op::Copy, 0, kOpaque, 0x00DC1E64},
    {Op::Copy, 0, kClear, 0x00DC1E64},
    {Op::Copy, 0, kGrey, 0x00DC1E64},
    {Op::Copy, 128, kOpaque, 0x80DC1E64},
    {Op::Copy, 128, kClear, 0x80DC1E64},
    {Op::Copy, 128, kGrey, 0x80DC1E64},
    {Op::Copy, 255, kOpaque, 0xFFDC1E64},
    {Op::Copy, 255, kClear, 0xFFDC1E64},
    {Op::Copy, 255, kGrey, 0xFFDC1E64},
    {Op::Overlay, 0, kOpaque, 0xFFC79527},
    {Op::Overlay, 0, kClear, 0x00DC1E64},
    {Op::Overlay, 0, kGrey, 0x64595959},
    {Op::Overlay, 128, kOpaque, 0xFFD15945},
    {Op::Overlay, 128, kClear, 0x80DC1E64},
    {Op::Overlay, 128, kGrey, 0xE49A3B5E},
    {Op::Overlay, 255, kOpaque, 0xFFDB1D63},
    {Op::Overlay, 255, kClear, 0xFFDC1E64},
    {Op::Overlay, 255, kGrey, 0xFFDB1D63},
    {Op::Color, 0, kOpaque, 0xFFC79527},
    {Op::Color, 0, kClear, 0x00000000},
    {Op::Color, 0, kGrey, 0x64595959},
    {Op::Color, 128, kOpaque, 0xFFC75E43},
    {Op::Color, 128, kClear, 0x00000000},
    {Op::Color, 128, kGrey, 0x64595959},
    {Op::Color, 255, kOpaque, 0xFFC7275F},
    {Op::Color, 255, kClear, 0x00000000},
    {Op::Color, 255, kGrey, 0x64595959},
    {Op::Invert, 0, kOpaque, 0xFFC79527},
    {Op::Invert, 0, kClear, 0x00000000},
    {Op::Invert, 0, kGrey, 0x64595959},
    {Op::Invert, 128, kOpaque, 0xFF7E7E7F},
    {Op::Invert, 128, kClear, 0x007F7F7F},
    {Op::Invert, 128, kGrey, 0x647F7F7F},
    {Op::Invert, 255, kOpaque, 0xFF3668D6},
    {Op::Invert, 255, kClear, 0x00FEFEFE},
    {Op::Invert, 255, kGrey, 0x64A4A4A4},
    {Op::Add, 0, kOpaque, 0xFFC89628},
    {Op::Add, 0, kClear, 0x00000000},
    {Op::Add, 0, kGrey, 0x645A5A5A},
    {Op::Add, 128, kOpaque, 0xFFFFA55A},
    {Op::Add, 128, kClear, 0x006E0F32},
    {Op::Add, 128, kGrey, 0x64C8698C},
    {Op::Add, 255, kOpaque, 0xFFFFB48C},
    {Op::Add, 255, kClear, 0x00DC1E64},
    {Op::Add, 255, kGrey, 0x64FF78BE},
    {Op::Subtract, 0, kOpaque, 0xFFC89628},
    {Op::Subtract, 0, kClear, 0x00000000},
    {Op::Subtract, 0, kGrey, 0x645A5A5A},
    {Op::Subtract, 128, kOpaque, 0xFF5A8700},
    {Op::Subtract, 128, kClear, 0x00000000},
    {Op::Subtract, 128, kGrey, 0x64004B28},
    {Op::Subtract, 255, kOpaque, 0xFF007800},
    {Op::Subtract, 255, kClear, 0x00000000},
    {Op::Subtract, 255, kGrey, 0x64003C00},
    {Op::Lighten, 0, kOpaque, 0xFFC89628},
    {Op::Lighten, 0, kClear, 0x00000000},
    {Op::Lighten, 0, kGrey, 0x645A5A5A},
    {Op::Lighten, 128, kOpaque, 0xFFFFBF33},
    {Op::Lighten, 128, kClear, 0x006E6E6E},
    {Op::Lighten, 128, kGrey, 0x64C8C8C8},
    {Op::Lighten, 255, kOpaque, 0xFFFFBF33},
    {Op::Lighten, 255, kClear, 0x00DCDCDC},
    {Op::Lighten, 255, kGrey, 0x64FFFFFF},
    {Op::Darken, 0, kOpaque, 0xFFC89628},
    {Op::Darken, 0, kClear, 0x00000000},
    {Op::Darken, 0, kGrey, 0x645A5A5A},
    {Op::Darken, 128, kOpaque, 0xFFB68824},
    {Op::Darken, 128, kClear, 0x00000000},
    {Op::Darken, 128, kGrey, 0x64484848},
    {Op::Darken, 255, kOpaque, 0xFFA57B21},
    {Op::Darken, 255, kClear, 0x00000000},
    {Op::Darken, 255, kGrey, 0x64373737},
    {Op::Difference, 0, kOpaque, 0xFFC79527},
    {Op::Difference, 0, kClear, 0x00000000},
    {Op::Difference, 0, kGrey, 0x64595959},
    {Op::Difference, 128, kOpaque, 0xFF6D4A31},
    {Op::Difference, 128, kClear, 0x006E0F32},
    {Op::Difference, 128, kGrey, 0x646D2C31},
    {Op::Difference, 255, kOpaque, 0xFF13003B},
    {Op::Difference, 255, kClear, 0x00DB1D63},
    {Op::Difference, 255, kGrey, 0x64810009},
    {Op::IncContrast, 0, kOpaque, 0xFFC79527},
    {Op::IncContrast, 0, kClear, 0x00000000},
    {Op::IncContrast, 0, kGrey, 0x64595959},
    {Op::IncContrast, 128, kOpaque, 0xFFE2C913},
    {Op::IncContrast, 128, kClear, 0x00000000},
    {Op::IncContrast, 128, kGrey, 0x64312C2C},
    {Op::IncContrast, 255, kOpaque, 0xFFFEFE00},
    {Op::IncContrast, 255, kClear, 0x00000000},
    {Op::IncContrast, 255, kGrey, 0x64080000},
    {Op::DecContrast, 0, kOpaque, 0xFFC79527},
    {Op::DecContrast, 0, kClear, 0x00000000},
    {Op::DecContrast, 0, kGrey, 0x64595959},
    {Op::DecContrast, 128, kOpaque, 0xFFC18A42},
    {Op::DecContrast, 128, kClear, 0x00093827},
    {Op::DecContrast, 128, kGrey, 0x645C6A65},
    {Op::DecContrast, 255, kOpaque, 0xFFBC805C},
    {Op::DecContrast, 255, kClear, 0x0011704D},
    {Op::DecContrast, 255, kGrey, 0x645F7A70},
    {Op::LightenByContrast, 0, kOpaque, 0xFFC89628},
    {Op::LightenByContrast, 0, kClear, 0x00000000},
    {Op::LightenByContrast, 0, kGrey, 0x645A5A5A},
    {Op::LightenByContrast, 128, kOpaque, 0xFFFF9F31},
    {Op::LightenByContrast, 128, kClear, 0x00000000},
    {Op::LightenByContrast, 128, kGrey, 0x649E5F6F},
    {Op::LightenByContrast, 255, kOpaque, 0xFFFFAA41},
    {Op::LightenByContrast, 255, kClear, 0x00000000},
    {Op::LightenByContrast, 255, kGrey, 0x64FF6694},
    {Op::DarkenByContrast, 0, kOpaque, 0xFFC89628},
    {Op::DarkenByContrast, 0, kClear, 0x00000000},
    {Op::DarkenByContrast, 0, kGrey, 0x645A5A5A},
    {Op::DarkenByContrast, 128, kOpaque, 0xFFC34200},
    {Op::DarkenByContrast, 128, kClear, 0x00000000},
    {Op::DarkenByContrast, 128, kGrey, 0x644D0011},
    {Op::DarkenByContrast, 255, kOpaque, 0xFFBF0000},
    {Op::DarkenByContrast, 255, kClear, 0x00000000},
    {Op::DarkenByContrast, 255, kGrey, 0x643F0000},
    {Op::AddAndOverflow, 0, kOpaque, 0xFFA4B48C},
    {Op::AddAndOverflow, 0, kClear, 0x00DC1E64},
    {Op::AddAndOverflow, 0, kGrey, 0x643678BE},
    {Op::AddAndOverflow, 128, kOpaque, 0xFFA4B48C},
    {Op::AddAndOverflow, 128, kClear, 0x00DC1E64},
    {Op::AddAndOverflow, 128, kGrey, 0x643678BE},
    {Op::AddAndOverflow, 255, kOpaque, 0xFFA4B48C},
    {Op::AddAndOverflow, 255, kClear, 0x00DC1E64},
    {Op::AddAndOverflow, 255, kGrey, 0x643678BE},
};

// Applies a colour-family operator with opacity 255 and the colour's alpha chosen so that the
// effective alpha is the wanted one (0 -> 0, 128 -> 128, 255 -> 255).
uint32_t ThroughColorBlender(Op op, uint32_t pixel, uint32_t color, uint32_t alpha)
{
    YBitmap target(1, 1, false);
    target.GetPixels()[0] = pixel;
    // The mask removes whatever stands in the top byte of color, since leftover bits there would
    // be ORed into the wanted alpha. The shift binds tighter than the OR.
    const YColor source = YColor::FromWord((color & 0x00FFFFFFu) | alpha << 24);
    // The operation is a run-time value here but a template argument of the blender. YWithColorOp
    // bridges the two by passing the callback an object whose type carries the value, hence
    // decltype.
    const bool called = YWithColorOp(op, [&](auto operation) {
        YColorBlender<decltype(operation)::value> blender(255);
        // Checks the premise of the table: with another effective alpha, the pixel comparison
        // would be testing the wrong row.
        EXPECT_EQ(alpha, blender.EffectiveAlpha(source));
        blender.Blend(target, 0, 0, source);
    });
    // If the callback were never run, the pixel would stay as it was, and rows such as Add at
    // alpha 0, which expect the input back, would pass without testing anything.
    EXPECT_TRUE(called);
    return target.GetPixels()[0];
}

// Applies a coverage-family operator with an opaque colour and the coverage as the alpha.
uint32_t ThroughCoverageBlender(Op op, uint32_t pixel, uint32_t color, uint32_t coverage)
{
    YBitmap target(1, 1, false);
    target.GetPixels()[0] = pixel;
    YWithColorOp(op, [&](auto operation) {
        // The colour's alpha is forced to 255 so that the coverage alone decides the effective
        // alpha: 128 * 255 / 255 is 128. This makes the result comparable with the colour family,
        // where the roles are reversed.
        YCoverageBlender<decltype(operation)::value> blender(YColor::FromWord(color | 0xFF000000u));
        EXPECT_EQ(coverage, blender.EffectiveAlpha(static_cast<int32_t>(coverage)));
        blender.Blend(target, 0, 0, static_cast<int32_t>(coverage));
    });
    return target.GetPixels()[0];
}

std::string Describe(Op op, uint32_t alpha, uint32_t pixel)
{
    // The longest text, with LightenByContrast and a three-digit alpha, takes 44 characters. A
    // longer name would be cut by snprintf, not written past the end.
    char text[96];
    std::snprintf(text, sizeof(text), "%s at alpha %u onto %08X", YColorOpNames[static_cast<int>(op)], alpha,
                  pixel);
    return text;
}

} // namespace

TEST(YColorBlender, EffectiveAlphaOfBothFamilies)
{
    struct Case
    {
        uint32_t factor; // opacity or coverage
        uint32_t colorAlpha;
        uint32_t expected;
    };
    // The effective alpha is the product of both factors divided by 255: 100 * 200 / 255 is 78.4
    // and gives 78, and 17 * 3 / 255 gives 0. The row {1, 255, 1} tells this apart from a plain
    // shift, because 255 >> 8 would be 0. Likewise 254 with 255 must stay 254.
    const Case cases[] = {
        {255, 255, 255}, {255, 254, 254}, {254, 255, 254}, {0, 255, 0}, {255, 0, 0},    {128, 255, 128},
        {255, 128, 128}, {128, 128, 64},  {1, 255, 1},     {255, 1, 1}, {100, 200, 78}, {17, 3, 0},
    };
    for (const Case& c : cases) {
        // Only the alpha byte is set, since the colour channels play no part in this value.
        const YColor color = YColor::FromWord(c.colorAlpha << 24);
        EXPECT_EQ(c.expected,
                  YColorBlender<Op::Alphablend>(static_cast<uint8_t>(c.factor)).EffectiveAlpha(color))
            << c.factor << ", " << c.colorAlpha;
        EXPECT_EQ(c.expected,
                  YCoverageBlender<Op::Alphablend>(color).EffectiveAlpha(static_cast<int32_t>(c.factor)))
            << c.factor << ", " << c.colorAlpha;
    }
    // Only the coverage's low byte counts.
    EXPECT_EQ(128u, YCoverageBlender<Op::Alphablend>(YColor::FromWord(0xFF000000u)).EffectiveAlpha(0x180));
}

TEST(YColorBlender, SixteenOperationsAtThreeAlphas)
{
    for (const OpCase& c : kOpCases) {
        const std::string name = Describe(c.op, c.alpha, c.pixel);
        // Both families are held to the same expected pixel, so a difference between them shows up
        // as a failure of just one of these two checks.
        EXPECT_EQ(c.expected, ThroughCoverageBlender(c.op, c.pixel, kColor, c.alpha))
            << name << " (coverage)";
        EXPECT_EQ(c.expected, ThroughColorBlender(c.op, c.pixel, kColor, c.alpha)) << name << " (colour)";
    }
}

TEST(YColorBlender, AlphablendMixesEveryChannelAlone)
{
    // The operator mixes two lanes in one product; every channel must still come out as
    // (k * a + d * (255 - a)) >> 8 computed on its own, for every byte value and alpha.
    auto mix = [](uint32_t k, uint32_t d, uint32_t a) { return (k * a + d * (255 - a)) >> 8; };
    int failures = 0;
    // After five failures no further alpha is started, though the current one runs to its end.
    // Without failures the loops cover 256 * 256 * 256 = 16777216 combinations.
    for (uint32_t a = 0; a < 256 && failures < 5; ++a) {
        for (uint32_t k = 0; k < 256; ++k) {
            for (uint32_t d = 0; d < 256; ++d) {
                // Each channel gets a different function of d, so that a value leaking from one
                // lane into another changes the result. All three still run through the 256 byte
                // values as d does. The alpha byte 0x5A must come out untouched.
                const uint32_t pixel = 0x5A000000u | (d ^ 0x5A) << 16 | (255 - d) << 8 | d;
                const uint32_t color = (k ^ 0xA5) << 16 | (255 - k) << 8 | k;
                // For a = 128, k = 255 and d = 0, blue is 255 * 128 >> 8 = 127, red mixes 90 with
                // 90 to 89, and green mixes 0 with 255 to 126. A sum before the shift is at most
                // 255 * 255 = 65025, so it fits in 16 bits and cannot carry into a neighbouring
                // lane.
                const uint32_t expected = 0x5A000000u | mix(k ^ 0xA5, d ^ 0x5A, a) << 16 |
                                          mix(255 - k, 255 - d, a) << 8 | mix(k, d, a);
                // Calls the operator directly, without bitmap or blender. The top byte of color is
                // 0 here; the alpha comes only from the third argument.
                const uint32_t actual = YBlend::Apply<Op::Alphablend>(pixel, color, a);
                // The comparison comes first, so failures grows only on a mismatch. Beyond the
                // fifth, mismatches are still counted but no longer reported.
                if (actual != expected && ++failures <= 5) {
                    ADD_FAILURE() << "a " << a << " k " << k << " d " << d << ": " << std::hex << actual;
                }
            }
        }
    }
}

TEST(YColorBlender, QuotedEdgeCases)
{
    struct Case
    {
        const char* name;
        Op op;
        uint32_t pixel;
        // Given without an alpha byte, because both helpers set it themselves.
        uint32_t color;
        uint32_t alpha;
        uint32_t expected;
    };
    // Several names state the value before the final mix, which then takes one off: a difference
    // of 100 - 40 = 60 is stored as 60 * 255 >> 8 = 59 (0x3B), and 100 modulated by 255 as 99
    // (0x63). Add and Subtract have no such loss: 0x0A + 0x07 is exactly 0x11. AddAndOverflow
    // keeps the low byte, 100 + 200 - 256 = 44 (0x2C).
    const Case cases[] = {
        {"opaque white alphablended gives 254", Op::Alphablend, 0xFF102030, 0xFFFFFF, 255, 0xFFFEFEFE},
        {"add at full alpha adds exactly k", Op::Add, 0x7B0A141E, 0x070605, 255, 0x7B111A23},
        {"subtract at full alpha subtracts exactly k", Op::Subtract, 0x7B0A141E, 0x070605, 255, 0x7B030E19},
        {"modulate by 255 mixes to one less", Op::Modulate, 0xFF646464, 0xFFFFFF, 255, 0xFF636363},
        {"modulate by 0 at full alpha gives 0", Op::Modulate, 0xFF646464, 0x000000, 255, 0xFF000000},
        {"lighten on black gives a grey of t", Op::Lighten, 0xFF000000, 0xDC1E64, 255, 0xFFDCDCDC},
        {"darken keeps black black", Op::Darken, 0xFF000000, 0xDC1E64, 255, 0xFF000000},
        {"inc contrast by colour 0 clamps 263 to 255", Op::IncContrast, 0xFF878787, 0x000000, 255,
         0xFFFEFEFE},
        {"inc contrast by colour 255 keeps d", Op::IncContrast, 0xFF878787, 0xFFFFFF, 255, 0xFF868686},
        {"difference of 100 over 150 is 0", Op::Difference, 0xFF969696, 0x646464, 255, 0xFF000000},
        {"difference of 100 over 40 is 60", Op::Difference, 0xFF282828, 0x646464, 255, 0xFF3B3B3B},
        {"lighten by contrast 255 at full alpha", Op::LightenByContrast, 0xFF102030, 0xFFFFFF, 255,
         0xFFFFFFFF},
        {"darken by contrast 0 at full alpha", Op::DarkenByContrast, 0xFFF0E0D0, 0x000000, 255, 0xFF000000},
        {"add and overflow wraps", Op::AddAndOverflow, 0xFF646464, 0xC8C8C8, 255, 0xFF2C2C2C},
        {"add and overflow ignores alpha 0", Op::AddAndOverflow, 0xFF646464, 0xC8C8C8, 0, 0xFF2C2C2C},
        {"colour onto grey only rounds", Op::Color, 0xFF5A5A5A, 0xDC1E64, 255, 0xFF595959},
        {"copy stores alpha 0", Op::Copy, 0xFF102030, 0xDC1E64, 0, 0x00DC1E64},
        {"dec contrast by 0 gives 127", Op::DecContrast, 0xFF00FF10, 0x000000, 255, 0xFF7E7E7E},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, ThroughCoverageBlender(c.op, c.pixel, c.color, c.alpha)) << c.name;
        EXPECT_EQ(c.expected, ThroughColorBlender(c.op, c.pixel, c.color, c.alpha)) << c.name;
    }
}

TEST(YColorBlender, OverlayAccumulatesAlpha)
{
    YBitmap target(1, 1, false);
    target.GetPixels()[0] = 0x00000000;
    const YCoverageBlender<Op::Overlay> blender(YColor::FromWord(0xFF804020u));
    // The destination alpha is 0, so there is nothing to mix with and the colour goes in
    // unchanged, taking the coverage as its alpha.
    blender.Blend(target, 0, 0, 128);
    EXPECT_EQ(0x80804020u, target.GetPixels()[0]); // the colour stored with alpha 128
    // Now the destination alpha is not 0, so this second call mixes the channels and adds the
    // alphas. A sum of 256 without the cap would wrap the alpha byte to 0.
    blender.Blend(target, 0, 0, 128);
    EXPECT_EQ(0xFF000000u, target.GetPixels()[0] & 0xFF000000u); // 128 + 128 capped
    // Mixing a colour with itself still loses one to the shift: 0x80 becomes 128 * 255 >> 8 = 127
    // (0x7F), and 0x40 and 0x20 likewise become 0x3F and 0x1F.
    EXPECT_EQ(0xFF7F3F1Fu, target.GetPixels()[0]);
}

TEST(YColorBlender, BlendChangesOnlyTheOnePixel)
{
    YBitmap target(3, 2, false);
    target.Fill(YColor::FromWord(0xFF101010u));
    YCoverageBlender<Op::Copy>(YColor::FromWord(0xFFABCDEFu)).Blend(target, 2, 1, 255);
    // Copy stores the effective alpha, so with opacity 255 the colour's own 0x80 arrives in the
    // pixel.
    YColorBlender<Op::Copy>(255).Blend(target, 0, 1, YColor::FromWord(0x80123456u));
    // Pixels run row by row, three to a row: (0, 1) is index 3 and (2, 1) is index 5. Mixing up x
    // and y or using the wrong row length would change another element.
    const uint32_t expected[6] = {0xFF101010u, 0xFF101010u, 0xFF101010u,
                                  0x80123456u, 0xFF101010u, 0xFFABCDEFu};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(expected[i], target.GetPixels()[i]) << i;
    }
}

TEST(YCheckerBlender, AlternatesTwoColoursByTheParityOfXPlusY)
{
    YBitmap target(3, 2, false);
    target.Fill(YColor::FromWord(0xFF000000u));
    const YCheckerBlender checker(YColor::FromWord(0xFFFFFFFFu), YColor::FromWord(0x80FF0000u));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            checker.Blend(target, x, y);
        }
    }
    // Even: opaque white alphablended (254); odd: red at its own alpha 128.
    const uint32_t even = 0xFFFEFEFEu;
    // On black, red becomes 255 * 128 >> 8 = 127 (0x7F), and the destination keeps its alpha of
    // 255.
    const uint32_t odd = 0xFF7F0000u;
    // With three pixels to a row, the index 3 * y + x has the same parity as x + y, so the pattern
    // simply alternates through the array. The second row therefore starts with the odd colour.
    const uint32_t expected[6] = {even, odd, even, odd, even, odd};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(expected[i], target.GetPixels()[i]) << i;
    }
}

TEST(YWithColorOp, CallsOnlyForTheSixteenOperations)
{
    // The range goes past both ends of 1 to 16 and includes 0, the value of None, which must not
    // call anything either.
    for (int32_t value = -2; value <= 18; ++value) {
        // A value outside the tested range, so that a callback that never ran can be told from one
        // that received any of the tested values.
        int32_t seen = -100;
        const bool called = YWithColorOp(
            value, [&](auto operation) { seen = static_cast<int32_t>(decltype(operation)::value); });
        const bool expected = value >= 1 && value <= 16;
        EXPECT_EQ(expected, called) << value;
        EXPECT_EQ(expected ? value : -100, seen) << value;
    }
}

TEST(YColorOp, TextFormsInTheOrderOfTheValues)
{
    const char* const names[] = {"None",
                                 "Alphablend",
                                 "Modulate",
                                 "Copy",
                                 "Overlay",
                                 "Color",
                                 "Invert",
                                 "Add",
                                 "Subtract",
                                 "Lighten",
                                 "Darken",
                                 "Difference",
                                 "IncContrast",
                                 "DecContrast",
                                 "LightenByContrast",
                                 "DarkenByContrast",
                                 "AddAndOverflow"};
    // None and the sixteen operations make 17 names. Each name's index must equal its enum value,
    // because YColorOpNames is indexed by that value.
    for (int32_t value = 0; value < 17; ++value) {
        EXPECT_STREQ(names[value], YColorOpNames[value]) << value;
        EXPECT_EQ(value, YParseColorOp(YString(names[value]))) << names[value];
        // Parsing must ignore case, so the lower-case form of a name gives the same value.
        EXPECT_EQ(value, YParseColorOp(YString(names[value]).ToLower())) << names[value];
    }
    // Empty text means the default operation, Alphablend, and not None.
    EXPECT_EQ(static_cast<int32_t>(Op::Alphablend), YParseColorOp(YString()));
    try {
        YParseColorOp(YString("Multiply"));
        // Reached only if nothing was thrown; without it the test would pass when the unknown name
        // is accepted.
        FAIL() << "an unknown name was accepted";
    } catch (const YException& e) {
        EXPECT_EQ(YString("Invalid YColorOp identifier to parse (Multiply)."), e.GetMessage());
    }
}
