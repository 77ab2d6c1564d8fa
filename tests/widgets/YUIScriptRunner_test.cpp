// The walk runner inside a program: steps reach windows by id and caption, controls by id path,
// run inside modal loops and on the thread of a worker's own modal window; failed steps and walks
// that run dry end with their codes; screenshots are the windows' own pictures.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "controls/STMLTestSupport.h"
#include "controls/YStatic.h"
#include "controls/YWindow.h"
#include "support/ProgramRun.h"
#include "support/SystemSandbox.h"
#include "support/WindowSystemTestSupport.h"
#include "widgets/WalkTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YCheckBox.h"
#include "widgets/YUIScript.h"
#include "widgets/YUIScriptRunner.h"
#include "widgets/YXmlLoader.h"
#include "windowing/YBitmap.h"
#include "windowing/YKeyCodes.h"
#include "windowing/YStepEngine.h"
#include "xml/XmlTestSupport.h"

namespace {

namespace S = YUIScript;

// A top-level window with an id, kept where it was made.
class WalkWindow : public YControl
{
public:
    // The caption and the id both matter, as scripts may name a window by either one. Without an
    // owner the window stands by itself.
    WalkWindow(const char* id, const char* caption, const YPoint& at, YControl* owner = nullptr)
        : YControl(nullptr, YString(id))
    {
        CreateTopLevelWindow(owner, YString(caption), 1, at, YWindowSize{220, 160}, 0);
        // Centring or a size worked out from the content would move the window and its controls
        // from the coordinates the tests give, and could uncover a window that the cover test
        // needs hidden.
        moveToScreenCenter = false;
        autoDetectMinimalSize = false;
        // Keeps the window itself out of the tab order, so Tab moves between the controls in it.
        tabStop = false;
    }
};

// Records the events its own handling receives and runs a reaction on its clicks.
class Probe : public YControl
{
public:
    // The position is relative to the parent. In Build the panel is a probe too and holds the
    // other two.
    Probe(YControl* parent, const char* id, int32_t x0, int32_t y0, int32_t w, int32_t h)
        : YControl(parent, YString(id))
    {
        x = x0;
        y = y0;
        width = w;
        height = h;
        clickable = true;
        // The probe listens to its own click, so a test sets onClick and needs no event target of
        // its own.
        OnLeftClick.Connect(this, &Probe::Clicked);
    }
    // Copies the event and runs the reaction before the control handles it. A reaction to a press
    // or a key therefore runs ahead of the click that may come of it.
    bool OnEvent(YSystemEvent& event) override
    {
        events.push_back(event);
        if (onEvent) {
            onEvent(event);
        }
        return YControl::OnEvent(event);
    }
    void Clicked(YOnClickParams&)
    {
        // Counted before the reaction runs, as a reaction may open a modal window and return much
        // later.
        ++clicks;
        if (onClick) {
            onClick();
        }
    }
    // Joins the characters received, in order. Control characters appear as a caret and a letter:
    // Ctrl+A arrives as 1, and '@' + 1 is 'A', so it reads ^A. Each character is cut down to one
    // char, which suits plain ASCII input.
    std::string Typed() const
    {
        std::string text;
        for (const YSystemEvent& event : events) {
            if (event.type == YSystemEvent::Character) {
                text += event.character < 32 ? "^" + std::string(1, char('@' + event.character))
                                             : std::string(1, char(event.character));
            }
        }
        return text;
    }
    int Count(int32_t type) const
    {
        int count = 0;
        for (const YSystemEvent& event : events) {
            count += event.type == type ? 1 : 0;
        }
        return count;
    }

    std::vector<YSystemEvent> events;
    // Called inside the click's handling. It may run a modal loop there, and the walk goes on
    // within that loop.
    std::function<void()> onClick;
    // Runs on the thread that handles the event.
    std::function<void(const YSystemEvent&)> onEvent;
    int clicks = 0;
};

class ScriptRunnerTest : public guitest::WindowSystemTest
{
protected:
    // A temporary file without a name takes the runner's lines. Tests that loop over cases close
    // it and make a new one, and the destructor closes the one in use last.
    ScriptRunnerTest() : transcript(std::tmpfile()) {}
    ~ScriptRunnerTest() override { std::fclose(transcript); }

    // Automatic ids start again for each test, so they do not depend on which tests ran before.
    void SetUp() override { YControl::ResetAutomaticIds(); }

    // Parses the lines and makes a runner whose end is recorded and ends the calling thread's loops.
    std::unique_ptr<YUIScriptRunner> Runner(const std::vector<std::string>& lines)
    {
        // Each entry becomes one line of the script, so the numbers in the transcript are
        // positions in this list counted from 1, comments included.
        std::string text;
        for (const std::string& line : lines) {
            text += line + "\n";
        }
        std::vector<S::Step> parsed;
        S::Error error;
        // A script that does not parse marks the test as failed but does not stop it, and the
        // runner is then made from whatever steps came out.
        EXPECT_TRUE(S::Parse(text, parsed, error)) << S::Describe(error);
        YUIScriptRunner::Options options;
        options.folder = sandbox.Path();
        options.transcript = transcript;
        // The limits are copied here. A test that wants others has to set the fields before it
        // calls Runner.
        options.idleLimit = idleLimit;
        options.realLimit = realLimit;
        // Not called when the program ends before the walk does, so endCode is still -1 then. The
        // callback refers to the fixture, which therefore has to outlive the runner.
        options.end = [this](int code) {
            endCode = code;
            if (onEnd) {
                // Runs before the quit is posted, while the windows are still up, so a test can
                // take pictures of them or end modal loops by hand.
                onEnd();
            }
            // The quit goes to the thread that runs this callback, and any other thread keeps its
            // loop. The worker test has to stop its worker itself.
            Core().PostQuit(std::this_thread::get_id(), code);
        };
        return std::make_unique<YUIScriptRunner>(std::move(parsed), display, options);
    }

    std::vector<std::string> Transcript()
    {
        // Writes out what is buffered and reads from the start. Reading on to the end of the file
        // leaves the stream there, so the runner can go on writing after it and a test may look at
        // the transcript in the middle of a walk.
        std::fflush(transcript);
        std::rewind(transcript);
        std::string text;
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, transcript)) > 0;) {
            text.append(buffer, got);
        }
        std::vector<std::string> lines;
        for (const std::string& line : programtest::SplitLines(text)) {
            // Cuts the mark off without comparing it. A line shorter than the mark would make
            // substr throw.
            lines.push_back(line.substr(std::string(S::TranscriptMark).size()));
        }
        return lines;
    }

    // The main window with a panel holding the target, on the test thread's modal loop.
    void Build()
    {
        // Replaces the windows of an earlier case. Tests that call it in a loop reset main at the
        // end of each round, so no two main windows exist together.
        main = std::make_unique<WalkWindow>("Main", "Main window", YPoint{100, 100});
        // The raw pointers are into the tree under main and are set anew here, so they are of no
        // use once main has been reset.
        panel = new Probe(main.get(), "Panel", 10, 10, 190, 120);
        target = new Probe(panel, "Target", 20, 20, 60, 30);
        target->SetCaption(YString("Go"), 0);
        other = new Probe(panel, "Other", 100, 20, 60, 30);
    }

    SystemSandbox sandbox;
    // Milliseconds on the virtual clock: how long the program may stay idle after the last step
    // before the walk ends with ExhaustedCode. The closing line of the transcript names this
    // number.
    uint32_t idleLimit = 2000;
    // Measured in real time, unlike the idle limit, so it matters for steps that run while the
    // program is busy.
    std::chrono::milliseconds realLimit = YStepEngine::DefaultRealLimit;
    std::FILE* transcript;
    // The value -1 means that the walk has not ended on its own.
    int endCode = -1;
    // Runs on the walk's thread when it ends.
    std::function<void()> onEnd;
    std::unique_ptr<WalkWindow> main;
    // Owned by main where it is used. Declared after it, it is destroyed first.
    std::unique_ptr<WalkWindow> cover;
    Probe* panel = nullptr;
    Probe* target = nullptr;
    Probe* other = nullptr;
};

TEST_F(ScriptRunnerTest, WalkReachesWindowsControlsAndAModalWindowOpenedByAClick)
{
    Build();
    std::unique_ptr<WalkWindow> dialog;
    int dialogResult = -1;
    // The dialog runs its modal loop inside the click's handler, so the remaining steps have to
    // run in that inner loop until the script closes the dialog. After that the handler returns
    // and the main loop goes on.
    target->onClick = [&] {
        dialog = std::make_unique<WalkWindow>("Dialog", "A question", YPoint{500, 400}, main.get());
        auto* close = new Probe(dialog.get(), "Close", 10, 10, 50, 20);
        close->onClick = [&] { dialog->Close(7); };
        dialogResult = dialog->ShowModal(main.get());
    };
    auto runner = Runner({
        "wait \"Main\"",
        "wait \"Main window\"",
        "click \"Main/Panel/Target\"",
        "wait \"A question\"",
        "click \"Dialog/Close\" at 2 2",
        "wait gone \"Dialog\"",
        "# hiding a window swallows the input that follows at once",
        "advance 100",
        "click \"Main/Other\"",
        "key ctrl+a",
        "type \"hi\"",
        "key shift+tab",
        "wheel \"Main/Panel/Other\" -2",
        "expect \"Main/Panel/Target\" text \"Go\"",
        "expect \"Main/Target\" enabled",
        "expect \"Main/Panel\" visible",
        "advance 250",
        "park",
    });
    runner->Start();
    const uint32_t started = display.Now();
    // Returns once the finished walk has waited out the idle limit and its end callback has posted
    // the quit, as nothing in the script closes the main window.
    main->ShowModal(nullptr);
    EXPECT_EQ(runner->Finish(0), 0);

    EXPECT_EQ(endCode, S::ExhaustedCode);
    EXPECT_EQ(target->clicks, 1);
    // The code given to Close comes back from ShowModal, which shows that the dialog was closed by
    // the script's click and not by a quit.
    EXPECT_EQ(dialogResult, 7);
    EXPECT_EQ(other->clicks, 1);
    // The click on Other gave it the focus, so Ctrl+A and the typed text land there, and Shift+Tab
    // comes after them.
    EXPECT_EQ(other->Typed(), "^Ahi");
    // Two notches down in one step arrive as a single wheel event.
    EXPECT_EQ(other->Count(YSystemEvent::MouseWheel), 1);
    // The last step moves the pointer to where no window lies under it.
    EXPECT_EQ(display.WindowFromPoint(display.GetPointerPosition()), 0) << "parked";
    // A lower bound on the virtual clock: the two advance steps and the idle time add up to 2350
    // ms, and the other steps may add to it.
    EXPECT_GE(display.Now() - started, 100u + 250u + 2000u) << "advanced, then idle up to the limit";
    const std::vector<std::string> expected = {
        "line 1: wait \"Main\"",
        "line 2: wait \"Main window\"",
        "line 3: click \"Main/Panel/Target\"",
        "line 4: wait \"A question\"",
        "line 5: click \"Dialog/Close\" at 2 2",
        "line 6: wait gone \"Dialog\"",
        "line 8: advance 100",
        "line 9: click \"Main/Other\"",
        "line 10: key ctrl+a",
        "line 11: type \"hi\"",
        "line 12: key shift+tab",
        "line 13: wheel \"Main/Panel/Other\" -2",
        "line 14: expect \"Main/Panel/Target\" text \"Go\"",
        "line 15: expect \"Main/Target\" enabled",
        "line 16: expect \"Main/Panel\" visible",
        "line 17: advance 250",
        "line 18: park",
        "the script is done and the program stayed idle for 2000 ms",
    };
    EXPECT_EQ(Transcript(), expected);
}

TEST_F(ScriptRunnerTest, AClickRightAfterItsWindowIsShownWaitsUntilItTakesInput)
{
    // A window hidden as the question opens: the input that follows at once would be swallowed.
    Build();
    WalkWindow splash("Splash", "Splash", YPoint{600, 100});
    splash.Show(nullptr);
    std::unique_ptr<WalkWindow> dialog;
    int dialogResult = -1;
    target->onClick = [&] {
        // Hiding the splash window and opening the dialog follow each other in one handler, so the
        // click on the dialog is due while input is still being swallowed. The step must hold the
        // click back and not lose it.
        system->Hide(&splash);
        dialog = std::make_unique<WalkWindow>("Dialog", "A question", YPoint{500, 400}, main.get());
        auto* close = new Probe(dialog.get(), "Close", 10, 10, 50, 20);
        close->onClick = [&] { dialog->Close(7); };
        dialogResult = dialog->ShowModal(main.get());
    };
    // A walk that ends with the question still open ends it and the main window.
    onEnd = [&] {
        if (dialog) {
            // Makes a failed walk end the test in place of hanging it. The result 9 shows up in
            // dialogResult if the dialog was still running; after the script's click the 7 is
            // already stored.
            system->EndModalLoop(dialog.get(), 9);
        }
        system->EndModalLoop(main.get(), 1);
    };
    auto runner = Runner({"click \"Main/Panel/Target\"", "wait \"A question\"", "click \"Dialog/Close\""});
    runner->Start();
    main->ShowModal(nullptr);
    runner->Finish(0);
    EXPECT_EQ(dialogResult, 7);
    EXPECT_EQ(endCode, S::ExhaustedCode);
    EXPECT_EQ(Transcript().back(), "the script is done and the program stayed idle for 2000 ms");
}

TEST_F(ScriptRunnerTest, WaitOnAnIdPathHoldsOnceItsControlIsShown)
{
    Build();
    // Hidden from the start, so the first step holds at once: a control that exists but is not
    // visible counts as gone.
    other->SetVisible(false);
    target->onClick = [&] { other->SetVisible(true); };
    // The last step gives its own limit of 300 ms on a path that no control matches, so the walk
    // ends there with a failure. The idle limit plays no part.
    auto runner = Runner({"wait gone \"Main/Panel/Other\"", "click \"Main/Panel/Target\"",
                          "wait \"Main/Panel/Other\"", "wait \"Main/Panel/Missing\" 300"});
    runner->Start();
    main->ShowModal(nullptr);
    runner.reset();
    EXPECT_EQ(endCode, S::StepFailedCode);
    EXPECT_EQ(target->clicks, 1);
    // A failed step is reported in its failure line alone and has no plain line of its own before
    // it.
    const std::vector<std::string> expected = {
        "line 1: wait gone \"Main/Panel/Other\"", "line 2: click \"Main/Panel/Target\"",
        "line 3: wait \"Main/Panel/Other\"",
        "failed: step \"line 4: wait \"Main/Panel/Missing\" 300\" on thread \"main\": its condition did not "
        "hold within 300 ms"};
    EXPECT_EQ(Transcript(), expected);
}

TEST_F(ScriptRunnerTest, AWaitForAWindowToGoIsMetByTheProgramsEnd)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> script;
        int result; // of Finish
        std::string last;
    };
    // When the program ends, waits for a window to go are met, even for a window that was not
    // there. Any other step left over fails, because nothing is left to run it on: "advance 100"
    // turns the program's result 3 into the failure code.
    const Case cases[] = {
        {"the last step",
         {"click \"Main/Panel/Target\"", "wait gone \"Main\""},
         3,
         "line 2: wait gone \"Main\""},
        {"a step after it",
         {"click \"Main/Panel/Target\"", "wait gone \"Main\"", "wait gone \"Other\"", "advance 100"},
         S::StepFailedCode,
         "failed: line 4: advance 100: the program ended before this step"},
    };
    for (const Case& c : cases) {
        Build();
        // The click ends the program's only loop.
        target->onClick = [&] { main->Close(3); };
        endCode = -1;
        std::rewind(transcript);
        auto runner = Runner(c.script);
        runner->Start();
        const int32_t result = main->ShowModal(nullptr);
        // Finish is given the program's own result and hands it back if the walk has nothing
        // against it, so a passing walk does not change how the program ends.
        EXPECT_EQ(runner->Finish(result), c.result) << c.name;
        // The program ended first, so the end callback was not used and the verdict comes from
        // Finish alone.
        EXPECT_EQ(endCode, -1) << c.name;
        const std::vector<std::string> lines = Transcript();
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines.back(), c.last) << c.name;
        main.reset();
        std::fclose(transcript);
        // A new file, so the last line read for the next case cannot come from this one.
        transcript = std::tmpfile();
    }
}

TEST_F(ScriptRunnerTest, AWalkThatRunsOutWhileTheProgramWorksEndsOnlyOnceTheProgramIsIdle)
{
    // Work on the window's thread, as a download that waits on a server: the steps run between
    // its looks at the queue and run out while it lasts well past a step's real-time limit.
    idleLimit = 20;
    realLimit = std::chrono::milliseconds(20);
    struct Case
    {
        const char* name;
        bool idleAfter; // else the program ends with 3 right after the work
        int endCode;
        int result; // of Finish
    };
    const Case cases[] = {
        {"ended after the work", false, -1, 3},
        {"idle after the work", true, S::ExhaustedCode, 0},
    };
    for (const Case& c : cases) {
        Build();
        endCode = -1;
        auto runner = Runner({"wait \"Main\""});
        runner->Start();
        main->Show(nullptr);
        // Lets the single step run first. The loop stops at its transcript line, or at an early
        // end of the walk, which the check after the work would report.
        while (endCode < 0 && Transcript().empty())
            main->ProcessMessages();
        const auto since = std::chrono::steady_clock::now();
        // Stands for a long job that looks at the message queue now and then. The walk has no
        // steps left during it and yet must not call the program idle.
        while (std::chrono::steady_clock::now() - since < 10 * realLimit)
            main->ProcessMessages();
        EXPECT_EQ(endCode, -1) << c.name << ": " << Transcript().back();
        int result = 3;
        if (c.idleAfter) {
            // The modal loop has nothing to do, so the program is idle at last: the walk ends it
            // after 20 ms and Finish turns the loop's result into 0.
            result = main->ShowModal(nullptr);
        }
        EXPECT_EQ(runner->Finish(result), c.result) << c.name;
        EXPECT_EQ(endCode, c.endCode) << c.name;
        // The idle case adds the closing line to that of the step. Without it the program's end is
        // not noted in the transcript.
        EXPECT_EQ(Transcript().size(), c.idleAfter ? 2u : 1u) << c.name;
        // The runner writes into the transcript, so it goes before the file is closed.
        runner.reset();
        main.reset();
        // The last window gone asks the loops to quit: the next case starts without that.
        Core().TakeQuitMessage();
        std::fclose(transcript);
        transcript = std::tmpfile();
    }
}

TEST_F(ScriptRunnerTest, StepAimedAtAWorkersWindowRunsOnTheWorker)
{
    // The worker runs its own modal window while the main thread waits in a plain loop, as an
    // install thread asks its question while the wizard waits for it.
    std::atomic<bool> pressedOnWorker{false};
    std::atomic<int> clicksOnWorker{0};
    auto runner = Runner({"wait \"Working\"", "click \"Worker/Stop\""});
    runner->Start();
    // Its queue exists before the main loop waits, so the virtual clock waits for it too.
    std::promise<void> made;
    std::thread worker([&] {
        // Window and button are made on the worker, which then handles their messages. The script
        // names the window once by its caption and once by its id.
        WalkWindow own("Worker", "Working", YPoint{600, 100});
        auto* stop = new Probe(&own, "Stop", 10, 10, 50, 20);
        stop->onEvent = [&](const YSystemEvent& event) {
            if (event.type == YSystemEvent::LeftDown) {
                pressedOnWorker = true;
            }
        };
        stop->onClick = [&] { ++clicksOnWorker; };
        // Set after the window is made and before its loop starts, so the main thread does not
        // begin to wait while the worker still has no queue.
        made.set_value();
        own.ShowModal(nullptr);
    });
    // Read before the join, as a thread that has been joined no longer has its id.
    const std::thread::id workerId = worker.get_id();
    made.get_future().wait();
    guitest::RunLoop(Core());
    // The end of the walk stopped the main thread's loop and nothing else. Without this quit the
    // worker would stay in ShowModal and the join would not return.
    Core().PostQuit(workerId, 0);
    worker.join();
    runner->Finish(0);
    EXPECT_EQ(endCode, S::ExhaustedCode);
    EXPECT_TRUE(pressedOnWorker.load());
    EXPECT_EQ(clicksOnWorker.load(), 1);
    const std::vector<std::string> expected = {"line 1: wait \"Working\"", "line 2: click \"Worker/Stop\"",
                                               "the script is done and the program stayed idle for 2000 ms"};
    EXPECT_EQ(Transcript(), expected);
}

// A main window that runs a reaction on each tick of its timer.
class TickingWindow : public WalkWindow
{
public:
    using WalkWindow::WalkWindow;
    // Replaces the control's own timer handling. A reaction may open a modal window, and ticks
    // that arrive in its loop come here again before the first call has returned.
    void OnTimer() override
    {
        if (onTimer) {
            onTimer();
        }
    }
    std::function<void()> onTimer;
};

TEST_F(ScriptRunnerTest, AWalkAnswersTwoBoxesOfOneCaptionInARow)
{
    // Two "Information" boxes one right after the other, as an update's note and its success box:
    // the first on the thread that asks, the second opened from a handler of the main thread.
    struct Case
    {
        const char* name;
        bool onWorker; // else both from the main thread's click handler
        std::string answer;
    };
    const Case cases[] = {
        {"both from the main thread", false, "click \"Information/Button1\""},
        {"the first on a worker, then one from the main thread's timer", true,
         "click \"Information/Button1\""},
        {"the first on a worker answered by its key", true, "key enter"},
    };
    // Twice the default limit of a step: a walk that got there waited for a limit.
    constexpr uint32_t GiveUp = 2 * S::DefaultLimit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::rewind(transcript);
        endCode = -1;
        // Hides the fixture's member of the same name: this main window ticks, and its handlers
        // live in the loop's own scope.
        auto main = std::make_unique<TickingWindow>("Main", "Main window", YPoint{100, 100});
        auto* go = new Probe(main.get(), "Go", 20, 20, 60, 30);
        // Both boxes carry the caption "Information", so the second wait must not be satisfied by
        // the first box as it closes, and the last click has to find the button of the second one.
        auto runner = Runner({"click \"Main/Go\"", "wait \"Information\"", c.answer, "wait \"Information\"",
                              "click \"Information/Button1\""});
        runner->Start();
        // Plain numbers are enough even though the worker may write the first one, because they
        // are read after the worker has been joined.
        int answered[2] = {0, 0};
        // The box closes on its button's click or on Enter.
        const auto showBox = [&](int number, YControl* owner) {
            // The ids differ and the captions do not, so just the caption leads to either box. The
            // box lives until its modal loop ends and is destroyed before showBox returns.
            WalkWindow box(number == 0 ? "First" : "Second", "Information", YPoint{400, 300}, owner);
            auto* button = new Probe(&box, "Button1", 10, 10, 60, 24);
            button->onEvent = [&](const YSystemEvent& event) {
                // The button reacts to the key going down, since the third case answers the first
                // box with "key enter" and no click.
                if (event.type == YSystemEvent::KeyDown && event.key == YKeyCodes::Return) {
                    ++answered[number];
                    box.Close(1);
                }
            };
            button->onClick = [&] {
                ++answered[number];
                box.Close(1);
            };
            box.ShowModal(owner);
        };
        std::thread worker;
        std::atomic<bool> workerDone{false};
        bool second = false;
        bool gaveUp = false;
        const uint32_t started = display.Now();
        main->onTimer = [&] {
            // A way out for a stuck walk: ends the modal loop of each window in the list, so the
            // handlers return and the test can report gaveUp. The subtraction gives the elapsed
            // time even if the clock's counter wraps.
            if (display.Now() - started > GiveUp) {
                gaveUp = true;
                for (YControl* window : windows->GetWindowList()) {
                    system->EndModalLoop(window, 1);
                }
                return;
            }
            if (workerDone && !second) {
                // Set before the box opens, because ticks that arrive in the box's loop run this
                // reaction again and would open another one.
                second = true;
                showBox(1, main.get());
                main->Close(1);
            }
        };
        go->onClick = [&] {
            // Both boxes run inside this one click handler, the second as soon as the first has
            // returned, so there is hardly a moment without a window of that caption.
            if (!c.onWorker) {
                showBox(0, main.get());
                showBox(1, main.get());
                main->Close(1);
                return;
            }
            // The worker has its queue before it asks, as the installers' threads do.
            std::promise<void> queued;
            worker = std::thread([&] {
                YMessage message;
                // Looking for a message gives the thread its queue. The result does not matter.
                Core().PeekMessage(message, 0);
                queued.set_value();
                showBox(0, nullptr);
                workerDone = true;
            });
            // Holds the main thread until the worker has its queue. The timer starts afterwards
            // and then watches for workerDone.
            queued.get_future().wait();
            main->StartTimer(10);
        };
        main->ShowModal(nullptr);
        // Just the worker cases start a thread, and joining one that was not started would throw.
        if (worker.joinable()) {
            worker.join();
        }
        EXPECT_EQ(runner->Finish(0), 0);
        EXPECT_FALSE(gaveUp);
        // A few input time-outs after a hidden window, far from any step's limit.
        EXPECT_LT(display.Now() - started, 1000u) << "a step waited for its limit";
        // Closing the main window ended the program right after the last answer, before the idle
        // limit could run out.
        EXPECT_EQ(endCode, -1);
        EXPECT_EQ(answered[0], 1);
        EXPECT_EQ(answered[1], 1);
        const std::vector<std::string> expected = {
            "line 1: click \"Main/Go\"", "line 2: wait \"Information\"", "line 3: " + c.answer,
            "line 4: wait \"Information\"", "line 5: click \"Information/Button1\""};
        EXPECT_EQ(Transcript(), expected);
        std::fclose(transcript);
        transcript = std::tmpfile();
    }
}

// Covers the two shapes of a failure. A step that cannot be carried out throws and gives its
// reason at once; one that waits for a condition names the limit it waited for, and why the
// control took no input if that is known.
TEST_F(ScriptRunnerTest, FailedStepEndsTheWalkWithItsLineAndReason)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> script;
        std::string failure;
        // Runs after Build has made the windows. The functions capture the fixture and not the
        // controls, so they reach the target of their own case. Cases that need nothing leave it
        // out.
        std::function<void()> prepare = {};
    };
    // Starts with the quote that closes the step's text, so each expected line puts it right
    // behind the script line.
    const std::string thread = "\" on thread \"main\"";
    // A folder with the name of the picture file: writing the shot there fails with EISDIR, and
    // the expected message takes the system's own text for that error.
    std::filesystem::create_directories(sandbox.Path() + "/taken");
    const Case cases[] = {
        {"expectation not met",
         {"wait \"Main\"", "expect \"Main/Panel/Target\" text \"Stop\""},
         "failed: step \"line 2: expect \"Main/Panel/Target\" text \"Stop\"" + thread +
             " threw: the expectation was not met: found \"Go\""},
        {"disabled expected",
         {"expect \"Main/Panel/Target\" disabled"},
         "failed: step \"line 1: expect \"Main/Panel/Target\" disabled" + thread +
             " threw: the expectation was not met: found enabled"},
        {"no checked state",
         {"expect \"Main/Panel/Target\" checked"},
         "failed: step \"line 1: expect \"Main/Panel/Target\" checked" + thread +
             " threw: the expectation was not met: found a control without a checked state"},
        {"no such control",
         {"click \"Main/Panel/Missing\""},
         "failed: step \"line 1: click \"Main/Panel/Missing\"" + thread +
             " threw: no control \"Missing\" on the path \"Main/Panel/Missing\""},
        {"no such window",
         {"park", "click-at \"Ghost\" 1 1"},
         "failed: step \"line 2: click-at \"Ghost\" 1 1" + thread + " threw: no window \"Ghost\" is shown"},
        {"wait past its limit",
         {"wait \"Never\" 300"},
         "failed: step \"line 1: wait \"Never\" 300" + thread + ": its condition did not hold within 300 ms"},
        {"answer that no form takes",
         {"answer yes"},
         "failed: step \"line 1: answer yes" + thread + ": its condition did not hold within 5000 ms"},
        {"click on a control that stays disabled",
         {"click \"Main/Panel/Target\""},
         "failed: step \"line 1: click \"Main/Panel/Target\"" + thread +
             ": its condition did not hold within 5000 ms: \"Main/Panel/Target\" takes no input: it is "
             "disabled",
         [this] { target->SetEnabled(false); }},
        {"click on a control under another window",
         {"click \"Main/Panel/Target\""},
         "failed: step \"line 1: click \"Main/Panel/Target\"" + thread +
             ": its condition did not hold within 5000 ms: \"Main/Panel/Target\" takes no input: another "
             "window covers it",
         [this] {
             // Owned by the main window, it stays above it.
             cover = std::make_unique<WalkWindow>("Cover", "Cover", YPoint{100, 100}, main.get());
             // Has the same place and size as the main window, so the target lies wholly under it.
             cover->Show(main.get());
         }},
        {"shot into a file that cannot be written",
         {"wait \"Main\"", "shot \"Main\" \"taken\""},
         "failed: step \"line 2: shot \"Main\" \"taken\"" + thread + " threw: File \"" + sandbox.Path() +
             "/taken\" could not be replaced: " + std::strerror(EISDIR) + "."},
    };
    for (const Case& c : cases) {
        Build();
        if (c.prepare) {
            c.prepare();
        }
        endCode = -1;
        std::rewind(transcript);
        auto runner = Runner(c.script);
        runner->Start();
        main->ShowModal(nullptr);
        runner.reset();
        EXPECT_EQ(endCode, S::StepFailedCode) << c.name;
        const std::vector<std::string> lines = Transcript();
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines.back(), c.failure) << c.name;
        // The cover goes before the main window that owns it.
        cover.reset();
        main.reset();
        // The transcript starts again for the next case.
        std::fclose(transcript);
        transcript = std::tmpfile();
    }
}

TEST_F(ScriptRunnerTest, TheExpectedTextOfAStaticIsTheTextItShows)
{
    struct Case
    {
        const char* name;
        const char* text;
        int endCode;
        std::string last;
    };
    const Case cases[] = {
        {"what it shows", "Ready.", S::ExhaustedCode,
         "the script is done and the program stayed idle for 2000 ms"},
        {"its caption", "Label", S::StepFailedCode,
         "failed: step \"line 2: expect \"Main/Panel/Note\" text \"Label\"\" on thread \"main\" threw: the "
         "expectation was not met: found \"Ready.\""},
    };
    for (const Case& c : cases) {
        Build();
        // The static's content and its caption are set to different texts, so the two cases can
        // tell which of them the expect step compares.
        auto* note = new YStatic(panel, YString("Note"), YContent::FromText(YString("Ready."), 0x18), false);
        note->SetCaption(YString("Label"), 0);
        endCode = -1;
        std::rewind(transcript);
        auto runner =
            Runner({"wait \"Main\"", "expect \"Main/Panel/Note\" text \"" + std::string(c.text) + "\""});
        runner->Start();
        main->ShowModal(nullptr);
        runner.reset();
        EXPECT_EQ(endCode, c.endCode) << c.name;
        const std::vector<std::string> lines = Transcript();
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines.back(), c.last) << c.name;
        main.reset();
        std::fclose(transcript);
        transcript = std::tmpfile();
    }
}

// Pixel for pixel.
void ExpectSamePicture(const YBitmap& expected, const std::string& path)
{
    YBitmap saved;
    saved.LoadPNGFile(YString::FromUtf8(path));
    ASSERT_EQ(saved.GetWidth(), expected.GetWidth()) << path;
    ASSERT_EQ(saved.GetHeight(), expected.GetHeight()) << path;
    // Needed before the loop reads pixels, since a picture that was not loaded may have none.
    ASSERT_NE(saved.GetPixels(), nullptr) << path;
    int64_t differing = 0;
    for (int64_t i = 0; i < int64_t(expected.GetWidth()) * expected.GetHeight(); ++i) {
        differing += saved.GetPixels()[i] != expected.GetPixels()[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0) << path;
}

TEST_F(ScriptRunnerTest, ShotsAreTheWindowsAndTheScreensPictures)
{
    Build();
    main->SetCaption(YString("Pictured"), 0);
    // The pointer is parked before the shots. The folder "shots" is not made by the test, so the
    // step has to create it below the sandbox's folder.
    auto runner =
        Runner({"wait \"Main\"", "park", "shot \"Main\" \"shots/main.png\"", "shot screen \"screen.png\""});
    // The same window and screen rendered in the program when the walk is over.
    std::optional<YBitmap> window;
    YBitmap screen;
    onEnd = [&] {
        // Copies the picture while the window is still there: the end callback runs before the
        // loop is told to quit, and nothing has changed on the screen since the shots.
        window.emplace(*display.GetWindow(Handle(main.get()))->backingBitmap);
        display.CaptureScreen(screen);
    };
    runner->Start();
    main->ShowModal(nullptr);
    runner->Finish(0);
    ASSERT_EQ(endCode, S::ExhaustedCode);
    ASSERT_TRUE(window.has_value());
    ExpectSamePicture(*window, sandbox.Path() + "/shots/main.png");
    ExpectSamePicture(screen, sandbox.Path() + "/screen.png");
}

TEST_F(ScriptRunnerTest, AWaitForAWindowHoldsOnceItIsOnTheScreen)
{
    // The box is on the display before its thread painted it, as a box that a worker opens is for
    // a moment: the screen shows it only from its first paint, here at the main window's tick.
    auto main = std::make_unique<TickingWindow>("Main", "Main window", YPoint{100, 100});
    WalkWindow box("Box", "A box", YPoint{500, 400});
    new Probe(&box, "Button1", 10, 10, 60, 24);
    // Puts the window on the display without the control painting it, so it has no picture of its
    // own yet. A wait that looked just at the display's windows would hold too early.
    display.Show(Handle(&box));
    // The first tick, after 50 ms, shows the box properly and stops the timer, so the box gets its
    // first paint at a known moment in the walk.
    main->onTimer = [&] {
        main->StopTimer();
        box.Show(nullptr);
    };
    main->StartTimer(50);
    auto runner = Runner({"wait \"A box\"", "shot screen \"screen.png\""});
    runner->Start();
    main->ShowModal(nullptr);
    runner->Finish(0);
    ASSERT_EQ(endCode, S::ExhaustedCode);
    const auto state = display.GetWindow(Handle(&box));
    // The box must have its picture by now, as the comparison below reads from it.
    ASSERT_TRUE(state && state->backingBitmap != nullptr);
    YBitmap screen;
    screen.LoadPNGFile(YString::FromUtf8(sandbox.Path() + "/screen.png"));
    ASSERT_NE(screen.GetPixels(), nullptr);
    const YBitmap& picture = *state->backingBitmap;
    int64_t differing = 0;
    for (int32_t y = 0; y < picture.GetHeight(); ++y) {
        for (int32_t x = 0; x < picture.GetWidth(); ++x) {
            // Moves from the box's coordinates to the screen's: the pixel x, y of the box lies at
            // left + x in the row top + y, and each row is as long as the screen is wide.
            const uint32_t shown =
                screen.GetPixels()[int64_t(state->rect.top + y) * screen.GetWidth() + state->rect.left + x];
            const uint32_t painted = picture.GetPixels()[int64_t(y) * picture.GetWidth() + x];
            // Leaves the top byte out of the comparison, so a difference in that byte alone is not
            // counted.
            differing += ((shown ^ painted) & 0x00FFFFFFu) != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0) << "of the box's " << picture.GetWidth() * picture.GetHeight() << " pixels";
}

// The window of a small XML description on the default layout of the loader, walked by a script.
class XmlWalkTest : public guitest::OffscreenTest
{
protected:
    XmlWalkTest() : transcript(std::tmpfile())
    {
        YControl::ResetAutomaticIds();
        // The window system is handed over to the module, and the fixture keeps no pointer to it.
        auto ownSystem = std::make_unique<YWindowSystemOffscreen>(display);
        module.CreateWindows(std::make_unique<stmltest::STMLStyle>(), std::move(ownSystem));
    }
    ~XmlWalkTest() override
    {
        // Drops what the loader keeps beyond a single test, before the fixture's own members are
        // destroyed.
        YControl::YXmlLoader::Clear();
        std::fclose(transcript);
    }

    SystemSandbox sandbox;
    YWindowsModule module;
    std::FILE* transcript;
};

TEST_F(XmlWalkTest, ClicksByIdPathToggleACheckBoxAndEndTheRunWithOk)
{
    YXmlItem document;
    std::ifstream in(std::string(Y_FIXTURES_DIR) + "/widgets/walk_window.xml", std::ios::binary);
    ASSERT_TRUE(xmltest::Parse(document, std::string(std::istreambuf_iterator<char>(in), {})));
    // Has no id, so the script reaches it by its caption "Walk window".
    YWindow window(nullptr, YString(), "Walk window", 1);
    window.LoadFromXml(document);
    YButtonRow::CreateOkCancel(&window, true);
    auto* agree = dynamic_cast<YCheckBox*>(walktest::FindById(window, YString("agree")));
    // Checked before the walk starts: the rest of the test reads the check box through this
    // pointer.
    ASSERT_NE(agree, nullptr);
    std::vector<S::Step> steps;
    S::Error error;
    // The check box is found both directly under the window and by way of "fields". The expects
    // before and after the click show that the click itself changed the state.
    ASSERT_TRUE(S::Parse("wait \"Walk window\"\n"
                         "expect \"Walk window/agree\" unchecked\n"
                         "click \"Walk window/fields/agree\"\n"
                         "expect \"Walk window/agree\" checked\n"
                         "click \"Walk window/okbutton\"\n",
                         steps, error))
        << S::Describe(error);
    YUIScriptRunner::Options options;
    options.folder = sandbox.Path();
    options.transcript = transcript;
    int endCode = -1;
    options.end = [&](int code) {
        endCode = code;
        Core().PostQuit(std::this_thread::get_id(), code);
    };
    YUIScriptRunner runner(std::move(steps), display, options);
    runner.Start();
    display.AdvanceClock(YWindows::InputTimeout);
    const int32_t result = window.ShowModal(nullptr);
    // The script is done before the run ends: the run's own result stands.
    EXPECT_EQ(runner.Finish(result), 1);
    EXPECT_EQ(endCode, -1);
    // Read from the control itself, so the result does not rest on the script's own expect step
    // alone.
    EXPECT_EQ(agree->GetCheckState(), 1);
}

} // namespace
