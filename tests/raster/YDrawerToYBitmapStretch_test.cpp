// The drawer's stretched blits: which path each call takes (the system layer's stretched copy and
// alpha blends, or the bilinear loops), the bands of the one-direction slots, what draws nothing,
// failure reports, and one golden image per colour operation of all three slots in software.
#include "raster/YDrawerToYBitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/YEnumNames.h"
#include "windowing/DrawingTexts.h"
#include "windowing/YBitmap.h"
#include "windowing/YSoftwareDC.h"

namespace {

using Op = YColorOp;

// All four bytes differ, so a swapped channel shows as well as a wrong level, and the alpha of
// 0x80 lets a change of the destination alpha show too.
constexpr uint32_t kBackground = 0x80402010;

// Pixels lie row after row without padding. The row offset is computed in 64 bits, and the
// coordinates are not checked, so callers must stay inside the bitmap.
uint32_t& Px(YBitmap& bitmap, int32_t x, int32_t y)
{
    return bitmap.GetPixels()[static_cast<int64_t>(y) * bitmap.GetWidth() + x];
}

// Bitmaps are made in place: a copy of a bitmap never carries its system bitmap.
void Fill(YBitmap& bitmap, uint32_t word)
{
    bitmap.Fill(YColor::FromWord(word));
}

// Fills the bitmap from a linear congruential sequence that wraps at 32 bits, so the same seed
// gives the same pixels in each run. The low bits of such a sequence repeat quickly, hence the mix
// with the higher bits. A bitmap of size 0 is left alone, because the loop never reaches its
// pixels.
void Scramble(YBitmap& bitmap, uint32_t seed)
{
    uint32_t state = seed;
    for (int64_t i = 0; i < int64_t{bitmap.GetWidth()} * bitmap.GetHeight(); ++i) {
        state = state * 1664525u + 1013904223u;
        bitmap.GetPixels()[i] = state ^ (state >> 13);
    }
}

// Opaque grey lines whose level tells the line: 20, 60, 100, ...
YBitmap Lines(int32_t width, int32_t height, bool byRow)
{
    YBitmap bitmap(width, height, false);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t level = 20 + 40 * static_cast<uint32_t>(byRow ? y : x);
            Px(bitmap, x, y) = 0xFF000000u | level * 0x010101u;
        }
    }
    return bitmap;
}

// The sizes are compared first, so that one index is valid in both bitmaps. Alpha counts as much
// as colour.
bool SamePixels(const YBitmap& a, const YBitmap& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) {
        return false;
    }
    for (int64_t i = 0; i < int64_t{a.GetWidth()} * a.GetHeight(); ++i) {
        if (a.GetPixels()[i] != b.GetPixels()[i]) {
            return false;
        }
    }
    return true;
}

// Picks the drawer method under test. H repeats the source rows in bands down the destination, V
// repeats the source columns across it, and Both stretches in the two directions.
enum class Slot
{
    Both,
    H,
    V
};

const char* SlotName(Slot slot)
{
    return slot == Slot::Both ? "StretchBlt" : (slot == Slot::H ? "StretchBltH" : "StretchBltV");
}

// Makes one call through a fresh drawer. The operation is a plain number so that tests can also
// pass values outside 1 to 16. There is no clip argument: a test that needs a clip sets it on the
// target bitmap beforehand. Rectangles include their right and bottom edges, so {0, 0, 7, 7}
// covers 8 x 8 pixels.
void Draw(Slot slot, YBitmap& target, const YRect& d, YBitmap& source, const YRect& s, int32_t opacity,
          int32_t op)
{
    YDrawerToYBitmap drawer(&target);
    const YColorOp colorOp = static_cast<YColorOp>(op);
    switch (slot) {
    case Slot::Both:
        drawer.StretchBlt(d, &source, s, opacity, colorOp);
        break;
    case Slot::H:
        drawer.StretchBltH(d, &source, s, opacity, colorOp);
        break;
    case Slot::V:
        drawer.StretchBltV(d, &source, s, opacity, colorOp);
        break;
    }
}

// Collects the reports of swallowed failures while it lives.
class FailureRecorder
{
public:
    // The sink that was installed before is kept and put back by the destructor, so recorders may
    // nest as long as they end in reverse order.
    FailureRecorder() { m_previous = YSetDrawingFailureSink(&Record); }
    ~FailureRecorder() { YSetDrawingFailureSink(m_previous); }
    // The list is static because the sink is a static function without an instance to write to. It
    // therefore outlives each recorder, and a test must clear it before it draws or it would count
    // the reports of earlier tests.
    static std::vector<std::string>& Reports()
    {
        static std::vector<std::string> reports;
        return reports;
    }

private:
    static void Record(const YString& place, const YString& text)
    {
        Reports().push_back(place.ToStdUtf8() + ": " + text.ToStdUtf8());
    }
    YDrawingFailureSink m_previous;
};

const Slot kSlots[] = {Slot::Both, Slot::H, Slot::V};

TEST(DrawerStretch, NoOperationDrawsNothingButPreparesTheSource)
{
    for (Slot slot : kSlots) {
        // The operations that draw are 1 to 16; these are the values just below and just above
        // that range, and a negative one.
        for (int32_t op : {0, 17, -1}) {
            YBitmap source(4, 4, false), target(8, 8, false);
            Scramble(source, 3);
            Fill(target, kBackground);
            const YBitmap before(target);
            Draw(slot, target, {0, 0, 7, 7}, source, {0, 0, 3, 3}, 255, op);
            EXPECT_TRUE(SamePixels(target, before)) << SlotName(slot) << " op " << op;
            EXPECT_TRUE(source.HasPremultiplied()) << SlotName(slot) << " op " << op;
        }
    }
}

TEST(DrawerStretch, CopyBetweenSystemBitmapsIsTheSystemsNearestCopy)
{
    YBitmap source(4, 4, true), target(8, 8, true);
    Scramble(source, 5);
    Fill(target, kBackground);
    // Opacity 0 is passed on purpose: the system copy takes no account of it, so the whole source
    // word must still arrive. At twice the size, target pixel (5, 2) comes from source pixel (2,
    // 1).
    Draw(Slot::Both, target, {0, 0, 7, 7}, source, {0, 0, 3, 3}, 0, 3);
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(Px(target, x, y), Px(source, x / 2, y / 2))
                << x << ", " << y << ": all four bytes, no opacity";
        }
    }
    EXPECT_FALSE(source.HasPremultiplied()) << "the system copy needs no premultiplied copy";
}

TEST(DrawerStretch, CopyWithoutSystemBitmapsSamplesBilinearly)
{
    struct Case
    {
        bool targetDib;
        bool sourceDib;
        uint32_t expected;
    };
    // Source and target have the same size and the source is one solid white, so position and
    // neighbours cannot affect the result. Only rounding tells the paths apart: the system copy
    // keeps 0xFF, while the bilinear loop leaves 0xFD in each byte. The system copy needs a system
    // bitmap on both sides.
    const Case cases[] = {{true, true, 0xFFFFFFFF}, {false, true, 0xFDFDFDFD}, {true, false, 0xFDFDFDFD}};
    for (const Case& c : cases) {
        YBitmap source(3, 3, c.sourceDib), target(3, 3, c.targetDib);
        Fill(source, 0xFFFFFFFF);
        Fill(target, kBackground);
        Draw(Slot::Both, target, {0, 0, 2, 2}, source, {0, 0, 2, 2}, 255, 3);
        EXPECT_EQ(Px(target, 1, 1), c.expected)
            << "target dib " << c.targetDib << ", source dib " << c.sourceDib;
    }
}

// The expected image is made by calling the software DC directly with the same rectangles, opacity
// and clip, so the test pins which routine the drawer hands the work to, not just how the result
// looks.
TEST(DrawerStretch, AlphablendOntoASystemBitmapIsTheSystemBlend)
{
    for (Slot slot : kSlots) {
        YBitmap source(4, 3, false), target(9, 7, true), expected(9, 7, true);
        Scramble(source, 7);
        Fill(target, kBackground);
        Fill(expected, kBackground);
        // The clip cuts off column 0 and row 6 of the destination rectangle, so a call that
        // ignored it, or began its bands at the clip edge, would differ.
        target.SetClipRectangle({1, 0, 8, 5});
        expected.SetClipRectangle({1, 0, 8, 5});
        const YRect d{0, 1, 8, 6}, s{0, 0, 2, 1};
        // The drawer prepares the source itself, but the expected image bypasses the drawer, so
        // the premultiplied copy has to be made here first.
        ASSERT_NE(source.CreatePremultiplied(), nullptr);
        YSoftwareDC dc(expected);
        const YSoftwareDC from = YSoftwareDC::OnPremultiplied(source);
        if (slot == Slot::Both) {
            dc.AlphaBlend(d, from, s, 180, true);
        } else if (slot == Slot::H) {
            dc.AlphaBlendH(d, from, s, 180, true);
        } else {
            dc.AlphaBlendV(d, from, s, 180, true);
        }
        Draw(slot, target, d, source, s, 180, 1);
        EXPECT_TRUE(SamePixels(target, expected)) << SlotName(slot);

        // The counterpart without a system bitmap must differ. Otherwise the equality above would
        // prove nothing about the path taken.
        YBitmap software(9, 7, false);
        Fill(software, kBackground);
        software.SetClipRectangle({1, 0, 8, 5});
        Draw(slot, software, d, source, s, 180, 1);
        EXPECT_FALSE(SamePixels(software, expected))
            << SlotName(slot) << ": the software path samples bilinearly";
    }
}

TEST(DrawerStretch, SystemBandsRepeatTheSourceFromTheDestinationEdge)
{
    // Rows 0-2, 3-5 and 6-8 from source rows 2-4, row 9 from source row 2 alone.
    const int32_t lines[10] = {2, 3, 4, 2, 3, 4, 2, 3, 4, 2};
    YBitmap rows = Lines(2, 6, true);
    YBitmap columns = Lines(6, 2, false);
    YBitmap tall(2, 10, true), wide(10, 2, true);
    Fill(tall, kBackground);
    Fill(wide, kBackground);
    // Ten rows divided into bands of three leave a last band of one row. Row 4, for example, is
    // the second row of the second band, so it shows source row 3: 20 + 40 * 3 - 1 = 139, that is
    // 0xFF8B8B8B.
    Draw(Slot::H, tall, {0, 0, 1, 9}, rows, {0, 2, 1, 4}, 255, 1);
    Draw(Slot::V, wide, {0, 0, 9, 1}, columns, {2, 0, 4, 1}, 255, 1);
    for (int32_t i = 0; i < 10; ++i) {
        // An opaque source blended at full opacity leaves its premultiplied pixel: level - 1.
        const uint32_t level = 20 + 40 * static_cast<uint32_t>(lines[i]) - 1;
        const uint32_t want = 0xFF000000u | level * 0x010101u;
        EXPECT_EQ(Px(tall, 1, i), want) << "StretchBltH row " << i;
        EXPECT_EQ(Px(wide, i, 1), want) << "StretchBltV column " << i;
    }
}

TEST(DrawerStretch, ReversedAndEmptySourcesDrawNothing)
{
    FailureRecorder recorder;
    FailureRecorder::Reports().clear();
    struct Case
    {
        const char* name;
        Slot slot;
        YRect d;
        YRect s;
        bool sourceEmpty;
    };
    // For H and V the rectangles are reversed in the direction that repeats, where the band height
    // or width would not be positive: rows 3 to 1 give 1 - 3 + 1 = -1.
    const Case cases[] = {
        {"H reversed rows", Slot::H, {0, 0, 7, 7}, {0, 3, 3, 1}, false},
        {"V reversed columns", Slot::V, {0, 0, 7, 7}, {3, 0, 1, 3}, false},
        {"reversed destination", Slot::Both, {7, 0, 0, 7}, {0, 0, 3, 3}, false},
        {"H reversed destination", Slot::H, {0, 7, 7, 0}, {0, 0, 3, 3}, false},
        {"V reversed destination", Slot::V, {7, 0, 0, 7}, {0, 0, 3, 3}, false},
        {"empty source", Slot::Both, {0, 0, 7, 7}, {0, 0, 3, 3}, true},
        {"H empty source", Slot::H, {0, 0, 7, 7}, {0, 0, 3, 3}, true},
        {"V empty source", Slot::V, {0, 0, 7, 7}, {0, 0, 3, 3}, true},
    };
    for (const Case& c : cases) {
        for (bool dib : {false, true}) {
            for (int32_t op = 1; op <= 16; ++op) {
                YBitmap source(c.sourceEmpty ? 0 : 4, c.sourceEmpty ? 0 : 4, dib), target(8, 8, dib);
                Scramble(source, 9);
                Fill(target, kBackground);
                const YBitmap before(target);
                Draw(c.slot, target, c.d, source, c.s, 255, op);
                EXPECT_TRUE(SamePixels(target, before)) << c.name << ", dib " << dib << ", op " << op;
            }
        }
    }
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(FailureRecorder::Reports().empty()) << FailureRecorder::Reports().front();
}

TEST(DrawerStretch, RefusedSystemCallIsReportedAndEndsTheCall)
{
    FailureRecorder recorder;
    FailureRecorder::Reports().clear();
    YBitmap source(4, 4, false), target(8, 8, true);
    Scramble(source, 11);
    Fill(target, kBackground);
    // The source rectangle reaches to 5 while the bitmap ends at 3, which makes the system blend
    // refuse the call.
    Draw(Slot::Both, target, {0, 0, 7, 7}, source, {0, 0, 5, 5}, 255, 1);
    // This has to be an ASSERT, since the next check reads element 0.
    ASSERT_EQ(FailureRecorder::Reports().size(), 1u);
    EXPECT_EQ(FailureRecorder::Reports()[0],
              std::string("YDrawerToYBitmap::StretchBlt: ") + DrawingTexts::GDIOperationError);
}

// ---- Goldens -------------------------------------------------------------------------------

std::string GoldenPath(const std::string& name)
{
    return std::string(Y_FIXTURES_DIR) + "/raster/stretch/" + name + ".png";
}

// Only the exact value "1" turns updating on; an unset variable or any other text leaves the
// goldens alone.
bool UpdatingGoldens()
{
    const char* update = std::getenv("Y_UPDATE_GOLDENS");
    return update != nullptr && std::string(update) == "1";
}

// In update mode the image is written and nothing is compared, so such a run cannot detect a
// change. Otherwise a missing file is a failure, and the first differing pixel ends the comparison
// after the actual image has been saved. The ASSERT and FAIL macros leave only this helper, so the
// caller goes on with its next image.
void ExpectGolden(const YBitmap& actual, const std::string& name)
{
    const std::string path = GoldenPath(name);
    if (UpdatingGoldens()) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        actual.SavePNGFile(YString::FromUtf8(path));
        return;
    }
    if (!std::filesystem::exists(path)) {
        ADD_FAILURE() << "missing golden " << path << " (Y_UPDATE_GOLDENS=1 writes it)";
        return;
    }
    YBitmap golden;
    golden.LoadPNGFile(YString::FromUtf8(path));
    ASSERT_TRUE(golden.GetPixels() != nullptr) << name;
    ASSERT_EQ(golden.GetWidth(), actual.GetWidth()) << name;
    ASSERT_EQ(golden.GetHeight(), actual.GetHeight()) << name;
    for (int32_t y = 0; y < actual.GetHeight(); ++y) {
        for (int32_t x = 0; x < actual.GetWidth(); ++x) {
            const int64_t i = int64_t{y} * actual.GetWidth() + x;
            if (golden.GetPixels()[i] != actual.GetPixels()[i]) {
                const std::string saved = testing::TempDir() + name + ".actual.png";
                actual.SavePNGFile(YString::FromUtf8(saved));
                FAIL() << name << ": pixel " << x << ", " << y << " is " << std::hex << actual.GetPixels()[i]
                       << ", golden " << golden.GetPixels()[i] << " (actual image: " << saved << ")";
            }
        }
    }
}

// A background with every alpha, and a small source with a colour gradient and falling alpha.
YBitmap GoldenBackground()
{
    YBitmap target(48, 40, false);
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 48; ++x) {
            // Red is the one colour that needs its mask here: in the last corner (47 + 39) * 3 =
            // 258 wraps to 2.
            const uint32_t b = (x * 5) & 0xFF, g = (y * 6) & 0xFF, r = ((x + y) * 3) & 0xFF;
            const uint32_t a = (x * 7 + y * 11) % 256;
            Px(target, x, y) = b | g << 8 | r << 16 | a << 24;
        }
    }
    return target;
}

YBitmap GoldenSource()
{
    YBitmap source(7, 5, false);
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 7; ++x) {
            // No masks are needed at this size: the extremes are blue 216, green 240, red 75 and
            // alpha 95. A sixth row would push green to 300 and spill into red.
            const uint32_t b = x * 36, g = y * 60, r = 255 - x * 30, a = 255 - y * 40;
            Px(source, x, y) = b | g << 8 | r << 16 | a << 24;
        }
    }
    return source;
}

TEST(DrawerStretch, EveryOperationMatchesItsGolden)
{
    FailureRecorder recorder;
    FailureRecorder::Reports().clear();
    for (int32_t op = 1; op <= 16; ++op) {
        // Both bitmaps are made anew for each operation and have no system bitmap, which keeps the
        // calls on the software loops.
        YBitmap target = GoldenBackground();
        YBitmap source = GoldenSource();
        YDrawerToYBitmap drawer(&target);
        const YColorOp colorOp = static_cast<YColorOp>(op);
        // Leaves a border one pixel wide untouched. The five rectangles below do not overlap, so a
        // difference in the golden points to a single call.
        drawer.SetClipRect({1, 1, 46, 38});
        drawer.StretchBlt({-3, 2, 22, 18}, &source, {0, 0, 6, 4}, 200, colorOp);  // enlarged, left clipped
        drawer.StretchBltH({25, 2, 46, 19}, &source, {1, 1, 5, 3}, 200, colorOp); // rows repeated
        // The rectangle runs past the last bitmap row, 39, and is cut by the clip at row 38. Its
        // 21 columns take five bands of four and one column more.
        drawer.StretchBltV({2, 21, 22, 41}, &source, {1, 0, 4, 4}, 200, colorOp); // columns repeated
        drawer.StretchBlt({25, 22, 28, 24}, &source, {0, 0, 6, 4}, 200, colorOp); // reduced
        drawer.StretchBlt({30, 22, 44, 37}, &source, {1, 1, 6, 4}, 200, colorOp); // odd ratio
        target.ResetClipRectangle();
        // The file name comes from the operation's name, so renaming an operation means renaming
        // its golden as well.
        ExpectGolden(target, std::string("stretch_") + YColorOpNames[op]);
    }
    EXPECT_TRUE(FailureRecorder::Reports().empty()) << FailureRecorder::Reports().front();
}

} // namespace
