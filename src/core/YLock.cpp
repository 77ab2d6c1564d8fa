// The critical-section lock, the lock guards and the framework lock.
#include "core/YLock.h"

#include <new>

#include "core/CoreTexts.h"
#include "core/YException.h"

int32_t YLock::Lock(int32_t timeout)
{
    // A critical section supports no time-out beyond a single try.
    if (timeout == 0) {
        return m_section.try_lock() ? 0 : 1;
    }
    m_section.lock();
    return 0;
}

void YLock::Unlock()
{
    m_section.unlock();
}

YLockGuard::YLockGuard(YSynchronizer& lock, int32_t timeout) : m_lock(&lock)
{
    Acquire(timeout);
}

void YLockGuard::Acquire(int32_t timeout)
{
    if (m_lock->Lock(timeout) != 0) {
        m_lock = nullptr;
        throw YException(YString(), YString(CoreTexts::CouldNotAcquireMutex), 0);
    }
}

YLockGuard::~YLockGuard()
{
    if (m_lock != nullptr) {
        m_lock->Unlock();
    }
}

void YLockGuard::Unlock()
{
    if (m_lock != nullptr) {
        YSynchronizer* lock = m_lock;
        m_lock = nullptr;
        lock->Unlock();
    }
}

YOptionalLockGuard::YOptionalLockGuard(YSynchronizer* lock, int32_t timeout) : YLockGuard(lock)
{
    if (m_lock != nullptr) {
        Acquire(timeout);
    }
}

YLock& YFrameworkLock() noexcept
{
    // Built on first use and never destroyed: globals that end after this file's statics may still
    // post, connect and disconnect events.
    alignas(YLock) static unsigned char storage[sizeof(YLock)];
    static YLock* const lock = new (storage) YLock();
    return *lock;
}
