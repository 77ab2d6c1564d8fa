// The loader builds grids, corner frames, switched alternatives and occupied borders from their
// elements, with their own and their children's attributes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "controls/ControlsTexts.h"
#include "controls/YLayoutCorner.h"
#include "controls/YLayoutGrid.h"
#include "controls/YLayoutOccupyBorder.h"
#include "controls/YLayoutSwitch.h"
#include "io/StreamTestSupport.h"
#include "widgets/YXmlLoader.h"
#include "xml/XmlTestSupport.h"

namespace {

using streamtest::ExpectYException;

class XmlLayoutsTest : public ::testing::Test
{
protected:
    // The loader's table is static and shared by all tests of the program, so it is cleared after
    // each one.
    ~XmlLayoutsTest() override { YControl::YXmlLoader::Clear(); }

    // Loads the document (written with single quotes) onto a fresh child of the root.
    YControl& Load(std::string document)
    {
        // Every single quote is replaced, also inside attribute values, so a document cannot
        // contain an apostrophe of its own.
        std::replace(document.begin(), document.end(), '\'', '"');
        YXmlItem item;
        EXPECT_TRUE(xmltest::Parse(item, document)) << document;
        // The host joins the root in its constructor, before loading starts. When LoadFromXml
        // throws, Load returns nothing, but the host can still be reached through the root.
        auto* host = new YControl(&root, "host");
        host->LoadFromXml(item);
        return *host;
    }

    // Looks at direct children only and returns the first match, or null if there is none.
    static YControl* Child(const YControl& parent, const char* id)
    {
        for (YControl* child : parent.GetChildren()) {
            if (child->GetId() == YString(id)) {
                return child;
            }
        }
        return nullptr;
    }

    YControl root{nullptr, "root"};
};

TEST_F(XmlLayoutsTest, EachLayoutElementBuildsItsLayoutWithItsAttributes)
{
    YControl& host =
        Load("<control>"
             "<grid columns='2' rows='1' layoutspace='3'>"
             "<control id='wide' hspan='2'/><control id='a'/><control id='b' vspan='2'/></grid>"
             "<corner><control id='tl' target='corner0'/><control id='side' target='LEFT' space='6'/>"
             "</corner>"
             "<overlay><control id='one'/><control id='two'/></overlay>"
             "<occupyborder x1='4' y2='9'/>"
             "</control>");
    // The layouts are listed in the order of their elements, which the casts by index below depend
    // on.
    const auto& layouts = host.GetLayouts();
    ASSERT_EQ(layouts.size(), 4u);
    auto* grid = dynamic_cast<YLayoutGrid*>(layouts[0]);
    auto* corner = dynamic_cast<YLayoutCorner*>(layouts[1]);
    auto* alternatives = dynamic_cast<YLayoutSwitch*>(layouts[2]);
    auto* borders = dynamic_cast<YLayoutOccupyBorder*>(layouts[3]);
    ASSERT_TRUE(grid != nullptr && corner != nullptr && alternatives != nullptr && borders != nullptr);

    EXPECT_EQ(grid->GetColumnCount(), 2);
    // GetCell takes the column first. "wide" spans both columns of row 0, so "a" lands in column 0
    // of row 1 and "b" beside it, although the element asked for only one row.
    EXPECT_EQ(grid->GetCell(0, 0), Child(host, "wide"));
    EXPECT_EQ(YLayoutGrid::GetHorizontalSpan(*Child(host, "wide")), 2);
    EXPECT_EQ(grid->GetCell(0, 1), Child(host, "a")) << "the span moved the cursor to the next row";
    EXPECT_EQ(grid->GetCell(1, 1), Child(host, "b"));
    EXPECT_EQ(YLayoutGrid::GetVerticalSpan(*Child(host, "b")), 2);

    EXPECT_EQ(corner->GetCorner(YLayoutCorner::TopLeft), Child(host, "tl"));
    // The target name is matched without regard to case. A side target puts the control into the
    // corner layout's strip for that side, and its space ends up in layoutWord.
    EXPECT_EQ(Child(host, "side")->holdingLayout, &corner->GetLeftStrip());
    EXPECT_EQ(Child(host, "side")->layoutWord, 6);

    EXPECT_EQ(alternatives->GetControls().size(), 2u);
    // x1 is the left border and y2 the bottom one; the two attributes left out give 0.
    EXPECT_EQ(borders->GetLeft(), 4);
    EXPECT_EQ(borders->GetTop(), 0);
    EXPECT_EQ(borders->GetRight(), 0);
    EXPECT_EQ(borders->GetBottom(), 9);
}

// Counts outside 1 to 32 are pulled to the nearer limit: "0" gives 1, "40" gives 32 and "5" stays.
TEST_F(XmlLayoutsTest, GridColumnCountsAreKeptWithinThirtyTwo)
{
    for (const auto& [columns, expected] : {std::pair{"0", 1}, std::pair{"40", 32}, std::pair{"5", 5}}) {
        YControl& host = Load(std::string("<control><grid columns='") + columns + "'/></control>");
        // Each document gets a fresh host, so index 0 is this round's grid. With no layout built,
        // at() throws instead of reading past the end.
        auto* grid = dynamic_cast<YLayoutGrid*>(host.GetLayouts().at(0));
        ASSERT_NE(grid, nullptr) << columns;
        EXPECT_EQ(grid->GetColumnCount(), expected) << columns;
    }
}

// A control joins its parent before the layout is asked to take it. A refusal therefore ends the
// load with an exception but leaves the control in the tree, without a layout.
TEST_F(XmlLayoutsTest, ChildrenTheLayoutsRefuseEndTheLoad)
{
    struct Case
    {
        const char* name;
        const char* document;
        std::string message;
        int32_t code;
    };
    const Case cases[] = {
        {"occupied border with a child", "<control><occupyborder><control id='c'/></occupyborder></control>",
         "Service \"add control to occupy-space layout\" is not implemented.", 1},
        {"corner without target", "<control><corner><control id='c'/></corner></control>",
         "Could not find required attribute (target).", 0},
        {"corner with unknown target",
         "<control><corner><control id='c' target='centre'/></corner></control>",
         ControlsTexts::InvalidCornerTarget, 0},
    };
    for (const Case& c : cases) {
        ExpectYException([&] { Load(c.document); }, c.message, c.code, c.name);
        // Load threw and gave no reference, so the host is taken from the root, where it is the
        // newest child.
        YControl* host = root.GetChildren().back();
        YControl* child = Child(*host, "c");
        ASSERT_NE(child, nullptr) << c.name;
        EXPECT_EQ(child->holdingLayout, nullptr) << c.name << ": the control stays a child in no layout";
    }
}

} // namespace
