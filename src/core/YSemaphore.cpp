// The counting semaphore over a mutex and a condition variable on the steady clock.
#include "core/YSemaphore.h"

#include <chrono>

// Keeps a count under a mutex: Lock waits until it is above zero and takes one, Unlock adds one
// and wakes a single waiter.
int32_t YSemaphore::Lock(int32_t timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto available = [this] { return m_count > 0; };
    if (timeout < 0) {
        m_available.wait(lock, available);
    } else if (!m_available.wait_for(lock, std::chrono::milliseconds(timeout), available)) {
        return 1;
    }
    --m_count;
    return 0;
}

void YSemaphore::Unlock()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_count == MaximumCount) {
            return;
        }
        ++m_count;
    }
    // Notified after the mutex is released, so the woken thread need not wait for this one to let
    // go.
    m_available.notify_one();
}

int32_t YSemaphore::WaitForWakeUp(int32_t timeout)
{
    const int32_t result = Lock(timeout);
    if (result == 0 && m_consume == 0) {
        Unlock();
    }
    return result;
}
