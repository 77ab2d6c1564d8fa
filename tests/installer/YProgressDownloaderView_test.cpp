// The web downloader's view over the framework's progress window: what the downloader reports
// reaches the window's level, text and statistics, a confirmed Cancel is what IsCancelled says, and
// the boxes still open after the window is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>

#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "core/YDateTime.h"
#include "core/YSettings.h"
#include "installer/YProgramLauncher.h"
#include "installer/YProgressDownloaderView.h"
#include "installer/YWebDownloader.h"
#include "io/YMemoryStream.h"
#include "io/YSocket.h"
#include "lists/DialogTestSupport.h"
#include "lists/ListsTexts.h"
#include "lists/YMessageDialogWindow.h"
#include "lists/YProgressWindow.h"
#include "support/LoopbackHttpServer.h"
#include "widgets/YButton.h"
#include "widgets/YProgressBar.h"
#include "widgets/YUIScript.h"
#include "widgets/YUIScriptRunner.h"
#include "windowing/YBitmap.h"
#include "windowing/YEventProcessor.h"

namespace {

using dialogtest::DialogTest;

std::string Text(YStatic* label)
{
    return label->GetContent()->text.ToStdUtf8();
}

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

TEST_F(ProgressDownloaderViewTest, TheBarIsEmptyWhileTheSizeIsUnknown)
{
    view.OpenProgress(YString("Downloading"), YString("Connecting..."));
    Settle();
    YProgressBar* bar = view.GetWindow()->GetBar(0);
    EXPECT_EQ(bar->GetRelativeCurrentPosition(), 0.0);
    view.SetRange(4000);
    view.SetProgress(1000);
    EXPECT_DOUBLE_EQ(bar->GetRelativeCurrentPosition(), 0.25);
    view.CloseProgress();
}

TEST_F(ProgressDownloaderViewTest, ALongRetryLineShowsItsAttemptCounter)
{
    view.OpenProgress(YString("Product downloader"), YString("Connecting the download server..."));
    Settle();
    // The reason as the socket gives it, then the attempt: the counter must be readable, so the
    // window shows a change in it.
    const auto retry = [](int attempt) {
        return YString::FromUtf8("The network peer did not respond in time (host 127.0.0.1, port 40000). "
                                 "Could not resolve network name \"mirror-three.downloads.example.org\". "
                                 "Trying a download server again (attempt " +
                                 std::to_string(attempt) + " of 10)...");
    };
    YBitmap pictures[2];
    for (int i = 0; i < 2; ++i) {
        view.SetInfoText(retry(3 + i));
        Settle();
        ASSERT_TRUE(system->CaptureWindowImage(view.GetWindow(), pictures[i]));
    }
    ASSERT_EQ(pictures[0].GetWidth(), pictures[1].GetWidth());
    ASSERT_EQ(pictures[0].GetHeight(), pictures[1].GetHeight());
    const size_t count =
        static_cast<size_t>(pictures[0].GetWidth()) * static_cast<size_t>(pictures[0].GetHeight());
    EXPECT_FALSE(
        std::equal(pictures[0].GetPixels(), pictures[0].GetPixels() + count, pictures[1].GetPixels()))
        << "the attempt counter lies outside the window";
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

// The downloader on the progress window while its only mirror accepts and never answers. The
// server's thread, once the request has arrived, moves the clock on and clicks Cancel.
class DownloaderWindowThreads : public DialogTest
{
protected:
    // The view that notes where Cancel is once the window is up, for the server's thread.
    class PlacedView : public YProgressDownloaderView
    {
    public:
        void OpenProgress(const YString& title, const YString& infoText) override
        {
            YProgressDownloaderView::OpenProgress(title, infoText);
            YControl* cancel = GetWindow()->GetCancelButton();
            const YControl* window = cancel->GetWindow();
            std::lock_guard<std::mutex> hold(mutex);
            cancelAt = YPoint{window->x + cancel->originX + cancel->GetEffectiveWidth() / 2,
                              window->y + cancel->originY + cancel->GetEffectiveHeight() / 2};
        }
        std::mutex mutex;
        YPoint cancelAt{};
    };
    class NoLauncher : public YProgramLauncher
    {
    public:
        void Start(const YString&) override { ADD_FAILURE() << "nothing is started"; }
    };

    DownloaderWindowThreads() : clock(display), scoped(clock)
    {
        // Far longer than the test may take: only the window can end the wait early.
        YSocketStream::SetDefaultTimeouts(5000, 25000);
    }
    ~DownloaderWindowThreads() override
    {
        YSocketStream::SetDefaultTimeouts(YSettings::SocketConnectTimeoutMilliseconds,
                                          YSettings::SocketIoTimeoutMilliseconds);
    }

    dialogtest::VirtualDateClock clock;
    YScopedClock scoped;
};

TEST_F(DownloaderWindowThreads, ASilentMirrorLeavesTheWindowAnsweringAndCancelEndsTheWait)
{
    PlacedView view;
    loopback::HttpServer silent([&](size_t, const std::string&) {
        YPoint at;
        {
            std::lock_guard<std::mutex> hold(view.mutex);
            at = view.cancelAt;
        }
        display.AdvanceClock(3000);
        display.AdvanceClock(YWindows::InputTimeout);
        display.MovePointer(at);
        display.PressButton(YOffscreenDisplay::Button::Left, at);
        display.ReleaseButton(YOffscreenDisplay::Button::Left, at);
        loopback::Reply reply;
        reply.stall = true;
        return reply;
    });
    std::string statistics;
    double bar = -1;
    Steps({{"the question", Shown<YMessageDialogWindow>(), [&] {
                // A box after the window closed is the failure that ended the wait, no question.
                if (YProgressWindow* window = view.GetWindow()) {
                    statistics = Text(window->GetStatistics());
                    bar = window->GetBar(0)->GetRelativeCurrentPosition();
                }
                EXPECT_EQ(Text(Find<YMessageDialogWindow>()->GetInfo()), ListsTexts::CancelQuestion);
                Click(Find<YMessageDialogWindow>()->GetButton(0));
            }}});

    const std::string description =
        "<Description ID=\"Product\"><Mirror>" + silent.Url("/files") + "</Mirror></Description>";
    YMemoryStream stream;
    stream.Write(description.data(), static_cast<int32_t>(description.size()));
    stream.Seek(0, YStream::FromStart);
    const std::string program = sandbox.Temp() + "/Product";
    NoLauncher launcher;
    YWebDownloader downloader(YString::FromUtf8(program), view, launcher);
    EXPECT_EQ(downloader.Run(stream), YWebDownloader::Outcome::Cancelled);

    EXPECT_EQ(silent.Requests().size(), 1u);
    // The timer ran while the request waited: the elapsed time moved on with the clock.
    EXPECT_EQ(statistics.rfind("Elapsed: 0 min, ", 0), 0u) << statistics;
    EXPECT_EQ(statistics.find("Elapsed: 0 min, 0 sec"), std::string::npos) << statistics;
    EXPECT_EQ(bar, 0.0) << "connecting draws an empty bar";
    EXPECT_EQ(view.GetWindow(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(program + ".download")) << "nothing stored, nothing left";
}

// The server holds the download well past a step's real-time limit after the walk's last step:
// the end of the script waits for the program to become idle, here in the box of the failure.
TEST_F(DownloaderWindowThreads, AWalkThatRunsOutWhileTheDownloadWaitsEndsOnceTheProgramIsIdle)
{
    YUIScriptRunner::Options options;
    options.idleLimit = 20;
    options.realLimit = std::chrono::milliseconds(20);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::FILE* lines = fdopen(ends[0], "r");
    options.transcript = fdopen(ends[1], "w");
    int endCode = -1;
    options.end = [&](int code) {
        endCode = code;
        Core().PostQuit(std::this_thread::get_id(), code);
    };
    loopback::HttpServer held([&](size_t index, const std::string&) {
        if (index == 0) {
            // The walk's only step is done while the request waits; the download then lasts on.
            char line[256];
            EXPECT_NE(std::fgets(line, sizeof line, lines), nullptr);
            std::this_thread::sleep_for(10 * options.realLimit);
        }
        loopback::Reply reply;
        reply.bytes = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
        return reply;
    });
    std::vector<YUIScript::Step> steps;
    YUIScript::Error error;
    ASSERT_TRUE(YUIScript::Parse("wait \"Product downloader\"\n", steps, error));
    YUIScriptRunner runner(std::move(steps), display, options);
    runner.Start();

    const std::string description =
        "<Description ID=\"Product\"><Mirror>" + held.Url("/files") + "</Mirror></Description>";
    YMemoryStream stream;
    stream.Write(description.data(), static_cast<int32_t>(description.size()));
    stream.Seek(0, YStream::FromStart);
    YProgressDownloaderView view;
    NoLauncher launcher;
    YWebDownloader downloader(YString::FromUtf8(sandbox.Temp() + "/Product"), view, launcher);
    // The box of the failure is where the program is idle: the walk's end closes it.
    EXPECT_EQ(downloader.Run(stream), YWebDownloader::Outcome::Failed);
    EXPECT_EQ(endCode, YUIScript::ExhaustedCode);
    EXPECT_EQ(runner.Finish(0), 0);
    std::fclose(options.transcript);
    std::fclose(lines);
}

} // namespace
