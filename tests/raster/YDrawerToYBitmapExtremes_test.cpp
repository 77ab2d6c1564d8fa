// Coordinates at the ends of the int32 range, as layouts and style files may hand them over: every
// primitive computes without overflow (the sanitizer build stops at any signed overflow) and draws
// what the visible part of its shape asks for.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/YList.h"
#include "raster/YDrawerToYBitmap.h"
#include "support/DrawingTestSupport.h"
#include "support/FontTestSupport.h"
#include "windowing/YBitmap.h"

using drawingtest::FailureRecorder;

namespace {

constexpr int32_t Min = INT32_MIN;
constexpr int32_t Max = INT32_MAX;
// Small against the coordinates used below, so nearly the whole of each far-reaching shape has to
// be clipped away.
constexpr int32_t Side = 16;
constexpr uint32_t Background = 0xFF102030u;

std::vector<uint32_t> Pixels(const YBitmap& bitmap)
{
    // Takes the buffer as Side * Side pixels without gaps, so it fits only bitmaps of exactly that
    // size.
    return std::vector<uint32_t>(bitmap.GetPixels(), bitmap.GetPixels() + Side * Side);
}

void Clear(YBitmap& bitmap)
{
    // Writes the buffer directly, so the starting state does not depend on the drawing code under
    // test.
    for (int32_t i = 0; i < Side * Side; ++i) {
        bitmap.GetPixels()[i] = Background;
    }
}

} // namespace

TEST(YDrawerToYBitmapExtremes, ShapesSpanningTheWholeRangeCoverTheBitmap)
{
    // With a single source pixel, tiling and stretching give the same colour everywhere, so one
    // expected value describes the whole target whatever the phase or scale.
    YBitmap source(1, 1, true);
    source.GetPixels()[0] = 0xFF3366CCu;
    const YColor colour = YColor::FromWord(0xFFAA5500u);
    // The distance between the edges is 4294967295, which overflows int32. A width taken as right
    // - left must therefore be computed in a wider type.
    const YRect whole{Min, Min, Max, Max};
    // The system's blend reads the premultiplied copy, (c * 255) >> 8 for an opaque pixel.
    const uint32_t premultiplied = 0xFF3265CBu;
    struct Case
    {
        const char* name;
        std::function<void(YDrawerToYBitmap&)> draw;
        uint32_t expected; // every pixel afterwards
    };
    // The expected values tell the paths apart. Copy brings over the source pixel exactly, while
    // the blended bitmap calls give the premultiplied one, where 0x33 has become 51 * 255 >> 8 =
    // 50 (0x32). The blended fill with an opaque colour lands on that colour exactly. The gradient
    // loses one in each non-zero byte, so alpha 255 becomes 0xFE.
    const Case cases[] = {
        {"FillRectangle", [&](YDrawerToYBitmap& d) { d.FillRectangle(whole, colour, YColorOp::Copy); },
         0xFFAA5500u},
        {"blended FillRectangle",
         [&](YDrawerToYBitmap& d) { d.FillRectangle(whole, colour, YColorOp::Alphablend); }, 0xFFAA5500u},
        {"PatBlt into a system bitmap",
         [&](YDrawerToYBitmap& d) {
             d.PatBlt(whole, &source, {0, 0, 0, 0}, 255, YColorOp::Alphablend);
         },
         premultiplied},
        {"PatBlt",
         [&](YDrawerToYBitmap& d) {
             d.PatBlt(whole, &source, {0, 0, 0, 0}, 255, YColorOp::Copy);
         },
         0xFF3366CCu},
        {"StretchBlt between system bitmaps",
         [&](YDrawerToYBitmap& d) {
             d.StretchBlt(whole, &source, {0, 0, 0, 0}, 255, YColorOp::Copy);
         },
         0xFF3366CCu},
        {"blended StretchBlt into a system bitmap",
         [&](YDrawerToYBitmap& d) {
             d.StretchBlt(whole, &source, {0, 0, 0, 0}, 255, YColorOp::Alphablend);
         },
         premultiplied},
        {"StretchBltH",
         [&](YDrawerToYBitmap& d) {
             d.StretchBltH(whole, &source, {0, 0, 0, 0}, 255, YColorOp::Alphablend);
         },
         premultiplied},
        {"StretchBltV",
         [&](YDrawerToYBitmap& d) {
             d.StretchBltV(whole, &source, {0, 0, 0, 0}, 255, YColorOp::Alphablend);
         },
         premultiplied},
        // The gradient's mix scales every byte by 255 / 256, alpha included.
        {"FillRectangleGradient of one colour",
         [&](YDrawerToYBitmap& d) { d.FillRectangleGradient(whole, colour, colour, 1, YColorOp::Copy); },
         0xFEA95400u},
    };
    FailureRecorder failures;
    for (const Case& c : cases) {
        // Each case gets a fresh bitmap and drawer, so no pixels or pen position carry over from
        // the one before.
        YBitmap target(Side, Side, true);
        Clear(target);
        YDrawerToYBitmap drawer(&target);
        c.draw(drawer);
        EXPECT_EQ(Pixels(target), std::vector<uint32_t>(Side * Side, c.expected)) << c.name;
    }
    // The message is evaluated only if the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(failures.Get().empty()) << failures.Get().front();
}

TEST(YDrawerToYBitmapExtremes, ShapesAtTheEndsOfTheRangeLeaveTheBitmapAlone)
{
    YBitmap source(4, 4, true);
    // Fills all 4 * 4 pixels of four bytes with 0xC0C0C0C0, which differs from Background and is
    // not fully transparent, so a stray copy or blend shows.
    std::memset(source.GetPixels(), 0xC0, 64);
    const YColor colour = YColor::FromWord(0xFFAA5500u);
    YList<YPoint> points;
    // The first edge runs along the topmost row of the range and passes over all the bitmap's
    // columns, but far above it. Clipping in x alone would not reject it.
    points.Add(YPoint{Min, Min});
    points.Add(YPoint{Max, Min});
    points.Add(YPoint{Max, Min + 1});
    struct Place
    {
        const char* name;
        YRect rect;
    };
    // Each place is at the end of the range in one direction only and overlaps the bitmap in the
    // other, so the single far coordinate has to keep the shape out.
    const Place places[] = {
        {"far left", {Min, 0, Min + 3, 3}},
        {"far right", {Max - 3, 0, Max, 3}},
        {"far below", {0, Max - 3, 3, Max}},
        {"far above", {0, Min, 3, Min + 3}},
    };
    for (const Place& p : places) {
        const YRect& r = p.rect;
        struct Case
        {
            const char* name;
            std::function<void(YDrawerToYBitmap&)> draw;
        };
        // Built anew for each place because the lambdas refer to r. The circles push past the
        // range itself: a centre at Min with radius 3 would reach Min - 3, and one at Max would
        // reach Max + 3, so their bounds need a wider type too.
        const Case cases[] = {
            {"BitBlt", [&](YDrawerToYBitmap& d) { d.BitBlt(r, &source, 0, 0, 255, YColorOp::Alphablend); }},
            {"BitBlt from far away",
             [&](YDrawerToYBitmap& d) {
                 // Here the roles are swapped: the destination is visible, but the source position
                 // lies outside the 4 by 4 source, so there is nothing to copy.
                 d.BitBlt({0, 0, 3, 3}, &source, r.left, r.top, 255, YColorOp::Add);
             }},
            {"PatBlt",
             [&](YDrawerToYBitmap& d) {
                 d.PatBlt(r, &source, {0, 0, 3, 3}, 255, YColorOp::Alphablend);
             }},
            {"StretchBlt",
             [&](YDrawerToYBitmap& d) {
                 d.StretchBlt(r, &source, {0, 0, 3, 3}, 255, YColorOp::Alphablend);
             }},
            {"StretchBlt copy",
             [&](YDrawerToYBitmap& d) {
                 d.StretchBlt(r, &source, {0, 0, 3, 3}, 255, YColorOp::Copy);
             }},
            {"Rectangle", [&](YDrawerToYBitmap& d) { d.Rectangle(r, colour, YColorOp::Copy); }},
            {"RoundRectangle",
             [&](YDrawerToYBitmap& d) { d.RoundRectangle(r, Max, colour, YColorOp::Copy); }},
            {"FillRoundRectangle",
             [&](YDrawerToYBitmap& d) { d.FillRoundRectangle(r, Max, colour, YColorOp::Alphablend); }},
            {"Circle", [&](YDrawerToYBitmap& d) { d.Circle(r.left, r.top, 3, colour, YColorOp::Copy); }},
            {"FillCircle",
             [&](YDrawerToYBitmap& d) { d.FillCircle(r.right, r.bottom, 3, colour, YColorOp::Add); }},
            {"LineTo",
             [&](YDrawerToYBitmap& d) {
                 d.MoveTo({r.left, r.top});
                 d.LineTo({r.right, r.bottom}, colour, YColorOp::Copy);
             }},
            {"LineToDouble",
             [&](YDrawerToYBitmap& d) {
                 // A double holds any int32 exactly, so these are the same end points as for
                 // LineTo.
                 d.MoveToDouble({static_cast<double>(r.left), static_cast<double>(r.top)});
                 d.LineToDouble({static_cast<double>(r.right), static_cast<double>(r.bottom)}, colour,
                                YColorOp::Copy);
             }},
            {"PolyLine", [&](YDrawerToYBitmap& d) { d.PolyLine(points, colour, YColorOp::Copy); }},
            {"FillPolygon", [&](YDrawerToYBitmap& d) { d.FillPolygon(points, colour, YColorOp::Copy); }},
        };
        for (const Case& c : cases) {
            // Runs each shape on both kinds of bitmap, with the drawer's system shapes switched to
            // match, since the two may take different paths.
            for (bool system : {false, true}) {
                YBitmap target(Side, Side, system);
                Clear(target);
                YDrawerToYBitmap drawer(&target);
                drawer.SetSystemShapes(system);
                c.draw(drawer);
                EXPECT_EQ(Pixels(target), std::vector<uint32_t>(Side * Side, Background))
                    << c.name << " " << p.name << (system ? " system" : "");
            }
        }
    }
}

// Text placed by rectangles and spacing at the ends of the range: what is visible is drawn as in
// an ordinary rectangle, and the rest is passed over without overflow.
TEST(YDrawerToYBitmapExtremes, TextAtTheEndsOfTheRange)
{
    FontTestSupport::FixedFont font(4, 12, 9, true);
    // Names which of the three reference pictures drawn below a case must equal.
    enum Seen
    {
        AsInAnOrdinaryRectangle,
        FirstGlyphOnly,
        Nothing,
    };
    struct Case
    {
        const char* name;
        YRect rect;
        int32_t alignment;
        int32_t spacing;
        Seen seen;
    };
    const Case cases[] = {
        {"to the end of the range", {0, 0, Max, Max}, 0, 0, AsInAnOrdinaryRectangle},
        {"from the start of the range", {Min, Min, Max, Max}, 0, 0, Nothing},
        {"centred in the whole range", {Min, Min, Max, Max}, 0x01 | 0x08, 0, Nothing},
        {"right and bottom", {Min, Min, Max, Max}, 0x02 | 0x04, 0, Nothing},
        {"justified", {Min, 0, Max, Max}, 0x03, 0, Nothing},
        {"at the far right", {Max - 2, Max - 2, Max, Max}, 0, 0, Nothing},
        // The first glyph stands at the pen's start; the spacing throws the next ones out of range.
        {"largest spacing", {0, 0, Max, Max}, 0x10, Max, FirstGlyphOnly},
        {"smallest spacing", {0, 0, Max, Max}, 0x10, Min, FirstGlyphOnly},
    };
    const YColor white = YColor::FromWord(0xFFFFFFFFu);
    // References and cases go through this one function, so they differ only in rectangle, text,
    // alignment and the font's spacing.
    auto draw = [&](const YRect& rect, const char* text, int32_t alignment) {
        YBitmap target(Side, Side, false);
        Clear(target);
        YDrawerToYBitmap drawer(&target);
        drawer.SetTextShadowAlpha(255);
        drawer.AlignedTextOut(&font, rect, text, alignment, white, YColorOp::Alphablend);
        return Pixels(target);
    };
    const char* text = "ab cd ef\ngh";
    // This rectangle starts at the same corner as the one reaching Max and is far larger than the
    // bitmap, yet far from the ends of the range.
    const std::vector<uint32_t> ordinary = draw({0, 0, 100000, 100000}, text, 0);
    // The first character of text by itself, which is all that should remain visible when the
    // spacing throws the others out of range.
    const std::vector<uint32_t> firstGlyph = draw({0, 0, 100000, 100000}, "a", 0);
    const std::vector<uint32_t> nothing(Side * Side, Background);
    // If the text left no mark, or only its first glyph showed, the references would coincide and
    // the cases below could not tell the outcomes apart. ASSERT ends the test in that case.
    ASSERT_NE(ordinary, nothing);
    ASSERT_NE(ordinary, firstGlyph);
    for (const Case& c : cases) {
        // The spacing belongs to the font, which all cases share, and not to the drawer made
        // inside draw. It must be set before drawing and is put back to 0 afterwards.
        font.SetCharSpacing(c.spacing);
        const std::vector<uint32_t> pixels = draw(c.rect, text, c.alignment);
        font.SetCharSpacing(0);
        EXPECT_EQ(pixels, c.seen == AsInAnOrdinaryRectangle ? ordinary
                          : c.seen == FirstGlyphOnly        ? firstGlyph
                                                            : nothing)
            << c.name;
    }
}
