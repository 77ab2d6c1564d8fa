// The web downloader's view over the framework's progress window: what the downloader reports
// reaches the window's level, text and statistics, a confirmed Cancel is what IsCancelled says, and
// the boxes still open after the window is gone.
#include <gtest/gtest.h>

#include <string>

#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "core/YDateTime.h"
#include "installer/YProgressDownloaderView.h"
#include "lists/DialogTestSupport.h"
#include "lists/ListsTexts.h"
#include "lists/YMessageDialogWindow.h"
#include "lists/YProgressWindow.h"
#include "widgets/YButton.h"
#include "widgets/YProgressBar.h"
#include "windowing/YEventProcessor.h"

namespace {

using dialogtest::DialogTest;

class ProgressDownloaderViewTest : public DialogTest
{
protected:
    ProgressDownloaderViewTest() : clock(display), scoped(clock) {}

    void Settle()
    {
        display.RunUntilIdle();
        YGlobalEventProcessor().ExecutePendingEvents();
    }
    void Seconds(uint32_t count) { display.AdvanceClock(count * 1000); }
    static std::string Text(YStatic* label) { return label->GetContent()->text.ToStdUtf8(); }
    // Clicks the window's Cancel and answers its question with Yes (button 0) or No (button 1).
    void CancelAnswering(YProgressWindow* window, int32_t button)
    {
        display.AdvanceClock(1000);
        Steps({{"the question", Shown<YMessageDialogWindow>(),
                [this, button] { Click(Find<YMessageDialogWindow>()->GetButton(button)); }}});
        Click(window->GetCancelButton());
        Settle();
    }

    dialogtest::VirtualDateClock clock;
    YScopedClock scoped;
    YProgressDownloaderView view;
};

TEST_F(ProgressDownloaderViewTest, ReportsReachTheWindowsLevelAndTexts)
{
    EXPECT_EQ(view.GetWindow(), nullptr);
    view.CloseProgress();
    EXPECT_FALSE(view.IsCancelled()) << "nothing open, nothing cancelled";

    view.OpenProgress(YString("Downloading Mixer"), YString("Connecting..."));
    Settle();
    YProgressWindow* window = view.GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_EQ(window->GetCaption().ToStdUtf8(), "Downloading Mixer");
    EXPECT_EQ(Text(window->GetInfo(0)), "Connecting...");
    EXPECT_EQ(window->GetLevelCount(), 1);
    EXPECT_TRUE(window->GetCancelButton()->visible);
    EXPECT_FALSE(window->throwOnCancel) << "the downloader polls the flag";

    view.SetInfoText(YString("setup.bin from mirror 1"));
    view.SetRange(4000);
    view.SetProgress(1000);
    EXPECT_EQ(Text(window->GetInfo(0)), "setup.bin from mirror 1");
    EXPECT_EQ(window->GetValue(0), 1000);
    EXPECT_DOUBLE_EQ(window->GetBar(0)->GetRelativeCurrentPosition(), 0.25);
    view.SetProgress(9000);
    EXPECT_EQ(window->GetValue(0), 4000) << "clamped to the range";

    view.CloseProgress();
    EXPECT_EQ(view.GetWindow(), nullptr);
    view.CloseProgress();
}

TEST_F(ProgressDownloaderViewTest, TheStatisticsShowTheTextAndCountFromTheBase)
{
    view.OpenProgress(YString("Downloading"), YString("setup.bin"));
    view.SetRange(1000);
    YProgressWindow* window = view.GetWindow();
    ASSERT_NE(window, nullptr);
    // A resumed download: 400 bytes were there before this run.
    view.ResetStatisticsBase(400);
    Seconds(30);
    view.SetProgress(700);
    view.SetStatistics(YString("12.5 kB/s"));
    // Half of what remained after the base, in 30 seconds: 60 in all.
    EXPECT_EQ(Text(window->GetStatistics()),
              "Elapsed: 0 min, 30 sec\nEstimated: 1 min, 0 sec\nRemaining: 0 min, 30 sec");
    EXPECT_EQ(Text(window->GetCustomStatistics()), "12.5 kB/s");
    view.CloseProgress();
}

TEST_F(ProgressDownloaderViewTest, AConfirmedCancelIsWhatIsCancelledSays)
{
    struct Case
    {
        const char* name;
        int32_t button;
        bool cancelled;
    };
    const Case cases[] = {{"answered No", 1, false}, {"answered Yes", 0, true}};
    for (const Case& c : cases) {
        view.OpenProgress(YString("Downloading"), YString("setup.bin"));
        view.SetRange(100);
        Settle();
        EXPECT_FALSE(view.IsCancelled()) << c.name << ": a new window starts uncancelled";
        CancelAnswering(view.GetWindow(), c.button);
        EXPECT_EQ(view.IsCancelled(), c.cancelled) << c.name;
        EXPECT_NO_THROW(view.SetProgress(50)) << c.name << ": reports go on until the downloader stops";
        view.CloseProgress();
        EXPECT_EQ(view.IsCancelled(), c.cancelled) << c.name << ": the answer outlives the window";
    }
}

TEST_F(ProgressDownloaderViewTest, ABoxAfterTheWindowClosedWaitsForItsAnswer)
{
    view.OpenProgress(YString("Downloading"), YString("setup.bin"));
    Settle();
    view.CloseProgress();
    std::string seen;
    Steps({{"the box", Shown<YMessageDialogWindow>(), [&] {
                YMessageDialogWindow* box = Find<YMessageDialogWindow>();
                seen = Text(box->GetInfo());
                Click(box->GetButton(1));
            }}});
    EXPECT_FALSE(view.AskQuestion(YString("Start the installer?")));
    EXPECT_EQ(seen, "Start the installer?");
}

} // namespace
