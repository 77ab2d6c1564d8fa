// The counting semaphore and the wake-up wait of worker threads.
#include "core/YSemaphore.h"

#include <gtest/gtest.h>

#include <thread>

TEST(YSemaphore, EachReleaseLetsOneWaitThrough)
{
    YSemaphore semaphore;
    EXPECT_EQ(1, semaphore.Lock(0)) << "starts at 0";
    semaphore.Unlock();
    semaphore.Unlock();
    semaphore.Unlock();
    // The count is already 3 when the waits begin, so three zero-timeout waits return 0 and the
    // fourth returns 1.
    EXPECT_EQ(0, semaphore.WaitForWakeUp(0));
    EXPECT_EQ(0, semaphore.WaitForWakeUp(0));
    EXPECT_EQ(0, semaphore.WaitForWakeUp(0));
    EXPECT_EQ(1, semaphore.WaitForWakeUp(0));
    EXPECT_EQ(1, semaphore.Lock(10));
}

TEST(YSemaphore, WithoutConsumeOneReleaseLetsEveryWaitThrough)
{
    YSemaphore semaphore;
    semaphore.SetConsume(0);
    EXPECT_EQ(1, semaphore.WaitForWakeUp(0));
    semaphore.Unlock();
    // With consuming off a wait leaves the count alone, so one release serves all five.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(0, semaphore.WaitForWakeUp(0)) << "wait " << i;
    }
}

TEST(YSemaphore, ReleaseWakesAWaitingThread)
{
    YSemaphore semaphore;
    int32_t result = -1;
    // The outcome is the same whether Unlock runs before or after the thread reaches Lock, as the
    // count keeps the release.
    std::thread waiter([&] { result = semaphore.Lock(-1); });
    semaphore.Unlock();
    waiter.join();
    EXPECT_EQ(0, result);
    EXPECT_EQ(1, semaphore.Lock(0)) << "the count was consumed";
}
