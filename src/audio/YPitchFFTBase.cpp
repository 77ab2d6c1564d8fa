// Period estimate: the first maximum of the autocorrelation after its first dip below zero.
#include "audio/YPitchFFTBase.h"

#include <cstddef>

#include "audio/YVectorKernels.h"

namespace {

// At or below this the block's energy (the autocorrelation at lag 0) counts as silence.
constexpr float silence = 0.00001f;

} // namespace

template <int32_t FrameSize>
int32_t YPitchFFTBase<FrameSize>::EstimatePeriod(const float* samples, int32_t count)
{
    if (count < 2) {
        PeriodCount = -1;
        return -1;
    }
    // Twice the block, so that the circular correlation of the FFT equals the linear one.
    const int32_t length = YRealFFT::SizeAtLeast(2 * int64_t(count));
    FFT.SetSize(length);
    if (work.size() < size_t(length)) {
        work.resize(size_t(length));
    }
    float* r = work.data();
    YVectorCopy(r, samples, count);
    YVectorZero(r + count, length - count);
    FFT.Forward(r);
    YVectorAddConstant(r, length, 1e-15f);
    r[0] *= r[0];
    r[1] *= r[1];
    YMultiplyConjugate(r + 2, r + 2, r + 2, length / 2 - 1);
    FFT.Inverse(r);

    if (r[0] <= silence) {
        PeriodCount = -1;
        return -1;
    }
    int32_t lag = 1;
    while (lag < count && !(r[lag] < 0.0f)) {
        ++lag;
    }
    while (lag < count && !(r[lag] > 0.0f)) {
        ++lag;
    }
    int32_t peak = 0;
    if (lag < count) {
        float largest;
        YVectorMaxIndex(r + lag, count - lag, &largest, &peak);
    }
    const int32_t period = lag + peak;
    PeriodCount = count / period;
    return period;
}

template class YPitchFFTBase<4096>;
