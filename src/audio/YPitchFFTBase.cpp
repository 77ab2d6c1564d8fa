// Period estimate: the first maximum of the autocorrelation after its first dip below zero.
#include "audio/YPitchFFTBase.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "audio/YVectorKernels.h"

namespace {

// At or below this the block's energy (the autocorrelation at lag 0) counts as silence.
constexpr float silence = 0.00001f;

} // namespace

// The autocorrelation is the inverse transform of the power spectrum. PeriodCount doubles as the
// fundamental's bin in a spectrum of the same block length: 4096 samples with a period of 441 give
// 9, and the true position is 9.29.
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
    // The first two packed values are the real bins 0 and N/2, not one complex pair, so they are
    // squared separately.
    r[0] *= r[0];
    r[1] *= r[1];
    YMultiplyConjugate(r + 2, r + 2, r + 2, length / 2 - 1);
    FFT.Inverse(r);

    if (r[0] <= silence) {
        PeriodCount = -1;
        return -1;
    }
    // Skipping to the first negative value leaves the lobe around lag 0, which would otherwise win
    // as the maximum. If nothing positive follows, lag ends at count and the whole block is one
    // period.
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

template <int32_t FrameSize>
void YPitchFFTBase<FrameSize>::Setup(double oversampling, double rate, int32_t size)
{
    Oversampling = oversampling;
    PeriodCount = -1;
    ExpectedAdvance = 2.0 * std::numbers::pi / oversampling;
    BinWidth = rate / size;
    // For 4096 points at 44100 Hz the range is bins 4 to 185. The bound of size / 2 - 1 keeps
    // FindPeak's read of k + 1 inside the array.
    MinBin = int32_t(size * 50.0 / rate);
    MaxBin = std::min(size / 2 - 1, int32_t(size * 2000.0 / rate));
    std::fill(std::begin(previousPhases), std::end(previousPhases), 0.0);
}

template <int32_t FrameSize>
void YPitchFFTBase<FrameSize>::AnalyseSpectrum(int32_t size, const float* spectrum, int32_t minBin,
                                               int32_t maxBin)
{
    constexpr double pi = std::numbers::pi;
    const int32_t pairs = std::clamp(size / 2, 0, BinCount);
    for (int32_t k = 0; k < pairs; ++k) {
        phases[k] = std::atan2(spectrum[2 * k + 1], spectrum[2 * k]);
    }
    const int32_t end = std::min(maxBin, pairs);
    for (int32_t k = std::max(minBin, 0); k < end; ++k) {
        double d = double(phases[k]) - previousPhases[k];
        previousPhases[k] = phases[k];
        d -= k * ExpectedAdvance;
        // Both branches wrap the deviation from the expected advance into -pi..pi: 1.5 pi gives q
        // = -1 and becomes -0.5 pi. With an oversampling of 2 that is half a bin below k.
        if (d > 0.0) {
            const double q = std::trunc(d * -1.0 / pi);
            d -= 2.0 * pi * std::trunc((1.0 - q) / 2.0);
        } else {
            const double q = std::trunc(d * 1.0 / pi);
            d += 2.0 * pi * std::trunc((1.0 - q) / 2.0);
        }
        frequencies[k] = (k + d * Oversampling / (2.0 * pi)) * BinWidth;
    }
    YVectorComplexMagnitude(magnitudes, spectrum, pairs);
}

// A step needs a strictly larger neighbour, so the climb ends on plateaus too. A PeriodCount
// outside the range, such as -1 after silence, comes back unchanged and the caller has to reject
// it.
template <int32_t FrameSize>
int32_t YPitchFFTBase<FrameSize>::FindPeak(int32_t size, int32_t minBin, int32_t maxBin) const
{
    const int32_t upper = std::min(maxBin, std::min(size / 2, BinCount));
    int32_t k = PeriodCount;
    while (minBin < k && k < upper) {
        if (magnitudes[k + 1] > magnitudes[k - 1]) {
            if (!(magnitudes[k + 1] > magnitudes[k])) {
                break;
            }
            ++k;
        } else {
            if (!(magnitudes[k - 1] > magnitudes[k])) {
                break;
            }
            --k;
        }
    }
    return k;
}

template class YPitchFFTBase<4096>;
