// Archives: arrays of floats and flags, lists of envelope points in both directions, and the
// storing document.
#include "xml/YXmlArchive.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "XmlTestSupport.h"
#include "audio/YEnvelopePoint.h"
#include "io/StreamTestSupport.h"

namespace {

using namespace xmltest;
using streamtest::ExpectYException;

// Parses the markup into the caller's holder and hands back its address, so the result can be used
// only while that holder lives. A failed parse is reported through EXPECT and the holder is still
// returned, so the test goes on with whatever was loaded.
YXmlItem* Tree(YXmlItem& holder, const std::string& markup)
{
    EXPECT_TRUE(Parse(holder, markup));
    return &holder;
}

TEST(YXmlArchive, FloatRanges)
{
    float values[3] = {0.25f, -1.5f, 1e-7f};
    YXmlItem item("gains");
    // The archive stores when built with 1 and loads when built with 0. The last argument is the
    // index of the first element, so three values from 4 become Level4 to Level6. Six decimals are
    // written, so 1e-7 is stored as 0.000000 and can't be read back.
    YXmlArchive{1, &item}.SerializeFloatRange(values, 3, "Level", 4);
    EXPECT_EQ(Dump(item), "gains[Level4=0.250000,Level5=-1.500000,Level6=0.000000]");

    YXmlItem holder;
    YXmlItem* stored =
        Tree(holder, "<gains Level4=\"0.250000\" Level6=\"2\"><Level5 value=\"0.5\"/></gains>");
    // The 9s would show an element that loading left untouched.
    float loaded[3] = {9, 9, 9};
    YXmlArchive{0, stored}.SerializeFloatRange(loaded, 3, "Level", 4);
    EXPECT_EQ(loaded[0], 0.25f);
    EXPECT_EQ(loaded[1], 0.5f); // a sub-item of the name wins
    EXPECT_EQ(loaded[2], 2.0f);

    YXmlItem missing("gains");
    // The array still holds 0.25 from the load before, so the 0 shows that a missing element is
    // overwritten and not skipped.
    YXmlArchive{0, &missing}.SerializeFloatRange(loaded, 3, "Level", 4);
    EXPECT_EQ(loaded[0], 0.0f);

    YXmlItem brokenHolder;
    YXmlItem* broken = Tree(brokenHolder, "<gains><Level4 other=\"1\"/></gains>");
    // A sub-item of the right name must carry a value attribute. Without it loading throws and
    // doesn't fall back to 0 as for a missing element.
    ExpectYException(
        [&] {
            YXmlArchive{0, broken}.SerializeFloatRange(loaded, 1, "Level", 4);
        },
        "Could not find required attribute (value).", 0, "sub-item without value");

    float many[32];
    for (int i = 0; i < 32; ++i) {
        // Quarters are exact in binary and within six decimals, so the values read back can be
        // compared for equality: element 31 is 31 / 4 = 7.75.
        many[i] = static_cast<float>(i) / 4;
    }
    YXmlItem item32("steps");
    YXmlArchive{1, &item32}.SerializeFloats(many, "Item", 0);
    EXPECT_EQ(item32.GetAttributeCount(), 32);
    EXPECT_EQ(item32.GetAttribute("Item31", "").ToStdUtf8(), "7.750000");
    float back[32] = {};
    YXmlArchive{0, &item32}.SerializeFloats(back, "Item", 0);
    EXPECT_EQ(std::vector<float>(back, back + 32), std::vector<float>(many, many + 32));
}

TEST(YXmlArchive, FlagsDifferingFromTheDefault)
{
    uint8_t flags[4] = {1, 2, 0, 1};
    YXmlItem item("types");
    item.SetAttribute("Type0", "0"); // stale: removed since the byte now equals the default
    // The last two arguments are the first index and the default. With default 1 the bytes at 0, 1
    // and 3 aren't written, and only the 0 at index 2 is.
    YXmlArchive{1, &item}.SerializeFlags(flags, 4, "Type", 0, 1);
    EXPECT_EQ(Dump(item), "types[Type2=0]");

    uint8_t loaded[4] = {7, 7, 7, 7};
    YXmlItem empty("types");
    // An absent flag loads as the default, so the 7s all turn into 1.
    YXmlArchive{0, &empty}.SerializeFlags(loaded, 4, "Type", 0, 1);
    EXPECT_EQ(std::vector<uint8_t>(loaded, loaded + 4), (std::vector<uint8_t>{1, 1, 1, 1}));

    uint8_t zeroDefault[3] = {0, 5, 0};
    YXmlItem other("types");
    // Names count from 10, so the 5 at index 1 becomes Type11, and the zeros equal the default.
    YXmlArchive{1, &other}.SerializeFlags(zeroDefault, 3, "Type", 10, 0);
    EXPECT_EQ(Dump(other), "types[Type11=5]");

    YXmlItem holder;
    YXmlItem* stored = Tree(holder, "<types Type0=\"258\"><Type1 value=\"3\"/></types>");
    // Type0 comes from an attribute, Type1 from the value of a sub-item, and Type2 is absent and
    // takes the default 9.
    YXmlArchive{0, stored}.SerializeFlags(loaded, 3, "Type", 0, 9);
    EXPECT_EQ(std::vector<uint8_t>(loaded, loaded + 3), (std::vector<uint8_t>{2, 3, 9})); // low byte of 258
}

TEST(YXmlArchive, EnvelopePoints)
{
    YList<YEnvelopePoint, 2> points;
    for (int i = 0; i < 3; ++i) {
        auto* point = new YEnvelopePoint;
        // X runs 0, 0.5, 1 and Y runs 1, 0.75, 0.5, all exact in binary, so they are written as
        // short texts.
        point->X = i * 0.5;
        point->Y = 1.0 - i * 0.25;
        points.Add(point);
    }
    YXmlItem item("Envelope");
    YXmlArchive storing{1, &item};
    storing.SerializeEnvelopePoints(points, "Point", true);
    // The first point has no x because a zero X is left out, while Flags is written as 12 although
    // the loop never sets it.
    EXPECT_EQ(Dump(item),
              "Envelope(Point[Flags=12,y=1],Point[Flags=12,x=0.5,y=0.75],Point[Flags=12,x=1,y=0.5])");
    storing.SerializeEnvelopePoints(points, "Point", true); // storing adds, it never replaces
    EXPECT_EQ(item.GetSubItemCount(), 6);

    YXmlItem reread;
    ASSERT_TRUE(Parse(reread, Save(item, false)));
    YList<YEnvelopePoint, 2> loaded;
    // This point is there before loading. The last argument true empties the list first, so the
    // count below is 6 and not 7.
    loaded.Add(new YEnvelopePoint);
    YXmlArchive{0, &reread}.SerializeEnvelopePoints(loaded, "Point", true);
    ASSERT_EQ(loaded.GetCount(), 6);
    for (int32_t i = 0; i < 6; ++i) {
        // The three points were stored twice, so loaded points 3 to 5 repeat 0 to 2.
        EXPECT_DOUBLE_EQ(loaded[i]->X, points[i % 3]->X) << i;
        EXPECT_DOUBLE_EQ(loaded[i]->Y, points[i % 3]->Y) << i;
        EXPECT_EQ(loaded[i]->Flags, 12) << i;
        EXPECT_EQ(loaded[i]->Type, 1) << i;
    }
    // With false the list is kept and the six points are added to the six already there.
    YXmlArchive{0, &reread}.SerializeEnvelopePoints(loaded, "Point", false);
    EXPECT_EQ(loaded.GetCount(), 12);

    // Only sub-items of that name become points.
    YXmlItem holder;
    // Pointer begins with the wanted name and must still be passed over, so the name is matched
    // whole and not as a prefix. The empty Point counts, which gives two points in place of the
    // twelve from before.
    YXmlItem* mixed = Tree(holder, "<Envelope><Point x=\"0.5\"/><Other/><Pointer/><Point/></Envelope>");
    YXmlArchive{0, mixed}.SerializeEnvelopePoints(loaded, "Point", true);
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_DOUBLE_EQ(loaded[0]->X, 0.5);
}

TEST(YXmlDocument, IsAStoringArchiveOverItsOwnRoot)
{
    streamtest::TempFolder folder;
    const std::string path = folder.Path("presets.xml.z");
    {
        YXmlDocument document("Presets");
        EXPECT_TRUE(document.IsStoring());
        // The archive's item is the document's own root, so the Serialize calls and direct edits
        // through item change the same tree that is saved.
        EXPECT_EQ(document.item, &document.GetRoot());
        float gains[2] = {0.5f, 1.0f};
        document.SerializeFloatRange(gains, 2, "Gain", 0);
        document.item->AddSubItem(new YXmlItem("Point"));
        document.SaveToZLibFile(YString::FromUtf8(path));
    }
    YXmlItem loaded;
    // Read into a separate item after the document has gone out of scope, so the result can come
    // only from the file.
    loaded.LoadFromFileZLibOrPlain(YString::FromUtf8(path));
    EXPECT_EQ(Dump(loaded), "Presets[Gain0=0.500000,Gain1=1.000000](Point)");
}

} // namespace
