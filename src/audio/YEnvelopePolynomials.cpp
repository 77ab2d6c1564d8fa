// Set-up of the envelope computer's curve records and their plain and SSE2 run kernels.
#include "audio/YEnvelopePolynomials.h"

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

namespace {

// Unaligned store, as a run may start at any sample of the output.
void Store(double* out, __m128d values)
{
    _mm_storeu_pd(out, values);
}

// The conversion leaves two floats in the low half of the register, and just those 8 bytes are
// written.
void Store(float* out, __m128d values)
{
    _mm_storel_pi(reinterpret_cast<__m64*>(out), _mm_cvtpd_ps(values));
}

// Writes the low lane alone, so the last sample of an odd run does not spill past the end of the
// output.
void StoreFirst(double* out, __m128d values)
{
    _mm_store_sd(out, values);
}

void StoreFirst(float* out, __m128d values)
{
    _mm_store_ss(out, _mm_cvtpd_ps(values));
}

// SSE2 runs: two samples per step. The x of each sample is still the previous one plus dx, so
// the kernels meet the plain runs sample for sample.
template <class Out, class Evaluate>
void RenderPairs(Out* out, double x, double dx, int32_t count, const Evaluate& evaluate)
{
    // A count of 5 takes pairs at 0 and 2, then the single sample at 4; a count of 0 or less
    // writes nothing.
    int32_t i = 0;
    for (; i + 2 <= count; i += 2) {
        // Adding dx step by step repeats the rounding of YRenderValues; computing x + i * dx would
        // drift away from it.
        const double next = x + dx;
        // _mm_set_pd takes the high lane first, so x lands in the low lane and is stored at
        // out[i].
        Store(out + i, evaluate(_mm_set_pd(next, x)));
        x = next + dx;
    }
    if (i < count) {
        StoreFirst(out + i, evaluate(_mm_set1_pd(x)));
    }
}

// (a * x + b) as packed doubles.
__m128d MultiplyAdd(__m128d a, __m128d x, __m128d b)
{
    // Multiplies and adds as two roundings, in the order that the Value methods write them.
    return _mm_add_pd(_mm_mul_pd(a, x), b);
}

} // namespace

template <class Out>
void YQuadraticPolynomial::RenderSSE2(Out* out, double x, double dx, int32_t count) const noexcept
{
    const __m128d c2 = _mm_set1_pd(a2), c1 = _mm_set1_pd(a1), c0 = _mm_set1_pd(a0);
    RenderPairs(out, x, dx, count, [&](__m128d xs) { return MultiplyAdd(MultiplyAdd(c2, xs, c1), xs, c0); });
}

// The template body lives in this source file, so float and double are instantiated here for
// callers elsewhere; another output type would not link.
template void YQuadraticPolynomial::RenderSSE2(float*, double, double, int32_t) const noexcept;
template void YQuadraticPolynomial::RenderSSE2(double*, double, double, int32_t) const noexcept;

// Solves the cubic in t = x - xa, where ya and sa are its two lowest coefficients and c2 and c3
// follow from the conditions at xb. From (0, 0) to (1, 1) with both slopes 0, c2 is 3 and c3 is
// -2, giving 3x^2 - 2x^3. It divides by xb - xa, so the two must differ.
YCubicPolynomial YCubicPolynomial::Hermite(double xa, double ya, double sa, double xb, double yb,
                                           double sb) noexcept
{
    const double d = xb - xa;
    const double D = yb - ya;
    const double c2 = (3.0 * D - d * (2.0 * sa + sb)) / (d * d);
    const double c3 = (D - d * d * c2 - d * sa) / (d * d * d);
    YCubicPolynomial p;
    // Expands the powers of (x - xa) so that the record works on absolute x.
    p.a3 = c3;
    p.a2 = c2 - 3.0 * c3 * xa;
    p.a1 = sa - 2.0 * c2 * xa + 3.0 * c3 * xa * xa;
    p.a0 = ya - sa * xa + c2 * xa * xa - c3 * xa * xa * xa;
    return p;
}

template <class Out>
void YCubicPolynomial::RenderSSE2(Out* out, double x, double dx, int32_t count) const noexcept
{
    const __m128d c3 = _mm_set1_pd(a3), c2 = _mm_set1_pd(a2), c1 = _mm_set1_pd(a1), c0 = _mm_set1_pd(a0);
    RenderPairs(out, x, dx, count, [&](__m128d xs) {
        return MultiplyAdd(MultiplyAdd(MultiplyAdd(c3, xs, c2), xs, c1), xs, c0);
    });
}

template void YCubicPolynomial::RenderSSE2(float*, double, double, int32_t) const noexcept;
template void YCubicPolynomial::RenderSSE2(double*, double, double, int32_t) const noexcept;

// Needs x1 to differ from x0. The shape u^2 from (1, 0) to (3, 4) has alpha 0.5 and beta -0.5 and
// comes out as x^2 - 2x + 1, which is 0 at 1 and 4 at 3.
YQuarticPolynomial YQuarticPolynomial::FromShape(const double (&k)[5], double x0, double y0, double x1,
                                                 double y1) noexcept
{
    // u = alpha * x + beta; expand D * p(u) by the binomial theorem into powers of x.
    const double alpha = 1.0 / (x1 - x0);
    const double beta = -x0 * alpha;
    const double D = y1 - y0;
    static constexpr double Binomial[5][5] = {
        {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 2, 1, 0, 0}, {1, 3, 3, 1, 0}, {1, 4, 6, 4, 1}};
    double alphaPower[5] = {1.0};
    double betaPower[5] = {1.0};
    for (int i = 1; i < 5; ++i) {
        alphaPower[i] = alphaPower[i - 1] * alpha;
        betaPower[i] = betaPower[i - 1] * beta;
    }
    double a[5] = {};
    for (int m = 0; m < 5; ++m) {
        double sum = 0.0;
        // Starts at m because u^j contributes to x^m only when j is at least m.
        for (int j = m; j < 5; ++j) {
            sum += k[j] * Binomial[j][m] * betaPower[j - m];
        }
        a[m] = D * sum * alphaPower[m];
    }
    YQuarticPolynomial p;
    p.a4 = a[4];
    p.a3 = a[3];
    p.a2 = a[2];
    p.a1 = a[1];
    p.a0 = a[0] + y0;
    return p;
}

template <class Out>
void YQuarticPolynomial::RenderSSE2(Out* out, double x, double dx, int32_t count) const noexcept
{
    const __m128d c4 = _mm_set1_pd(a4), c3 = _mm_set1_pd(a3), c2 = _mm_set1_pd(a2);
    const __m128d c1 = _mm_set1_pd(a1), c0 = _mm_set1_pd(a0);
    RenderPairs(out, x, dx, count, [&](__m128d xs) {
        return MultiplyAdd(MultiplyAdd(MultiplyAdd(MultiplyAdd(c4, xs, c3), xs, c2), xs, c1), xs, c0);
    });
}

template void YQuarticPolynomial::RenderSSE2(float*, double, double, int32_t) const noexcept;
template void YQuarticPolynomial::RenderSSE2(double*, double, double, int32_t) const noexcept;

// Inverts x(t) = g t^2 + 2 (cx - x0) t + x0 by completing the square and keeps the root with the
// plus sign, which gives t = 0 at x0 when cx is not left of x0. With x0 = 0, cx = 0 and x1 = 1, t
// is sqrt(x).
YQuadraticBezier::YQuadraticBezier(double x0, double startY, double cx, double cy, double x1,
                                   double y1) noexcept
    : A(startY - 2.0 * cy + y1), B(2.0 * (cy - startY)), y0(startY), g(x0 - 2.0 * cx + x1)
{
    // The general form divides by g, so a g near 0 needs its own path.
    if (std::fabs(g) < 1e-10) {
        // The control point lies midway in x: t = (x - x0) / d.
        linear = true;
        // Puts t = (x - x0) * r into A t^2 + B t + y0. From (0, 0) over (1, 2) to (2, 0), A is -4
        // and B is 4, so y = 2x - x^2.
        const double r = 1.0 / (x1 - x0);
        quadratic.a2 = A * r * r;
        quadratic.a1 = B * r - 2.0 * x0 * quadratic.a2;
        quadratic.a0 = y0 + quadratic.a2 * x0 * x0 - B * r * x0;
        return;
    }
    t0 = (x0 - cx) / g;
    q = cx * cx - x0 * x1;
    inverseG = 1.0 / g;
}

double YQuadraticBezier::Value(double x) const noexcept
{
    if (linear) {
        return quadratic.Value(x);
    }
    // Rounding can push the radicand slightly below 0 near a turning point of x; the bound keeps
    // the root from becoming NaN.
    const double t = std::sqrt(std::max(0.0, g * x + q)) * inverseG + t0;
    return (A * t + B) * t + y0;
}

template <class Out>
void YQuadraticBezier::RenderSSE2(Out* out, double x, double dx, int32_t count) const noexcept
{
    if (linear) {
        quadratic.RenderSSE2(out, x, dx, count);
        return;
    }
    const __m128d vg = _mm_set1_pd(g), vq = _mm_set1_pd(q), vInverseG = _mm_set1_pd(inverseG);
    const __m128d vt0 = _mm_set1_pd(t0), vA = _mm_set1_pd(A), vB = _mm_set1_pd(B);
    const __m128d vy0 = _mm_set1_pd(y0), zero = _mm_setzero_pd();
    RenderPairs(out, x, dx, count, [&](__m128d xs) {
        // max takes its second operand for a NaN, as the plain std::max(0.0, v) does.
        const __m128d root = _mm_sqrt_pd(_mm_max_pd(MultiplyAdd(vg, xs, vq), zero));
        // Multiplies by inverseG, as Value does, instead of dividing by g.
        const __m128d t = MultiplyAdd(root, vInverseG, vt0);
        return MultiplyAdd(MultiplyAdd(vA, t, vB), t, vy0);
    });
}

template void YQuadraticBezier::RenderSSE2(float*, double, double, int32_t) const noexcept;
template void YQuadraticBezier::RenderSSE2(double*, double, double, int32_t) const noexcept;
