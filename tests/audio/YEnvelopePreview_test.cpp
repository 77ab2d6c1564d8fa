// The envelope preset's picture: the curve drawn across a drawer's surface (its columns, its rows
// for the limits, surfaces too small for it), and the picture made into a content in the graph test
// style at scales 1 and 2, kept by the content as long as any copy shows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/EnvelopeGraphTestSupport.h"
#include "audio/GraphTestSupport.h"
#include "audio/YEnvelopeGraph.h"
#include "audio/YEnvelopePreview.h"
#include "controls/YContent.h"
#include "styles/YTexturedStyle.h"
#include "windowing/YDrawer.h"
#include "xml/YXmlArchive.h"
#include "xml/YXmlItem.h"

namespace {

using drawingtest::PixelAt;
using envelopetest::End;
using envelopetest::Plain;
using envelopetest::SetPoints;

constexpr YColor CurveColor = YColor::FromRGBA(10, 20, 30);

// A surface of a given size that writes down the double-coordinate pen moves and lines.
class CurveDrawer : public YDrawer
{
public:
    CurveDrawer(int32_t width, int32_t height) : m_width(width), m_height(height) {}

    int32_t GetWidth() override { return m_width; }
    int32_t GetHeight() override { return m_height; }
    YColor GetStdColor(YStdColor index) override
    {
        return index == YStdColor::Shape ? CurveColor : YColor::FromRGBA(200, 0, 0);
    }
    void MoveToDouble(const YDoublePoint& point) override { moves.push_back(point); }
    void LineToDouble(const YDoublePoint& point, YColor color, YColorOp op) override
    {
        lines.push_back(point);
        EXPECT_EQ(color, CurveColor);
        EXPECT_EQ(op, YColorOp::Overlay);
    }

    std::vector<YDoublePoint> moves;
    std::vector<YDoublePoint> lines;

private:
    int32_t m_width;
    int32_t m_height;
};

// A straight envelope from (MinX, y0) to (MaxX, y1).
YEnvelope Straight(double minX, double maxX, double minY, double maxY, double y0, double y1)
{
    YEnvelope envelope;
    envelope.MinX = minX;
    envelope.MaxX = maxX;
    envelope.MinY = minY;
    envelope.MaxY = maxY;
    SetPoints(envelope, {{minX, y0, End}, {maxX, y1, End}});
    return envelope;
}

TEST(EnvelopeCurve, OneLinePerColumnInsideTheMarginWithMaxYOnTheTopRowAndMinYAboveTheBottomMargin)
{
    struct Case
    {
        const char* name;
        YEnvelope envelope;
        double firstRow;  // at x = MinX
        double middleRow; // at column 25, x = MinX + 24 / 48 of the range
    };
    const Case cases[] = {
        {"flat at MaxY", Straight(0, 1, 0, 1, 1, 1), 0.0, 0.0},
        {"flat at MinY", Straight(0, 1, 0, 1, 0, 0), 28.0, 28.0},
        {"rising over other limits", Straight(2, 4, -1, 3, -1, 3), 28.0, 14.0},
        {"falling", Straight(0, 1, 0, 1, 1, 0), 0.0, 14.0},
    };
    for (const Case& c : cases) {
        CurveDrawer drawer(50, 30);
        YDrawEnvelopeCurve(c.envelope, drawer, YColorOp::Overlay);
        ASSERT_EQ(drawer.moves.size(), 1u) << c.name;
        EXPECT_EQ(drawer.moves[0].x, 1.0) << c.name;
        EXPECT_DOUBLE_EQ(drawer.moves[0].y, c.firstRow) << c.name;
        ASSERT_EQ(drawer.lines.size(), 48u) << c.name;
        for (size_t k = 0; k < drawer.lines.size(); ++k) {
            EXPECT_EQ(drawer.lines[k].x, static_cast<double>(k + 1)) << c.name << ", line " << k;
            EXPECT_GE(drawer.lines[k].y, 0.0) << c.name << ", line " << k;
            EXPECT_LE(drawer.lines[k].y, 28.0) << c.name << ", line " << k;
        }
        EXPECT_DOUBLE_EQ(drawer.lines[0].y, c.firstRow) << c.name;
        EXPECT_NEAR(drawer.lines[24].y, c.middleRow, 1e-9) << c.name;
    }
}

TEST(EnvelopeCurve, NothingIsDrawnOnASurfaceTooSmallOrForAnEmptyRange)
{
    struct Case
    {
        const char* name;
        int32_t width;
        int32_t height;
        YEnvelope envelope;
    };
    const Case cases[] = {
        {"two pixels wide", 2, 30, Straight(0, 1, 0, 1, 0, 1)},
        {"two pixels high", 50, 2, Straight(0, 1, 0, 1, 0, 1)},
        {"one pixel", 1, 1, Straight(0, 1, 0, 1, 0, 1)},
        {"no y range", 50, 30, Straight(0, 1, 0.5, 0.5, 0.5, 0.5)},
    };
    for (const Case& c : cases) {
        CurveDrawer drawer(c.width, c.height);
        YDrawEnvelopeCurve(c.envelope, drawer, YColorOp::Overlay);
        EXPECT_TRUE(drawer.moves.empty()) << c.name;
        EXPECT_TRUE(drawer.lines.empty()) << c.name;
    }
}

class EnvelopePreview : public graphtest::GraphTest
{
protected:
    // A preset of the graph's family: a rise, a peak of type Sines and a fall.
    void MakePreset(YXmlItem& preset)
    {
        YEnvelope shape;
        SetPoints(shape,
                  {{0.0, 0.1, End}, {0.3, 0.8, Plain, 11, 0.3}, {0.7, 0.9, Plain, 2, 0.6}, {1.0, 0.2, End}});
        shape.Serialize(YXmlArchive{1, &preset});
    }

    YEnvelopeGraph graph;
};

TEST_F(EnvelopePreview, ThePictureIsFortyEightUnitsOfTheShowingControlsStyle)
{
    struct Case
    {
        const char* scale;
        int32_t size;
    };
    for (const Case& c : {Case{"1", 48}, Case{"2", 96}}) {
        YTexturedStyle style;
        graphtest::LoadGraphStyle(style, c.scale);
        window.SetStyle(&style);
        YXmlItem preset(YString("preset"));
        MakePreset(preset);
        YContent content;
        EXPECT_TRUE(graph.CreatePresetPreview(preset, content, &editor)) << c.scale;
        ASSERT_NE(content->bitmap, nullptr) << c.scale;
        EXPECT_EQ(content->bitmap->GetWidth(), c.size) << c.scale;
        EXPECT_EQ(content->bitmap->GetHeight(), c.size) << c.scale;
        window.SetStyle(nullptr);
    }
}

TEST_F(EnvelopePreview, TheCurveLiesOnATransparentFieldInAFaintFrameOfTheStylesSeventhColour)
{
    YTexturedStyle style;
    graphtest::LoadGraphStyle(style, "1");
    window.SetStyle(&style);
    YXmlItem preset(YString("preset"));
    MakePreset(preset);
    YContent content;
    graph.CreatePresetPreview(preset, content, &editor);
    window.SetStyle(nullptr);
    ASSERT_NE(content->bitmap, nullptr);
    const YBitmap& picture = *content->bitmap;
    // Colour 7 of the style for the editor in its draw state; the frame takes alpha (A + 1) * 32 / 256.
    YColor k;
    window.SetStyle(&style);
    editor.GetColor(k, YStdColor::Blue);
    window.SetStyle(nullptr);
    const uint32_t field = YColor{k.b, k.g, k.r, 0}.ToWord();
    const uint32_t frame = YColor{k.b, k.g, k.r, static_cast<uint8_t>((k.a + 1) * 32 / 256)}.ToWord();
    ASSERT_NE(k.a, 0);
    for (const YPoint& corner :
         {YPoint{0, 0}, YPoint{47, 47}, YPoint{0, 30}, YPoint{20, 47}, YPoint{47, 3}}) {
        EXPECT_EQ(PixelAt(picture, corner.x, corner.y), frame) << corner.x << ", " << corner.y;
    }
    // The field inside keeps the colour's own channels with alpha 0 where no curve passes.
    EXPECT_EQ(PixelAt(picture, 24, 44), field);
    drawingtest::ExpectGolden(picture, "graphs/envelope-preview.png");
}

TEST_F(EnvelopePreview, TheContentOwnsThePictureAsLongAsACopyShowsIt)
{
    YXmlItem preset(YString("preset"));
    MakePreset(preset);
    YContent content = YContent::FromText(YString("kept"), 0);
    YContent shared = content;
    graph.CreatePresetPreview(preset, content, &editor);
    EXPECT_FALSE(content.SharesBlockWith(shared)) << "the content's data was made its own first";
    EXPECT_EQ(shared->bitmap, nullptr);
    EXPECT_EQ(content->text.ToStdUtf8(), "kept");
    EXPECT_NE(content->flags & YContentData::HasImage, 0);
    EXPECT_EQ(content->GetAttachmentMode(), YContentData::AttachmentOwned);

    YContent earlier = content;
    const YBitmap* first = content->bitmap;
    graph.CreatePresetPreview(preset, content, &editor);
    EXPECT_NE(content->bitmap, first);
    ASSERT_EQ(earlier->bitmap, first);
    // The copy still shows the first picture (the address sanitizer watches the read).
    EXPECT_EQ(PixelAt(*earlier->bitmap, 0, 0), PixelAt(*content->bitmap, 0, 0));
}

} // namespace
