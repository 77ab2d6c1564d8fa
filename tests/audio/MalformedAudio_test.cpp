// Replays the malformed audio files kept under fixtures (fuzz findings among them): each reader
// refuses the files written for one fault with a YException, the file loader ends every kept file
// in a YException or a whole buffer, and nothing faults.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "audio/AudioTestSupport.h"
#include "audio/YAudioSampleBuffer.h"
#include "core/YException.h"
#include "io/StreamTestSupport.h"

namespace {

using namespace audiotest;

// Walks one folder per format and sends each file through two paths: the format's own reader on
// the bytes in memory, then the general file loader on the path. Both work on one buffer, so the
// second load also meets whatever the first left behind. A load that throws must carry a message,
// and one that returns must pass ExpectGuards.
std::filesystem::path MalformedFolder(const char* format)
{
    return std::filesystem::path(Y_FIXTURES_DIR) / "malformed" / format;
}

TEST(MalformedAudio, EveryKeptFileIsRefusedByItsReader)
{
    const struct
    {
        const char* format;
        // Null for a folder without a reader of its own; its files go through LoadFile alone.
        Reader reader;
    } formats[] = {
        {"wav", &YAudioSampleBuffer::LoadWav},   {"aiff", &YAudioSampleBuffer::LoadAiff},
        {"yaf", &YAudioSampleBuffer::LoadYaf},   {"mpeg", &YAudioSampleBuffer::LoadMpeg},
        {"flac", &YAudioSampleBuffer::LoadFlac}, {"audio_file", nullptr},
    };
    int32_t replayed = 0;
    for (const auto& format : formats) {
        const std::filesystem::path folder = MalformedFolder(format.format);
        if (!std::filesystem::is_directory(folder))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = std::string(format.format) + "/" + entry.path().filename().string();
            // Only a name that starts with "fuzz-" may load without an exception; for other files
            // a clean return is a failure.
            const bool fuzzFinding = entry.path().filename().string().rfind("fuzz-", 0) == 0;
            const Bytes bytes = streamtest::ReadFile(entry.path().string());
            YAudioSampleBuffer buffer;
            if (format.reader != nullptr) {
                try {
                    LoadBytes(buffer, bytes, format.reader);
                    EXPECT_TRUE(fuzzFinding) << name << " loaded";
                    ExpectGuards(buffer, name);
                } catch (const YException& error) {
                    EXPECT_FALSE(error.GetMessage().IsEmpty()) << name;
                }
            }
            try {
                buffer.LoadFile(YString::FromUtf8(entry.path().string()));
                EXPECT_GE(buffer.Length, 1) << name;
                ExpectGuards(buffer, name);
            } catch (const YException& error) {
                EXPECT_FALSE(error.GetMessage().IsEmpty()) << name;
            }
            ++replayed;
        }
    }
    // Absent folders are skipped above, so without this floor the test would pass with no fixtures
    // at all.
    EXPECT_GE(replayed, 16);
}

} // namespace
