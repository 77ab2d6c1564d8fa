// The progress window on the virtual clock: levels and their clamping, the bars of nested levels,
// the statistics with and without a base, the repaint throttle, and Cancel with its question.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "core/YException.h"
#include "lists/ListsTexts.h"
#include "lists/YMessageDialogWindow.h"
#include "lists/YProgressWindow.h"
#include "styles/YTexturedStyle.h"
#include "support/WindowSystemTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YProgressBar.h"
#include "windowing/YEventProcessor.h"

namespace {

using dialogtest::DialogTest;

// Centres the one-line messages given to the windows, which matters only for layout, as no test
// reads where the text is placed.
constexpr uint8_t OneLine = YTextLayout::SingleLine | YTextLayout::CenterV;

// The built-in style, counting the progress bars it draws.
class CountingStyle : public YTexturedStyle
{
public:
    // Counts before passing every control on to the base style, so drawing itself is unchanged.
    // The cast also matches classes derived from YProgressBar, and each bar drawn adds one, so a
    // window with several visible bars would add more than one per repaint.
    void DrawControl(YControl* control, YDrawer& drawer) override
    {
        if (dynamic_cast<YProgressBar*>(control) != nullptr) {
            ++barDraws;
        }
        YTexturedStyle::DrawControl(control, drawer);
    }
    std::atomic<int> barDraws{0};
};

class ProgressWindowTest : public DialogTest
{
protected:
    // The base takes ownership of the style first, since the body looks it up again through the
    // window system. The clock is built on the display and the scoped clock on that clock.
    ProgressWindowTest() : DialogTest(std::make_unique<CountingStyle>()), clock(display), scoped(clock)
    {
        // A borrowed pointer to the style handed over above; it would be null if the window system
        // held another style type.
        counting = dynamic_cast<CountingStyle*>(windows->GetStyle());
    }
    // Makes a window without an owner whose levels all start with the range 0 to maximum. It is
    // not shown yet, so a test that needs painting or input must show it itself.
    std::unique_ptr<YProgressWindow> Make(int32_t levels, bool allowCancel = true, double maximum = 100)
    {
        return std::make_unique<YProgressWindow>(YContent::FromText(YString("Working"), OneLine), nullptr, 0,
                                                 maximum, 0, allowCancel, levels, YString("Copying"));
    }
    // Drains the display first and then the events still pending in the processor, so that work
    // left over from showing or clicking does not leak into the next check.
    void Settle()
    {
        display.RunUntilIdle();
        YGlobalEventProcessor().ExecutePendingEvents();
    }
    // Whole seconds on the virtual clock.
    void Seconds(uint32_t count) { display.AdvanceClock(count * 1000); }
    // Returns the text as last written and refreshes nothing, so a test must first make the window
    // update it by a report or by UpdateStatistics.
    static std::string Statistics(YProgressWindow& window)
    {
        return window.GetStatistics()->GetContent()->text.ToStdUtf8();
    }
    // The three labels stay even when a value is unknown: empty strings give lines that end right
    // after the colon and space.
    static std::string Expected(const char* elapsed, const char* estimated, const char* remaining)
    {
        return std::string("Elapsed: ") + elapsed + "\nEstimated: " + estimated + "\nRemaining: " + remaining;
    }

    CountingStyle* counting = nullptr;
    dialogtest::VirtualDateClock clock;
    // Declared after the clock it refers to, so it is built later and destroyed earlier.
    YScopedClock scoped;
};

TEST_F(ProgressWindowTest, LevelCountsOutsideOneToFourShowTheNearestCount)
{
    // Pairs of the requested count and the count shown: 0 and -3 become 1, 7 becomes 4.
    const int32_t counts[][2] = {{0, 1}, {1, 1}, {2, 2}, {4, 4}, {7, 4}, {-3, 1}};
    for (const auto& c : counts) {
        auto window = Make(c[0]);
        EXPECT_EQ(window->GetLevelCount(), c[1]) << c[0];
        // Runs over all the possible levels, not just those shown, because the bars and info texts
        // of unused levels exist too and must be hidden.
        for (int32_t i = 0; i < YProgressWindow::MaxLevels; ++i) {
            EXPECT_EQ(window->GetBar(i)->visible, i < c[1]) << c[0] << ", level " << i;
            EXPECT_EQ(window->GetInfo(i)->visible, i < c[1]) << c[0] << ", level " << i;
        }
    }
    auto window = Make(1);
    EXPECT_EQ(window->GetCaption().ToStdUtf8(), "Copying");
    // An empty caption falls back to the standard waiting text.
    YProgressWindow untitled(YContent(), nullptr, 0, 1, 0, false, 1, YString());
    EXPECT_EQ(untitled.GetCaption().ToStdUtf8(), ListsTexts::WaitPlease);
    EXPECT_FALSE(untitled.GetCancelButton()->visible) << "no Cancel without allowCancel";
    EXPECT_FALSE(untitled.closeOnEscape);
    EXPECT_EQ(untitled.captionType, 0);
}

TEST_F(ProgressWindowTest, ValuesAreClampedAndTheMinimumRestartsTheElapsedTime)
{
    auto window = Make(2);
    window->ShowAndUpdate();
    struct Case
    {
        const char* name;
        double value;
        int32_t level;
        double stored;
        const char* elapsed; // 10 s after the previous step
    };
    // The rows build on each other and must keep their order. The clock reads 10, then 20 seconds;
    // -5 is stored as 0 and restarts it. The fourth row restarts it again although level 1 already
    // stands at 0, so the last row reads 10 seconds.
    const Case cases[] = {
        {"inside", 40, 0, 40, "0 min, 10 sec"},
        {"above the maximum", 150, 0, 100, "0 min, 20 sec"},
        {"below the minimum restarts", -5, 0, 0, "0 min, 0 sec"},
        {"the minimum of a deeper level restarts too", 0, 1, 0, "0 min, 0 sec"},
        {"a deeper level inside", 30, 1, 30, "0 min, 10 sec"},
    };
    for (const Case& c : cases) {
        Seconds(10);
        window->SetProgress(c.value, c.level);
        window->UpdateStatistics();
        EXPECT_DOUBLE_EQ(window->GetValue(c.level), c.stored) << c.name;
        const std::string text = Statistics(*window);
        // Only the first line is compared, as the estimates below it are the subject of another
        // test.
        EXPECT_EQ(text.substr(0, text.find('\n')), std::string("Elapsed: ") + c.elapsed) << c.name;
    }
    // A range whose minimum lies above its maximum: the minimum wins.
    window->SetRange(60, 50, 1);
    // The stored 30 is below both bounds. Applying the maximum last would give 50 instead of 60.
    EXPECT_DOUBLE_EQ(window->GetValue(1), 60);
    window->CloseWindowNow();
}

TEST_F(ProgressWindowTest, NestedLevelsAddTheirRelativePositionAndResetBelowAChange)
{
    auto window = Make(3, true, 10);
    window->SetProgress(3, 0);
    window->SetProgress(5, 1);
    // A deeper level fills one unit of the level above it: 5 of 10 is half, so bar 0 stands at 3 +
    // 0.5. GetValue still returns the plain value without this share.
    EXPECT_DOUBLE_EQ(window->GetBar(0)->GetPosition(), 3.5) << "level 1 half done";
    window->SetProgress(4, 2);
    EXPECT_DOUBLE_EQ(window->GetBar(1)->GetPosition(), 5.4);
    // The share passes up through every level: 4 of 10 puts bar 1 at 5.4, and 5.4 of 10 adds 0.54
    // to the 3 of level 0.
    EXPECT_DOUBLE_EQ(window->GetBar(0)->GetPosition(), 3.54);
    window->SetProgress(7, 0);
    EXPECT_DOUBLE_EQ(window->GetValue(1), 0) << "deeper levels go back to their minimum";
    EXPECT_DOUBLE_EQ(window->GetValue(2), 0);
    EXPECT_DOUBLE_EQ(window->GetBar(0)->GetPosition(), 7);
    window->AddProgress(1.5, 0);
    EXPECT_DOUBLE_EQ(window->GetValue(0), 8.5);
    // Levels outside the four are ignored.
    window->SetProgress(5, 4);
    // Valid indexes are 0 to 3, so 4 and -1 are the nearest ones outside on either side.
    window->SetProgress(5, -1);
    EXPECT_DOUBLE_EQ(window->GetValue(0), 8.5);
}

TEST_F(ProgressWindowTest, StatisticsEstimateFromTheBase)
{
    auto window = Make(1);
    window->ShowAndUpdate();
    Seconds(5);
    window->UpdateStatistics();
    EXPECT_EQ(Statistics(*window), Expected("0 min, 5 sec", "", "")) << "before any progress";

    Seconds(5);
    window->SetProgress(40, 0);
    // 40 percent took 10 seconds, so the whole is 10 / 0.4 = 25 seconds, with 15 left.
    EXPECT_EQ(Statistics(*window), Expected("0 min, 10 sec", "0 min, 25 sec", "0 min, 15 sec"));
    // The base moves the origin of the progress but not of the time. From 40 to 70 is 30 of the
    // remaining 60, or 0.5, while the elapsed time still counts from the start: 30 / 0.5 = 60.
    window->MarkStatisticsBase();
    Seconds(20);
    window->SetProgress(70, 0);
    // Half of what remained after the base, in 30 seconds: 60 in all.
    EXPECT_EQ(Statistics(*window), Expected("0 min, 30 sec", "1 min, 0 sec", "0 min, 30 sec"));

    window->customStatistics = YString("12 kB/s");
    window->UpdateStatistics();
    EXPECT_EQ(window->GetCustomStatistics()->GetContent()->text.ToStdUtf8(), "12 kB/s");
    window->CloseWindowNow();
}

TEST_F(ProgressWindowTest, ReportsRepaintAtMostEveryHundredMilliseconds)
{
    // Every report below moves the percentage, so each has something to paint.
    auto window = Make(1, false, 100);
    window->ShowAndUpdate();
    Settle();
    // Lets the interval since the painting of the opening pass, so that the first report below may
    // repaint at once.
    display.AdvanceClock(YProgressWindow::RepaintInterval);
    counting->barDraws = 0;
    // The clock stands still during the loop, so all fifty reports fall into one interval.
    for (int i = 1; i <= 50; ++i) {
        window->SetProgress(i, 0);
    }
    EXPECT_EQ(counting->barDraws.load(), 1) << "the first report repaints, the others wait";
    display.AdvanceClock(YProgressWindow::RepaintInterval - 1);
    window->SetProgress(60, 0);
    EXPECT_EQ(counting->barDraws.load(), 1);
    // Exactly 100 milliseconds after the last repaint the next report paints again, so the limit
    // itself counts as elapsed.
    display.AdvanceClock(1);
    window->SetProgress(70, 0);
    EXPECT_EQ(counting->barDraws.load(), 2);
    // Changes under 1e-20 do nothing at all.
    display.AdvanceClock(YProgressWindow::RepaintInterval);
    // The interval has passed here, so the throttle cannot be what holds the repaint back.
    window->SetProgress(70 + 1e-30, 0);
    EXPECT_EQ(counting->barDraws.load(), 2);
    window->CloseWindowNow();
}

TEST_F(ProgressWindowTest, CancelAsksAndOnlyYesMakesTheNextReportThrow)
{
    struct Case
    {
        const char* name;
        int32_t button; // of the question
        bool cancelled;
    };
    // The button index is 0 for Yes and 1 for No.
    const Case cases[] = {{"answered No", 1, false}, {"answered Yes", 0, true}};
    // Left open until the end, so that no close asks the loops to quit.
    std::vector<std::unique_ptr<YProgressWindow>> kept;
    for (const Case& c : cases) {
        // Far enough from the last click that no double click is made.
        display.AdvanceClock(1000);
        kept.push_back(Make(1));
        YProgressWindow* window = kept.back().get();
        window->ShowAndUpdate();
        Settle();
        std::string question;
        // The step is set up before the click on Cancel, because that click brings up the question
        // which the step then reads and answers.
        Steps({{"the question", Shown<YMessageDialogWindow>(), [&] {
                    YMessageDialogWindow* box = Find<YMessageDialogWindow>();
                    question = box->GetInfo()->GetContent()->text.ToStdUtf8();
                    Click(box->GetButton(c.button));
                }}});
        Click(window->GetCancelButton());
        Settle();
        EXPECT_EQ(question, ListsTexts::CancelQuestion) << c.name;
        EXPECT_EQ(window->cancelled, c.cancelled) << c.name;
        // Each way of reporting must notice the cancellation, including those that change no
        // value, such as Update and SetText.
        const std::function<void()> reports[] = {
            [&] { window->SetProgress(50, 0); },     [&] { window->AddProgress(1, 0); },
            [&] { window->SetRange(0, 10, 0); },     [&] { window->Update(); },
            [&] { window->SetText(0, YContent()); }, [&] { window->CheckCancelled(); },
        };
        // The reports run one after another on the same window, so after Yes each must throw
        // again: the first exception does not use up the cancellation.
        for (const auto& report : reports) {
            if (!c.cancelled) {
                EXPECT_NO_THROW(report()) << c.name;
                continue;
            }
            try {
                report();
                // Reached only when the report returned normally.
                ADD_FAILURE() << c.name << ": no exception";
            } catch (const YException& failure) {
                EXPECT_EQ(failure.GetMessage().ToStdUtf8(), ListsTexts::ProcessingCancelled) << c.name;
            }
        }
        // With throw-on-cancel off the caller polls the flag instead.
        window->throwOnCancel = false;
        EXPECT_NO_THROW(window->SetProgress(10, 0)) << c.name;
    }
}

TEST_F(ProgressWindowTest, CancelIsAskedWhileAnotherWindowIsOpen)
{
    guitest::TestWindow other("Other");
    other.Show(nullptr);
    Settle();
    struct Case
    {
        const char* name;
        bool ownedByTheOther;
        int32_t button; // of the question
        bool cancelled;
    };
    // Owned and unowned windows and both answers alternate, so that ownership or an answer left
    // over from an earlier window would show up in a later row.
    const Case cases[] = {
        {"owned by the other window, answered No", true, 1, false},
        {"no owner, answered No", false, 1, false},
        {"no owner, answered Yes", false, 0, true},
        {"owned by the other window, answered Yes", true, 0, true},
        {"owned by the other window, answered No again", true, 1, false},
        {"no owner after an owned one, answered Yes", false, 0, true},
    };
    for (const Case& c : cases) {
        display.AdvanceClock(1000);
        // Each window is made where the one before it was, and goes without being closed.
        auto window = std::make_unique<YProgressWindow>(YContent::FromText(YString("Working"), OneLine),
                                                        c.ownedByTheOther ? &other : nullptr, 0, 100, 0, true,
                                                        1, YString("Copying"));
        // Lets the report at the end of the loop run without an exception after Yes as well.
        window->throwOnCancel = false;
        window->ShowAndUpdate();
        Settle();
        // While the question is open: what blocks the other window and what lies above the progress.
        YControl* blocking = &other;
        YControl* above = nullptr;
        YControl* question = nullptr;
        Steps({{"the question", Shown<YMessageDialogWindow>(), [&] {
                    question = Find<YMessageDialogWindow>();
                    blocking = other.GetBlockingWindow();
                    above = window->FindTopOwnedWindow();
                    Click(Find<YMessageDialogWindow>()->GetButton(c.button));
                }}});
        Click(window->GetCancelButton());
        Settle();
        EXPECT_EQ(window->cancelled, c.cancelled) << c.name;
        // Stops here on null, since otherwise the next check would pass by comparing two null
        // pointers. The box has been answered by now, so the pointer serves only as an address to
        // compare.
        ASSERT_NE(question, nullptr) << c.name;
        EXPECT_EQ(above, question) << c.name;
        // The question blocks the other window only through the chain of owners; a progress window
        // without an owner leaves it free.
        EXPECT_EQ(blocking, c.ownedByTheOther ? question : nullptr) << c.name;
        // With the question gone, the progress window is again the topmost one owned. In the
        // unowned rows null also shows that the window destroyed before has left no trace in its
        // owner.
        EXPECT_EQ(other.FindTopOwnedWindow(), c.ownedByTheOther ? window.get() : nullptr) << c.name;
        EXPECT_NO_THROW(window->SetProgress(50, 0)) << c.name;
    }
}

} // namespace
