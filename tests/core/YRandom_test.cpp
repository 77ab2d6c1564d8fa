// The shared random states: known sequences for known seeds.
#include "core/YRandom.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Puts the global states back after a test.
class YRandomTest : public testing::Test
{
protected:
    // The states are global, so a seed set in one test would otherwise change the draws of
    // whatever runs later in the process. GoogleTest calls TearDown even after a failed assertion,
    // so the saved values come back in that case too.
    void SetUp() override
    {
        m_saved32 = YRandomState.Get();
        m_saved64 = YRandomState64.Get();
    }
    void TearDown() override
    {
        YRandomState.Set(m_saved32);
        YRandomState64.Set(m_saved64);
    }

private:
    uint32_t m_saved32 = 0;
    uint64_t m_saved64 = 0;
};

// Each draw is the upper 16 bits of the 32-bit state after the step. For seed 0 the final state is
// 0xA2974C77, and its upper half 0xA297 is 41623, the last draw of that row.
TEST_F(YRandomTest, DrawsAreTheHighHalfOfTheNewState)
{
    const struct
    {
        uint32_t seed;
        std::vector<uint32_t> draws;
        uint32_t finalState;
    } cases[] = {
        {0, {38, 7719, 54006, 2437, 41623}, 0xA2974C77},
        {1, {41, 51235, 6334, 59268, 51937}, 0xCAE1DF84},
        {12345, {40352, 19164, 58563, 22125, 38596}, 0x96C47A5C},
    };
    for (const auto& c : cases) {
        YRandomState.Set(c.seed);
        std::vector<uint32_t> draws;
        for (size_t i = 0; i < c.draws.size(); ++i) {
            draws.push_back(YRandomState.Next());
        }
        EXPECT_EQ(draws, c.draws) << "seed " << c.seed;
        EXPECT_EQ(YRandomState.Get(), c.finalState) << "seed " << c.seed;
    }
}

// The mask drops the top bit of the 16-bit draw. With seed 1 the second draw is 51235, and 51235 -
// 32768 = 18467; draws below 32768, such as 41 and 6334, stay as they are.
TEST_F(YRandomTest, FifteenBitCallersMaskTheDraw)
{
    YSeedRandomState(1);
    std::vector<uint32_t> draws;
    for (int i = 0; i < 5; ++i) {
        draws.push_back(YRandomState.Next() & 0x7FFF);
    }
    EXPECT_EQ(draws, (std::vector<uint32_t>{41, 18467, 6334, 26500, 19169}));
}

TEST_F(YRandomTest, The64BitStateAdvancesModulo2To64)
{
    YRandomState64.Set(0x123456789ABCDEF0ull);
    EXPECT_EQ(YRandomState64.Next(), 0xB3C4D5E6F7F7C1F3ull);
    EXPECT_EQ(YRandomState64.Next(), 0xAF37C0102D9CE4EAull);
    EXPECT_EQ(YRandomState64.Next(), 0x018D94C3D2DC1805ull);
    // The 64-bit generator returns its whole new state, not just the upper half, so the last draw
    // and the stored state are equal.
    EXPECT_EQ(YRandomState64.Get(), 0x018D94C3D2DC1805ull);
}

// Zero microseconds give state 0. Negative input is accepted and can share a state with a
// non-negative one: -1 gives the same state as 0, and -2 the same as 1.
TEST_F(YRandomTest, SeedFromMicroseconds)
{
    const struct
    {
        int64_t microseconds;
        uint64_t state;
    } cases[] = {
        {0, 0},  {1, 0x838C9CDAull},  {63808675200000000ll, 0x7293E2000FA2E000ull},
        {-1, 0}, {-2, 0x838C9CDAull},
    };
    for (const auto& c : cases) {
        YSeedRandom(c.microseconds);
        EXPECT_EQ(YRandomState64.Get(), c.state) << c.microseconds;
        // YRandomSeed64 returns the very value that YSeedRandom has just stored in the 64-bit
        // state.
        EXPECT_EQ(YRandomSeed64(c.microseconds), c.state) << c.microseconds;
    }
    // Different microseconds give different states.
    EXPECT_NE(YRandomSeed64(63808675200000001ll), YRandomSeed64(63808675200000000ll));
}

} // namespace
