// Fonts: opening faces, names and style bits, sizes, synthetic styles and the glyph cache.
#include "windowing/YFont.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "core/YException.h"
#include "support/FontTestSupport.h"
#include "windowing/WindowingTexts.h"

using namespace FontTestSupport;

namespace {

YString Y(const std::string& text)
{
    return YString::FromUtf8(text);
}

// Opens the face through its path and gives it a size in points. A width of 0 follows the height,
// so 12 and 0 mean the same as 12 and 12.
void OpenDejaVu(YFont& font, double size = 12)
{
    YFontDescriptor descriptor;
    descriptor.SetPath(Y(DejaVuSansPath()));
    font.LoadFromFile(descriptor);
    font.SetSize(size, 0);
}

// The bytes die with this function, which works because LoadFromMemory takes its own copy. No size
// is set: names and styles can be read without one, but a test that renders has to call SetSize
// first.
void OpenTiny(YFont& font, const TinyFace& face)
{
    const std::vector<uint8_t> bytes = TinyTrueType(face);
    font.LoadFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// A refused file is reported as the general text with the detail directly behind it.
std::string FileError(const char* detail)
{
    return std::string(WindowingTexts::InvalidFileContents) + detail;
}

} // namespace

// "Regular", "Italic" and "Bold" are dropped from the name whatever their case; any other style
// name is appended to the family, even "Bold Italic". The style bits follow the face's flags and
// not its style name, so "Light" gives 0.
TEST(YFont, FaceNamesJoinTheStyleNameUnlessItIsPlain)
{
    struct Case
    {
        TinyFace face;
        const char* name;
        uint8_t style;
    };
    const Case cases[] = {
        {{"Fixture Sans", "Regular", false, false}, "Fixture Sans", 0},
        {{"Fixture Sans", "REGULAR", false, false}, "Fixture Sans", 0},
        {{"Fixture Sans", "italic", false, true}, "Fixture Sans", 1},
        {{"Fixture Sans", "BoLd", true, false}, "Fixture Sans", 2},
        {{"Fixture Sans", "Bold Italic", true, true}, "Fixture Sans Bold Italic", 3},
        {{"Fixture Sans", "Light", false, false}, "Fixture Sans Light", 0},
        {{"Fixture Sans", "Condensed", false, false}, "Fixture Sans Condensed", 0},
    };
    for (const Case& c : cases) {
        YFont font;
        OpenTiny(font, c.face);
        EXPECT_EQ(font.GetName(), Y(c.name)) << c.face.style;
        EXPECT_EQ(font.GetStyle(), c.style) << c.face.style;
        // A face loaded from memory has no file behind it, and its path stays empty.
        EXPECT_TRUE(font.GetPath().IsEmpty()) << c.face.style;
    }
}

// Names are compared first, without regard to case, and the style decides between equal names. A
// plain face comes before an italic one, and a bold italic face comes after a bold one. Italic
// alone and bold alone compare as equal, so code that sorts by this order can't rely on which of
// the two comes first.
TEST(YFont, DescriptorsOrderByNameThenStyle)
{
    struct Case
    {
        TinyFace a, b;
        int sign;
    };
    const Case cases[] = {
        {{"Alpha", "Regular"}, {"Beta", "Regular"}, -1},
        {{"ALPHA", "Regular"}, {"alpha", "Regular"}, 0},
        {{"ALPHA", "Regular"}, {"alpha", "Italic", false, true}, -1},
        {{"Alpha", "Italic", false, true}, {"alpha", "Bold", true, false}, 0},
        {{"Alpha", "Italic", true, true}, {"alpha", "Bold", true, false}, 1},
    };
    for (const Case& c : cases) {
        YFont a, b;
        OpenTiny(a, c.a);
        OpenTiny(b, c.b);
        const int32_t order = a.Compare(b);
        // Reduces the result to -1, 0 or 1, since just the sign of Compare matters and not its
        // size.
        EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.a.family << "/" << c.a.style << " vs " << c.b.style;
    }
}

TEST(YFont, FilesThatAreNoFontsAreRefusedAndLeaveTheFontClosed)
{
    // Long enough for every font driver to read its header from it.
    std::vector<uint8_t> junk;
    for (int i = 0; i < 4000; ++i) {
        // Makes plain text in lines of 63 letters and a line feed: i = 63 gives the line feed and
        // i = 64 gives 'm', as 64 % 26 is 12.
        junk.push_back(static_cast<uint8_t>(i % 64 == 63 ? '\n' : 'a' + i % 26));
    }
    std::vector<uint8_t> truncated = ReadFileBytes(DejaVuSansPath());
    // What is left still begins like a TrueType file but lacks nearly all its data, so it gets
    // past a check of the first bytes and fails later.
    truncated.resize(300);
    struct Case
    {
        const char* label;
        std::vector<uint8_t> bytes;
        const char* detail;
    };
    const Case cases[] = {
        {"text", junk, WindowingTexts::UnknownFontFileFormat},
        {"empty", {}, WindowingTexts::InvalidFontFileFormat},
        {"truncated", truncated, nullptr},
    };
    for (const Case& c : cases) {
        YFont font;
        // A good face is opened first so that the checks below mean something: a refused load must
        // not leave the earlier face open.
        OpenDejaVu(font);
        try {
            font.LoadFromMemory(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
            ADD_FAILURE() << c.label << ": no exception";
        } catch (const YException& e) {
            EXPECT_EQ(e.GetCode(), 256) << c.label;
            if (c.detail != nullptr) {
                EXPECT_EQ(e.GetMessage(), Y(FileError(c.detail))) << c.label;
            } else {
                // Here the detail is left open and just the general part is compared. 23 is the
                // length of InvalidFileContents, so a change to that text needs a change here too.
                EXPECT_EQ(e.GetMessage().Mid(0, 23), Y(WindowingTexts::InvalidFileContents)) << c.label;
            }
        }
        EXPECT_FALSE(font.IsOpen()) << c.label;
        EXPECT_EQ(font.GetGlyphCount(), 0) << c.label;
    }

    YFont font;
    YFontDescriptor missing;
    missing.SetPath("/nonexistent/folder/font.ttf");
    try {
        font.LoadFromFile(missing);
        ADD_FAILURE() << "missing file opened";
    } catch (const YException& e) {
        // A file that can't be opened gives the same message and code as an empty one, so callers
        // can't tell the two apart by the exception.
        EXPECT_EQ(e.GetMessage(), Y(FileError(WindowingTexts::InvalidFontFileFormat)));
        EXPECT_EQ(e.GetCode(), 256);
    }
}

TEST(YFont, LoadFromFileTakesPathNameAndStyleAndNeedsASize)
{
    YFont font;
    // Set before loading on purpose: the spacing belongs to the font object and must survive the
    // opening of a face.
    font.SetCharSpacing(3);
    YFontDescriptor descriptor;
    descriptor.SetPath(Y(DejaVuSansPath()));
    font.LoadFromFile(descriptor);
    EXPECT_EQ(font.GetPath(), Y(DejaVuSansPath()));
    EXPECT_EQ(font.GetName(), Y("DejaVu Sans Book"));
    EXPECT_EQ(font.GetStyle(), 0);
    // Until SetSize is called there are no metrics, and the line height reads 0.
    EXPECT_EQ(font.GetLineHeight(), 0);
    EXPECT_EQ(font.GetCharSpacing(), 3);
    font.SetSize(12, 0);
    EXPECT_GT(font.GetAscent(), 0);
    // The descent is given as a positive distance below the baseline, so it is added to the ascent
    // and not subtracted.
    EXPECT_GT(font.GetDescent(), 0);
    EXPECT_GE(font.GetLineHeight(), font.GetAscent() + font.GetDescent());
}

TEST(YFont, MemoryFacesKeepTheirOwnCopyOfTheBytes)
{
    YFont font;
    {
        std::vector<uint8_t> bytes = ReadFileBytes(DejaVuSansPath());
        font.LoadFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()));
        // The source is overwritten and then freed before any glyph is rendered. The engine reads
        // outlines when they are needed, so a font that had kept the caller's pointer would fail
        // at the 'W' below.
        std::fill(bytes.begin(), bytes.end(), 0);
    }
    font.SetSize(16, 0);
    const YFont::Glyph* glyph = font.GetGlyph(u'W');
    ASSERT_NE(glyph->mask, nullptr);
    EXPECT_GT(glyph->advanceX, 10);
    EXPECT_EQ(font.GetName(), Y("DejaVu Sans Book"));
}

TEST(YFont, SharedFaceBytesServeSeveralFontsAndStayWhileOneHoldsThem)
{
    const std::vector<uint8_t> file = ReadFileBytes(DejaVuSansPath());
    const int32_t size = static_cast<int32_t>(file.size());
    // Loaded from a copy of its own at the same size as "large", this font supplies the expected
    // values for the end of the test.
    YFont copied;
    copied.LoadFromMemory(file.data(), size);
    copied.SetSize(20, 0);
    std::shared_ptr<const uint8_t[]> bytes = YFont::CopyBytes(file.data(), size);
    auto small = std::make_unique<YFont>();
    YFont large;
    small->LoadFromSharedMemory(bytes, size);
    large.LoadFromSharedMemory(bytes, size);
    // The three holders are the local pointer and the two fonts, which shows that neither font
    // made a copy of the block.
    EXPECT_EQ(bytes.use_count(), 3);
    small->SetSize(12, 0);
    large.SetSize(20, 0);
    // The size belongs to the font and not to the shared bytes, so both sizes live side by side.
    EXPECT_LT(small->GetGlyph(u'W')->advanceX, large.GetGlyph(u'W')->advanceX);
    // The last holder keeps the block after the others let go.
    bytes.reset();
    small.reset();
    // The 'W' was cached by the comparison above. Without this call the old glyph would be
    // returned, and the test would not show that the bytes are still there.
    large.ClearGlyphCache();
    const YFont::Glyph* glyph = large.GetGlyph(u'W');
    const YFont::Glyph* expected = copied.GetGlyph(u'W');
    ASSERT_NE(glyph->mask, nullptr);
    ASSERT_NE(expected->mask, nullptr);
    EXPECT_EQ(glyph->advanceX, expected->advanceX);
    EXPECT_EQ(glyph->mask->GetWidth(), expected->mask->GetWidth());
    EXPECT_EQ(glyph->mask->GetHeight(), expected->mask->GetHeight());
    EXPECT_EQ(large.GetName(), Y("DejaVu Sans Book"));
}

// Positive sizes are points and negative ones are pixels. At 72 dots per inch a point is one
// pixel, so 12 and -12 must give the same metrics. A zero takes its value from the other
// dimension, and the signs of height and width may differ.
TEST(YFont, PointAndPixelSizesAgreeAtSeventyTwoDotsPerInch)
{
    struct Case
    {
        double height, width;
    };
    const Case cases[] = {{12, 0}, {0, 12}, {12, 12}, {-12, -12}, {-12, 0}, {-12, 12}};
    YFont reference;
    OpenDejaVu(reference, 12);
    const int32_t advance = reference.GetGlyph(u'M')->advanceX;
    for (const Case& c : cases) {
        YFont font;
        // Opened at 20, so that a SetSize without effect would not pass by chance.
        OpenDejaVu(font, 20);
        font.SetSize(c.height, c.width);
        EXPECT_EQ(font.GetAscent(), reference.GetAscent()) << c.height << "," << c.width;
        EXPECT_EQ(font.GetLineHeight(), reference.GetLineHeight()) << c.height << "," << c.width;
        EXPECT_EQ(font.GetGlyph(u'M')->advanceX, advance) << c.height << "," << c.width;
        // The requested values come back as they were given, with their sign or zero, and not as
        // the size worked out from them.
        EXPECT_EQ(font.GetRequestedHeight(), c.height);
        EXPECT_EQ(font.GetRequestedWidth(), c.width);
    }
}

TEST(YFont, RefusedSizeKeepsTheMetricsAndEmptiesTheCache)
{
    YFont font;
    OpenDejaVu(font, 12);
    font.GetGlyph(u'a');
    const int32_t lineHeight = font.GetLineHeight();
    // Closing keeps the metrics of the last accepted size. The refusal that follows must not
    // change them either, while the cached glyph has to be gone.
    font.Close();
    try {
        font.SetSize(30, 0);
        ADD_FAILURE() << "a closed font accepted a size";
    } catch (const YException& e) {
        EXPECT_EQ(e.GetMessage(), Y(WindowingTexts::UnableToAcceptFontSize));
        EXPECT_EQ(e.GetCode(), 0);
    }
    EXPECT_EQ(font.GetLineHeight(), lineHeight);
    EXPECT_EQ(font.GetRequestedHeight(), 12);
    EXPECT_EQ(font.GetGlyphCount(), 0);
}

// Sizes with no integer value, or beyond what the engine renders, are refused like any size the
// engine refuses; small ones in range are taken.
TEST(YFont, SizesOutsideTheEnginesRangeAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        double height, width;
        bool accepted;
    };
    // NaN needs cases of its own because every ordering comparison with it is false, so a test
    // such as "size > MaxSize" lets it through. Converting NaN or 1e300 to an integer is undefined
    // in C++, so the refusal has to come before the conversion. Two zeros, or a tenth of a pixel,
    // are accepted and still give a positive line height.
    const Case cases[] = {
        {"NaN height", nan, 0, false},
        {"NaN width", 12, nan, false},
        {"negative NaN", -nan, -12, false},
        {"infinite", infinity, 0, false},
        {"minus infinity", -infinity, -infinity, false},
        {"1e300", 1e300, 0, false},
        {"-1e300 pixels", -1e300, -12, false},
        {"width 1e300", 12, 1e300, false},
        {"just beyond the largest", YFont::MaxSize + 1, 0, false},
        {"zero", 0, 0, true},
        {"negative zero pixels", -0.0, -0.0, true},
        {"a tenth of a pixel", -0.1, -0.1, true},
        {"negative pixels", -30, -30, true},
        {"mixed signs", -30, 12, true},
    };
    for (const Case& c : cases) {
        YFont font;
        OpenDejaVu(font, 12);
        font.GetGlyph(u'a');
        const int32_t lineHeight = font.GetLineHeight();
        if (!c.accepted) {
            try {
                font.SetSize(c.height, c.width);
                ADD_FAILURE() << c.name << ": accepted";
            } catch (const YException& e) {
                EXPECT_EQ(e.GetMessage(), Y(WindowingTexts::UnableToAcceptFontSize)) << c.name;
            }
            EXPECT_EQ(font.GetLineHeight(), lineHeight) << c.name;
            EXPECT_EQ(font.GetRequestedHeight(), 12) << c.name;
            EXPECT_EQ(font.GetGlyphCount(), 0) << c.name;
            // A refused case ends here, with the old line height and requested size of 12 but an
            // empty cache; the checks below are for accepted sizes.
            continue;
        }
        font.SetSize(c.height, c.width);
        EXPECT_GT(font.GetLineHeight(), 0) << c.name;
        EXPECT_NE(font.GetGlyph(u'a'), nullptr) << c.name;
    }
}

TEST(YFont, GlyphsAreRenderedOncePerSizeAndStyle)
{
    YFont font;
    OpenDejaVu(font);
    const YFont::Glyph* first = font.GetGlyph(u'A');
    // Compares addresses: the second request must return the very same glyph, not an equal one.
    EXPECT_EQ(font.GetGlyph(u'A'), first);
    EXPECT_EQ(font.GetGlyphCount(), 1);
    EXPECT_EQ(first->valid, 1);

    struct Change
    {
        const char* label;
        void (*apply)(YFont&);
    };
    const Change changes[] = {
        {"SetSize", [](YFont& f) { f.SetSize(14, 0); }},
        {"SetStyle", [](YFont& f) { f.SetStyle(true, false); }},
        {"SetStyle again", [](YFont& f) { f.SetStyle(true, false); }},
        {"ClearGlyphCache", [](YFont& f) { f.ClearGlyphCache(); }},
    };
    for (const Change& change : changes) {
        // Each pass fills the cache again, so every change has two glyphs to throw away.
        font.GetGlyph(u'A');
        font.GetGlyph(u'B');
        EXPECT_EQ(font.GetGlyphCount(), 2) << change.label;
        change.apply(font);
        EXPECT_EQ(font.GetGlyphCount(), 0) << change.label;
        YList<YChar> codes;
        font.GetBucketCodes(u'A', codes);
        EXPECT_EQ(codes.GetCount(), 0) << change.label;
    }
}

// The codes 1, 65 and 129 lie 64 apart and share one bucket. The three orders insert at the end,
// in the middle and at the front of it, and each must leave the bucket sorted as 1, 65, 129.
TEST(YFont, BucketsKeepCodeOrderWhateverTheRequestOrder)
{
    const YChar orders[][3] = {{65, 129, 1}, {129, 65, 1}, {1, 129, 65}};
    for (const auto& order : orders) {
        YFont font;
        OpenDejaVu(font);
        for (YChar code : order) {
            font.GetGlyph(code);
        }
        YList<YChar> codes;
        font.GetBucketCodes(1, codes);
        ASSERT_EQ(codes.GetCount(), 3);
        EXPECT_EQ(codes[0], 1);
        EXPECT_EQ(codes[1], 65);
        EXPECT_EQ(codes[2], 129);
        // Served from the cache afterwards, in any order.
        EXPECT_EQ(font.GetGlyph(129), font.GetGlyph(129));
        EXPECT_EQ(font.GetGlyphCount(), 3);
    }
}

TEST(YFont, GlyphMasksCarryTheRenderedCoverageAndItsRuns)
{
    YFont font;
    OpenDejaVu(font, 16);
    const YFont::Glyph* blank = font.GetGlyph(u' ');
    // A blank has an advance but no mask, so code that draws must check the mask for null before
    // using it.
    EXPECT_EQ(blank->mask, nullptr);
    EXPECT_GT(blank->advanceX, 0);

    for (YChar code : {u'A', u'g', u'.', u'\u00C9'}) {
        const YFont::Glyph* glyph = font.GetGlyph(code);
        ASSERT_NE(glyph->mask, nullptr) << int(code);
        const YAlphaMask& mask = *glyph->mask;
        ASSERT_NE(mask.GetRuns(), nullptr) << int(code);
        int64_t covered = 0;
        uint8_t peak = 0;
        for (int32_t y = 0; y < mask.GetHeight(); ++y) {
            for (int32_t x = 0; x < mask.GetWidth(); ++x) {
                covered += mask.GetCoverage(x, y) != 0;
                peak = std::max(peak, mask.GetCoverage(x, y));
            }
        }
        int64_t inRuns = 0;
        for (const YCoverageRun& run : *mask.GetRuns()) {
            // Both ends of a run are included: a run from 2 to 4 covers 3 pixels.
            inRuns += run.last - run.first + 1;
        }
        // The runs must add up to exactly the pixels with non-zero coverage, partly covered edges
        // included. Drawing by runs would otherwise lose pixels or visit empty ones.
        EXPECT_EQ(inRuns, covered) << int(code);
        EXPECT_EQ(peak, 255) << int(code);
        // Rows sit inside the line: the top of the mask is below the line's top, the bottom above
        // its bottom.
        EXPECT_GE(glyph->top, 0) << int(code);
        EXPECT_LE(glyph->top + mask.GetHeight(), font.GetLineHeight()) << int(code);
    }
    // The baseline row: '.' ends at the baseline, 'g' goes below it.
    const YFont::Glyph* dot = font.GetGlyph(u'.');
    // The top is counted downwards from the top of the line, so top plus mask height is the row
    // just below the glyph. For '.' that equals the ascent, which is where the baseline lies.
    EXPECT_EQ(dot->top + dot->mask->GetHeight(), font.GetAscent());
    const YFont::Glyph* g = font.GetGlyph(u'g');
    EXPECT_GT(g->top + g->mask->GetHeight(), font.GetAscent());
}

TEST(YFont, UnknownCharactersGiveValidEmptyGlyphs)
{
    YFont font;
    OpenTiny(font, {"Tiny", "Regular"});
    font.SetSize(-10, -10);
    const YFont::Glyph* box = font.GetGlyph(u'A');
    ASSERT_NE(box->mask, nullptr);
    EXPECT_EQ(box->advanceX, 6);
    // Outside the character map: the face's empty glyph 0.
    const YFont::Glyph* missing = font.GetGlyph(u'Z');
    // "valid" says that the request was answered, not that there is something to draw; the null
    // mask tells that.
    EXPECT_EQ(missing->valid, 1);
    EXPECT_EQ(missing->mask, nullptr);
    // A closed font renders nothing but answers.
    font.Close();
    const YFont::Glyph* closed = font.GetGlyph(u'A');
    EXPECT_EQ(closed->valid, 1);
    // 'A' was cached with an advance of 6 before the font was closed, so the 0 shows that the old
    // glyph is no longer served.
    EXPECT_EQ(closed->advanceX, 0);
    EXPECT_EQ(closed->mask, nullptr);
}

TEST(YFont, SyntheticStylesWidenAndSlantOnlyWhatTheFaceLacks)
{
    YFont regular;
    OpenDejaVu(regular, 20);
    const YFont::Glyph* plain = regular.GetGlyph(u'M');
    const int32_t plainAdvance = plain->advanceX;
    const int32_t plainWidth = plain->mask->GetWidth();

    struct Case
    {
        const char* label;
        bool bold, italic;
        uint8_t style;
        bool wider, slanted;
    };
    const Case cases[] = {
        {"bold", true, false, 2, true, false},
        {"italic", false, true, 1, false, true},
        {"bold italic", true, true, 3, true, true},
        {"none", false, false, 0, false, false},
    };
    for (const Case& c : cases) {
        YFont font;
        OpenDejaVu(font, 20);
        font.SetStyle(c.bold, c.italic);
        EXPECT_EQ(font.GetStyle(), c.style) << c.label;
        const YFont::Glyph* glyph = font.GetGlyph(u'M');
        if (c.wider) {
            // The tolerance of one pixel is for rounding, as advances are whole pixels.
            EXPECT_NEAR(glyph->advanceX, plainAdvance * 1.25, 1.0) << c.label;
        } else {
            EXPECT_EQ(glyph->advanceX, plainAdvance) << c.label;
        }
        // Slanting makes the mask wider but leaves the advance alone, so slanted letters may reach
        // past their advance while the text keeps its width.
        EXPECT_EQ(glyph->mask->GetWidth() > plainWidth, c.wider || c.slanted) << c.label;
    }

    // A face that is bold already is not widened again.
    YFont bold;
    OpenTiny(bold, {"Tiny", "Bold", true, false});
    bold.SetSize(-10, -10);
    const int32_t boldAdvance = bold.GetGlyph(u'A')->advanceX;
    bold.SetStyle(true, false);
    // The cache is emptied even though the face is bold already and the glyphs come out the same.
    EXPECT_EQ(bold.GetGlyphCount(), 0);
    EXPECT_EQ(bold.GetStyle(), 2);
    EXPECT_EQ(bold.GetGlyph(u'A')->advanceX, boldAdvance);
}

// Two threads that draw with one font fill its cache together: each glyph is rendered once and
// both see the same glyphs.
TEST(FontThreads, TwoThreadsFillingOneCacheSeeTheSameGlyphs)
{
    YFont font;
    OpenDejaVu(font);
    constexpr YChar first = 0x21;
    constexpr YChar last = 0x17F;
    // Each thread fills a list of its own, so the font is the one thing they share.
    std::vector<const YFont::Glyph*> seen[2];
    auto draw = [&](std::vector<const YFont::Glyph*>& glyphs) {
        for (YChar code = first; code <= last; ++code) {
            glyphs.push_back(font.GetGlyph(code));
        }
    };
    // std::thread copies its arguments; std::ref lets the glyphs land in seen[1] itself.
    std::thread other(draw, std::ref(seen[1]));
    draw(seen[0]);
    // seen[1] may be read only after the join, as the other thread is still adding to it before
    // that.
    other.join();
    // The lists hold addresses, so both threads must have been given the same objects, and a glyph
    // has to stay in place while the cache grows around it.
    EXPECT_EQ(seen[0], seen[1]);
    // From 0x21 to 0x17F there are 383 - 33 + 1 = 351 codes. A glyph entered twice by two racing
    // threads would raise the count.
    EXPECT_EQ(font.GetGlyphCount(), last - first + 1);
}
