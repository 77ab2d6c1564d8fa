// Window tables: the directly computed types in double precision, the Hann, Blackman and Bartlett
// windows as in-place multiplications of the ones, and the complementary form.
#include "audio/YSignalWindow.h"

#include <cmath>
#include <numbers>

#include "audio/AudioTexts.h"
#include "audio/YVectorKernels.h"
#include "core/YException.h"

namespace {

constexpr double pi = std::numbers::pi;

// Ones multiplied by a window that needs three points or more; shorter ones stay ones.
template <class Window> void MultiplyOnesByWindow(float* values, int32_t n, Window window)
{
    YVectorSet(values, n, 1.0f);
    if (n < 3) {
        return;
    }
    const double last = double(n - 1);
    for (int32_t i = 0; i < n; ++i) {
        values[i] *= float(window(double(i), last));
    }
}

double Hann(double i, double last)
{
    return 0.5 * (1.0 - std::cos(2.0 * pi * i / last));
}

double Blackman(double i, double last)
{
    return 0.42 - 0.5 * std::cos(2.0 * pi * i / last) + 0.08 * std::cos(4.0 * pi * i / last);
}

double Bartlett(double i, double last)
{
    return i <= last / 2.0 ? 2.0 * i / last : 2.0 - 2.0 * i / last;
}

// Stores window(i) for every point. The formulas divide by N - 1, so one point is given 1.
template <class Window> void ComputeWindow(float* values, int32_t n, Window window)
{
    if (n == 1) {
        values[0] = 1.0f;
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        values[i] = float(window(double(i)));
    }
}

void ComputeKaiser(float* values, int32_t n, double attenuation)
{
    const double beta = attenuation >= 20.0 ? 0.1102 * (attenuation - 8.7) : 0.0;
    const double denominator = YBesselI0(beta);
    const double size = double(n);
    for (int32_t i = 0; i < n; ++i) {
        const double x = 2.0 * (double(i) - size / 2.0) / size;
        values[i] = float(YBesselI0(beta * std::sqrt(1.0 - x * x)) / denominator);
    }
}

} // namespace

double YBesselI0(double x)
{
    const double half = x / 2.0;
    double sum = 1.0;
    double power = 1.0; // (x/2)^k / k!
    for (int k = 1; k <= 25; ++k) {
        power *= half / double(k);
        const double term = power * power;
        sum += term;
        if (term < 1e-8 * sum) {
            break;
        }
    }
    return sum;
}

void YBuildSignalWindow(YSignalWindow& window, int32_t n, int32_t type, bool complementary)
{
    if (n < 0) {
        n = 0;
    }
    window.Sum = 0.0f;
    window.Type = type;
    window.Size = n;
    window.values.resize(size_t(n));
    float* values = window.values.data();
    const double last = double(n - 1);
    switch (type) {
    case YSignalWindowRectangular:
        YVectorSet(values, n, 1.0f);
        break;
    case YSignalWindowHamming:
        ComputeWindow(values, n, [&](double i) { return 0.53836 - 0.46164 * std::cos(2.0 * pi * i / last); });
        break;
    case YSignalWindowHann:
        MultiplyOnesByWindow(values, n, Hann);
        break;
    case YSignalWindowBlackman:
        MultiplyOnesByWindow(values, n, Blackman);
        break;
    case YSignalWindowCosine:
        ComputeWindow(values, n, [&](double i) { return std::sin(pi * i / last); });
        break;
    case YSignalWindowLanczos:
        ComputeWindow(values, n, [&](double i) {
            // t in radians, not multiplied by pi.
            const double t = 2.0 * i / last - 1.0;
            return std::fabs(t) < 1e-20 ? 1.0 : std::sin(t) / t;
        });
        break;
    case YSignalWindowBartlett:
        MultiplyOnesByWindow(values, n, Bartlett);
        break;
    case YSignalWindowGauss:
        ComputeWindow(values, n, [&](double i) {
            const double h = last / 2.0;
            const double x = (i - h) / (0.4 * h);
            return std::exp(-0.5 * x * x);
        });
        break;
    case YSignalWindowKaiser:
        ComputeKaiser(values, n, window.KaiserAttenuation);
        break;
    default:
        throw YException(YString(), AudioTexts::UnknownSignalWindowType, 0);
    }
    if (complementary) {
        const int32_t half = n / 2;
        for (int32_t k = 0; k < half; ++k) {
            values[k] = 1.0f - values[half + k];
        }
    }
    window.Sum = YVectorSum(values, n);
    YVectorDot(values, values, n, &window.SumOfSquares);
}
