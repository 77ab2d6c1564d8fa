// The shared random states.
#include "core/YRandom.h"


uint32_t YRandom32::Next() noexcept
{
    // Threads that draw at once each get a step of their own.
    uint32_t state = m_state.load(std::memory_order_relaxed);
    uint32_t next = Advance(state);
    while (!m_state.compare_exchange_weak(state, next, std::memory_order_relaxed)) {
        next = Advance(state);
    }
    return next >> 16;
}

uint64_t YRandom64::Next() noexcept
{
    uint64_t state = m_state.load(std::memory_order_relaxed);
    uint64_t next = Advance(state);
    while (!m_state.compare_exchange_weak(state, next, std::memory_order_relaxed)) {
        next = Advance(state);
    }
    return next;
}

void YSeedRandomState(uint32_t milliseconds) noexcept
{
    YRandomState.Set(milliseconds);
}

uint64_t YRandomSeed64(int64_t microseconds) noexcept
{
    // Unsigned arithmetic wraps modulo 2^64 as the seed wants.
    const uint64_t t = static_cast<uint64_t>(microseconds);
    return (t + 1) * (t * YSeedMultiplier);
}

void YSeedRandom(int64_t microseconds) noexcept
{
    YRandomState64.Set(YRandomSeed64(microseconds));
}
