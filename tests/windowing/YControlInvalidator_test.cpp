// Repaints asked for from any thread: the invalidator's collected rectangle, its event and handler,
// the invalidator thread and the forced-execution thread that the windows object starts and stops.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <latch>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/YException.h"
#include "support/WindowSystemTestSupport.h"
#include "windowing/YControlInvalidator.h"
#include "windowing/YEventProcessor.h"

namespace {

using guitest::TestWindow;

// A generous bound on real-time waits: a hang fails the test instead of the run.
constexpr auto HangGuard = std::chrono::seconds(20);

// Collects the system-exception reports while it lives.
class ReportRecorder
{
public:
    // The list is static, so it still holds whatever an earlier recorder collected and has to be
    // emptied first. The lock is kept until the receiver is installed; a report arriving from
    // another thread at that moment waits in Receive until construction is done.
    ReportRecorder()
    {
        std::lock_guard<std::mutex> hold(Mutex());
        Reports().clear();
        m_previous = YSetSystemExceptionReceiver(&Receive);
    }
    // Puts back the receiver found at construction, so nested recorders must end in reverse order.
    // They also share one list: an inner recorder clears what the outer one had collected.
    ~ReportRecorder() { YSetSystemExceptionReceiver(m_previous); }
    // Returns a copy made under the lock, so the caller can compare it while other threads go on
    // reporting.
    std::vector<std::string> Get()
    {
        std::lock_guard<std::mutex> hold(Mutex());
        return Reports();
    }

private:
    // The receiver is a plain function without an object to reach, so the mutex and the list it
    // needs are static.
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::string>& Reports()
    {
        static std::vector<std::string> reports;
        return reports;
    }
    // Runs on whichever thread makes the report, hence the lock.
    static void Receive(const YString& report)
    {
        std::lock_guard<std::mutex> hold(Mutex());
        Reports().push_back(report.ToStdUtf8());
    }

    YSystemExceptionReceiver m_previous = nullptr;
};

// A shown window with one child at (10, 20) of 40 x 30 pixels.
class InvalidatorFixture : public guitest::WindowSystemTest
{
protected:
    InvalidatorFixture()
    {
        child.x = 10;
        child.y = 20;
        child.width = 40;
        child.height = 30;
        child.originX = 10;
        child.originY = 20;
        // Corners are inclusive: 40 x 30 pixels run from 0 to 39 and from 0 to 29, in the child's
        // own coordinates.
        child.visibleRect = YRect{0, 0, 39, 29};
        window.Show(nullptr);
        // Lets the first paint of the shown window happen now; its records are then dropped, so a
        // test sees only the repaints it caused itself.
        system->ProcessPendingMessages();
        style->Renderer().Clear();
    }
    // The event processor is global and outlives the fixture, so events left in its queue would
    // otherwise reach the next test.
    ~InvalidatorFixture() override { YGlobalEventProcessor().Clear(); }

    // Keeps the order of rendering and leaves out other controls, such as the window itself.
    std::vector<YRect> RenderedRectanglesOf(YControl* control)
    {
        std::vector<YRect> rectangles;
        for (const guitest::Rendered& rendered : style->Renderer().Get()) {
            if (rendered.control == control) {
                rectangles.push_back(rendered.rectangle);
            }
        }
        return rectangles;
    }

    // Declared before the child, which takes its address; the child is therefore destroyed first.
    TestWindow window{"invalidated"};
    YControl child{&window, "child"};
};

// The invalidator thread stopped, so that each look is the test's own.
class ControlInvalidatorTest : public InvalidatorFixture
{
protected:
    // The base constructor has already shown the window by now. With the thread stopped, only a
    // test's own Process calls post events, which makes exact queue lengths predictable.
    ControlInvalidatorTest() { YStopGuiThread(*YGetControlInvalidatorThread(), "test"); }
};

TEST_F(ControlInvalidatorTest, AnInvalidatorIsRegisteredForItsWholeLife)
{
    YControlInvalidatorThread* thread = YGetControlInvalidatorThread();
    YControlInvalidator* seen = nullptr;
    {
        YControlInvalidator invalidator(&child);
        seen = &invalidator;
        EXPECT_TRUE(thread->IsRegistered(&invalidator));
        EXPECT_TRUE(invalidator.GetRectangle().IsEmpty());
    }
    EXPECT_FALSE(thread->IsRegistered(seen));
    try {
        // The destructor has already removed this address, so a second removal must throw;
        // reaching the next line means it did not.
        thread->Unregister(seen);
        FAIL() << "unregistering twice did not throw";
    } catch (const YException& e) {
        EXPECT_EQ(e.GetMessage(), YString("Index out of range."));
    }
}

TEST_F(ControlInvalidatorTest, WhatWasCollectedIsInvalidatedInOneCallAndLaterLooksFindNothing)
{
    struct Case
    {
        const char* name;
        std::vector<YRect> added;
        int looks; // before the GUI thread runs the handlers
        std::vector<YRect> rendered;
    };
    // The union is the bounding box: (1,1)-(2,2) with (5,6)-(7,8) gives (1,1)-(7,8), gap included.
    // Clipping (30,25)-(60,60) to the child's visible (0,0)-(39,29) leaves (30,25)-(39,29). A
    // rectangle such as (5,5)-(4,4) is empty because its right edge lies left of its left edge.
    const Case cases[] = {
        {"nothing collected never posts", {}, 3, {}},
        {"empty rectangles add nothing", {YRect{5, 5, 4, 4}, YRect{}}, 2, {}},
        {"one rectangle", {YRect{1, 2, 3, 4}}, 1, {YRect{1, 2, 3, 4}}},
        {"two rectangles become their union", {YRect{1, 1, 2, 2}, YRect{5, 6, 7, 8}}, 1, {YRect{1, 1, 7, 8}}},
        {"three looks before the handler ran", {YRect{0, 0, 9, 9}}, 3, {YRect{0, 0, 9, 9}}},
        {"clipped to the visible rectangle", {YRect{30, 25, 60, 60}}, 1, {YRect{30, 25, 39, 29}}},
    };
    for (const Case& c : cases) {
        YControlInvalidator invalidator(&child);
        for (const YRect& rectangle : c.added) {
            invalidator.AddRectangle(rectangle);
        }
        for (int look = 0; look < c.looks; ++look) {
            invalidator.Process();
        }
        const bool collected = !c.rendered.empty();
        // Process leaves the rectangle in place and only posts, so three looks queue three events
        // although just one repaint follows.
        EXPECT_EQ(YGlobalEventProcessor().GetQueueLength(), collected ? c.looks : 0) << c.name;
        // Each look posted; the first execution takes everything, the rest find nothing.
        YGlobalEventProcessor().ExecutePendingEvents();
        EXPECT_TRUE(invalidator.GetRectangle().IsEmpty()) << c.name;
        // The handler only marks the area; the rendering happens when the window's messages are
        // processed.
        system->ProcessPendingMessages();
        EXPECT_EQ(RenderedRectanglesOf(&child), c.rendered) << c.name;
        invalidator.Process();
        EXPECT_EQ(YGlobalEventProcessor().GetQueueLength(), 0) << c.name << ": a later look";
        style->Renderer().Clear();
    }
}

TEST_F(ControlInvalidatorTest, AnInvalidatorDestroyedWhileItsEventIsPostedNeverRunsItsHandler)
{
    auto invalidator = std::make_unique<YControlInvalidator>(&child);
    invalidator->AddRectangle(YRect{0, 0, 5, 5});
    invalidator->Process();
    ASSERT_EQ(YGlobalEventProcessor().GetQueueLength(), 1);
    invalidator.reset();
    // Destruction itself takes the posted event out of the queue, before anything executes.
    EXPECT_EQ(YGlobalEventProcessor().GetQueueLength(), 0);
    YGlobalEventProcessor().ExecutePendingEvents();
    system->ProcessPendingMessages();
    EXPECT_TRUE(RenderedRectanglesOf(&child).empty());
}

TEST_F(ControlInvalidatorTest, WithoutAControlTheHandlerLeavesTheRectangleAlone)
{
    YControlInvalidator invalidator(nullptr);
    invalidator.AddRectangle(YRect{0, 0, 5, 5});
    invalidator.Process();
    YGlobalEventProcessor().ExecutePendingEvents();
    // The handler did run, but without a control it must not consume the rectangle, or the request
    // would be lost before SetControl.
    EXPECT_EQ(invalidator.GetRectangle(), (YRect{0, 0, 5, 5}));
    // Set afterwards, as owners that are built around their invalidator do.
    invalidator.SetControl(&child);
    invalidator.Process();
    YGlobalEventProcessor().ExecutePendingEvents();
    system->ProcessPendingMessages();
    EXPECT_EQ(RenderedRectanglesOf(&child), (std::vector<YRect>{YRect{0, 0, 5, 5}}));
}

// Across threads.

class InvalidatorThreads : public InvalidatorFixture
{
};

TEST_F(InvalidatorThreads, AWorkersInvalidationIsRepaintedWithoutAnyOtherActivity)
{
    YControlInvalidator invalidator(&child);
    const std::thread::id gui = std::this_thread::get_id();
    style->Renderer().SetRenderHook([&](YControl* control) {
        if (control == &child) {
            system->PostQuit();
        }
    });
    // Ends the loop when the repaint never comes.
    std::mutex guardMutex;
    std::condition_variable guardChanged;
    bool loopEnded = false;
    bool guardFired = false;
    std::thread guard([&] {
        std::unique_lock<std::mutex> hold(guardMutex);
        // wait_for returns the predicate's value, so this branch is taken only if the time ran out
        // with the loop still running. The quit names the GUI thread because it is posted from
        // this one.
        if (!guardChanged.wait_for(hold, HangGuard, [&] { return loopEnded; })) {
            guardFired = true;
            Core().PostQuit(gui, 1);
        }
    });
    std::thread worker([&] { invalidator.AddRectangle(YRect{2, 3, 12, 13}); });
    // The worker is gone before the loop starts, so the invalidator thread alone has to bring the
    // rectangle to the GUI thread.
    worker.join();
    system->RunMessageLoop();
    {
        // Setting the flag under the mutex keeps the guard from missing the notification between
        // its check and its sleep.
        std::lock_guard<std::mutex> hold(guardMutex);
        loopEnded = true;
    }
    guardChanged.notify_all();
    guard.join();
    style->Renderer().SetRenderHook({});
    EXPECT_FALSE(guardFired) << "the repaint did not come";
    const std::vector<YRect> rendered = RenderedRectanglesOf(&child);
    ASSERT_FALSE(rendered.empty());
    // Only the first repaint is compared, since others may follow before the loop ends.
    EXPECT_EQ(rendered.front(), (YRect{2, 3, 12, 13}));
    EXPECT_TRUE(invalidator.GetRectangle().IsEmpty());
}

TEST_F(InvalidatorThreads, DestroyingTheWindowsObjectStopsBothThreadsAndLaterInvalidatorsWait)
{
    YControlInvalidatorThread* thread = YGetControlInvalidatorThread();
    ASSERT_TRUE(thread->HasSystemThread());
    // At least one whole pass, so that the thread is in or near its 50 ms wait.
    const uint64_t passes = thread->GetPassCount();
    const auto deadline = std::chrono::steady_clock::now() + HangGuard;
    // Two more passes are needed because the first increment may belong to a pass already under
    // way when the count was read; the second covers a complete one.
    while (thread->GetPassCount() < passes + 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    ASSERT_GE(thread->GetPassCount(), passes + 2);
    // Installed before the threads are stopped, so that a stop running out of time would show up
    // as a report.
    ReportRecorder reports;
    module.DeleteWindows();
    EXPECT_FALSE(thread->HasSystemThread()) << "the thread saw its flag and ended";
    EXPECT_TRUE(reports.Get().empty());

    YControlInvalidator later(nullptr);
    later.AddRectangle(YRect{0, 0, 1, 1});
    EXPECT_TRUE(thread->IsRegistered(&later));
    const uint64_t stoppedAt = thread->GetPassCount();
    EXPECT_FALSE(thread->HasSystemThread());
    EXPECT_EQ(thread->GetPassCount(), stoppedAt);
    EXPECT_EQ(YGlobalEventProcessor().GetQueueLength(), 0);
}

// A thread whose body waits for a release that its stop request does not give.
class StubbornThread : public YThread
{
public:
    ~StubbornThread() override
    {
        release.count_down();
        // Run uses the latches, which are destroyed after this body, so the thread must have
        // finished by then.
        Wait(-1);
    }
    int32_t Run() override
    {
        started.count_down();
        release.wait();
        return 0;
    }
    std::latch started{1};
    std::latch release{1};
};

TEST_F(InvalidatorThreads, AThreadThatDoesNotEndInTimeIsReportedAndNotKilled)
{
    StubbornThread thread;
    thread.Start();
    // Makes sure the thread is inside Run, and not merely starting, when the stop is requested.
    thread.started.wait();
    ReportRecorder reports;
    YStopGuiThread(thread, "Destroying test thread", 50);
    // The report is a fixed prefix followed by the text passed to YStopGuiThread.
    EXPECT_EQ(reports.Get(), (std::vector<std::string>{"SYSTEM EXCEPTION! Destroying test thread"}));
    EXPECT_TRUE(thread.HasSystemThread());
    thread.release.count_down();
    EXPECT_TRUE(thread.Wait(-1));
}

} // namespace
