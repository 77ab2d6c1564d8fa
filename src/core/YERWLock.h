// The control-tree lock of every top-level window: an emulated reader-writer lock, recursive per
// thread in both modes, that prefers waiting writers to new readers and lets a reader become a
// writer when every other read hold belongs to a thread that waits to write.
#pragma once

#include <cstdint>

#include "core/YLock.h"

class YERWLock : public YSynchronizationObject
{
public:
    static constexpr int32_t ModeRead = 0;
    static constexpr int32_t ModeWrite = 1;
    // Bit of Release's mode: do not yield the processor after the lock became free.
    static constexpr int32_t NoYield = 0x40000000;

    // The holds one thread has on one lock.
    struct Holds
    {
        int32_t read = 0;
        int32_t write = 0;
    };

    YERWLock();
    ~YERWLock() override;

    // Takes one hold of the mode (the low 28 bits: 0 read, anything else write); 0 when taken,
    // 1 after the time-out. -1 waits without limit; 0 and other negative values try once.
    int32_t Acquire(int32_t mode, int32_t timeout);
    // Gives up one hold of the mode that the calling thread took.
    void Release(int32_t mode);

    // Gives up every hold that the calling thread has on this lock and says what they were, so that
    // a modal loop opened from inside a locked handler does not block other threads.
    Holds ReleaseAll();
    // Takes the given holds back for the calling thread (on top of any it has now), waiting as
    // Acquire does without a time-out.
    void Restore(const Holds& holds);

    // Counters, read under the inner lock.
    int32_t GetReadHolds();
    int32_t GetWriteHolds();
    int32_t GetWaitingWriters();
    int32_t GetWaitingThreads(); // threads now spinning in Acquire or Restore, any mode
    // The calling thread's holds of this lock.
    Holds GetThreadHolds() const;

protected:
    void BeginWait(int32_t mode) override;
    bool CanAcquire(int32_t mode) override;
    void OnAcquired(int32_t mode) override;
    void EndWait(bool acquired, int32_t mode) override;
    bool ReleaseHold(int32_t mode) override;

private:
    // Spins until the mode can be taken or the time-out passes; entered with the inner lock held.
    int32_t Wait(int32_t mode, int32_t timeout, const Holds* restore);
    void Grant(const Holds& holds);
    uint32_t ThreadWord() const;
    void SetThreadWord(uint32_t word);

    int32_t m_readHolds = 0;
    int32_t m_writeHolds = 0;
    int32_t m_waitingWriters = 0;
    int32_t m_readHoldsOfWaitingWriters = 0;
    int32_t m_waitingThreads = 0;
    // Names this lock's slot in every thread's table of held locks; never reused.
    uint64_t m_slot;
};

// Holds a lock in one mode for a scope. A null lock holds nothing. Throws "Could not acquire emulated
// synchronization object." (code 0) when the time-out passes.
class YERWLockGuard
{
public:
    YERWLockGuard(YERWLock* lock, int32_t mode, int32_t timeout = -1);
    YERWLockGuard(const YERWLockGuard&) = delete;
    YERWLockGuard& operator=(const YERWLockGuard&) = delete;
    ~YERWLockGuard();

private:
    YERWLock* m_lock;
    int32_t m_mode;
};

// Gives up every hold the calling thread has on a lock for a scope (a modal loop) and takes them back
// at its end. A null lock does nothing.
class YERWLockReleaseAllGuard
{
public:
    explicit YERWLockReleaseAllGuard(YERWLock* lock);
    YERWLockReleaseAllGuard(const YERWLockReleaseAllGuard&) = delete;
    YERWLockReleaseAllGuard& operator=(const YERWLockReleaseAllGuard&) = delete;
    ~YERWLockReleaseAllGuard();

private:
    YERWLock* m_lock;
    YERWLock::Holds m_holds;
};
