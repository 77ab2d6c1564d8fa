// The message loops on the offscreen display: the bounded pump, modal loops and their three ends,
// the private messages, control timers, the window procedure's refusal during another thread's
// counted call, and posted events after each dispatched message.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/WindowSystemTestSupport.h"
#include "windowing/YEvent.h"
#include "windowing/YEventProcessor.h"

namespace {

using guitest::Received;
using guitest::Recorder;
using guitest::TestWindow;

// Runs a function when its posted event is executed, and remembers on which thread.
class Job : public YEventTarget
{
public:
    // An empty function is allowed: Run then just records its thread and its count.
    explicit Job(std::function<void()> work) : m_work(std::move(work)) { event.Connect(this, &Job::Run); }
    void Post() { event.Post(&YGlobalEventProcessor(), YOnNotifyParams{}); }
    void Run(YOnNotifyParams&)
    {
        // Recorded before the work starts, so the thread and the count are right even when the
        // work throws or sits in a nested modal loop.
        thread = std::this_thread::get_id();
        ++runs;
        if (m_work) {
            m_work();
        }
    }

    YEvent<YOnNotifyParams> event;
    std::atomic<std::thread::id> thread{};
    std::atomic<int> runs{0};

private:
    // Run on whichever thread executes the posted event, which need not be the one that called
    // Post. What it captures by reference has to live until then.
    std::function<void()> m_work;
};

class WindowLoopsTest : public guitest::WindowSystemTest
{
};

TEST_F(WindowLoopsTest, ThePumpDispatchesAtMost1024MessagesAndLeavesTheRestInOrder)
{
    Recorder recorder;
    recorder.Register(Core(), "Plain");
    const YWindowHandle target = display.CreateWindow("Plain", {0, 0, 9, 9}, "target");
    for (int i = 0; i < 2000; ++i) {
        // The index travels as lParam, so the check further down can prove that nothing is lost,
        // doubled or reordered across the two pump calls.
        Core().PostMessage(target, WM_USER + 10, 0, i);
    }
    // The return value is the number of messages dispatched. Of 2000 queued, the first call takes
    // 1024 and the second the remaining 976; a third finds nothing.
    EXPECT_EQ(system->ProcessPendingMessages(), 1024);
    EXPECT_EQ(recorder.Count(), 1024u);
    EXPECT_EQ(system->ProcessPendingMessages(), 976);
    const std::vector<Received> received = recorder.Get();
    ASSERT_EQ(received.size(), 2000u);
    for (int i = 0; i < 2000; ++i) {
        // ASSERT stops at the first message out of place; one early slip would otherwise be
        // reported for every index after it.
        ASSERT_EQ(received[i].lParam, i) << "message " << i;
    }
    EXPECT_EQ(system->ProcessPendingMessages(), 0);
}

TEST_F(WindowLoopsTest, ThePumpEndsAfterElevenPaintsOrTimersInARow)
{
    struct Case
    {
        const char* name;
        int posted; // ordinary messages queued first
        bool paints;
        // Always posted + 11: ordinary messages do not count towards the row, so three of them and
        // then eleven paints make 14.
        int expected;
    };
    const Case cases[] = {
        {"a window that invalidates itself on every paint", 0, true, 11},
        {"ordinary messages first, then the paints", 3, true, 14},
        {"a timer that is always due", 0, false, 11},
    };
    for (const Case& c : cases) {
        Recorder recorder;
        recorder.Register(Core(), c.name);
        // The window stays invalid after each WM_PAINT, so the next look at the queue yields
        // another one and the pump has to stop by itself.
        recorder.SetValidatePaints(false);
        const YWindowHandle target = display.CreateWindow(c.name, {0, 0, 9, 9}, "target");
        for (int i = 0; i < c.posted; ++i) {
            Core().PostMessage(target, WM_USER + 10, 0, i);
        }
        if (c.paints) {
            Core().InvalidateRect(target, {0, 0, 0, 0});
        } else {
            // The timer is due after 1 ms of virtual time. One step of the clock makes it due the
            // first time, and the reaction moves the clock on at each WM_TIMER, so it is due again
            // before the pump looks for its next message.
            display.SetTimer(target, 1, 1);
            display.AdvanceClock(1);
            recorder.SetReaction([&](const Received& r) {
                if (r.id == WM_TIMER) {
                    display.AdvanceClock(1);
                }
            });
        }
        EXPECT_EQ(system->ProcessPendingMessages(), c.expected) << c.name;
        // A window left invalid, or with a timer still due, would add its messages to the next
        // case's count. It goes while its recorder still exists.
        display.DestroyWindow(target);
    }
}

TEST_F(WindowLoopsTest, ThePumpLeavesAQuitRequestForTheLoopThatWaitsForIt)
{
    Core().PostQuitMessage(4);
    // The quit is neither counted nor consumed, so the result is 0 and the request is still
    // pending on the next line.
    EXPECT_EQ(system->ProcessPendingMessages(), 0);
    EXPECT_TRUE(Core().IsQuitPending(std::this_thread::get_id()));
    YMessage message;
    // GetMessage returns false for WM_QUIT and delivers the exit code in wParam, here the 4 given
    // to PostQuitMessage.
    EXPECT_FALSE(Core().GetMessage(message));
    EXPECT_EQ(message.wParam, 4u);
}

TEST_F(WindowLoopsTest, EndModalLoopKeepsTheFirstResultAndZeroEndsWithoutOne)
{
    struct Case
    {
        const char* name;
        // Passed to EndModalLoop one after the other within a single step, so the loop cannot run
        // between them. With {5, 9} the second call finds 5 in place and leaves it; with {6, 0}
        // the zero does not clear the 6.
        std::vector<int32_t> ends;
        int32_t expected;
    };
    const Case cases[] = {
        {"one result", {5}, 5},
        {"twice: the first wins", {5, 9}, 5},
        {"zero: the loop ends on its message", {0}, 0},
        {"zero after a result", {6, 0}, 6},
    };
    for (const Case& c : cases) {
        // A new window for each case, since a result kept from the case before would win over the
        // new one.
        TestWindow window(c.name);
        Steps({{"end the loop", {}, [&] {
                    for (int32_t result : c.ends) {
                        system->EndModalLoop(&window, result);
                    }
                }}});
        // Nonzero says that the run was ended through its window, not by a quit. That is how a run
        // ended with 0 differs from one that was quit, as both leave a modal result of 0.
        EXPECT_NE(system->RunModalLoop(&window), 0) << c.name;
        EXPECT_EQ(window.GetModalResult(), c.expected) << c.name;
        EXPECT_TRUE(steps.IsDone()) << c.name;
    }
}

TEST_F(WindowLoopsTest, PostQuitEndsTheInnermostLoopWithZero)
{
    TestWindow outer("outer");
    TestWindow inner("inner");
    std::atomic<bool> innerRunning{false};
    // Neither answer seen from a run is -1, so an inner loop that never returned cannot pass for
    // one that was quit.
    int32_t innerAnswer = -1;
    // Executed as a posted event by the outer loop, so the inner loop runs on top of it on the
    // same thread and the outer one cannot go on until the inner one returns.
    Job nested([&] {
        innerRunning = true;
        innerAnswer = system->RunModalLoop(&inner);
        innerRunning = false;
    });
    // The quit is asked for only while the inner loop runs, and the outer loop is ended only after
    // the inner one has returned. Had the quit reached the outer loop too, its run would answer 0
    // instead of nonzero.
    Steps({
        {"open the inner loop",
         {},
         [&] {
             nested.Post();
             system->WakeUp();
         }},
        {"quit while it runs", [&] { return innerRunning.load(); }, [&] { system->PostQuit(); }},
        {"end the outer one", [&] { return !innerRunning.load(); }, [&] { system->EndModalLoop(&outer, 3); }},
    });
    EXPECT_NE(system->RunModalLoop(&outer), 0);
    EXPECT_EQ(innerAnswer, 0);
    EXPECT_EQ(outer.GetModalResult(), 3);
    EXPECT_EQ(inner.GetModalResult(), 0);
}

TEST_F(WindowLoopsTest, AQuitAskedBeforeAModalRunWaitsForTheRunsEndAndThenReachesTheLoopAroundIt)
{
    struct Case
    {
        const char* name;
        bool quitBefore; // asked for with 7 before the run
        bool quitDuring; // asked for with 3 while it runs; otherwise the run gets the result 5
        int32_t answer;
        int32_t result;
        bool quitAfter; // the quit of 7 waits for the loop around the run
    };
    // In the last case 7 is pending when the run starts and 3 arrives during it. The 3 ends the
    // run with answer 0 and no result and is used up by that; the 7 is pending again afterwards.
    const Case cases[] = {
        {"before: the run waits for its result", true, false, 1, 5, true},
        {"during: the run ends without a result", false, true, 0, 0, false},
        {"both: the run ends, the earlier quit is handed on", true, true, 0, 0, true},
    };
    for (const Case& c : cases) {
        TestWindow window(c.name);
        if (c.quitBefore) {
            Core().PostQuitMessage(7);
        }
        Steps({{"end the run", {}, [&] {
                    if (c.quitDuring) {
                        Core().PostQuitMessage(3);
                    } else {
                        system->EndModalLoop(&window, 5);
                    }
                }}});
        EXPECT_EQ(system->RunModalLoop(&window), c.answer) << c.name;
        EXPECT_TRUE(steps.IsDone()) << c.name << ": the run waited for its step";
        EXPECT_EQ(window.GetModalResult(), c.result) << c.name;
        // ASSERT, because the GetMessage below counts on a quit being there.
        ASSERT_EQ(Core().IsQuitPending(std::this_thread::get_id()), c.quitAfter) << c.name;
        if (c.quitAfter) {
            YMessage message;
            // Taking the quit out also clears it for the next case: a 7 left over from the first
            // would still be pending after the second, which expects none.
            EXPECT_FALSE(Core().GetMessage(message)) << c.name;
            EXPECT_EQ(message.wParam, 7u) << c.name;
        }
    }
}

TEST_F(WindowLoopsTest, AQuitSetAsideByAModalRunIsHandedOnWhenAnExceptionLeavesTheRun)
{
    TestWindow window("throwing");
    // The exception leaves Run and passes through the modal loop to the test. The quit of 7 must
    // therefore be put back while the stack unwinds, not only on the normal way out.
    Job failing([] { throw std::runtime_error("a handler failed"); });
    Core().PostQuitMessage(7);
    Steps({{"post a failing handler", {}, [&] { failing.Post(); }}});
    EXPECT_THROW(system->RunModalLoop(&window), std::runtime_error);
    ASSERT_TRUE(Core().IsQuitPending(std::this_thread::get_id()));
    YMessage message;
    EXPECT_FALSE(Core().GetMessage(message));
    EXPECT_EQ(message.wParam, 7u);
}

TEST_F(WindowLoopsTest, NestedModalLoopsEndInnerFirstAndTheOuterAtOnceAfterIt)
{
    TestWindow outer("outer");
    TestWindow inner("inner");
    std::atomic<bool> innerRunning{false};
    std::atomic<bool> outerEnded{false};
    Job nested([&] {
        innerRunning = true;
        system->RunModalLoop(&inner);
        innerRunning = false;
    });
    // The outer loop gets its result 4 while the inner one is on top of it. Its WM_USER is
    // retrieved by the inner loop, so it is no longer there to wake the outer one; that loop has
    // to notice the stored result as soon as the inner run returns.
    Steps({
        {"open the inner loop",
         {},
         [&] {
             nested.Post();
             system->WakeUp();
         }},
        {"end the outer one while the inner one runs", [&] { return innerRunning.load(); },
         [&] { system->EndModalLoop(&outer, 4); }},
        // The outer window's message went through the inner loop without ending it.
        {"the inner one still runs", [&] { return steps.GetRetrievedCount(Handle(&outer), WM_USER) == 1; },
         [&] {
             EXPECT_TRUE(innerRunning.load());
             system->EndModalLoop(&inner, 6);
         }},
        // Nothing else arrives: an outer loop that waited would fail here.
        {"the outer one ended with it", [&] { return outerEnded.load(); }, {}, 1000},
    });
    EXPECT_NE(system->RunModalLoop(&outer), 0);
    // Set only after the outer run has returned, so the last step's condition cannot come true
    // while that loop is still waiting.
    outerEnded = true;
    EXPECT_FALSE(innerRunning.load());
    EXPECT_EQ(outer.GetModalResult(), 4);
    EXPECT_EQ(inner.GetModalResult(), 6);
}

TEST_F(WindowLoopsTest, CloseOnAWindowRunByShowModalEndsItWithResultZero)
{
    TestWindow window("modal");
    // ShowModal does not return before the run ends, so the request has to come from a step, and
    // the step waits until the window can be found by its title.
    Steps({{"close it once shown", [&] { return display.FindShownWindow("modal") != 0; },
            [&] { display.RequestClose(Handle(&window)); }}});
    EXPECT_EQ(window.ShowModal(nullptr), 0);
    EXPECT_FALSE(system->IsVisible(&window));
    EXPECT_FALSE(window.shownAsWindow);
    EXPECT_EQ(window.closed, 0) << "a modal run that ends is not closed at once";
}

TEST_F(WindowLoopsTest, CloseWithAResultEndsShowModalWithIt)
{
    TestWindow window("modal");
    // Here the window closes itself with a value, and ShowModal returns that value; a close
    // request from the display gives 0.
    Steps({{"close it", [&] { return display.FindShownWindow("modal") != 0; }, [&] { window.Close(5); }}});
    EXPECT_EQ(window.ShowModal(nullptr), 5);
}

TEST_F(WindowLoopsTest, ClosingTheLastVisibleWindowAsksTheLoopsToQuit)
{
    TestWindow window("modeless");
    window.Show(nullptr);
    EXPECT_TRUE(system->IsVisible(&window));
    Steps({{"close it", {}, [&] { display.RequestClose(Handle(&window)); }}});
    // Nothing here calls PostQuit: the loop returns because closing the only visible window asks
    // for it. Unlike the modal run, this close also reaches the window, so closed becomes 1.
    system->RunMessageLoop();
    EXPECT_FALSE(system->IsVisible(&window));
    EXPECT_EQ(window.closed, 1);
}

TEST_F(WindowLoopsTest, ControlTimersStartRestartAndStopOnTheVirtualClock)
{
    TestWindow window("timed");
    window.Show(nullptr);
    std::vector<uint32_t> ticks;
    // Ticks are kept relative to the display's start, so the expected values read as plain
    // milliseconds.
    window.onTimer = [&] { ticks.push_back(display.Now() - YOffscreenDisplay::StartTick); };
    uint32_t stopped = 0;
    Steps({
        {"start at 100 ms", {}, [&] { window.StartTimer(100); }},
        {"restart at 50 ms after two ticks", [&] { return ticks.size() == 2; },
         [&] { window.StartTimer(50); }},
        {"stop after two more", [&] { return ticks.size() == 4; },
         [&] {
             window.StopTimer();
             // Start of the quiet span: the last step waits until 500 ms of virtual time have
             // passed since the stop.
             stopped = display.Now();
         }},
        {"nothing ticks after the stop", [&] { return display.Now() - stopped >= 500; },
         [&] { system->EndModalLoop(&window, 1); }, 2000},
    });
    system->RunModalLoop(&window);
    // Two ticks at 100 ms give 100 and 200. The restart at 200 counts anew with 50 ms and gives
    // 250 and 300. A fifth entry would mean that the timer outlived StopTimer.
    EXPECT_EQ(ticks, (std::vector<uint32_t>{100, 200, 250, 300}));
    EXPECT_FALSE(window.timerRunning);
}

TEST_F(WindowLoopsTest, WakeUpWithoutAWindowIsAThreadMessageAndThePostedEventsRun)
{
    YControl bare(nullptr, "bare");
    // Stores the result directly, without EndModalLoop and its message, so the loop must look at
    // the result after running the posted events.
    Job ending([&] { bare.ExchangeModalResult(7); });
    Steps({{"post from a worker", {}, [&] {
                std::thread worker([&] {
                    ending.Post();
                    system->WakeUp();
                });
                // The join blocks the loop's own thread, so Post and WakeUp must both return
                // without waiting for the loop to do anything.
                worker.join();
            }}});
    EXPECT_NE(system->RunModalLoop(&bare), 0);
    EXPECT_EQ(bare.GetModalResult(), 7);
    // Posted by the worker but executed on the thread that runs the loop.
    EXPECT_EQ(ending.thread.load(), std::this_thread::get_id());
    // Without a window the wake-up is retrieved with handle 0 and as WM_USER + 1, not as the
    // WM_USER that ends a window's loop.
    EXPECT_EQ(steps.GetRetrievedCount(0, WM_USER + 1), 1);
}

TEST_F(WindowLoopsTest, AControlAskedToRepaintFromTheQueueIsPaintedByTheRenderer)
{
    TestWindow window("painted");
    YControl child(&window, "child");
    child.width = 20;
    child.height = 10;
    // The corners are inclusive: a control 20 wide and 10 high reaches from 0 to 19 and from 0 to
    // 9.
    child.visibleRect = {0, 0, 19, 9};
    window.Show(nullptr);
    // The focus it gets with the activation, and its first paint.
    EXPECT_EQ(system->ProcessPendingMessages(), 2);
    // The window's whole area is handed down to its child.
    ASSERT_EQ(style->Renderer().Count(), 2u);
    EXPECT_EQ(style->Renderer().Get()[0].control, &window);
    EXPECT_EQ(style->Renderer().Get()[1].control, &child);
    style->Renderer().Clear();
    // Not direct: the window's thread invalidates the control when the message comes.
    system->InvalidateRect(&child, {0, 0, 20, 10}, false);
    // One message carries the request to the window's thread, the other is the paint it causes.
    EXPECT_EQ(system->ProcessPendingMessages(), 2);
    const std::vector<guitest::Rendered> rendered = style->Renderer().Get();
    ASSERT_EQ(rendered.size(), 1u);
    EXPECT_EQ(rendered[0].control, &child);
    // The request went to 20 and 10; the renderer gets it cut to the control's visible rectangle,
    // and the window around the child is not rendered again.
    EXPECT_EQ(rendered[0].rectangle, (YRect{0, 0, 19, 9}));
}

// Across threads.

class WindowLoopThreads : public guitest::WindowSystemTest
{
};

// A worker thread inside a counted window-system call from its start until it is released.
class WorkerInCountedCall
{
public:
    explicit WorkerInCountedCall(YWindowSystemBase& system)
        : m_thread([this, &system] {
              // Counted from here until the lambda returns, so the call stays open for as long as
              // the thread waits on m_release.
              YMessageLoopCounterGuard call(system, false);
              m_counted.count_down();
              m_release.wait();
          })
    {
        // The constructor returns only once the call is counted; a test that dispatched earlier
        // might not be refused.
        m_counted.wait();
    }
    ~WorkerInCountedCall() { Release(); }
    void Release()
    {
        // Release may be called by the test and again by the destructor. After the join the thread
        // is no longer joinable, so the latch is not counted down below zero. The join also
        // ensures that the guard has ended the call before Release returns.
        if (m_thread.joinable()) {
            m_release.count_down();
            m_thread.join();
        }
    }

private:
    std::latch m_counted{1};
    std::latch m_release{1};
    // Declared last because the thread starts during construction and uses both latches at once.
    std::thread m_thread;
};

TEST_F(WindowLoopThreads, AWorkersEndModalLoopWakesTheBlockedLoop)
{
    TestWindow window("modal");
    std::atomic<bool> idle{false};
    std::thread worker([&] {
        // Holds the worker back until a step has run inside the modal loop, so the end cannot come
        // before the run has started.
        while (!idle.load()) {
            std::this_thread::yield();
        }
        system->EndModalLoop(&window, 8);
    });
    Steps({{"let the worker end the loop", {}, [&] { idle = true; }}});
    EXPECT_NE(system->RunModalLoop(&window), 0);
    worker.join();
    EXPECT_EQ(window.GetModalResult(), 8);
}

TEST_F(WindowLoopThreads, TwoThreadsEndingOneWindowLeaveOneResultAndOneMessage)
{
    TestWindow window("contested");
    for (int round = 0; round < 50; ++round) {
        // The first result wins, so the one from the round before has to be cleared or both calls
        // would find it.
        window.SetModalResult(0);
        std::latch start(2);
        auto end = [&](int32_t result) {
            // Neither thread goes on before both have arrived, which makes the two calls overlap
            // as closely as possible.
            start.arrive_and_wait();
            system->EndModalLoop(&window, result);
        };
        std::thread first(end, 1);
        std::thread second(end, 2);
        first.join();
        second.join();
        const int32_t result = window.GetModalResult();
        EXPECT_TRUE(result == 1 || result == 2) << "round " << round;
        int ends = 0;
        YMessage message;
        // No loop runs here, so the end message is still in this thread's queue. Emptying it gives
        // the count and leaves nothing for the next round.
        while (Core().PeekMessage(message, PM_REMOVE)) {
            ends += message.id == WM_USER ? 1 : 0;
        }
        EXPECT_EQ(ends, 1) << "round " << round;
    }
}

TEST_F(WindowLoopThreads, APaintRefusedDuringAWorkersCountedCallComesBack)
{
    TestWindow window("refusing");
    window.Show(nullptr);
    WorkerInCountedCall worker(*system);
    YMessage message;
    // The focus that came with the activation is refused; the paint waits behind it.
    ASSERT_TRUE(Core().PeekMessage(message, PM_REMOVE));
    ASSERT_EQ(message.id, WM_SETFOCUS);
    // The window procedure returns 1 when it refuses a message because of the counted call, and 0
    // once it has handled it.
    EXPECT_EQ(Core().DispatchMessage(message), 1);
    // The paint is due, but it is held back while the refused message is away; otherwise it would
    // overtake the focus.
    EXPECT_FALSE(Core().PeekMessage(message, PM_REMOVE));
    EXPECT_EQ(style->Renderer().Count(), 0u);
    worker.Release();
    // The focus is given back ahead of the paint.
    ASSERT_TRUE(Core().PeekMessage(message, PM_REMOVE));
    ASSERT_EQ(message.id, WM_SETFOCUS);
    EXPECT_EQ(Core().DispatchMessage(message), 0);
    ASSERT_TRUE(Core().PeekMessage(message, PM_REMOVE));
    ASSERT_EQ(message.id, WM_PAINT);
    EXPECT_EQ(Core().DispatchMessage(message), 0);
    EXPECT_EQ(style->Renderer().Count(), 1u);
    // Each refused or delayed message came back once, so the queue is empty.
    EXPECT_FALSE(Core().PeekMessage(message, PM_NOREMOVE));
}

TEST_F(WindowLoopThreads, CommandsAndInputRefusedDuringAWorkersCountedCallComeBackInOrderWhenItEnds)
{
    TestWindow window("refusing");
    const YWindowHandle handle = system->GetNativeHandle(&window);
    WorkerInCountedCall worker(*system);
    // Shown from another thread: a command posted to the GUI thread.
    std::thread shower([&] { system->Show(&window); });
    // Joined before the input is posted, so the show command is first in the queue.
    shower.join();
    Core().PostMessage(handle, WM_CHAR, 'a', 0);
    Core().PostMessage(handle, WM_LBUTTONDOWN, 0, 0);
    Core().PostMessage(handle, WM_LBUTTONUP, 0, 0);
    YMessage message;
    ASSERT_TRUE(Core().PeekMessage(message, PM_REMOVE));
    ASSERT_EQ(message.id, WM_Y_SHOW);
    EXPECT_EQ(Core().DispatchMessage(message), 1);
    // Nothing overtakes the refused command, not even once the call has ended and before the
    // command is back: a release dispatched ahead of its press loses the click.
    EXPECT_FALSE(Core().PeekMessage(message, PM_REMOVE));
    // Posted after the refusal, so it must also come out after the three messages that were
    // already waiting.
    Core().PostMessage(handle, WM_CHAR, 'b', 0);
    EXPECT_FALSE(Core().PeekMessage(message, PM_NOREMOVE));
    worker.Release();
    std::vector<std::pair<uint32_t, uintptr_t>> taken;
    while (Core().PeekMessage(message, PM_REMOVE)) {
        // Showing the window brings messages of its own, such as focus and paint. They are
        // dispatched like the rest but not recorded, as only the order of the command and the
        // input is checked.
        if (message.id == WM_Y_SHOW || message.id == WM_CHAR || message.id == WM_LBUTTONDOWN ||
            message.id == WM_LBUTTONUP) {
            taken.emplace_back(message.id, message.wParam);
        }
        Core().DispatchMessage(message);
    }
    const std::vector<std::pair<uint32_t, uintptr_t>> expected{
        {WM_Y_SHOW, 0}, {WM_CHAR, 'a'}, {WM_LBUTTONDOWN, 0}, {WM_LBUTTONUP, 0}, {WM_CHAR, 'b'}};
    EXPECT_EQ(taken, expected);
    EXPECT_TRUE(system->IsVisible(&window));
}

TEST_F(WindowLoopThreads, AQuitStillEndsALoopWhoseRefusedMessageIsAway)
{
    TestWindow window("refusing");
    const YWindowHandle handle = system->GetNativeHandle(&window);
    WorkerInCountedCall worker(*system);
    Core().PostMessage(handle, WM_CHAR, 'a', 0);
    YMessage message;
    ASSERT_TRUE(Core().PeekMessage(message, PM_REMOVE));
    EXPECT_EQ(Core().DispatchMessage(message), 1);
    Core().PostQuitMessage(3);
    // WM_QUIT is the exception to the holding back: it is delivered while the refused WM_CHAR is
    // still away, and that one returns after the release.
    ASSERT_TRUE(Core().PeekMessage(message, PM_REMOVE));
    EXPECT_EQ(message.id, static_cast<uint32_t>(WM_QUIT));
    EXPECT_EQ(message.wParam, 3u);
    worker.Release();
    ASSERT_TRUE(Core().PeekMessage(message, PM_REMOVE));
    EXPECT_EQ(message.id, static_cast<uint32_t>(WM_CHAR));
}

TEST_F(WindowLoopThreads, ABoxOpenedInsideThePumpAnswersAfterAWorkersCallAndAnotherThreadEndsIt)
{
    TestWindow main("main");
    TestWindow box("box");
    int32_t answer = -1;
    // A question asked inside the pump, as a long operation's Cancel question is.
    main.onTimer = [&] {
        // Stopped before the box opens: the box's loop dispatches the main window's messages as
        // well, and another tick would open the box again from within.
        system->SetTimer(&main, 0);
        answer = box.ShowModal(nullptr);
    };
    bool painted = false;
    Steps({{"a worker's short call while the box is open, then a key for the box",
            [&] {
                // The box counts as open once the renderer has painted it; the flag then stays
                // set.
                for (const guitest::Rendered& rendered : style->Renderer().Get()) {
                    painted = painted || rendered.control == &box;
                }
                return painted;
            },
            [&] {
                // A counted call that begins and ends on another thread while the box's loop runs.
                // The loop must still take the key posted after it.
                std::thread([&] { EXPECT_TRUE(system->IsVisible(&box)); }).join();
                Core().PostMessage(Handle(&box), WM_KEYDOWN, 'A', 0);
            }},
           // Reached only when the box took its key and went idle again.
           {"another thread ends the box", {}, [&] {
                std::thread([&] { system->EndModalLoop(&box, 5); }).join();
            }}});
    system->SetTimer(&main, 10);
    display.AdvanceClock(10);
    // Returns only after the box has answered, since the timer handler runs the modal loop inside
    // this call.
    system->ProcessPendingMessages();
    EXPECT_EQ(answer, 5);
    // The pump, the nested run and the workers' calls have each given back their count; one left
    // over would make later messages look as if a call were still open.
    EXPECT_EQ(system->GetCallCount(), 0);
}

TEST_F(WindowLoopThreads, ShowFromAWorkerShowsAtTheNextProcessing)
{
    TestWindow window("late");
    std::thread worker([&] { system->Show(&window); });
    worker.join();
    // Show on the worker has already returned, yet nothing is visible: it posts a command, and the
    // window's own thread carries it out in the next line.
    EXPECT_FALSE(system->IsVisible(&window));
    system->ProcessPendingMessages();
    EXPECT_TRUE(system->IsVisible(&window));
}

TEST_F(WindowLoopThreads, AWindowAWorkerOpensIsActiveOnceShown)
{
    // The worker's activation comes while the window is still hidden; showing it activates it.
    TestWindow window("opened by a worker");
    std::thread worker([&] { window.Show(nullptr); });
    worker.join();
    // The activation asked for by the worker has not taken effect yet, so the focus seen further
    // down must come from processing the messages on this thread.
    EXPECT_NE(display.GetFocus(), system->GetNativeHandle(&window));
    display.RunUntilIdle();
    EXPECT_TRUE(system->IsVisible(&window));
    EXPECT_EQ(display.GetFocus(), system->GetNativeHandle(&window));
    EXPECT_TRUE(window.windowActive);
}

} // namespace
