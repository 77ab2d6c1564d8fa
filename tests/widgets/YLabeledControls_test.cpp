// Labelled controls in a container's two-column grid: label and control share a row, a knob spans
// both columns with its own label, unknown kinds add nothing, and hiding a control hides its label.
#include <gtest/gtest.h>

#include <string>

#include "controls/StaticTestSupport.h"
#include "controls/YLayoutGrid.h"
#include "controls/YStatic.h"
#include "widgets/YLabeledControls.h"
#include "widgets/YValueControls.h"
#include "xml/YValueNumber.h"

namespace {

using statictest::TestWindow;

// Adds labelled value controls to a window and checks which grid cells they and their labels land
// in. The adding functions create a grid when the window has none and otherwise continue in the
// existing one, so the order of the calls decides the cells. GetCell takes the column first and
// then the row, and the expected positions follow from that. A last test switches a control's
// visibility and watches the label found through the grid.
class LabeledControlsTest : public statictest::ContentControlTest
{
protected:
    static YContent Label(const char* text) { return YContent::FromText(YString::FromUtf8(text), 0x18); }
    // Makes a new object at each call, so no two controls share a value.
    static YValueDouble* Number() { return new YValueDouble(YValueRef<double>(1), 0, 10); }

    TestWindow window{300, 200};
};

TEST_F(LabeledControlsTest, KindsMakeTheirControlsInRowsOfTheGrid)
{
    struct Case
    {
        int32_t kind;
        bool orKnob;
        YControlType type; // Empty: nothing made
        bool ownLabel;     // the label is the knob's own, no static
    };
    // The two functions differ only for kind 1, a tracker in one and a knob in the other. Kinds 0
    // and 2 give a tracker and an edit either way, and kind 3 gives nothing in both.
    const Case cases[] = {
        {0, false, YControlType::Tracker, false}, {1, false, YControlType::Tracker, false},
        {2, false, YControlType::Edit, false},    {3, false, YControlType::Empty, false},
        {-1, false, YControlType::Empty, false},  {0, true, YControlType::Tracker, false},
        {1, true, YControlType::Knob, true},      {2, true, YControlType::Edit, false},
        {3, true, YControlType::Empty, false},
    };
    for (const Case& test : cases) {
        const std::string name = std::to_string(test.kind) + (test.orKnob ? " or knob" : "");
        // A window for each case, because the checks expect a single grid filled from row 0. In a
        // shared window the second case would start further down.
        TestWindow host{300, 200};
        auto* value = Number();
        YControlValue* made =
            test.orKnob ? YAddLabeledValueControlOrKnob(&host, test.kind, Label("Gain"), "gain", value, true)
                        : YAddLabeledValueControl(&host, test.kind, Label("Gain"), "gain", value, true);
        if (test.type == YControlType::Empty) {
            // An unknown kind must be turned down before anything is built: neither a lone label
            // nor an empty grid may stay behind.
            EXPECT_EQ(made, nullptr) << name;
            EXPECT_TRUE(host.GetChildren().empty()) << name;
            EXPECT_TRUE(host.GetLayouts().empty()) << name;
            continue;
        }
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->controlType, static_cast<int32_t>(test.type)) << name;
        ASSERT_EQ(host.GetLayouts().size(), 1u) << name;
        auto* grid = dynamic_cast<YLayoutGrid*>(host.GetLayouts()[0]);
        ASSERT_NE(grid, nullptr) << name;
        EXPECT_EQ(grid->GetColumnCount(), 2) << name;
        if (test.ownLabel) {
            EXPECT_EQ(grid->GetCell(0, 0), made) << name;
            EXPECT_EQ(YLayoutGrid::GetHorizontalSpan(*made), 2) << name;
            EXPECT_EQ(static_cast<YKnob*>(made)->GetLabel()->text.ToStdUtf8(), "Gain") << name;
            // One child means that no separate static was made beside the knob.
            EXPECT_EQ(host.GetChildren().size(), 1u) << name;
        } else {
            auto* label = dynamic_cast<YStatic*>(grid->GetCell(0, 0));
            ASSERT_NE(label, nullptr) << name;
            // The label's id is the control's id with "Label" appended: "gain" gives "gainLabel".
            EXPECT_EQ(label->GetId().ToStdUtf8(), "gainLabel") << name;
            EXPECT_EQ(label->GetContent()->text.ToStdUtf8(), "Gain") << name;
            EXPECT_EQ(grid->GetCell(1, 0), made) << name;
            EXPECT_EQ(made->layoutRatioX, 100) << name;
        }
        // The next control starts a new row.
        auto* next = YAddLabeledValueControl(&host, 0, Label("Pan"), "pan", Number(), true);
        // Column 1 of row 1, with the "Pan" label before it in column 0. This holds after a knob
        // too, as its span of 2 uses up row 0 just as a label and a control do.
        EXPECT_EQ(grid->GetCell(1, 1), next) << name;
    }
}

// A knob goes into the grid the container already has, at its cursor, and covers two cells; the
// cell it covers is skipped, so the next control does not land under the knob.
TEST_F(LabeledControlsTest, AKnobJoinsAnExistingGridAndSkipsTheCellItCovers)
{
    // With three columns the tracker takes column 0 and the knob columns 1 and 2, which fills row
    // 0. The "Mix" label then goes to column 0 of row 1 and its edit to column 1.
    auto* grid = new YLayoutGrid(&window, 3);
    auto* first = new YTracker(&window, "first", Number(), true);
    grid->AddControl(first);
    YControlValue* knob = YAddLabeledValueControlOrKnob(&window, 1, Label("Drive"), "drive", Number(), true);
    YControlValue* next = YAddLabeledValueControl(&window, 2, Label("Mix"), "mix", Number(), true);
    ASSERT_EQ(window.GetLayouts().size(), 1u) << "no second grid";
    EXPECT_EQ(grid->GetCell(0, 0), first);
    EXPECT_EQ(grid->GetCell(1, 0), knob);
    EXPECT_EQ(YLayoutGrid::GetHorizontalSpan(*knob), 2);
    // A span does not enter the knob in the second cell, so code that walks the cells meets it
    // once, at its left one.
    EXPECT_EQ(grid->GetCell(2, 0), nullptr) << "the covered cell stays empty";
    ASSERT_NE(dynamic_cast<YStatic*>(grid->GetCell(0, 1)), nullptr) << "the next label starts the next row";
    EXPECT_EQ(grid->GetCell(1, 1), next);
}

TEST_F(LabeledControlsTest, HidingALabelledControlHidesItsLabel)
{
    YControlValue* control = YAddLabeledValueControl(&window, 2, Label("Gain"), "gain", Number(), true);
    auto* grid = static_cast<YLayoutGrid*>(window.GetLayouts()[0]);
    // The adding function returns only the control, so its label has to be fetched from the grid,
    // where it sits in the cell to the left.
    YControl* label = grid->GetCell(0, 0);
    // Only the control is switched. The label has to follow in both directions, or a hidden
    // control would leave its caption behind.
    control->SetVisible(false);
    EXPECT_FALSE(label->visible);
    control->SetVisible(true);
    EXPECT_TRUE(label->visible);
}

} // namespace
