// Replays the malformed compressed inputs kept under fixtures (fuzz findings among them): each
// named fault fails with its own message, and every other kept input ends in data or a
// YException, never a fault.
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "CompressionTestSupport.h"

namespace {

using namespace compressiontest;

// Decompresses the stored malformed files of one format at a time and checks how they end. A test
// hands Replay a table from file name to expected message and code; Replay walks the format's
// folder, runs Decompress on the files it finds and looks their names up in that table. This
// limit, 4 << 20 = 4194304 bytes, caps the output of a file that would expand far beyond its size,
// and the same number is filled into one expected message.
constexpr int64_t Limit = 4 << 20;

struct Expected
{
    std::string message;
    int32_t code;
};

template <class Kind> void Replay(const char* format, const std::map<std::string, Expected>& named)
{
    const std::filesystem::path folder = std::filesystem::path(Y_FIXTURES_DIR) / "malformed" / format;
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md")
            continue;
        const std::string name = entry.path().filename().string();
        const auto expected = named.find(name);
        ++replayed;
        // Only YException is caught here; an exception of another type leaves Replay and fails the
        // test through the framework.
        try {
            Decompress<Kind>(streamtest::ReadFile(entry.path().string()), 4096, Limit);
            // Data without an error is accepted only from a file that the table does not name.
            EXPECT_EQ(expected, named.end()) << name << ": read without an error";
        } catch (const YException& error) {
            EXPECT_FALSE(error.GetMessage().IsEmpty()) << name;
            if (expected != named.end()) {
                EXPECT_EQ(error.GetMessage().ToStdUtf8(), expected->second.message) << name;
                EXPECT_EQ(error.GetCode(), expected->second.code) << name;
            }
        }
    }
    // An empty folder would otherwise pass unnoticed. Extra files are welcome, so the count is a
    // lower bound.
    EXPECT_GE(replayed, static_cast<int>(named.size())) << "fixtures missing from " << folder;
    // Unnamed files could make up the count while a named one is gone, so the names are looked up
    // as well.
    for (const auto& [name, expected] : named)
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / name)) << name;
}

std::map<std::string, Expected> NamedFaults(const std::string& extension, const char* checkFixture)
{
    const std::string invalid = IoTexts::InvalidCompressedContent;
    return {
        {"truncated-in-the-middle" + extension, {invalid, 0}},
        {checkFixture + extension, {invalid, 256}},
        {"bomb-beyond-the-limit" + extension,
         {streamtest::Fill(IoTexts::DecompressedDataTooLarge, std::to_string(Limit)), 0}},
    };
}

TEST(MalformedCompressed, ZLibFaultsGiveTheirMessages)
{
    Replay<ZLibKind>("zlib", NamedFaults(".zz", "flipped-adler32"));
}

TEST(MalformedCompressed, BZip2FaultsGiveTheirMessages)
{
    auto named = NamedFaults(".bz2", "flipped-block-crc");
    // A bzip2 stream carries a checksum per block and one for the whole stream, hence one more
    // fault than for zlib.
    named.emplace("flipped-stream-crc.bz2", Expected{IoTexts::InvalidCompressedContent, 256});
    Replay<BZip2Kind>("bzip2", named);
}

} // namespace
