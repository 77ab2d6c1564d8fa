// What each common control writes about its kind for help pages, with and without its own help text
// and text entry, and the help text of a panel built from its controls' descriptions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/ControlsTexts.h"
#include "controls/StaticTestSupport.h"
#include "controls/YPanel.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YComboEdit.h"
#include "widgets/YEdit.h"
#include "widgets/YPiano.h"
#include "widgets/YProgressBar.h"
#include "widgets/YSplitter.h"
#include "widgets/YTabSet.h"
#include "widgets/YValueControls.h"
#include "widgets/YVector2DEditor.h"
#include "widgets/YZoomer.h"
#include "xml/YValueNumber.h"
#include "xml/YXmlItem.h"

namespace {

using statictest::TestWindow;

// The shared lines, as the help pages show them.
const char* const E1 = "<control>Shift+arrows/home/end</control> modifies selection.";
// The edit, multi-line edit and combo edit expect E1 to E5 in this order. The strings are compared
// character for character, so a change to the wording in the controls has to be repeated here
// exactly.
const char* const E2 = "<control>Ctrl+C</control> copies selected text to clipboard.";
const char* const E3 =
    "<control>Ctrl+V</control> pastes text from clipboard replacing selected text or inserting it "
    "into current cursor position.";
const char* const E4 = "<control>Ctrl+A</control> selects the whole text.";
const char* const E5 =
    "<control>Ctrl+Tab</control> inserts a tabulator character. This combination is provided "
    "because tab key alone moves keyboard focus to the next control.";
// Shared by the tracker with one number and the one with two; only their names and lines differ.
const char* const T =
    "Tracker (also known an slider) is an alternative to common knob control. However the tracker "
    "is typically quite small, easy to use and capable of quite high precision and in most cases "
    "provides immediate text or similar representation of value you are editing.";
// V1 to V4 are common to the single-value tracker, the knob, the rotator and the value button. The
// line about text entry comes last in their lists, so losing the entry flag just shortens the list
// by one.
const char* const V1 = "<control>Click/drag using left mouse button</control> to change the value.";
const char* const V2 = "<control>Right mouse button</control> selects default value.";
const char* const V3 =
    "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using "
    "<control>middle mouse button</control> or using <control>left mouse button while holding "
    "Ctrl</control> modifies the value more accurately.";
const char* const V4 =
    "<control>Home key</control> configures minimal possible value, conversely <control>end "
    "key</control> setups a maximal one.";
// Expected for trackers, knobs and the rotator but not for the value button, whose list goes from
// V4 straight to its own entry line. For the interval tracker it stands between I5 and I6.
const char* const V5 =
    "<control>Esc or Backspace keys</control> restore the original value when hit during dragging.";
// Expected only while the control has its EntryAllowed flag; once WithoutEntry clears it, this
// line must disappear from the description.
const char* const V6 = "<control>Shift + left mouse button</control> lets you edit the value as text.";
// An interval has a bottom and a top limit, so the lines for clicking and for text entry come in
// pairs: I1 and I2 for the bottom with the left button, I3 and I4 for the top with the right.
// Without text entry I2 and I4 go, which leaves I1, I3, I5, V5, I6.
const char* const I1 = "<control>Click/drag using left mouse button</control> to change the bottom limit.";
const char* const I2 = "<control>Shift + left mouse button</control> lets you edit the bottom value as text.";
const char* const I3 = "<control>Click/drag using right mouse button</control> to change the top limit.";
const char* const I4 = "<control>Shift + right mouse button</control> lets you edit the top value as text.";
const char* const I5 =
    "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using "
    "<control>middle mouse button</control> or using <control>left mouse button while holding "
    "Ctrl</control> modifies the bottom limit more accurately.";
const char* const I6 =
    "<control>Home key</control> configures minimal possible value, conversely <control>End "
    "key</control> setups maximal one to the bottom limit. Hold <control>Alt key</control> to "
    "apply remarked tasks to the top limit.";
// The rotator expects this text and the name "Knob" too, so its description is the same as a
// knob's.
const char* const KnobText = "Knob is an alternative to trackers, which simulates physical knobs.";

// Makes a new number in the range 0 to 1000 on each call, so the two ends of an interval never
// share one. The tests hand the pointer to the control and don't delete it themselves.
YValueDouble* Number(double value)
{
    return new YValueDouble(YValueRef<double>(value), 0, 1000);
}

// Clears only the EntryAllowed bit and leaves the other derived flags as they were. The & is
// computed as int, hence the cast back to eight bits. Returning the same pointer type lets a case
// build, change and return the control in one expression.
template <class Control> Control* WithoutEntry(Control* control)
{
    control->derivedFlags = static_cast<uint8_t>(control->derivedFlags & ~YControlValue::EntryAllowed);
    return control;
}

class WidgetDescriptionsTest : public widgettest::WidgetTest
{
};

// Each case runs twice, without and with a help text, and checks what Describe writes into an
// empty item: first the attributes, then the sub-items in order. The help text may only add an
// attribute; name, description and lines have to stay the same.
TEST_F(WidgetDescriptionsTest, EveryControlDescribesItsKindAndUseWithItsHelpText)
{
    struct Case
    {
        const char* name;
        // Building is put off until a window is passed in, since each run needs a fresh one. The
        // lambdas return different control types, which are converted to YControl* here.
        std::function<YControl*(TestWindow&)> make;
        const char* controlName;
        const char* description;
        // The expected sub-items in order; an empty list means that the description has none, as
        // for the progress bar.
        std::vector<const char*> lines;
    };
    const std::vector<Case> cases = {
        {"progress bar",
         [](TestWindow& w) { return new YProgressBar(&w, "c", 0, 100); },
         "Progress-bar",
         "Progressbar shows state during a time consuming operation. The operation shall finish when the "
         "percentage reaches 100%.",
         {}},
        {"edit",
         [](TestWindow& w) { return new YEdit(&w, "c", "text", false); },
         "Edit",
         "Edit control provides standard way to specify any kind of text string. It can have limited length "
         "or "
         "limited set of allowed characters. ",
         {E1, E2, E3, E4, E5}},
        {"multi-line edit",
         [](TestWindow& w) { return new YMultiLineEdit(&w, "c", "text", false); },
         "Edit",
         "Edit control provides standard way to specify any kind of text string. It can have limited length "
         "or "
         "limited set of allowed characters. ",
         {E1, E2, E3, E4, E5}},
        {"combo edit",
         [](TestWindow& w) { return new YComboEdit(&w, "c", "text"); },
         "Combo-edit",
         "Combo-edit control is editable like normal editor, however you can use button located on the right "
         "side to show a menu containing predefined values ",
         {E1, E2, E3, E4, E5,
          "<control>Up, Down or Space key</control> or a click on the button shows the menu."}},
        {"switcher",
         [](TestWindow& w) { return new YSwitcher(&w, "c", Number(1), true); },
         "Switcher",
         "Switcher is an alternative to tracker or knob controls, but it has only a limited set of values.",
         {"<control>Left mouse button</control> shows a menu with list of all possible values. This function "
          "might "
          "be unavailable in certain cases when the number of possible values is too high.",
          "<control>Up</control> and <control>down</control> arrow keys, <control>buttons</control> in the "
          "control "
          "and <control>mouse-wheel</control> increase or decrease the value."}},
        {"tracker",
         [](TestWindow& w) { return new YTracker(&w, "c", Number(1), true); },
         "Tracker",
         T,
         {V1, V2, V3, V4, V5, V6}},
        {"tracker without text entry",
         [](TestWindow& w) { return WithoutEntry(new YTracker(&w, "c", Number(1), true)); },
         "Tracker",
         T,
         {V1, V2, V3, V4, V5}},
        {"interval tracker",
         [](TestWindow& w) { return new YTracker(&w, "c", Number(1), true, Number(2), true); },
         "Interval tracker",
         T,
         {I1, I2, I3, I4, I5, V5, I6}},
        {"interval tracker without text entry",
         [](TestWindow& w) { return WithoutEntry(new YTracker(&w, "c", Number(1), true, Number(2), true)); },
         "Interval tracker",
         T,
         {I1, I3, I5, V5, I6}},
        {"knob",
         [](TestWindow& w) { return new YKnob(&w, "c", Number(1), true); },
         "Knob",
         KnobText,
         {V1, V2, V3, V4, V5, V6}},
        {"knob without text entry",
         [](TestWindow& w) { return WithoutEntry(new YKnob(&w, "c", Number(1), true)); },
         "Knob",
         KnobText,
         {V1, V2, V3, V4, V5}},
        {"rotator",
         [](TestWindow& w) { return new YRotator(&w, "c", Number(1), true); },
         "Knob",
         KnobText,
         {V1, V2, V3, V4, V5, V6}},
        {"value button",
         [](TestWindow& w) { return new YValueButton(&w, "c", Number(1), true); },
         "Value button",
         "Value button is an alternative to the tracker and its main advantage is that it is very small. In "
         "some "
         "cases the button simply serves as a clickable item and a menu is shown when clicked. However mouse "
         "wheel "
         "and other controls still do work.",
         {V1, V2, V3, V4,
          "<control>Shift + left mouse button</control> or <control>double-click using left mouse "
          "button</control> "
          "lets you edit the value as text."}},
        {"value button without text entry",
         [](TestWindow& w) { return WithoutEntry(new YValueButton(&w, "c", Number(1), true)); },
         "Value button",
         "Value button is an alternative to the tracker and its main advantage is that it is very small. In "
         "some "
         "cases the button simply serves as a clickable item and a menu is shown when clicked. However mouse "
         "wheel "
         "and other controls still do work.",
         {V1, V2, V3, V4}},
        {"zoomer",
         [](TestWindow& w) { return new YZoomer(&w, "c"); },
         "Zoomer",
         "Zoomer provides a simple way to zoom and move in an enlargeable view. ",
         {"<control>Plus (+) button</control> zooms-in.", "<control>Minus (-) button</control> zooms-out.",
          "<control>Slash (/) button</control> zooms to default ratio, which typically means full "
          "zoom-out."}},
        {"tab set",
         [](TestWindow& w) { return new YTabSet(&w, "c", false); },
         "Tab-set",
         "Tab-set is typically used whereever there is too much to edit, but not enough space to fit. It can "
         "be "
         "also used to switch between possible alternatives.",
         {"<control>Left mouse button</control> selects a tab.",
          "<control>Right mouse button</control> shows a menu containing all of the tabs. This can be useful "
          "when "
          "there are too many of them and cannot fit in the control.",
          "<control>Left and right arrows</control> select neighboring tab.",
          "Click on one of the buttons on the border to scroll in the control and show currently invisible "
          "tabs."}},
        {"splitter",
         [](TestWindow& w) { return new YSplitter(&w, "c", false); },
         "Splitter",
         "Splitter is typically used to subdivide an area between multiple editors. ",
         {"<control>Drag a separator</control> to resize a row or column.",
          "<control>Drag a crossing of two separators</control> to resize all affected rows and columns."}},
        {"piano",
         [](TestWindow& w) { return new YPiano(&w, "c", true); },
         "Piano",
         "Piano provides easy way to mark a set of keys for some purpose.",
         {"<control>Left mouse button</control> marks or unmarks particular key.",
          "<control>Mouse-wheel</control> or <control>border buttons</control> scroll the piano if it cannot "
          "fit."}},
        {"frequency piano",
         [](TestWindow& w) {
             // This piano is built from an edit and a panel, both created in the same window. Only
             // the piano is returned and described, and its description must equal that of the
             // plain piano.
             auto* edit = new YEdit(&w, "edit", "440", false);
             return new YValueFrequencyTextEditorPiano(*edit, *new YPanel(&w, "panel", false), 20, 20000);
         },
         "Piano",
         "Piano provides easy way to mark a set of keys for some purpose.",
         {"<control>Left mouse button</control> marks or unmarks particular key.",
          "<control>Mouse-wheel</control> or <control>border buttons</control> scroll the piano if it cannot "
          "fit."}},
        {"vector editor",
         [](TestWindow& w) { return new YVector2DEditor(&w, "c", YValueRef<YVector2D>()); },
         "Vector editor",
         "Vector editor is a simple control used to specify a 2D vector.",
         {"<control>Click/drag using left mouse button</control> to set the vector direction."}},
    };
    for (const Case& c : cases) {
        for (const bool helped : {false, true}) {
            const std::string label = std::string(c.name) + (helped ? " with help" : "");
            // A fresh window and control for each pass keep the help text of one pass out of the
            // next.
            TestWindow window(300, 200);
            YControl* control = c.make(window);
            if (helped) {
                control->SetHelp("Help of the control");
            }
            YXmlItem item;
            control->Describe(item);

            // Expected in both passes, so the answer must not depend on whether SetHelp was
            // called.
            EXPECT_TRUE(control->ProvidesOwnHelp()) << label;
            // The two attributes are controlname and control; a help text adds info as the third.
            // The exact count also catches an attribute that the checks below don't ask for.
            EXPECT_EQ(item.GetAttributeCount(), helped ? 3 : 2) << label;
            // The default "(none)" separates a missing attribute from one with empty text: without
            // help, info must not be written at all.
            EXPECT_EQ(item.GetAttribute("info", "(none)").ToStdUtf8(),
                      helped ? "Help of the control" : "(none)")
                << label;
            EXPECT_EQ(item.GetAttribute("controlname", "").ToStdUtf8(), c.controlName) << label;
            EXPECT_EQ(item.GetAttribute("control", "").ToStdUtf8(), c.description) << label;
            std::vector<std::string> lines;
            for (int32_t index = 0; index < item.GetSubItemCount(); ++index) {
                EXPECT_EQ(item.GetSubItem(index)->name.ToStdUtf8(), "controlitem")
                    << label << " line " << index;
                lines.push_back(item.GetSubItem(index)->text.ToStdUtf8());
            }
            // Comparing whole lists checks the number and order of the lines as well as their
            // words. The expected pointers are turned into std::string first, because comparing
            // const char* values would compare addresses.
            EXPECT_EQ(lines, std::vector<std::string>(c.lines.begin(), c.lines.end())) << label;
        }
    }
}

// Puts an edit with help and a button without it into a panel, then follows the text from the
// panel up to the window while hasHelp and helpDetails change. The order counts, as each check
// relies on the flags set before it.
TEST_F(WidgetDescriptionsTest, APanelsHelpTextHoldsOnlyTheHelpTextsOfItsControls)
{
    TestWindow window(300, 200);
    auto* panel = new YPanel(&window, "panel", false);
    auto* edit = new YEdit(panel, "name", "", false);
    edit->SetHelp("Name");
    // The button has no help text, so it must add nothing to the panel's text, not even a
    // separator.
    new YButton(panel, "ok", YContent::FromLiteral("OK", 0));
    // The separator goes in front of an entry, even the first, so the panel's text begins with it.
    const std::string name = std::string(ControlsTexts::HelpTextSeparator) + "Name";

    EXPECT_EQ(panel->BuildHelpText().ToStdUtf8(), name);
    // Without help of its own the panel stands in the window's text by its own help text alone.
    EXPECT_EQ(window.BuildHelpText().ToStdUtf8(), "");
    // With it, the window takes the panel's text without a separator in front.
    panel->hasHelp = true;
    EXPECT_EQ(window.BuildHelpText().ToStdUtf8(), name);
    // hasHelp stays set here, so helpDetails alone empties the panel's text, and the window, which
    // has no other text to show, ends up empty too.
    panel->helpDetails = false;
    EXPECT_EQ(panel->BuildHelpText().ToStdUtf8(), "");
    EXPECT_EQ(window.BuildHelpText().ToStdUtf8(), "");
}

} // namespace
