// The small lock family of the framework: the lock interface, the critical-section lock, the scoped
// guards that throw when they cannot take a lock, the framework's one global lock and the base of
// locks with read and write modes.
#pragma once

#include <cstdint>
#include <mutex>

#include "core/YObject.h"

class YSynchronizer
{
public:
    // 0 when the lock was acquired, 1 when it was not. A time-out is in milliseconds; -1 waits for ever.
    virtual int32_t Lock(int32_t timeout) = 0;
    virtual void Unlock() = 0;

protected:
    YSynchronizer() = default;
    YSynchronizer(const YSynchronizer&) = delete;
    YSynchronizer& operator=(const YSynchronizer&) = delete;
    ~YSynchronizer() = default; // locks are destroyed through their own type
};

// Recursive for the owning thread. A time-out of 0 tries once; any other time-out waits without limit.
class YLock : public YSynchronizer
{
public:
    YLock() = default;
    ~YLock() = default;

    int32_t Lock(int32_t timeout) override;
    void Unlock() override;

private:
    std::recursive_mutex m_section;
};

// Holds a lock for a scope. Throws "Could not acquire mutex." (code 0) when the lock cannot be taken.
class YLockGuard
{
public:
    YLockGuard(YSynchronizer& lock, int32_t timeout);
    YLockGuard(const YLockGuard&) = delete;
    YLockGuard& operator=(const YLockGuard&) = delete;
    ~YLockGuard();

    // Releases the lock now; the destructor then releases nothing.
    void Unlock();

protected:
    explicit YLockGuard(YSynchronizer* lock) noexcept : m_lock(lock) {}
    void Acquire(int32_t timeout);

    YSynchronizer* m_lock;
};

// The same for a lock that may be absent: a null lock is neither taken nor released.
class YOptionalLockGuard : public YLockGuard
{
public:
    YOptionalLockGuard(YSynchronizer* lock, int32_t timeout);
};

// The one global lock of the event machinery. It exists before the first global constructor uses it
// and is never destroyed, so the exit code of other globals may still take it.
YLock& YFrameworkLock() noexcept;

class YFrameworkLockGuard
{
public:
    YFrameworkLockGuard() { YFrameworkLock().Lock(-1); }
    YFrameworkLockGuard(const YFrameworkLockGuard&) = delete;
    YFrameworkLockGuard& operator=(const YFrameworkLockGuard&) = delete;
    ~YFrameworkLockGuard() { YFrameworkLock().Unlock(); }
};

// Base of the locks with read and write modes. The acquisition loop of a derived lock calls these
// hooks with the inner lock held. A mode is 0 for read and any other value (1 by convention) for write.
class YSynchronizationObject : public YObject
{
public:
    YSynchronizationObject() = default;
    YSynchronizationObject(const YSynchronizationObject&) = delete;
    YSynchronizationObject& operator=(const YSynchronizationObject&) = delete;
    ~YSynchronizationObject() override = default;

protected:
    virtual void BeginWait(int32_t /*mode*/) {}
    virtual bool CanAcquire(int32_t mode) = 0;
    virtual void OnAcquired(int32_t /*mode*/) {}
    virtual void EndWait(bool /*acquired*/, int32_t /*mode*/) {}
    // Removes one hold of the mode from the calling thread; true when the object is then free.
    virtual bool ReleaseHold(int32_t /*mode*/) { return false; }

    YLock m_innerLock;
};
