// The emulated reader-writer lock: counters under an inner critical section, each thread's holds in
// a thread-local word, and waiting as a spin that yields the processor between checks.
#include "core/YERWLock.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/CoreTexts.h"
#include "core/YException.h"

namespace {

constexpr int32_t ModeMask = 0x0FFFFFFF;

// Per thread: the words of the locks it holds (low 16 bits read holds, high 16 bits write holds).
// A lock leaves the table when the thread's word for it drops to 0, so the table stays as small as
// the number of locks the thread holds at once.
struct HeldLock
{
    uint64_t slot;
    uint32_t word;
};
thread_local std::vector<HeldLock> heldLocks;

std::atomic<uint64_t> nextSlot{1};

int32_t ReadPart(uint32_t word)
{
    return static_cast<int32_t>(word & 0xFFFF);
}

int32_t WritePart(uint32_t word)
{
    return static_cast<int16_t>(word >> 16);
}

uint32_t MakeWord(int32_t write, int32_t read)
{
    return (static_cast<uint32_t>(write) << 16) | (static_cast<uint32_t>(read) & 0xFFFF);
}

} // namespace

YERWLock::YERWLock() : m_slot(nextSlot.fetch_add(1, std::memory_order_relaxed)) {}

YERWLock::~YERWLock() = default;

uint32_t YERWLock::ThreadWord() const
{
    for (const HeldLock& held : heldLocks) {
        if (held.slot == m_slot) {
            return held.word;
        }
    }
    return 0;
}

void YERWLock::SetThreadWord(uint32_t word)
{
    for (size_t i = 0; i < heldLocks.size(); ++i) {
        if (heldLocks[i].slot == m_slot) {
            if (word != 0) {
                heldLocks[i].word = word;
            } else {
                heldLocks[i] = heldLocks.back();
                heldLocks.pop_back();
            }
            return;
        }
    }
    if (word != 0) {
        heldLocks.push_back(HeldLock{m_slot, word});
    }
}

void YERWLock::BeginWait(int32_t mode)
{
    if (mode != ModeRead) {
        ++m_waitingWriters;
        m_readHoldsOfWaitingWriters += ReadPart(ThreadWord());
    }
}

bool YERWLock::CanAcquire(int32_t mode)
{
    const uint32_t word = ThreadWord();
    const int32_t read = ReadPart(word);
    const int32_t write = WritePart(word);
    if (mode == ModeRead) {
        if (write > 0 || read > 0) {
            return true;
        }
        return m_writeHolds == 0 && m_waitingWriters == 0;
    }
    if (write > 0) {
        return true;
    }
    if (m_writeHolds > 0) {
        return false;
    }
    // Every read hold belongs to a thread that waits to write, this one included.
    return m_readHolds == m_readHoldsOfWaitingWriters;
}

void YERWLock::OnAcquired(int32_t mode)
{
    const uint32_t word = ThreadWord();
    if (mode == ModeRead) {
        ++m_readHolds;
        SetThreadWord(MakeWord(WritePart(word), ReadPart(word) + 1));
    } else {
        ++m_writeHolds;
        SetThreadWord(MakeWord(WritePart(word) + 1, ReadPart(word)));
    }
}

void YERWLock::EndWait(bool /*acquired*/, int32_t mode)
{
    if (mode != ModeRead) {
        // The read holds as they are now: a new writer still has the read holds it brought.
        --m_waitingWriters;
        m_readHoldsOfWaitingWriters -= ReadPart(ThreadWord());
    }
}

bool YERWLock::ReleaseHold(int32_t mode)
{
    const uint32_t word = ThreadWord();
    int32_t read = ReadPart(word);
    int32_t write = WritePart(word);
    if (mode == ModeRead) {
        --m_readHolds;
        --read;
    } else {
        --m_writeHolds;
        --write;
    }
    SetThreadWord(MakeWord(write, read));
    return m_readHolds == 0 && m_writeHolds == 0;
}

int32_t YERWLock::Acquire(int32_t mode, int32_t timeout)
{
    const int32_t m = mode & ModeMask;
    m_innerLock.Lock(-1);
    BeginWait(m);
    if (CanAcquire(m)) {
        EndWait(true, m);
        OnAcquired(m);
        m_innerLock.Unlock();
        return 0;
    }
    return Wait(m, timeout, nullptr);
}

int32_t YERWLock::Wait(int32_t mode, int32_t timeout, const Holds* restore)
{
    // Entered with the inner lock held, after a first check that failed.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    ++m_waitingThreads;
    for (;;) {
        m_innerLock.Unlock();
        std::this_thread::yield();
        if (timeout != -1 &&
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count() >=
                static_cast<int64_t>(timeout)) {
            m_innerLock.Lock(-1);
            --m_waitingThreads;
            EndWait(false, mode);
            m_innerLock.Unlock();
            return 1;
        }
        m_innerLock.Lock(-1);
        if (CanAcquire(mode)) {
            --m_waitingThreads;
            EndWait(true, mode);
            if (restore != nullptr) {
                Grant(*restore);
            } else {
                OnAcquired(mode);
            }
            m_innerLock.Unlock();
            return 0;
        }
    }
}

void YERWLock::Grant(const Holds& holds)
{
    const uint32_t word = ThreadWord();
    m_readHolds += holds.read;
    m_writeHolds += holds.write;
    SetThreadWord(MakeWord(WritePart(word) + holds.write, ReadPart(word) + holds.read));
}

void YERWLock::Release(int32_t mode)
{
    m_innerLock.Lock(-1);
    const bool free = ReleaseHold(mode & ModeMask);
    const bool othersWait = m_waitingThreads > 0;
    m_innerLock.Unlock();
    // Let a spinning waiter in at once; with nobody waiting the yield would only cost time.
    if (free && othersWait && (mode & NoYield) == 0) {
        std::this_thread::yield();
    }
}

YERWLock::Holds YERWLock::ReleaseAll()
{
    m_innerLock.Lock(-1);
    const uint32_t word = ThreadWord();
    const Holds holds{ReadPart(word), WritePart(word)};
    m_readHolds -= holds.read;
    m_writeHolds -= holds.write;
    SetThreadWord(0);
    const bool free = m_readHolds == 0 && m_writeHolds == 0;
    const bool othersWait = m_waitingThreads > 0;
    m_innerLock.Unlock();
    if (word != 0 && free && othersWait) {
        std::this_thread::yield();
    }
    return holds;
}

void YERWLock::Restore(const Holds& holds)
{
    if (holds.read <= 0 && holds.write <= 0) {
        return;
    }
    // Taking the strongest mode once admits the rest: a writer may add reads and writes at will.
    const int32_t m = holds.write > 0 ? ModeWrite : ModeRead;
    m_innerLock.Lock(-1);
    BeginWait(m);
    if (CanAcquire(m)) {
        EndWait(true, m);
        Grant(holds);
        m_innerLock.Unlock();
        return;
    }
    Wait(m, -1, &holds);
}

int32_t YERWLock::GetReadHolds()
{
    YLockGuard guard(m_innerLock, -1);
    return m_readHolds;
}

int32_t YERWLock::GetWriteHolds()
{
    YLockGuard guard(m_innerLock, -1);
    return m_writeHolds;
}

int32_t YERWLock::GetWaitingWriters()
{
    YLockGuard guard(m_innerLock, -1);
    return m_waitingWriters;
}

int32_t YERWLock::GetWaitingThreads()
{
    YLockGuard guard(m_innerLock, -1);
    return m_waitingThreads;
}

YERWLock::Holds YERWLock::GetThreadHolds() const
{
    const uint32_t word = ThreadWord();
    return Holds{ReadPart(word), WritePart(word)};
}

YERWLockGuard::YERWLockGuard(YERWLock* lock, int32_t mode, int32_t timeout) : m_lock(nullptr), m_mode(mode)
{
    if (lock != nullptr && lock->Acquire(mode, timeout) != 0) {
        throw YException(YString(), YString(CoreTexts::CouldNotAcquireEmulatedLock), 0);
    }
    m_lock = lock;
}

YERWLockGuard::~YERWLockGuard()
{
    if (m_lock != nullptr) {
        m_lock->Release(m_mode);
    }
}

YERWLockReleaseAllGuard::YERWLockReleaseAllGuard(YERWLock* lock) : m_lock(lock)
{
    if (m_lock != nullptr) {
        m_holds = m_lock->ReleaseAll();
    }
}

YERWLockReleaseAllGuard::~YERWLockReleaseAllGuard()
{
    if (m_lock != nullptr) {
        m_lock->Restore(m_holds);
    }
}
