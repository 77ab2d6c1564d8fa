// The kernel mutex: recursion, time-outs and a mutex whose owner ended without releasing it.
#include "core/YMutex.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "core/CoreTexts.h"
#include "core/YException.h"

namespace {

// Holds the mutex on another thread until released.
class Holder
{
public:
    // Returns only once the other thread owns the mutex, so a test can rely on it being held. The
    // mutex is kept by reference and must outlive the holder.
    explicit Holder(YMutex& mutex)
        : m_thread([this, &mutex] {
              mutex.Lock(-1);
              m_held.count_down();
              m_release.wait();
              mutex.Unlock();
          })
    {
        m_held.wait();
    }
    ~Holder()
    {
        // The release has to come before the join: the thread waits on this latch, and joining
        // first would never return.
        m_release.count_down();
        m_thread.join();
    }

private:
    // Both latches must stay declared before the thread. Members are initialised in declaration
    // order, and the thread uses the latches as soon as it starts.
    std::latch m_held{1};
    std::latch m_release{1};
    std::thread m_thread;
};

} // namespace

TEST(YMutex, LocksRecursivelyForItsOwner)
{
    YMutex mutex;
    EXPECT_EQ(0, mutex.Lock(-1));
    EXPECT_EQ(0, mutex.Lock(0));
    mutex.Unlock();
    mutex.Unlock();
    EXPECT_EQ(0, mutex.Lock(0));
    mutex.Unlock();
}

TEST(YMutex, TimeOutsWhileAnotherThreadHoldsIt)
{
    YMutex mutex;
    Holder holder(mutex);
    EXPECT_EQ(1, mutex.Lock(0));
    // Waits for a bounded time and then reports 1, the same result as the immediate attempt with
    // 0.
    EXPECT_EQ(1, mutex.Lock(20));
    try {
        YLockGuard guard(mutex, 0);
        FAIL() << "the guard took a held mutex";
    } catch (const YException& e) {
        EXPECT_TRUE(e.GetMessage() == CoreTexts::CouldNotAcquireMutex);
        EXPECT_EQ(0, e.GetCode());
    }
}

TEST(YMutex, AbandonedMutexCountsAsAcquired)
{
    YMutex mutex;
    std::thread owner([&] { mutex.Lock(-1); }); // ends without Unlock
    // The owner has certainly ended once join returns, so the next Lock meets an abandoned mutex
    // and not one that is still held.
    owner.join();
    // Windows hands an abandoned mutex to the next waiter, and Lock reports that as an ordinary 0.
    // This thread now owns it and has to unlock it.
    EXPECT_EQ(0, mutex.Lock(0));
    mutex.Unlock();
    int32_t result = -1;
    std::thread next([&] {
        result = mutex.Lock(-1);
        mutex.Unlock();
    });
    next.join();
    EXPECT_EQ(0, result) << "the repaired mutex works as before";
}
