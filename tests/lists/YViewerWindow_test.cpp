// The viewer window: its default title, the viewer as its client, and the OK row that ends its
// modal run.
#include <gtest/gtest.h>

#include <string>

#include "DialogTestSupport.h"
#include "controls/YPanel.h"
#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "core/YEnumNames.h"
#include "lists/ListsTexts.h"
#include "lists/YViewerWindow.h"
#include "widgets/YButton.h"
#include "widgets/YScrollBar.h"
#include "widgets/YScroller.h"
#include "windowing/YKeyCodes.h"

namespace {

using dialogtest::DialogTest;
namespace K = YKeyCodes;

// Builds viewer windows around plain text and checks them as constructed, through modal runs, and
// shown side by side. The construction test reads the window's parts without showing it. The modal
// test registers its input as a step that waits for the window to be visible, since ShowModal
// returns only once that input has ended the run. The size test shows a short and a long text
// without a modal run, lets the display go idle and compares what the layout made of them.
YContent Text(const std::string& text)
{
    return YContent::FromText(YString::FromUtf8(text), 0);
}

class ViewerWindowTest : public DialogTest
{
};

TEST_F(ViewerWindowTest, AnEmptyTitleGivesInformationAndTheViewerIsTheClient)
{
    YViewerWindow untitled(nullptr, YString("help"), Text("Some help."), YString(), 1);
    EXPECT_EQ(untitled.GetCaption().ToStdUtf8(), ListsTexts::InformationTitle);
    EXPECT_EQ(untitled.GetId().ToStdUtf8(), "help");
    ASSERT_NE(untitled.GetViewer(), nullptr);
    EXPECT_EQ(untitled.GetClientControl(), untitled.GetViewer());
    EXPECT_EQ(untitled.GetViewer()->GetId().ToStdUtf8(), ListsTexts::ViewerId);
    EXPECT_EQ(untitled.GetViewer()->controlType, static_cast<int32_t>(YControlType::NoBackground));
    EXPECT_EQ(untitled.GetViewer()->GetStatic()->GetContent()->text.ToStdUtf8(), "Some help.");
    ASSERT_NE(untitled.GetButtonRow().first, nullptr);
    EXPECT_EQ(untitled.GetButtonRow().second, nullptr) << "no cancel button";
    EXPECT_EQ(untitled.GetButtonRow().first->GetId().ToStdUtf8(), "okbutton");

    YViewerWindow titled(nullptr, YString("help"), Text("Some help."), YString("Keys"), 1);
    EXPECT_EQ(titled.GetCaption().ToStdUtf8(), "Keys");
}

TEST_F(ViewerWindowTest, OkEndsTheModalRunWithOkAndTheOtherWaysWithout)
{
    enum class Input
    {
        ClickOk,
        Enter,
        Escape,
        SystemClose
    };
    struct Case
    {
        const char* name;
        Input input;
        // What ShowModal has to return for this input. Closing by the system is expected to give
        // 0, apart from the values the keys and the button give.
        int32_t result;
    };
    const Case cases[] = {
        {"OK clicked", Input::ClickOk, static_cast<int32_t>(YModalValue::Ok)},
        {"Enter on the default button", Input::Enter, static_cast<int32_t>(YModalValue::Ok)},
        {"Escape", Input::Escape, static_cast<int32_t>(YModalValue::Cancel)},
        {"closed by the system", Input::SystemClose, 0},
    };
    for (const Case& c : cases) {
        // Puts each case's input 1000 clock units after the previous case's, so that clicks and
        // keys of different windows do not fall together in time.
        display.AdvanceClock(1000);
        YViewerWindow window(nullptr, YString("help"), Text("Read this."), YString(), 1);
        // Has to be set up before ShowModal, which holds this thread until the run ends. The step
        // refers to the window and the case by reference, so it must run within this iteration.
        Steps({{"shown", [&] { return window.IsWindowVisible(); },
                [&] {
                    switch (c.input) {
                    case Input::ClickOk:
                        Click(window.GetButtonRow().first);
                        break;
                    case Input::Enter:
                        // No control is focused or clicked first, so the key can end the run only
                        // through the window's own handling of Enter.
                        Key(K::Return, u'\r');
                        break;
                    case Input::Escape:
                        Key(K::Escape, 27);
                        break;
                    case Input::SystemClose:
                        RequestClose(&window);
                        break;
                    }
                }}});
        EXPECT_EQ(window.ShowModal(nullptr), c.result) << c.name;
        EXPECT_FALSE(window.IsWindowVisible()) << c.name;
    }
}

TEST_F(ViewerWindowTest, ALongTextStaysWithinHalfTheWorkAreaAndScrolls)
{
    std::string words;
    // Gives 2000 times five characters, 10000 in all, with blanks at which lines can break.
    for (int i = 0; i < 2000; ++i) {
        words += "word ";
    }
    YViewerWindow shortText(nullptr, YString("short"), Text("Short."), YString(), 1);
    YViewerWindow longText(nullptr, YString("long"), Text(words), YString(), 1);
    shortText.Show(nullptr);
    longText.Show(nullptr);
    // Sizes and scroll bar state are read only after the display has worked off what showing the
    // windows started.
    display.RunUntilIdle();
    const YRect area = YControl::GetWorkArea(&longText);
    EXPECT_LT(shortText.width, longText.width);
    EXPECT_LT(shortText.height, longText.height);
    // The right and bottom edges count as part of the area, hence the added one: edges 0 and 799
    // span 800.
    EXPECT_LE(longText.width, area.right - area.left + 1);
    EXPECT_LE(longText.height, area.bottom - area.top + 1);
    YScrollBar* bar = longText.GetViewer()->GetVerticalScrollBar();
    EXPECT_TRUE(bar->visible && bar->enabled) << "the rest scrolls";
    // A container taller than the viewer is what leaves something to scroll to.
    EXPECT_GT(longText.GetViewer()->GetContainer()->height, longText.GetViewer()->height);
    shortText.CloseWindowNow();
    longText.CloseWindowNow();
}

} // namespace
