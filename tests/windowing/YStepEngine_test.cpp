// The test driver: scripted steps that run whenever a thread's queue is idle, inside the loops that
// block the test thread and inside workers' own loops, with failures named by their steps.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <latch>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/OffscreenTestSupport.h"
#include "windowing/YStepEngine.h"

namespace {

using guitest::Received;
using guitest::Recorder;

// Gives each test a recorder that notes the messages sent to windows of the class "Plain", and one
// such window, main. Tests that expect a failure put an engine of their own in place of the
// inherited steps, so the failure is collected there.
class StepEngineTest : public guitest::OffscreenTest
{
protected:
    StepEngineTest()
    {
        // The class has to be registered before the next line creates a window of it.
        recorder.Register(Core(), "Plain");
        main = display.CreateWindow("Plain", {10, 10, 209, 159}, "main");
    }

    Recorder recorder;
    YWindowHandle main = 0;
};

TEST_F(StepEngineTest, ABlockingLoopEndsOnTheMessageThatAStepInjects)
{
    // The second step's condition holds only after the first step's Show has taken effect, so the
    // close request cannot come before the window is visible.
    Steps({
        {"show the window", {}, [&] { display.Show(main); }},
        {"close it once shown", [&] { return display.FindShownWindow("main") == main; },
         [&] { display.RequestClose(main); }},
    });
    // The loop waits for one message; nothing else would ever end it.
    YMessage message;
    // The message is checked after its dispatch, so WM_CLOSE is itself dispatched before the loop
    // ends. No quit message is involved.
    do {
        // GetMessage returns false for a quit message, which here would mean that the script
        // failed instead of closing the window.
        ASSERT_TRUE(Core().GetMessage(message));
        Core().DispatchMessage(message);
    } while (message.id != WM_CLOSE);
    EXPECT_EQ(message.window, main);
    EXPECT_TRUE(steps.IsDone());
}

TEST_F(StepEngineTest, StepsOfAWorkerRunInsideItsOwnLoopWhileTheMainLoopRuns)
{
    // Atomic because the worker writes it while lambdas and checks on both threads read it.
    std::atomic<YWindowHandle> workerWindow{0};
    // A plain variable is enough: the worker writes it before counting the latch down, and this
    // thread reads it after waiting on the latch. actedOn and workerExit are read here only after
    // the join.
    std::thread::id workerId;
    std::thread::id actedOn;
    int32_t workerExit = 0;
    std::latch ready(1);
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        workerWindow = display.CreateWindow("Plain", {300, 10, 399, 109}, "worker");
        ready.count_down();
        workerExit = guitest::RunLoop(Core());
    });
    ready.wait();
    // The steps are bound to a thread by its id, so this thread can add them for the worker, but
    // only once the latch says that the id is known.
    steps.AddSteps(
        workerId, "worker",
        {
            {"answer the main window", [&] { return steps.GetRetrievedCount(main, WM_USER + 1) == 1; },
             [&] {
                 // Notes which thread runs the action, to be compared with workerId at the end.
                 actedOn = std::this_thread::get_id();
                 Core().PostMessage(main, WM_USER + 2, 0, 0);
                 Core().PostMessage(workerWindow, WM_USER + 3, 0, 0);
             }},
            {"end the worker's loop", [&] { return steps.GetRetrievedCount(workerWindow, WM_USER + 3) == 1; },
             [&] { Core().PostQuitMessage(5); }},
        });
    // The two scripts hand over by messages: WM_USER + 1 reaches main, the worker's step sees it
    // retrieved and posts WM_USER + 2 to main and WM_USER + 3 to its own window, and each of these
    // lets one script end its own loop, with 0 here and 5 on the worker.
    Steps({
        {"ask the worker", {}, [&] { Core().PostMessage(main, WM_USER + 1, 0, 0); }},
        {"end on its answer", [&] { return steps.GetRetrievedCount(main, WM_USER + 2) == 1; },
         [&] { Core().PostQuitMessage(0); }},
    });
    EXPECT_EQ(guitest::RunLoop(Core()), 0);
    worker.join();
    EXPECT_EQ(workerExit, 5);
    EXPECT_EQ(actedOn, workerId);
    // Each window's messages ran on its own thread; the two threads' order is their own.
    std::vector<uint32_t> onMain;
    std::vector<uint32_t> onWorker;
    // Splits the record by receiving thread, since only the order within one thread is fixed.
    for (const Received& r : recorder.Get()) {
        (r.thread == std::this_thread::get_id() ? onMain : onWorker).push_back(r.id);
        EXPECT_EQ(r.window, r.thread == workerId ? workerWindow.load() : main) << r.id;
    }
    EXPECT_EQ(onMain, (std::vector<uint32_t>{WM_USER + 1, WM_USER + 2}));
    EXPECT_EQ(onWorker, (std::vector<uint32_t>{WM_USER + 3}));
    EXPECT_TRUE(steps.IsDone());
}

TEST_F(StepEngineTest, AConditionThatNeverHoldsFailsWithTheStepsNameAtItsLimit)
{
    // A separate engine takes the expected failure. The hook has to be set back to the fixture's
    // steps before this local object goes out of scope, or the core would keep a pointer to it.
    YStepEngine local(Core());
    Core().SetIdleHook(&local);
    const uint32_t start = display.Now();
    // The first step has a limit of 3000 and no action. The dialog never exists, so only the limit
    // can end the wait, and the second step's action must not run after that.
    local.AddSteps(std::this_thread::get_id(), "gui",
                   {{"wait for the dialog", [&] { return display.FindShownWindow("dialog") != 0; }, {}, 3000},
                    {"never reached", {}, [] { FAIL() << "a step after a failed one ran"; }}});
    // The failure ends the loop with a quit request.
    EXPECT_EQ(guitest::RunLoop(Core()), -1);
    Core().SetIdleHook(&steps);
    // Exactly 3000 on the display's clock: with nothing else to do the virtual clock moves
    // straight to the limit, so the test does not take three real seconds.
    EXPECT_EQ(display.Now() - start, 3000u);
    const std::vector<std::string> failures = local.GetFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("\"wait for the dialog\""), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("\"gui\""), std::string::npos) << failures[0];
    // A script that has failed counts as done although its second step never ran.
    EXPECT_TRUE(local.IsDone());
}

TEST_F(StepEngineTest, AFailedStepEndsEveryLoopOfEveryThreadNestedOnesIncluded)
{
    YStepEngine local(Core());
    Core().SetIdleHook(&local);
    // A worker waits in its own loop with no steps of its own.
    std::thread::id workerId;
    // A future can be waited on with a time limit, which a thread's join cannot, so a worker that
    // fails to stop becomes a test failure and not a hang.
    std::promise<int32_t> workerExit;
    std::future<int32_t> workerEnded = workerExit.get_future();
    std::latch ready(1);
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        display.CreateWindow("Plain", {300, 10, 399, 109}, "worker");
        ready.count_down();
        workerExit.set_value(guitest::RunLoop(Core()));
    });
    ready.wait();
    // Starts at 0 so that the -1 checked below proves that the nested loop ran and was ended by
    // the failure.
    int32_t nestedExit = 0;
    // Runs a second loop from inside the handling of WM_USER + 1, so the failure strikes while two
    // loops are stacked on this thread.
    recorder.SetReaction([&](const Received& r) {
        if (r.id == WM_USER + 1) {
            nestedExit = guitest::RunLoop(Core());
        }
    });
    // The first step opens the nested loop by message; the second then waits inside it and fails
    // at its limit of 100.
    local.AddSteps(std::this_thread::get_id(), "gui",
                   {{"open a nested loop", {}, [&] { Core().PostMessage(main, WM_USER + 1, 0, 0); }},
                    {"never", [] { return false; }, {}, 100}});
    EXPECT_EQ(guitest::RunLoop(Core()), -1);
    EXPECT_EQ(nestedExit, -1);
    // A loop begun after the failure ends at once too.
    EXPECT_EQ(guitest::RunLoop(Core()), -1);
    const bool workerStopped = workerEnded.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    EXPECT_TRUE(workerStopped) << "the worker's loop went on";
    // If the worker's loop went on, the join below would block for good, so the loop is ended by
    // hand after the failure has been noted.
    if (!workerStopped) {
        Core().PostQuit(workerId, 0);
    }
    worker.join();
    EXPECT_EQ(workerEnded.get(), -1);
    Core().SetIdleHook(&steps);
    const std::vector<std::string> failures = local.GetFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("\"never\""), std::string::npos) << failures[0];
}

TEST_F(StepEngineTest, AStepThatWaitsOnAWorkerWithoutAQueueWaitsInRealTimeWithTheClockStill)
{
    // The worker's work ends only after the step has looked twice: a clock that jumped to the step's
    // limit at the first look would fail it at the second.
    std::mutex mutex;
    std::condition_variable changed;
    // Counts how often the condition has been evaluated; guarded by the mutex like done.
    int looks = 0;
    bool done = false;
    // This thread makes no call on the core or the display, so it has no message queue by which
    // the engine could see that it is busy.
    std::thread worker([&] {
        std::unique_lock<std::mutex> hold(mutex);
        changed.wait(hold, [&] { return looks >= 2; });
        done = true;
    });
    const uint32_t start = display.Now();
    YStepEngine::Step step{"the worker's result",
                           [&] {
                               std::lock_guard<std::mutex> hold(mutex);
                               // The result is read before the look is counted. Looks one and two
                               // both return false, the second wakes the worker, and since the
                               // lock is held here, done can turn true only for a later look.
                               const bool result = done;
                               ++looks;
                               changed.notify_all();
                               return result;
                           },
                           [&] { Core().PostQuitMessage(0); }, 1000};
    // Names the thread whose work the step needs; this is what makes the wait run in real time
    // while the clock stands still.
    step.waitsOn = {worker.get_id()};
    Steps({step});
    EXPECT_EQ(guitest::RunLoop(Core()), 0);
    worker.join();
    EXPECT_EQ(display.Now(), start);
}

TEST_F(StepEngineTest, AStepWaitingInRealTimeFailsAtItsRealTimeLimitWithTheClockStill)
{
    YStepEngine local(Core());
    Core().SetIdleHook(&local);
    // Keeps the worker alive for the whole wait, so the step cannot end because its thread has
    // finished.
    std::latch release(1);
    std::thread worker([&] { release.wait(); });
    const uint32_t start = display.Now();
    // The step's own limit, 40, is smaller than the real-time limit of 50 ms set below, so here
    // the real-time limit is the one that counts. The test of the long copy has the two the other
    // way round.
    YStepEngine::Step step{"never", [] { return false; }, {}, 40};
    step.waitsOn = {worker.get_id()};
    step.realLimit = std::chrono::milliseconds(50);
    local.AddSteps(std::this_thread::get_id(), "gui", {step});
    EXPECT_EQ(guitest::RunLoop(Core()), -1);
    // The worker has to be released before the join, which would otherwise wait for ever.
    release.count_down();
    worker.join();
    Core().SetIdleHook(&steps);
    EXPECT_EQ(display.Now(), start);
    const std::vector<std::string> failures = local.GetFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("\"never\""), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("real time"), std::string::npos) << failures[0];
}

TEST_F(StepEngineTest, AThreadAtWorkRunsItsStepsAndTheirWaitsAreInRealTime)
{
    // A download on the window's thread: it never waits on its queue, and lets the steps run
    // between its own waits on the network.
    YStepEngine local(Core(), std::chrono::seconds(10));
    Core().SetIdleHook(&local);
    const uint32_t start = display.Now();
    bool shown = false;
    // This step names no thread in waitsOn: its wait is in real time merely because the thread is
    // at work and not waiting on its queue.
    YStepEngine::Step never{"never", [] { return false; }, {}, 40};
    never.realLimit = std::chrono::milliseconds(50);
    local.AddSteps(std::this_thread::get_id(), "gui", {{"show", {}, [&] { shown = true; }}, never});
    // There is no message loop here. Each call gives the steps one chance to run, and the loop
    // ends when "never" has failed; the engine's guard of 10 seconds bounds it otherwise.
    while (local.GetFailures().empty())
        Core().RunIdleHookWhileWorking();
    Core().SetIdleHook(&steps);
    EXPECT_TRUE(shown);
    EXPECT_EQ(display.Now(), start);
    const std::vector<std::string> failures = local.GetFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("\"never\""), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("of real time"), std::string::npos) << failures[0];
    // What the failure asked of the thread's loops stays for the loop around the work.
    EXPECT_TRUE(Core().IsQuitPending(std::this_thread::get_id()));
    // Takes the pending quit away, so that no later loop on this thread ends because of it.
    Core().TakeQuitMessage();
}

TEST_F(StepEngineTest, AStepWaitingInRealTimeHoldsAsLongAsItsOwnLimitSays)
{
    // A walk's "wait ... 3600000" over a long copy: the worker ends only once the step has waited
    // well past its real-time limit, which its own limit overrides.
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<std::chrono::steady_clock::time_point> firstLook;
    bool longEnough = false;
    bool done = false;
    std::thread worker([&] {
        std::unique_lock<std::mutex> hold(mutex);
        changed.wait(hold, [&] { return longEnough; });
        done = true;
    });
    YStepEngine::Step step{"the long copy",
                           [&] {
                               std::lock_guard<std::mutex> hold(mutex);
                               const auto now = std::chrono::steady_clock::now();
                               // The time is measured from the first look, not from the start of
                               // the test, so a slow start does not shorten the wait.
                               if (!firstLook)
                                   firstLook = now;
                               // 150 ms is three times the step's real-time limit of 50 ms, so a
                               // step that obeyed only that limit would have failed before the
                               // worker may finish.
                               longEnough = now - *firstLook >= std::chrono::milliseconds(150);
                               changed.notify_all();
                               // Still false on the look that first sets longEnough: the worker
                               // needs the mutex, held here, before it can set done.
                               return done;
                           },
                           [&] { Core().PostQuitMessage(0); }, 3600000};
    step.waitsOn = {worker.get_id()};
    step.realLimit = std::chrono::milliseconds(50);
    Steps({step});
    EXPECT_EQ(guitest::RunLoop(Core()), 0);
    worker.join();
    EXPECT_TRUE(steps.GetFailures().empty());
}

TEST_F(StepEngineTest, TheRealTimeGuardEndsAScriptWhoseClockCannotMove)
{
    // The second argument is the real-time guard for the whole script, cut to 300 ms so that the
    // test ends soon.
    YStepEngine local(Core(), std::chrono::milliseconds(300));
    Core().SetIdleHook(&local);
    // A thread with a queue that never waits keeps the virtual clock still.
    std::latch holding(1);
    std::latch release(1);
    std::thread busy([&] {
        YMessage message;
        // Peeking gives the thread a message queue without taking a message. From then on the
        // thread counts as busy, because it blocks on the latch and not on the queue.
        Core().PeekMessage(message, PM_NOREMOVE);
        holding.count_down();
        release.wait();
    });
    holding.wait();
    // The limit of 1000 is on the virtual clock, which cannot move while the busy thread holds it,
    // so only the guard can end this wait.
    local.AddSteps(std::this_thread::get_id(), "gui", {{"wait forever", [] { return false; }, {}, 1000}});
    EXPECT_EQ(guitest::RunLoop(Core()), -1);
    release.count_down();
    busy.join();
    Core().SetIdleHook(&steps);
    const std::vector<std::string> failures = local.GetFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("real-time guard"), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("\"wait forever\""), std::string::npos) << failures[0];
}

TEST_F(StepEngineTest, TheRealTimeGuardEndsALoopThatNeverBecomesIdle)
{
    YStepEngine local(Core(), std::chrono::milliseconds(300));
    Core().SetIdleHook(&local);
    // The recorder would otherwise validate the window on each paint and the queue could run
    // empty.
    recorder.SetValidatePaints(false);
    // Each paint invalidates the window again, so another WM_PAINT is always due and the idle hook
    // gets no turn.
    recorder.SetReaction([&](const Received& r) {
        if (r.id == WM_PAINT) {
            Core().InvalidateRect(r.window, {0, 0, 0, 0});
        }
    });
    Core().InvalidateRect(main, {0, 0, 0, 0});
    // The step has neither condition nor action and would pass at the first idle moment; that it
    // fails shows that no such moment came.
    local.AddSteps(std::this_thread::get_id(), "gui", {{"never idle", {}, {}}});
    EXPECT_EQ(guitest::RunLoop(Core()), -1);
    Core().SetIdleHook(&steps);
    // Ends the cycle of paints, which would otherwise still be pending when the fixture is taken
    // down.
    Core().ValidateWindow(main);
    const std::vector<std::string> failures = local.GetFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("\"never idle\""), std::string::npos) << failures[0];
}

TEST_F(StepEngineTest, FourThreadsInjectingAtOnceKeepTheirOrderAndLoseNothing)
{
    constexpr int Injectors = 4;
    constexpr int KeysEach = 2000;
    // Key input goes to the window with the focus. The move also brings one WM_SETFOCUS, the extra
    // 1 in the counts below.
    display.MoveFocus(main);
    // Lives outside the steps because one step fills it and another joins the threads.
    std::vector<std::thread> injectors;
    Steps({
        {"start the injectors",
         {},
         [&] {
             // Each injector has a queue while it runs, so the virtual clock waits for it.
             std::latch started(Injectors);
             for (int i = 0; i < Injectors; ++i) {
                 // The index is captured by value, since the loop goes on changing it while the
                 // threads run.
                 injectors.emplace_back([&, i] {
                     YMessage message;
                     Core().PeekMessage(message, PM_NOREMOVE);
                     started.count_down();
                     for (int k = 0; k < KeysEach; ++k) {
                         // The key tells which injector sent it and the character carries a
                         // running number from 1 to 2000, so a lost or reordered press shows up.
                         // Each press yields WM_KEYDOWN and WM_CHAR, hence 1 + 2 * 4 * 2000 =
                         // 16001 messages.
                         display.PressKey('A' + i, static_cast<char16_t>(k + 1));
                     }
                 });
             }
             // The threads use this local latch by reference, so the action may not return before
             // all four have counted it down.
             started.wait();
         }},
        {"everything arrived", [&] { return recorder.Count() == 1 + 2 * Injectors * KeysEach; },
         [&] {
             for (std::thread& injector : injectors) {
                 injector.join();
             }
             Core().PostQuitMessage(0);
         }},
    });
    EXPECT_EQ(guitest::RunLoop(Core()), 0);
    const std::vector<Received> received = recorder.Get();
    ASSERT_EQ(received.size(), 1u + 2 * Injectors * KeysEach);
    EXPECT_EQ(received[0].id, WM_SETFOCUS);
    // The character expected next from each injector, starting at 1.
    std::vector<int> next(Injectors, 1);
    // Index 0 is the focus message; from index 1 on the messages come in pairs.
    for (size_t i = 1; i < received.size(); i += 2) {
        // One injection's key and character are never split by another thread's.
        ASSERT_EQ(received[i].id, WM_KEYDOWN);
        ASSERT_EQ(received[i + 1].id, WM_CHAR);
        const int injector = static_cast<int>(received[i].wParam) - 'A';
        ASSERT_GE(injector, 0);
        ASSERT_LT(injector, Injectors);
        ASSERT_EQ(static_cast<int>(received[i + 1].wParam), next[injector]) << "injector " << injector;
        ++next[injector];
    }
    // After 2000 presses each injector's next number is 2001, so none of them came up short.
    EXPECT_EQ(next, std::vector<int>(Injectors, KeysEach + 1));
}

} // namespace
