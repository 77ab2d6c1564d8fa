// The framework's shared random states: linear congruential generators that tests can set.
#pragma once

#include <atomic>
#include <cstdint>

// 32-bit state; a draw advances it and gives its bits 16 to 31 (0 to 65535). A caller that wants
// 15 bits masks the draw with 0x7FFF.
class YRandom32
{
public:
    constexpr YRandom32() noexcept = default;
    YRandom32(const YRandom32&) = delete;
    YRandom32& operator=(const YRandom32&) = delete;

    static constexpr uint32_t Advance(uint32_t state) noexcept { return state * 214013u + 2531011u; }

    uint32_t Next() noexcept;
    uint32_t Get() const noexcept { return m_state.load(std::memory_order_relaxed); }
    void Set(uint32_t state) noexcept { m_state.store(state, std::memory_order_relaxed); }

private:
    std::atomic<uint32_t> m_state{0};
};

// 64-bit state advanced by the same formula; a draw gives the new state.
class YRandom64
{
public:
    constexpr YRandom64() noexcept = default;
    YRandom64(const YRandom64&) = delete;
    YRandom64& operator=(const YRandom64&) = delete;

    static constexpr uint64_t Advance(uint64_t state) noexcept { return state * 214013u + 2531011u; }

    uint64_t Next() noexcept;
    uint64_t Get() const noexcept { return m_state.load(std::memory_order_relaxed); }
    void Set(uint64_t state) noexcept { m_state.store(state, std::memory_order_relaxed); }

private:
    std::atomic<uint64_t> m_state{0};
};

extern YRandom32 YRandomState;
extern YRandom64 YRandomState64;

// The fixed multiplier of the 64-bit seed.
constexpr uint64_t YSeedMultiplier = 1103515245u;

// Start-up seeding: the 32-bit state from the millisecond counter.
void YSeedRandomState(uint32_t milliseconds) noexcept;
// Start-up seeding: the 64-bit state from the local time t in microseconds since 0001-01-01,
// (t + 1) * (t * K) modulo 2^64.
void YSeedRandom(int64_t microseconds) noexcept;
uint64_t YRandomSeed64(int64_t microseconds) noexcept;
