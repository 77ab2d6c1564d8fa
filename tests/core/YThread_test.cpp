// Worker threads: start behind the gate, stop, wait, wake-up, the finish event and the catch rules.
#include "core/YThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/CoreTexts.h"
#include "core/YException.h"
#include "windowing/YEventProcessor.h"

namespace {

// Counts Run calls and waits on the wake-up semaphore until asked to stop.
class LoopingThread : public YThread
{
public:
    // Stop and wait have to happen in this destructor. Run uses runs and running, which are
    // destroyed before the base destructor gets its turn.
    ~LoopingThread() override
    {
        // The stop request comes first because Run loops until it sees one, so Wait(-1) alone
        // would never return. Run sleeps without a time limit, so the request also has to wake it.
        RequestStop();
        Wait(-1);
    }
    int32_t Run() override
    {
        ++runs;
        // Counted down after runs is raised, so a test that has passed running.wait() reads runs
        // as at least 1. The latch starts at 1 and cannot be reset, so an object of this class may
        // enter Run only once.
        running.count_down();
        while (!IsStopRequested()) {
            WaitForWakeUp(-1);
        }
        return 3;
    }

    std::atomic<int> runs{0};
    std::latch running{1};
};

// Ends at once with a fixed result, or throws what it is told to.
class OneShotThread : public YThread
{
public:
    enum class Failure
    {
        None,
        Framework,
        Standard,
        Other
    };

    explicit OneShotThread(Failure failure = Failure::None, int32_t result = 7)
        : m_failure(failure), m_result(result)
    {
    }
    // No stop request is needed, since Run returns or throws at once. The wait keeps the members
    // alive until OnFinished has used them.
    ~OneShotThread() override { Wait(-1); }

    int32_t Run() override
    {
        switch (m_failure) {
        case Failure::Framework:
            throw YException(YString(), YString("work failed"), 0);
        case Failure::Standard:
            throw std::runtime_error("work failed");
        case Failure::Other:
            throw 42;
        case Failure::None:
            break;
        }
        return m_result;
    }
    void OnFinished() override
    {
        // Stored before the latch opens, so a test woken by finished.wait() reads the value that
        // this call saw, 7 after a normal run.
        exitCodeInOnFinished = GetExitCode();
        finished.count_down();
    }

    std::atomic<int32_t> exitCodeInOnFinished{0};
    std::latch finished{1};

private:
    Failure m_failure;
    int32_t m_result;
};

// Receives finish events.
class FinishListener : public YEventTarget
{
public:
    // The vectors have no lock: the handler runs on the thread that calls ExecutePendingEvents,
    // which in these tests is the one that reads them.
    void OnThreadFinished(YOnThreadNotifyParams& params)
    {
        senders.push_back(params.sender);
        processors.push_back(params.processor);
    }

    std::vector<YThread*> senders;
    std::vector<YEventProcessor*> processors;
};

// RecordReport is a plain function with no object to write to, so the list is static. It outlives
// each test case, and whoever uses it clears it first.
std::vector<std::string>& Reports()
{
    static std::vector<std::string> reports;
    return reports;
}

void RecordReport(const YString& report)
{
    Reports().push_back(report.ToStdUtf8());
}

} // namespace

TEST(YThread, ObjectWithoutStartCreatesNoSystemThread)
{
    LoopingThread thread;
    EXPECT_FALSE(thread.HasSystemThread());
    // -2 is the exit code while there is no result, both before a first run and after Wait has
    // dropped the handle.
    EXPECT_EQ(-2, thread.GetExitCode());
    EXPECT_TRUE(thread.Wait(0));
}

TEST(YThread, StartStopAndWait)
{
    LoopingThread thread;
    thread.Start();
    // Makes sure that Run has been entered, so the checks below meet a thread that is really
    // looping.
    thread.running.wait();
    EXPECT_TRUE(thread.HasSystemThread());
    EXPECT_FALSE(thread.Wait(0)) << "still running";
    thread.Start(); // already running: only clears the stop flag
    EXPECT_FALSE(thread.IsStopRequested());
    thread.RequestStop();
    EXPECT_TRUE(thread.Wait(-1));
    EXPECT_FALSE(thread.HasSystemThread());
    // Still 1 after two calls of Start: the second one did not enter Run again.
    EXPECT_EQ(1, thread.runs.load());
    EXPECT_EQ(-2, thread.GetExitCode()) << "forgotten with the handle";
    EXPECT_FALSE(thread.IsStopRequested());
}

TEST(YThread, WakeUpEndsATimedWaitEarly)
{
    class Sleeper : public YThread
    {
    public:
        ~Sleeper() override { Wait(-1); }
        int32_t Run() override { return WaitForWakeUp(-1) == 0 ? 1 : 0; }
    } thread;
    thread.Start();
    // This may come before the thread reaches WaitForWakeUp. The semaphore keeps the count, so the
    // wake-up is not lost and Run still returns.
    thread.GetWakeUpSemaphore().Unlock();
    ASSERT_TRUE(thread.Wait(-1));
}

TEST(YThread, RunResultIsTheExitCodeUntilTheHandleIsForgotten)
{
    OneShotThread thread;
    thread.Start();
    // The latch is used instead of Wait because Wait would forget the handle, and the exit code
    // would read -2 instead of 7.
    thread.finished.wait();
    EXPECT_EQ(7, thread.exitCodeInOnFinished.load());
    EXPECT_EQ(7, thread.GetExitCode());
    ASSERT_TRUE(thread.Wait(-1));
    EXPECT_EQ(-2, thread.GetExitCode());
}

TEST(YThread, StopRequestedBeforeStartIsClearedByStart)
{
    LoopingThread thread;
    // Creates the system thread but holds it at the gate, so the stop request falls between
    // creation and start.
    thread.CreateSystemThread();
    thread.RequestStop();
    thread.Start();
    thread.running.wait();
    EXPECT_EQ(1, thread.runs.load());
}

TEST(YThread, CreatedButNeverStartedThreadEndsWithItsObject)
{
    // No stop in a destructor of its own: the base destructor alone must end the gated thread.
    class Counting : public YThread
    {
    public:
        explicit Counting(std::atomic<int>& runs) : m_runs(runs) {}
        int32_t Run() override
        {
            ++m_runs;
            return 0;
        }

    private:
        std::atomic<int>& m_runs;
    };
    // Declared outside the inner block so that it outlives the thread object and can be read after
    // the destructor has run.
    std::atomic<int> runs{0};
    {
        Counting thread(runs);
        thread.CreateSystemThread();
        EXPECT_TRUE(thread.HasSystemThread());
        EXPECT_FALSE(thread.Wait(0)) << "held at the gate";
    }
    EXPECT_EQ(0, runs.load());
}

TEST(YThread, RunsAgainAfterWait)
{
    class Counting : public YThread
    {
    public:
        ~Counting() override { Wait(-1); }
        int32_t Run() override { return ++runs; }
        std::atomic<int> runs{0};
    } thread;
    for (int round = 1; round <= 2; ++round) {
        thread.Start();
        ASSERT_TRUE(thread.Wait(-1)) << "round " << round;
        EXPECT_EQ(round, thread.runs.load());
        // Run returns its own count, 1 and then 2, so a result left over from the first round
        // would show. Unlike GetExitCode, this value survives Wait.
        EXPECT_EQ(round, thread.GetSystemExitCode());
        EXPECT_FALSE(thread.HasSystemThread());
    }
}

TEST(YThread, FinishEventReachesItsHandlerThroughTheProcessor)
{
    // Locals are destroyed in reverse order, so the thread ends while the processor and the
    // listener it refers to still exist.
    YEventProcessor processor;
    FinishListener listener;
    OneShotThread thread;
    thread.SetEventProcessor(&processor);
    thread.GetFinishEvent().Connect(&listener, &FinishListener::OnThreadFinished);
    thread.Start();
    ASSERT_TRUE(thread.Wait(-1));
    EXPECT_TRUE(listener.senders.empty()) << "handlers run only when the processor executes";
    processor.ExecutePendingEvents();
    ASSERT_EQ(1u, listener.senders.size());
    EXPECT_EQ(&thread, listener.senders[0]);
    EXPECT_EQ(&processor, listener.processors[0]);
}

TEST(YThread, EveryRunFinishesAndPostsItsEvent)
{
    struct Case
    {
        const char* name;
        OneShotThread::Failure failure;
        bool reported;
        // What the system thread ended with: the result of Run, or -1 when Run threw.
        int32_t systemExitCode;
    };
    const Case cases[] = {
        {"no failure", OneShotThread::Failure::None, false, 7},
        {"YException", OneShotThread::Failure::Framework, false, -1},
        {"std::exception", OneShotThread::Failure::Standard, true, -1},
        {"int", OneShotThread::Failure::Other, true, -1},
    };
    // The receiver is shared by the whole program, so the previous one is kept and put back after
    // the last case.
    const YSystemExceptionReceiver previous = YSetSystemExceptionReceiver(&RecordReport);
    for (const Case& c : cases) {
        Reports().clear();
        YEventProcessor processor;
        FinishListener listener;
        OneShotThread thread(c.failure);
        thread.SetEventProcessor(&processor);
        thread.GetFinishEvent().Connect(&listener, &FinishListener::OnThreadFinished);
        thread.Start();
        // For the "int" case Run throws 42, yet OnFinished still opens this latch. GetExitCode
        // then stays at -2, the system exit code is -1, and one report and one finish event
        // arrive.
        thread.finished.wait();
        EXPECT_EQ(c.failure == OneShotThread::Failure::None ? 7 : -2, thread.GetExitCode())
            << c.name << ": a failure keeps the earlier exit code";
        ASSERT_TRUE(thread.Wait(-1)); // the reports happen-before the end of the thread
        EXPECT_EQ(c.systemExitCode, thread.GetSystemExitCode()) << c.name;
        processor.ExecutePendingEvents();
        EXPECT_EQ(1u, listener.senders.size()) << c.name << ": the finish event is posted";
        if (c.reported) {
            ASSERT_EQ(1u, Reports().size()) << c.name;
            EXPECT_EQ("SYSTEM EXCEPTION! YThreadProc", Reports()[0]) << c.name;
        } else {
            EXPECT_TRUE(Reports().empty()) << c.name;
        }
    }
    YSetSystemExceptionReceiver(previous);
}

TEST(YThread, DeleteWhenDoneDeletesTheObjectOnItsThread)
{
    static std::latch* destroyed = nullptr;
    class SelfDeleting : public YThread
    {
    public:
        // There is no Wait here, unlike in the other classes: this destructor runs on the thread
        // itself, which would wait for its own end.
        ~SelfDeleting() override { destroyed->count_down(); }
        int32_t Run() override { return 0; }
    };
    std::latch done(1);
    destroyed = &done;
    auto* thread = new SelfDeleting;
    // Set before Start, because the object may be gone at any moment afterwards. From then on the
    // test touches only the latch.
    thread->SetDeleteWhenDone(true);
    thread->Start();
    done.wait(); // ASan would report the object if it were leaked or used after deletion
    destroyed = nullptr;
}

TEST(YThread, PriorityOutsideTheEnumerationThrows)
{
    LoopingThread thread;
    try {
        thread.SetPriority(static_cast<YThread::Priority>(7));
        FAIL() << "accepted priority 7";
    } catch (const YException& e) {
        EXPECT_TRUE(e.GetMessage() == CoreTexts::CouldNotSetThreadPriority);
    }
    // A refused priority leaves no system thread behind, whereas an accepted one creates it, as
    // the next test shows.
    EXPECT_FALSE(thread.HasSystemThread());
}

TEST(YThread, RaisingPriorityIsNeverAFailure)
{
    LoopingThread thread;
    // The check is that none of these calls throws, even where the system does not let the process
    // raise a priority.
    thread.SetPriority(YThread::Priority::Critical);
    thread.SetPriority(YThread::Priority::Highest);
    thread.SetPriority(YThread::Priority::Normal);
    EXPECT_TRUE(thread.HasSystemThread()) << "the system thread waits at its gate";
    thread.Start();
    thread.running.wait();
}
