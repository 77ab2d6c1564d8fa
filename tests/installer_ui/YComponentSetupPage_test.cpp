// The components page: optional groups and copies gathered into components by name, check boxes
// for up to eight and a list beyond, the configuration's choice of starting checks, and Next
// writing "enabled" into every element of a component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WizardTestSupport.h"
#include "installer_ui/YComponentSetupPage.h"
#include "widgets/YCheckBox.h"
#include "xml/YXmlItem.h"

namespace {

using wizardtest::S;
using wizardtest::WizardTest;
using wizardtest::Y;

// The tests pack a small install definition, build the setup window from it and look at the
// components page from two sides: the checks it shows and the "enabled" values left in the
// definition's elements. The fixture's helpers hide whether the page uses check boxes or its list,
// so the same expectations serve both forms. Tests that navigate queue their steps first and then
// call ShowModal, which returns once a step has closed the window; the others read the page
// straight after construction.
class ComponentsPageTest : public WizardTest
{
protected:
    static YComponentSetupPage* Page(YSetupWindow& window) { return PageOf<YComponentSetupPage>(window); }

    // "name=enabled" of every "files" element and its copies in document order ("-" for an element
    // without a name or an "enabled").
    static std::string Enabled(YXmlItem& root)
    {
        std::string text;
        // Puts a space before each entry but the first, so the result can be compared with one
        // literal such as "Core=1 -=1".
        auto add = [&](YXmlItem& element) {
            text += (text.empty() ? "" : " ") + S(element.GetAttribute(Y("name"), Y("-"))) + "=" +
                    S(element.GetAttribute(Y("enabled"), Y("-")));
        };
        // Only "files" elements directly under the root are read, each followed by its own direct
        // sub-items; configurations and other elements are passed over.
        for (YXmlItem* group : root.GetSubItems()) {
            if (S(group->name) != "files")
                continue;
            add(*group);
            for (YXmlItem* copy : group->GetSubItems())
                add(*copy);
        }
        return text;
    }

    // The components' names in the list's order.
    static std::vector<std::string> Names(YComponentSetupPage& page)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < page.GetList()->GetItemCount(); ++i)
            names.push_back(S(page.GetList()->GetItem(i)->name));
        return names;
    }

    // Each component's check: its box's state, or its list item's.
    static std::vector<int> Checks(YComponentSetupPage& page)
    {
        std::vector<int> checks;
        // The list holds an item for each component even while check boxes are shown, so its count
        // drives the loop and one index serves both the list and the boxes.
        for (int32_t i = 0; i < page.GetList()->GetItemCount(); ++i) {
            // No check boxes means that the list is in use. The mask drops the item's other flags,
            // which leaves a value that compares with a box's state: 0 for unchecked, 1 for
            // checked.
            checks.push_back(page.GetCheckBoxes().empty()
                                 ? page.GetList()->GetItemFlags(i) &
                                       YListBoxItemBaseWithFeatures::CheckStateMask
                                 : page.GetCheckBoxes()[static_cast<size_t>(i)]->GetCheckState());
        }
        return checks;
    }

    // A click on the component's box, or on its list item's check box.
    void Toggle(YComponentSetupPage& page, int32_t index)
    {
        if (!page.GetCheckBoxes().empty()) {
            Click(page.GetCheckBoxes()[static_cast<size_t>(index)]);
            return;
        }
        YComponentListBox* list = page.GetList();
        // The item is scrolled into view before its rectangle is read, because a later row may lie
        // outside the visible part and a scroll would move the rectangle.
        list->EnsureVisible(index);
        const YRect box = list->GetCheckBoxRectangle(index);
        const YControl* window = list->GetWindow();
        // Adds the window's position, the list's origin and the middle of the box to get a display
        // point. With a window at x 100, an origin of 20 and a box from 4 to 16, the click lands
        // at x 130.
        const YPoint point{window->x + list->originX + (box.left + box.right) / 2,
                           window->y + list->originY + (box.top + box.bottom) / 2};
        display.AdvanceClock(YWindows::InputTimeout);
        display.MovePointer(point);
        display.PressButton(YOffscreenDisplay::Button::Left, point);
        display.ReleaseButton(YOffscreenDisplay::Button::Left, point);
    }
};

// Optional groups named Part 1 to Part n.
std::string Groups(int n, const std::string& attributes = "")
{
    // A count of 0 gives an empty body. The attributes go unchanged into every group's tag, so the
    // caller writes them as XML.
    std::string body;
    for (int i = 1; i <= n; ++i)
        body += "<files name=\"Part " + std::to_string(i) + "\" " + attributes + ">Part " +
                std::to_string(i) + " of the product.</files>";
    return body;
}

// Covers both sides of the limit. The components page is current right after construction, because
// these definitions have no page that would come before it.
TEST_F(ComponentsPageTest, UpToEightComponentsAreCheckBoxesAndMoreAList)
{
    // With 0 only the required group is left: the page still exists, with no boxes and a hidden
    // list. 8 is the last count with boxes and 9 the first with a list.
    for (const int n : {0, 1, 8, 9}) {
        // A required group asks for the page without being a component.
        YLargeResourceLibrary& container =
            Pack("name=\"Demo\"", "<files name=\"Core\" required=\"1\"/>" + Groups(n));
        YSetupWindow window(container, WithoutInstalling());
        YComponentSetupPage* page = Page(window);
        ASSERT_NE(page, nullptr) << n;
        EXPECT_EQ(CurrentId(window), "components") << n;
        EXPECT_EQ(page->GetList()->GetItemCount(), n) << n;
        const bool boxes = n <= 8;
        EXPECT_EQ(page->GetList()->visible, !boxes) << n;
        std::vector<std::string> ids;
        for (YCheckBox* box : page->GetCheckBoxes()) {
            ids.push_back(S(box->GetId()));
            EXPECT_EQ(box->GetParent(), page) << n;
        }
        // Stays empty for nine components, which also proves that no boxes are made beside the
        // list.
        std::vector<std::string> expected;
        for (int i = 0; boxes && i < n; ++i)
            expected.push_back("CheckBox" + std::to_string(i));
        EXPECT_EQ(ids, expected) << n;
        // No configuration page: every component without "configurations" starts checked.
        EXPECT_EQ(Checks(*page), std::vector<int>(static_cast<size_t>(n), 1)) << n;
    }
}

// Being required or excluded is decided for each element on its own, so a named copy can be a
// component although its group is not: Extra sits in Core, and Linked in Other.
TEST_F(ComponentsPageTest, RequiredAndOtherSystemsElementsAreNoComponents)
{
    YLargeResourceLibrary& container =
        Pack("name=\"Demo\"", "<files name=\"Core\" required=\"1\" windows=\"0\">"
                              "<copy name=\"Extra\" required=\"256\"/></files>"
                              "<files name=\"Other\" windows=\"0\"><copy name=\"Linked\"/></files>"
                              "<files name=\"Docs\" required=\"257\" enabled=\"0\"/>"
                              "<files name=\"Presets\" windows=\"2\" enabled=\"0\"/>");
    YSetupWindow window(container, WithoutInstalling());
    YComponentSetupPage* page = Page(window);
    ASSERT_NE(page, nullptr);
    // Only the lowest eight bits of "required" count; "windows" 0 is never installed, required or not.
    EXPECT_EQ(Names(*page), (std::vector<std::string>{"Extra", "Linked", "Presets"}));
    // The values are in the definition before any button is pressed. Extra's 256 has zero in its
    // low eight bits and leaves it optional, while 257 leaves 1 and makes Docs required. Docs and
    // Presets both end at 1 in spite of their enabled="0", and Core ends at 0 because "windows"
    // outweighs "required".
    EXPECT_EQ(Enabled(window.GetDefinition()), "Core=0 Extra=1 Other=0 Linked=1 Docs=1 Presets=1");
}

// A copy without a name makes no component of its own and takes the value of its group in all
// three situations: required, excluded and optional.
TEST_F(ComponentsPageTest, ACopyWithoutANameGoesWithItsGroupHereOrNot)
{
    YLargeResourceLibrary& container =
        Pack("name=\"Demo\"", "<files name=\"Core\" required=\"1\"><copy/></files>"
                              "<files name=\"Other\" windows=\"0\"><copy/></files>"
                              "<files name=\"Docs\"><copy/></files>");
    YSetupWindow window(container, WithoutInstalling());
    YComponentSetupPage* page = Page(window);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Names(*page), (std::vector<std::string>{"Docs"}));
    // The dashes stand for the unnamed copies, and each has the same number as the group just
    // before it.
    EXPECT_EQ(Enabled(window.GetDefinition()), "Core=1 -=1 Other=0 -=0 Docs=1 -=1");
}

// Names are matched without regard to case, and the component keeps the spelling of its first
// element. An unnamed copy counts for its group's component.
TEST_F(ComponentsPageTest, EqualNamesFormOneComponentAndNextWritesEveryElement)
{
    YLargeResourceLibrary& container =
        Pack("name=\"Demo\"",
             "<files name=\"Plug-ins\">The plug-ins.</files>"
             "<files name=\"Manual\">The manual.<copy>Pictures.</copy><copy name=\"MANUAL\"/></files>"
             "<files name=\"plug-ins\">More plug-ins.</files>");
    YSetupWindow window(container, WithoutInstalling());
    YComponentSetupPage* page = Page(window);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(Names(*page), (std::vector<std::string>{"Plug-ins", "Manual"}));
    EXPECT_EQ(page->GetList()->GetItem(0)->elements.GetCount(), 2);
    // The three are the group itself, its unnamed copy and the copy named MANUAL.
    EXPECT_EQ(page->GetList()->GetItem(1)->elements.GetCount(), 3);
    // Only the first element's text describes the component.
    EXPECT_EQ(S(page->GetList()->GetItem(0)->description), "The plug-ins.");
    // Next is pressed only after the box is seen unchecked, and the definition is read after the
    // processing page was reached, so the values come from that Next.
    Steps({{"shown", OnPage("components"), [&] { Toggle(*page, 0); }},
           {"unchecked",
            [&] {
                return Checks(*page) == std::vector<int>{0, 1};
            },
            [&] { Click(window.GetNextButton()); }},
           {"moved on", OnPage("processing"), [&] { RequestClose(&window); }}});
    window.ShowModal(nullptr);
    // Both plug-in elements are 0 although Manual's elements stand between them: the write follows
    // the component and not the order of the document.
    EXPECT_EQ(Enabled(window.GetDefinition()), "Plug-ins=0 Manual=1 -=1 MANUAL=1 plug-ins=0");
}

// An element without "configurations" starts checked in every case, while B's empty attribute
// matches in none. Ids are compared without regard to case, so FULL selects the same components as
// full. Without a configuration page A starts unchecked and D checked, through the part between
// its commas.
TEST_F(ComponentsPageTest, TheChosenConfigurationDecidesTheStartingChecks)
{
    // A: full,lite; B: empty; C: none; D: an empty part between two commas.
    const std::string components = "<files name=\"A\" configurations=\"full,lite\"/>"
                                   "<files name=\"B\" configurations=\"\"/>"
                                   "<files name=\"C\"/>"
                                   "<files name=\"D\" configurations=\"x,,y\"/>";
    struct Case
    {
        const char* chosen; // nullptr: no configuration page
        std::vector<int> checks;
    } cases[] = {
        {"full", {1, 0, 1, 0}},  {"FULL", {1, 0, 1, 0}},  {"lite", {1, 0, 1, 0}},
        {"other", {0, 0, 1, 0}}, {nullptr, {0, 0, 1, 1}},
    };
    // The four components alone give check boxes; the five added groups bring the count to nine
    // and so the list.
    for (const bool list : {false, true}) {
        for (const Case& c : cases) {
            const std::string name =
                std::string(c.chosen != nullptr ? c.chosen : "none") + (list ? " list" : "");
            // The case's id comes first, and the test presses Next without selecting anything, so
            // the first configuration is the one in force. No component names "zz".
            const std::string configurations =
                c.chosen != nullptr ? "<configuration id=\"" + std::string(c.chosen) +
                                          "\" name=\"Chosen\"/><configuration id=\"zz\" name=\"Another\"/>"
                                    : "";
            YLargeResourceLibrary& container =
                Pack("name=\"Demo\"", configurations + components + (list ? Groups(5) : ""));
            YSetupWindow window(container, WithoutInstalling());
            YComponentSetupPage* page = Page(window);
            ASSERT_NE(page, nullptr) << name;
            std::vector<int> checks;
            auto record = [&] {
                // The checks are read while the page is shown. Cutting them to four drops the
                // added groups, which are there only to bring up the list.
                checks = Checks(*page);
                checks.resize(4);
                RequestClose(&window);
            };
            if (c.chosen != nullptr) {
                Steps({{"configuration", OnPage("configuration"), [&] { Click(window.GetNextButton()); }},
                       {"components", OnPage("components"), record}});
            } else {
                Steps({{"components", OnPage("components"), record}});
            }
            window.ShowModal(nullptr);
            EXPECT_EQ(page->GetCheckBoxes().empty(), list) << name;
            EXPECT_EQ(checks, c.checks) << name;
        }
    }
}

// Separates two ways of returning to the page: coming back from a later page keeps what the user
// set, while arriving from the configuration page applies the configuration again, even if the
// same one is still chosen.
TEST_F(ComponentsPageTest, BackAloneKeepsTheChecksAndForwardAgainResetsThem)
{
    // Two components give boxes, and seven more make nine and so the list.
    for (const bool list : {false, true}) {
        YLargeResourceLibrary& container =
            Pack("name=\"Demo\"",
                 "<configuration id=\"full\" name=\"Full\"/><configuration id=\"lite\" name=\"Lite\"/>"
                 "<files name=\"A\" configurations=\"lite\"/><files name=\"B\"/>" +
                     (list ? Groups(7) : std::string()));
        YSetupWindow window(container, WithoutInstalling());
        YComponentSetupPage* page = Page(window);
        ASSERT_NE(page, nullptr);
        std::vector<std::vector<int>> seen;
        auto record = [&] {
            std::vector<int> checks = Checks(*page);
            checks.resize(2);
            seen.push_back(checks);
        };
        // The expected checks are captured by value, because the returned condition runs after
        // this call has ended and its parameter is gone. The page is captured by reference and
        // outlives the steps.
        auto checksAre = [&](std::vector<int> expected) {
            return [&, expected] {
                std::vector<int> checks = Checks(*page);
                checks.resize(2);
                return checks == expected;
            };
        };
        // With "full" in force the page starts at {0, 1}, since A belongs to "lite" alone. Two
        // toggles make it {1, 0}, each awaited before the next input. Back from the processing
        // page it is still {1, 0}, and after a visit to the configuration page it is {0, 1} again.
        Steps({{"configuration", OnPage("configuration"), [&] { Click(window.GetNextButton()); }},
               {"components", OnPage("components"),
                [&] {
                    record();
                    Toggle(*page, 0);
                }},
               {"A checked", checksAre({1, 1}), [&] { Toggle(*page, 1); }},
               {"B unchecked", checksAre({1, 0}), [&] { Click(window.GetNextButton()); }},
               {"next page", OnPage("processing"), [&] { Click(window.GetPreviousButton()); }},
               {"back", OnPage("components"),
                [&] {
                    record();
                    Click(window.GetPreviousButton());
                }},
               {"back to the configuration", OnPage("configuration"), [&] { Click(window.GetNextButton()); }},
               {"forward again", OnPage("components"),
                [&] {
                    record();
                    Click(window.GetNextButton());
                }},
               {"done", OnPage("processing"), [&] { RequestClose(&window); }}});
        window.ShowModal(nullptr);
        const char* name = list ? "list" : "boxes";
        EXPECT_EQ(seen, (std::vector<std::vector<int>>{{0, 1}, {1, 0}, {0, 1}})) << name;
        // The first seven characters hold just A and B, which leaves out the added groups in the
        // list's case. They show the second Next's values, which replaced the A=1 B=0 of the
        // first.
        EXPECT_EQ(Enabled(window.GetDefinition()).substr(0, 7), "A=0 B=1") << name;
    }
}

// With setup="0" on the configuration in force, Next leads from the configuration page directly to
// processing. A, which belongs to "lite" alone, must still be written as 0, or it would be
// installed against the choice.
TEST_F(ComponentsPageTest, ASkippedPageStillWritesTheConfigurationsChoice)
{
    YLargeResourceLibrary& container =
        Pack("name=\"Demo\"", "<configuration id=\"full\" name=\"Full\" setup=\"0\"/>"
                              "<configuration id=\"lite\" name=\"Lite\"/>"
                              "<files name=\"A\" configurations=\"lite\"/><files name=\"B\"/>");
    YSetupWindow window(container, WithoutInstalling());
    Steps({{"configuration", OnPage("configuration"), [&] { Click(window.GetNextButton()); }},
           {"skipped", OnPage("processing"), [&] { RequestClose(&window); }}});
    window.ShowModal(nullptr);
    EXPECT_EQ(Enabled(window.GetDefinition()), "A=0 B=1");
}

// Nine components are needed here, so that the checks read are those of the list and not of boxes.
TEST_F(ComponentsPageTest, StateLoadedIntoTheComponentListClearsItsChecks)
{
    YLargeResourceLibrary& container = Pack("name=\"Demo\"", Groups(9));
    YSetupWindow window(container, WithoutInstalling());
    YComponentSetupPage* page = Page(window);
    ASSERT_NE(page, nullptr);
    // Everything has to start checked, or the zeros at the end would not show that loading cleared
    // them.
    ASSERT_EQ(Checks(*page), std::vector<int>(9, 1));
    // Components have no text to be found by: nothing of a stored state applies to them.
    YXmlItem stored;
    // The stored state asks for Part 1 to be checked. Its row ends at 0 like the others, so
    // loading clears the checks and the stored item then matches no component.
    stored.name = Y("componentpanel");
    YXmlItem* item = stored.GetOrAddSubItem(Y("item"));
    item->SetAttribute(Y("id"), Y("Part 1"));
    item->SetAttribute(Y("check"), Y("1"));
    page->GetList()->LoadState(stored);
    EXPECT_EQ(Checks(*page), std::vector<int>(9, 0));
}

// An unnamed copy takes its name from its group. Here the group has none either, so there is no
// name to gather by, and the window's constructor throws.
TEST_F(ComponentsPageTest, AnUnnamedCopyInAnUnnamedGroupFailsTheWindow)
{
    YLargeResourceLibrary& container = Pack("name=\"Demo\"", "<files><copy/></files>");
    try {
        // The window is built inside the try block because the constructor itself must fail; the
        // next line is reached only when it does not.
        YSetupWindow window(container, WithoutInstalling());
        ADD_FAILURE() << "the window was built";
    } catch (const YException& failure) {
        EXPECT_EQ(S(failure.GetMessage()), "Could not find required attribute (name).");
    }
}

} // namespace
