// The system's aliased rounded rectangles and ellipses over bitmaps: which pixels they paint, pen
// and brush, alpha 0, ordering of the box, the system clip, and bitmaps they refuse.
#include "windowing/YSoftwareShapes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/YException.h"
#include "windowing/DrawingTexts.h"
#include "windowing/YBitmap.h"

namespace {

// The top byte is FF, while Picture expects painted pixels with a top byte of zero. A pixel that a
// shape writes in this same grey would therefore show as '?' and not pass for untouched.
constexpr uint32_t kBackground = 0xFF101010;
const YColor kPen = YColor::FromRGBA(200, 0, 0, 255);
const YColor kBrush = YColor::FromRGBA(0, 0, 200, 255);

// The bitmap as rows of characters: '.' untouched, 'o' pen, '#' brush, '?' anything else.
std::vector<std::string> Picture(const YBitmap& bitmap)
{
    std::vector<std::string> rows;
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
        std::string row;
        for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
            // Pixels are read row by row from the top with no padding, so the stride is the width
            // itself.
            const uint32_t p = bitmap.GetPixels()[y * bitmap.GetWidth() + x];
            // The pen's and brush's words are masked to their low 24 bits because painted pixels
            // are expected with a zero top byte. The background is compared with all 32 bits.
            row += p == kBackground                       ? '.'
                   : p == (kPen.ToWord() & 0x00FFFFFFu)   ? 'o'
                   : p == (kBrush.ToWord() & 0x00FFFFFFu) ? '#'
                                                          : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// Recreates the bitmap at the given size, so one object can serve several pictures, and returns
// the same object so that the call can stand as the first argument of a shape.
YBitmap& Blank(YBitmap& bitmap, int32_t width, int32_t height)
{
    bitmap.Create(width, height, false);
    bitmap.Fill(YColor::FromWord(kBackground));
    bitmap.ResetClipRectangle();
    return bitmap;
}

TEST(YSoftwareShapes, EllipseFillsItsBoxWithPenAndBrush)
{
    YBitmap bitmap;
    // The box includes its right and bottom edges: {1, 1, 7, 5} is 7 by 5 pixels, which leaves a
    // rim of one untouched pixel in the 9 by 7 bitmap.
    YSoftwareEllipse(Blank(bitmap, 9, 7), YRect{1, 1, 7, 5}, YSoftwarePen{1, kPen},
                     YSoftwareBrush::Solid(kBrush));
    const std::vector<std::string> expected = {
        ".........", //
        "..ooooo..", //
        ".o#####o.", //
        ".o#####o.", //
        ".o#####o.", //
        "..ooooo..", //
        ".........", //
    };
    EXPECT_EQ(expected, Picture(bitmap));

    // Hollow brush: the inside stays; a box given with its corners swapped is the same box.
    YSoftwareEllipse(Blank(bitmap, 9, 7), YRect{7, 5, 1, 1}, YSoftwarePen{1, kPen}, YSoftwareBrush::Hollow());
    // The hollow picture is derived from the filled one by turning brush pixels back to
    // background, so the outline has to be identical in both.
    std::vector<std::string> hollow = expected;
    for (std::string& row : hollow) {
        for (char& c : row) {
            c = c == '#' ? '.' : c;
        }
    }
    EXPECT_EQ(hollow, Picture(bitmap));
}

TEST(YSoftwareShapes, RoundRectCornersFollowTheEllipseSize)
{
    struct Case
    {
        const char* name;
        // Passed as both the width and the height of the corner ellipse.
        int32_t ellipse;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"square corners", 0, {"oooooooo", "o######o", "o######o", "o######o", "oooooooo"}},
        {"ellipse of 4", 4, {".oooooo.", "o######o", "o######o", "o######o", ".oooooo."}},
        {"larger than the box: an ellipse", 40, {"..oooo..", "oo####oo", "o######o", "oo####oo", "..oooo.."}},
    };
    for (const Case& c : cases) {
        YBitmap bitmap;
        // The inclusive box {0, 0, 7, 4} covers the whole 8 by 5 bitmap, so the expected rows have
        // no rim.
        YSoftwareRoundRect(Blank(bitmap, 8, 5), YRect{0, 0, 7, 4}, c.ellipse, c.ellipse,
                           YSoftwarePen{1, kPen}, YSoftwareBrush::Solid(kBrush));
        EXPECT_EQ(c.expected, Picture(bitmap)) << c.name;
    }
}

TEST(YSoftwareShapes, PaintsOnlyInsideTheSystemClip)
{
    YBitmap bitmap;
    Blank(bitmap, 8, 8);
    bitmap.CreateSysBitmap();
    // The clip is inclusive too: columns and rows 2 to 5, which is 16 pixels of the 64.
    bitmap.SetClipRectangle(YRect{2, 2, 5, 5});
    // With these extremes the box is 4294967296 pixels wide and high, which does not fit in 32
    // bits. Plain int32_t arithmetic on its size would overflow.
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    YSoftwareRoundRect(bitmap, YRect{kMin, kMin, kMax, kMax}, kMax, kMax, YSoftwarePen{1, kPen},
                       YSoftwareBrush::Solid(kBrush));
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            // Every pixel in the clip is brush: the box's edges lie far outside the bitmap, so no
            // pen pixel can appear.
            const bool inside = x >= 2 && x <= 5 && y >= 2 && y <= 5;
            EXPECT_EQ(inside ? '#' : '.', Picture(bitmap)[y][x]) << x << ", " << y;
        }
    }
}

TEST(YSoftwareShapes, BitmapWithoutPixelsIsRefused)
{
    uint32_t table[256] = {};
    YBitmap palette;
    palette.CreatePalette(4, 4, table);
    try {
        YSoftwareEllipse(palette, YRect{0, 0, 3, 3}, YSoftwarePen{1, kPen}, YSoftwareBrush::Hollow());
        // Reached only when the call above did not throw; without it a missing exception would
        // pass unnoticed.
        FAIL() << "no exception";
    } catch (const YException& e) {
        EXPECT_EQ(DrawingTexts::GDIOperationErrorCode, e.GetCode());
        EXPECT_EQ(std::string(DrawingTexts::GDIOperationError), e.GetMessage().ToStdUtf8());
    }
}

} // namespace
