// Replays the malformed compressed inputs kept under fixtures (fuzz findings among them): each
// read ends in data or a YException, never a fault.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "CompressionTestSupport.h"

namespace {

using namespace compressiontest;

template <class Kind> int Replay(const char* format)
{
    const std::filesystem::path folder = std::filesystem::path(Y_FIXTURES_DIR) / "malformed" / format;
    int replayed = 0;
    if (!std::filesystem::is_directory(folder))
        return replayed;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md")
            continue;
        try {
            Decompress<Kind>(streamtest::ReadFile(entry.path().string()), 4096, 4 << 20);
        } catch (const YException& error) {
            EXPECT_FALSE(error.GetMessage().IsEmpty()) << entry.path().filename().string();
        }
        ++replayed;
    }
    return replayed;
}

TEST(MalformedCompressed, EveryKeptInputEndsCleanly)
{
    Replay<ZLibKind>("zlib");
    Replay<BZip2Kind>("bzip2");
}

} // namespace
