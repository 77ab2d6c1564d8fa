// The envelope computer: the value of every point type, jumps, smoothing and the end values, the
// repetition counts and labels, and bulk rendering against single values over random envelopes,
// with the SSE2 items and the plain ones.
#include "audio/YEnvelopeComputer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "audio/AudioTexts.h"
#include "audio/YDoubleRect.h"
#include "audio/YEnvelope.h"
#include "core/YException.h"
#include "io/YProcessorFeatures.h"

namespace {

using C = YEnvelopeComputer;

// Sets both bits together and leaves the other features at their defaults; the result takes effect
// only through a YProcessorFeaturesOverride that is alive while a computer is built.
YProcessorFeatures Flags(bool sse2)
{
    YProcessorFeatures features;
    features.sse = features.sse2 = sse2;
    return features;
}

// One point in brace form. The field order is the order of the values in the test tables: x, y,
// type, curvature, x curvature, smoothing, smoothing kind. With only x and y given, type 1 of
// curvature 0 applies, which is a straight line to the next point: from (0.2, 0.1) to (0.8, 0.9)
// it gives 0.5 at x = 0.5.
struct P
{
    double x, y;
    int32_t type = 1;
    double c = 0.0;
    double cx = 0.0;
    double smooth = 0.0;
    int32_t smoothingType = 0;
};

// Builds an envelope with the points in the order given, without sorting them, so callers list
// them by ascending x. The default range 0..1 is why an envelope without points answers 0.5.
YEnvelope Make(const std::vector<P>& points, double minY = 0.0, double maxY = 1.0)
{
    YEnvelope envelope;
    envelope.MinY = minY;
    envelope.MaxY = maxY;
    for (const P& p : points) {
        auto point = std::make_unique<YEnvelopePoint>();
        point->X = p.x;
        point->Y = p.y;
        point->Type = p.type;
        point->Curvature = p.c;
        point->CurvatureX = p.cx;
        // One value serves both sides here; RandomEnvelope draws the two sides separately.
        point->SmoothX1 = point->SmoothX2 = p.smooth;
        point->SmoothingType = p.smoothingType;
        // release() gives up the pointer's ownership, so from here on the point belongs to the
        // list.
        envelope.points.Add(point.release());
    }
    return envelope;
}

// ---- Single values ---------------------------------------------------------------------------

TEST(YEnvelopeComputer, ValuesOfEachShape)
{
    struct Case
    {
        const char* name;
        std::vector<P> points;
        double x;
        double expected;
    };
    // The repeating shapes follow from RepetitionCount(0.25) = 4. Stairs at 0.3: 4 * 0.3 = 1.2, so
    // the second step, 1/4. Pulses have 8 half periods of 0.125, so 0.2 lies in the second, at 0.
    // The saw at 0.1 gives 4 * 0.1 = 0.4. Four triangles have 7 legs, beginning and ending on a
    // full one: at 0.2, 7 * 0.2 = 1.4 lies on the second, falling leg, 2 - 1.4 = 0.6.
    const std::vector<Case> cases = {
        {"no points: the middle of the y range", {}, 0.3, 0.5},
        {"one point: its y before", {{0.4, 0.7}}, -5, 0.7},
        {"one point: its y after", {{0.4, 0.7}}, 5, 0.7},
        {"before the first point", {{0.2, 0.1}, {0.8, 0.9}}, 0.0, 0.1},
        {"at the last point", {{0.2, 0.1}, {0.8, 0.9}}, 0.8, 0.9},
        {"after the last point", {{0.2, 0.1}, {0.8, 0.9}}, 7, 0.9},
        {"straight", {{0.2, 0.1}, {0.8, 0.9}}, 0.5, 0.5},
        {"1e-9 apart: the left y up to the second x",
         {{0.5, 0.2}, {0.5 + 1e-9, 0.8}, {1, 0.8}},
         0.5 + 5e-10,
         0.2},
        {"1e-9 apart: the right y from the second x",
         {{0.5, 0.2}, {0.5 + 1e-9, 0.8}, {1, 0.8}},
         0.5 + 1e-9,
         0.8},
        {"flat quadratic", {{0, 0.3, 0, 0.9}, {1, 0.3}}, 0.4, 0.3},
        {"flat fourth order", {{0, 0.3, 1, -0.9}, {1, 0.3}}, 0.4, 0.3},
        {"flat exponential", {{0, 0.3, 2, 0.9}, {1, 0.3}}, 0.4, 0.3},
        {"flat Bezier", {{0, 0.3, 3, 0.9, -0.7}, {1, 0.3}}, 0.4, 0.3},
        {"flat double", {{0, 0.3, 4, 0.9}, {1, 0.3}}, 0.4, 0.3},
        {"quadratic, curvature 1: x^2", {{0, 0, 0, 1}, {1, 1}}, 0.5, 0.25},
        {"quadratic, curvature -1: 2x - x^2", {{0, 0, 0, -1}, {1, 1}}, 0.5, 0.75},
        {"fourth order, curvature 1: x^4", {{0, 0, 1, 1}, {1, 1}}, 0.5, 0.0625},
        {"fourth order, curvature 1: x^4 at 0.9", {{0, 0, 1, 1}, {1, 1}}, 0.9, 0.6561},
        {"fourth order, curvature -1: 1 - (1 - x)^4", {{0, 0, 1, -1}, {1, 1}}, 0.5, 0.9375},
        {"fourth order, curvature -1 at 0.2", {{0, 0, 1, -1}, {1, 1}}, 0.2, 0.5904},
        {"fourth order in absolute x", {{2, 1, 1, 1}, {4, 3}}, 3, 1.125},
        {"exponential, curvature 0: straight", {{0, 0, 2, 0}, {1, 1}}, 0.3, 0.3},
        {"exponential, curvature 1/3 (e = e)",
         {{0, 0, 2, 1.0 / 3}, {1, 1}},
         0.5,
         1 - std::pow(1 - std::pow(0.5, std::exp(1.0)), 1 / std::exp(1.0))},
        {"Bezier, control at (1, 0): (1 - sqrt(1 - x))^2", {{0, 0, 3, -1, 1}, {1, 1}}, 0.75, 0.25},
        {"Bezier, control midway in x: 1.5x - 0.5x^2", {{0, 0, 3, 0.5, 0}, {1, 1}}, 0.5, 0.625},
        {"double, first half", {{0, 0, 4, 1}, {1, 1}}, 0.25, 0.03125},
        {"double, second half", {{0, 0, 4, 1}, {1, 1}}, 0.75, 0.96875},
        {"smooth 1 from the slopes beside it", {{0, 0}, {0.5, 1, 5}, {1, 1}}, 0.75, 1.125},
        {"smooth 2 from the neighbouring points",
         {{0, 0}, {0.25, 1, 6}, {0.5, 0.5}, {1, 0}},
         0.375,
         0.828125},
        {"smooth 2 flat at a low point", {{0, 1}, {0.25, 0, 6}, {0.5, 1}, {1, 1}}, 0.375, 0.4375},
        {"stairs, curvature 0.1: one flat step", {{0, 0.2, 7, 0.1}, {1, 1}}, 0.9, 0.2},
        {"stairs, curvature 0.25: first of 4", {{0, 0, 7, 0.25}, {1, 1}}, 0.2, 0},
        {"stairs, curvature 0.25: second of 4", {{0, 0, 7, 0.25}, {1, 1}}, 0.3, 0.25},
        {"stairs, curvature 0.25: last of 4", {{0, 0, 7, 0.25}, {1, 1}}, 0.99, 0.75},
        {"pulses, curvature 0.25, start at 1", {{0, 0, 8, 0.25}, {1, 1}}, 0.01, 1},
        {"pulses, curvature 0.25, second half period", {{0, 0, 8, 0.25}, {1, 1}}, 0.2, 0},
        {"pulses, curvature -0.25, start at 0", {{0, 0, 8, -0.25}, {1, 1}}, 0.01, 0},
        {"pulses, curvature -0.25, last half period", {{0, 0, 8, -0.25}, {1, 1}}, 0.99, 1},
        {"saw rising", {{0, 0, 9, 0.25}, {1, 1}}, 0.1, 0.4},
        {"saw falling for a negative curvature", {{0, 0, 9, -0.25}, {1, 1}}, 0.1, 0.6},
        {"triangles up", {{0, 0, 10, 0.25}, {1, 1}}, 0.1, 0.7},
        {"triangles down", {{0, 0, 10, 0.25}, {1, 1}}, 0.2, 0.6},
        {"sines start at the base", {{0, 0, 11, 0.25}, {1, 1}}, 0, 0},
        {"sines top after half a wave", {{0, 0, 11, 0.25}, {1, 1}}, 1.0 / 7, 1},
        {"sines of a negative curvature start at the top", {{0, 0, 11, -0.25}, {1, 1}}, 0, 1},
        {"smoothing of 0.000009 leaves the peak", {{0, 0}, {0.5, 1, 1, 0, 0, 0.000009}, {1, 0}}, 0.5, 1},
    };
    for (const bool sse2 : {false, true}) {
        // Must stand before the computer is made: the flag is read while the items are built, not
        // when a value is asked for. It lasts for one pass of the loop.
        YProcessorFeaturesOverride flags(Flags(sse2));
        for (const Case& c : cases) {
            // A new computer for each case, so no position is carried over from the case before.
            YEnvelopeComputer computer(Make(c.points));
            EXPECT_NEAR(computer.GetValue(c.x), c.expected, 1e-12) << c.name << (sse2 ? ", SSE2" : "");
        }
    }
}

TEST(YEnvelopeComputer, ItemsMadeDirectly)
{
    // Built as the point menu's previews build them: the exponential of curvature 0 (e = 1) is
    // straight, and a copy answers as its original.
    const C::ItemExponencial straight(0, 0, 1, 1, 0);
    for (const double x : {0.0, 0.3, 0.77})
        EXPECT_DOUBLE_EQ(straight.Value(x), x);
    // The arguments are start, control point and end. With the control at x = 1, x(t) = 2t - t^2,
    // which reaches 3/4 at t = 1/2. There y = 2 * 0.5 * 0.5 * 0.2 + 0.25 = 0.35, the value
    // expected below.
    const C::ItemBezier bezier(0, 0, 1.0, 0.2, 1, 1);
    const std::unique_ptr<C::Item> copy = bezier.Clone();
    // typeid of a reference to the base class gives the class of the object behind it, so a clone
    // cut down to another item class would show here.
    const C::Item& cloned = *copy;
    EXPECT_STREQ(typeid(cloned).name(), typeid(C::ItemBezier).name());
    EXPECT_EQ(copy->Value(0.6), bezier.Value(0.6));
    EXPECT_NEAR(bezier.Value(0.75), 0.2 * 2 * 0.5 * 0.5 + 0.25, 1e-12) << "t = 1/2 at x = 3/4";

    // Smoothing at the first two points adds joints between the items, so the copies have more
    // than the plain segments to carry over.
    const YEnvelope envelope = Make({{0, 0, 3, 0.4, -0.8, 0.2}, {0.5, 1, 11, 0.5, 0, 0.3}, {1, 0.2}});
    YEnvelopeComputer computer(envelope);
    // Moves the computer late into the envelope before it is copied, so the copies are taken from
    // a used computer and not from a fresh one.
    computer.GetValue(0.9);
    YEnvelopeComputer copied(computer);
    YEnvelopeComputer assigned;
    assigned = computer;
    for (const double x : {0.1, 0.45, 0.6, 0.99}) {
        // The first x asked for, 0.1, lies before the 0.9 already reached, so each copy has to
        // seek back before it is read.
        copied.Seek(x);
        assigned.Seek(x);
        // A fresh computer gives the reference; the comparison is exact because the same items
        // evaluate the same x.
        const double expected = YEnvelopeComputer(envelope).GetValue(x);
        EXPECT_EQ(copied.GetValue(x), expected) << x;
        EXPECT_EQ(assigned.GetValue(x), expected) << x;
    }
}

TEST(YEnvelopeComputer, SmallestSmoothingCounts)
{
    // Smoothing 0.00001 of the peak at 0.5 joins the two straight lines with a Bezier whose
    // middle lies 2.5e-6 below the peak.
    // (The joint's coefficients in absolute x are large: the tolerance allows for cancellation.)
    YEnvelopeComputer smoothed(Make({{0, 0}, {0.5, 1, 1, 0, 0, 0.00001}, {1, 0}}));
    // The slopes beside the peak are 2 and -2. The joint reaches h = 0.00001 * 0.5 / 2 = 2.5e-6 to
    // each side, where the lines stand at 1 - 2h. The middle of a Bezier with its control at the
    // peak is a quarter of each end plus half the control: 1 - h.
    EXPECT_NEAR(smoothed.GetValue(0.5), 1 - 2.5e-6, 1e-9);
    // Two segments, one item before the first point, one after the last, and the joint. Without
    // the joint there are 4, which is how the next check sees that 0.000009 is ignored.
    EXPECT_EQ(smoothed.GetItemCount(), 5);
    YEnvelopeComputer plain(Make({{0, 0}, {0.5, 1, 1, 0, 0, 0.000009}, {1, 0}}));
    EXPECT_EQ(plain.GetItemCount(), 4);

    // The faster smoothing joins them with a cubic, here the same parabola.
    YEnvelopeComputer faster(Make({{0, 0}, {0.5, 1, 1, 0, 0, 0.00001, 1}, {1, 0}}));
    EXPECT_NEAR(faster.GetValue(0.5), 1 - 2.5e-6, 1e-9);
    // The left end of the joint, h = 2.5e-6 before the peak, where the curve must still meet the
    // straight line: 1 - 2h = 1 - 5e-6.
    EXPECT_NEAR(faster.GetValue(0.5 - 2.5e-6), 1 - 5e-6, 1e-9);
}

// GetZeroFrom gives the x from which the envelope stays at 0 to its end, and 1.7e308 when it does
// not end at 0 or has no points. In the last case the smoothing reaches 0.5 * 0.5 / 2 = 0.125 past
// the point at 0.5, so the zero run begins at 0.625.
TEST(YEnvelopeComputer, ZeroFrom)
{
    const struct
    {
        const char* name;
        std::vector<P> points;
        double expected;
    } cases[] = {
        {"no points", {}, 1.7e308},
        {"ends above 0", {{0, 0}, {1, 0.5}}, 1.7e308},
        {"the first of the zero points at the end", {{0, 1}, {0.5, 0}, {0.75, 0}, {1, 0}}, 0.5},
        {"a jump is skipped", {{0, 1}, {0.5, 0}, {0.5 + 1e-9, 0}, {1, 0}}, 1},
        {"smoothing ends the zero run where it ends", {{0, 1}, {0.5, 0, 1, 0, 0, 0.5}, {1, 0}}, 0.625},
    };
    for (const auto& c : cases) {
        YEnvelopeComputer computer(Make(c.points));
        EXPECT_DOUBLE_EQ(computer.GetZeroFrom(), c.expected) << c.name;
    }
}

// The expected counts agree with 64 * c^2, rounded and held between 1 and the largest int32_t.
// 0.15 gives 1.44, so 1; 0.16 gives 1.64, so 2; 0.5 gives 16. The sign drops out in the square.
// The square of 1e200 overflows to infinity and ends at the upper limit, and NaN counts as 1.
TEST(YEnvelopeComputer, RepetitionCount)
{
    const struct
    {
        double curvature;
        int32_t expected;
    } cases[] = {{0.0625, 1},
                 {0.09, 1},
                 {0.1, 1},
                 {0.13, 1},
                 {0.15, 1},
                 {0.16, 2},
                 {0.25, 4},
                 {0.5, 16},
                 {-0.5, 16},
                 {1, 64},
                 {0, 1},
                 {-1, 64},
                 {1e200, std::numeric_limits<int32_t>::max()},
                 {std::numeric_limits<double>::quiet_NaN(), 1}};
    for (const auto& c : cases)
        EXPECT_EQ(C::RepetitionCount(c.curvature), c.expected) << c.curvature;
}

TEST(YEnvelopeComputer, RepetitionLabels)
{
    const struct
    {
        int32_t type;
        double c, cx;
        const char* expected;
    } cases[] = {
        {0, -0.375, 0, "-37%"},   {1, 0.125, 0, "13%"},          {4, -0.126, 0, "-13%"},
        {2, 0.999, 0, "100%"},    {3, -0.25, 0.5, "50% x -25%"}, {5, 0.5, 0, ""},
        {6, 0.5, 0, ""},          {7, 0.1, 0, "1 stair"},        {7, 0.25, 0, "4 stairs"},
        {8, 0.5, 0, "16 pulses"}, {8, 0, 0, "1 pulse"},          {9, 1, 0, "64 teeth"},
        {9, 0.1, 0, "1 tooth"},   {10, 0, 0, "1 triangle"},      {10, -0.25, 0, "4 triangles"},
        {11, 0.1, 0, "1 wave"},   {11, 0.25, 0, "4 waves"},      {12, 0.5, 0, ""},
    };
    for (const auto& c : cases) {
        YEnvelopePoint point;
        point.Type = c.type;
        point.Curvature = c.c;
        point.CurvatureX = c.cx;
        EXPECT_EQ(YEnvelopeRepetitionLabel(point).ToStdUtf8(), c.expected)
            << "type " << c.type << ", " << c.c;
    }
}

TEST(YEnvelopeComputer, InvalidTypeIsRefusedAndTheOldItemsStay)
{
    YEnvelopeComputer computer(Make({{0, 0}, {1, 1}}));
    // The nearest values outside the valid types 0 to 11 on either side.
    for (const int32_t type : {12, -1}) {
        try {
            computer.Build(Make({{0, 0.5, type}, {1, 1}}));
            // Reached only when Build did not throw; without it a type that is accepted would pass
            // unnoticed.
            ADD_FAILURE() << "type " << type << " built";
        } catch (const YException& error) {
            EXPECT_EQ(error.GetMessage().ToStdUtf8(), AudioTexts::InvalidControlPointType);
            EXPECT_TRUE(error.GetContext().IsEmpty());
            EXPECT_EQ(error.GetCode(), 0);
        }
    }
    // The line from (0, 0) to (1, 1) must still answer after two failed builds. The refused
    // envelopes start at y = 0.5, so 0.25 cannot come from them. Build therefore has to finish the
    // new items before it gives up the old ones.
    EXPECT_DOUBLE_EQ(computer.GetValue(0.25), 0.25);
    // A type that shapes no segment is never looked at: the last point's, or one before a jump.
    EXPECT_NO_THROW(computer.Build(Make({{0, 0}, {1, 1, 12}})));
    EXPECT_NO_THROW(computer.Build(Make({{0, 0, 12}, {1e-9, 1}})));
}

TEST(YEnvelopeComputer, Sse2FlagChoosesTheItemsOnceAtBuild)
{
    // The first four segments are of types 0, 1, 3 and 5, the ones whose items exist in a plain
    // and an SSE2 class. No point is smoothed, so no joint shifts the numbering of the items.
    const YEnvelope envelope =
        Make({{0, 0, 0, 0.5}, {0.2, 1, 1, 0.5}, {0.4, 0, 3, 0.5, 0.5}, {0.6, 1, 5}, {0.8, 0, 1}, {1, 1}});
    const struct
    {
        bool sse2;
        std::vector<const char*> names;
    } cases[] = {
        {false,
         {typeid(C::ItemQuadratic).name(), typeid(C::ItemFourthOrder).name(), typeid(C::ItemBezier).name(),
          typeid(C::ItemCubic).name()}},
        {true,
         {typeid(C::ItemQuadraticSSE).name(), typeid(C::ItemFourthOrderSSE).name(),
          typeid(C::ItemBezierSSE).name(), typeid(C::ItemCubicSSE).name()}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<YEnvelopeComputer> computer;
        {
            // The override ends with this block, before the items are looked at, so the classes
            // found below were chosen during construction.
            YProcessorFeaturesOverride flags(Flags(c.sse2));
            computer = std::make_unique<YEnvelopeComputer>(envelope);
        }
        for (int32_t i = 0; i < 4; ++i) {
            // Item 0 covers the x before the first point, so segment i is item i + 1.
            const C::Item& item = computer->GetItem(i + 1);
            EXPECT_STREQ(typeid(item).name(), c.names[static_cast<size_t>(i)]) << "item " << i + 1;
        }
    }
}

// ---- Rendering -------------------------------------------------------------------------------

// A random envelope of 2 to 12 points at least 0.8/64 apart in 0..1, of every type, with random
// curvatures, smoothing (both kinds, locked sides or not) and y in the range.
YEnvelope RandomEnvelope(std::mt19937& random, bool smoothing)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int32_t> type(0, 11);
    // Shuffling the 64 slots and keeping the first few draws distinct slots without retries;
    // sorting afterwards puts the points in ascending x.
    std::vector<int32_t> slots(64);
    for (int32_t i = 0; i < 64; ++i)
        slots[static_cast<size_t>(i)] = i;
    std::shuffle(slots.begin(), slots.end(), random);
    const int32_t count = std::uniform_int_distribution<int32_t>(2, 12)(random);
    slots.resize(static_cast<size_t>(count));
    std::sort(slots.begin(), slots.end());

    YEnvelope envelope;
    envelope.MinY = unit(random) < 0.5 ? 0.0 : -2.0;
    envelope.MaxY = unit(random) < 0.5 ? 1.0 : 3.0;
    for (const int32_t slot : slots) {
        auto point = std::make_unique<YEnvelopePoint>();
        // A point uses only the first fifth of its slot, which keeps neighbours apart: slot 3 ends
        // at 3.2 / 64 = 0.05 and slot 4 begins at 4 / 64 = 0.0625, so the least distance is
        // 0.0125, far above the 1e-9 that counts as a jump.
        point->X = (slot + 0.2 * unit(random)) / 64.0;
        point->Y = envelope.MinY + (envelope.MaxY - envelope.MinY) * unit(random);
        point->Type = type(random);
        point->Curvature = 2.0 * unit(random) - 1.0;
        point->CurvatureX = 2.0 * unit(random) - 1.0;
        // A continuous draw practically never gives exactly 0, so the straight and
        // single-repetition cases are put in by hand for about one point in ten.
        if (unit(random) < 0.1)
            point->Curvature = 0.0;
        // When smoothing is false the second test is not evaluated and draws nothing, so the two
        // kinds of round use up the random sequence differently.
        if (smoothing && unit(random) < 0.7) {
            point->SmoothX1 = unit(random);
            point->SmoothX2 = unit(random);
            point->SmoothingType = unit(random) < 0.5 ? 0 : 1;
            point->Flags = static_cast<uint8_t>((unit(random) < 0.5 ? YEnvelopePoint::LockSides : 0) |
                                                (unit(random) < 0.5 ? YEnvelopePoint::Proportional : 0));
        }
        envelope.points.Add(point.release());
    }
    return envelope;
}

// Where a value may jump or bend: the ends of the items (points and smoothing ends) and the edges
// of the stairs, pulses, saw teeth and triangles.
std::vector<double> Breakpoints(const YEnvelope& envelope, const YEnvelopeComputer& computer)
{
    std::vector<double> breaks;
    for (int32_t i = 0; i < computer.GetItemCount(); ++i)
        breaks.push_back(computer.GetItem(i).End);
    // Stops before the last point, which shapes no segment.
    for (int32_t i = 0; i + 1 < envelope.points.GetCount(); ++i) {
        const YEnvelopePoint& p = *envelope.points[i];
        // Types 7 to 10 have edges inside the segment. The sines of type 11 run without a jump or
        // corner there and need no entry.
        if (p.Type < 7 || p.Type > 10)
            continue;
        const double n = C::RepetitionCount(p.Curvature);
        // The number of equal parts in the segment: two half periods per pulse, 2n - 1 legs for n
        // triangles, otherwise one part per repetition. For 4 triangles that is 7 legs, so the
        // loop adds the edges at 1/7 to 6/7 of the width and leaves out the segment's own ends.
        const double edges = p.Type == 8 ? 2 * n : (p.Type == 10 ? 2 * n - 1 : n);
        const double width = envelope.points[i + 1]->X - p.X;
        for (double k = 1; k < edges; ++k)
            breaks.push_back(p.X + width * k / edges);
    }
    // NearBreak searches by halving and needs ascending order.
    std::sort(breaks.begin(), breaks.end());
    return breaks;
}

// Tells whether a break lies within two steps of x, both limits included. The search finds the
// first break not below x - 2 * dx; if that one is beyond x + 2 * dx, none is near. Close to a
// jump, rounding in x alone can put a sample on the other side, so the comparison leaves these
// samples out.
bool NearBreak(const std::vector<double>& breaks, double x, double dx)
{
    const auto next = std::lower_bound(breaks.begin(), breaks.end(), x - 2 * dx);
    return next != breaks.end() && *next <= x + 2 * dx;
}

// The x of every sample as the renderers reach it: by repeated addition within the run of one
// item, restarting from x + m * dx at each item; the float renderer raises x to an item's end
// that rounding left it short of.
std::vector<double> SampleXs(const YEnvelopeComputer& computer, double x, double dx, int32_t count,
                             bool floats)
{
    std::vector<double> xs;
    const int32_t last = computer.GetItemCount() - 1;
    int32_t cursor = 0;
    // An x equal to an item's End belongs to the next item. The last item takes whatever remains,
    // so its End is not tested.
    while (cursor < last && x >= computer.GetItem(cursor).End)
        ++cursor;
    while (count > 0) {
        const double end = computer.GetItem(cursor).End;
        int32_t m = count;
        bool advance = false;
        // The rounded-up quotient is the number of samples before end. From x = 0 to 0.5 with dx =
        // 0.25 it is 2: the samples at 0 and 0.25, while the one at 0.5 goes to the next item.
        // Multiplying by 1.0 / dx can round differently from dividing by dx, so changing the form
        // could shift a sample to another item.
        if (cursor < last && std::ceil((end - x) * (1.0 / dx)) < count) {
            // When x is already past a short item, the quotient is negative; the item then gets no
            // samples, and only the cursor moves on. Each pass either moves the cursor or uses up
            // count, so the loop ends.
            m = std::max(0, static_cast<int32_t>(std::ceil((end - x) * (1.0 / dx))));
            advance = true;
        }
        double at = x;
        for (int32_t i = 0; i < m; ++i, at += dx)
            xs.push_back(at);
        // Computed from the start of the run and not taken from at, whose repeated additions round
        // differently.
        x = x + m * dx;
        count -= m;
        if (advance) {
            ++cursor;
            // Only the float renderer does this. Where x is already at or past end, nothing
            // changes.
            if (floats && !(x > end))
                x = end;
        }
    }
    return xs;
}

// The largest term of a polynomial item at x: the scale of its rounding.
double LargestTerm(const C::Item& item, double x)
{
    // The coefficients come highest power first and are walked from the back, so power starts at 1
    // for the constant term. For 2, -3, 1 at x = 2 the terms are 1, 6 and 8, and the result is 8.
    auto largest = [x](std::initializer_list<double> coefficients) {
        double term = 0.0, power = 1.0;
        std::vector<double> a(coefficients);
        for (auto c = a.rbegin(); c != a.rend(); ++c, power *= std::fabs(x))
            term = std::max(term, std::fabs(*c) * power);
        return term;
    };
    // The casts must also match the SSE2 items, as the caller passes those in. An item that
    // matches none gives 0, which leaves no tolerance for rounding in the doubles.
    if (auto* q = dynamic_cast<const C::ItemQuadratic*>(&item))
        return largest({q->curve.a2, q->curve.a1, q->curve.a0});
    if (auto* f = dynamic_cast<const C::ItemFourthOrder*>(&item)) {
        const YQuarticPolynomial& p = f->curve;
        return largest({p.a4, p.a3, p.a2, p.a1, p.a0});
    }
    if (auto* c = dynamic_cast<const C::ItemCubic*>(&item)) {
        const YCubicPolynomial& p = c->curve;
        return largest({p.a3, p.a2, p.a1, p.a0});
    }
    if (auto* b = dynamic_cast<const C::ItemBezier*>(&item)) {
        const YQuadraticBezier& curve = b->curve;
        // A Bezier whose x is linear in t is held as a plain quadratic in x and has no square root
        // to solve.
        if (curve.linear)
            return largest({curve.quadratic.a2, curve.quadratic.a1, curve.quadratic.a0});
        // Solves x(t) = x for t and then measures the terms of y = A * t^2 + B * t + y0. The lower
        // limit of 0 keeps a radicand that rounding made slightly negative from giving NaN.
        const double t = std::sqrt(std::max(0.0, curve.g * x + curve.q)) * curve.inverseG + curve.t0;
        return std::max({std::fabs(curve.A * t * t), std::fabs(curve.B * t), std::fabs(curve.y0)});
    }
    return 0.0; // the other items are the same class in both builds
}

// The index of the first item that ends after x, or the last item when there is none. As in
// SampleXs, an x equal to an End belongs to the next item.
int32_t ItemAt(const YEnvelopeComputer& computer, double x)
{
    int32_t i = 0;
    while (i + 1 < computer.GetItemCount() && computer.GetItem(i).End <= x)
        ++i;
    return i;
}

TEST(YEnvelopeComputer, RenderingMeetsSingleValuesOverRandomEnvelopes)
{
    // A fixed seed repeats the same rounds on every run. The engine's numbers are set by the
    // standard, but those of the distributions and of shuffle are not, so another standard library
    // may give other envelopes.
    std::mt19937 random(20261214);
    int32_t compared = 0;
    for (int32_t round = 0; round < 240; ++round) {
        const bool smoothing = round % 2 == 1;
        const YEnvelope envelope = RandomEnvelope(random, smoothing);
        const double range = envelope.MaxY - envelope.MinY;
        for (const bool sse2 : {false, true}) {
            YProcessorFeaturesOverride flags(Flags(sse2));
            YEnvelopeComputer computer(envelope);
            const std::vector<double> breaks = Breakpoints(envelope, computer);
            for (const int32_t count : {1500, 311}) {
                // The samples run from -0.05 to about 1.05, so the items before the first and
                // after the last point are rendered too.
                const double x0 = -0.05;
                const double dx = 1.1 / count;
                std::vector<double> doubles(static_cast<size_t>(count));
                std::vector<float> floats(static_cast<size_t>(count));
                // Each rendering leaves the computer at the end of its samples; seeking to -1
                // starts the next from the first item again.
                computer.Seek(-1);
                computer.RenderDoubles(doubles.data(), x0, dx, count);
                computer.Seek(-1);
                computer.RenderFloats(floats.data(), x0, dx, count);
                const std::vector<double> xd = SampleXs(computer, x0, dx, count, false);
                const std::vector<double> xf = SampleXs(computer, x0, dx, count, true);
                ASSERT_EQ(xd.size(), doubles.size());
                ASSERT_EQ(xf.size(), floats.size());
                YEnvelopeComputer single(envelope);
                for (size_t i = 0; i < doubles.size(); ++i) {
                    // The two renderers may reach slightly different x for the same sample, so the
                    // sample is skipped when either x is near a break.
                    if (NearBreak(breaks, xd[i], dx) || NearBreak(breaks, xf[i], dx))
                        continue;
                    single.Seek(xd[i]);
                    const double expected = single.GetValue(xd[i]);
                    ASSERT_NEAR(doubles[i], expected, 1e-7 * range)
                        << "round " << round << (sse2 ? " SSE2" : "") << ", sample " << i << " of " << count
                        << ", x = " << xd[i];
                    single.Seek(xf[i]);
                    const double expectedFloat = single.GetValue(xf[i]);
                    // Besides the tolerance, the rounding of the value to a float.
                    ASSERT_NEAR(floats[i], expectedFloat, 1e-6 * range + std::fabs(expectedFloat) * 0x1p-24)
                        << "round " << round << (sse2 ? " SSE2" : "") << ", float sample " << i << " of "
                        << count << ", x = " << xf[i];
                    ++compared;
                }
            }
        }
    }
    // Both counts together give 240 * 2 * 1811 = 869280 samples, of which more than 720000 must
    // have been compared. This keeps NearBreak from skipping so much that the test passes without
    // checking anything.
    EXPECT_GT(compared, 240 * 2 * 1500);
}

TEST(YEnvelopeComputer, Sse2ItemsMeetPlainItemsInTheLastBits)
{
    std::mt19937 random(71);
    for (int32_t round = 0; round < 120; ++round) {
        const YEnvelope envelope = RandomEnvelope(random, round % 2 == 1);
        std::unique_ptr<YEnvelopeComputer> plain, vector;
        {
            YProcessorFeaturesOverride flags(Flags(false));
            plain = std::make_unique<YEnvelopeComputer>(envelope);
        }
        {
            YProcessorFeaturesOverride flags(Flags(true));
            vector = std::make_unique<YEnvelopeComputer>(envelope);
        }
        const int32_t count = 777;
        const double x0 = -0.01;
        const double dx = 1.02 / count;
        std::vector<double> plainDoubles(count), vectorDoubles(count);
        std::vector<float> plainFloats(count), vectorFloats(count);
        plain->RenderDoubles(plainDoubles.data(), x0, dx, count);
        vector->RenderDoubles(vectorDoubles.data(), x0, dx, count);
        plain->Seek(x0);
        vector->Seek(x0);
        plain->RenderFloats(plainFloats.data(), x0, dx, count);
        vector->RenderFloats(vectorFloats.data(), x0, dx, count);
        // Rebuilds the x of the double renderer. It also serves for the floats, since x is used
        // below only to find the item and the size of its terms.
        const std::vector<double> xs = SampleXs(*plain, x0, dx, count, false);
        for (int32_t i = 0; i < count; ++i) {
            const double x = xs[static_cast<size_t>(i)];
            // The tolerance follows the largest term and not the value: when large terms cancel to
            // a small result, the rounding of the large ones remains. A term of 1000 allows 8 *
            // 2.2e-16 * 1000, about 1.8e-12.
            const double term = LargestTerm(vector->GetItem(ItemAt(*vector, x)), x);
            const double ulps = 8 * std::numeric_limits<double>::epsilon() * term;
            ASSERT_NEAR(vectorDoubles[i], plainDoubles[i], ulps) << "round " << round << ", sample " << i;
            // The distance to the next float, 2^-24 at 0.5. A difference in the last bits of the
            // double can tip the conversion to the neighbouring float, so one such step is allowed
            // besides ulps.
            const float floatUlp =
                std::nextafter(std::fabs(plainFloats[i]), INFINITY) - std::fabs(plainFloats[i]);
            ASSERT_NEAR(vectorFloats[i], plainFloats[i], ulps + floatUlp)
                << "round " << round << ", sample " << i;
        }
    }
}

TEST(YEnvelopeComputer, SeekBackMatchesAFreshComputer)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(-0.1, 1.1);
    for (int32_t round = 0; round < 100; ++round) {
        const YEnvelope envelope = RandomEnvelope(random, true);
        YEnvelopeComputer computer(envelope);
        // Walks the computer forward through the whole envelope, so that most of the seeks that
        // follow go back.
        for (double x = -0.1; x < 1.1; x += 0.013)
            computer.GetValue(x);
        for (int32_t i = 0; i < 20; ++i) {
            const double x = unit(random);
            computer.Seek(x);
            YEnvelopeComputer fresh(envelope);
            // Exact equality: after Seek the answer may depend only on x, not on where the
            // computer stood before.
            EXPECT_EQ(computer.GetValue(x), fresh.GetValue(x)) << "round " << round << ", x = " << x;
            EXPECT_EQ(computer.GetLastX(), x);
        }
        // The envelope's own single-value call must agree with a computer built from it.
        EXPECT_EQ(envelope.ValueAt(0.5), YEnvelopeComputer(envelope).GetValue(0.5));
    }
}

TEST(YEnvelopeComputer, DegenerateStepsRenderWithTheItemAtTheStart)
{
    const YEnvelope envelope = Make({{0, 0, 0, 0.5}, {0.5, 1, 7, 0.5}, {1, 0}});
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double dx : {0.0, 1e-300, 1e-12, -0.01, inf, nan}) {
        YEnvelopeComputer computer(envelope);
        const double first = YEnvelopeComputer(envelope).GetValue(0.3);
        // -7 lies outside the envelope's range 0..1, so a sample that was not written cannot pass
        // for a value.
        std::vector<double> doubles(1000, -7);
        computer.RenderDoubles(doubles.data(), 0.3, dx, 1000);
        std::vector<float> floats(1000, -7);
        computer.Seek(0.3);
        computer.RenderFloats(floats.data(), 0.3, dx, 1000);
        EXPECT_DOUBLE_EQ(doubles[0], first) << "dx = " << dx;
        EXPECT_FLOAT_EQ(floats[0], static_cast<float>(first)) << "dx = " << dx;
        // For these steps 1000 samples move x by no more than 1e-9, so every sample must stay at
        // the first value. For the negative, infinite and NaN steps only the first sample is
        // checked.
        if (dx == 0 || dx == 1e-300 || dx == 1e-12) {
            for (size_t i = 0; i < doubles.size(); ++i) {
                ASSERT_NEAR(doubles[i], first, 1e-6) << "dx = " << dx << ", sample " << i;
                ASSERT_NEAR(floats[i], first, 1e-6) << "dx = " << dx << ", sample " << i;
            }
        }
    }
    // Nothing is written for no samples.
    YEnvelopeComputer computer(envelope);
    double sentinel = -7;
    computer.RenderDoubles(&sentinel, 0.3, 0.1, 0);
    computer.RenderDoubles(&sentinel, 0.3, 0.1, -5);
    EXPECT_EQ(sentinel, -7);
}

TEST(YEnvelopeComputer, RunsCrossEveryItem)
{
    // Samples in the middle of the items, none in the short second one (its run length comes out
    // below 0): the values step through the segments in order, as GetValue gives them.
    const YEnvelope envelope = Make({{0.1, 0.2}, {0.13, 0.8, 8, 0.5}, {0.31, 0.4, 0, 0.7}, {0.9, 0.9}});
    YEnvelopeComputer computer(envelope);
    std::vector<double> out(10);
    // The first item ends at 0.1 and takes the sample at 0.05. At x = 0.15 the second gives (0.13
    // - 0.15) * 10 = -0.2 and takes none. The third takes 0.15 and 0.25, the fourth the six from
    // 0.35 to 0.85, and the last one 0.95: ten in all.
    computer.RenderDoubles(out.data(), 0.05, 0.1, 10);
    YEnvelopeComputer single(envelope);
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_NEAR(out[static_cast<size_t>(i)], single.GetValue(0.05 + i * 0.1), 1e-12) << "sample " << i;
    // The position left behind is the x after the last sample, 0.05 + 10 * 0.1, and not that of
    // the last sample, 0.95.
    EXPECT_NEAR(computer.GetLastX(), 1.05, 1e-12);
}

// The edges count as inside, with a tolerance that lets 1e-21 through and stops 1e-19. At the
// upper edge 2 + 1e-21 is the same double as 2.
TEST(YDoubleRect, ContainsWithinTolerance)
{
    const YDoubleRect rect{0, 0, 1, 2};
    const struct
    {
        double x, y;
        bool inside;
    } cases[] = {{0.5, 1, true},       {0, 0, true},       {1, 2, true},      {-1e-21, 0, true},
                 {1, 2 + 1e-21, true}, {-1e-19, 0, false}, {0.5, 2.1, false}, {2, 1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(rect.Contains(c.x, c.y), c.inside) << c.x << ", " << c.y;
}

} // namespace
