// Helpers of the signal-processing tests: runs with the SSE flag off and on, float ulps against
// double references, and seeded test signals.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "io/YProcessorFeatures.h"

inline YProcessorFeatures SseFlags(bool sse)
{
    YProcessorFeatures features;
    features.sse = sse;
    features.sse2 = sse;
    return features;
}

// The results of run() with the SSE flag off (first) and on (second).
template <class Run> auto WithSseOffAndOn(Run run)
{
    auto scalar = [&] {
        YProcessorFeaturesOverride flags(SseFlags(false));
        return run();
    }();
    auto sse = [&] {
        YProcessorFeaturesOverride flags(SseFlags(true));
        return run();
    }();
    return std::make_pair(std::move(scalar), std::move(sse));
}

// The spacing of floats at the given magnitude (the smallest denormal at 0).
inline double FloatUlp(double magnitude)
{
    const float f = float(std::fabs(magnitude));
    return double(std::nextafter(f, std::numeric_limits<float>::infinity())) - double(f);
}

inline bool SameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// n values uniform in [-range, range], the same for the same seed.
inline std::vector<float> RandomSignal(int32_t n, uint32_t seed, float range = 1.0f)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-range, range);
    std::vector<float> signal(size_t(std::max(n, 0)));
    for (float& x : signal) {
        x = value(random);
    }
    return signal;
}
