// The part of the pitch detector's base that estimates a block's period from its autocorrelation.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/YRealFFT.h"

template <int32_t FrameSize> class YPitchFFTBase
{
public:
    YPitchFFTBase()
    {
        FFT.DivideInverseByN = true;
        FFT.Scale = 1.0f;
    }

    // The period of the block in samples, or -1 for a silent block or one of fewer than two
    // samples; sets PeriodCount to the whole periods in the block (-1 when silent). Throws
    // YException for a block of more than half the largest FFT.
    int32_t EstimatePeriod(const float* samples, int32_t count);

    int32_t PeriodCount = 0;
    YRealFFT FFT;
    std::vector<float> work;
};

extern template class YPitchFFTBase<4096>;
