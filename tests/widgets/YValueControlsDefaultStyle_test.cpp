// Value controls and tab sets under the built-in default style: pictures compared with their goldens
// (every kind in the normal, hovered, focused and disabled states, and a dialog of labelled controls
// with an interval, a switcher and tab sets scrolled and fitted), and a tracker's rail and value
// field as the style lays them out.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "controls/YTextLayout.h"
#include "io/YMessageService.h"
#include "lists/YEditTextDialog.h"
#include "styles/DefaultStyleTestSupport.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YEdit.h"
#include "widgets/YLabeledControls.h"
#include "widgets/YTabSet.h"
#include "widgets/YValueControls.h"
#include "windowing/YKeyCodes.h"
#include "xml/YValueNumber.h"
#include "xml/YValueUnits.h"

namespace {

using namespace widgettest;
using statictest::Place;
using statictest::TestWindow;

// One line, centred both ways. The knobs' labels use it as well as the tabs, while the labels in
// front of a control use the left-aligned form below.
constexpr uint8_t TabText = YTextLayout::SingleLine | YTextLayout::CenterV | YTextLayout::CenterH;

YContent Text(const char* text)
{
    return YContent::FromText(YString::FromUtf8(text), TabText);
}

// A label in front of its control, as the framework's dialogs make them: left in its column.
YContent Label(const char* text)
{
    return YContent::FromText(YString::FromUtf8(text), YTextLayout::SingleLine | YTextLayout::CenterV);
}

// The order of the names gives the tabs their indexes from 0, which the tests use later: with One,
// Two and Six, index 1 selects Two and index 2 asks for the rectangle of Six.
void AddTabs(YTabSet& tabs, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        tabs.AddTab(Text(name), nullptr, 0);
    }
}

// The style is loaded anew for every test and lives as long as the fixture, longer than the
// windows the tests make. A test therefore detaches its window from the style and clears the
// window's style before that window goes.
class DefaultStyleTest : public WidgetTest
{
protected:
    DefaultStyleTest() { defaultstyletest::LoadBuiltinStyle(library, textured); }

    void ExpectPicture(const YBitmap& picture, const char* name)
    {
        // The skip leaves this method but not the test that called it: statements after the call
        // still run, and checks made before it still count. Callers can clean up after it as
        // usual.
        if (!TextGoldensComparable()) {
            GTEST_SKIP() << "text goldens were made with another FreeType";
        }
        drawingtest::ExpectGolden(picture, std::string("widgets/") + name + ".png");
    }

    YResourceLibrary library;
    YTexturedStyle textured;
};

// A picture of the control made by the function, in a window of its own, in one draw state.
enum class State
{
    Normal,
    Hovered,
    Focused,
    Disabled
};

// The picture is a sheet of seven rows, one for each kind, and four columns, one for each state. A
// cell is drawn in a window of its own and then copied, so a single golden covers the 28
// combinations.
TEST_F(DefaultStyleTest, ValueControlsAndTabSetsInEveryDrawState)
{
    using Make = std::function<YControl*(YControl&)>;
    struct Row
    {
        const char* name;
        // 0 keeps the width the control has when it is made, as the knob and the rotator do here.
        int32_t width;
        // Makes the control as a child of the window it is given. The function runs once per cell,
        // so the values start afresh in each state.
        Make make;
    };
    const Row rows[] = {
        {"tracker", 180,
         [](YControl& w) {
             return new YTracker(&w, "tracker", new YValueInt32(YValueRef<int32_t>(30), 0, 100), true);
         }},
        {"interval tracker", 180,
         [](YControl& w) {
             return new YTracker(&w, "interval", new YValueInt32(YValueRef<int32_t>(2), 0, 10), true,
                                 new YValueInt32(YValueRef<int32_t>(7), 0, 10), true);
         }},
        {"knob", 0,
         [](YControl& w) {
             auto* knob = new YKnob(&w, "knob", new YValueInt32(YValueRef<int32_t>(60), 0, 100), true);
             knob->SetLabel(Text("Gain"));
             return knob;
         }},
        {"rotator", 0,
         [](YControl& w) {
             return new YRotator(&w, "rotator", new YValueInt32(YValueRef<int32_t>(25), 0, 100), true);
         }},
        {"switcher", 130,
         [](YControl& w) {
             return new YSwitcher(&w, "switcher", new YValueInt32(YValueRef<int32_t>(5), 0, 10), true);
         }},
        {"value button", 130,
         [](YControl& w) {
             return new YValueButton(&w, "button", new YValueInt32(YValueRef<int32_t>(40), 0, 100), true);
         }},
        {"tab set", 190,
         [](YControl& w) {
             auto* tabs = new YTabSet(&w, "tabs", false);
             AddTabs(*tabs, {"One", "Two", "Six"});
             tabs->SetSelected(1, false);
             return tabs;
         }},
    };
    const State states[] = {State::Normal, State::Hovered, State::Focused, State::Disabled};
    constexpr int32_t CellWidth = 250;
    constexpr int32_t CellHeight = 70;
    constexpr int32_t Margin = 8;
    YBitmap sheet;
    sheet.Create(CellWidth * 4, CellHeight * static_cast<int32_t>(std::size(rows)), false);
    // Gives a known colour to the places that the copy below may leave out, so the sheet does not
    // depend on what a new bitmap holds.
    sheet.Fill(YColor::FromRGBA(0, 0, 0));
    for (size_t r = 0; r < std::size(rows); ++r) {
        for (size_t s = 0; s < std::size(states); ++s) {
            TestWindow window(CellWidth + 40, CellHeight + 60);
            // Set before the control is made, because the width and height read from the control a
            // few lines below should be those it has under this style.
            window.SetStyle(&textured);
            YControl* control = rows[r].make(window);
            Place(*control, Margin, Margin, rows[r].width > 0 ? rows[r].width : control->width,
                  control->height);
            // The arrow buttons take their icons' size.
            control->ComputeMinimalSizes();
            Open(window);
            // The window gives its first control the focus; only the focused state keeps it.
            window.SetFocusedControl(nullptr);
            // The loss of the focus is worked off before the state is applied, so that no cell but
            // the focused ones is drawn with a focus mark.
            Settle();
            switch (states[s]) {
            case State::Normal:
                break;
            case State::Hovered:
                // The middle of the tab set would fall on its middle tab, which is the selected
                // one. Pointing at the centre of tab 2 shows the hover on a tab that can have it.
                if (auto* tabs = dynamic_cast<YTabSet*>(control)) {
                    // An unselected tab shows the hover.
                    const YRect last = tabs->GetTabRectangle(2);
                    Move(Screen(*tabs, (last.left + last.right) / 2, (last.top + last.bottom) / 2));
                } else {
                    Move(Screen(*control, control->width / 2, control->height / 2));
                }
                break;
            case State::Focused:
                control->SetFocus();
                Settle();
                break;
            case State::Disabled:
                control->SetEnabled(false);
                Settle();
                break;
            }
            const YBitmap picture = Capture(window);
            // The cell: the control with a margin of the window's ground around it.
            const int32_t left = control->originX - Margin;
            // The cell starts 8 pixels above and left of the control, wherever the layout has put
            // it.
            const int32_t top = control->originY - Margin;
            for (int32_t y = 0; y < CellHeight; ++y) {
                for (int32_t x = 0; x < CellWidth; ++x) {
                    const int32_t sx = left + x;
                    const int32_t sy = top + y;
                    // The cell may reach past the picture on any side; such pixels are left in the
                    // sheet's black instead of being read from outside the bitmap.
                    if (sx >= 0 && sy >= 0 && sx < picture.GetWidth() && sy < picture.GetHeight()) {
                        // Both bitmaps are stored row by row. For row 2, column 3, x 5 and y 4 the
                        // target is (2 * 70 + 4) * 1000 + 3 * 250 + 5 = 144755.
                        sheet.GetPixels()[(static_cast<int32_t>(r) * CellHeight + y) * sheet.GetWidth() +
                                          static_cast<int32_t>(s) * CellWidth + x] =
                            picture.GetPixels()[sy * picture.GetWidth() + sx];
                    }
                }
            }
            // The style outlives this window, which is destroyed at the end of the loop's body, so
            // the tie between them is undone from both sides first.
            textured.DetachControl(&window);
            window.SetStyle(nullptr);
            // Takes the pointer away from where the controls are, or the cell after a hovered one
            // could start out hovered too.
            Move(YPoint{0, 0});
        }
    }
    ExpectPicture(sheet, "value_controls_states");
}

TEST_F(DefaultStyleTest, ARotatorsDialIsWholeAboveItsValueStrip)
{
    int32_t stripWidth = 0;
    int32_t strip = 0;
    // The strip's height is read from the style's own image and not written down here, so the test
    // follows a change of that image. Without the image there is nothing to measure.
    ASSERT_TRUE(textured.rotator.valueButton.states[0]);
    textured.rotator.valueButton.states[0]->GetSize(stripWidth, strip);
    ASSERT_GT(strip, 0);
    struct Case
    {
        const char* name;
        int32_t width;
        int32_t height;
    };
    // 0 takes the size the rotator has when it is made. The other two sizes check that the dial
    // stays whole when the control is much wider than high, and when both grow.
    const Case cases[] = {{"the style's size", 0, 0}, {"wide", 90, 54}, {"big", 120, 100}};
    for (const Case& c : cases) {
        TestWindow window(160, 140);
        window.SetStyle(&textured);
        auto* rotator =
            new YRotator(&window, "rotator", new YValueInt32(YValueRef<int32_t>(25), 0, 100), true);
        const int32_t width = c.width > 0 ? c.width : rotator->width;
        const int32_t height = c.height > 0 ? c.height : rotator->height;
        // Unfocused: the focus mark would frame the whole control.
        rotator->tabStop = false;
        Place(*rotator, 10, 10, width, height);
        Open(window);
        const YBitmap picture = Capture(window);
        // The dial's rows above the strip: a round dial starts and ends with short rows.
        const int32_t left = rotator->originX;
        const int32_t top = rotator->originY;
        // The window's ground, taken two pixels left of the rotator. Any pixel of another colour
        // counts as part of the dial.
        const uint32_t ground = drawingtest::PixelAt(picture, left - 2, top);
        std::vector<int32_t> rows;
        // Ends where the value's strip begins. Rows without ink are left out, so the first and
        // last entries are the dial's own edges even if it is placed with a gap above or below.
        for (int32_t y = top; y < top + height - strip; ++y) {
            int32_t inked = 0;
            for (int32_t x = left; x < left + width; ++x) {
                inked += drawingtest::PixelAt(picture, x, y) != ground ? 1 : 0;
            }
            if (inked > 0) {
                rows.push_back(inked);
            }
        }
        // More than eight rows are needed to speak of a shape, and front and back may not be
        // called on an empty list.
        ASSERT_GT(rows.size(), 8u) << c.name;
        const int32_t widest = *std::max_element(rows.begin(), rows.end());
        // A round shape begins with a row shorter than half its widest: with 40 pixels at the
        // widest, the first row must have fewer than 20. A dial cut by an edge would begin, or
        // end, with a long row.
        EXPECT_LT(rows.front() * 2, widest) << c.name << ": the dial's top is not cut flat";
        EXPECT_LT(rows.back() * 2, widest) << c.name << ": the dial ends above the value's strip";
        textured.DetachControl(&window);
        window.SetStyle(nullptr);
    }
}

TEST_F(DefaultStyleTest, ADialogOfLabelledValueControlsAndTabSets)
{
    TestWindow window(420, 420);
    window.SetStyle(&textured);
    YAddLabeledValueControl(&window, 0, Label("Volume"), "volume",
                            new YValueVolume(YValueRef<double>(0.5), 0.0, 1.0), true);
    YAddLabeledValueControl(&window, 0, Label("Pan"), "pan",
                            new YValuePan(YValueRef<double>(-0.4), -1.0, 1.0), true);
    YAddLabeledValueControl(&window, 2, Label("Frequency"), "frequency",
                            new YValueFrequency(YValueRef<double>(1000.0), 20.0, 20000.0), true);
    YAddLabeledValueControl(&window, 2, Label("Steps"), "steps",
                            new YValueInt32(YValueRef<int32_t>(3), 0, 10), true);
    YAddLabeledValueControlOrKnob(&window, 1, Text("Drive"), "drive",
                                  new YValueVolume(YValueRef<double>(0.25), 0.0, 1.0), true);
    YAddLabeledValueControlOrKnob(&window, 1, Text("Mix"), "mix",
                                  new YValuePercents(YValueRef<double>(0.8), 0.0, 1.0), true);
    // Two values make an interval, here from 20 to 65 on one rail.
    YAddLabeledControl(&window, Label("Band"),
                       new YTracker(&window, "band", new YValueInt32(YValueRef<int32_t>(20), 0, 100), true,
                                    new YValueInt32(YValueRef<int32_t>(65), 0, 100), true));
    YAddLabeledControl(&window, Label("Preset"),
                       new YSwitcher(&window, "preset", new YValueInt32(YValueRef<int32_t>(4), 1, 16), true));
    // The last argument tells the two tab sets apart: this one has it false and shows seven tabs,
    // the other has it true and shows five.
    auto* scrolled = new YTabSet(&window, "scrolled", false);
    AddTabs(*scrolled, {"General", "Audio", "Display", "Network", "Advanced", "Plugins", "About"});
    YAddLabeledControl(&window, Label("Scrolled"), scrolled);
    auto* fitted = new YTabSet(&window, "fitted", true);
    AddTabs(*fitted, {"General", "Audio", "Display", "Network", "Advanced"});
    YAddLabeledControl(&window, Label("Fitted"), fitted);
    window.autoDetectMinimalSize = true;
    Open(window);
    // Index 5 is Plugins, the sixth of the seven tabs, and index 3 in the other set is Network.
    // Both are selected once the window is open and laid out.
    scrolled->SetSelected(5, false);
    fitted->SetSelected(3, false);
    // Nothing keeps the focus, so the picture holds no focus mark.
    window.SetFocusedControl(nullptr);
    Settle();
    const YBitmap picture = Capture(window);
    // Every label starts where its column starts.
    std::vector<int32_t> starts;
    for (const YControl* label : window.GetChildren()) {
        const std::string id = label->GetId().ToStdUtf8();
        // The length is checked first because the subtraction is unsigned: for an id of three
        // characters it would wrap to a huge position and compare would throw.
        if (id.size() < 5 || id.compare(id.size() - 5, 5, "Label") != 0) {
            continue;
        }
        const uint32_t ground = drawingtest::PixelAt(picture, label->originX, label->originY);
        // Starts at the label's right edge, so a label without ink reports that edge and breaks
        // the comparison of the starts.
        int32_t first = label->originX + label->GetEffectiveWidth();
        for (int32_t y = label->originY; y < label->originY + label->GetEffectiveHeight(); ++y) {
            // The bound is the best column so far, so later rows are searched only to its left.
            // After the last row it is the leftmost inked column of the whole label.
            for (int32_t x = label->originX; x < first; ++x) {
                if (drawingtest::PixelAt(picture, x, y) != ground) {
                    first = x;
                }
            }
        }
        starts.push_back(first);
    }
    // Volume, Pan, Frequency, Steps, Band, Preset, Scrolled and Fitted. Drive and Mix do not add
    // to the count.
    ASSERT_EQ(starts.size(), 8u);
    EXPECT_EQ(
        *std::max_element(starts.begin(), starts.end()) - *std::min_element(starts.begin(), starts.end()), 0);
    ExpectPicture(picture, "labelled_value_dialog");
    textured.DetachControl(&window);
    window.SetStyle(nullptr);
}

TEST_F(DefaultStyleTest, ATrackerTracksOnTheStylesRailAndEntersInItsField)
{
    // The field and the border are asked of the style, so the click positions below move with it.
    const int32_t field = textured.tracker.GetValueButtonWidth();
    const int32_t border = textured.tracker.borderSize;
    ASSERT_GT(field, 0);
    struct Case
    {
        const char* name;
        int32_t width;
        int32_t x;
        double value; // -1: the entry is asked for instead
    };
    // A wide tracker's rail ends one pixel before its field; the track lies inside its borders.
    const int32_t wide = 221;
    const int32_t railEnd = wide - field - 1;
    const int32_t narrow = field; // too narrow for a field: the rail takes the whole width
    // With a field of 40 and a border of 3, say, the rail ends at 180 and the track is 174 long.
    // Its middle is then x = 3 + 87 = 90 and stands for 1000 * 87 / 174 = 500. The halves are
    // whole-number divisions in the position and the expected value alike, so an odd length still
    // agrees.
    const Case cases[] = {
        {"the track's first pixel", wide, border, 0.0},
        {"the track's end", wide, railEnd - border, 1000.0},
        {"left of the track", wide, 0, 0.0},
        {"the middle of the track", wide, border + (railEnd - 2 * border) / 2,
         1000.0 * ((railEnd - 2 * border) / 2) / (railEnd - 2 * border)},
        {"the value field", wide, wide - field / 2, -1.0},
        {"the middle of a narrow tracker", narrow, narrow / 2,
         1000.0 * (narrow / 2 - border) / (narrow - 2 * border)},
    };
    for (const Case& c : cases) {
        // Collects the message requests made during the case. None may arrive: the entry is a
        // window of the tracker's own and does not go through the message service.
        YScriptedResponder answers;
        YMessageResponderScope answering(answers);
        TestWindow window(260, 60);
        window.SetStyle(&textured);
        // The start of 300 is not the expected value of any row, so a click without effect cannot
        // pass.
        auto* value = new YValueDouble(YValueRef<double>(300.0), 0.0, 1000.0);
        auto* tracker = new YTracker(&window, "tracker", value, true);
        Place(*tracker, 10, 10, c.width, tracker->height);
        Open(window);
        Click(Screen(*tracker, c.x, tracker->height / 2));
        EXPECT_TRUE(answers.GetRequests().empty()) << c.name;
        // A negative value lies outside the range of 0 to 1000, so it can serve as the sign for
        // the entry.
        if (c.value < 0) {
            // The value's own entry window, answered with a typed value and Enter.
            YEditTextDialog* dialog = tracker->GetEntryDialog();
            ASSERT_NE(dialog, nullptr) << c.name;
            EXPECT_TRUE(dialog->IsWindowVisible()) << c.name;
            dialog->GetEditor()->SetText(YString("125"));
            // The text is put into the editor directly; the Enter that confirms it is real input,
            // sent to whichever window has the keyboard.
            display.PressKey(YKeyCodes::Return, u'\r');
            display.ReleaseKey(YKeyCodes::Return);
            Settle();
            EXPECT_DOUBLE_EQ(value->GetValue(), 125.0) << c.name;
        } else {
            // A click on the rail must set the value without an entry window being made.
            EXPECT_EQ(tracker->GetEntryDialog(), nullptr) << c.name;
            EXPECT_DOUBLE_EQ(value->GetValue(), c.value) << c.name;
        }
        textured.DetachControl(&window);
        window.SetStyle(nullptr);
    }
}

} // namespace
