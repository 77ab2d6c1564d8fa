// Replays the malformed image and alpha-mask files kept under fixtures (fuzz findings among them):
// each load ends in an image or a YException, never a fault, and what loads goes on through the
// operations the fuzz targets run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/YException.h"
#include "io/StreamTestSupport.h"
#include "io/YMemoryStream.h"
#include "windowing/YAlphaMask.h"
#include "windowing/YBitmap.h"

namespace {

// Feeds each regular file of the format's fixture folder to load, skipping .md notes, and returns
// how many it ran. A YException is an accepted end; an exception of another type is not caught
// here and fails the test.
template <class Load> int Replay(const char* format, Load load)
{
    const std::filesystem::path folder = std::filesystem::path(Y_FIXTURES_DIR) / "malformed" / format;
    int replayed = 0;
    // A format without a folder counts as zero files, not as a failure.
    if (!std::filesystem::is_directory(folder))
        return replayed;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md")
            continue;
        const streamtest::Bytes bytes = streamtest::ReadFile(entry.path().string());
        try {
            load(bytes);
        } catch (const YException& error) {
            EXPECT_FALSE(error.GetMessage().IsEmpty()) << entry.path().filename().string();
        }
        // Counts refused files as well as loaded ones.
        ++replayed;
    }
    return replayed;
}

TEST(MalformedImages, EveryKeptInputEndsCleanly)
{
    Replay("tga", [](const streamtest::Bytes& bytes) {
        YMemoryStream stream;
        stream.Attach(bytes.data(), static_cast<int32_t>(bytes.size()));
        YBitmap bitmap;
        bitmap.LoadTGA(stream, false);
        YAlphaMask mask;
        // Reached only when the load did not throw.
        bitmap.ExtractAlphaMask(mask);
    });
    Replay("png", [](const streamtest::Bytes& bytes) {
        YMemoryStream stream;
        stream.Attach(bytes.data(), static_cast<int32_t>(bytes.size()));
        YBitmap bitmap;
        bitmap.LoadPNG(stream);
        // An image without width has nothing to save, so only a loaded one is written back.
        if (bitmap.GetWidth() > 0) {
            YMemoryStream saved;
            bitmap.SavePNG(saved);
        }
    });
    const int masks = Replay("mask", [](const streamtest::Bytes& bytes) {
        YAlphaMask mask;
        mask.LoadFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()));
        mask.BuildRuns();
        YBitmap bitmap;
        mask.ToBitmap(bitmap, YColor{1, 2, 3, 255});
        // Goes back from the bitmap into the same mask, so extraction also meets a mask that
        // already holds data.
        bitmap.ExtractAlphaMask(mask);
    });
    // Only the mask folder has to hold a file; the counts of the other two formats are not used.
    EXPECT_GE(masks, 1);
}

} // namespace
