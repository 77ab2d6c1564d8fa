// Reading a part set: attributes written on the set reach its states and images unless they set their
// own, the corners raise the minimal sizes, the adjustments belong to the image alone, and bad names
// or a missing "normal" fail with their messages.
#include <gtest/gtest.h>

#include <string>

#include "StyleDefinitionTestSupport.h"
#include "styles/YStylePartSet.h"
#include "xml/XmlTestSupport.h"

namespace {

// Parses one snippet and hands back the set by value, so the set has to stand on its own once the
// element is gone. An exception from Read passes through untouched, which the failure test below
// relies on.
YStylePartSet ReadSet(const std::string& text)
{
    YXmlItem element;
    xmltest::Parse(element, text);
    YStylePartSet set;
    set.Read(element);
    return set;
}

TEST(StylePartSet, CornersRaiseTheMinimalSizesOnlyWhenTheyDoNotFit)
{
    struct Case
    {
        const char* name;
        const char* image;
        int32_t minWidth, minHeight;
    };
    // A size must exceed both corners by at least one pixel: corner 5 needs 2 * 5 + 1 = 11. So
    // minw 0 rises to 11, 20 stays, and 10 is still one short and becomes 11. Heights follow the
    // same sum: without vcorner the least is 2 * 0 + 1 = 1, and vcorner 2 needs 5, which minh 5
    // just meets.
    const Case cases[] = {
        {"hcorner 5 raises 0 to 11", R"(hcorner="5" minw="0")", 11, 1},
        {"minw 20 is kept", R"(hcorner="5" minw="20")", 20, 1},
        {"minw exactly twice the corner grows by one", R"(hcorner="5" minw="10" vcorner="2" minh="5")", 11,
         5},
    };
    for (const Case& c : cases) {
        const YStylePartSet set =
            ReadSet(std::string("<image><normal><image id=\"a\" ") + c.image + "/></normal></image>");
        ASSERT_TRUE(set.states[0].has_value()) << c.name;
        ASSERT_EQ(set.states[0]->images.size(), 1u) << c.name;
        EXPECT_EQ(set.states[0]->images[0].minWidth, c.minWidth) << c.name;
        EXPECT_EQ(set.states[0]->images[0].minHeight, c.minHeight) << c.name;
    }
}

TEST(StylePartSet, AttributesOfTheSetReachStatesAndImagesUnlessTheySetTheirOwn)
{
    const YStylePartSet set = ReadSet(
        R"(<image op="Copy" hcorner="3" gradient="32" normalalpha="204" disabledalpha="38" borderx="3">
             <normal><image id="a" changecontrast="2"/><image id="b" hcorner="1" fill="VPattern"/></normal>
             <hl op="" vcorner="2" changecontrast="3"><image id="c"/></hl>
             <disabled op="Add"/>
           </image>)");
    // The array index stands for the state: normal is 0, hl is 2 and disabled is 6. The assertion
    // also guards the dereferences that follow.
    ASSERT_TRUE(set.states[0] && set.states[2] && set.states[6]);
    EXPECT_FALSE(set.states[1].has_value()) << "a state not written stays undefined";
    EXPECT_EQ(set.states[0]->op, YColorOp::Copy) << "the set's op";
    EXPECT_EQ(set.states[2]->op, YColorOp::Alphablend) << "an empty op";
    EXPECT_EQ(set.states[6]->op, YColorOp::Add) << "the state's own op";
    EXPECT_EQ(set.states[0]->gradient, 32);
    EXPECT_EQ(set.alphas[0], 204);
    // No alpha attribute was written for state 1, so it is opaque, although the state itself is
    // undefined.
    EXPECT_EQ(set.alphas[1], 255);
    EXPECT_EQ(set.alphas[6], 38);
    EXPECT_EQ(set.borderX, 3);
    const auto& normal = set.states[0]->images;
    ASSERT_EQ(normal.size(), 2u);
    EXPECT_EQ(normal[0].id.ToStdUtf8(), "a");
    EXPECT_EQ(normal[0].hCorner, 3) << "the set's corner";
    // The minimal width is worked out from the inherited corner, 2 * 3 + 1 = 7, so inheritance has
    // to happen before the size is raised.
    EXPECT_EQ(normal[0].minWidth, 7);
    EXPECT_DOUBLE_EQ(normal[0].changeContrast, 2.0);
    EXPECT_EQ(normal[1].hCorner, 1) << "the image's own corner";
    EXPECT_EQ(normal[1].fill, YBitmapFill::VPattern);
    EXPECT_DOUBLE_EQ(normal[1].changeContrast, 1.0) << "adjustments are not inherited";
    const auto& hovered = set.states[2]->images;
    ASSERT_EQ(hovered.size(), 1u);
    EXPECT_EQ(hovered[0].vCorner, 2) << "the state's corner";
    EXPECT_DOUBLE_EQ(hovered[0].changeContrast, 1.0) << "a state's adjustment is not the image's";
}

TEST(StylePartSet, BadNamesAndMissingItemsFailWithTheirMessages)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* message;
    };
    // The first text holds a valid hl state, so only the absent normal can fail. The last one uses
    // hfill where the test above uses fill; both names go through the same YBitmapFill parser.
    const Case cases[] = {
        {"no normal state", R"(<image><hl/></image>)", "Could not find required subitem (normal)."},
        {"an image without id", R"(<image><normal><image/></normal></image>)",
         "Could not find required attribute (id)."},
        {"an unknown op", R"(<image><normal op="Blend"/></image>)",
         "Invalid YColorOp identifier to parse (Blend)."},
        {"an unknown fill", R"(<image><normal><image id="a" hfill="Tile"/></normal></image>)",
         "Invalid YBitmapFill identifier to parse (Tile)."},
    };
    for (const Case& c : cases) {
        // An input that is accepted yields an empty message, which differs from the expected text
        // and fails the case too.
        EXPECT_EQ(styletest::FailureMessage([&] { ReadSet(c.text); }), c.message) << c.name;
    }
}

} // namespace
