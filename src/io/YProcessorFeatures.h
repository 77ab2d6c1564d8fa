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

// Whether the processor runs AVX2, read on first use (the drawing loops need no start-up call).
// False where the compiler cannot ask.
bool YProcessorHasAvx2() noexcept;

// Test-only: replaces the flags for the life of the object, so that tests reach the paths the
// processor would not choose. Not for threads that run kernels while it is made or destroyed.
class YProcessorFeaturesOverride
{
public:
    explicit YProcessorFeaturesOverride(const YProcessorFeatures& features) noexcept;
    ~YProcessorFeaturesOverride();
    YProcessorFeaturesOverride(const YProcessorFeaturesOverride&) = delete;
    YProcessorFeaturesOverride& operator=(const YProcessorFeaturesOverride&) = delete;

private:
    YProcessorFeatures saved;
};
