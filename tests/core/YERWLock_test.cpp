// The emulated reader-writer lock: nesting, writer preference, upgrade, time-outs, release-all and
// restore. Waiting threads are observed through the lock's counters, never through sleeps.
#include "core/YERWLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/CoreTexts.h"
#include "core/YException.h"

namespace {

constexpr int32_t R = YERWLock::ModeRead;
constexpr int32_t W = YERWLock::ModeWrite;

// There is no upper limit on the wait: if the condition never comes true the test hangs instead of
// failing, so wait for a state that stays put once it is reached.
template <class F> void WaitUntil(F condition)
{
    while (!condition()) {
        std::this_thread::yield();
    }
}

// Records what the threads did, in order.
class Journal
{
public:
    // Threads add while the test thread polls Entries, so both sides take the same mutex.
    void Add(const std::string& entry)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_entries.push_back(entry);
    }
    // Hands back a copy made under the mutex, so the caller can inspect it while other threads go
    // on adding.
    std::vector<std::string> Entries()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_entries;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_entries;
};

} // namespace

TEST(YERWLock, NestsReadAndWriteHoldsOnOneThread)
{
    struct Step
    {
        int32_t mode;
        int32_t readHolds; // after acquiring
        int32_t writeHolds;
    };
    // The write hold comes on top of the reads and does not replace them: after R, R, W the counts
    // are 2 and 1, and the last R makes them 3 and 1.
    const Step steps[] = {{R, 1, 0}, {R, 2, 0}, {W, 2, 1}, {R, 3, 1}};
    YERWLock lock;
    for (const Step& step : steps) {
        ASSERT_EQ(0, lock.Acquire(step.mode, 0)) << "mode " << step.mode << " at read " << step.readHolds;
        EXPECT_EQ(step.readHolds, lock.GetReadHolds());
        EXPECT_EQ(step.writeHolds, lock.GetWriteHolds());
        // With one thread in play its own counts must equal the totals of the lock.
        EXPECT_EQ(step.readHolds, lock.GetThreadHolds().read);
        EXPECT_EQ(step.writeHolds, lock.GetThreadHolds().write);
    }
    // Undoes the steps last first, so the write hold goes at i = 2 while two read holds are still
    // there.
    for (int i = 3; i >= 0; --i) {
        lock.Release(steps[i].mode);
    }
    EXPECT_EQ(0, lock.GetReadHolds());
    EXPECT_EQ(0, lock.GetWriteHolds());
    EXPECT_EQ(0, lock.GetThreadHolds().read);
    EXPECT_EQ(0, lock.GetThreadHolds().write);
}

TEST(YERWLock, ModeUsesOnlyItsLowBitsAndNoYieldKeepsTheCounters)
{
    YERWLock lock;
    ASSERT_EQ(0, lock.Acquire(0x10000000, 0)) << "bit 28 is outside the mode: read";
    EXPECT_EQ(1, lock.GetReadHolds());
    ASSERT_EQ(0, lock.Acquire(W | YERWLock::NoYield, 0));
    EXPECT_EQ(1, lock.GetWriteHolds());
    lock.Release(W | YERWLock::NoYield);
    lock.Release(R | YERWLock::NoYield);
    EXPECT_EQ(0, lock.GetReadHolds());
    EXPECT_EQ(0, lock.GetWriteHolds());
}

TEST(YERWLock, LoneReaderBecomesWriterAtOnce)
{
    YERWLock lock;
    ASSERT_EQ(0, lock.Acquire(R, -1));
    // Time-out 0 gives no chance to wait, so this passes only if the thread's own read hold does
    // not stand in the way of its write.
    EXPECT_EQ(0, lock.Acquire(W, 0));
    EXPECT_EQ(0, lock.GetWaitingWriters());
    lock.Release(W);
    lock.Release(R);
}

TEST(YERWLock, TimeOutAgainstAWriterAndTheGuardThrows)
{
    YERWLock lock;
    // The first latch makes sure the writer owns the lock before anything is tried; the second
    // keeps it there until the last try is over.
    std::latch held(1);
    std::latch release(1);
    std::thread writer([&] {
        lock.Acquire(W, -1);
        held.count_down();
        release.wait();
        lock.Release(W);
    });
    held.wait();
    // 1 is the timed-out result, 0 the acquired one.
    EXPECT_EQ(1, lock.Acquire(R, 0));
    EXPECT_EQ(1, lock.Acquire(W, 0));
    EXPECT_EQ(1, lock.Acquire(W, -5)) << "a negative time-out other than -1 tries once";
    EXPECT_EQ(0, lock.GetWaitingWriters()) << "a timed-out writer stops counting";
    try {
        // The constructor throws, so the guard's destructor does not run and no release is made
        // for a hold that was not obtained.
        YERWLockGuard guard(&lock, W, 0);
        ADD_FAILURE() << "the guard took a held lock";
    } catch (const YException& e) {
        EXPECT_TRUE(e.GetMessage() == CoreTexts::CouldNotAcquireEmulatedLock);
        EXPECT_EQ(0, e.GetCode());
    }
    // Has to come before the join, because the writer gives up its hold only after this latch
    // opens.
    release.count_down();
    writer.join();
    EXPECT_EQ(0, lock.GetWriteHolds());
}

TEST(YERWLock, GuardHoldsForItsScopeAndNullGuardDoesNothing)
{
    YERWLock lock;
    {
        YERWLockGuard guard(&lock, W);
        EXPECT_EQ(1, lock.GetWriteHolds());
        // Lives in the same scope as the real guard and is destroyed first, so both its
        // constructor and its destructor have to cope with null.
        YERWLockGuard none(nullptr, W);
    }
    EXPECT_EQ(0, lock.GetWriteHolds());
}

// T1 reads; T2 waits to write; T3 waits to read behind the waiting writer; T1 may still add reads.
// When T1 lets go, T2 writes, and T3 reads only after T2 has finished.
TEST(YERWLock, WaitingWriterGoesBeforeNewReaders)
{
    YERWLock lock;
    Journal journal;
    std::latch t2MayRelease(1);
    ASSERT_EQ(0, lock.Acquire(R, -1)); // this thread is T1

    std::thread t2([&] {
        lock.Acquire(W, -1);
        journal.Add("T2 writes");
        t2MayRelease.wait();
        lock.Release(W);
    });
    // T3 may start only when T2 is counted as waiting. Started earlier, it could read beside T1 at
    // once and the journal would begin with the wrong entry.
    WaitUntil([&] { return lock.GetWaitingWriters() == 1; });
    std::thread t3([&] {
        lock.Acquire(R, -1);
        journal.Add("T3 reads");
        lock.Release(R);
    });
    WaitUntil([&] { return lock.GetWaitingThreads() == 2; });

    // T1 held one read before; these two make three, which is why three releases follow before T2
    // can write.
    EXPECT_EQ(0, lock.Acquire(R, 0)) << "a thread that already reads is never held back";
    EXPECT_EQ(0, lock.Acquire(R, 0));
    EXPECT_TRUE(journal.Entries().empty());
    lock.Release(R);
    lock.Release(R);
    lock.Release(R);

    // T2 writes its entry while holding the lock and then stops at the latch, so the count of
    // waiting threads checked next cannot change in between.
    WaitUntil([&] { return !journal.Entries().empty(); });
    EXPECT_EQ(1, lock.GetWaitingThreads()) << "T3 still waits while T2 writes";
    t2MayRelease.count_down();
    t2.join();
    t3.join();
    EXPECT_EQ((std::vector<std::string>{"T2 writes", "T3 reads"}), journal.Entries());
    EXPECT_EQ(0, lock.GetReadHolds());
    EXPECT_EQ(0, lock.GetWriteHolds());
}

// Two readers both ask to write: one gets it, the other after the first has let go of its write and
// read holds; a third thread's read waits behind both writers.
TEST(YERWLock, TwoReadersUpgradeOneAfterTheOther)
{
    YERWLock lock;
    Journal journal;
    std::latch bothRead(2);
    std::atomic<int> writersInside{0};
    std::atomic<bool> overlap{false};
    const auto upgrader = [&](const std::string& name) {
        lock.Acquire(R, -1);
        // Neither thread asks to write before both hold a read, so each upgrade meets the other's
        // read hold.
        bothRead.arrive_and_wait();
        lock.Acquire(W, -1);
        // fetch_add returns the count from before, so anything but 0 means the other writer is
        // still inside.
        if (writersInside.fetch_add(1) != 0) {
            overlap = true;
        }
        journal.Add(name + " writes");
        writersInside.fetch_sub(1);
        lock.Release(W);
        lock.Release(R);
    };
    std::thread t1(upgrader, "T1");
    std::thread t2(upgrader, "T2");
    // The first writer may already be through; a reader that comes while any writer waits must wait.
    WaitUntil([&] { return lock.GetWaitingWriters() >= 1 || journal.Entries().size() == 2; });
    // Both ways out of the wait above put T3 last: either a writer is still queued ahead of it, or
    // both writers have already made their entries.
    std::thread t3([&] {
        lock.Acquire(R, -1);
        journal.Add("T3 reads");
        lock.Release(R);
    });
    t1.join();
    t2.join();
    t3.join();
    const std::vector<std::string> entries = journal.Entries();
    ASSERT_EQ(3u, entries.size());
    EXPECT_FALSE(overlap);
    EXPECT_EQ("T3 reads", entries[2]);
    // Which upgrader wins is left open, so the first two entries need only differ.
    EXPECT_NE(entries[0], entries[1]);
    EXPECT_EQ(0, lock.GetReadHolds());
    EXPECT_EQ(0, lock.GetWriteHolds());
    EXPECT_EQ(0, lock.GetWaitingWriters());
}

TEST(YERWLock, ReleaseAllFreesTheLockAndRestoreWaitsForAWriter)
{
    YERWLock lock;
    std::latch released(1);
    std::latch restoreNow(1);
    // Atomic because the test thread reads it while the other thread runs. The two Holds are
    // plain: given is read after the latch that follows its write, after is read once the thread
    // is joined.
    std::atomic<bool> restored{false};
    YERWLock::Holds after{};
    YERWLock::Holds given{};
    std::thread modal([&] {
        // Read, write, read gives 2 read holds and 1 write hold, the numbers expected from
        // ReleaseAll and again after Restore.
        lock.Acquire(R, -1);
        lock.Acquire(W, -1);
        lock.Acquire(R, -1);
        given = lock.ReleaseAll();
        released.count_down();
        restoreNow.wait();
        lock.Restore(given);
        restored = true;
        after = lock.GetThreadHolds();
        lock.Release(R);
        lock.Release(W);
        lock.Release(R);
    });
    released.wait();
    EXPECT_EQ(2, given.read);
    EXPECT_EQ(1, given.write);
    EXPECT_EQ(0, lock.GetReadHolds());
    EXPECT_EQ(0, lock.GetWriteHolds());
    ASSERT_EQ(0, lock.Acquire(W, 0)) << "another thread gets in while the holds are given up";
    restoreNow.count_down();
    // Once the other thread is counted as waiting it is blocked inside Restore, so the check that
    // it has not finished is no race.
    WaitUntil([&] { return lock.GetWaitingThreads() == 1; });
    EXPECT_FALSE(restored) << "restoring waits for the writer";
    lock.Release(W);
    modal.join();
    EXPECT_TRUE(restored);
    EXPECT_EQ(2, after.read);
    EXPECT_EQ(1, after.write);
    EXPECT_EQ(0, lock.GetReadHolds());
    EXPECT_EQ(0, lock.GetWriteHolds());
}

TEST(YERWLock, ReleaseAllGuardLetsAWaitingWriterThroughAndRestoresOnTop)
{
    YERWLock lock;
    Journal journal;
    ASSERT_EQ(0, lock.Acquire(R, -1));
    std::thread writer([&] {
        lock.Acquire(W, -1);
        journal.Add("writer");
        lock.Release(W);
    });
    WaitUntil([&] { return lock.GetWaitingWriters() == 1; });
    {
        YERWLockReleaseAllGuard modal(&lock);
        EXPECT_EQ(0, lock.GetThreadHolds().read);
        // The guard gave up the read that blocked the writer; this wait would not end if it had
        // kept it.
        WaitUntil([&] { return !journal.Entries().empty(); });
        ASSERT_EQ(0, lock.Acquire(R, -1)) << "a hold taken inside the modal loop";
    }
    // One read taken inside the scope plus one given back by the guard makes two, so two releases
    // follow.
    EXPECT_EQ(2, lock.GetThreadHolds().read) << "restored on top of the inner hold";
    EXPECT_EQ(2, lock.GetReadHolds());
    writer.join();
    lock.Release(R);
    lock.Release(R);
    EXPECT_EQ(0, lock.GetReadHolds());
    YERWLockReleaseAllGuard none(nullptr);
}

TEST(YERWLock, HoldsAreKeptPerLock)
{
    YERWLock a;
    YERWLock b;
    ASSERT_EQ(0, a.Acquire(W, 0));
    ASSERT_EQ(0, b.Acquire(R, 0));
    EXPECT_EQ(1, a.GetThreadHolds().write);
    EXPECT_EQ(0, a.GetThreadHolds().read);
    EXPECT_EQ(0, b.GetThreadHolds().write);
    EXPECT_EQ(1, b.GetThreadHolds().read);
    // Letting go of one lock must leave the same thread's count on the other untouched.
    a.Release(W);
    EXPECT_EQ(1, b.GetThreadHolds().read);
    b.Release(R);
}
