// The axis label list: placement along horizontal and vertical axes with the minimal gap, the view
// window, the skipped positions; the percent and integer generators and the ranges they refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "controls/YAxisRenderer.h"
#include "support/FontTestSupport.h"

namespace {

using contenttest::ContentDrawer;

// Every character advances 5 pixels; lines are 12 high. Content margins are 0.
struct AxisFont : FontTestSupport::FixedFont
{
    AxisFont() : FixedFont(5, 12, 9, true) {}
};

// The doubles are handed on unrounded and in the order of the result, so one EXPECT_EQ on the
// vector checks order and exact value together, without the few units of tolerance that
// EXPECT_DOUBLE_EQ allows.
std::vector<double> Values(const YAxisLayoutResult& result)
{
    std::vector<double> values;
    for (const YAxisPlacedLabel& label : result.labels) {
        values.push_back(label.value);
    }
    return values;
}

std::vector<YRect> Boxes(const YAxisLayoutResult& result)
{
    std::vector<YRect> boxes;
    for (const YAxisPlacedLabel& label : result.labels) {
        boxes.push_back(label.box);
    }
    return boxes;
}

std::vector<std::string> Texts(const YAxisRendererList& list)
{
    std::vector<std::string> texts;
    for (const YAxisLabel& label : list.GetLabels()) {
        texts.push_back(label.content.GetText().ToStdUtf8());
    }
    return texts;
}

std::vector<double> Positions(const YAxisRendererList& list)
{
    std::vector<double> positions;
    for (const YAxisLabel& label : list.GetLabels()) {
        positions.push_back(label.position);
    }
    return positions;
}

class AxisRendererTest : public ::testing::Test
{
protected:
    // The drawer is given the font's address, so the font is declared first: it is built before
    // the drawer and destroyed after it.
    AxisFont font;
    ContentDrawer drawer{&font};
};

TEST_F(AxisRendererTest, PlacesTheEndsFirstThenTheOthersFromTheLastKeepingTheGap)
{
    // Labels "0%" .. "100%" are 10, 15, 15, 15, 15 and 20 pixels wide (12 high).
    struct Case
    {
        const char* name;
        YRect rectangle;
        int32_t orientation;
        int32_t gap;
        // Layout maps viewMin and viewMax to the two ends of the rectangle. In the view 0.2 to 0.6
        // over 10 to 110, the label 0.4 falls on 10 + 100 * 0.2 / 0.4 = 60. Boxes at the ends of
        // such a partial view stay centred: that of 0.2 covers 3 to 17 although the rectangle
        // starts at 10.
        double viewMin;
        double viewMax;
        std::vector<double> values;
        std::vector<YRect> boxes;
        std::vector<int32_t> pixels;
    };
    // With gap 10 in the first case, 0.8 would cover 73 to 87 and run into 81. 0.6 leaves 13 free
    // pixels before 81 and stays. 0.4 would end at 47, only 5 free pixels before 53, and 0.2 would
    // start at 13, only 3 after the box of 0, so a label needs the gap on both sides. The vertical
    // case applies the same rule to 12 high boxes: 0.4 on pixel 60 would start at 54, 8 free
    // pixels below 0.6.
    const std::vector<Case> cases = {
        {"horizontal, whole view: 1 at the far end, 0 at the start, 0.8 0.4 0.2 too close",
         {0, 0, 100, 9},
         YAxisRenderer::Horizontal,
         10,
         0.0,
         1.0,
         {0.0, 0.6, 1.0},
         {{0, 0, 9, 9}, {53, 0, 67, 9}, {81, 0, 100, 9}},
         {0, 60, 100}},
        {"horizontal, no gap: only the overlapping 0.8 is skipped",
         {0, 0, 100, 9},
         YAxisRenderer::Horizontal,
         0,
         0.0,
         1.0,
         {0.0, 0.2, 0.4, 0.6, 1.0},
         {{0, 0, 9, 9}, {13, 0, 27, 9}, {33, 0, 47, 9}, {53, 0, 67, 9}, {81, 0, 100, 9}},
         {0, 20, 40, 60, 100}},
        {"horizontal, view 0.2..0.6: the window maps, labels outside it are left out",
         {10, 5, 110, 14},
         YAxisRenderer::Horizontal,
         10,
         0.2,
         0.6,
         {0.2, 0.4, 0.6},
         {{3, 5, 17, 14}, {53, 5, 67, 14}, {103, 5, 117, 14}},
         {10, 60, 110}},
        {"vertical: 1 at the top, 0 at the bottom, boxes take the whole width",
         {0, 0, 39, 100},
         YAxisRenderer::Vertical,
         10,
         0.0,
         1.0,
         {0.0, 0.6, 1.0},
         {{0, 89, 39, 100}, {0, 34, 39, 45}, {0, 0, 39, 11}},
         {100, 40, 0}},
        {"zero view span: nothing", {0, 0, 100, 9}, YAxisRenderer::Horizontal, 10, 0.5, 0.5, {}, {}, {}},
        {"empty rectangle: nothing", {0, 0, -1, 9}, YAxisRenderer::Horizontal, 10, 0.0, 1.0, {}, {}, {}},
    };
    YAxisRendererPercents percents(0, 100, 20);
    for (const Case& c : cases) {
        YAxisLayoutResult result;
        result.labels.push_back({}); // stale entries are replaced
        percents.Layout(drawer, c.rectangle, c.orientation, result, {c.gap}, c.viewMin, c.viewMax);
        EXPECT_EQ(Values(result), c.values) << c.name;
        EXPECT_EQ(Boxes(result), c.boxes) << c.name;
        std::vector<int32_t> pixels;
        for (const YAxisPlacedLabel& label : result.labels) {
            pixels.push_back(label.pixel);
        }
        EXPECT_EQ(pixels, c.pixels) << c.name;
        // Several cases skip labels, yet nothing is collected, because keeping skipped positions
        // is off until it is switched on.
        EXPECT_FALSE(result.hasGridPositions) << c.name;
        EXPECT_TRUE(result.gridPositions.empty()) << c.name;
    }
}

TEST_F(AxisRendererTest, CollectsTheSkippedPositionsWhenTheRendererKeepsThem)
{
    YAxisRendererPercents percents(0, 100, 20);
    percents.SetKeepsSkippedPositions(true);
    YAxisLayoutResult result;
    percents.Layout(drawer, {0, 0, 100, 9}, YAxisRenderer::Horizontal, result, {10}, 0.0, 1.0);
    EXPECT_TRUE(result.hasGridPositions);
    ASSERT_EQ(result.gridPositions.size(), 3u);
    // The labels that the same rectangle and gap dropped in the placement test. They come in
    // ascending order although placing runs from the last label, each with the pixel its centre
    // would have had.
    const double values[] = {0.2, 0.4, 0.8};
    const int32_t pixels[] = {20, 40, 80};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(result.gridPositions[i].value, values[i]) << i;
        EXPECT_EQ(result.gridPositions[i].pixel, pixels[i]) << i;
    }
    // Labels outside the view are neither placed nor kept.
    percents.Layout(drawer, {0, 0, 100, 9}, YAxisRenderer::Horizontal, result, {200}, 0.3, 0.9);
    // Only 0.4, 0.6 and 0.8 lie in the view 0.3 to 0.9. 0.8 is the first met from the far end and
    // is placed; on an axis of 101 pixels no other label can keep 200 away from it. The result is
    // the one of the earlier call, so a size of 2 also shows that old positions are replaced, not
    // added to.
    EXPECT_EQ(Values(result), (std::vector<double>{0.8}));
    ASSERT_EQ(result.gridPositions.size(), 2u);
    EXPECT_DOUBLE_EQ(result.gridPositions[0].value, 0.4);
    EXPECT_DOUBLE_EQ(result.gridPositions[1].value, 0.6);
}

TEST_F(AxisRendererTest, PlacedLabelsShareTheListsContent)
{
    YAxisRendererList list;
    const YContent content = YContent::FromText("x", 0);
    list.AddLabel(0.5, content);
    YAxisLayoutResult result;
    list.Layout(drawer, {0, 0, 100, 9}, YAxisRenderer::Horizontal, result, {10}, 0.0, 1.0);
    ASSERT_EQ(result.labels.size(), 1u);
    EXPECT_TRUE(result.labels[0].content.SharesBlockWith(content));
    // One character is 5 wide and sits on pixel 50, so the box covers 48 to 52.
    EXPECT_EQ(result.labels[0].box, (YRect{48, 0, 52, 9}));
}

TEST(AxisLabelGenerators, FillTheListWithNumbersAtTheirPlaceInTheRange)
{
    YAxisRendererPercents percents(0, 100, 20);
    EXPECT_EQ(Texts(percents), (std::vector<std::string>{"0%", "20%", "40%", "60%", "80%", "100%"}));
    const std::vector<double> expected = {0.0, 0.2, 0.4, 0.6, 0.8, 1.0};
    ASSERT_EQ(Positions(percents).size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(Positions(percents)[i], expected[i]) << i;
    }
    // Compared exactly, since the loop's tolerance would let through a last position a little
    // above 1.0, which lies outside a view that ends at 1.0.
    EXPECT_EQ(Positions(percents).back(), 1.0);
    EXPECT_EQ(percents.GetLabels()[0].content->textFormat, 24);

    YAxisRendererIntegers integers(1, 8, 1);
    EXPECT_EQ(Texts(integers), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    // A position is the distance from the start over the span: the fourth label, 4, lies at (4 -
    // 1) / (8 - 1).
    EXPECT_DOUBLE_EQ(Positions(integers)[3], 3.0 / 7.0);

    // A later range replaces the labels; the last value survives the rounding of the steps.
    integers.SetRange(0, 0.3, 0.1);
    // In doubles 3 * 0.1 is slightly more than 0.3, so a plain comparison with the end would lose
    // the last label.
    EXPECT_EQ(Texts(integers), (std::vector<std::string>{"0", "0.1", "0.2", "0.3"}));
    EXPECT_EQ(Positions(integers).back(), 1.0);
    // A step that overshoots ends before it.
    integers.SetRange(0, 10, 4);
    // The next value would be 12, past 10; the end of the range gets no label of its own.
    EXPECT_EQ(Texts(integers), (std::vector<std::string>{"0", "4", "8"}));
    // The most labels one range may make.
    integers.SetRange(0, 65535, 1);
    EXPECT_EQ(integers.GetLabels().size(), 65536u);
}

TEST(AxisLabelGenerators, MakeNoLabelsForRangesThatNeverEndOrHaveNoWidth)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        double from;
        double to;
        double step;
    };
    // NaN makes every ordered comparison false, so a test such as "from above to" alone would let
    // it pass. The span of 3.4e308 overflows to infinity. At 1e9 neighbouring doubles are about
    // 1e-7 apart, so adding 1e-9 changes nothing and a summing loop would not end. 0 to 65536
    // would make 65537 labels, one above the limit.
    const Case cases[] = {
        {"step 0", 0, 100, 0},          {"negative step", 0, 100, -20},
        {"from equals to", 5, 5, 1},    {"from above to", 10, 0, 1},
        {"NaN from", nan, 100, 20},     {"NaN to", 0, nan, 20},
        {"NaN step", 0, 100, nan},      {"infinite to", 0, inf, 1},
        {"infinite step", 0, 100, inf}, {"span beyond doubles", -1.7e308, 1.7e308, 1e308},
        {"tiny step over a huge range", 0, 1e9, 1e-9},  {"one label too many", 0, 65536, 1},
    };
    // The percents start with six labels, so an empty list proves that a refused range also clears
    // the old ones; the integers meet the same range in their constructor.
    for (const Case& c : cases) {
        YAxisRendererPercents percents(0, 100, 20);
        percents.SetRange(c.from, c.to, c.step);
        EXPECT_TRUE(percents.GetLabels().empty()) << c.name;
        YAxisRendererIntegers integers(c.from, c.to, c.step);
        EXPECT_TRUE(integers.GetLabels().empty()) << c.name;
    }
}

} // namespace
