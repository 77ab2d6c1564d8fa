// The style the graph goldens are drawn with, as the build generates it from its description: the
// described colours, and lengths scaled by the style's resize factors truncated toward zero, which
// the previews of later windows rely on to size their pictures.
#include <gtest/gtest.h>

#include <vector>

#include "audio/GraphTestSupport.h"
#include "styles/YTexturedStyle.h"

namespace {

TEST(GraphTestStyle, ScalesLengthsTruncatingTowardZero)
{
    struct Case
    {
        int32_t length;
        int32_t scaled;
    };
    struct Scale
    {
        const char* name;
        std::vector<Case> cases;
    };
    const Scale scales[] = {
        {"1", {{48, 48}, {24, 24}}},
        {"2", {{48, 96}, {24, 48}}},
        {"1.5", {{5, 7}, {3, 4}, {-5, -7}, {0, 0}}},
    };
    for (const Scale& scale : scales) {
        YTexturedStyle style;
        graphtest::LoadGraphStyle(style, scale.name);
        for (const Case& c : scale.cases) {
            EXPECT_EQ(style.ScaleX(c.length), c.scaled) << "scale " << scale.name << ", length " << c.length;
            EXPECT_EQ(style.ScaleY(c.length), c.scaled) << "scale " << scale.name << ", length " << c.length;
        }
    }
}

TEST(GraphTestStyle, HasTheDescribedColours)
{
    YTexturedStyle style;
    graphtest::LoadGraphStyle(style, "2");
    struct Case
    {
        int32_t index;
        YColor color;
    };
    const Case cases[] = {{1, YColor::FromRGBA(0x30, 0x60, 0xC0)},
                          {5, YColor::FromRGBA(0xD0, 0x30, 0x20)},
                          {6, YColor::FromRGBA(0x30, 0xA0, 0x40)},
                          {7, YColor::FromRGBA(0x20, 0x50, 0xE0)}};
    for (const Case& c : cases) {
        YColor color;
        style.GetColor(color, static_cast<YStdColor>(c.index), nullptr, 1);
        EXPECT_EQ(color, c.color) << "colour " << c.index;
    }
}

} // namespace
