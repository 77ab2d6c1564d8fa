// The pitch detector's per-bin analysis state: the autocorrelation period estimate, the
// phase-vocoder frequency of each bin and the climb to the peak near the fundamental.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/YRealFFT.h"

template <int32_t FrameSize> class YPitchFFTBase
{
public:
    static constexpr int32_t BinCount = FrameSize / 2;

    YPitchFFTBase()
    {
        FFT.DivideInverseByN = true;
        FFT.Scale = 1.0f;
    }
    virtual ~YPitchFFTBase() = default;

    // The period of the block in samples, or -1 for a silent block or one of fewer than two
    // samples; sets PeriodCount to the whole periods in the block (-1 when silent). Throws
    // YException for a block of more than half the largest FFT.
    int32_t EstimatePeriod(const float* samples, int32_t count);

    // Resets the per-bin state. The bin range stays 50 to 2000 Hz whatever limits the caller uses.
    void Setup(double oversampling, double rate, int32_t size);
    // Phases and magnitudes of the packed spectrum's pairs, and the instantaneous frequency of the
    // bins from minBin up to min(maxBin, size/2) - 1. size is at most FrameSize.
    void AnalyseSpectrum(int32_t size, const float* spectrum, int32_t minBin, int32_t maxBin);
    // Climbs the magnitudes from PeriodCount to the nearest local maximum inside the range.
    int32_t FindPeak(int32_t size, int32_t minBin, int32_t maxBin) const;

    double Oversampling = 1.0;
    int32_t MinBin = 0;
    int32_t MaxBin = 0;
    float magnitudes[BinCount] = {};
    float phases[BinCount] = {};
    double frequencies[BinCount] = {};
    double previousPhases[BinCount] = {};
    double ExpectedAdvance = 0.0;
    double BinWidth = 0.0;
    int32_t PeriodCount = 0;
    YRealFFT FFT;
    std::vector<float> work;
};

extern template class YPitchFFTBase<4096>;
