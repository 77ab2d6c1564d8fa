// A window holding a combo edit, a zoomer and a scroller, closed and built again: the combo's text,
// the zoomer's range and visible part and the scroller's positions come back from its state file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "controls/YLayoutSide.h"
#include "controls/YPanel.h"
#include "controls/YWindow.h"
#include "support/SystemSandbox.h"
#include "widgets/WalkTestSupport.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/YComboEdit.h"
#include "widgets/YScroller.h"
#include "widgets/YZoomer.h"
#include "windowing/YKeyCodes.h"
#include "xml/XmlTestSupport.h"
#include "xml/YXmlItem.h"

namespace {

using widgettest::WidgetTest;

// The ids "find" and "time" are looked up by the Navigation struct, and the window's id gives the
// state file its name, navigation.winstate; change them together. The text "first" and the maximum
// 60 differ from what the test sets later, so neither can pass for a restored value.
constexpr const char* NavigationWindow = R"(<window id="navigation">
  <vertical>
    <comboedit id="find" text="first"><items><item text="first"/><item text="second"/></items></comboedit>
    <zoomer id="time" vertical="0" mmin="0" mmax="60" minpagesize="1"/>
  </vertical>
</window>)";

// The window of the description with a scroller over a large block below its other controls.
struct Navigation
{
    // Builds the same controls for both windows of the test. The pointers it keeps are to controls
    // in the window's tree, so they must not be used once that window is gone.
    explicit Navigation(YWindow& window)
    {
        YXmlItem document;
        // A fatal ASSERT cannot be used in a constructor. After a failed parse the code runs on,
        // and the caller's check of Complete() ends the test.
        EXPECT_TRUE(xmltest::Parse(document, NavigationWindow));
        window.LoadFromXml(document);
        // The cast gives null both when the id is not found and when the control has another type.
        find = dynamic_cast<YComboEdit*>(walktest::FindById(window, YString("find")));
        time = dynamic_cast<YZoomer*>(walktest::FindById(window, YString("time")));
        scroller = new YScroller(&window, "view", YScroller::HorizontalBar | YScroller::VerticalBar,
                                 static_cast<int32_t>(YControlType::Panel));
        scroller->minimalClientWidth = 120;
        scroller->minimalClientHeight = 80;
        // Needs the document loaded first: the scroller joins the last layout of the window, and
        // back() on an empty list would be undefined.
        window.GetLayouts().back()->AddControl(scroller);
        // At 500 x 400 the block is far larger than the scroller's minimal 120 x 80, which leaves
        // room for the positions 150 and 90.
        auto* block = new YSpacer(scroller->GetContainer(), "block", YWindowSize{500, 400});
        (new YLayoutLeft(scroller->GetContainer()))->AddControl(block);
    }
    // To be asserted before a member is used, as both lookups can give null.
    bool Complete() const { return find != nullptr && time != nullptr && scroller != nullptr; }

    YComboEdit* find = nullptr;
    YZoomer* time = nullptr;
    YScroller* scroller = nullptr;
};

class ScrollerStateTest : public WidgetTest
{
protected:
    ScrollerStateTest()
    {
        module.name = "ScrollerStateTests";
        // Both bars get a thickness of 14: the second number for the horizontal one, the first for
        // the vertical one.
        style->defaultSizes[static_cast<size_t>(YControlType::HScrollBar)] = {40, 14};
        style->defaultSizes[static_cast<size_t>(YControlType::VScrollBar)] = {14, 40};
    }

    // Lives as long as the fixture, thus across both windows: what the first one writes is still
    // there when the second is opened.
    SystemSandbox sandbox;
};

TEST_F(ScrollerStateTest, AWindowClosedAndBuiltAgainGetsItsTextRangeAndPositionsBack)
{
    {
        // The block ends this window's life before the second is made, so the second has only the
        // state file to take its values from.
        YWindow window(nullptr, YString(), "Navigation", 1);
        Navigation controls(window);
        ASSERT_TRUE(controls.Complete());
        Open(window);
        // A bar with nothing to scroll has a maximum of 100, so a larger one shows that the range
        // already follows the block.
        ASSERT_GT(controls.scroller->GetHorizontalScrollBar()->GetMaximum(), 100);
        // The second proposal, chosen in the drop-down.
        controls.find->ShowDropDown();
        // Lets the drop-down open before the keys arrive; Down then moves from "first" to "second"
        // and Return takes it.
        Settle();
        Stroke(YKeyCodes::Down);
        Stroke(YKeyCodes::Return);
        ASSERT_EQ(controls.find->GetText().ToStdUtf8(), "second");
        // The maximum 90 lies beyond the document's 60, so the range has to be restored along with
        // the visible part. 12.5 and 7.25 are exact in binary, which lets the test compare them
        // with EXPECT_EQ after the trip through the file.
        controls.time->SetAll(0, 90, 12.5, 7.25, false);
        controls.scroller->GetHorizontalScrollBar()->SetPosition(150, true);
        controls.scroller->GetVerticalScrollBar()->SetPosition(90, true);
        Settle();
        EXPECT_EQ(controls.scroller->GetContainer()->scrollOffsetX, -150);
        window.Close(1);
    }
    // Checked between the two windows, so a state that was never written is told apart from one
    // that was not read back.
    ASSERT_TRUE(
        std::filesystem::is_regular_file(module.GetOwnDataPath().ToStdUtf8() + "/navigation.winstate"));

    YWindow window(nullptr, YString(), "Navigation", 1);
    Navigation controls(window);
    ASSERT_TRUE(controls.Complete());
    widgettest::NotifyCounter notified;
    // Watching starts after the document is loaded and before Open, so the count covers the
    // loading of the state and not the building of the controls.
    notified.Watch(*controls.time);
    Open(window);
    EXPECT_EQ(controls.find->GetText().ToStdUtf8(), "second");
    EXPECT_EQ(controls.time->GetFullMaximum(), 90.0);
    EXPECT_EQ(controls.time->GetStart(), 12.5);
    EXPECT_EQ(controls.time->GetSize(), 7.25);
    EXPECT_EQ(notified.count, 0) << "loading the zoomer's state posts nothing";
    EXPECT_EQ(controls.scroller->GetHorizontalScrollBar()->GetPosition(), 150);
    EXPECT_EQ(controls.scroller->GetVerticalScrollBar()->GetPosition(), 90);
    // The offsets are checked besides the positions: a bar could get its position back while the
    // container stayed at the start.
    EXPECT_EQ(controls.scroller->GetContainer()->scrollOffsetX, -150);
    EXPECT_EQ(controls.scroller->GetContainer()->scrollOffsetY, -90);
    window.Close(1);
}

} // namespace
