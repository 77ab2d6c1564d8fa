// A counting semaphore, owned by no thread: Unlock adds one count, Lock takes one. Worker threads
// wait on one for their wake-up.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "core/YLock.h"

class YSemaphore : public YSynchronizer
{
public:
    static constexpr int32_t MaximumCount = 2147483647;

    YSemaphore() = default;
    ~YSemaphore() = default;

    // 0 when a count was taken within the time-out, else 1. A negative time-out waits without limit.
    int32_t Lock(int32_t timeout) override;
    // Adds one count; a count at the maximum stays there.
    void Unlock() override;

    // 1 (the default): a wake-up consumes its count, so one Unlock wakes exactly one wait.
    // 0: the count is given back at once, so after one Unlock every later wait succeeds.
    int32_t GetConsume() const noexcept { return m_consume; }
    void SetConsume(int32_t consume) noexcept { m_consume = consume; }

    // The wait of a worker's loop: Lock, and when the consume flag is 0 give the count back.
    // 0 when woken, 1 after the time-out.
    int32_t WaitForWakeUp(int32_t timeout);

private:
    std::mutex m_mutex;
    std::condition_variable m_available;
    int32_t m_count = 0;
    int32_t m_consume = 1;
};
