// The processor's vector features, read once at program start; the vector kernels choose their
// code paths by these flags.
#pragma once

struct YProcessorFeatures
{
    bool sse = false;
    bool sse2 = false;
    bool sse3 = false;
    bool ssse3 = false;
    bool sse41 = false;
    bool sse42 = false;
};

// False until YDetectProcessorFeatures runs; written once, before other threads exist.
const YProcessorFeatures& YGetProcessorFeatures() noexcept;

// Reads the features (leaf 1 of the processor's identification); on a processor without them
// every flag stays false.
void YDetectProcessorFeatures() noexcept;
