// The FLAC reader on streams that libFLAC's encoder writes: levels of every width, the acceptance
// rule, damaged streams, the file loader's trial chain, and the flac tool as a second encoder.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/AudioTestSupport.h"
#include "audio/AudioTexts.h"
#include "audio/YAudioSampleBuffer.h"
#include "io/StreamTestSupport.h"

namespace {

using namespace audiotest;
using streamtest::ExpectYException;
using streamtest::TempFolder;
using streamtest::WriteFile;

// Makes interleaved samples with Ramp, encodes them with the Flac helper and checks that LoadFlac
// returns them as floats on the 32-bit scale: each sample is shifted up to 32 bits and multiplied
// by 4.6566134e-10, about 2^-31. The refusal cases mostly alter bytes of one good stream, so that
// each has a single fault. The last tests reach the readers through LoadFile, with files on disk
// that either the helper or outside tools wrote.
std::vector<int32_t> Ramp(int32_t count, int32_t channels, int32_t bits)
{
    const int32_t top = (1 << (bits - 1)) - 1;
    std::vector<int32_t> values;
    // Channel c steps by 7919 * (c + 1) modulo 2 * top + 1, which keeps values within -top..top
    // and makes the channels differ. With 8 bits, top is 127 and frame 1 of channel 0 gives 7919 %
    // 255 = 14, less 127 = -113.
    for (int32_t i = 0; i < count; ++i)
        for (int32_t c = 0; c < channels; ++c)
            values.push_back(
                static_cast<int32_t>((int64_t(i) * 7919 * (c + 1)) % (2 * int64_t(top) + 1) - top));
    // The formula stops at -top, so the one value below it has to be set by hand. The width test
    // relies on it to see -1.0 in the first sample.
    values[0] = -top - 1; // the most negative sample
    return values;
}

TEST(YAudioSampleBufferFlac, EveryWidthReachesTheThirtyTwoBitFullScale)
{
    // 2^(32 - bits) moves every width to the same level; 12 and 20 bits included.
    for (int32_t bits : {8, 12, 16, 20, 24}) {
        for (int32_t channels : {1, 2, 6}) {
            const std::string name =
                std::to_string(bits) + " bits, " + std::to_string(channels) + " channels";
            const std::vector<int32_t> samples = Ramp(5000, channels, bits);
            YAudioSampleBuffer buffer;
            LoadBytes(buffer, Flac(channels, bits, 44100, samples), &YAudioSampleBuffer::LoadFlac);
            ASSERT_EQ(buffer.Length, 5000) << name;
            ASSERT_EQ(buffer.ChannelCount, channels) << name;
            EXPECT_EQ(buffer.SampleRate, 44100) << name;
            EXPECT_EQ(buffer.BitsPerSample, bits) << name;
            for (int32_t i = 0; i < buffer.Length; ++i) {
                for (int32_t c = 0; c < channels; ++c) {
                    // The shift is done unsigned because the sample may be negative. With 8 bits,
                    // -128 << 24 becomes -2^31, which the factor turns into -1.0.
                    const auto full =
                        static_cast<int32_t>(static_cast<uint32_t>(samples[i * channels + c]) << (32 - bits));
                    ASSERT_EQ(buffer.Data[c][i], float(full) * 4.6566134e-10f) << name << " at " << i;
                }
            }
            EXPECT_NEAR(buffer.Data[0][0], -1.0f, 1e-6) << name;
            ExpectGuards(buffer, name);
        }
    }
}

TEST(YAudioSampleBufferFlac, StreamsOutsideTheAcceptanceRuleAreRefused)
{
    const Bytes good = Flac(2, 16, 44100, Ramp(3000, 2, 16));
    Bytes noTotal = good;
    // The total is a 36-bit field: the low four bits of this byte and the next four bytes. The
    // high four bits belong to the field before it and must stay as they are.
    noTotal[FlacTotalSamplesAt] &= 0xF0;
    for (size_t i = 1; i <= 4; ++i)
        noTotal[FlacTotalSamplesAt + i] = 0;
    Bytes shortTotal = good; // 1000 of the 3000 frames
    shortTotal[FlacTotalSamplesAt] &= 0xF0;
    for (size_t i = 1; i <= 4; ++i)
        shortTotal[FlacTotalSamplesAt + i] = static_cast<uint8_t>(1000 >> (8 * (4 - i)));
    Bytes wrongDigest = good;
    // Only the stored digest changes, so the frames still decode and the mismatch shows up when
    // the decoded audio is compared with it.
    wrongDigest[FlacDigestAt + 3] ^= 0x55;
    Bytes damagedFrame = good;
    // The stream header stays intact, so this fault can only appear once frames are being decoded.
    damagedFrame[damagedFrame.size() - 100] ^= 0xFF;
    Bytes truncated = good;
    truncated.resize(truncated.size() - 200);

    // The 42 bytes of "header only" are the stream marker (4), a block header (4) and the
    // STREAMINFO block (34), so no frame follows.
    const struct
    {
        const char* name;
        Bytes file;
    } cases[] = {
        {"total samples 0", noTotal},   {"rate 8000", Flac(1, 16, 8000, Ramp(100, 1, 16))},
        {"wrong digest", wrongDigest},  {"damaged frame", damagedFrame},
        {"truncated", truncated},       {"empty", {}},
        {"not flac", Bytes(500, 0x33)}, {"header only", Bytes(good.begin(), good.begin() + 42)},
    };
    for (const auto& c : cases) {
        YAudioSampleBuffer buffer;
        ExpectYException([&] { LoadBytes(buffer, c.file, &YAudioSampleBuffer::LoadFlac); },
                         AudioTexts::CouldNotLoadFlac, 0, c.name);
    }
}

TEST(YAudioSampleBufferFlac, StreamThatOnlyReads)
{
    const std::vector<int32_t> samples = Ramp(4000, 2, 16);
    // A stream that refuses to seek backward must still load whole here, whereas the MPEG reader
    // reports an error on the same kind of stream.
    ForwardOnlyStream stream(Flac(2, 16, 48000, samples));
    YAudioSampleBuffer buffer;
    buffer.LoadFlac(stream);
    ASSERT_EQ(buffer.Length, 4000);
    // Samples are interleaved, so the last one belongs to channel 1 of frame 3999. Multiplying by
    // 65536 lifts 16 bits to 32 and still fits an int32_t, even for -32768.
    EXPECT_EQ(buffer.Data[1][3999], float(samples.back() * 65536) * 4.6566134e-10f);
}

TEST(YAudioSampleBufferFlac, LoaderFindsFlacBehindAnUnknownExtension)
{
    TempFolder folder;
    const Bytes flac = Flac(1, 24, 96000, Ramp(2000, 1, 24));
    // An unrelated extension, an upper-case one and none at all must each lead to the FLAC reader.
    for (const char* name : {"sample.dat", "sample.FLAC", "sample"}) {
        const std::string path = folder.Path(name);
        WriteFile(path, flac);
        YAudioSampleBuffer buffer;
        buffer.LoadFile(YString::FromUtf8(path));
        EXPECT_EQ(buffer.Length, 2000) << name;
        EXPECT_EQ(buffer.SampleRate, 96000) << name;
        EXPECT_EQ(buffer.BitsPerSample, 24) << name;
    }
}

TEST(YAudioSampleBufferFlac, FlacToolAndSoxAgreeWithOurReaders)
{
    // The flac tool encodes, sox converts to AIFF (16 and 8 bits); both must read back to the WAV's
    // samples.
    TempFolder folder;
    const std::vector<int64_t> samples = Sine(3000, 2, 44100, 440, 20000, 500);
    const std::string wav = folder.Path("tone.wav");
    WriteFile(wav, Wav(1, 2, 44100, 16, Samples(samples, 2)));
    const std::string flac = folder.Path("tone.flac");
    const std::string aiff = folder.Path("tone.aiff");
    ASSERT_TRUE(RunTool("flac", "flac", "--silent -f -o " + Quote(flac) + " " + Quote(wav)));
    ASSERT_TRUE(RunTool("sox", "sox", Quote(wav) + " " + Quote(aiff)));
    // 8-bit: unsigned in WAV, signed in AIFF.
    const std::string wav8 = folder.Path("tone8.wav");
    const std::string aiff8 = folder.Path("tone8.aif");
    Bytes bytes8;
    // Keeps the high byte and moves its zero to 128: 20000 >> 8 is 78 and becomes 206, while
    // -20000 >> 8 is -79 and becomes 49.
    for (int64_t sample : samples)
        bytes8.push_back(static_cast<uint8_t>((sample >> 8) + 128));
    WriteFile(wav8, Wav(1, 2, 44100, 8, bytes8));
    ASSERT_TRUE(RunTool("sox", "sox", Quote(wav8) + " " + Quote(aiff8)));

    YAudioSampleBuffer fromFlac;
    fromFlac.LoadFile(YString::FromUtf8(flac));
    YAudioSampleBuffer fromAiff;
    fromAiff.LoadFile(YString::FromUtf8(aiff));
    YAudioSampleBuffer fromWav;
    fromWav.LoadFile(YString::FromUtf8(wav));
    ASSERT_EQ(fromFlac.Length, 3000);
    ASSERT_EQ(fromAiff.Length, 3000);
    EXPECT_EQ(fromAiff.SampleRate, 44100);
    for (int32_t i = 0; i < 3000; ++i) {
        for (int32_t c = 0; c < 2; ++c) {
            const int64_t sample = samples[i * 2 + c];
            // FLAC is held against the source samples themselves, AIFF against what the WAV reader
            // made of the same tone.
            ASSERT_EQ(fromFlac.Data[c][i], float(sample * 65536) * 4.6566134e-10f) << i;
            ASSERT_EQ(fromAiff.Data[c][i], fromWav.Data[c][i]) << i;
        }
    }
    // Both buffers still hold the 16-bit tones, so the 8-bit loads must also replace the earlier
    // contents and format.
    fromWav.LoadFile(YString::FromUtf8(wav8));
    fromAiff.LoadFile(YString::FromUtf8(aiff8));
    ASSERT_EQ(fromAiff.Length, 3000);
    EXPECT_EQ(fromAiff.BitsPerSample, 8);
    for (int32_t i = 0; i < 3000; ++i)
        for (int32_t c = 0; c < 2; ++c)
            ASSERT_EQ(fromAiff.Data[c][i], fromWav.Data[c][i]) << "8-bit at " << i;
}

} // namespace
