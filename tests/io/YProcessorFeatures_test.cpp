// Processor feature detection against the processor's own identification bits.
#include "io/YProcessorFeatures.h"

#include <gtest/gtest.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

TEST(YProcessorFeatures, FlagsFollowTheIdentificationBits)
{
    YDetectProcessorFeatures();
    const YProcessorFeatures& features = YGetProcessorFeatures();
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // __get_cpuid returns 0 when the processor lacks the requested leaf, and the registers then
    // say nothing, so the test stops here instead of comparing flags with zeros.
    ASSERT_TRUE(__get_cpuid(1, &eax, &ebx, &ecx, &edx));
    struct Case
    {
        const char* name;
        bool flag;
        unsigned word;
        int bit;
    };
    // Each row pairs a detected flag with its register and bit number. For SSE2 the loop computes
    // (edx >> 26) & 1 and expects that to equal the flag.
    const Case cases[] = {
        {"SSE", features.sse, edx, 25},      {"SSE2", features.sse2, edx, 26},
        {"SSE3", features.sse3, ecx, 0},     {"SSSE3", features.ssse3, ecx, 9},
        {"SSE4.1", features.sse41, ecx, 19}, {"SSE4.2", features.sse42, ecx, 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.flag, ((c.word >> c.bit) & 1) != 0) << c.name;
#else
    EXPECT_FALSE(features.sse);
    EXPECT_FALSE(features.sse2);
#endif
    // A second detection changes nothing.
    const YProcessorFeatures before = features;
    // The earlier values were copied because features is a reference and may show the result of
    // this second call.
    YDetectProcessorFeatures();
    EXPECT_EQ(before.sse42, YGetProcessorFeatures().sse42);
    EXPECT_EQ(before.sse, YGetProcessorFeatures().sse);
}

} // namespace
