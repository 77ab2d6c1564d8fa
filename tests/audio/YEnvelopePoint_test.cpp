// The XML form of envelope points: what is left out, implied types, older files and locked sides.
#include "audio/YEnvelopePoint.h"

#include <string>

#include <gtest/gtest.h>

#include "xml/XmlTestSupport.h"
#include "xml/YXmlArchive.h"

namespace {

using xmltest::Dump;
using xmltest::Parse;

// Runs single points through Serialize in both directions and compares the outcome with tables.
// The first value of the archive chooses the direction, 1 to store and 0 to load. Storing is
// judged by a text dump of the item, loading by the fields of a point read from markup. Together
// the tables fix which values may be left out, because a loader fills them in again from defaults
// or from other attributes.
std::string Store(YEnvelopePoint point)
{
    YXmlItem item("Point");
    point.Serialize(YXmlArchive{1, &item});
    return Dump(item);
}

// Reads into a newly made point, so attributes absent from the markup show up as its defaults. A
// parse failure is reported with EXPECT because the ASSERT macros cannot be used in a function
// that returns a value.
YEnvelopePoint Load(const std::string& markup)
{
    YXmlItem item;
    EXPECT_TRUE(Parse(item, markup));
    YEnvelopePoint point;
    point.Serialize(YXmlArchive{0, &item});
    return point;
}

TEST(YEnvelopePoint, NewPointDefaults)
{
    YEnvelopePoint point;
    // Together these are the 12 seen in the tables: LockSides is 4 and Proportional 8.
    EXPECT_EQ(point.Flags, YEnvelopePoint::LockSides | YEnvelopePoint::Proportional);
    EXPECT_EQ(point.Type, 1);
    EXPECT_EQ(point.SmoothingType, 0);
    EXPECT_EQ(point.X, 0.0);
    EXPECT_EQ(point.Curvature, 0.0);
}

TEST(YEnvelopePoint, Storing)
{
    struct Case
    {
        const char* name;
        YEnvelopePoint point;
        std::string expected;
    };
    auto make = [](auto change) {
        YEnvelopePoint point;
        change(point);
        return point;
    };
    // The type is left out when the curvature implies it: type 1 for a straight segment, type 2
    // for a curved one. So type 2 with curvature 0.5 is not written, but type 2 with curvature 0
    // is, as "Mode 3". The flags are written even at their default.
    const Case cases[] = {
        {"default point", YEnvelopePoint{}, "Point[Flags=12]"},
        {"left end point", make([](YEnvelopePoint& p) { p.Flags = 13; }), "Point[Flags=13]"},
        {"right end point", make([](YEnvelopePoint& p) { p.Flags = 13, p.X = 1; }), "Point[Flags=13,x=1]"},
        {"curved, implied type", make([](YEnvelopePoint& p) { p.Curvature = 0.5, p.Type = 2; }),
         "Point[c=0.5,Flags=12]"},
        {"straight with type 3", make([](YEnvelopePoint& p) { p.Type = 2; }), "Point[Flags=12,Type=Mode 3]"},
        {"sorted attributes, twelve digits", make([](YEnvelopePoint& p) {
             // Twelve significant digits remain, and leading zeros do not count:
             // 0.0285714285714286 becomes 0.0285714285714. Type 0 is not the implied one, so it is
             // written.
             p.Type = 0, p.SmoothX1 = 1, p.X = 0.381355932203389, p.Y = 0.0285714285714286;
         }),
         "Point[Flags=12,SmoothX1=1,Type=Mode 1,x=0.381355932203,y=0.0285714285714]"},
        {"tiny numbers", make([](YEnvelopePoint& p) { p.X = 1e-10, p.Y = 1e-21; }),
         "Point[Flags=12,x=1e-010]"},
        {"free sides", make([](YEnvelopePoint& p) { p.Flags = 8, p.SmoothX1 = 0.25, p.SmoothX2 = 0.75; }),
         "Point[Flags=8,SmoothX1=0.25,SmoothX2=0.75]"},
        {"locked sides leave SmoothX2 out",
         make([](YEnvelopePoint& p) { p.SmoothX1 = 0.25, p.SmoothX2 = 0.75; }),
         "Point[Flags=12,SmoothX1=0.25]"},
        {"smoothing type and cx", make([](YEnvelopePoint& p) {
             // The names count from one and the values from zero, so smoothing type 1 is "Mode 2".
             // The order of the attributes ignores case, which puts c and cx before Flags.
             p.SmoothingType = 1, p.CurvatureX = -0.5, p.Type = 3, p.Curvature = 0.1;
         }),
         "Point[c=0.1,cx=-0.5,Flags=12,SmoothingType=Mode 2,Type=Free 1]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Store(c.point), c.expected) << c.name;
    }

    // Storing over an item removes what is now left out.
    YXmlItem item;
    // Each of these attributes differs from the default point stored below. One left behind would
    // come back as a wrong value at the next load.
    ASSERT_TRUE(Parse(item, "<Point x=\"0.5\" Type=\"Sines\" SmoothingType=\"Mode 2\"/>"));
    YEnvelopePoint point;
    point.Serialize(YXmlArchive{1, &item});
    EXPECT_EQ(Dump(item), "Point[Flags=12]");
}

TEST(YEnvelopePoint, Loading)
{
    struct Case
    {
        const char* name;
        const char* markup;
        double x, y, curvature, curvatureX, smooth1, smooth2;
        int32_t type, smoothingType, flags;
    };
    // Curvatures are limited to -1 to 1, so c = 3 gives 1 and cx = -2 gives -1. The older fixed =
    // 3 is added to the default flags, 12 + 3 = 15. An unknown type name gives type 0 even with c
    // = 0.5, where a missing name would give the implied type 2. Names match whatever their case,
    // as "free 1" shows.
    const Case cases[] = {
        {"curvature limited, implied type", "<Point Flags=\"12\" c=\"3\"/>", 0, 0, 1, 0, 0, 0, 2, 0, 12},
        {"older fixed bits", "<Point fixed=\"3\"/>", 0, 0, 0, 0, 0, 0, 1, 0, 15},
        {"locked sides copy SmoothX1", "<Point Flags=\"4\" SmoothX1=\"0.25\" SmoothX2=\"0.75\"/>", 0, 0, 0, 0,
         0.25, 0.25, 1, 0, 4},
        {"free sides", "<Point Flags=\"8\" SmoothX1=\"0.25\" SmoothX2=\"0.75\"/>", 0, 0, 0, 0, 0.25, 0.75, 1,
         0, 8},
        {"names and numbers",
         "<Point x=\"0.5\" y=\"-1\" cx=\"-2\" Type=\"free 1\" SmoothingType=\"Mode 2\"/>", 0.5, -1, 0, -1, 0,
         0, 3, 1, 12},
        {"unknown names are 0", "<Point Type=\"Spiral\" SmoothingType=\"odd\" c=\"0.5\"/>", 0, 0, 0.5, 0, 0,
         0, 0, 0, 12},
        {"stored forms of other writers",
         "<Point x=\"1.000000000000\" y=\"1e-010\" Type=\"Mode 2\" SmoothingType=\"Mode 1\" Flags=\"13\"/>",
         1, 1e-10, 0, 0, 0, 0, 1, 0, 13},
        {"nothing", "<Point/>", 0, 0, 0, 0, 0, 0, 1, 0, 12},
    };
    for (const Case& c : cases) {
        const YEnvelopePoint point = Load(c.markup);
        EXPECT_DOUBLE_EQ(point.X, c.x) << c.name;
        EXPECT_DOUBLE_EQ(point.Y, c.y) << c.name;
        EXPECT_DOUBLE_EQ(point.Curvature, c.curvature) << c.name;
        EXPECT_DOUBLE_EQ(point.CurvatureX, c.curvatureX) << c.name;
        EXPECT_DOUBLE_EQ(point.SmoothX1, c.smooth1) << c.name;
        EXPECT_DOUBLE_EQ(point.SmoothX2, c.smooth2) << c.name;
        EXPECT_EQ(point.Type, c.type) << c.name;
        EXPECT_EQ(point.SmoothingType, c.smoothingType) << c.name;
        EXPECT_EQ(point.Flags, c.flags) << c.name;
    }
}

TEST(YEnvelopePoint, TypeNames)
{
    EXPECT_EQ(YEnvelopeItemTypeName(0).ToStdUtf8(), "Mode 1");
    EXPECT_EQ(YEnvelopeItemTypeName(11).ToStdUtf8(), "Sines");
    // One past the last type, 11. An index outside the table, here or below it as with -1, gives
    // an empty name.
    EXPECT_TRUE(YEnvelopeItemTypeName(12).IsEmpty());
    EXPECT_EQ(YEnvelopeSmoothingTypeName(1).ToStdUtf8(), "Mode 2");
    EXPECT_TRUE(YEnvelopeSmoothingTypeName(-1).IsEmpty());
}

} // namespace
