// Replays the malformed envelope documents kept under fixtures (fuzz findings among them): each
// loads with finite numbers only, builds, renders over its range and answers single values.
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/YEnvelope.h"
#include "audio/YEnvelopeComputer.h"
#include "core/YException.h"
#include "xml/YXmlArchive.h"
#include "xml/YXmlItem.h"

namespace {

// Parses each file as XML, hands the item to an envelope's Serialize and renders the result
// through a computer, in blocks and then value by value. An input that the XML parser refuses ends
// there and needs only an error message. Serialize and the steps after it run outside the try, so
// an exception from them fails the test. Files listed in NamedFaults get a further check of what
// was loaded and of the rendered doubles.
std::vector<double> Xs(const YEnvelope& envelope)
{
    std::vector<double> xs;
    for (const YEnvelopePoint* point : envelope.points)
        xs.push_back(point->X);
    return xs;
}

// What the named inputs load as; the rendered values of the first two are checked too.
const std::map<std::string, std::function<void(const YEnvelope&, const std::vector<double>&)>>& NamedFaults()
{
    // Static and returned by reference, so the iterators that find() and end() give in separate
    // calls belong to the same map and may be compared.
    static const std::map<std::string, std::function<void(const YEnvelope&, const std::vector<double>&)>>
        faults = {
            {"numbers-beyond-double.xml",
             [](const YEnvelope& envelope, const std::vector<double>& values) {
                 EXPECT_EQ(envelope.MaxX, 1);
                 EXPECT_EQ(envelope.MinY, 0);
                 EXPECT_EQ(Xs(envelope), (std::vector<double>{0, 0.5}));
                 EXPECT_EQ(envelope.points[1]->Y, 0);
                 EXPECT_EQ(envelope.points[1]->SmoothX2, 0);
                 for (const double value : values)
                     EXPECT_EQ(value, 0);
             }},
            {"limits-reversed.xml",
             [](const YEnvelope& envelope, const std::vector<double>& values) {
                 // The ASSERT leaves this lambda when the count is not 1, so points[0] is read
                 // only if it exists.
                 ASSERT_EQ(envelope.points.GetCount(), 1);
                 for (const double value : values)
                     EXPECT_EQ(value, envelope.points[0]->Y);
             }},
            {"smoothing-far-beyond-one.xml",
             [](const YEnvelope& envelope, const std::vector<double>&) {
                 EXPECT_EQ(envelope.points.GetCount(), 4);
             }},
            {"limits-at-the-ends-of-double.xml",
             [](const YEnvelope& envelope, const std::vector<double>&) {
                 EXPECT_EQ(envelope.MaxX, 1.7e308);
                 EXPECT_EQ(envelope.points.GetCount(), 4);
             }},
            {"points-on-one-x.xml",
             [](const YEnvelope& envelope, const std::vector<double>& values) {
                 EXPECT_EQ(envelope.points.GetCount(), 5);
                 for (const double value : values)
                     EXPECT_TRUE(std::isfinite(value));
             }},
        };
    return faults;
}

TEST(MalformedEnvelopes, EveryKeptInputLoadsAndRenders)
{
    const std::filesystem::path folder = std::filesystem::path(Y_FIXTURES_DIR) / "malformed" / "envelope";
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        const std::string name = entry.path().filename().string();
        YXmlItem item;
        try {
            item.LoadFromFile(YString::FromUtf8(entry.path().string()));
        } catch (const YException& error) {
            EXPECT_FALSE(error.GetMessage().IsEmpty()) << name;
            // A refused document counts as replayed too, since it went as far as it could.
            ++replayed;
            continue;
        }
        YEnvelope envelope;
        envelope.Serialize(YXmlArchive{0, &item});
        EXPECT_TRUE(std::isfinite(envelope.MinX) && std::isfinite(envelope.MaxX)) << name;
        EXPECT_TRUE(std::isfinite(envelope.MinY) && std::isfinite(envelope.MaxY)) << name;
        for (const YEnvelopePoint* point : envelope.points) {
            for (const double value :
                 {point->X, point->Y, point->Curvature, point->CurvatureX, point->SmoothX1, point->SmoothX2})
                EXPECT_TRUE(std::isfinite(value)) << name;
        }

        YEnvelopeComputer computer(envelope);
        constexpr int32_t Count = 257;
        // 257 samples make 256 steps, which puts the last sample on MaxX: for a range of 0 to 1,
        // dx is 1/256 and sample 256 lies at 1.
        const double dx = (envelope.MaxX - envelope.MinX) / (Count - 1);
        std::vector<double> values(Count);
        std::vector<float> floats(Count);
        computer.RenderDoubles(values.data(), envelope.MinX, dx, Count);
        // The first pass ran through to MaxX, so the computer goes back to the start before the
        // second.
        computer.Seek(envelope.MinX);
        computer.RenderFloats(floats.data(), envelope.MinX, dx, Count);
        for (int32_t k = 0; k < 16; ++k) {
            // Visits the range out of order, so that seeks go backward as well as forward: k * 7 %
            // 17 runs 0, 7, 14, 4, 11, 1 and so on. No value repeats within the 16 rounds, and
            // both ends are met, MinX at k = 0 and MaxX at k = 12.
            const double x = envelope.MinX + (envelope.MaxX - envelope.MinX) * ((k * 7) % 17) / 16.0;
            computer.Seek(x);
            computer.GetValue(x);
        }
        const auto named = NamedFaults().find(name);
        if (named != NamedFaults().end())
            named->second(envelope, values);
        ++replayed;
    }
    EXPECT_GE(replayed, static_cast<int>(NamedFaults().size()));
    // The loop above follows the files it finds, so a listed file that was renamed or removed
    // would otherwise skip its check unnoticed.
    for (const auto& [name, check] : NamedFaults())
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / name)) << name << " is missing";
}

} // namespace
