// The smoothing kernel of the signal generator's waveform and its circular convolution: directly
// for short kernels, through the FFT with a kept kernel spectrum for long ones.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/YRealFFT.h"

class YGaussianKernel
{
public:
    // Kernels with a longer half-length are applied through the FFT when the caller allows it.
    static constexpr int32_t MaxDirectHalfLength = 30;

    YGaussianKernel();

    // A Gaussian of half-length ceil(width) whose taps sum to 1; a width giving the current
    // half-length changes nothing. A width that is not positive gives the single centre tap.
    // Widths beyond the largest transform are bounded to it.
    void Build(double width);

    // The buffer length for a block of blockLength samples (at least 1): blockLength + 2n
    // directly, the next power of two at or above it with the FFT, where the kernel spectrum is
    // recomputed when that length differs from FFTSize. Throws YException when the FFT length
    // would exceed the largest transform.
    int32_t PrepareBuffers(int32_t blockLength, bool useFFT);

    // out[j] = sum over k of Taps[k] * in[(j + k - n) mod count], the block taken as one period;
    // out may be in. A count of 0 or less does nothing.
    void Apply(float* out, const float* in, int32_t count, bool allowFFT);

    int32_t HalfLength = 0;  // n: the kernel has 2n + 1 taps, centre tap n
    std::vector<float> Taps; // 2n + 1, symmetric
    std::vector<float> work; // the circular extension of the block
    int32_t FFTSize = 0;     // 0 when KernelSpectrum must be recomputed
    YRealFFT FFT;            // divides its inverse by N, scale 1
    std::vector<float> KernelSpectrum;
    double TapSum = 0.0;
};
