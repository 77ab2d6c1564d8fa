// Pictures of tree controls drawn with the built-in default style, compared with their golden: a
// tree showing its root with check boxes in their three states, open and closed items, a selected
// row and a last row partly visible beside a tree that hides its root and shows no checks.
#include <gtest/gtest.h>

#include <string>

#include "lists/YTreeControl.h"
#include "support/DefaultStyleWindowTest.h"
#include "widgets/YScrollBar.h"
#include "xml/XmlTestSupport.h"

namespace {

using defaultwindowtest::DefaultStyleWindowTest;
using defaultwindowtest::Window;

// Items of a project: an open folder of takes, a closed folder and loose files.
constexpr const char* Items = "<item text=\"Session\">"
                              "<item text=\"Drums\" check=\"1\">"
                              "<item text=\"Kick\" check=\"1\"/><item text=\"Snare\" check=\"2\"/>"
                              "<item text=\"Overheads\" enabled=\"0\"/></item>"
                              "<item text=\"Vocals\" open=\"0\" check=\"2\"><item text=\"Lead\"/></item>"
                              "<item text=\"Bass\" hascheckbox=\"0\" selected=\"1\"/>"
                              "<item text=\"Keys\"><item text=\"Piano\"/><item text=\"Organ\"/></item>"
                              "</item>";

class TreeControlPictureTest : public DefaultStyleWindowTest
{
protected:
    YTreeControl& AddTree(Window& window, int32_t x, const std::string& attributes)
    {
        auto* tree = new YTreeControl(&window, "tree");
        YXmlItem element;
        EXPECT_TRUE(xmltest::Parse(element, "<treecontrol " + attributes + ">" + Items + "</treecontrol>"));
        tree->LoadFromXml(element);
        tree->x = x;
        tree->y = 10;
        tree->width = 170;
        tree->height = 160;
        tree->followsMinimalSize = false;
        return *tree;
    }
};

TEST_F(TreeControlPictureTest, RootShownWithChecksBesideRootHidden)
{
    Window window(370, 210);
    YTreeControl& shown = AddTree(window, 10, "itemchecks=\"1\"");
    YTreeControl& hidden = AddTree(window, 190, "showroot=\"0\"");
    Open(window);
    shown.SetFocus();
    Settle();

    // Seven whole rows and a part of the eighth; the bar scrolls to the rest.
    EXPECT_EQ(shown.GetVisibleRows(), 7);
    YRect last;
    ASSERT_EQ(shown.GetItemRectangle(shown.GetItemAtIndex(7), last), 7);
    EXPECT_GT(last.bottom, shown.clientRect.bottom);
    EXPECT_TRUE(shown.GetScrollBar()->IsShown());
    EXPECT_EQ(shown.GetSelectedItem()->GetText(nullptr).ToStdUtf8(), "Bass");
    EXPECT_EQ(hidden.GetFirstItem()->GetText(nullptr).ToStdUtf8(), "Drums");
    ExpectPicture(window, "lists/tree_controls.png");
}

} // namespace
