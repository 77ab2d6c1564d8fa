// Style images: loading from the style file, the contrast, brightness and saturation adjustments,
// the main-colour tints of images and part colours, the scaling of standard icons, the natural size
// of a part, the choice of part and opacity by draw state, and drawing a part: the fitting image in
// nine pieces, the fill, the gradient and the frame.
#include <gtest/gtest.h>

#include <string>

#include "StyleDefinitionTestSupport.h"
#include "StyleFileTestSupport.h"
#include "styles/StylesTexts.h"
#include "support/DrawingTestSupport.h"
#include "xml/XmlTestSupport.h"

namespace {

using drawingtest::PixelAt;

// Two probe images beside the generated ones: "probe", a row of four known colours, and "frame", a
// 9 x 9 image whose corners, edges and centre each have their own colour.
const std::vector<uint8_t>& ProbeStyleBytes()
{
    // The bytes are built on the first call and shared by every later one, so a test must not
    // expect its own variant of the file.
    static const std::vector<uint8_t> bytes = [] {
        stylegen::StyleFile file;
        YBitmap probe;
        probe.Create(4, 1, true);
        // The second pixel is half transparent, to show that adjustments leave alpha alone. The
        // fourth is fully transparent, and the loops that compare adjusted colours stop before it.
        uint32_t* pixels = probe.GetPixels();
        pixels[0] = YColor::FromRGBA(200, 100, 50, 255).ToWord();
        pixels[1] = YColor::FromRGBA(100, 200, 150, 128).ToWord();
        pixels[2] = YColor::FromRGBA(10, 20, 30, 255).ToWord();
        pixels[3] = YColor::FromRGBA(255, 255, 255, 0).ToWord();
        file.SetImage("probe", probe);
        YBitmap frame;
        frame.Create(9, 9, true);
        for (int32_t y = 0; y < 9; ++y) {
            for (int32_t x = 0; x < 9; ++x) {
                // Columns and rows split 2, 5, 2, which matches the corner size of 2 used when the
                // image is drawn in nine pieces.
                const int32_t column = x < 2 ? 0 : x < 7 ? 1 : 2;
                const int32_t row = y < 2 ? 0 : y < 7 ? 1 : 2;
                // The centre is a checker so that tiling and stretching differ.
                const bool dark = column == 1 && row == 1 && (x + y) % 2 == 0;
                // Red tells the column and green the row, as 60, 150 or 240, so a piece drawn in
                // the wrong place shows in its colour. In the centre, blue is 40 where x + y is
                // even and 200 elsewhere.
                frame.GetPixels()[y * 9 + x] =
                    YColor::FromRGBA(static_cast<uint8_t>(60 + column * 90),
                                     static_cast<uint8_t>(60 + row * 90), dark ? 40 : 200, 255)
                        .ToWord();
            }
        }
        file.SetImage("frame", frame);
        return file.Bytes();
    }();
    return bytes;
}

class StyleImageTest : public ::testing::Test
{
protected:
    // Loading the bytes is enough for the tests built on this fixture; they set main colours
    // directly and do not parse the definition.
    StyleImageTest() { styletest::LoadBytes(style, ProbeStyleBytes()); }

    // Loads the probe image with extra attributes. With none, the result is the unadjusted image
    // that the other tests compute their expected colours from.
    YStyleImage LoadImage(const std::string& attributes)
    {
        YXmlItem element;
        xmltest::Parse(element, "<image id=\"probe\" " + attributes + "/>");
        YStyleImage image;
        image.Load(element, style);
        return image;
    }

    // Images and parts take the main colours from this style while they load, so a test must set
    // those before loading.
    YTexturedStyle style;
};

YColor Pixel(const YStyleImage& image, int32_t x)
{
    // The index is x alone, which holds because the probe image is one row high; x must stay
    // within 0 to 3.
    return YColor::FromWord(image.bitmap->GetPixels()[x]);
}

// Contrast stretches the distance from 127 and brightness adds a share of 255, both held within 0
// to 255.
TEST_F(StyleImageTest, ContrastAndBrightnessChangeEachChannelAroundTheMiddle)
{
    struct Case
    {
        const char* name;
        const char* attributes;
        YColor first;
    };
    // With contrast 2, 100 becomes (100 - 127) * 2 + 127 = 73, 200 would be 273 and stops at 255,
    // and 50 would be -27 and stops at 0. Contrast 0 leaves the middle, 127, everywhere.
    // Brightness 0.1 is 25.5, cut to 25.
    const Case cases[] = {
        {"1 and 0 leave the image untouched", R"(changecontrast="1" changebrightness="0")",
         YColor::FromRGBA(200, 100, 50, 255)},
        {"contrast 2 maps 200 to 255 and 100 to 73", R"(changecontrast="2")",
         YColor::FromRGBA(255, 73, 0, 255)},
        {"brightness 0.1 adds 25", R"(changebrightness="0.1")", YColor::FromRGBA(225, 125, 75, 255)},
        {"contrast 0 greys everything", R"(changecontrast="0")", YColor::FromRGBA(127, 127, 127, 255)},
    };
    for (const Case& c : cases) {
        const YStyleImage image = LoadImage(c.attributes);
        EXPECT_EQ(Pixel(image, 0), c.first) << c.name;
        EXPECT_EQ(Pixel(image, 1).a, 128) << c.name << ": alpha stays";
    }
}

// The expected colour is rebuilt from the plain pixel through the same HSV conversion, so losses
// in the conversion fall on both sides and only the change of saturation is tested.
TEST_F(StyleImageTest, SaturationIsOffsetByTheWholePartAndMultiplied)
{
    struct Case
    {
        const char* name;
        const char* attributes;
        int32_t offset;
        float factor;
    };
    const Case cases[] = {
        {"10.9 adds 10", R"(changesaturation="10.9")", 10, 1.0f},
        {"-5 takes 5", R"(changesaturation="-5")", -5, 1.0f},
        {"halved", R"(multiplysaturation="0.5")", 0, 0.5f},
    };
    const YStyleImage plain = LoadImage("");
    for (const Case& c : cases) {
        const YStyleImage image = LoadImage(c.attributes);
        for (int32_t x = 0; x < 3; ++x) {
            uint8_t h0, s0, v0;
            Pixel(plain, x).GetHSV(h0, s0, v0);
            YColor expected = Pixel(plain, x);
            // The product is cut to a whole number before the offset is added, so a saturation of
            // 201 halved gives 100. The clamp keeps a low saturation minus 5 from wrapping round
            // to a high one in eight bits.
            expected.SetHSV(h0,
                            static_cast<uint8_t>(std::clamp(
                                static_cast<int32_t>(static_cast<float>(s0) * c.factor) + c.offset, 0, 255)),
                            v0);
            EXPECT_EQ(Pixel(image, x), expected) << c.name << " pixel " << x;
        }
    }
}

// Images are compared pixel by pixel with the tint helpers applied to the untinted image, and the
// same weights are then put on a state. Both must agree, or a part's fill would no longer match
// the images lying on it.
TEST_F(StyleImageTest, MainColoursTintImagesAndPartColoursByTheirWeights)
{
    // The second main colour has alpha 128, so its case shows a weight reduced by the colour's own
    // alpha.
    style.mainColors[0] = YColor::FromRGBA(20, 40, 220, 255);
    style.mainColors[1] = YColor::FromRGBA(220, 20, 20, 128);
    struct Case
    {
        const char* name;
        const char* attributes;
        std::function<YColor(YColor)> expected;
    };
    // The second case spells out the arithmetic instead of calling YStyleTint, so it pins the
    // formula: a target channel of 200 gives 200 * 255 >> 8 = 199, just short of the target. Alpha
    // is taken from the pixel, not from the main colour.
    const Case cases[] = {
        {"weight 0 leaves it", R"(changecolortomain0="0")", [](YColor c) { return c; }},
        {"weight 255 at alpha 255 takes 255/256 of the target with its saturation",
         R"(changecolortomain0="255")",
         [&](YColor c) {
             const YColor t = YStyleTintTarget(c, YColor::FromRGBA(20, 40, 220, 255), true);
             return YColor{static_cast<uint8_t>(t.b * 255 >> 8), static_cast<uint8_t>(t.g * 255 >> 8),
                           static_cast<uint8_t>(t.r * 255 >> 8), c.a};
         }},
        {"the hue alone keeps the pixel's saturation",
         R"(changecolortomain0="255" colorizewithsaturation="0")",
         [&](YColor c) { return YStyleTint(c, YColor::FromRGBA(20, 40, 220, 255), 255, false); }},
        {"the main colour's alpha scales the weight", R"(changecolortomain1="200")",
         [&](YColor c) { return YStyleTint(c, YColor::FromRGBA(220, 20, 20, 128), 200, true); }},
    };
    const YStyleImage plain = LoadImage("");
    for (const Case& c : cases) {
        const YStyleImage image = LoadImage(c.attributes);
        for (int32_t x = 0; x < 3; ++x) {
            EXPECT_EQ(Pixel(image, x), c.expected(Pixel(plain, x))) << c.name << " pixel " << x;
        }

        // The same weights on a state tint its fill and frame colours.
        YXmlItem state;
        xmltest::Parse(state, std::string("<normal color=\"C08040FF\" rectanglecolor=\"30609080\" ") +
                                  c.attributes + "/>");
        // The frame colour has alpha 80 in hex, so the comparison also shows that a translucent
        // colour keeps its alpha through the tint.
        YStylePart part;
        part.Load(state, style);
        EXPECT_EQ(part.color, c.expected(YColor::ParseHex("C08040FF"))) << c.name << ": fill colour";
        EXPECT_EQ(part.rectangleColor, c.expected(YColor::ParseHex("30609080")))
            << c.name << ": frame colour";
    }
    // The tint returns the alpha of the colour it was given, even at full weight.
    EXPECT_EQ(YStyleTint(YColor::FromRGBA(100, 100, 100, 77), style.mainColors[0], 255, true).a, 77);
}

// A missing image is not a failure and is not dropped from the list. It takes its place as a 1 x 1
// image, and because it comes first it also sets the part's size, in spite of the 5 x 6 attributes
// and the larger second image.
TEST_F(StyleImageTest, AMissingImageIsATransparentPixelAndAPartTakesItsFirstImagesSize)
{
    YXmlItem state;
    xmltest::Parse(state,
                   R"(<normal width="5" height="6"><image id="nothere"/><image id="frame"/></normal>)");
    YStylePart part;
    part.Load(state, style);
    ASSERT_EQ(part.images.size(), 2u);
    EXPECT_EQ(part.images[0].GetWidth(), 1);
    EXPECT_EQ(PixelAt(*part.images[0].bitmap, 0, 0), 0u);
    EXPECT_EQ(part.width, 1) << "the first image's size replaces the attributes";
    EXPECT_EQ(part.height, 1);
}

// GetSize() has three sources: the attributes when there are no images, else the last image, or
// the images' minimal sizes when minimalsizebycorners is set.
TEST_F(StyleImageTest, TheNaturalSizeOfAPart)
{
    struct Case
    {
        const char* name;
        const char* state;
        int32_t width, height;
    };
    // The probe is 4 x 1 and the frame 9 x 9, so the second case shows that the last image
    // decides. In the third, width and height are the largest across the images separately: 20
    // comes from the probe and 8 from the frame, whose own height of 9 does not count.
    const Case cases[] = {
        {"without images its attributes", R"(<normal width="5" height="6"/>)", 5, 6},
        {"the last image's size", R"(<normal><image id="probe"/><image id="frame"/></normal>)", 9, 9},
        {"by corners the largest minimal sizes",
         R"(<normal minimalsizebycorners="1"><image id="probe" minw="20" minh="3"/><image id="frame" hcorner="2" minh="8"/></normal>)",
         20, 8},
    };
    for (const Case& c : cases) {
        YXmlItem state;
        xmltest::Parse(state, c.state);
        YStylePart part;
        part.Load(state, style);
        int32_t width = 0, height = 0;
        part.GetSize(width, height);
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }
}

// Icons are kept unscaled when both factors lie from 1 up to, but not including, 1.5. One factor
// outside that range is enough to scale both directions by their own factors.
TEST(StyleImageScaling, StandardIconsKeepTheirSizeFrom1UpTo1Point5)
{
    struct Case
    {
        const char* resizeX;
        const char* resizeY;
        int32_t width, height, bitmapWidth;
    };
    // The sources are 16 x 16 icons and a bitmap 32 wide, and results are cut: 16 * 0.9 = 14.4
    // gives 14 and 32 * 0.9 = 28.8 gives 28. In the last case 0.99 lies below 1, so the 1.2
    // applies as well: 16 * 1.2 = 19.2 gives 19, where 1.2 in both directions leaves 16.
    const Case cases[] = {{"1.2", "1.2", 16, 16, 32}, {"0.9", "0.9", 14, 14, 28},
                          {"1.5", "1.5", 24, 24, 48}, {"1.0", "1.5", 16, 24, 32},
                          {"1.4", "1.0", 16, 16, 32}, {"0.99", "1.2", 15, 19, 31}};
    for (const Case& c : cases) {
        YTexturedStyle style;
        styletest::LoadBytes(style, styletest::SmallStyleBytes());
        // The factors are written into the loaded definition before ParseDefinition(), which reads
        // them and scales the icons; set afterwards, they would come too late for this parse.
        styletest::Definition(style).SetAttribute("ResizeX", c.resizeX);
        styletest::Definition(style).SetAttribute("ResizeY", c.resizeY);
        ASSERT_EQ(styletest::FailureMessage([&] { style.ParseDefinition(nullptr); }), "");
        const std::string name = std::string(c.resizeX) + " x " + c.resizeY;
        EXPECT_EQ(style.icons[0]->GetWidth(), c.width) << name;
        EXPECT_EQ(style.icons[0]->GetHeight(), c.height) << name;
        EXPECT_EQ(style.bitmaps[0]->GetWidth(), c.bitmapWidth) << name;
        EXPECT_EQ(style.button.image.states[0]->images[0].GetWidth(), 16)
            << name << ": part images keep theirs";
        EXPECT_EQ(style.itemCheckBoxIcons[0].GetWidth(), 12) << name << ": so do the item check boxes";
    }
}

// The size check must come before an image is stored, so the icon slot stays null. As with other
// failures, what was read earlier remains.
TEST(StyleImageScaling, FactorsThatWouldMakeAnImageTooLargeFailTheParse)
{
    YTexturedStyle style;
    styletest::LoadBytes(style, styletest::SmallStyleBytes());
    styletest::Definition(style).SetAttribute("ResizeX", "1e6");
    styletest::Definition(style).SetAttribute("ResizeY", "1e6");
    EXPECT_EQ(styletest::FailureMessage([&] { style.ParseDefinition(nullptr); }),
              StylesTexts::ScaledImageTooLarge);
    EXPECT_EQ(style.icons[0], nullptr);
    // The edit default of 120 times 1e6 still fits in 32 bits; it is the image scaling that fails,
    // not the sizes.
    EXPECT_EQ(style.defaultSizes[static_cast<size_t>(YControlType::Edit)].x, 120000000)
        << "the sizes before it were read";
}

// The part and the opacity are chosen separately. The part falls back to another state when its
// own is not defined, but the opacity follows the draw state alone.
TEST(StylePartChoice, ThePartAndTheOpacityOfEachDrawState)
{
    // Bits of the draw state. Without the enabled bit the other bits are ignored.
    constexpr uint8_t enabled = 1, focused = 2, hovered = 4, pressed = 8;
    struct Case
    {
        const char* name;
        const char* states; // the defined states besides normal
        uint8_t drawState;
        const char* part;
        const char* alpha;
    };
    // Pressed and focused with no clicked state draws the focused part but keeps clickedalpha.
    // Likewise, hovering without an hl state draws normal with hlalpha. The first two cases have
    // no enabled bit and give disabledalpha, even when pressed and hovered are set.
    const Case cases[] = {
        {"disabled without its state: normal", "", 0, "normal", "disabledalpha"},
        {"disabled looks at nothing else", "<disabled/><clicked/>", pressed | hovered, "disabled",
         "disabledalpha"},
        {"pressed and hovered with only clicked", "<clicked/>", enabled | pressed | hovered, "clicked",
         "clickedhlalpha"},
        {"pressed and hovered", "<clicked/><clickedhl/>", enabled | pressed | hovered, "clickedhl",
         "clickedhlalpha"},
        {"pressed without its states goes on to focused", "<focused/>", enabled | pressed | focused,
         "focused", "clickedalpha"},
        {"focused and hovered", "<focused/><focusedhl/><hl/>", enabled | focused | hovered, "focusedhl",
         "focusedhlalpha"},
        {"focused and hovered with only hl", "<hl/>", enabled | focused | hovered, "hl", "focusedhlalpha"},
        {"hovered", "<hl/>", enabled | hovered, "hl", "hlalpha"},
        {"hovered without hl", "", enabled | hovered, "normal", "hlalpha"},
        {"plain", "<hl/><focused/>", enabled, "normal", "normalalpha"},
    };
    const char* const alphaNames[] = {"normalalpha",  "focusedalpha",   "hlalpha",      "focusedhlalpha",
                                      "clickedalpha", "clickedhlalpha", "disabledalpha"};
    for (const Case& c : cases) {
        std::string text = "<image";
        // Each opacity gets its own number, 10 for normalalpha up to 16 for disabledalpha, so the
        // value returned later tells which attribute it came from.
        for (int i = 0; i < 7; ++i) {
            text += std::string(" ") + alphaNames[i] + "=\"" + std::to_string(10 + i) + "\"";
        }
        text += ">";
        // Each state's width names it.
        for (int i = 0; i < 7; ++i) {
            const std::string state = YStylePartSet::StateNames[i];
            // The search includes the brackets, so that hl is not found inside clickedhl or
            // focusedhl. Normal is always written, since the choice ends there when nothing else
            // fits.
            if (state == "normal" || std::string(c.states).find("<" + state + "/>") != std::string::npos) {
                text += "<" + state + " width=\"" + std::to_string(100 + i) + "\"/>";
            }
        }
        text += "</image>";
        YXmlItem element;
        xmltest::Parse(element, text);
        YStylePartSet set;
        set.Read(element);
        const int32_t width = set.ChoosePart(c.drawState).width;
        // The width minus 100 is used as an index into StateNames, so a part without one of the
        // marker widths must end the test here.
        ASSERT_GE(width, 100) << c.name;
        EXPECT_STREQ(YStylePartSet::StateNames[width - 100], c.part) << c.name;
        int alpha = -1;
        // The expected number is looked up by attribute name, so the order of alphaNames need not
        // match that of StateNames.
        for (int i = 0; i < 7; ++i) {
            if (std::string(alphaNames[i]) == c.alpha) {
                alpha = 10 + i;
            }
        }
        EXPECT_EQ(set.ChooseAlpha(c.drawState), alpha) << c.name;
    }
}

// Adds loading of a whole part and a black canvas to the image fixture, and shares its style and
// probe images.
class StylePartDrawingTest : public StyleImageTest
{
protected:
    YStylePart LoadPart(const std::string& text)
    {
        YXmlItem element;
        xmltest::Parse(element, text);
        YStylePart part;
        part.Load(element, style);
        return part;
    }
    // The canvas is opaque black, so a pixel still equal to 0xFF000000 was not drawn on.
    void Clear(YBitmap& target, int32_t width, int32_t height)
    {
        drawingtest::MakeBitmap(target, width, height, 0xFF000000u, true);
    }
};

// Rectangles include their right and bottom edges, so 0 to 9 is 10 pixels. That is below the
// image's minimum of 20, so the image is skipped while the fill is still drawn.
TEST_F(StylePartDrawingTest, ARectangleSmallerThanEveryImageGetsOnlyTheColours)
{
    const YStylePart part = LoadPart(
        R"(<normal color="2040C0FF" gradient="0" op="Copy"><image id="frame" minw="20" minh="20"/></normal>)");
    YBitmap target;
    Clear(target, 30, 30);
    YDrawerToYBitmap drawer(&target);
    part.Draw(drawer, YRect{0, 0, 9, 9}, 255);
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            ASSERT_EQ(YColor::FromWord(PixelAt(target, x, y)), YColor::ParseHex("2040C0FF"))
                << x << ", " << y;
        }
    }
    EXPECT_EQ(PixelAt(target, 10, 10), 0xFF000000u);

    // Here 0 to 24 is 25 pixels, enough for the minimum of 20. This part has no colour, so the
    // corner pixel can come from the image alone.
    Clear(target, 30, 30);
    const YStylePart imageOnly =
        LoadPart(R"(<normal op="Copy"><image id="frame" minw="20" minh="20"/></normal>)");
    imageOnly.Draw(drawer, YRect{0, 0, 24, 24}, 255);
    EXPECT_EQ(PixelAt(target, 0, 0), PixelAt(*imageOnly.images[0].bitmap, 0, 0))
        << "a fitting image is drawn";
}

// The border attributes move both the fill and the frame inwards. The whole bitmap is then
// compared with one drawn by direct drawer calls, which also catches stray pixels outside the
// inset.
TEST_F(StylePartDrawingTest, TheFillFadesToTheMiddleAndTheFrameIsInsetWithTheStateAlpha)
{
    const YStylePart part = LoadPart(
        R"(<normal color="C08040FF" gradient="64" rectanglecolor="FFFFFFFF" rectangleborderx="2" rectanglebordery="1" op="Copy"/>)");
    YBitmap target;
    Clear(target, 20, 21);
    YDrawerToYBitmap drawer(&target);
    part.Draw(drawer, YRect{0, 0, 19, 20}, 255);
    EXPECT_EQ(PixelAt(target, 0, 5), 0xFF000000u) << "left of the inset";
    EXPECT_EQ(YColor::FromWord(PixelAt(target, 2, 1)).r, 255) << "the frame on the inset";
    // 192 is at least 128: the middle colour is 64 darker, each channel scaled alike.
    YBitmap expected;
    Clear(expected, 20, 21);
    YDrawerToYBitmap reference(&expected);
    // The rectangle 0, 0, 19, 20 moved in by 2 across and 1 down on each side.
    const YRect inset{2, 1, 17, 19};
    // The strongest channel goes from 192 to 128 and the others follow in proportion: 128 * 128 /
    // 192 = 85 and 64 * 128 / 192 = 42. Subtracting 64 from each channel instead would shift the
    // hue.
    reference.FillRectangleMirroredGradient(inset, YColor::ParseHex("C08040FF"),
                                            YColor::FromRGBA(128, 128 * 128 / 192, 64 * 128 / 192, 255),
                                            YGradientDirection::Vertical, YColorOp::Copy);
    // The frame comes after the fill; in the other order the copying fill would cover it.
    reference.Rectangle(inset, YColor::ParseHex("FFFFFFFF"), YColorOp::Copy);
    for (int32_t y = 0; y < 21; ++y) {
        for (int32_t x = 0; x < 20; ++x) {
            ASSERT_EQ(PixelAt(target, x, y), PixelAt(expected, x, y)) << x << ", " << y;
        }
    }

    // The state alpha scales the colours' alpha.
    const YStylePart faint = LoadPart(R"(<normal color="C08040FF" gradient="0" op="Copy"/>)");
    Clear(target, 4, 4);
    faint.Draw(drawer, YRect{0, 0, 3, 3}, 128);
    // An opaque colour takes over the state alpha exactly: 128, not the 127 that 255 * 128 / 256
    // would give.
    EXPECT_EQ(YColor::FromWord(PixelAt(target, 1, 1)).a, 128 * 256 / 256);
}

// A caption uses the part's own height, not the rectangle's, and is clipped to the rectangle. The
// clip is narrowed for the drawing, so it has to be restored for whatever is drawn next.
TEST_F(StylePartDrawingTest, ACaptionIsDrawnAtItsOwnHeightAndCutAtTheRectangle)
{
    const YStylePart part = LoadPart(R"(<normal op="Copy" color="FF0000FF" gradient="0"/>)");
    YStylePart tall = part;
    // A height of 12 from row 2 would reach row 13, but the rectangle ends at row 8.
    tall.height = 12;
    YBitmap target;
    Clear(target, 10, 20);
    YDrawerToYBitmap drawer(&target);
    tall.DrawCaption(drawer, YRect{0, 2, 9, 8}, 255);
    EXPECT_EQ(PixelAt(target, 5, 1), 0xFF000000u);
    EXPECT_EQ(YColor::FromWord(PixelAt(target, 5, 2)).r, 255);
    EXPECT_EQ(YColor::FromWord(PixelAt(target, 5, 8)).r, 255);
    EXPECT_EQ(PixelAt(target, 5, 9), 0xFF000000u) << "cut at the rectangle's bottom";
    // The restored clip is the full 10 x 20 bitmap, given by its inclusive corners.
    EXPECT_EQ(drawer.GetClipRect(), (YRect{0, 0, 9, 19})) << "the clip comes back";

    YStylePart low = part;
    // A height of 3 covers rows 2 to 4, so row 5 stays black although the rectangle goes on to row
    // 8.
    low.height = 3;
    Clear(target, 10, 20);
    low.DrawCaption(drawer, YRect{0, 2, 9, 8}, 255);
    EXPECT_EQ(YColor::FromWord(PixelAt(target, 5, 4)).r, 255);
    EXPECT_EQ(PixelAt(target, 5, 5), 0xFF000000u) << "no lower than its own height";
}

// One part set drawn in each of its seven states, side by side.
TEST_F(StylePartDrawingTest, SevenStatesGolden)
{
    stylegen::Options options;
    // All seven states are defined, so no fallback happens and each cell shows its own part.
    options.allStates = true;
    YTexturedStyle full;
    styletest::LoadBytes(full, stylegen::MakeStyleFile(options));
    ASSERT_EQ(styletest::FailureMessage([&] { full.ParseDefinition(nullptr); }), "");
    // Enabled is 1, focused 2, hovered 4 and pressed 8. The cells are therefore normal, focused,
    // hovered, focused and hovered, pressed, pressed and hovered, and last disabled.
    const uint8_t drawStates[7] = {1, 3, 5, 7, 9, 13, 0};
    YBitmap target;
    // Each cell is 40 wide with a gap of 4, and 7 * 44 + 4 leaves the same margin at the right
    // end.
    Clear(target, 7 * 44 + 4, 32);
    YDrawerToYBitmap drawer(&target);
    // A light opaque ground lets the different state opacities show, which they would hardly do on
    // black.
    drawer.FillRectangle(YRect{0, 0, target.GetWidth() - 1, 31}, YColor::FromRGBA(235, 235, 240),
                         YColorOp::Copy);
    for (int i = 0; i < 7; ++i) {
        full.button.image.Draw(drawer, YRect{4 + i * 44, 4, 4 + i * 44 + 39, 27}, drawStates[i]);
    }
    drawingtest::ExpectGolden(target, "styles/part_set_states.png");
}

// The nine-piece image in each fill mode: stretched, repeated across, repeated down, repeated.
TEST_F(StylePartDrawingTest, FillModesGolden)
{
    YBitmap target;
    Clear(target, 4 * 40 + 4, 36);
    YDrawerToYBitmap drawer(&target);
    const char* const fills[] = {"Stretch", "HPattern", "VPattern", "Pattern"};
    for (int i = 0; i < 4; ++i) {
        // The same mode goes to fill, hfill and vfill. With corners of 2, the 36 x 28 target
        // leaves 32 x 24 for a centre of 5 x 5. Neither is a multiple of 5, so the repeated modes
        // also show how the last tile is cut.
        const YStylePart part = LoadPart(
            std::string("<normal op=\"Copy\"><image id=\"frame\" hcorner=\"2\" vcorner=\"2\" fill=\"") +
            fills[i] + "\" hfill=\"" + fills[i] + "\" vfill=\"" + fills[i] + "\"/></normal>");
        part.Draw(drawer, YRect{4 + i * 40, 4, 4 + i * 40 + 35, 31}, 255);
    }
    drawingtest::ExpectGolden(target, "styles/nine_piece_fills.png");
}

} // namespace
