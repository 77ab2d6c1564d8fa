// The real FFT forward and inverse beside FFTW's single-precision real-to-complex transform (r2c
// and c2r plans made once, with the copy and the repacking into and out of the packed layout),
// with the error of both against a double-precision transform reported as counters; and the
// smoothing convolution on 8,192 samples just below and just above the switch to the FFT.
// Y_BENCH_SMALL=1 runs 4,096 only.
#include <benchmark/benchmark.h>

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "BenchSmall.h"
#include "audio/YGaussianKernel.h"
#include "audio/YRealFFT.h"
#include "io/YProcessorFeatures.h"

namespace {

std::vector<float> Signal(int32_t n)
{
    std::mt19937 random(uint32_t(n) * 2654435761u);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> samples(static_cast<size_t>(n));
    for (float& x : samples) {
        x = value(random);
    }
    return samples;
}

// FFTW's halfcomplex order (r0, r1, ..., r(n/2), i(n/2-1), ..., i1) to the packed layout.
template <class Real> void HalfcomplexToPacked(const Real* hc, Real* packed, int32_t n)
{
    packed[0] = hc[0];
    packed[1] = hc[n / 2];
    for (int32_t k = 1; k < n / 2; ++k) {
        packed[2 * k] = hc[k];
        packed[2 * k + 1] = hc[n - k];
    }
}

// FFTW's single-precision real-to-complex transforms of one size (its fastest real plans) working
// on the packed layout: the copy in, the transform, and the repacking of the n/2 + 1 complex
// values into [R0, R(N/2), Re1, Im1, ...] and back.
class FftwReal
{
public:
    explicit FftwReal(int32_t n) : size(n)
    {
        data = fftwf_alloc_real(size_t(n));
        spectrum = fftwf_alloc_complex(size_t(n / 2 + 1));
        const unsigned flags = BenchSmall() ? FFTW_ESTIMATE : FFTW_MEASURE;
        forward = fftwf_plan_dft_r2c_1d(n, data, spectrum, flags);
        inverse = fftwf_plan_dft_c2r_1d(n, spectrum, data, flags);
    }
    ~FftwReal()
    {
        fftwf_destroy_plan(forward);
        fftwf_destroy_plan(inverse);
        fftwf_free(data);
        fftwf_free(spectrum);
    }
    FftwReal(const FftwReal&) = delete;
    FftwReal& operator=(const FftwReal&) = delete;

    // In place over a packed spectrum, like YRealFFT (the inverse unscaled).
    void Forward(float* values)
    {
        std::memcpy(data, values, size_t(size) * sizeof(float));
        fftwf_execute(forward);
        values[0] = spectrum[0][0];
        values[1] = spectrum[size / 2][0];
        std::memcpy(values + 2, spectrum + 1, size_t(size - 2) * sizeof(float));
    }
    void Inverse(float* values)
    {
        spectrum[0][0] = values[0];
        spectrum[0][1] = 0.0f;
        spectrum[size / 2][0] = values[1];
        spectrum[size / 2][1] = 0.0f;
        std::memcpy(spectrum + 1, values + 2, size_t(size - 2) * sizeof(float));
        fftwf_execute(inverse);
        std::memcpy(values, data, size_t(size) * sizeof(float));
    }

private:
    int32_t size;
    float* data;
    fftwf_complex* spectrum;
    fftwf_plan forward, inverse;
};

// The packed spectrum of the signal by FFTW's double-precision transform.
std::vector<double> DoubleSpectrum(const std::vector<float>& signal)
{
    const int32_t n = int32_t(signal.size());
    std::vector<double> in(signal.begin(), signal.end());
    std::vector<double> hc(static_cast<size_t>(n)), packed(static_cast<size_t>(n));
    fftw_plan plan = fftw_plan_r2r_1d(n, in.data(), hc.data(), FFTW_R2HC, FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    HalfcomplexToPacked(hc.data(), packed.data(), n);
    return packed;
}

// Largest difference from the reference in units of the float spacing at the reference's largest
// magnitude.
template <class Reference> double ErrorInUlps(const std::vector<float>& values, const Reference& reference)
{
    double largest = 0.0, error = 0.0;
    for (size_t i = 0; i < values.size(); ++i) {
        largest = std::max(largest, std::fabs(double(reference[i])));
        error = std::max(error, std::fabs(double(values[i]) - double(reference[i])));
    }
    const float top = float(largest);
    return error / (double(std::nextafter(top, 2.0f * top)) - double(top));
}

// The forward error against the double transform and the round-trip error against the input.
template <class Transform> void ReportAccuracy(benchmark::State& state, Transform& transform, int32_t n)
{
    const std::vector<float> signal = Signal(n);
    std::vector<float> values = signal;
    transform.Forward(values.data());
    state.counters["forward_ulps"] = ErrorInUlps(values, DoubleSpectrum(signal));
    transform.Inverse(values.data());
    for (float& x : values) {
        x /= float(n);
    }
    state.counters["roundtrip_ulps"] = ErrorInUlps(values, signal);
}

struct Ours
{
    explicit Ours(int32_t n) { fft.SetSize(n); }
    void Forward(float* values) { fft.Forward(values); }
    void Inverse(float* values) { fft.Inverse(values); }
    YRealFFT fft;
};

template <class Transform> void RunForward(benchmark::State& state, int32_t n)
{
    Transform transform(n);
    ReportAccuracy(state, transform, n);
    std::vector<float> values = Signal(n);
    for (auto _ : state) {
        transform.Forward(values.data());
        // Keeps the values bounded from one transform to the next.
        values[0] = 0.5f;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

template <class Transform> void RunInverse(benchmark::State& state, int32_t n)
{
    Transform transform(n);
    std::vector<float> values = Signal(n);
    for (auto _ : state) {
        transform.Inverse(values.data());
        values[0] = 0.5f;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

void RunSmoothing(benchmark::State& state, int32_t halfLength)
{
    YGaussianKernel kernel;
    kernel.HalfLength = halfLength;
    const double width = halfLength / 3.0;
    for (int32_t k = 0; k <= 2 * halfLength; ++k) {
        const double x = (k - halfLength) / width;
        kernel.Taps.push_back(float(std::exp(-0.5 * x * x) / (width * 2.5066282746310002)));
    }
    const std::vector<float> in = Signal(8192);
    std::vector<float> out(in.size());
    for (auto _ : state) {
        kernel.Apply(out.data(), in.data(), int32_t(in.size()), true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}

const int registered = [] {
    YDetectProcessorFeatures();
    std::vector<int32_t> sizes = {4096};
    if (!BenchSmall()) {
        sizes.insert(sizes.begin(), 1024);
        sizes.insert(sizes.end(), {8192, 16384, 32768, 65536});
    }
    for (int32_t n : sizes) {
        const std::string size = "/" + std::to_string(n);
        benchmark::RegisterBenchmark(("RealFFT/Forward/ours" + size).c_str(),
                                     [n](benchmark::State& s) { RunForward<Ours>(s, n); });
        benchmark::RegisterBenchmark(("RealFFT/Forward/fftw" + size).c_str(),
                                     [n](benchmark::State& s) { RunForward<FftwReal>(s, n); });
        benchmark::RegisterBenchmark(("RealFFT/Inverse/ours" + size).c_str(),
                                     [n](benchmark::State& s) { RunInverse<Ours>(s, n); });
        benchmark::RegisterBenchmark(("RealFFT/Inverse/fftw" + size).c_str(),
                                     [n](benchmark::State& s) { RunInverse<FftwReal>(s, n); });
    }
    for (int32_t halfLength : {30, 31}) {
        benchmark::RegisterBenchmark(
            ("GaussianKernel/Apply/8192/halfLength:" + std::to_string(halfLength)).c_str(),
            [halfLength](benchmark::State& s) { RunSmoothing(s, halfLength); });
    }
    return 0;
}();

} // namespace
