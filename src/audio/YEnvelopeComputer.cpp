// The envelope computer: items of every point type, smoothing joints, and evaluation by cursor.
#include "audio/YEnvelopeComputer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "audio/AudioTexts.h"
#include "audio/YEnvelope.h"
#include "audio/YVectorKernels.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "io/YProcessorFeatures.h"

namespace {

constexpr double Tiny = 1e-20;
// Stands for "no end": the last item ends here, and zeroFrom keeps it when no zero tail is found.
constexpr double OpenEnd = 1.7e308;
constexpr double JumpWidth = 1e-8;  // points closer than this in x form a jump
constexpr double SlopeStep = 1e-10; // finite-difference slopes
// A point whose two smoothing amounts are both smaller than this gets no joint.
constexpr double SmallestSmoothing = 0.00001;

bool IsNearZero(double value)
{
    return std::fabs(value) < Tiny;
}

// The integer part toward minus infinity, plus 1 when the fraction is 0.5 or more.
double RoundHalfUp(double value)
{
    // Working from floor sends halves upwards for negative values too: -2.5 gives -2, where
    // std::round would give -3.
    const double whole = std::floor(value);
    return value - whole >= 0.5 ? whole + 1.0 : whole;
}

void Fill(float* out, int32_t count, double value)
{
    YVectorSet(out, count, static_cast<float>(value));
}

void Fill(double* out, int32_t count, double value)
{
    std::fill_n(out, count, value);
}

// Samples from x that lie at or before runEnd, at least 1 and at most count; a step that is not
// a positive finite number keeps every sample on this side.
int32_t SamplesUpTo(double runEnd, double x, double dx, int32_t count)
{
    if (!(dx > 0.0) || !std::isfinite(dx)) {
        return count;
    }
    // The added 1 counts the sample at x itself: from 0 in steps of 0.1 up to 0.25 gives
    // trunc(2.5) + 1 = 3 samples.
    const double samples = std::trunc((runEnd - x) / dx) + 1.0;
    // Compared as doubles before the cast, so an infinite or huge number never reaches int32_t;
    // the negation sends NaN the same way.
    if (!(samples < count)) {
        return count;
    }
    // At least one sample, or RenderRuns would loop without getting any further when rounding puts
    // runEnd before x.
    return samples < 1.0 ? 1 : static_cast<int32_t>(samples);
}

// Flat runs of a stepped item: level(x) gives the value at x and the x where its run ends.
template <class Out, class Level>
void RenderRuns(Out* out, double x, double dx, int32_t count, const Level& level)
{
    while (count > 0) {
        double runEnd = 0.0;
        const double value = level(x, runEnd);
        const int32_t run = SamplesUpTo(runEnd, x, dx, count);
        Fill(out, run, value);
        out += run;
        count -= run;
        x += run * dx;
    }
}

// The normalised shape of the fourth-order item, k[j] for u^j.
void FourthOrderShape(double c, double (&k)[5])
{
    // Both branches lead from 0 at u = 0 to 1 at u = 1, and c = 0 gives the straight line. The
    // shape for -c is the one for c turned half round about the centre: c = 1 gives u^4, c = -1
    // gives 1 - (1 - u)^4. ItemDouble relies on this symmetry.
    if (c > 0.0) {
        k[4] = c, k[3] = 0.0, k[2] = 0.0, k[1] = 1.0 - c, k[0] = 0.0;
    } else {
        k[4] = c, k[3] = -4.0 * c, k[2] = 6.0 * c, k[1] = 1.0 - 3.0 * c, k[0] = 0.0;
    }
}

YQuarticPolynomial FourthOrder(double x0, double y0, double x1, double y1, double c)
{
    double k[5];
    FourthOrderShape(c, k);
    return YQuarticPolynomial::FromShape(k, x0, y0, x1, y1);
}

using Item = YEnvelopeComputer::Item;

std::unique_ptr<Item> MakeConstant(double end, double value)
{
    auto item = std::make_unique<YEnvelopeComputer::ItemConstant>(value);
    item->End = end;
    return item;
}

// Takes both end points, each with the slope the curve must have there. The plain and SSE variants
// get the same arguments, so the processor matters only for the choice of class.
std::unique_ptr<Item> MakeCubic(bool sse2, double xa, double ya, double sa, double xb, double yb, double sb)
{
    if (sse2) {
        return std::make_unique<YEnvelopeComputer::ItemCubicSSE>(xa, ya, sa, xb, yb, sb);
    }
    return std::make_unique<YEnvelopeComputer::ItemCubic>(xa, ya, sa, xb, yb, sb);
}

std::unique_ptr<Item> MakeBezier(bool sse2, double x0, double y0, double cx, double cy, double x1, double y1)
{
    if (sse2) {
        return std::make_unique<YEnvelopeComputer::ItemBezierSSE>(x0, y0, cx, cy, x1, y1);
    }
    return std::make_unique<YEnvelopeComputer::ItemBezier>(x0, y0, cx, cy, x1, y1);
}

// The curvature comes from j, the point where the segment starts; that of i belongs to the next
// segment.
template <class Plain, class Vector>
std::unique_ptr<Item> MakeCurve(bool sse2, const YEnvelopePoint& j, const YEnvelopePoint& i)
{
    if (sse2) {
        return std::make_unique<Vector>(j.X, j.Y, i.X, i.Y, j.Curvature);
    }
    return std::make_unique<Plain>(j.X, j.Y, i.X, i.Y, j.Curvature);
}

[[noreturn]] void ThrowInvalidType()
{
    throw YException(YString::Empty, YString(AudioTexts::InvalidControlPointType), 0);
}

// The item of the segment from j to i; null for the smooth types, whose slopes need the items
// on both sides first.
std::unique_ptr<Item> MakeSegment(const YEnvelopePoint& j, const YEnvelopePoint& i, bool sse2)
{
    using C = YEnvelopeComputer;
    // Tested before the type, so the divisions by the width further down never see a jump. The old
    // level holds up to the item's end, and the next item brings the new one.
    if (std::fabs(i.X - j.X) <= JumpWidth) {
        return std::make_unique<C::ItemConstant>(j.Y);
    }
    switch (j.Type) {
    case 7:
        // A single stair would stay at the starting height for the whole segment, so a constant
        // does the same.
        if (C::RepetitionCount(j.Curvature) <= 1) {
            return std::make_unique<C::ItemConstant>(j.Y);
        }
        return std::make_unique<C::ItemStairs>(j.X, j.Y, i.X, i.Y, j.Curvature);
    case 8:
        return std::make_unique<C::ItemPulses>(j.X, j.Y, i.X, i.Y, j.Curvature);
    case 9:
        return std::make_unique<C::ItemSaw>(j.X, j.Y, i.X, i.Y, j.Curvature);
    case 10:
        return std::make_unique<C::ItemTriangles>(j.X, j.Y, i.X, i.Y, j.Curvature);
    case 11:
        return std::make_unique<C::ItemSines>(j.X, j.Y, i.X, i.Y, j.Curvature);
    case 5:
    case 6:
        return nullptr;
    // Only these types go on to the flat and straight shortcuts below; the repeating types have
    // already returned their own item.
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
        break;
    default:
        ThrowInvalidType();
    }
    // With no height difference all five shapes are flat, whatever their curvature.
    if (IsNearZero(j.Y - i.Y)) {
        return std::make_unique<C::ItemConstant>(j.Y);
    }
    if (j.IsStraight()) {
        return std::make_unique<C::ItemLinear>(j.X, j.Y, i.X, i.Y);
    }
    switch (j.Type) {
    case 0:
        return MakeCurve<C::ItemQuadratic, C::ItemQuadraticSSE>(sse2, j, i);
    case 1:
        return MakeCurve<C::ItemFourthOrder, C::ItemFourthOrderSSE>(sse2, j, i);
    case 2:
        return std::make_unique<C::ItemExponencial>(j.X, j.Y, i.X, i.Y, j.Curvature);
    case 3: {
        // Curvatures from -1 to 1 place the control point across the box between the two points,
        // and 0 is its middle. From (0, 0) to (4, 2) with CurvatureX 0.5 and Curvature -0.5 it
        // lies at (3, 0.5).
        const double d = i.X - j.X;
        const double D = i.Y - j.Y;
        return MakeBezier(sse2, j.X, j.Y, j.X + d * (j.CurvatureX + 1.0) / 2.0,
                          j.Y + D * (j.Curvature + 1.0) / 2.0, i.X, i.Y);
    }
    // Only type 4 is left here.
    default:
        return std::make_unique<C::ItemDouble>(j.X, j.Y, i.X, i.Y, j.Curvature, sse2);
    }
}

// Slope at one end of a "Smooth 2" segment from the neighbouring points: 0 at a point that lies
// on or below both neighbours, else the mean of the slopes towards them.
double EstimatedSlope(const YEnvelopePoint& before, const YEnvelopePoint& at, const YEnvelopePoint& after)
{
    // Build passes the end point itself as its missing neighbour at either end of the list; the x
    // test then gives slope 0 and prevents a division by zero.
    if (std::fabs(before.X - at.X) < Tiny || std::fabs(at.X - after.X) < Tiny ||
        std::min(before.Y, after.Y) >= at.Y - Tiny) {
        return 0.0;
    }
    // For the points (0, 0), (1, 2) and (2, 3) the slope at the middle one is (1 + 2) / 2 = 1.5.
    return ((after.Y - at.Y) / (after.X - at.X) + (at.Y - before.Y) / (at.X - before.X)) / 2.0;
}

} // namespace

// ---- Items -----------------------------------------------------------------------------------

std::unique_ptr<Item> Item::Clone() const
{
    return std::make_unique<Item>(*this);
}

// The base item leaves the buffer as it was.
void Item::RenderFloats(float*, double, double, int32_t) const {}

void Item::RenderDoubles(double*, double, double, int32_t) const {}

double Item::Value(double) const
{
    return 0.0;
}

double Item::LeftSlope(double x) const
{
    // The factor is 1 / SlopeStep, so the two must change together. Only x and a place left of it
    // are evaluated, which keeps a bend to the right out of the result.
    return (Value(x) - Value(x - SlopeStep)) * 1e10;
}

double Item::RightSlope(double x) const
{
    return (Value(x + SlopeStep) - Value(x)) * 1e10;
}

void YEnvelopeComputer::SampledItem::RenderFloats(float* out, double x, double dx, int32_t count) const
{
    YRenderValues(*this, out, x, dx, count);
}

void YEnvelopeComputer::SampledItem::RenderDoubles(double* out, double x, double dx, int32_t count) const
{
    YRenderValues(*this, out, x, dx, count);
}

void YEnvelopeComputer::SteppedItem::RenderFloats(float* out, double x, double dx, int32_t count) const
{
    RenderRuns(out, x, dx, count, [this](double at, double& runEnd) { return Level(at, runEnd); });
}

void YEnvelopeComputer::SteppedItem::RenderDoubles(double* out, double x, double dx, int32_t count) const
{
    RenderRuns(out, x, dx, count, [this](double at, double& runEnd) { return Level(at, runEnd); });
}

double YEnvelopeComputer::SteppedItem::Value(double x) const
{
    double runEnd = 0.0;
    return Level(x, runEnd);
}

// Zero by definition: a finite difference taken across the edge of a step would give an enormous
// slope and throw off the joint or smooth segment built on it.
double YEnvelopeComputer::SteppedItem::LeftSlope(double) const
{
    return 0.0;
}

double YEnvelopeComputer::SteppedItem::RightSlope(double) const
{
    return 0.0;
}

double YEnvelopeComputer::ItemConstant::Level(double, double& runEnd) const
{
    // An endless run makes RenderRuns fill the whole request in one go.
    runEnd = std::numeric_limits<double>::infinity();
    return value;
}

// The initialiser of a reads b, so b has to stay declared before a in the class.
YEnvelopeComputer::ItemLinear::ItemLinear(double x0, double y0, double x1, double y1)
    : b((y1 - y0) / (x1 - x0)), a(y0 - b * x0)
{
}

namespace {

template <class Out> void RenderLinear(double b, double a, Out* out, double x, double dx, int32_t count)
{
    // Adds a step per sample instead of multiplying. The sum stays in double and is narrowed only
    // on output, so float rounding does not build up.
    double value = b * x + a;
    const double step = b * dx;
    for (int32_t i = 0; i < count; ++i) {
        out[i] = static_cast<Out>(value);
        value += step;
    }
}

} // namespace

void YEnvelopeComputer::ItemLinear::RenderFloats(float* out, double x, double dx, int32_t count) const
{
    RenderLinear(b, a, out, x, dx, count);
}

void YEnvelopeComputer::ItemLinear::RenderDoubles(double* out, double x, double dx, int32_t count) const
{
    RenderLinear(b, a, out, x, dx, count);
}

double YEnvelopeComputer::ItemLinear::Value(double x) const
{
    return b * x + a;
}

double YEnvelopeComputer::ItemLinear::LeftSlope(double) const
{
    return b;
}

double YEnvelopeComputer::ItemLinear::RightSlope(double) const
{
    return b;
}

YEnvelopeComputer::ItemQuadratic::ItemQuadratic(double x0, double y0, double x1, double y1, double c)
{
    const double d = x1 - x0;
    const double D = y1 - y0;
    // s is the slope at x0, and k is chosen so that y0 + s(x - x0) + k(x - x0)^2 meets y1 at x1.
    // From (0, 0) to (2, 4) with c = 0.5, s is 1 and k is 0.5, which gives 2 + 2 = 4 at x = 2. The
    // last three lines expand this into powers of x.
    const double s = D / d * (1.0 - c);
    const double k = (D - s * d) / (d * d);
    curve.a2 = k;
    curve.a1 = s - 2.0 * k * x0;
    curve.a0 = y0 - s * x0 + k * x0 * x0;
}

YEnvelopeComputer::ItemFourthOrder::ItemFourthOrder(double x0, double y0, double x1, double y1, double c)
{
    curve = FourthOrder(x0, y0, x1, y1, c);
}

// The exponent is 1 for c = 0, which makes the curve a straight line; a positive c starts flatter,
// a negative one steeper.
YEnvelopeComputer::ItemExponencial::ItemExponencial(double x0, double y0, double x1, double y1, double c)
    : x0(x0), y0(y0), d(x1 - x0), D(y1 - y0), e(std::exp(3.0 * c))
{
}

double YEnvelopeComputer::ItemExponencial::Value(double x) const
{
    // A run can start an ulp before x0; u^e of a negative u would be no number.
    const double u = std::max(0.0, (x - x0) / d);
    // With e = 2 this is a quarter ellipse: u = 0.6 gives 1 - sqrt(1 - 0.36) = 0.2. The inner
    // maximum does for u above 1 what the outer one does for u below 0.
    return y0 + D * (1.0 - std::pow(std::max(0.0, 1.0 - std::pow(u, e)), 1.0 / e));
}

YEnvelopeComputer::ItemBezier::ItemBezier(double x0, double y0, double cx, double cy, double x1, double y1)
{
    curve = YQuadraticBezier(x0, y0, cx, cy, x1, y1);
}

// Two fourth-order halves meet in the middle of the segment. The second takes -c, so it is the
// first turned half round, and both have the same slope where they meet.
YEnvelopeComputer::ItemDouble::ItemDouble(double x0, double y0, double x1, double y1, double c, bool sse2)
    : middleX((x0 + x1) / 2.0), first(FourthOrder(x0, y0, middleX, (y0 + y1) / 2.0, c)),
      second(FourthOrder(middleX, (y0 + y1) / 2.0, x1, y1, -c)), sse2(sse2)
{
}

namespace {

template <class Out>
void RenderHalves(const YEnvelopeComputer::ItemDouble& item, Out* out, double x, double dx, int32_t count)
{
    // A sample exactly on middleX is drawn by the first half here, while Value gives it to the
    // second; the halves meet there, so the level is the same.
    const int32_t firstCount = x < item.middleX ? SamplesUpTo(item.middleX, x, dx, count) : 0;
    auto render = [&](const YQuarticPolynomial& half, Out* to, double from, int32_t n) {
        if (item.sse2) {
            half.RenderSSE2(to, from, dx, n);
        } else {
            half.Render(to, from, dx, n);
        }
    };
    render(item.first, out, x, firstCount);
    if (firstCount < count) {
        render(item.second, out + firstCount, x + firstCount * dx, count - firstCount);
    }
}

} // namespace

void YEnvelopeComputer::ItemDouble::RenderFloats(float* out, double x, double dx, int32_t count) const
{
    RenderHalves(*this, out, x, dx, count);
}

void YEnvelopeComputer::ItemDouble::RenderDoubles(double* out, double x, double dx, int32_t count) const
{
    RenderHalves(*this, out, x, dx, count);
}

double YEnvelopeComputer::ItemDouble::Value(double x) const
{
    return x < middleX ? first.Value(x) : second.Value(x);
}

YEnvelopeComputer::ItemCubic::ItemCubic(double xa, double ya, double sa, double xb, double yb, double sb)
{
    curve = YCubicPolynomial::Hermite(xa, ya, sa, xb, yb, sb);
}

YEnvelopeComputer::ItemStairs::ItemStairs(double x0, double y0, double x1, double y1, double c)
    : x0(x0), y0(y0)
{
    // RepetitionCount is at least 1, so neither division is by zero.
    const int32_t n = RepetitionCount(c);
    width = (x1 - x0) / n;
    height = (y1 - y0) / n;
    inverseWidth = 1.0 / width;
}

double YEnvelopeComputer::ItemStairs::Level(double x, double& runEnd) const
{
    // Kept in double: an x outside the segment gives no step number out of range.
    const double step = std::trunc((x - x0) * inverseWidth);
    // Four steps from (0, 0) to (1, 1) put x = 0.6 in step 2, which has the level 0.5 and ends at
    // 0.75. The height y1 is not reached inside the segment; the next item starts there.
    runEnd = x0 + (step + 1.0) * width;
    return step * height + y0;
}

YEnvelopeComputer::ItemPulses::ItemPulses(double x0, double y0, double x1, double y1, double c) : x0(x0)
{
    // Each repetition is one half period on each level: 3 repetitions over a width of 6 change
    // level every 1.
    halfPeriod = (x1 - x0) / (2.0 * RepetitionCount(c));
    inverseHalfPeriod = 1.0 / halfPeriod;
    // A positive curvature starts on y1, a negative or zero one on y0.
    levels[0] = c > Tiny ? y1 : y0;
    levels[1] = c > Tiny ? y0 : y1;
}

double YEnvelopeComputer::ItemPulses::Level(double x, double& runEnd) const
{
    const double k = std::trunc((x - x0) * inverseHalfPeriod);
    runEnd = x0 + (k + 1.0) * halfPeriod;
    // Comparing with 0 rather than 1 also catches the -1 that fmod gives for an odd negative k.
    return levels[std::fmod(k, 2.0) != 0.0 ? 1 : 0]; // odd half periods take the second level
}

// A negative curvature swaps base and top, so the teeth run from y1 towards y0.
YEnvelopeComputer::ItemSaw::ItemSaw(double x0, double y0, double x1, double y1, double c)
    : x0(x0), d(x1 - x0), base(c >= -Tiny ? y0 : y1), top(c >= -Tiny ? y1 : y0), n(RepetitionCount(c))
{
}

double YEnvelopeComputer::ItemSaw::Value(double x) const
{
    // The fraction is the position within the current tooth: with 4 teeth from 0 to 1, x = 0.3 is
    // 1.2 teeth along and so 0.2 of the way from base to top.
    return std::fmod((x - x0) * n / d, 1.0) * (top - base) + base;
}

// f counts 2n - 1 half waves over the segment. The odd number makes it start on base and end on
// top: n = 2 goes up, down and up again.
YEnvelopeComputer::ItemTriangles::ItemTriangles(double x0, double y0, double x1, double y1, double c)
    : x0(x0), base(c >= -Tiny ? y0 : y1), top(c >= -Tiny ? y1 : y0),
      f((2.0 * RepetitionCount(c) - 1.0) / (x1 - x0))
{
}

double YEnvelopeComputer::ItemTriangles::Value(double x) const
{
    // The phase runs from 0 to 2 and is folded at 1: phase 0 gives base, 1 gives top and 1.5 lies
    // halfway back.
    return base + (top - base) * (1.0 - std::fabs(std::fmod((x - x0) * f, 2.0) - 1.0));
}

YEnvelopeComputer::ItemSines::ItemSines(double x0, double y0, double x1, double y1, double c) : x0(x0)
{
    const double base = c >= -Tiny ? y0 : y1;
    const double top = c >= -Tiny ? y1 : y0;
    middle = (base + top) / 2.0;
    amplitude = (top - base) / 2.0;
    // 2n - 1 half waves again, as for the triangles; the shift by a quarter wave in Value makes
    // the sine start at its lowest point, on base.
    w = (2.0 * std::numbers::pi * RepetitionCount(c) - std::numbers::pi) / (x1 - x0);
}

double YEnvelopeComputer::ItemSines::Value(double x) const
{
    return std::sin((x - x0) * w - std::numbers::pi / 2.0) * amplitude + middle;
}

// ---- The computer ----------------------------------------------------------------------------

YEnvelopeComputer::YEnvelopeComputer()
{
    // An empty envelope still yields one constant item, so evaluation has an item to ask even
    // without points.
    Build(YEnvelope());
}

YEnvelopeComputer::YEnvelopeComputer(const YEnvelope& envelope)
{
    Build(envelope);
}

YEnvelopeComputer::YEnvelopeComputer(const YEnvelopeComputer& other)
    : lastX(other.lastX), cursor(other.cursor), minX(other.minX), maxX(other.maxX), zeroFrom(other.zeroFrom)
{
    // The items are owned, so each is cloned; the order stays the same, which keeps the copied
    // cursor valid.
    items.reserve(other.items.size());
    for (const auto& item : other.items) {
        items.push_back(item->Clone());
    }
}

YEnvelopeComputer& YEnvelopeComputer::operator=(const YEnvelopeComputer& other)
{
    if (this != &other) {
        // The full copy comes first, so an exception while cloning leaves this computer unchanged.
        // After the swap the old items go away with copy.
        YEnvelopeComputer copy(other);
        std::swap(items, copy.items);
        lastX = copy.lastX;
        cursor = copy.cursor;
        minX = copy.minX;
        maxX = copy.maxX;
        zeroFrom = copy.zeroFrom;
    }
    return *this;
}

YEnvelopeComputer::~YEnvelopeComputer() = default;

// Lays out items from left to right, each valid up to its End, where the next takes over. It makes
// the simple segments first, then the smooth ones, which need their neighbours' slopes, and last
// the joints, which need every segment. All of it happens in locals, so an exception for an
// invalid point type leaves the members as they were.
void YEnvelopeComputer::Build(const YEnvelope& envelope)
{
    const bool sse2 = YGetProcessorFeatures().sse2;
    const YList<YEnvelopePoint, 2>& points = envelope.points;
    const int32_t n = points.GetCount();
    std::vector<std::unique_ptr<Item>> built;
    // The x from which the envelope stays at zero up to its end, searched for only when there are
    // at least two points.
    double zero = OpenEnd;

    if (n == 0) {
        built.push_back(MakeConstant(OpenEnd, (envelope.MinY + envelope.MaxY) / 2.0));
    } else if (n == 1) {
        built.push_back(MakeConstant(OpenEnd, points[0]->Y));
    } else {
        // Room for n + 1 segments and constants plus a joint at each of the n points.
        built.reserve(static_cast<size_t>(n) * 2 + 1);
        // Holds the first point's value for everything left of it. As item 0 it also makes item i
        // the segment that ends at point i.
        built.push_back(MakeConstant(points[0]->X, points[0]->Y));
        std::vector<int32_t> smooth; // segments of types 5 and 6, filled in below
        for (int32_t i = 1; i < n; ++i) {
            std::unique_ptr<Item> item = MakeSegment(*points[i - 1], *points[i], sse2);
            if (item) {
                item->End = points[i]->X;
            } else {
                smooth.push_back(i);
            }
            // A smooth segment is stored as null for now, so the numbering of the items holds.
            built.push_back(std::move(item));
        }
        built.push_back(MakeConstant(OpenEnd, points[n - 1]->Y));

        // The smooth types join the slopes of the items beside them, first to last; a neighbour
        // that is still to be made counts as flat.
        for (const int32_t i : smooth) {
            const YEnvelopePoint& j = *points[i - 1];
            const YEnvelopePoint& p = *points[i];
            double start = 0.0;
            double end = 0.0;
            if (j.Type == 5) {
                // The item on the left always exists: it is a constant, a simple segment or a
                // smooth one made earlier in this loop. Only the right one can still be null.
                start = built[static_cast<size_t>(i) - 1]->LeftSlope(j.X);
                const Item* after = built[static_cast<size_t>(i) + 1].get();
                end = after != nullptr ? after->RightSlope(p.X) : 0.0;
            } else if (j.Type == 6) {
                const YEnvelopePoint& a = *points[std::max(i - 2, 0)];
                const YEnvelopePoint& b = *points[std::min(i + 1, n - 1)];
                start = EstimatedSlope(a, j, p);
                end = EstimatedSlope(j, p, b);
            } else {
                ThrowInvalidType();
            }
            built[static_cast<size_t>(i)] = MakeCubic(sse2, j.X, j.Y, start, p.X, p.Y, end);
            built[static_cast<size_t>(i)]->End = p.X;
        }

        // Smoothing joints and ZeroFrom, from the last point to the first: the segment ending at
        // point k is item k, the one starting there item k + 1. A joint goes between the two;
        // they are put in place afterwards, in one pass.
        std::vector<std::unique_ptr<Item>> joints(static_cast<size_t>(n));
        bool metNonZero = false;
        for (int32_t k = n - 1; k >= 0; --k) {
            const YEnvelopePoint& point = *points[k];
            // A point on either side of a jump gets no joint, which would round off the step.
            if ((k > 0 && std::fabs(point.X - points[k - 1]->X) <= JumpWidth) ||
                (k + 1 < n && std::fabs(points[k + 1]->X - point.X) <= JumpWidth)) {
                continue;
            }
            // Walking backwards, zero moves left for as long as the points are at zero: heights 1,
            // 0.5, 0, 0 at x = 0 to 3 set it to 3, then to 2, and the 0.5 stops it.
            if (!metNonZero) {
                if (IsNearZero(point.Y)) {
                    zero = point.X;
                } else {
                    metNonZero = true;
                }
            }
            if (std::fabs(point.SmoothX2) < SmallestSmoothing &&
                std::fabs(point.SmoothX1) < SmallestSmoothing) {
                continue;
            }
            double s = 0.0;
            double u = 0.0;
            envelope.GetSmoothingEnds(k, s, u);
            Item& before = *built[static_cast<size_t>(k)];
            const Item& after = *built[static_cast<size_t>(k) + 1];
            // The joint must take over the value and slope of both segments at its ends, so these
            // are read from the segments themselves at s and u.
            const double vs = before.Value(s);
            const double vu = after.Value(u);
            if (IsNearZero(vs - vu) && IsNearZero(vs - point.Y)) {
                continue; // already flat there
            }
            const double sl = before.LeftSlope(s);
            const double sr = after.RightSlope(u);
            std::unique_ptr<Item> joint;
            // With equal slopes the tangents never cross and h would be a division by zero.
            if (point.SmoothingType == 0 && !IsNearZero(sl - sr)) {
                // h: the distance from s to where the two tangents cross.
                const double h = (vs - vu - sr * (s - u)) / (sr - sl);
                // The crossing becomes the Bezier's control point, so it has to lie strictly
                // between s and u. With s = 0, u = 2, both values 0 and slopes 1 and -1, h is 1
                // and the control point is (1, 1).
                if (h >= 1e-10 && h <= u - s - 1e-10) {
                    joint = MakeBezier(sse2, s, vs, s + h, vs + sl * h, u, vu);
                }
            }
            // The cubic covers the remaining cases: another smoothing type, parallel tangents, or
            // a crossing outside the joint.
            if (!joint) {
                joint = MakeCubic(sse2, s, vs, sl, u, vu, sr);
            }
            joint->End = u;
            // The segment before now stops where the joint begins. The one after needs no change,
            // as items store no start: it takes over at the joint's End.
            before.End = s;
            joints[static_cast<size_t>(k)] = std::move(joint);
            // The joint may be off zero up to u even when the point itself is at zero, so the zero
            // tail begins at u at the earliest.
            if (IsNearZero(vu) && !metNonZero) {
                zero = u;
            } else {
                metNonZero = true;
            }
        }
        std::vector<std::unique_ptr<Item>> joined;
        joined.reserve(built.size() + joints.size());
        // Joint k follows item k, the segment that ends at point k. Doing this in one pass spares
        // the shifting that single insertions would cost.
        for (size_t k = 0; k < built.size(); ++k) {
            joined.push_back(std::move(built[k]));
            if (k < joints.size() && joints[k]) {
                joined.push_back(std::move(joints[k]));
            }
        }
        built = std::move(joined);
    }

    items = std::move(built);
    cursor = 0;
    minX = envelope.MinX;
    maxX = envelope.MaxX;
    zeroFrom = zero;
    lastX = envelope.MinX;
}

// The cursor only moves forward here, so an x smaller than the last one needs a Seek first. An
// item's End belongs to the next item, which is why a jump shows its new level at the x of the
// jump.
double YEnvelopeComputer::GetValue(double x)
{
    const int32_t last = GetItemCount() - 1;
    while (cursor < last && items[static_cast<size_t>(cursor)]->End <= x) {
        ++cursor;
    }
    lastX = x;
    return items[static_cast<size_t>(cursor)]->Value(x);
}

void YEnvelopeComputer::Seek(double x)
{
    // Handles only steps back; GetValue and Render find their own way forward.
    if (x < lastX) {
        // Goes back while the previous item still reaches beyond x, so that every item before the
        // cursor ends at or before x.
        while (cursor > 0 && items[static_cast<size_t>(cursor) - 1]->End > x) {
            --cursor;
        }
        lastX = x;
    }
}

namespace {

void RenderItem(const Item& item, float* out, double x, double dx, int32_t count)
{
    item.RenderFloats(out, x, dx, count);
}

void RenderItem(const Item& item, double* out, double x, double dx, int32_t count)
{
    item.RenderDoubles(out, x, dx, count);
}

} // namespace

// Splits the block into one run per item, beginning at the cursor. As in GetValue, x must not lie
// before the cursor's item, so going back takes a Seek first.
template <class Out>
void YEnvelopeComputer::Render(Out* out, double x, double dx, int32_t count, bool raiseToEnd)
{
    const int32_t last = GetItemCount() - 1;
    while (cursor < last && x >= items[static_cast<size_t>(cursor)]->End) {
        ++cursor;
    }
    // A step that is not a positive finite number would make the run lengths meaningless.
    const bool stepping = dx > 0.0 && std::isfinite(dx);
    while (count > 0) {
        const Item& item = *items[static_cast<size_t>(cursor)];
        int32_t m = count;
        bool advance = false;
        if (cursor < last && stepping) {
            // The run length in double: far ends and tiny steps clamp to the samples left.
            const double samples = std::ceil((item.End - x) * (1.0 / dx));
            // Counts the samples strictly before End: from 0.75 in steps of 0.1 to End = 1 is
            // ceil(2.5) = 3. If the count just equals the samples left, the cursor stays and the
            // next call's opening loop moves it on.
            if (samples < count) {
                // An item that ends at or before x gets no samples and is passed over.
                m = samples > 0.0 ? static_cast<int32_t>(samples) : 0;
                advance = true;
            }
        }
        RenderItem(item, out, x, dx, m);
        if (m > 0) {
            x = x + m * dx;
        }
        out += m;
        count -= m;
        if (advance) {
            ++cursor;
            // Otherwise the next item could be asked for a value slightly before its own start.
            if (raiseToEnd && !(x > item.End)) {
                x = item.End; // rounding can leave x short of the item's end
            }
        }
    }
    // This is the x after the last sample, so a block that continues from there needs no Seek.
    lastX = x;
}

void YEnvelopeComputer::RenderDoubles(double* out, double x0, double dx, int32_t count)
{
    Render(out, x0, dx, count, false);
}

// Lifts x to the item ends, which RenderDoubles does not, so after a boundary the two can differ
// by the rounding of x.
void YEnvelopeComputer::RenderFloats(float* out, double x0, double dx, int32_t count)
{
    Render(out, x0, dx, count, true);
}

int32_t YEnvelopeComputer::RepetitionCount(double curvature)
{
    // The sign is lost in the square, so it is free to choose the direction of a shape: curvatures
    // of 0.5 and -0.5 both give 16, and 1 gives 64.
    const double count = RoundHalfUp(curvature * curvature * 64.0);
    // Written as a negation so that NaN also gives 1; callers divide by the result.
    if (!(count >= 1.0)) {
        return 1;
    }
    return count < 2147483647.0 ? static_cast<int32_t>(count) : std::numeric_limits<int32_t>::max();
}

YString YEnvelopeRepetitionLabel(const YEnvelopePoint& point)
{
    auto percent = [](double curvature) {
        const double rounded = RoundHalfUp(curvature * 100.0);
        // NaN becomes 0 and infinities are clamped, as converting either to int64_t would be
        // undefined. A curvature of 0.125 shows as 13, -0.125 as -12.
        return std::isnan(rounded) ? 0 : static_cast<int64_t>(std::clamp(rounded, -1e18, 1e18));
    };
    switch (point.Type) {
    case 0:
    case 1:
    case 2:
    case 4:
        return (YFormatter(YString(AudioTexts::CurvaturePercent)) << percent(point.Curvature)).ToString();
    case 3:
        return (YFormatter(YString(AudioTexts::FreeCurvaturePercent))
                << percent(point.CurvatureX) << percent(point.Curvature))
            .ToString();
    case 7:
    case 8:
    case 9:
    case 10:
    case 11: {
        const int32_t n = YEnvelopeComputer::RepetitionCount(point.Curvature);
        // Indexes both text tables, so their entries have to follow the order of types 7 to 11.
        const int32_t kind = point.Type - 7;
        if (n < 2) {
            return YString(AudioTexts::RepetitionOne[kind]);
        }
        return YString::Concat(YString::FromInt(n), YString(AudioTexts::RepetitionMany[kind]));
    }
    // The smooth types 5 and 6 have no curvature to show and end up here with unknown types.
    default:
        return YString();
    }
}
