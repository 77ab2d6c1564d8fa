// What controls say about themselves: the description items for help pages, the help text built
// from a control tree's descriptions and caption buttons, and a control's path of ids.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "controls/ControlsTexts.h"
#include "controls/YControlDescriber.h"
#include "core/YTranslate.h"
#include "styles/YCaptionButton.h"
#include "support/WindowSystemTestSupport.h"
#include "xml/YXmlItem.h"

namespace {

using guitest::TestWindow;

// The help text puts this before each contribution, the first one included, so the expected
// strings below start with it. "As built" reads separator, pin's help, separator, alpha's help,
// separator, inner's help.
const std::string Separator = ControlsTexts::HelpTextSeparator;

// The fallback "(none)" tells a missing attribute from one that is present but empty; with an
// empty fallback the two would look alike.
std::string Attribute(const YXmlItem& item, const char* name)
{
    return item.GetAttribute(name, "(none)").ToStdUtf8();
}

// A kind of control that names itself and gives two usage lines.
class DescribedControl : public YControl
{
public:
    using YControl::YControl;
    // The base call comes first, so the control's own help is in the item as "info" before the
    // describer adds the kind and the usage lines to the same item.
    void Describe(YXmlItem& item) override
    {
        YControl::Describe(item);
        YControlDescriber description(*this, item);
        description.SetKind("Gadget", "Gadget does things.");
        description.AddUsages({"<control>Click</control> does one thing.", "Nothing else."});
    }
};

// Installs a dictionary for one test and removes it again.
class InstalledTranslator
{
public:
    // Hands over the address of the member, so the object must stay in place while it is
    // installed. The destructor resets the pointer before the member dies; otherwise later tests
    // would translate through a destroyed dictionary.
    InstalledTranslator() { YSetTranslator(&translator); }
    ~InstalledTranslator() { YSetTranslator(nullptr); }
    YTranslator translator;
};

class ControlDescriptionTest : public guitest::WindowSystemTest
{
protected:
    void SetUp() override { YControl::ResetAutomaticIds(); }

    static YCaptionButton& AddCaptionButton(YControl& control, const char* name, const char* help)
    {
        auto button = std::make_unique<YCaptionButton>(YString(name), YContent(nullptr), false);
        button->SetHelp(help);
        // Taken before the move, because the local pointer is null afterwards.
        YCaptionButton& added = *button;
        control.AddCaptionButton(std::move(button));
        return added;
    }
    static YControl& AddHelped(YControl& parent, const char* id, const char* help)
    {
        auto* child = new YControl(&parent, id);
        child->SetHelp(help);
        return *child;
    }
};

// One item is described twice. The first pass must add nothing; after SetHelp the second adds just
// "info", so the attribute count goes from 0 to 1.
TEST_F(ControlDescriptionTest, AControlWithoutHelpOrOwnDescriptionLeavesTheItemEmpty)
{
    TestWindow window("w");
    YControl plain(&window, "plain");
    YXmlItem item;
    plain.Describe(item);
    EXPECT_EQ(item.GetAttributeCount(), 0);
    EXPECT_EQ(item.GetSubItemCount(), 0);
    EXPECT_FALSE(plain.ProvidesOwnHelp());

    plain.SetHelp("Plain help");
    plain.Describe(item);
    EXPECT_EQ(item.GetAttributeCount(), 1);
    EXPECT_EQ(Attribute(item, "info"), "Plain help");
}

// Two of the kind's texts have no entry under the empty context: its description, which is entered
// under "controls", and its first usage line. Both must come out in their original wording, while
// the name and the second line are replaced.
TEST_F(ControlDescriptionTest, AKindWritesItsNameDescriptionAndLinesThroughTheTranslation)
{
    InstalledTranslator installed;
    installed.translator.Add("Gadget", "", YString::FromUtf8("Gerät"));
    installed.translator.Add("Nothing else.", "", "Sonst nichts.");
    // Only the empty context is asked.
    installed.translator.Add("Gadget does things.", "controls", "wrong");

    TestWindow window("w");
    DescribedControl gadget(&window, "g");
    gadget.SetHelp("Help of the gadget");
    YXmlItem item;
    gadget.Describe(item);

    EXPECT_EQ(Attribute(item, "info"), "Help of the gadget");
    EXPECT_EQ(Attribute(item, "controlname"), "Gerät");
    EXPECT_EQ(Attribute(item, "control"), "Gadget does things.");
    ASSERT_EQ(item.GetSubItemCount(), 2);
    EXPECT_EQ(item.GetSubItem(0)->name.ToStdUtf8(), "controlitem");
    EXPECT_EQ(item.GetSubItem(0)->text.ToStdUtf8(), "<control>Click</control> does one thing.");
    EXPECT_EQ(item.GetSubItem(1)->text.ToStdUtf8(), "Sonst nichts.");
}

TEST_F(ControlDescriptionTest, AKindThatBuildsOnAnotherReplacesItsNameAndAddsLines)
{
    TestWindow window("w");
    YXmlItem item;
    {
        // The braces end this describer's life before the second one starts on the same item, as
        // when a base class's Describe returns before the derived one goes on.
        YControlDescriber first(window, item);
        first.SetKind("Edit", "Edits.");
        first.AddUsage("one");
    }
    YControlDescriber second(window, item);
    // The kind is kept in attributes, so this overwrites "Edit" and "Edits."; usage lines are
    // sub-items and pile up behind "one".
    second.SetKind("Combo", "Combines.");
    second.AddUsage("two");

    EXPECT_EQ(Attribute(item, "controlname"), "Combo");
    EXPECT_EQ(Attribute(item, "control"), "Combines.");
    ASSERT_EQ(item.GetSubItemCount(), 2);
    EXPECT_EQ(item.GetSubItem(0)->text.ToStdUtf8(), "one");
    EXPECT_EQ(item.GetSubItem(1)->text.ToStdUtf8(), "two");
}

// The window: caption buttons "pin" (visible, helped), "ghost" (hidden, helped) and "bare" (visible,
// no help); children "alpha" (helped), "silent" (no help), "hidden" (helped, with a helped child),
// "excluded" (helped, out of the help texts) and "group", which has help of its own and holds
// "inner" (helped).
TEST_F(ControlDescriptionTest, TheHelpTextJoinsCaptionButtonsAndChildrenInOrder)
{
    struct Case
    {
        const char* name;
        // Runs on the finished window just before the text is built. It reaches its targets by
        // index, so the order of creation in the loop matters: child 2 is "hidden", 3 "excluded",
        // 4 "group"; caption button 0 is "pin", 1 "ghost".
        std::function<void(TestWindow&)> change;
        std::string expected;
    };
    const std::string pin = Separator + "Pins the window";
    const std::string alpha = Separator + "Alpha";
    const std::string inner = Separator + "Inner";
    const std::vector<Case> cases = {
        {"as built", [](TestWindow&) {}, pin + alpha + inner},
        {"help details clear", [](TestWindow& w) { w.helpDetails = false; }, ""},
        // The group's own help text plays no part; its subtree's text comes without a separator.
        {"group without help details", [](TestWindow& w) { w.GetChildren()[4]->helpDetails = false; },
         pin + alpha},
        {"group hidden", [](TestWindow& w) { w.GetChildren()[4]->visible = false; }, pin + alpha},
        {"group without has-help", [](TestWindow& w) { w.GetChildren()[4]->hasHelp = false; },
         pin + alpha + Separator + "Group"},
        {"pin hidden",
         [](TestWindow& w) {
             dynamic_cast<YCaptionButton&>(*w.GetCaptionButtons()[0]).flags &= ~YCaptionButton::Visible;
         },
         alpha + inner},
        {"ghost shown",
         [](TestWindow& w) {
             dynamic_cast<YCaptionButton&>(*w.GetCaptionButtons()[1]).flags |= YCaptionButton::Visible;
         },
         pin + Separator + "Ghost" + alpha + inner},
        {"hidden shown", [](TestWindow& w) { w.GetChildren()[2]->visible = true; },
         pin + alpha + Separator + "Hidden" + inner},
        {"excluded included", [](TestWindow& w) { w.GetChildren()[3]->inHelpTexts = true; },
         pin + alpha + Separator + "Excluded" + inner},
    };
    for (const Case& c : cases) {
        TestWindow window("w");
        AddCaptionButton(window, "pin", "Pins the window");
        AddCaptionButton(window, "ghost", "Ghost").flags &= ~YCaptionButton::Visible;
        AddCaptionButton(window, "bare", "");
        AddHelped(window, "alpha", "Alpha");
        new YControl(&window, "silent");
        // "Under hidden" appears in no expected text, not even in the case that shows "hidden":
        // without hasHelp a control gives its own help and nothing of its children's.
        AddHelped(AddHelped(window, "hidden", "Hidden"), "underhidden", "Under hidden");
        AddHelped(window, "excluded", "Excluded").inHelpTexts = false;
        YControl& group = AddHelped(window, "group", "Group");
        // Makes the group hand over its subtree's text in place of its own help. The case that
        // clears the flag gets "Group" and loses "Inner".
        group.hasHelp = true;
        AddHelped(group, "inner", "Inner");
        window.GetChildren()[2]->visible = false;
        // Listed in this order: alpha, silent, hidden, excluded, group.
        ASSERT_EQ(window.GetChildren()[4], &group);

        c.change(window);
        EXPECT_EQ(window.BuildHelpText().ToStdUtf8(), c.expected) << c.name;
    }
}

TEST_F(ControlDescriptionTest, TheQualifiedNameJoinsTheIdsFromTheTopCutAndWithoutEmptyOnes)
{
    YControl setup(nullptr, "Setup");
    auto* buttons = new YControl(&setup, "Buttons");
    auto* ok = new YControl(buttons, "OK");
    auto* unnamed = new YControl(ok, "x");
    YXmlItem emptyId;
    emptyId.SetAttribute("id", "");
    // Loading an empty id replaces the "x" given to the constructor and leaves a gap in the path.
    // The gap is skipped together with its underscore, so "Inner" cut to 1 gives S_B_O_I.
    unnamed->LoadFromXml(emptyId);
    auto* inner = new YControl(unnamed, "Inner");

    struct Case
    {
        YControl* control;
        // Cuts each id on its own, not the joined name: 3 turns Setup, Buttons and OK into
        // Set_But_OK, where OK is already short enough. With -1 nothing is cut.
        int32_t maximum;
        const char* expected;
    };
    const Case cases[] = {
        {ok, -1, "Setup_Buttons_OK"},          {ok, 3, "Set_But_OK"}, {ok, 2, "Se_Bu_OK"},
        {ok, 100, "Setup_Buttons_OK"},         {&setup, -1, "Setup"}, {unnamed, -1, "Setup_Buttons_OK"},
        {inner, -1, "Setup_Buttons_OK_Inner"}, {inner, 1, "S_B_O_I"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.control->GetQualifiedName(c.maximum).ToStdUtf8(), c.expected)
            << c.expected << " (" << c.maximum << ")";
    }
}

} // namespace
