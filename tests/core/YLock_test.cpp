// The critical-section lock, the lock guards and the framework lock.
#include "core/YLock.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "core/CoreTexts.h"
#include "core/YException.h"

namespace {

// Runs the function on another thread and waits for it.
template <class F> void OnOtherThread(F function)
{
    // The join makes it safe for callers to capture locals by reference and read them afterwards.
    // An exception must not leave the function, because one that escapes a std::thread ends the
    // process through std::terminate.
    std::thread other(function);
    other.join();
}

} // namespace

// Lock returns 0 when the caller got the lock and 1 when it did not. Ownership is counted, so the
// three Lock calls below need three Unlock calls before another thread can enter.
TEST(YLock, TryFromAnotherThreadFailsWhileHeldAndRecursionIsAllowed)
{
    YLock lock;
    ASSERT_EQ(0, lock.Lock(0));
    EXPECT_EQ(0, lock.Lock(0)) << "the owner enters again";
    EXPECT_EQ(0, lock.Lock(-1));
    // Neither 0 nor 1, so a call that never ran cannot pass for a result.
    int32_t result = -1;
    OnOtherThread([&] { result = lock.Lock(0); });
    EXPECT_EQ(1, result);
    lock.Unlock();
    lock.Unlock();
    OnOtherThread([&] { result = lock.Lock(0); });
    EXPECT_EQ(1, result) << "still held once";
    lock.Unlock();
    // This attempt succeeds, so the same thread must also unlock: ownership belongs to the thread
    // that entered.
    OnOtherThread([&] {
        result = lock.Lock(0);
        lock.Unlock();
    });
    EXPECT_EQ(0, result);
}

TEST(YLock, TimedLockWaitsUntilTheLockIsFree)
{
    YLock lock;
    lock.Lock(-1);
    std::latch started(1);
    int32_t result = -1;
    std::thread waiter([&] {
        // Signalled before Lock is called, so the main thread may unlock before or during the
        // wait. Both orders must end with 0.
        started.count_down();
        result = lock.Lock(500); // not a time-out: waits as long as it takes
        lock.Unlock();
    });
    started.wait();
    lock.Unlock();
    waiter.join();
    EXPECT_EQ(0, result);
}

TEST(YLockGuard, ThrowsWhenTheLockIsHeldElsewhere)
{
    YLock lock;
    lock.Lock(-1);
    bool threw = false;
    OnOtherThread([&] {
        try {
            YLockGuard guard(lock, 0);
        } catch (const YException& e) {
            // Checked inside the thread, where the exception has to be caught. The flag stays
            // false both when nothing is thrown and when the message, code or context differs.
            threw = e.GetMessage() == CoreTexts::CouldNotAcquireMutex && e.GetCode() == 0 &&
                    e.GetContext().IsEmpty();
        }
    });
    EXPECT_TRUE(threw);
    lock.Unlock();
}

TEST(YLockGuard, UnlockReleasesOnceAndTheDestructorNothingMore)
{
    YLock lock;
    int32_t result = -1;
    {
        YLockGuard guard(lock, -1);
        guard.Unlock();
        // The second call must change nothing, because the guard has already given up its hold.
        guard.Unlock();
        OnOtherThread([&] {
            result = lock.Lock(0);
            if (result == 0) {
                lock.Unlock();
            }
        });
        EXPECT_EQ(0, result);
        lock.Lock(-1); // held once more by this thread; the guard must not release it
    }
    // A destructor that unlocked again would have dropped the count from one to zero, and this
    // attempt would return 0.
    OnOtherThread([&] { result = lock.Lock(0); });
    EXPECT_EQ(1, result);
    lock.Unlock();
}

TEST(YOptionalLockGuard, NullLockDoesNothing)
{
    // There is nothing to compare: the test passes if the constructor, Unlock and the destructor
    // all cope with the null pointer.
    YOptionalLockGuard guard(nullptr, 0);
    guard.Unlock();
}

TEST(YOptionalLockGuard, TakesAndReleasesAGivenLock)
{
    YLock lock;
    int32_t result = -1;
    {
        YOptionalLockGuard guard(&lock, -1);
        OnOtherThread([&] { result = lock.Lock(0); });
        EXPECT_EQ(1, result);
    }
    OnOtherThread([&] {
        result = lock.Lock(0);
        lock.Unlock();
    });
    EXPECT_EQ(0, result);
}

TEST(YFrameworkLock, IsOneRecursiveGlobalLock)
{
    EXPECT_EQ(&YFrameworkLock(), &YFrameworkLock());
    YFrameworkLockGuard outer;
    {
        YFrameworkLockGuard inner;
    }
    int32_t result = -1;
    // The inner guard has ended by now and given back one level only, so the outer guard still
    // keeps other threads out.
    OnOtherThread([&] { result = YFrameworkLock().Lock(0); });
    EXPECT_EQ(1, result);
}
