// Curve records of the envelope computer, kept in absolute x so that a run of samples needs no
// rescaling: polynomials of degree 2 to 4 and the quadratic Bezier. Each renders a run in plain
// double arithmetic or through an SSE2 double-precision kernel; both advance x by repeated
// addition of the step and evaluate in the same order.
#pragma once

#include <cstdint>

// Plain runs: one Value per sample, computed in double, x advancing by repeated addition.
template <class Out, class Curve>
void YRenderValues(const Curve& curve, Out* out, double x, double dx, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        out[i] = static_cast<Out>(curve.Value(x));
        x += dx;
    }
}

template <class Curve> struct YCurveRuns
{
    template <class Out> void Render(Out* out, double x, double dx, int32_t count) const noexcept
    {
        YRenderValues(static_cast<const Curve&>(*this), out, x, dx, count);
    }
};

struct YQuadraticPolynomial : YCurveRuns<YQuadraticPolynomial>
{
    double a2 = 0.0, a1 = 0.0, a0 = 0.0;

    double Value(double x) const noexcept { return (a2 * x + a1) * x + a0; }
    double Slope(double x) const noexcept { return 2.0 * a2 * x + a1; }
    // The SSE2 kernel, for float and double output.
    template <class Out> void RenderSSE2(Out* out, double x, double dx, int32_t count) const noexcept;
};

struct YCubicPolynomial : YCurveRuns<YCubicPolynomial>
{
    double a3 = 0.0, a2 = 0.0, a1 = 0.0, a0 = 0.0;

    // The cubic from (xa, ya) with slope sa to (xb, yb) with slope sb.
    static YCubicPolynomial Hermite(double xa, double ya, double sa, double xb, double yb,
                                    double sb) noexcept;

    double Value(double x) const noexcept { return ((a3 * x + a2) * x + a1) * x + a0; }
    double Slope(double x) const noexcept { return (3.0 * a3 * x + 2.0 * a2) * x + a1; }
    // The SSE2 kernel, for float and double output.
    template <class Out> void RenderSSE2(Out* out, double x, double dx, int32_t count) const noexcept;
};

struct YQuarticPolynomial : YCurveRuns<YQuarticPolynomial>
{
    double a4 = 0.0, a3 = 0.0, a2 = 0.0, a1 = 0.0, a0 = 0.0;

    // y0 + (y1 - y0) * p((x - x0) / (x1 - x0)) for the shape p(u) = k[4] u^4 + ... + k[0].
    static YQuarticPolynomial FromShape(const double (&k)[5], double x0, double y0, double x1,
                                        double y1) noexcept;

    double Value(double x) const noexcept { return (((a4 * x + a3) * x + a2) * x + a1) * x + a0; }
    double Slope(double x) const noexcept { return ((4.0 * a4 * x + 3.0 * a3) * x + 2.0 * a2) * x + a1; }
    // The SSE2 kernel, for float and double output.
    template <class Out> void RenderSSE2(Out* out, double x, double dx, int32_t count) const noexcept;
};

// The quadratic Bezier from (x0, y0) over the control point (cx, cy) to (x1, y1), as y of x.
struct YQuadraticBezier : YCurveRuns<YQuadraticBezier>
{
    bool linear = false; // x is linear in t: the curve is the quadratic below
    YQuadraticPolynomial quadratic;
    double A = 0.0, B = 0.0, y0 = 0.0;                 // y = A t^2 + B t + y0
    double t0 = 0.0, q = 0.0, g = 0.0, inverseG = 0.0; // t = sqrt(max(0, g x + q)) / g + t0

    YQuadraticBezier() = default;
    YQuadraticBezier(double x0, double y0, double cx, double cy, double x1, double y1) noexcept;

    double Value(double x) const noexcept;
    // The SSE2 kernel, for float and double output.
    template <class Out> void RenderSSE2(Out* out, double x, double dx, int32_t count) const noexcept;
};
