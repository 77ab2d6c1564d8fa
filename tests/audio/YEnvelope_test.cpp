// The envelope model: segment lookup, smoothing ranges, selection, ordering, normalisation and the
// XML form, down to the bytes of a stored file.
#include "audio/YEnvelope.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CoreTexts.h"
#include "core/YException.h"
#include "xml/XmlTestSupport.h"
#include "xml/YXmlArchive.h"

namespace {

using xmltest::Dump;
using xmltest::Parse;

// Short names for the point flags that the cases below combine with |, which is why they are kept
// as uint8_t like PointSpec::flags.
constexpr uint8_t FixedX = YEnvelopePoint::FixedX;
constexpr uint8_t FixedY = YEnvelopePoint::FixedY;
constexpr uint8_t Selected = YEnvelopePoint::Selected;
// The flags a PointSpec gets when it names none: both sides share SmoothX1 and reach equally far,
// as the smoothing cases below show.
constexpr uint8_t NewFlags = YEnvelopePoint::LockSides | YEnvelopePoint::Proportional;

struct PointSpec
{
    double x;
    double y = 0.0;
    uint8_t flags = NewFlags;
    int tag = 0; // names the point in orders
};

// Builds an envelope straight from the specs and neither sorts nor normalises it, so a test can
// start from points that are out of order, outside the limits or on top of each other.
YEnvelope Make(const std::vector<PointSpec>& specs)
{
    YEnvelope envelope;
    for (const PointSpec& spec : specs) {
        auto point = std::make_unique<YEnvelopePoint>();
        point->X = spec.x;
        point->Y = spec.y;
        point->Flags = spec.flags;
        point->Type = spec.tag; // the tests below read the type back as the point's name
        // release() gives up the unique_ptr's hold, so from here the envelope's list is the one
        // that keeps the point.
        envelope.points.Add(point.release());
    }
    return envelope;
}

std::vector<double> Xs(const YEnvelope& envelope)
{
    std::vector<double> xs;
    for (const YEnvelopePoint* point : envelope.points)
        xs.push_back(point->X);
    return xs;
}

// Gives the points' names in list order. As equal x values cannot tell two points apart, this is
// what shows which point was moved, kept or deleted.
std::vector<int> Tags(const YEnvelope& envelope)
{
    std::vector<int> tags;
    for (const YEnvelopePoint* point : envelope.points)
        tags.push_back(point->Type);
    return tags;
}

// Writes the envelope into a fresh item and returns it as text, in the form
// name[attributes](sub-items). The leading 1 in the archive selects storing and 0 selects loading;
// one Serialize serves both, hence the non-const reference.
std::string Store(YEnvelope& envelope)
{
    YXmlItem item("Envelope");
    envelope.Serialize(YXmlArchive{1, &item});
    return Dump(item);
}

// Reads an envelope from markup through the loading direction of Serialize, which also normalises
// the points. The parse check is an EXPECT because gtest's ASSERT macros return without a value
// and so do not compile in a function that returns one.
YEnvelope Load(const std::string& markup)
{
    YXmlItem item;
    EXPECT_TRUE(Parse(item, markup)) << markup;
    YEnvelope envelope;
    envelope.Serialize(YXmlArchive{0, &item});
    return envelope;
}

// The result is the index of the point that starts the segment, and a point belongs to the segment
// on its right: 0.5 gives 1, not 0. Left of the first point it is -1. From the last point on it is
// the number of points, 3 here, not the last index 2, so callers must check it before indexing. An
// empty envelope gives 0, which is again its number of points.
TEST(YEnvelope, FindSegment)
{
    const YEnvelope envelope = Make({{0}, {0.5}, {1}});
    const struct
    {
        double x;
        int32_t expected;
    } cases[] = {{-0.1, -1}, {0, 0}, {0.25, 0}, {0.5, 1}, {0.7, 1}, {1, 3}, {2, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(envelope.FindSegment(c.x), c.expected) << "x = " << c.x;
    EXPECT_EQ(YEnvelope().FindSegment(0.5), 0);
}

// The range is how far smoothing may reach on each side, at most halfway to the neighbour; the
// ends are the part of it that SmoothX1 and SmoothX2 use up. The halfway limit keeps the smoothing
// of two neighbours from overlapping.
TEST(YEnvelope, SmoothingRangesAndEnds)
{
    constexpr uint8_t Free = YEnvelopePoint::LockSides; // proportional clear
    struct Case
    {
        const char* name;
        std::vector<PointSpec> points;
        int32_t index;
        double smooth1, smooth2;
        double left, right;  // the range
        double startS, endS; // the ends
    };
    // In the first case the point at 0.2 has half-distances 0.1 and 0.4 to its neighbours.
    // Proportional takes the smaller for both sides, so the range is 0.1 to 0.3, and a smoothing
    // of 0.5 gives 0.15 and 0.25. With Proportional clear the right side keeps its 0.4, which
    // gives the range 0.1 to 0.6 and the ends 0.15 and 0.4. An end point has one neighbour and
    // mirrors that side, so its range may pass the limits of the envelope, as -0.2 does.
    const Case cases[] = {
        {"proportional, the smaller side", {{0}, {0.2}, {1}}, 1, 0.5, 0, 0.1, 0.3, 0.15, 0.25},
        {"proportional first point", {{0}, {0.4}}, 0, 1, 0, -0.2, 0.2, -0.2, 0.2},
        {"proportional last point", {{0}, {0.4}}, 1, 1, 0, 0.2, 0.6, 0.2, 0.6},
        {"free sides, halfway to each neighbour", {{0}, {0.2, 0, Free}, {1}}, 1, 0.5, 0, 0.1, 0.6, 0.15, 0.4},
        {"free first point mirrors its right side", {{0, 0, Free}, {0.4}}, 0, 0.5, 0, -0.2, 0.2, -0.1, 0.1},
        {"free last point mirrors its left side", {{0}, {0.4, 0, Free}}, 1, 0.5, 0, 0.2, 0.6, 0.3, 0.5},
        {"the only point does not smooth", {{0.3}}, 0, 1, 0, 0.3, 0.3, 0.3, 0.3},
        {"unlocked sides use SmoothX2",
         {{0}, {0.2, 0, YEnvelopePoint::Proportional}, {1}},
         1,
         0.5,
         1,
         0.1,
         0.3,
         0.15,
         0.3},
    };
    for (const Case& c : cases) {
        YEnvelope envelope = Make(c.points);
        // Both values are set in every case, but with LockSides SmoothX1 serves both sides and
        // SmoothX2 has no effect. The last case clears LockSides, so its SmoothX2 of 1 carries the
        // right end all the way to 0.3.
        envelope.points[c.index]->SmoothX1 = c.smooth1;
        envelope.points[c.index]->SmoothX2 = c.smooth2;
        // No case expects -9, so an output that was left unwritten fails the comparison.
        double left = -9, right = -9;
        envelope.GetSmoothingRange(c.index, left, right);
        EXPECT_DOUBLE_EQ(left, c.left) << c.name;
        EXPECT_DOUBLE_EQ(right, c.right) << c.name;
        envelope.GetSmoothingEnds(c.index, left, right);
        EXPECT_DOUBLE_EQ(left, c.startS) << c.name;
        EXPECT_DOUBLE_EQ(right, c.endS) << c.name;
    }
    double left = 0, right = 0;
    // Index 1 is the first one past a single point. The exception is caught by hand, not with
    // EXPECT_THROW, because its message is compared too.
    try {
        Make({{0}}).GetSmoothingRange(1, left, right);
        ADD_FAILURE() << "no exception";
    } catch (const YException& error) {
        EXPECT_EQ(error.GetMessage().ToStdUtf8(), CoreTexts::IndexOutOfRange);
    }
}

// Being fixed in either axis is enough to survive DeleteSelected: 1 and 6 are fixed in x, 4 in y,
// and 3 is not selected, so 2 and 5 go. Selecting makes no such difference, and SelectAll takes
// the fixed points as well.
TEST(YEnvelope, Selection)
{
    YEnvelope envelope = Make({{0, 0, NewFlags | FixedX | Selected, 1},
                               {0.2, 0, NewFlags | Selected, 2},
                               {0.4, 0, NewFlags, 3},
                               {0.6, 0, NewFlags | FixedY | Selected, 4},
                               {0.8, 0, NewFlags | Selected, 5},
                               {1, 0, NewFlags | FixedX | Selected, 6}});
    EXPECT_EQ(envelope.CountSelected(), 5);
    envelope.DeleteSelected();
    EXPECT_EQ(Tags(envelope), (std::vector<int>{1, 3, 4, 6})) << "fixed points stay";
    envelope.SelectAll();
    EXPECT_EQ(envelope.CountSelected(), 4);
    envelope.DeselectAll();
    EXPECT_EQ(envelope.CountSelected(), 0);
    // Deselecting clears the one bit and leaves the point's other flags as they were.
    EXPECT_EQ(envelope.points[0]->Flags, NewFlags | FixedX);
}

// A point goes when both its x and its y match those of the point kept before it, and the first of
// a run is the one that stays. The match has a tolerance: 1e-21 and 0 are different doubles, yet
// point 3 counts as lying on point 1.
TEST(YEnvelope, RemoveDuplicates)
{
    YEnvelope envelope = Make({{0, 0, NewFlags, 1},
                               {0, 0, NewFlags, 2},
                               {1e-21, 0, NewFlags, 3},
                               {0, 1, NewFlags, 4},
                               {0.5, 1, NewFlags, 5},
                               {0.5, 1, NewFlags, 6}});
    envelope.RemoveDuplicates();
    // 2 and 3 lie on 1 (3 is compared with 1 after 2 went); 4 differs in y.
    EXPECT_EQ(Tags(envelope), (std::vector<int>{1, 4, 5}));
}

TEST(YEnvelope, AddEndPointsAndAssign)
{
    YEnvelope envelope;
    envelope.MinX = -2;
    envelope.MaxX = 3;
    // The two arguments are the y values; the x values come from MinX and MaxX, so the limits must
    // be set before this call.
    envelope.AddEndPoints(0.25, 0.75);
    ASSERT_EQ(envelope.points.GetCount(), 2);
    EXPECT_EQ(envelope.points[0]->X, -2);
    EXPECT_EQ(envelope.points[0]->Y, 0.25);
    EXPECT_EQ(envelope.points[1]->X, 3);
    EXPECT_EQ(envelope.points[1]->Y, 0.75);
    for (const YEnvelopePoint* point : envelope.points) {
        EXPECT_EQ(point->Flags, 13);
        EXPECT_EQ(point->Type, 1);
    }

    envelope.MinY = -1;
    envelope.MaxY = 4;
    // Each member is moved off its default, because storing leaves out values at their defaults
    // and a member that Assign missed would then not show in the text. StoreLimits has to be
    // copied as well, or the copy's text would lack the limits.
    envelope.DrawingMode = envelope.SnapToGridX = envelope.SnapToGridY = envelope.StoreLimits = true;
    envelope.OverrideUnitsX = 5;
    envelope.OverrideUnitsY = 6;
    envelope.points[1]->SmoothX1 = 0.5;
    YEnvelope copy;
    // The copy starts with two points of its own, so the comparison also shows that Assign
    // replaces points and does not add to them.
    copy.AddEndPoints(9, 9);
    copy.Assign(envelope);
    EXPECT_EQ(Store(copy), Store(envelope));
    envelope.points[1]->Y = 0;
    EXPECT_EQ(copy.points[1]->Y, 0.75) << "the copy has points of its own";
}

// Points whose x values differ by no more than 1e-20 count as level. Among level points those
// fixed in both axes come first, and otherwise the list order is kept.
TEST(YEnvelope, SortTieBreak)
{
    struct Case
    {
        const char* name;
        std::vector<PointSpec> points;
        std::vector<int> order;
    };
    // Near 0.3 neighbouring doubles are about 5.6e-17 apart, so 0.3 + 1e-21 is 0.3 itself and that
    // case is an exact tie; the cases near 0 are the ones that exercise the tolerance. In the
    // chain, points 1 and 2 are 2e-20 apart, but point 3 is within 1e-20 of both and joins them
    // into one level group. It then leads as the point fixed in both axes, and 1 and 2 keep their
    // list order.
    const Case cases[] = {
        {"out of order", {{0.6, 0, NewFlags, 1}, {0.2, 0, NewFlags, 2}, {0.4, 0, NewFlags, 3}}, {2, 3, 1}},
        {"fixed in both axes comes first",
         {{0.5, 0, NewFlags, 1}, {0.5, 0, NewFlags | FixedX | FixedY, 2}},
         {2, 1}},
        {"fixed in x alone keeps its place", {{0.5, 0, NewFlags, 1}, {0.5, 0, NewFlags | FixedX, 2}}, {1, 2}},
        {"both fixed keep their order",
         {{0.5, 0, NewFlags | FixedX | FixedY, 1}, {0.5, 0, NewFlags | FixedX | FixedY, 2}},
         {1, 2}},
        {"points 0.3 and 0.3 + 1e-21 keep their order",
         {{0.3, 0, NewFlags, 1}, {0.3 + 1e-21, 0, NewFlags, 2}},
         {1, 2}},
        {"1e-21 above the next point counts as equal",
         {{1e-21, 0, NewFlags, 1}, {0, 0, NewFlags, 2}},
         {1, 2}},
        {"1e-19 above the next point sorts after it", {{1e-19, 0, NewFlags, 1}, {0, 0, NewFlags, 2}}, {2, 1}},
        {"a chain of points each within 1e-20 of the next counts as level",
         {{2e-20, 0, NewFlags, 1}, {0, 0, NewFlags, 2}, {1e-20, 0, NewFlags | FixedX | FixedY, 3}},
         {3, 1, 2}},
        {"stable among equals",
         {{0.5, 0, NewFlags, 1}, {0.1, 0, NewFlags, 2}, {0.5, 0, NewFlags, 3}, {0.5, 0, NewFlags, 4}},
         {2, 1, 3, 4}},
    };
    for (const Case& c : cases) {
        YEnvelope envelope = Make(c.points);
        envelope.Sort();
        EXPECT_EQ(Tags(envelope), c.order) << c.name;
    }
}

// The order that exchanging neighbours gives: alternating passes over the list that swap two
// neighbours where the second must come first, until a pass swaps nothing.
void SortByExchangingNeighbours(YEnvelope& envelope)
{
    // A positive result means that q belongs before p and the two are exchanged. Level points give
    // 1 only when q is fixed in both axes and p is not; every other tie gives 0, which leaves the
    // pair alone and keeps the order stable.
    envelope.points.BubbleSort([](const YEnvelopePoint& p, const YEnvelopePoint& q) {
        const double difference = p.X - q.X;
        if (difference > 1e-20)
            return 1;
        if (difference < -1e-20)
            return -1;
        const uint8_t both = FixedX | FixedY;
        return (q.Flags & both) == both && (p.Flags & both) != both ? 1 : 0;
    });
}

// Each cluster of x values spans less than 1e-20 and lies far from the next, so being level is
// transitive here. A chain like the one in SortTieBreak must stay out of this list: exchanging
// neighbours would compare its outer points directly and separate them.
TEST(YEnvelope, SortGivesTheOrderOfExchangingNeighbours)
{
    // Many ties: a few x values, some of them apart by less than the tolerance (and, near 0, not
    // equal as doubles), and flags that make points fixed in both axes or not.
    const double xs[] = {0,    1e-21, 5e-21, 9e-21,   1e-18, 1e-18 + 4e-21, -2e-18, -2e-18 - 6e-21,
                         0.25, 0.5,   0.5,   1.0 / 3, 0.75,  0.75 + 1e-21,  1};
    const uint8_t flags[] = {NewFlags,
                             NewFlags | FixedX,
                             NewFlags | FixedY,
                             NewFlags | FixedX | FixedY,
                             FixedX | FixedY | Selected,
                             YEnvelopePoint::Locked};
    // The fixed seed makes each run test the same lists, so a trial number in a failure message
    // can be reproduced.
    std::mt19937 random(20261216);
    for (int trial = 0; trial < 3000; ++trial) {
        // Every tenth trial has up to 399 points and the others up to 39; a count of 0 can come up
        // and covers the empty list.
        const int count = static_cast<int>(random() % (trial % 10 == 0 ? 400 : 40));
        std::vector<PointSpec> specs;
        // The running number is the tag, so no two points share a name and a swapped tie is
        // visible.
        for (int i = 0; i < count; ++i)
            specs.push_back({xs[random() % std::size(xs)], 0, flags[random() % std::size(flags)], i});
        // std::sort may reorder equal x values, which does no harm: both envelopes are built
        // afterwards from the same specs.
        if (trial % 3 == 0) // right to left, the worst case of exchanging neighbours
            std::sort(specs.begin(), specs.end(),
                      [](const PointSpec& a, const PointSpec& b) { return a.x > b.x; });
        YEnvelope sorted = Make(specs);
        sorted.Sort();
        YEnvelope reference = Make(specs);
        SortByExchangingNeighbours(reference);
        ASSERT_EQ(Tags(sorted), Tags(reference)) << "trial " << trial << ", " << count << " points";
    }
}

TEST(YEnvelope, SixtyThousandPointsStoredRightToLeftLoad)
{
    // About 2 MB of points: exchanging neighbours took minutes for them.
    constexpr int Count = 60000;
    std::string markup = "<Envelope>";
    for (int i = 0; i < Count; ++i) {
        // The x values fall from 60000/60001 to 1/60001, all inside the default limits, so
        // clamping does not bring points together. They lie about 1.67e-5 apart, which the six
        // decimals of std::to_string still keep distinct.
        markup += "<Point x=\"" + std::to_string(double(Count - i) / (Count + 1)) + "\" y=\"" +
                  std::to_string(double(i) / Count) + "\"/>";
    }
    markup += "</Envelope>";
    const YEnvelope envelope = Load(markup);
    const std::vector<double> loaded = Xs(envelope);
    // Loading normalises, which shifts a point that stands before a smaller x, so the exact
    // positions are not compared; the checks are that no point is lost and that the order is
    // ascending.
    EXPECT_EQ(loaded.size(), size_t(Count));
    EXPECT_TRUE(std::is_sorted(loaded.begin(), loaded.end()));
    EXPECT_LT(loaded.front(), loaded.back());
}

TEST(YEnvelope, NormalizingDeletesManyPointsInOnePass)
{
    // Points piled on MinX move left of it one after the other and are deleted; deleting each from
    // the list on its own took a quarter of an hour for this many.
    constexpr int Count = 1000000;
    // All of these points have tag 0. Each one with another on the same x after it moves to
    // -1e-10, below MinX, and is deleted; the last has 0.5 after it and stays, which leaves the
    // single 0 in the expected tags.
    std::vector<PointSpec> specs(Count, PointSpec{0.0});
    specs.push_back({0.5, 0, NewFlags, 1});
    specs.push_back({1.0, 0, NewFlags | FixedX, 2});
    YEnvelope envelope = Make(specs);
    envelope.Normalize();
    EXPECT_EQ(Tags(envelope), std::vector<int>({0, 1, 2}));
    EXPECT_EQ(Xs(envelope), std::vector<double>({0.0, 0.5, 1.0}));
}

// Normalize clamps points into the limits, pushes points that meet or pass a neighbour 1e-10 away
// from it, deletes those this drives outside, and sorts. Points fixed in x or locked are not
// pushed, so their neighbours have to give way.
TEST(YEnvelope, Normalize)
{
    constexpr uint8_t End = NewFlags | FixedX;
    struct Case
    {
        const char* name;
        std::vector<PointSpec> points;
        std::vector<double> xs;
        std::vector<int> order;
    };
    // The nudge comes before the sort, and that shows in the result: the free point at 0.7 before
    // 0.3 becomes 0.3 - 1e-10 and keeps its place, while the same two points fixed in x keep their
    // values and change places. In the last case point 1 moves to -1e-10 and is deleted, and point
    // 2 takes over its index. Were that index passed over, point 3 would not be moved off point 2
    // to 1e-10.
    const Case cases[] = {
        {"a point on its successor moves left of it",
         {{0, 0, End, 1}, {0.5, 0, NewFlags, 2}, {0.5, 0, NewFlags, 3}, {1, 0, End, 4}},
         {0, 0.5 - 1e-10, 0.5, 1},
         {1, 2, 3, 4}},
        {"clamped onto the fixed end and deleted",
         {{0, 0, End, 1}, {1, 0, End, 2}, {1.2, 0, NewFlags, 3}},
         {0, 1},
         {1, 2}},
        {"clamped below the start and moved right of it",
         {{0, 0, End, 1}, {-0.5, 0, NewFlags, 2}, {1, 0, End, 3}},
         {0, 1e-10, 1},
         {1, 2, 3}},
        {"a decrease sorts",
         {{0, 0, End, 1}, {0.7, 0, End, 2}, {0.3, 0, End, 3}, {1, 0, End, 4}},
         {0, 0.3, 0.7, 1},
         {1, 3, 2, 4}},
        {"out of order is nudged before the sort",
         {{0, 0, End, 1}, {0.7, 0, NewFlags, 2}, {0.3, 0, NewFlags, 3}, {1, 0, End, 4}},
         {0, 0.3 - 1e-10, 0.3, 1},
         {1, 2, 3, 4}},
        {"locked points stay put",
         {{0.5, 0, NewFlags, 1}, {0.5, 0, NewFlags | YEnvelopePoint::Locked, 2}},
         {0.5 - 1e-10, 0.5},
         {1, 2}},
        {"deleted below MinX, the next one examined in its place",
         {{0, 0, NewFlags, 1}, {0, 0, End, 2}, {0, 0, NewFlags, 3}},
         {0, 1e-10},
         {2, 3}},
    };
    for (const Case& c : cases) {
        YEnvelope envelope = Make(c.points);
        envelope.Normalize();
        const std::vector<double> xs = Xs(envelope);
        // This has to stop the test on a mismatch, since the loop below indexes both lists by the
        // same i.
        ASSERT_EQ(xs.size(), c.xs.size()) << c.name;
        // EXPECT_DOUBLE_EQ allows four units in the last place, far less than the 1e-10 step, so a
        // missing nudge still fails.
        for (size_t i = 0; i < xs.size(); ++i)
            EXPECT_DOUBLE_EQ(xs[i], c.xs[i]) << c.name << ", point " << i;
        EXPECT_EQ(Tags(envelope), c.order) << c.name;
    }

    // MaxY is left at its default of 1, so 3 comes down to 1 and -3 comes up to the MinY of -1.
    YEnvelope clamped = Make({{0.5, 3}, {0.6, -3}});
    clamped.MinY = -1;
    clamped.Normalize();
    EXPECT_EQ(clamped.points[0]->Y, 1);
    EXPECT_EQ(clamped.points[1]->Y, -1);
}

// A type is straight when the curvatures it uses are below 1e-20 in magnitude; one it does not use
// is ignored, however large. The bound itself already counts as curved, which the CurvatureX of
// exactly 1e-20 shows for type 3.
TEST(YEnvelopePoint, IsStraightByTheTypesProperties)
{
    // Types 0-2 and 4 use Curvature, type 3 both, 5 and 6 neither, 7-11 Curvature.
    const bool usesC[12] = {true, true, true, true, true, false, false, true, true, true, true, true};
    const bool usesCx[12] = {false, false, false, true,  false, false,
                             false, false, false, false, false, false};
    for (int32_t type = 0; type < 12; ++type) {
        YEnvelopePoint point;
        point.Type = type;
        EXPECT_TRUE(point.IsStraight()) << "type " << type;
        point.Curvature = 1e-21;
        point.CurvatureX = -1e-21;
        EXPECT_TRUE(point.IsStraight()) << "type " << type << " below 1e-20";
        point.Curvature = -0.5;
        EXPECT_EQ(point.IsStraight(), !usesC[type]) << "type " << type << " with Curvature";
        // Curvature goes back to 0 so that the next check depends on CurvatureX alone.
        point.Curvature = 0;
        point.CurvatureX = 1e-20;
        EXPECT_EQ(point.IsStraight(), !usesCx[type]) << "type " << type << " with CurvatureX";
        // Bit 2 of a type's properties says that it uses Curvature, so the table and IsStraight
        // have to agree for each type.
        EXPECT_EQ((YEnvelopeTypeInfo::Table[type].properties & 2) != 0, usesC[type]) << "type " << type;
    }
    EXPECT_STREQ(YEnvelopeTypeInfo::Table[3].description, "Normal speed, curvature adjustable in both axes.");
    EXPECT_EQ(YEnvelopeTypeInfo::Table[0].properties, 6);
}

// 1e999 is beyond the range of a double and would read as infinity, which would then spread
// through later calculations. Such an attribute leaves its member at the default, while the others
// of the same point are still read. -1e-400 is the opposite case: it is too small for a double and
// becomes zero.
TEST(YEnvelopePoint, NumbersThatAreNotFiniteReadAsMissing)
{
    const struct
    {
        const char* markup;
        double x, y, curvature, smooth1;
        int32_t type;
    } cases[] = {
        {"<Point x=\"1e999\" y=\"0.5\"/>", 0, 0.5, 0, 0, 1},
        {"<Point SmoothX1=\"-1e999\" x=\"0.25\"/>", 0.25, 0, 0, 0, 1},
        {"<Point c=\"1e999\"/>", 0, 0, 0, 0, 1},
        {"<Point y=\"-1e400\" c=\"-1e-400\"/>", 0, 0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        YXmlItem item;
        ASSERT_TRUE(Parse(item, c.markup));
        YEnvelopePoint point;
        point.Serialize(YXmlArchive{0, &item});
        EXPECT_EQ(point.X, c.x) << c.markup;
        EXPECT_EQ(point.Y, c.y) << c.markup;
        EXPECT_EQ(point.Curvature, c.curvature) << c.markup;
        EXPECT_EQ(point.SmoothX1, c.smooth1) << c.markup;
        // The markup has no SmoothX2, so the value expected for it is that of SmoothX1.
        EXPECT_EQ(point.SmoothX2, c.smooth1) << c.markup;
        EXPECT_EQ(point.Type, c.type) << c.markup;
    }
}

TEST(YEnvelope, Storing)
{
    YEnvelope envelope;
    envelope.AddEndPoints(0, 0);
    // Attributes at their defaults are left out: x=0, y=0 and type 1 do not appear, and the second
    // point differs from the first by x=1 alone.
    EXPECT_EQ(Store(envelope), "Envelope(Point[Flags=13],Point[Flags=13,x=1])");

    // Limits are stored only when asked for and when they differ from the defaults.
    envelope.MinX = -1;
    envelope.MaxY = 2;
    EXPECT_EQ(Store(envelope), "Envelope(Point[Flags=13],Point[Flags=13,x=1])");
    envelope.StoreLimits = true;
    envelope.DrawingMode = true;
    envelope.OverrideUnitsY = -7;
    // MinY and MaxX are still 0 and 1 and so stay out even with StoreLimits on. The points keep
    // x=0 and x=1 although MinX is now -1, as storing does not normalise.
    EXPECT_EQ(Store(envelope), "Envelope[DrawingMode=1,MaxY=2,MinX=-1,OverrideUnitsY=-7](Point[Flags=13],"
                               "Point[Flags=13,x=1])");

    // Storing over an item removes the attributes whose values are back at their defaults.
    YXmlItem item;
    ASSERT_TRUE(Parse(item,
                      "<Envelope DrawingMode=\"1\" SnapToGridX=\"1\" SnapToGridY=\"1\" OverrideUnitsX=\"2\" "
                      "OverrideUnitsY=\"3\" MinX=\"-1\" MinY=\"-1\" MaxX=\"2\" MaxY=\"2\"/>"));
    YEnvelope defaults;
    defaults.StoreLimits = true;
    // Doubles near 1 are about 2.2e-16 apart, so this sum is 1, the default. StoreLimits is on so
    // that the four limits are handled at all and their old attributes get removed.
    defaults.MaxX = 1 + 1e-21;
    defaults.Serialize(YXmlArchive{1, &item});
    EXPECT_EQ(Dump(item), "Envelope");

    // Stored again over an earlier form, the points replace its points; other sub-items stay.
    YXmlItem again;
    ASSERT_TRUE(Parse(again, "<Envelope><Point x=\"0.5\"/><Other/><Point x=\"0.7\"/></Envelope>"));
    YEnvelope two;
    two.AddEndPoints(0, 0);
    // The first call replaces the two points that were parsed and the second those of the first
    // call, so the list does not grow. New points go in at the end, which puts Other in front.
    two.Serialize(YXmlArchive{1, &again});
    two.Serialize(YXmlArchive{1, &again});
    EXPECT_EQ(Dump(again), "Envelope(Other,Point[Flags=13],Point[Flags=13,x=1])");
}

// Covers attributes that are present, absent or unreadable. A flag of 2 counts as set, and an
// unreadable limit falls back to its default. StoreLimits is not turned on by finding limits in
// the item.
TEST(YEnvelope, Loading)
{
    const YEnvelope loaded =
        Load("<Envelope DrawingMode=\"1\" SnapToGridY=\"2\" OverrideUnitsX=\"12\" MinX=\"-1\" "
             "MaxY=\"1e999\" MinY=\"x\">"
             "<Point x=\"-3\" Flags=\"13\"/><Point x=\"0.5\" y=\"7\"/><Other/>"
             "<Point x=\"0.25\"/><Point x=\"2\"/></Envelope>");
    EXPECT_TRUE(loaded.DrawingMode);
    EXPECT_FALSE(loaded.SnapToGridX);
    EXPECT_TRUE(loaded.SnapToGridY);
    EXPECT_EQ(loaded.OverrideUnitsX, 12);
    EXPECT_EQ(loaded.OverrideUnitsY, 0);
    EXPECT_EQ(loaded.MinX, -1);
    EXPECT_EQ(loaded.MaxX, 1);
    EXPECT_EQ(loaded.MaxY, 1) << "an overflowing number reads as missing";
    EXPECT_EQ(loaded.MinY, 0);
    EXPECT_FALSE(loaded.StoreLimits);
    // Normalised: clamped into the limits and back in order.
    EXPECT_EQ(Xs(loaded), (std::vector<double>{-1, 0.25 - 1e-10, 0.25, 1}));
    EXPECT_EQ(loaded.points[1]->Y, 1);

    // A load replaces the points.
    YXmlItem item;
    ASSERT_TRUE(Parse(item, "<Envelope><Point x=\"0.25\"/></Envelope>"));
    YEnvelope envelope;
    // These two points must be gone after the load. No end points are added either, so a single
    // stored point loads as a single point.
    envelope.AddEndPoints(0, 1);
    envelope.Serialize(YXmlArchive{0, &item});
    EXPECT_EQ(Xs(envelope), (std::vector<double>{0.25}));
}

// Binary mode keeps line ends as they are in the file, which a comparison of bytes depends on. A
// file that cannot be opened gives an empty string, which the caller has to check for.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

TEST(YEnvelope, StoredFileIsByteExact)
{
    const std::filesystem::path fixture =
        std::filesystem::path(Y_FIXTURES_DIR) / "audio" / "small-envelope.xml";
    const std::string expected = ReadFile(fixture);
    ASSERT_FALSE(expected.empty()) << fixture;

    YEnvelope envelope;
    envelope.MinY = -1;
    envelope.MaxY = 2;
    envelope.StoreLimits = true;
    envelope.DrawingMode = true;
    envelope.OverrideUnitsX = 3;
    envelope.AddEndPoints(-0.5, 1e-10);
    auto middle = std::make_unique<YEnvelopePoint>();
    // Fifteen significant digits, and 1e-10 above, test that numbers are written in exactly the
    // form the file has.
    middle->X = 0.381355932203389;
    middle->Y = 1.5;
    middle->Type = 7;
    middle->Curvature = 0.25;
    middle->SmoothX1 = 0.1;
    middle->Flags |= Selected;
    // Index 1 puts the point between the two end points. Insert takes the place it is given, so
    // the caller keeps the x values in order.
    envelope.points.Insert(1, middle.release());

    YXmlItem root("Envelope");
    envelope.Serialize(YXmlArchive{1, &root});
    EXPECT_EQ(xmltest::Save(root, false), expected);

    // And back: the loaded envelope stores the same bytes.
    YEnvelope loaded;
    // Loading does not set StoreLimits, and without it the second store would leave out MinY and
    // MaxY and differ from the file.
    loaded.StoreLimits = true;
    YXmlItem read;
    ASSERT_TRUE(Parse(read, expected));
    loaded.Serialize(YXmlArchive{0, &read});
    EXPECT_EQ(loaded.points[1]->Type, 7);
    // Only SmoothX1 was set on the point that was stored; loading gives SmoothX2 the same value.
    EXPECT_EQ(loaded.points[1]->SmoothX2, 0.1);
    YXmlItem again("Envelope");
    loaded.Serialize(YXmlArchive{1, &again});
    EXPECT_EQ(xmltest::Save(again, false), expected);
}

} // namespace
