// Content: measuring by the kinds of content, drawing by alignment and colours, the content
// attributes of an element, and the copy-on-write handles across handles and threads.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ContentTestSupport.h"
#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "core/YException.h"
#include "support/DrawingTestSupport.h"
#include "support/FontTestSupport.h"
#include "xml/YXmlItem.h"

namespace {

using contenttest::BoxObject;
using contenttest::ContentDrawer;
using drawingtest::PixelAt;

// Letters advance 5 and draw as 4 x 9 boxes, the blank advances 3; lines are 12 high.
struct BoxFont : FontTestSupport::FixedFont
{
    // The blank's own advance makes expected widths tell letters and blanks apart: "ab cd" is 4 *
    // 5 + 3 = 23.
    BoxFont() : FixedFont(5, 12, 9, true) { SetAdvance(u' ', 3); }
};

// The four distances all differ, so an expected size goes wrong when a horizontal and a vertical
// value, or a margin and a gap, are mixed up.
constexpr int32_t Mx = 4;
constexpr int32_t My = 3;
constexpr int32_t GapBeside = 6;
constexpr int32_t GapStacked = 2;

class ContentTest : public ::testing::Test
{
protected:
    ContentTest()
    {
        // The style values go into the drawer because content asks it for margins, gaps and alphas
        // while measuring and drawing. A test that wants others sets them on the content itself.
        drawer.SetMetric(YStyleMetric::XBorderInYContent, Mx);
        drawer.SetMetric(YStyleMetric::YBorderInYContent, My);
        drawer.SetMetric(YStyleMetric::XSpaceInYContent, GapBeside);
        drawer.SetMetric(YStyleMetric::YSpaceInYContent, GapStacked);
        drawer.SetMetric(YStyleMetric::AlphaEnabled, 255);
        drawer.SetMetric(YStyleMetric::AlphaDisabled, 128);
        image.Create(10, 20, false);
        image.Fill(YColor::FromWord(0xFFFFFFFF));
        drawingtest::MakeBitmap(canvas, 100, 50, 0xFF000000);
        drawer.SetTarget(&canvas);
    }

    // Declared ahead of the drawer, which keeps its address.
    BoxFont font;
    ContentDrawer drawer{&font};
    YBitmap image;
    YBitmap canvas;
};

// Beside each other, text and image add their widths and the gap, and the higher one gives the
// height; stacked, the heights add and the wider one gives the width. For "abc" and the 10 x 20
// image that is 10 + 6 + 15 wide and 20 high, or 15 wide and 20 + 2 + 12 high, before margins.
TEST_F(ContentTest, MeasuresTextImagesAndEmptyContentWithTheirMarginsAndGaps)
{
    struct Case
    {
        const char* name;
        // Each case builds its content only when its turn comes, from the fixture's image, which
        // the loop passes in.
        std::function<YContent(YBitmap*)> make;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {
        // Height margins only: no width, so no width margins.
        {"empty content", [](YBitmap*) { return YContent(); }, 0, 2 * My},
        {"empty text: one line high", [](YBitmap*) { return YContent::FromText("", 0); }, 0, 12 + 2 * My},
        {"text: widest line, lines only at line feeds",
         [](YBitmap*) { return YContent::FromText("ab cd\nx", 0); }, 23 + 2 * Mx, 24 + 2 * My},
        {"image alone", [](YBitmap* bitmap) { return YContent::FromBitmap(bitmap, 0); }, 10 + 2 * Mx,
         20 + 2 * My},
        {"text left of the image",
         [](YBitmap* bitmap) { return YContent("abc", bitmap, YContentData::ImageLeft); },
         10 + GapBeside + 15 + 2 * Mx, 20 + 2 * My},
        {"text right of the image",
         [](YBitmap* bitmap) { return YContent("abc", bitmap, YContentData::ImageRight); },
         10 + GapBeside + 15 + 2 * Mx, 20 + 2 * My},
        {"image below the text",
         [](YBitmap* bitmap) { return YContent("abc", bitmap, YContentData::ImageBelow); }, 15 + 2 * Mx,
         20 + GapStacked + 12 + 2 * My},
        {"image above the text",
         [](YBitmap* bitmap) { return YContent("abc", bitmap, YContentData::ImageAbove); }, 15 + 2 * Mx,
         20 + GapStacked + 12 + 2 * My},
        {"own gap wider than the style's",
         [](YBitmap* bitmap) {
             YContent content("abc", bitmap, YContentData::ImageLeft);
             content.Edit().spaceBetweenTextAndImage = 9;
             return content;
         },
         10 + 9 + 15 + 2 * Mx, 20 + 2 * My},
        {"own margins switched on",
         [](YBitmap*) {
             YContent content = YContent::FromText("ab", 0);
             content.Edit().SetMargins(1, 2);
             return content;
         },
         10 + 2, 12 + 4},
        {"an image that the style lacks measures as none",
         [](YBitmap*) { return YContent("ab", YStdIcon::Help, YContentData::ImageLeft); }, 10 + 2 * Mx,
         12 + 2 * My},
    };
    for (const Case& c : cases) {
        const YContent content = c.make(&image);
        // Neither -1 is a possible size, so a measure that left one of them unset would show.
        int32_t width = -1;
        int32_t height = -1;
        content->Measure(content, drawer, width, height);
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }
}

// The natural width of text that may wrap is its longest word, since it can break at the blanks:
// "abcd" gives 20. Single-line text cannot break and needs all 7 letters and 2 blanks, 41 pixels.
TEST_F(ContentTest, NaturalSizesTakeTheLongestWordAndLeaveAnEmptyTextOut)
{
    const YContent wrapping = YContent::FromText("ab abcd a", 0);
    EXPECT_EQ(wrapping->GetNaturalWidth(wrapping, drawer), 20 + 2 * Mx);
    const YContent singleLine = YContent::FromText("ab abcd a", YTextLayout::SingleLine);
    EXPECT_EQ(singleLine->GetNaturalWidth(singleLine, drawer), 5 * 7 + 2 * 3 + 2 * Mx);
    // An empty text measures one line high, but its natural height is the margins alone.
    const YContent empty = YContent::FromText("", 0);
    // Measure gives the same text 12 + 2 * My, so the two heights cannot stand in for each other.
    EXPECT_EQ(empty->GetNaturalHeight(empty, drawer), 2 * My);
    const YContent stacked("ab", &image, YContentData::ImageAbove);
    EXPECT_EQ(stacked->GetNaturalHeight(stacked, drawer), 20 + GapStacked + 12 + 2 * My);
    // "ab" and the image are both 10 wide, and stacking takes the larger width, not the sum.
    EXPECT_EQ(stacked->GetNaturalWidth(stacked, drawer), 10 + 2 * Mx);
}

// Both directions of the same question. Of the given width the text gets what margins, image and
// gap leave, here 12: "ab" with 10 fits, "ab ab" with 23 does not. The two lines are 24 high, more
// than the image's 20, and so decide the height.
TEST_F(ContentTest, HeightForWidthWrapsTheTextBesideTheImageAndWidthForHeightFindsTheNarrowestFit)
{
    // "ab ab" beside a 10-wide image in 10 + 6 + 12 pixels: two lines of "ab".
    const YContent content("ab ab", &image, YContentData::ImageLeft);
    int32_t natural = 0;
    EXPECT_EQ(content->GetHeightForWidth(content, drawer, 10 + GapBeside + 12 + 2 * Mx, &natural),
              24 + 2 * My);
    // The width really used, not the one offered: the wider line takes 10 of the 12 pixels.
    EXPECT_EQ(natural, 10 + GapBeside + 10 + 2 * Mx);
    // Room for two lines lets the text shrink to its longest word, 10. Room for one line needs all
    // 23, and the image, higher than that room, does not change the answer.
    EXPECT_EQ(content->GetWidthForHeight(content, drawer, 24 + 2 * My), 10 + GapBeside + 10 + 2 * Mx);
    EXPECT_EQ(content->GetWidthForHeight(content, drawer, 12 + 2 * My), 10 + GapBeside + 23 + 2 * Mx);
}

// Without margins the rectangle is {2, 1, 97, 48}, 96 x 48 with both edges counted. Centring the
// 20 wide box starts it at 2 + (96 - 20) / 2 = 40, and right alignment at 97 - 19 = 78. Left and
// top do not shrink the box: in that direction the object gets the whole extent, which is why
// "left,center" runs from 2 to 97.
TEST_F(ContentTest, AlignmentPlacesTheMeasuredBoxInTheRectangle)
{
    struct Case
    {
        const char* alignment;
        YRect drawn; // the object's rectangle inside (0, 0, 99, 49), margins 2 and 1 taken off
    };
    // The box is 20 x 10 plus the margins: 24 x 12.
    const Case cases[] = {
        {"left,top", {2, 1, 97, 48}},       {"center,center", {40, 20, 59, 29}},
        {"right,bottom", {78, 39, 97, 48}}, {"left,center", {2, 20, 97, 29}},
        {"CENTER,Top", {40, 1, 59, 48}},
    };
    for (const Case& c : cases) {
        // The content takes ownership and deletes the object, so the pointer may only be read
        // while the content lives. It stays the object that is drawn because the content is its
        // block's sole holder: an edit of a shared block would clone the object.
        BoxObject* object = new BoxObject(20, 10);
        YContent content;
        content.Edit().SetContentObject(object, true);
        content.Edit().SetMargins(2, 1);
        YXmlItem item("static");
        item.SetAttribute("alignment", c.alignment);
        content.ReadFromXml(item);
        content->Draw(content, drawer, YRect{0, 0, 99, 49});
        ASSERT_EQ(object->drawn.size(), 1u) << c.alignment;
        EXPECT_EQ(object->drawn[0], c.drawn) << c.alignment;
    }
}

TEST_F(ContentTest, TextIsDrawnInTheOwnColourWithIdMinusOneElseInTheStyleColour)
{
    const YColor own = YColor::FromRGBA(10, 200, 30);
    const YColor styleText = YColor::FromRGBA(200, 100, 50);
    drawer.colors[static_cast<size_t>(YStdColor::Text)] = styleText;
    // Draws the same letter straight through the drawer, so the expected pixel already contains
    // whatever blending does to the colour. It redirects the drawer to a bitmap of its own and
    // must therefore run after the content has been drawn.
    auto reference = [&](YColor color) {
        YBitmap target;
        drawingtest::MakeBitmap(target, 40, 20, 0xFF000000);
        drawer.SetTarget(&target);
        drawer.AlignedTextOut(&font, YRect{0, 0, 39, 19}, "a", 0, color, YColorOp::Alphablend);
        return PixelAt(target, 1, 1);
    };
    struct Case
    {
        const char* name;
        int32_t colorId;
        YColor expected;
    };
    const Case cases[] = {{"own colour", -1, own}, {"style's text colour", 0, styleText}};
    for (const Case& c : cases) {
        YBitmap target;
        drawingtest::MakeBitmap(target, 40, 20, 0xFF000000);
        drawer.SetTarget(&target);
        YContent content = YContent::FromText("a", 0);
        content.Edit().textColorId = c.colorId;
        // Set in both cases, so the case with id 0 shows that the own colour is ignored there, not
        // merely absent.
        content.Edit().ownTextColor = own;
        content.Edit().SetMargins(0, 0);
        content->Draw(content, drawer, YRect{0, 0, 39, 19});
        EXPECT_EQ(PixelAt(target, 1, 1), reference(c.expected)) << c.name;
        // The letter advances 5 pixels, so column 6 lies behind it and must keep the black
        // background.
        EXPECT_EQ(PixelAt(target, 6, 1), 0xFF000000u) << c.name;
    }
    // Without a visible difference between the two colours, the comparisons above could not tell
    // which one was used.
    EXPECT_NE(reference(own), reference(styleText));
}

TEST_F(ContentTest, TheImageTakesTheStateAlphaWhileTheTextKeepsItsColoursAlpha)
{
    const YColor white = YColor::FromRGBA(255, 255, 255);
    drawer.colors[static_cast<size_t>(YStdColor::Text)] = white;
    // The image's pixel and the text's, drawn by the content or (with a reference alpha) by hand.
    auto draw = [&](bool enabled, int32_t referenceAlpha) {
        YBitmap target;
        drawingtest::MakeBitmap(target, 60, 30, 0xFF000000);
        drawer.SetTarget(&target);
        drawer.enabled = enabled;
        if (referenceAlpha < 0) {
            YContent content("a", &image, YContentData::ImageLeft);
            content.Edit().SetMargins(0, 0);
            content.Edit().textFormat = 0;
            content->Draw(content, drawer, YRect{0, 0, 59, 29});
        } else {
            drawer.DrawBitmapFitted(YRect{0, 0, 9, 29}, &image, YRect{0, 0, 9, 19}, 0, referenceAlpha,
                                    YColorOp::Alphablend);
            drawer.AlignedTextOut(&font, YRect{10 + GapBeside, 0, 59, 29}, "a", 0, white,
                                  YColorOp::Alphablend);
        }
        return std::vector<uint32_t>{PixelAt(target, 5, 10), PixelAt(target, 10 + GapBeside + 1, 1)};
    };
    const std::vector<uint32_t> enabled = draw(true, -1);
    const std::vector<uint32_t> disabled = draw(false, -1);
    EXPECT_EQ(enabled, draw(true, 255));
    // "alphadisabled" 128 with opacity 255: the image at alpha 255 * 129 >> 8 = 128; the text as
    // it was.
    EXPECT_EQ(disabled, draw(false, 128));
    EXPECT_NE(disabled[0], enabled[0]);
    // White at full alpha in both states: dimming the text as well would turn this pixel grey over
    // the black ground.
    EXPECT_EQ(disabled[1], enabled[1]);
}

// The expected picture is built by hand: the mask becomes a bitmap in the tint colour, whose alpha
// carries the state, and is drawn at full alpha with the same fitting flags.
TEST_F(ContentTest, AMaskIsDrawnInItsTintColourScaledByTheStateAlpha)
{
    YAlphaMask mask;
    mask.SetSize(4, 4);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            mask.SetCoverage(x, y, 255);
        }
    }
    // Comes after the last SetCoverage and before the first drawing, so the runs describe the
    // finished coverage.
    mask.BuildRuns();
    const YColor red = YColor::FromRGBA(240, 10, 20);
    drawer.colors[static_cast<size_t>(YStdColor::Red)] = red;
    auto draw = [&](bool enabled, int32_t referenceAlpha) {
        YBitmap target;
        drawingtest::MakeBitmap(target, 8, 8, 0xFF000000);
        drawer.SetTarget(&target);
        drawer.enabled = enabled;
        if (referenceAlpha < 0) {
            YContent content =
                YContent::FromAlphaMask(&mask, static_cast<int32_t>(YStdColor::Red), 0x01 | 0x08);
            content.Edit().SetMargins(0, 0);
            content->Draw(content, drawer, YRect{0, 0, 7, 7});
        } else {
            YBitmap tinted;
            // The colour is copied so that only the copy's alpha changes; red itself goes on
            // serving as the style colour.
            YColor tint = red;
            tint.a = static_cast<uint8_t>(referenceAlpha);
            mask.ToBitmap(tinted, tint);
            drawer.DrawBitmapFitted(YRect{0, 0, 7, 7}, &tinted, YRect{0, 0, 3, 3}, 0x01 | 0x08, 255,
                                    YColorOp::Alphablend);
        }
        return std::vector<uint32_t>{PixelAt(target, 1, 1), PixelAt(target, 5, 5)};
    };
    EXPECT_EQ(draw(true, -1), draw(true, 255));
    EXPECT_EQ(draw(false, -1), draw(false, 128));
    EXPECT_NE(draw(false, -1)[0], draw(true, -1)[0]);
    // The target is 8 x 8 and the mask 4 x 4. A black pixel at (5, 5) means the mask was neither
    // stretched over the rectangle nor centred in it, where it would reach from 2 to 5.
    EXPECT_EQ(draw(true, -1)[1], 0xFF000000u);
}

TEST_F(ContentTest, MarkupOverridesTextAndImagesButNotFontOrAlignment)
{
    YXmlItem item("static");
    item.SetAttribute("stml", "<b>bold</b>");
    item.SetAttribute("text", "plain");
    item.SetAttribute("icon", "help");
    item.SetAttribute("bitmap", "question");
    item.SetAttribute("font", "large2");
    item.SetAttribute("alignment", "right,bottom");
    YContent content = YContent::FromText("before", YTextLayout::SingleLine);
    content.ReadFromXml(item);
    // Compared as a whole: the document flag must stand alone, with neither the flag of the text
    // set earlier nor those of the text, icon and bitmap attributes beside it.
    EXPECT_EQ(content->flags, YContentData::HasDocument);
    EXPECT_EQ(content->GetMarkup(), YString("<b>bold</b>"));
    // Neither the "before" from the constructor call nor the "plain" of the attribute remains
    // under the markup.
    EXPECT_TRUE(content->text.IsEmpty());
    EXPECT_EQ(content->fontId, static_cast<int32_t>(YStdFont::Large2));
    EXPECT_EQ(content->alignment, 10);
    EXPECT_EQ(content->textFormat, 8);
}

TEST_F(ContentTest, MarkupTakesTheOwnColourWithIdMinusOneElseTheStylesTextColour)
{
    const YColor green = YColor::FromRGBA(20, 200, 40);
    const YColor red = YColor::FromRGBA(220, 30, 30);
    const YColor grey = YColor::FromRGBA(180, 180, 180);
    // Returns every pixel of the picture, so the comparisons cover the plain and the bold run
    // alike. Text and red are set anew on each call, which keeps the calls independent of their
    // order.
    auto draw = [&](int32_t colorId, YColor styleText) {
        drawer.colors[static_cast<size_t>(YStdColor::Text)] = styleText;
        drawer.colors[static_cast<size_t>(YStdColor::Red)] = red;
        YBitmap target;
        drawingtest::MakeBitmap(target, 60, 20, 0xFF000000);
        drawer.SetTarget(&target);
        YContent content;
        content.Edit().SetSTML("ab <b>cd</b>");
        content.Edit().textColorId = colorId;
        content.Edit().ownTextColor = green;
        content->Draw(content, drawer, YRect{0, 0, 59, 19});
        return std::vector<uint32_t>(target.GetPixels(), target.GetPixels() + 60 * 20);
    };
    const std::vector<uint32_t> own = draw(-1, grey);
    // The own green must give the same picture as a style whose text colour is that green; the
    // comparison with grey then proves that the style's colour played no part.
    EXPECT_EQ(own, draw(0, green));
    EXPECT_NE(own, draw(0, grey));
    // Any other id: the style's text colour, not the colour of the id.
    EXPECT_EQ(draw(static_cast<int32_t>(YStdColor::Red), grey), draw(0, grey));
}

// The format is given to the content before the attributes are read, so the document has to follow
// a format it finds already in place.
TEST_F(ContentTest, MarkupIsSingleLineExactlyWhenTheTextFormatInEffectSaysSo)
{
    for (const uint8_t format : {uint8_t{0x18}, uint8_t{0x08}}) {
        YContent content = YContent::FromText("", format);
        YXmlItem item("static");
        item.SetAttribute("stml", "one two three four");
        content.ReadFromXml(item);
        ASSERT_NE(content->GetDocument(), nullptr);
        const bool singleLine = (format & YTextLayout::SingleLine) != 0;
        EXPECT_EQ(content->WrapsLines(content), !singleLine) << int(format);
        // A narrow width wraps only the multi-line document.
        const int32_t narrow = content->GetHeightForWidth(content, drawer, 40, nullptr);
        const int32_t wide = content->GetHeightForWidth(content, drawer, 1000, nullptr);
        EXPECT_EQ(narrow > wide, !singleLine) << int(format);
    }
}

TEST_F(ContentTest, ContentAttributesAreReadInTheirForms)
{
    YXmlItem item("static");
    item.SetAttribute("text", "label");
    item.SetAttribute("icon", "no such icon");
    item.SetAttribute("font", "unknown");
    item.SetAttribute("borderx", "7px");
    item.SetAttribute("bordery", "x");
    item.SetAttribute("spacebetweentextandbitmap", "12");
    YContent content;
    content.ReadFromXml(item);
    // A name that the table of icons lacks still makes the content one with an image; only the id
    // falls back to 0, as it does for the unknown font.
    EXPECT_EQ(content->flags, YContentData::HasText | YContentData::HasImage);
    EXPECT_EQ(content.GetText(), YString("label"));
    EXPECT_EQ(content->imageKind, YContentData::ImageStdIcon);
    EXPECT_EQ(content->imageId, 0);
    EXPECT_EQ(content->fontId, 0);
    // The border numbers are kept, but only own margins switched on by code use them.
    EXPECT_EQ(content->marginX, 7);
    EXPECT_EQ(content->marginY, 0);
    EXPECT_EQ(content->spaceBetweenTextAndImage, 12);
    // Without the attribute the content keeps the fill alignment. That differs from an empty
    // attribute, which is read below and gives 0.
    EXPECT_EQ(content->alignment, YContentData::FillAlignment);

    YXmlItem bitmap("static");
    bitmap.SetAttribute("bitmap", "question");
    bitmap.SetAttribute("alignment", "");
    // Read into the content that already holds an icon, so the bitmap has to replace both the kind
    // of image and its id.
    content.ReadFromXml(bitmap);
    EXPECT_EQ(content->imageKind, YContentData::ImageStdBitmap);
    EXPECT_EQ(content->imageId, static_cast<int32_t>(YStdBitmap::Question));
    EXPECT_EQ(content->alignment, 0);
}

TEST_F(ContentTest, AnUnknownAlignmentNameThrows)
{
    // A valid value names the horizontal place first and the vertical one second: the first entry
    // has them in the wrong order and the last has only one of them.
    for (const char* name : {"bottom,right", "middle", "left"}) {
        YXmlItem item("static");
        item.SetAttribute("alignment", name);
        YContent content;
        try {
            content.ReadFromXml(item);
            // Records the failure without leaving the loop, so the remaining names are still
            // tried.
            ADD_FAILURE() << name << " was accepted";
        } catch (const YException& e) {
            EXPECT_EQ(
                e.GetMessage(),
                YString::FromUtf8(std::string("Invalid YAlignment identifier to parse (") + name + ")."))
                << name;
        }
    }
}

// Emptiness is asked of the content alone, with no drawer: an icon counts as content whether or
// not the style has a picture for it. Empty text wraps all the same, because wrapping depends on
// the kind and format of the content, not on its letters.
TEST_F(ContentTest, EmptinessAndWrappingFollowTheKindOfContent)
{
    struct Case
    {
        const char* name;
        YContent content;
        bool empty;
        bool wraps;
    };
    // The stored text is empty and only the callback supplies one, so an emptiness test that
    // looked at the stored text alone would get this case wrong.
    YContent callback = YContent::FromText("", 0);
    callback.Edit().textCallback = [](const YContent&) { return YString("from the callback"); };
    YContent drawn;
    drawn.Edit().SetDrawCallback([](const YContent&, YDrawer&, const YRect&) {});
    const Case cases[] = {
        {"no text flag", YContent(), true, false},
        {"empty text", YContent::FromText("", 0), true, true},
        {"text", YContent::FromText("a", 0), false, true},
        {"single-line text", YContent::FromText("a", YTextLayout::SingleLine), false, false},
        {"text from the callback", callback, false, true},
        {"image", YContent::FromStdIcon(3, 0), false, false},
        {"drawn by a callback", drawn, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.content->IsEmpty(c.content), c.empty) << c.name;
        EXPECT_EQ(c.content->WrapsLines(c.content), c.wraps) << c.name;
    }
    EXPECT_EQ(callback.GetText(), YString("from the callback"));
    int32_t width = -1;
    int32_t height = -1;
    drawn->Measure(drawn, drawer, width, height);
    // A draw callback reports no size, so this content measures like an empty one: no width, and
    // the height margins only.
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 2 * My);
}

// Handles.

class Counted : public YObject
{
public:
    // Holds a reference to the test's counter, which therefore has to outlive the object.
    explicit Counted(int& deletions) : m_deletions(deletions) {}
    ~Counted() override { ++m_deletions; }

private:
    int& m_deletions;
};

// Handles share one block until one of them calls Edit, which first gives that handle a block of
// its own if the block is shared. Reading through a handle never splits it.
TEST(ContentHandle, AChangeThroughOneHandleLeavesTheOtherHoldersBlockAlone)
{
    YContent first = YContent::FromText("one", 0);
    YContent second = first;
    EXPECT_TRUE(first.SharesBlockWith(second));
    EXPECT_TRUE(first.IsShared());
    second.Edit().SetText("two");
    EXPECT_FALSE(first.SharesBlockWith(second));
    EXPECT_EQ(first.GetText(), YString("one"));
    EXPECT_EQ(second.GetText(), YString("two"));
    // A sole holder changes its block in place.
    const YContentData* before = first.Get();
    first.Edit().textFormat = 0;
    EXPECT_EQ(first.Get(), before);
}

TEST(ContentHandle, AssigningAHandleItsOwnBlockKeepsTheBlock)
{
    YContent content = YContent::FromText("kept", 0);
    YContent& alias = content;
    // The content is the sole holder here. An assignment that let go of the old block before
    // taking the new one would delete the very block it is about to keep.
    content = alias;
    EXPECT_EQ(content.GetText(), YString("kept"));
    EXPECT_FALSE(content.IsShared());
    YContent other = content;
    // Two different handles on one block: the same danger as above, but a check for the same
    // handle would not catch it.
    content = other;
    EXPECT_TRUE(content.SharesBlockWith(other));
    content = YContent(nullptr);
    EXPECT_TRUE(content.IsNull());
    EXPECT_EQ(other.GetText(), YString("kept"));
    // The null handle gets a block of its own when it is changed.
    content.Edit().SetText("new");
    EXPECT_EQ(content.GetText(), YString("new"));
}

// Ownership of a content object belongs to the block. Splitting an owning block clones the object,
// so each block deletes its own; a block that only borrows copies the pointer.
TEST(ContentHandle, AnOwnedObjectIsClonedIntoTheCopyAndDeletedWithEachBlock)
{
    int live = 0;
    {
        YContent first;
        first.Edit().SetContentObject(new BoxObject(5, 5, &live), true);
        YContent second = first;
        // Copying the handle alone makes no second object; the clone comes with the first edit,
        // even one that only changes the font.
        EXPECT_EQ(live, 1);
        second.Edit().fontId = 2;
        EXPECT_EQ(live, 2);
        EXPECT_NE(first->GetContentObject(), second->GetContentObject());
        // A borrowed object is shared by the copy, never deleted by it.
        BoxObject borrowed(1, 1);
        YContent third;
        third.Edit().SetContentObject(&borrowed, false);
        YContent fourth = third;
        fourth.Edit().fontId = 1;
        EXPECT_EQ(fourth->GetContentObject(), &borrowed);
    }
    EXPECT_EQ(live, 0);
}

// Unlike an owned content object, an owned attachment is not cloned when a block is split. Both
// blocks point to the same one, and it is deleted when the last block that owns it lets go.
TEST(ContentHandle, AnOwnedAttachmentOutlivesTheBlockItWasGivenToAndIsDeletedOnce)
{
    int deletions = 0;
    Counted* attachment = new Counted(deletions);
    // Declared outside the inner scope so that this handle's block survives the one the attachment
    // was given to.
    YContent copy;
    {
        YContent original;
        original.Edit().SetAttachment(attachment, YContentData::AttachmentOwned);
        copy = original;
        copy.Edit().SetText("copy");
        EXPECT_FALSE(copy.SharesBlockWith(original));
    }
    // The original block is gone by now; deleting the attachment along with it would leave the
    // copy with a dangling pointer.
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(copy->GetAttachment(), attachment);
    copy.Edit().Clear();
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(copy->GetAttachment(), nullptr);
    // Clear resets the mode together with the pointer, so no claim of ownership is left behind.
    EXPECT_EQ(copy->GetAttachmentMode(), YContentData::AttachmentBorrowed);
}

// Each round takes two more references to the common block and drops them again, and every second
// round splits one off by an edit. A count that was not atomic would lose steps here and free the
// block too early or keep it for ever.
TEST(ContentThreads, HandlesCopiedChangedAndReleasedOnSeveralThreadsKeepEveryBlockWhole)
{
    const YContent shared = YContent::FromText("shared", 0);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int index = 0; index < 4; ++index) {
        // The index is captured by value, since the loop goes on changing its variable while the
        // threads run.
        threads.emplace_back([&shared, &wrong, index] {
            const YString own = YString::FromInt(index);
            for (int round = 0; round < 500; ++round) {
                YContent copy = shared;
                YContent second = copy;
                // Odd rounds only copy and release, so plain counting is mixed with splitting.
                if (round % 2 == 0) {
                    copy.Edit().SetText(own);
                    if (copy.GetText() != own) {
                        wrong.fetch_add(1);
                    }
                }
                if (shared.GetText() != YString("shared") || second.GetText() != YString("shared")) {
                    wrong.fetch_add(1);
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    // All copies ended with their threads, so a block still shared here would mean that a
    // reference was never given back.
    EXPECT_FALSE(shared.IsShared());
    EXPECT_EQ(shared.GetText(), YString("shared"));
}

// The readers take a handle of their own from the control. That handle keeps its block alive and
// unchanged while the writer puts new content in its place.
TEST(ContentThreads, AControlsContentIsReplacedOnOneThreadWhileOthersReadIt)
{
    YControl root(nullptr, "root");
    YStatic label(&root, "label", YContent::FromText("0", 0), false);
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread writer([&] {
        for (int round = 1; round <= 400; ++round) {
            label.SetContent(YContent::FromText(YString::FromInt(round), 0));
        }
        // Set after the last replacement; the readers loop until they see it, so without it their
        // joins would never return.
        done.store(true);
    });
    std::vector<std::thread> readers;
    for (int index = 0; index < 2; ++index) {
        readers.emplace_back([&] {
            // Starts at the value of the label's first content. Each reader keeps its own last
            // value, as the two may see different replacements.
            int64_t last = 0;
            while (!done.load()) {
                const YContent content = label.GetContent();
                const int64_t value = content.GetText().ToInt64();
                // Replacements arrive in order and whole.
                if (value < last || content->textFormat != 0) {
                    wrong.fetch_add(1);
                }
                last = value;
            }
        });
    }
    writer.join();
    for (std::thread& reader : readers) {
        reader.join();
    }
    // The threads count errors in an atomic, and the expectations are checked once all of them
    // have been joined.
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(label.GetContent().GetText(), YString("400"));
}

} // namespace
