// Processor feature detection through the compiler's processor identification support.
#include "io/YProcessorFeatures.h"

namespace {

// Keeps one process-wide set of vector flags that YDetectProcessorFeatures fills and
// YProcessorFeaturesOverride swaps out for a time. The AVX2 answer is cached apart from it, so an
// override does not change that.
YProcessorFeatures features;

} // namespace

const YProcessorFeatures& YGetProcessorFeatures() noexcept
{
    return features;
}

void YDetectProcessorFeatures() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    features.sse = __builtin_cpu_supports("sse");
    features.sse2 = __builtin_cpu_supports("sse2");
    features.sse3 = __builtin_cpu_supports("sse3");
    features.ssse3 = __builtin_cpu_supports("ssse3");
    features.sse41 = __builtin_cpu_supports("sse4.1");
    features.sse42 = __builtin_cpu_supports("sse4.2");
#endif
}

bool YProcessorHasAvx2() noexcept
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // The static's initialiser runs once, even when several threads arrive together; later calls
    // return the stored answer.
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
#else
    return false;
#endif
}

YProcessorFeaturesOverride::YProcessorFeaturesOverride(const YProcessorFeatures& replacement) noexcept
    : saved(features)
{
    features = replacement;
}

YProcessorFeaturesOverride::~YProcessorFeaturesOverride()
{
    // Puts back the whole saved set, so nested overrides must end in reverse order.
    features = saved;
}
