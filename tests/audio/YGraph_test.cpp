// The graph base: its colour from the own colour or the style, scaled by the opacity, never fully
// transparent; and the defaults of a graph that overrides nothing.
#include <gtest/gtest.h>

#include <limits>

#include "audio/YGraph.h"
#include "raster/YDrawerToYBitmap.h"

namespace {

// Checks how a graph picks its colour and what a newly built graph reports. A drawer with a
// settable style colour remembers which index it was asked for, so each table row can check both
// the resulting colour and the source it came from. The second test reads the flags, colour index
// and range of an untouched graph, then clears one flag to see that the other stays set.
class StyleColorDrawer : public YDrawerToYBitmap
{
public:
    YColor GetStdColor(YStdColor index) override
    {
        asked = static_cast<int32_t>(index);
        return style;
    }
    YColor style = YColor::FromRGBA(10, 20, 30, 128);
    // Stays -1 as long as nobody asks for a style colour, which is how the cases with an own
    // colour show that the style was not consulted.
    int32_t asked = -1;
};

TEST(YGraph, ColourComesFromTheOwnColourOrTheStyleScaledByTheOpacity)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        YColor own;
        YColor style;
        float opacity;
        YColor expected;
        int32_t askedIndex;
    };
    const YColor own = YColor::FromRGBA(200, 100, 50, 200);
    const YColor style = YColor::FromRGBA(10, 20, 30, 128);
    // Only alpha changes: 200 * 0.999 = 199.8 is cut to 199, 200 * 2 = 400 stops at 255, and a
    // product of 0 or below, or NaN, ends as 1.
    const Case cases[] = {
        {"own colour", own, style, 1.0f, own, -1},
        {"own colour at half opacity", own, style, 0.5f, YColor::FromRGBA(200, 100, 50, 100), -1},
        {"truncated toward zero", own, style, 0.999f, YColor::FromRGBA(200, 100, 50, 199), -1},
        {"unset own colour: the style's", YColor{}, style, 1.0f, style, 3},
        {"clamped at 255", own, style, 2.0f, YColor::FromRGBA(200, 100, 50, 255), -1},
        {"both alphas 0: alpha 1", YColor{}, YColor::FromRGBA(10, 20, 30, 0), 1.0f,
         YColor::FromRGBA(10, 20, 30, 1), 3},
        {"opacity 0: alpha 1", own, style, 0.0f, YColor::FromRGBA(200, 100, 50, 1), -1},
        {"negative opacity: alpha 1", own, style, -3.0f, YColor::FromRGBA(200, 100, 50, 1), -1},
        {"NaN opacity: alpha 1", own, style, nan, YColor::FromRGBA(200, 100, 50, 1), -1},
    };
    for (const Case& c : cases) {
        YGraph graph;
        graph.colorIndex = 3;
        graph.ownColor = c.own;
        graph.opacity = c.opacity;
        StyleColorDrawer drawer;
        drawer.style = c.style;
        EXPECT_EQ(graph.GetColor(nullptr, drawer), c.expected) << c.name;
        EXPECT_EQ(drawer.asked, c.askedIndex) << c.name;
    }
}

TEST(YGraph, ANewGraphIsInteractiveAndVisibleWithTheUnitRange)
{
    YGraph graph;
    EXPECT_TRUE(graph.HasFlags(YGraph::Interactive | YGraph::Visible));
    EXPECT_FALSE(graph.HasFlags(YGraph::OwnLayer));
    EXPECT_FALSE(graph.HasFlags(YGraph::OnTop));
    EXPECT_EQ(graph.colorIndex, 1);
    // Filled with -1, which is none of the expected values, so an output that GetRange left alone
    // would fail.
    double range[4] = {-1, -1, -1, -1};
    graph.GetRange(range[0], range[1], range[2], range[3]);
    EXPECT_EQ(range[0], 0.0);
    EXPECT_EQ(range[1], 1.0);
    EXPECT_EQ(range[2], 0.0);
    EXPECT_EQ(range[3], 1.0);
    graph.SetFlags(YGraph::Visible, false);
    EXPECT_FALSE(graph.HasFlags(YGraph::Visible));
    EXPECT_TRUE(graph.HasFlags(YGraph::Interactive));
}

} // namespace
