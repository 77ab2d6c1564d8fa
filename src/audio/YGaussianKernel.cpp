// Circular convolution of a block with the smoothing kernel.
#include "audio/YGaussianKernel.h"

#include <algorithm>
#include <cmath>

#include "audio/YVectorKernels.h"

namespace {

// buffer[m] = in[(m - before) mod count] for m = 0..length-1, copied in runs.
void FillCircularly(float* buffer, int32_t length, const float* in, int32_t count, int32_t before)
{
    int32_t from = (count - before % count) % count;
    for (int32_t m = 0; m < length;) {
        const int32_t run = std::min(count - from, length - m);
        YVectorCopy(buffer + m, in + from, run);
        m += run;
        from = 0;
    }
}

// Keeps the spectra away from denormal values.
constexpr float denormalGuard = 1e-15f;

} // namespace

YGaussianKernel::YGaussianKernel()
{
    FFT.DivideInverseByN = true;
    FFT.Scale = 1.0f;
}

void YGaussianKernel::Build(double width)
{
    // Bounded before the conversion: a kernel longer than the largest transform is refused by
    // PrepareBuffers anyway.
    const int32_t n =
        width > 0.0 ? static_cast<int32_t>(std::min(std::ceil(width), double(YRealFFT::MaxSize))) : 0;
    if (n == HalfLength && !Taps.empty()) {
        return;
    }
    HalfLength = n;
    Taps.assign(size_t(2 * n + 1), 0.0f);
    FFTSize = 0;
    Taps[size_t(n)] = 1.0f;
    const double step = 2.0 / width;
    double x = 0.0;
    double sum = 0.0;
    for (int32_t k = 1; k <= n; ++k) {
        x += step;
        const float tap = float(std::exp(-(x * x)));
        Taps[size_t(n - k)] = tap;
        Taps[size_t(n + k)] = tap;
        sum += tap;
    }
    TapSum = 1.0 + 2.0 * sum;
    YVectorScale(Taps.data(), 2 * n + 1, float(1.0 / TapSum));
}

int32_t YGaussianKernel::PrepareBuffers(int32_t blockLength, bool useFFT)
{
    // A block holds at least one sample, so the buffer has room for all 2n + 1 taps.
    const int32_t needed = std::max(blockLength, 1) + 2 * HalfLength;
    if (!useFFT) {
        if (work.size() < size_t(needed)) {
            work.resize(size_t(needed));
        }
        return needed;
    }
    const int32_t length = YRealFFT::SizeAtLeast(needed);
    if (length != FFTSize) {
        // Sets the size first: a length beyond the largest transform is refused before anything
        // changes.
        FFT.SetSize(length);
        KernelSpectrum.assign(size_t(length), 0.0f);
        std::copy_n(Taps.begin(), 2 * HalfLength + 1, KernelSpectrum.begin());
        FFT.Forward(KernelSpectrum.data());
        YVectorAddConstant(KernelSpectrum.data(), length, denormalGuard);
        FFTSize = length;
    }
    if (work.size() < size_t(length)) {
        work.resize(size_t(length));
    }
    return length;
}

void YGaussianKernel::Apply(float* out, const float* in, int32_t count, bool allowFFT)
{
    if (count <= 0) {
        return;
    }
    const int32_t n = HalfLength;
    const bool useFFT = allowFFT && n > MaxDirectHalfLength;
    const int32_t length = PrepareBuffers(count, useFFT);
    float* buffer = work.data();
    FillCircularly(buffer, length, in, count, n);
    if (!useFFT) {
        YVectorScaleTo(out, buffer, count, Taps[0]);
        for (int32_t k = 1; k <= 2 * n; ++k) {
            YVectorAddScaled(out, buffer + k, count, Taps[size_t(k)]);
        }
        return;
    }
    const float* spectrum = KernelSpectrum.data();
    FFT.Forward(buffer);
    YVectorAddConstant(buffer, length, denormalGuard);
    buffer[0] *= spectrum[0];
    buffer[1] *= spectrum[1];
    YVectorComplexMultiply(buffer + 2, buffer + 2, spectrum + 2, length / 2 - 1);
    FFT.Inverse(buffer);
    YVectorCopy(out, buffer + 2 * n, count);
}
