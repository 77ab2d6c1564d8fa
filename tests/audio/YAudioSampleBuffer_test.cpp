// The sample buffer's blocks and conversions, and the WAV, AIFF and YAF readers on files the tests
// write: exact sample values, the errors of damaged and hostile headers, and the file loader.
#include "audio/YAudioSampleBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/AudioTestSupport.h"
#include "audio/AudioTexts.h"
#include "core/YException.h"
#include "io/StreamTestSupport.h"

namespace {

using namespace audiotest;
using streamtest::ExpectYException;
using streamtest::TempFolder;
using streamtest::WriteFile;

// ---- The buffer ------------------------------------------------------------------------------

TEST(YAudioSampleBuffer, NewBufferIsEmpty)
{
    // A new buffer holds no block: Data[0] is null until an allocation. ExpectErrors below relies
    // on this to tell a reader that failed before allocating from one that failed later.
    // FloatSource starts as true, so the integer tests that expect false prove that a reader
    // really set it.
    YAudioSampleBuffer buffer;
    EXPECT_EQ(buffer.Length, 0);
    EXPECT_EQ(buffer.SampleRate, 44100);
    EXPECT_EQ(buffer.ChannelCount, 1);
    EXPECT_EQ(buffer.BitsPerSample, 16);
    EXPECT_TRUE(buffer.FloatSource);
    EXPECT_EQ(buffer.Data[0], nullptr);
}

// Allocate compares the wanted shape with the present one. The same channel count and length keep
// the blocks and their contents, while another shape replaces them. Going from three channels to
// two must also null the pointer of the dropped third channel, or it would still point at a
// released block. Counts of 0 and 9 are refused; the YAF test with a huge length uses 8, which
// gets past this check.
TEST(YAudioSampleBuffer, AllocateKeepsBlocksOfTheSameShapeAndGuardsEveryChannel)
{
    YAudioSampleBuffer buffer;
    buffer.Allocate(3, 5);
    // This address is only compared while the shape stays 3 by 5. After Allocate(2, 9) it may
    // point to released memory, so it must not be used below that call.
    const float* first = buffer.Data[0];
    // The last sample of the middle channel serves as a marker: it survives only if the second
    // call neither replaces nor clears the blocks.
    buffer.Data[1][4] = 7;
    buffer.Allocate(3, 5);
    EXPECT_EQ(buffer.Data[0], first);
    EXPECT_EQ(buffer.Data[1][4], 7);
    buffer.Allocate(2, 9);
    EXPECT_EQ(buffer.ChannelCount, 2);
    EXPECT_EQ(buffer.AllocatedLength, 9);
    EXPECT_EQ(buffer.Data[2], nullptr);
    ExpectGuards(buffer, "allocated");

    // Errors about the contents of a sound are expected with code 256 and a text wrapped by
    // InvalidContents. Texts expected bare from AudioTexts go with code 0, and a file that cannot
    // be opened gives 257.
    ExpectYException([&] { buffer.Allocate(9, 1); }, InvalidContents(AudioTexts::UnsupportedChannels), 256,
                     "nine channels");
    ExpectYException([&] { buffer.Allocate(0, 1); }, InvalidContents(AudioTexts::UnsupportedChannels), 256,
                     "no channel");
}

// Prepare sets shape and rate together, and its last argument decides whether the samples are
// zeroed. With the same shape and rate and no clearing, the old block and its samples stay, so a
// caller who passes false must overwrite them himself. After the change of rate only the rate and
// the guards are checked, not the contents.
TEST(YAudioSampleBuffer, PrepareReallocatesOnANewRateAndClears)
{
    YAudioSampleBuffer buffer;
    buffer.Prepare(2, 48000, 4, true);
    buffer.Data[0][0] = 1;
    const float* first = buffer.Data[0];
    buffer.Prepare(2, 48000, 4, false);
    EXPECT_EQ(buffer.Data[0], first);
    EXPECT_EQ(buffer.Data[0][0], 1);
    // The marker 1 written above is still there at this point, so a 0 afterwards can only come
    // from the clearing flag.
    buffer.Prepare(2, 48000, 4, true);
    EXPECT_EQ(buffer.Data[0][0], 0);
    buffer.Prepare(2, 22050, 4, false);
    EXPECT_EQ(buffer.SampleRate, 22050);
    ExpectGuards(buffer, "prepared");

    // Free has to reset the lengths together with the pointers. If AllocatedLength stayed at 4, a
    // later request for the same shape could take the missing blocks for usable ones.
    buffer.Free();
    EXPECT_EQ(buffer.Length, 0);
    EXPECT_EQ(buffer.AllocatedLength, 0);
    EXPECT_EQ(buffer.Data[0], nullptr);
    EXPECT_EQ(buffer.Data[1], nullptr);
}

// Assignment and copy construction must duplicate the blocks, not share pointers. Shared blocks
// would let a change in one buffer reach the other, and both destructors would release the same
// memory.
TEST(YAudioSampleBuffer, CopyOwnsItsSamples)
{
    YAudioSampleBuffer source;
    source.Prepare(2, 32000, 3, true);
    source.Data[1][2] = 0.5f;
    source.Scale = 2;
    // 24 bits and a false FloatSource differ from the defaults of a new buffer, which are 16 and
    // true, so a copy that forgets these fields is noticed.
    source.BitsPerSample = 24;
    source.FloatSource = false;
    YAudioSampleBuffer copy;
    copy = source;
    // The source is changed only after the assignment. A copy that shared the block would now read
    // 0.25 instead of 0.5.
    source.Data[1][2] = 0.25f;
    EXPECT_EQ(copy.Data[1][2], 0.5f);
    EXPECT_EQ(copy.ChannelCount, 2);
    EXPECT_EQ(copy.Length, 3);
    EXPECT_EQ(copy.SampleRate, 32000);
    EXPECT_EQ(copy.Scale, 2);
    EXPECT_EQ(copy.BitsPerSample, 24);
    EXPECT_FALSE(copy.FloatSource);
    ExpectGuards(copy, "copy");
    // Assigning through a reference makes this a self-assignment. An operator that released its
    // own blocks before reading the source would lose the 0.5 here.
    const YAudioSampleBuffer& same = copy;
    copy = same;
    EXPECT_EQ(copy.Data[1][2], 0.5f);
    // The source holds 0.25 by now, so the copy constructor must take the present samples, not
    // those of the earlier assignment.
    YAudioSampleBuffer constructed(source);
    EXPECT_EQ(constructed.Data[1][2], 0.25f);
}

// ---- Conversions -----------------------------------------------------------------------------

struct ConversionCase
{
    const char* name;
    int32_t bits;
    int32_t channels;
    // Separates the two meanings of 32 bits: the same width holds either integers, which are
    // scaled, or floats, which are taken as they are.
    bool floatSource;
    // Raw interleaved bytes, little-endian for widths above 8 bits. The size need not be a whole
    // number of frames, as the last case shows.
    Bytes data;
    std::vector<std::vector<float>> expected; // per channel
};

// Each width has its own divisor. 8-bit samples are unsigned around 127, so 0 gives (0 - 127) /
// 127 = -1 and 255 gives 128 / 127, a little above 1. 16-bit samples are divided by 32767 and
// 24-bit samples by 8388607. A rest shorter than a frame is dropped: three 16-bit samples in
// stereo are 6 bytes at 4 bytes a frame, so one frame remains and the sample 3 is ignored.
TEST(YAudioSampleBuffer, SetFromInterleavedConvertsEveryWidth)
{
    // 0.3 has no exact binary form and -1.5 lies outside -1 to 1, so the float cases show that
    // values pass through without rescaling or clamping.
    const float x = 0.3f;
    const float y = -1.5f;
    const std::vector<ConversionCase> cases = {
        {"8-bit", 8, 1, false, {127, 0, 255, 254}, {{0.0f, -1.0f, 128.0f / 127.0f, 1.0f}}},
        {"8-bit stereo", 8, 2, false, {0, 127, 254, 0}, {{-1.0f, 1.0f}, {0.0f, -1.0f}}},
        {"16-bit mono",
         16,
         1,
         false,
         Samples({32767, -32767, 0, 1}, 2),
         {{1.0f, -1.0f, 0.0f, 1.0f / 32767.0f}}},
        {"16-bit stereo",
         16,
         2,
         false,
         Samples({32767, -32767, 0, 1}, 2),
         {{1.0f, 0.0f}, {-1.0f, 1.0f / 32767.0f}}},
        {"24-bit",
         24,
         1,
         false,
         {0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x01, 0x00, 0x00},
         {{-8388608.0f / 8388607.0f, 1.0f, 1.0f / 8388607.0f}}},
        {"32-bit integer mono",
         32,
         1,
         false,
         Samples({1, -2147483647 - 1, 2147483647}, 4),
         {{4.6566134e-10f, -2147483648.0f * 4.6566134e-10f, 2147483648.0f * 4.6566134e-10f}}},
        {"32-bit integer stereo",
         32,
         2,
         false,
         Samples({1, -2147483647 - 1, 1000000, 7}, 4),
         {{float(4.656613150633165e-10), float(1000000 * 4.656613150633165e-10)},
          {float(-2147483648.0 * 4.656613150633165e-10), float(7 * 4.656613150633165e-10)}}},
        {"float mono", 32, 1, true, Floats({x, y, 2.0f}), {{x, y, 2.0f}}},
        {"float stereo", 32, 2, true, Floats({x, y, 1.0f, -1.0f}), {{x, 1.0f}, {y, -1.0f}}},
        {"float three channels", 32, 3, true, Floats({x, y, 1, 2, 3, 4}), {{x, 2}, {y, 3}, {1, 4}}},
        {"16-bit six channels",
         16,
         6,
         false,
         Samples({1, 2, 3, 4, 5, 6}, 2),
         {{1 / 32767.0f}, {2 / 32767.0f}, {3 / 32767.0f}, {4 / 32767.0f}, {5 / 32767.0f}, {6 / 32767.0f}}},
        {"incomplete last frame", 16, 2, false, Samples({1, 2, 3}, 2), {{1 / 32767.0f}, {2 / 32767.0f}}},
    };
    for (const ConversionCase& c : cases) {
        YAudioSampleBuffer buffer;
        // The size is passed in bytes, not in samples or frames; the buffer derives its Length
        // from it with the width and the channel count.
        buffer.SetFromInterleaved(c.data.data(), static_cast<int32_t>(c.data.size()), c.bits, c.channels,
                                  c.floatSource);
        ASSERT_EQ(buffer.ChannelCount, c.channels) << c.name;
        // The counts are asserted before the loops because Length indexes the expected lists. With
        // a wrong Length, the loop would read past their end instead of reporting a failure.
        ASSERT_EQ(buffer.Length, static_cast<int32_t>(c.expected[0].size())) << c.name;
        for (int32_t ch = 0; ch < c.channels; ++ch)
            for (int32_t i = 0; i < buffer.Length; ++i)
                EXPECT_FLOAT_EQ(buffer.Data[ch][i], c.expected[ch][i])
                    << c.name << " channel " << ch << " at " << i;
        ExpectGuards(buffer, c.name);
    }
}

TEST(YAudioSampleBuffer, ExactValuesOfTheNamedSamples)
{
    // Bit-exact where the format defines the value.
    YAudioSampleBuffer buffer;
    // The middle, the lowest and the highest 8-bit value. The highest is 128 steps above the
    // middle 127, so the result is not limited to 1.
    const Bytes eight = {127, 0, 255};
    buffer.SetFromInterleaved(eight.data(), 3, 8, 1, false);
    EXPECT_EQ(buffer.Data[0][0], 0.0f);
    EXPECT_EQ(buffer.Data[0][1], -1.0f);
    EXPECT_EQ(buffer.Data[0][2], 128.0f / 127.0f);
    // Little-endian 0x800000, which must be sign-extended to -8388608. Divided by 8388607 it falls
    // just below -1; without the sign extension the result would be positive.
    const Bytes low24 = {0x00, 0x00, 0x80};
    buffer.SetFromInterleaved(low24.data(), 3, 24, 1, false);
    EXPECT_EQ(buffer.Data[0][0], -8388608.0f / 8388607.0f);
    // Both numbers need more than the 24 significant bits of a float, so they are rounded on
    // conversion. That makes the order of rounding and scaling visible in the exact comparisons
    // below.
    const Bytes ints = Samples({123456789, -987654321}, 4);
    buffer.SetFromInterleaved(ints.data(), 8, 32, 1, false);
    EXPECT_EQ(buffer.Data[0][0], float(123456789) * 4.6566134e-10f);
    EXPECT_EQ(buffer.Data[0][1], float(-987654321) * 4.6566134e-10f);
    // The same eight bytes are now one stereo frame instead of two mono frames. Mono rounds the
    // integer to float and multiplies by a float factor, whereas stereo multiplies in double and
    // rounds once at the end. The last bit can differ, so merging the two paths could break these
    // exact checks.
    buffer.SetFromInterleaved(ints.data(), 8, 32, 2, false);
    EXPECT_EQ(buffer.Data[0][0], static_cast<float>(123456789 * 4.656613150633165e-10));
    EXPECT_EQ(buffer.Data[1][0], static_cast<float>(-987654321 * 4.656613150633165e-10));
}

TEST(YAudioSampleBuffer, UnknownWidthIsRefused)
{
    YAudioSampleBuffer buffer;
    const Bytes data(12, 0);
    // Neither the widths below a byte nor those between the supported ones may be rounded to a
    // neighbour. Widths 0 and 4 also come to zero whole bytes per sample, so a frame count
    // computed before the check could divide by zero.
    for (int32_t bits : {0, 4, 12, 20, 64}) {
        ExpectYException([&] { buffer.SetFromInterleaved(data.data(), 12, bits, 1, false); },
                         AudioTexts::InvalidSourceBitrate, 0, "bits " + std::to_string(bits));
    }
}

// Mode 0 returns the value, mode 1 its magnitude and mode 2 its square. Modes 3 and 4 map decibels
// to 0..1 over a range of 90 and 120 dB: 0.001 is -60 dB, giving 1 - 60/90 = 0.333 in mode 3 and 1
// - 60/120 = 0.5 in mode 4. An unknown mode such as 7 acts like mode 0.
TEST(YAudioSampleBuffer, AmplitudeModes)
{
    struct Case
    {
        int32_t mode;
        double value;
        double expected;
    };
    // The small values sit on both sides of the floor. In mode 3, 3.1e-5 is about -90.2 dB and is
    // held at 0, while 3.2e-5 is about -89.9 dB and still gives roughly 0.001. In mode 4, 9e-7 is
    // about -120.9 dB and gives 0. The negative inputs show that the logarithm is taken of the
    // magnitude.
    const Case cases[] = {
        {0, -0.5, -0.5},
        {1, -0.5, 0.5},
        {2, -0.5, 0.25},
        {3, 1.0, 1.0},
        {3, 0.001, 1 - 60.0 / 90},
        {3, 3.1e-5, 0.0},
        {3, -3.2e-5, 1 + 20 * std::log10(3.2e-5) / 90},
        {4, 1e-3, 1 - 60.0 / 120},
        {4, 9e-7, 0.0},
        {4, -1.0, 1.0},
        {7, -0.5, -0.5},
    };
    for (const Case& c : cases) {
        // The logarithm makes exact equality too strict, so a tolerance of 1e-12 is allowed.
        EXPECT_NEAR(YAudioSampleBuffer::TransformAmplitude(c.value, c.mode), c.expected, 1e-12)
            << "mode " << c.mode << " value " << c.value;
    }
}

// ---- WAV -------------------------------------------------------------------------------------

struct WavCase
{
    const char* name;
    // The format tag of the WAV header: 1 for integer PCM, 3 for IEEE floats. The expected
    // FloatSource is derived from it.
    uint32_t tag;
    uint32_t channels;
    uint32_t bits;
    Bytes data;
    std::vector<float> firstChannel;
    // Only the outer channels are compared. In a mono case this is the same channel as the first,
    // so both lists hold the same values.
    std::vector<float> lastChannel;
};

TEST(YAudioSampleBuffer, WavFixturesLoadWithExactValues)
{
    // 0.123 is not exact in binary, so the exact comparison holds only if the four bytes of the
    // float arrive unchanged.
    const float f = 0.123f;
    const std::vector<WavCase> cases = {
        {"8-bit mono",
         1,
         1,
         8,
         {127, 0, 255},
         {0.0f, -1.0f, 128.0f / 127.0f},
         {0.0f, -1.0f, 128.0f / 127.0f}},
        {"16-bit stereo",
         1,
         2,
         16,
         Samples({32767, -32767, 0, 16384}, 2),
         {1.0f, 0.0f},
         {-1.0f, 16384 / 32767.0f}},
        {"24-bit mono",
         1,
         1,
         24,
         Samples({-8388608, 8388607}, 3),
         {-8388608.0f / 8388607.0f, 1.0f},
         {-8388608.0f / 8388607.0f, 1.0f}},
        {"32-bit integer mono",
         1,
         1,
         32,
         Samples({1, -1}, 4),
         {4.6566134e-10f, -4.6566134e-10f},
         {4.6566134e-10f, -4.6566134e-10f}},
        {"32-bit integer stereo",
         1,
         2,
         32,
         Samples({1, 3}, 4),
         {float(4.656613150633165e-10)},
         {float(3 * 4.656613150633165e-10)}},
        {"float mono", 3, 1, 32, Floats({f, -f, 1.5f}), {f, -f, 1.5f}, {f, -f, 1.5f}},
        {"float stereo", 3, 2, 32, Floats({f, -f, 1.5f, 0.0f}), {f, 1.5f}, {-f, 0.0f}},
        {"float six channels", 3, 6, 32, Floats({1, 2, 3, 4, 5, f}), {1}, {f}},
        {"16-bit six channels", 1, 6, 16, Samples({0, 0, 0, 0, 0, -32767}, 2), {0.0f}, {-1.0f}},
    };
    for (const WavCase& c : cases) {
        YAudioSampleBuffer buffer;
        // LoadWav is overloaded for streams and for paths. The parameter type of LoadBytes picks
        // the overload whose address is taken here.
        LoadBytes(buffer, Wav(c.tag, c.channels, 22050, c.bits, c.data), &YAudioSampleBuffer::LoadWav);
        ASSERT_EQ(buffer.ChannelCount, static_cast<int32_t>(c.channels)) << c.name;
        ASSERT_EQ(buffer.Length, static_cast<int32_t>(c.firstChannel.size())) << c.name;
        EXPECT_EQ(buffer.SampleRate, 22050) << c.name;
        EXPECT_EQ(buffer.BitsPerSample, static_cast<int32_t>(c.bits)) << c.name;
        EXPECT_EQ(buffer.FloatSource, c.tag == 3) << c.name;
        for (int32_t i = 0; i < buffer.Length; ++i) {
            EXPECT_EQ(buffer.Data[0][i], c.firstChannel[i]) << c.name << " at " << i;
            // The index of the last channel comes from the case, not from the buffer; the
            // assertion on ChannelCount above makes it valid.
            EXPECT_EQ(buffer.Data[c.channels - 1][i], c.lastChannel[i]) << c.name << " at " << i;
        }
        ExpectGuards(buffer, c.name);
    }
}

// 1300 stereo frames of 8 bytes make 10400 bytes, enough to send the reader through its loop more
// than once. A mistake in carrying the position from one block to the next would shift or repeat
// samples from there on.
TEST(YAudioSampleBuffer, WavFloatStereoLongerThanOneBlock)
{
    std::vector<float> values;
    // The values are all different, so a lost or repeated frame shows up. Dividing by 4096, a
    // power of two, keeps them exact in float; the last is 2599 / 4096.
    for (int32_t i = 0; i < 2 * 1300; ++i)
        values.push_back(static_cast<float>(i) / 4096.0f);
    YAudioSampleBuffer buffer;
    LoadBytes(buffer, Wav(3, 2, 44100, 32, Floats(values)), &YAudioSampleBuffer::LoadWav);
    ASSERT_EQ(buffer.Length, 1300);
    for (int32_t i = 0; i < 1300; ++i) {
        // ASSERT stops at the first wrong sample, because one misplaced block would otherwise
        // print hundreds of failures.
        ASSERT_EQ(buffer.Data[0][i], values[2 * i]) << i;
        ASSERT_EQ(buffer.Data[1][i], values[2 * i + 1]) << i;
    }
    ExpectGuards(buffer, "float stereo");
}

TEST(YAudioSampleBuffer, WavChunksAroundTheDataAreSkipped)
{
    // An odd "LIST" chunk with its pad byte, a longer format chunk and a chunk after the data.
    Bytes data = Samples({100, -100, 32767}, 2);
    // Three bytes make the chunk odd, so a pad byte follows that its size does not count. A reader
    // that skips only three bytes would start the next identifier one byte early and never find
    // "data".
    Bytes list = {'a', 'b', 'c'};
    // The format chunk states 18 bytes instead of 16, so the reader must go on from the stated
    // size rather than from the fields it uses. The trailing chunk must not add to the three
    // samples.
    Bytes wav = Riff({FormatChunk(1, 1, 8000, 16, 18), Chunk("LIST", list), Chunk("data", data),
                      Chunk("junk", Bytes(6, 1))});
    YAudioSampleBuffer buffer;
    LoadBytes(buffer, wav, &YAudioSampleBuffer::LoadWav);
    ASSERT_EQ(buffer.Length, 3);
    EXPECT_EQ(buffer.SampleRate, 8000);
    EXPECT_FLOAT_EQ(buffer.Data[0][0], 100 / 32767.0f);
    EXPECT_EQ(buffer.Data[0][2], 1.0f);
}

// A stream without seeking forces the reader to get past the leading "LIST" chunk by reading its
// bytes and the pad byte. Both the integer and the float path are tried, since each has its own
// way of filling the channels.
TEST(YAudioSampleBuffer, WavFromAStreamThatOnlyReads)
{
    for (uint32_t tag : {1u, 3u}) {
        // Both forms describe the same two stereo frames, (0.5, -0.5) and (0, 1), so one set of
        // checks serves both.
        const Bytes data = tag == 1 ? Samples({16384, -16384, 0, 32767}, 2) : Floats({0.5f, -0.5f, 0, 1});
        ForwardOnlyStream stream(Riff(
            {Chunk("LIST", {1, 2, 3}), FormatChunk(tag, 2, 44100, tag == 1 ? 16 : 32), Chunk("data", data)}));
        YAudioSampleBuffer buffer;
        buffer.LoadWav(stream);
        ASSERT_EQ(buffer.Length, 2) << tag;
        // 16384 / 32767 is about 0.500015, so the 16-bit form misses 0.5 slightly and needs the
        // tolerance; the float form is exact.
        EXPECT_NEAR(buffer.Data[0][0], 0.5f, 1e-4) << tag;
        EXPECT_NEAR(buffer.Data[1][0], -0.5f, 1e-4) << tag;
        EXPECT_EQ(buffer.Data[1][1], 1.0f) << tag;
    }
}

struct ErrorCase
{
    const char* name;
    // The complete bytes of the file, header included, as the reader will see them.
    Bytes file;
    // The whole text expected, not a part of it, so a case fails if the file is refused for
    // another reason than the one it was built for.
    std::string message;
    int32_t code;
};

// Runs one reader over a table of broken files; the WAV, AIFF and YAF tests share it. A reader may
// fail before or after allocating, and both are accepted as long as the blocks that remain have
// intact guards.
void ExpectErrors(const std::vector<ErrorCase>& cases, Reader reader)
{
    for (const ErrorCase& c : cases) {
        // A fresh buffer for each case, so that blocks found after the failure were made by this
        // very call.
        YAudioSampleBuffer buffer;
        ExpectYException([&] { LoadBytes(buffer, c.file, reader); }, c.message, c.code, c.name);
        // Whatever was read before the failure is released or whole.
        if (buffer.Data[0] != nullptr)
            ExpectGuards(buffer, c.name);
    }
}

// Most cases start from a valid file and break one thing, so the expected message names that
// thing. Sizes are checked as signed 32-bit numbers: 0x80000000 is negative, and 0xFFFFFFF0 is
// -16, which as a skip would lead backwards in the file. 0x7FFFFFF0 stays positive and must be
// caught by the real end of the file instead.
TEST(YAudioSampleBuffer, DamagedAndHostileWavHeadersAreRefused)
{
    // Eight bytes, which is two whole frames in the stereo 16-bit format below.
    const Bytes pcm = Samples({1, 2, 3, 4}, 2);
    const Bytes format = FormatChunk(1, 2, 44100, 16);
    // Puts valid sample data behind the given format chunk, so that the format is the only
    // possible cause of the error.
    auto withData = [&](const Bytes& fmt) { return Riff({fmt, Chunk("data", pcm)}); };
    // Just the 12 bytes of "RIFF", size and "WAVE". Used whole it lacks a first chunk; cut to 11
    // bytes it is not even a header.
    Bytes header = Riff({});
    const Bytes longData = Riff({format, Chunk("data", pcm, 1000)}); // the file holds 8 bytes
    Bytes dataTooLong = Riff({format});
    PutText(dataTooLong, "data");
    // 2147483632 is positive as a signed number, so the check for lengths of 0 or less lets it
    // pass. Only 8 bytes follow, and the reader must report that rather than deliver a partly
    // filled buffer.
    Put32(dataTooLong, 0x7FFFFFF0);
    Append(dataTooLong, pcm);
    Bytes noLength = Riff({format});
    // The file ends right after the identifier, where the four bytes of the length should begin.
    PutText(noLength, "data");
    Bytes unknownNoLength = Riff({format});
    PutText(unknownNoLength, "LIST");
    // Only two of the four length bytes are there, so a partial read must count as a failure and
    // not as a small length.
    Put16(unknownNoLength, 1);
    Bytes shortFormat = Riff({});
    PutText(shortFormat, "fmt ");
    // The chunk promises 16 bytes but only the four written next exist, so reading the format
    // fields runs into the end of the file.
    Put32(shortFormat, 16);
    Put32(shortFormat, 1);

    // The order of chunks matters too: samples that come before the format are refused even though
    // a valid format follows. An unknown chunk that claims to reach past the end is reported as a
    // missing next identifier, since skipping it leaves nothing to read.
    const std::vector<ErrorCase> cases = {
        {"empty", {}, InvalidContents(AudioTexts::NoWaveHeader), 256},
        {"eleven bytes", Bytes(header.begin(), header.begin() + 11),
         InvalidContents(AudioTexts::NoWaveHeader), 256},
        {"not RIFF",
         {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'},
         InvalidContents(AudioTexts::NotRiffFile),
         256},
        {"not WAVE", Riff({}, "AVI "), InvalidContents(AudioTexts::NotWaveFile), 256},
        {"no chunk", header, InvalidContents(AudioTexts::NoChunkIdentifier), 256},
        {"short format", shortFormat, InvalidContents(AudioTexts::NoFormatChunk), 256},
        {"format tag 2", withData(FormatChunk(2, 2, 44100, 16)),
         InvalidContents(AudioTexts::InvalidFormatTag), 256},
        {"format chunk of 12 bytes", withData(FormatChunk(1, 2, 44100, 16, 12)),
         InvalidContents(AudioTexts::FormatChunkTooShort), 256},
        {"extensible with a-law", withData(ExtensibleFormatChunk(6, 2, 44100, 16)),
         InvalidContents(AudioTexts::InvalidFormatTag), 256},
        {"extensible with a GUID of another kind",
         withData(ExtensibleFormatChunk(1, 2, 44100, 16, 40, Bytes(14, 0x42))),
         InvalidContents(AudioTexts::InvalidFormatTag), 256},
        {"extensible format chunk of 24 bytes", withData(ExtensibleFormatChunk(1, 2, 44100, 16, 24)),
         InvalidContents(AudioTexts::FormatChunkTooShort), 256},
        {"no channels", withData(FormatChunk(1, 0, 44100, 16)),
         InvalidContents(AudioTexts::UnsupportedChannels), 256},
        {"nine channels", withData(FormatChunk(1, 9, 44100, 16)),
         InvalidContents(AudioTexts::UnsupportedChannels), 256},
        {"12 bits", withData(FormatChunk(1, 2, 44100, 12)), InvalidContents(AudioTexts::UnsupportedBits),
         256},
        {"0 bits", withData(FormatChunk(1, 2, 44100, 0)), InvalidContents(AudioTexts::UnsupportedBits), 256},
        {"rate 0", withData(FormatChunk(1, 2, 0, 16)), InvalidContents(AudioTexts::InvalidSampleRate), 256},
        {"negative rate", withData(FormatChunk(1, 2, 0x80000000u, 16)),
         InvalidContents(AudioTexts::InvalidSampleRate), 256},
        {"data before format", Riff({Chunk("data", pcm), format}),
         InvalidContents(AudioTexts::DataBeforeFormat), 256},
        {"no data length", noLength, InvalidContents(AudioTexts::NoDataChunkLength), 256},
        {"data length 0", Riff({format, Chunk("data", {}, 0)}),
         InvalidContents(AudioTexts::InvalidDataChunkLength), 256},
        {"negative data length", Riff({format, Chunk("data", pcm, 0x80000000u)}),
         InvalidContents(AudioTexts::InvalidDataChunkLength), 256},
        {"no unknown chunk length", unknownNoLength, InvalidContents(AudioTexts::NoUnknownChunkLength), 256},
        {"negative unknown chunk length", Riff({format, Chunk("LIST", {}, 0xFFFFFFF0u), Chunk("data", pcm)}),
         InvalidContents(AudioTexts::InvalidChunkSize), 256},
        {"unknown chunk past the end", Riff({format, Chunk("LIST", {}, 0x7FFFFFF0u)}),
         InvalidContents(AudioTexts::NoChunkIdentifier), 256},
        {"data longer than the file", longData, InvalidContents(AudioTexts::CouldNotLoadWavSamples), 256},
        {"data of 2 GB", dataTooLong, InvalidContents(AudioTexts::CouldNotLoadWavSamples), 256},
    };
    ExpectErrors(cases, &YAudioSampleBuffer::LoadWav);
}

// The extensible form carries a general tag in the header and the real one at the start of its
// sub-format GUID. The reader must take the real tag from there and then treat the samples like
// those of a plain file.
TEST(YAudioSampleBuffer, WavExtensibleFormReadsItsSubFormat)
{
    const float f = 0.123f;
    struct Case
    {
        const char* name;
        uint32_t subFormat;
        uint32_t channels;
        uint32_t bits;
        // The size of the format chunk: 40 bytes is the full extensible form. 46 adds six bytes
        // that have to be skipped, or the search for "data" would begin inside the format chunk.
        int64_t formatSize;
        Bytes data;
        std::vector<float> firstChannel;
        std::vector<float> lastChannel;
    };
    const std::vector<Case> cases = {
        {"24-bit mono",
         1,
         1,
         24,
         40,
         Samples({-8388608, 8388607}, 3),
         {-8388608.0f / 8388607.0f, 1.0f},
         {-8388608.0f / 8388607.0f, 1.0f}},
        {"16-bit six channels, a longer chunk",
         1,
         6,
         16,
         46,
         Samples({0, 0, 0, 0, 0, -32767}, 2),
         {0.0f},
         {-1.0f}},
        {"float stereo", 3, 2, 32, 40, Floats({f, -f, 1.5f, 0.0f}), {f, 1.5f}, {-f, 0.0f}},
    };
    for (const Case& c : cases) {
        const Bytes file = Riff({ExtensibleFormatChunk(c.subFormat, c.channels, 48000, c.bits, c.formatSize),
                                 Chunk("data", c.data)});
        YAudioSampleBuffer buffer;
        LoadBytes(buffer, file, &YAudioSampleBuffer::LoadWav);
        ASSERT_EQ(buffer.ChannelCount, static_cast<int32_t>(c.channels)) << c.name;
        ASSERT_EQ(buffer.Length, static_cast<int32_t>(c.firstChannel.size())) << c.name;
        EXPECT_EQ(buffer.SampleRate, 48000) << c.name;
        EXPECT_EQ(buffer.BitsPerSample, static_cast<int32_t>(c.bits)) << c.name;
        // The expectation follows the sub-format, because the outer tag is the same for integers
        // and floats.
        EXPECT_EQ(buffer.FloatSource, c.subFormat == 3) << c.name;
        for (int32_t i = 0; i < buffer.Length; ++i) {
            EXPECT_EQ(buffer.Data[0][i], c.firstChannel[i]) << c.name << " at " << i;
            EXPECT_EQ(buffer.Data[c.channels - 1][i], c.lastChannel[i]) << c.name << " at " << i;
        }
    }
}

// Without a known stream size the stated length cannot be compared in advance, so the error must
// come from the data running out. The message is the same as for a seekable file, and callers need
// not tell the two apart.
TEST(YAudioSampleBuffer, ShortWavDataFromAStreamThatOnlyReads)
{
    Bytes wav = Riff({FormatChunk(1, 1, 44100, 16)});
    PutText(wav, "data");
    // The header claims almost 2 GB while six bytes follow.
    Put32(wav, 0x7FFFFFF0);
    Append(wav, Samples({1, 2, 3}, 2));
    ForwardOnlyStream stream(wav);
    YAudioSampleBuffer buffer;
    ExpectYException([&] { buffer.LoadWav(stream); }, InvalidContents(AudioTexts::CouldNotLoadWavSamples),
                     256, "short data");
}

// ---- AIFF ------------------------------------------------------------------------------------

TEST(YAudioSampleBuffer, AiffFixturesLoadWithTheirRates)
{
    struct Case
    {
        const char* name;
        uint32_t bits;
        uint32_t channels;
        uint32_t rate;
        // The number of filler bytes between the header of the sound chunk and its first sample.
        // They belong to the chunk size but must not be read as samples; offsets of 5 and 3 are
        // not multiples of the frame size, so ignoring them garbles the values.
        uint32_t offset;
        Bytes data;
        std::vector<float> firstChannel;
        std::vector<float> lastChannel;
    };
    // AIFF stores 8-bit samples signed, and they end up on the same scale as unsigned WAV bytes.
    // 0xFF is -1, shifted by 128 it is 127, the middle, so the result is 0. 0x80 is -128, becomes
    // 0 and gives -1; 0x7F becomes 255 and gives 128 / 127.
    const std::vector<Case> cases = {
        {"16-bit stereo at 44100",
         16,
         2,
         44100,
         0,
         SamplesBE({32767, -32767, 0, 1}, 2),
         {1.0f, 0.0f},
         {-1.0f, 1 / 32767.0f}},
        {"24-bit mono at 48000 with an offset",
         24,
         1,
         48000,
         5,
         SamplesBE({-8388608, 8388607, 1}, 3),
         {-8388608.0f / 8388607.0f, 1.0f, 1 / 8388607.0f},
         {-8388608.0f / 8388607.0f, 1.0f, 1 / 8388607.0f}},
        {"signed 8-bit at 22050",
         8,
         1,
         22050,
         0,
         {0xFF, 0x80, 0x7F},
         {0.0f, -1.0f, 128.0f / 127.0f},
         {0.0f, -1.0f, 128.0f / 127.0f}},
        {"32-bit stereo",
         32,
         2,
         96000,
         3,
         SamplesBE({1, 5}, 4),
         {float(4.656613150633165e-10)},
         {float(5 * 4.656613150633165e-10)}},
    };
    for (const Case& c : cases) {
        // AIFF states the frame count in its format chunk, so it is taken from the expected values
        // to keep header and data consistent.
        const uint32_t frames = static_cast<uint32_t>(c.firstChannel.size());
        // The "NAME" chunk between format and sound is of no use to the reader and must be skipped
        // by its big-endian size.
        const Bytes file = Aiff({CommChunk(c.channels, frames, c.bits, Extended(c.rate)),
                                 ChunkBE("NAME", {'x', 'y'}), SsndChunk(c.offset, c.data)});
        YAudioSampleBuffer buffer;
        LoadBytes(buffer, file, &YAudioSampleBuffer::LoadAiff);
        ASSERT_EQ(buffer.Length, static_cast<int32_t>(frames)) << c.name;
        ASSERT_EQ(buffer.ChannelCount, static_cast<int32_t>(c.channels)) << c.name;
        EXPECT_EQ(buffer.SampleRate, c.rate) << c.name;
        EXPECT_EQ(buffer.BitsPerSample, static_cast<int32_t>(c.bits)) << c.name;
        // Integer samples must switch off the flag, which is true in a new buffer.
        EXPECT_FALSE(buffer.FloatSource) << c.name;
        for (uint32_t i = 0; i < frames; ++i) {
            EXPECT_EQ(buffer.Data[0][i], c.firstChannel[i]) << c.name << " at " << i;
            EXPECT_EQ(buffer.Data[c.channels - 1][i], c.lastChannel[i]) << c.name << " at " << i;
        }
        ExpectGuards(buffer, c.name);
    }
}

// Interleaved big-endian 32-bit floats.
Bytes FloatsBE(const std::vector<float>& values)
{
    // Floats yields the little-endian bytes, and each group of four is then reversed in place.
    // 1.5f, for example, turns from 00 00 C0 3F into 3F C0 00 00.
    Bytes bytes = Floats(values);
    // Each value takes four bytes, so the size is a multiple of 4 and the end of the last group is
    // exactly the end of the list.
    for (size_t i = 0; i < bytes.size(); i += 4)
        std::reverse(bytes.begin() + static_cast<std::ptrdiff_t>(i),
                     bytes.begin() + static_cast<std::ptrdiff_t>(i) + 4);
    return bytes;
}

// In AIFC the compression type decides how the bytes are read: "NONE" and "twos" are big-endian
// integers, "sowt" little-endian integers, and "fl32" in either case big-endian floats. The
// container itself stays big-endian for "sowt", so only the samples may be read in the other
// order.
TEST(YAudioSampleBuffer, AifcReadsIntegersOfEitherByteOrderAndFloats)
{
    const float f = 0.123f;
    struct Case
    {
        const char* name;
        const char* compression;
        uint32_t bits;
        uint32_t channels;
        Bytes data;
        std::vector<float> firstChannel;
        std::vector<float> lastChannel;
        bool floats;
    };
    const std::vector<Case> cases = {
        {"NONE, 16-bit stereo",
         "NONE",
         16,
         2,
         SamplesBE({32767, -32767, 0, 1}, 2),
         {1.0f, 0.0f},
         {-1.0f, 1 / 32767.0f},
         false},
        {"twos, signed 8-bit",
         "twos",
         8,
         1,
         {0xFF, 0x80, 0x7F},
         {0.0f, -1.0f, 128.0f / 127.0f},
         {0.0f, -1.0f, 128.0f / 127.0f},
         false},
        {"sowt, 24-bit little-endian",
         "sowt",
         24,
         1,
         Samples({-8388608, 1}, 3),
         {-8388608.0f / 8388607.0f, 1 / 8388607.0f},
         {-8388608.0f / 8388607.0f, 1 / 8388607.0f},
         false},
        {"fl32, float stereo", "fl32", 32, 2, FloatsBE({f, -f, 1.5f, 0.0f}), {f, 1.5f}, {-f, 0.0f}, true},
        {"FL32, float mono", "FL32", 32, 1, FloatsBE({-0.5f, f}), {-0.5f, f}, {-0.5f, f}, true},
    };
    for (const Case& c : cases) {
        const uint32_t frames = static_cast<uint32_t>(c.firstChannel.size());
        // The version chunk stands before the format chunk, so the reader cannot expect the format
        // to come first. The form type "AIFC" in the header is what makes it look for a
        // compression type.
        const Bytes file = Aiff({ChunkBE("FVER", {0xA2, 0x80, 0x51, 0x40}),
                                 AifcCommChunk(c.channels, frames, c.bits, Extended(32000), c.compression),
                                 SsndChunk(0, c.data)},
                                "AIFC");
        YAudioSampleBuffer buffer;
        LoadBytes(buffer, file, &YAudioSampleBuffer::LoadAiff);
        ASSERT_EQ(buffer.Length, static_cast<int32_t>(frames)) << c.name;
        ASSERT_EQ(buffer.ChannelCount, static_cast<int32_t>(c.channels)) << c.name;
        EXPECT_EQ(buffer.SampleRate, 32000) << c.name;
        EXPECT_EQ(buffer.BitsPerSample, static_cast<int32_t>(c.bits)) << c.name;
        // The width cannot tell integers from floats at 32 bits; the flag must follow the
        // compression type.
        EXPECT_EQ(buffer.FloatSource, c.floats) << c.name;
        for (uint32_t i = 0; i < frames; ++i) {
            EXPECT_EQ(buffer.Data[0][i], c.firstChannel[i]) << c.name << " at " << i;
            EXPECT_EQ(buffer.Data[c.channels - 1][i], c.lastChannel[i]) << c.name << " at " << i;
        }
        ExpectGuards(buffer, c.name);
    }
}

TEST(YAudioSampleBuffer, SoxExtensibleWavAndAifcFloatsLoad)
{
    // Our 16-bit WAV of a tone in one and in six channels, converted by sox to the forms other
    // programs write: the extensible form for more than 16 bits or more than two channels, and AIFC
    // with floats or integers.
    TempFolder folder;
    // One list with interleaved samples per layout, kept as integers so that the expected floats
    // can be computed from the originals and not from what the tool wrote.
    const std::vector<int64_t> mono = Sine(2000, 1, 44100, 440, 20000, 500);
    const std::vector<int64_t> six = Sine(2000, 6, 44100, 440, 20000, 500);
    const std::string monoWav = folder.Path("mono.wav");
    const std::string sixWav = folder.Path("six.wav");
    WriteFile(monoWav, Wav(1, 1, 44100, 16, Samples(mono, 2)));
    WriteFile(sixWav, Wav(1, 6, 44100, 16, Samples(six, 2)));

    // The kind selects the formula for the expected value. A sample of 20000 becomes 5120000 /
    // 8388607 as 24-bit, 20000 * (1 / 32767) as 16-bit and 20000 / 32768 as float: three close but
    // different numbers.
    enum Kind
    {
        Integer24, // the 16-bit sample shifted up by 8 bits
        Integer16,
        Float // the 16-bit sample over 32768
    };
    struct Case
    {
        const char* name;
        // This and the next member point to the locals above, which outlive the table; nothing is
        // copied.
        const std::string* source;
        const std::vector<int64_t>* samples;
        int32_t channels;
        const char* arguments; // between the source and the target
        const char* target;
        const char* form; // bytes 8..11 of what sox wrote, and at 20..21 of a WAV its format tag
        // 0 marks the AIFC cases, where bytes 20 and 21 are no format tag and are not checked.
        uint16_t tag;
        Kind kind;
    };
    const Case cases[] = {
        {"24-bit mono WAV", &monoWav, &mono, 1, "-b 24", "mono24.wav", "WAVE", 0xFFFE, Integer24},
        {"16-bit six-channel WAV", &sixWav, &six, 6, "", "six16.wav", "WAVE", 0xFFFE, Integer16},
        {"24-bit six-channel WAV", &sixWav, &six, 6, "-b 24", "six24.wav", "WAVE", 0xFFFE, Integer24},
        {"float AIFC", &monoWav, &mono, 1, "-b 32 -e floating-point", "mono.aifc", "AIFC", 0, Float},
        {"float six-channel AIFC", &sixWav, &six, 6, "-b 32 -e floating-point -t aifc", "six.aif", "AIFC", 0,
         Float},
        {"24-bit AIFC", &monoWav, &mono, 1, "-b 24 -t aifc", "mono24.aif", "AIFC", 0, Integer24},
    };
    for (const Case& c : cases) {
        const std::string target = folder.Path(c.target);
        // The test ends here if the conversion fails, because there would be no target to read.
        ASSERT_TRUE(RunTool("sox", "sox", Quote(*c.source) + " " + c.arguments + " " + Quote(target)))
            << c.name;
        const Bytes written = streamtest::ReadFile(target);
        // Makes the accesses to bytes 8 to 21 below valid.
        ASSERT_GT(written.size(), 22u) << c.name;
        // Checks what the tool really wrote. Had it chosen a plainer form, the samples could still
        // match and the test would no longer cover the form it is meant for.
        ASSERT_EQ(std::string(written.begin() + 8, written.begin() + 12), c.form) << c.name;
        if (c.tag != 0)
            ASSERT_EQ(written[20] | written[21] << 8, c.tag) << c.name;

        YAudioSampleBuffer buffer;
        // The target names end in .wav, .aifc and .aif, so this also shows that an AIFC file with
        // the short extension reaches the right reader.
        buffer.LoadFile(YString::FromUtf8(target));
        ASSERT_EQ(buffer.ChannelCount, c.channels) << c.name;
        ASSERT_EQ(buffer.Length, 2000) << c.name;
        EXPECT_EQ(buffer.SampleRate, 44100) << c.name;
        EXPECT_EQ(buffer.FloatSource, c.kind == Float) << c.name;
        for (int32_t i = 0; i < buffer.Length; ++i) {
            for (int32_t ch = 0; ch < c.channels; ++ch) {
                const int64_t sample = (*c.samples)[i * c.channels + ch];
                // The formulas repeat the arithmetic of the conversion, because the comparison is
                // exact. Multiplying by the rounded reciprocal of 32767 can differ in the last bit
                // from dividing by 32767, so these expressions should not be simplified. The
                // product with 256 is exact in float, as a 16-bit sample has few enough
                // significant bits.
                const float expected = c.kind == Integer24   ? float(sample * 256) / 8388607.0f
                                       : c.kind == Integer16 ? float(sample) * (1.0f / 32767.0f)
                                                             : float(sample) / 32768.0f;
                ASSERT_EQ(buffer.Data[ch][i], expected) << c.name << " at " << i << " channel " << ch;
            }
        }
    }
}

TEST(YAudioSampleBuffer, AiffRatesAsExtendedNumbers)
{
    // 44100, 48000 and 22050 as the bytes other programs write them; a fraction rounds half up.
    struct Case
    {
        Bytes extended;
        double rate;
    };
    // The first two bytes hold the exponent with a bias of 16383, the other eight the mantissa.
    // 0x400E means 15, so the top 16 bits of the mantissa are the integer part: 0xAC44 is 44100.
    // 0x400D means 14 and halves this to 22050. 0xAC45 is 44101, half of which is 22050.5 and
    // rounds to 22051.
    const Case cases[] = {
        {{0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}, 44100},
        {{0x40, 0x0E, 0xBB, 0x80, 0, 0, 0, 0, 0, 0}, 48000},
        {{0x40, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}, 22050},
        {{0x40, 0x0D, 0xAC, 0x45, 0, 0, 0, 0, 0, 0}, 22051},    // 22050.5
        {{0x40, 0x0D, 0xAC, 0x44, 0x80, 0, 0, 0, 0, 0}, 22050}, // 22050.25
    };
    for (const Case& c : cases) {
        YAudioSampleBuffer buffer;
        LoadBytes(buffer, Aiff({CommChunk(1, 1, 16, c.extended), SsndChunk(0, SamplesBE({1}, 2))}),
                  &YAudioSampleBuffer::LoadAiff);
        EXPECT_EQ(buffer.SampleRate, c.rate);
    }
}

// The counterpart of the WAV test, with big-endian fields. The channel count is a signed 16-bit
// number here, so 0xFFFF is -1, and a chunk size of 0xFFFFFFF8 is -8. In an AIFC file the 18 bytes
// of a plain format chunk are too short, as the compression type is missing.
TEST(YAudioSampleBuffer, DamagedAndHostileAiffHeadersAreRefused)
{
    const Bytes comm = CommChunk(2, 2, 16, Extended(44100));
    const Bytes pcm = SamplesBE({1, 2, 3, 4}, 2);
    // Running out of data between or inside headers gives this general text, unlike the messages
    // wrapped by InvalidContents, but with the same code 256.
    const std::string incomplete = "Could not read required data from stream.";
    Bytes truncatedHeader = Aiff({});
    // Cuts the file in the middle of the size that follows "FORM".
    truncatedHeader.resize(6);
    // The stated size covers the 8 bytes of offset and block size plus 1000 bytes of samples, of
    // which only 8 exist.
    Bytes shortSound = Aiff({comm, SsndChunk(0, pcm, 8 + 1000)});
    // An exponent of all ones with an empty fraction is infinity. It has to be refused before the
    // conversion to an integer, which is undefined for such a value.
    const Bytes infinite = {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0};
    // The bytes of 44100 with the sign bit set in the first one, so the rate is -44100.
    const Bytes negative = {0xC0, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    // An exponent field of 1 gives a positive number far below one half. It passes a test for
    // values above 0 made before rounding, so the rounded rate must be checked.
    const Bytes tiny = {0x00, 0x01, 0x80, 0, 0, 0, 0, 0, 0, 0};
    // A complete format chunk has 18 bytes; with 10 the ten-byte sample rate is cut off after its
    // second byte.
    Bytes shortComm = Aiff({ChunkBE("COMM", Bytes(10, 0))});

    // In "offset beyond the chunk" the sound chunk holds only its own 8 bytes and an offset of 20.
    // Subtracting both from the size leaves -20 bytes of samples, which must be refused and not
    // used as a length.
    const std::vector<ErrorCase> cases = {
        {"empty", {}, incomplete, 256},
        {"not FORM",
         {'F', 'O', 'R', 'X', 0, 0, 0, 4, 'A', 'I', 'F', 'F'},
         InvalidContents(AudioTexts::NotAiffFile),
         256},
        {"not AIFF",
         {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'A', 'I', 'F', 'X'},
         InvalidContents(AudioTexts::NotAiffFile),
         256},
        {"AIFC with u-law",
         Aiff({AifcCommChunk(1, 2, 16, Extended(8000), "ulaw"), SsndChunk(0, pcm)}, "AIFC"),
         InvalidContents(AudioTexts::InvalidFormatTag), 256},
        {"AIFC with 64-bit floats",
         Aiff({AifcCommChunk(1, 1, 64, Extended(8000), "fl64"), SsndChunk(0, Bytes(8, 0))}, "AIFC"),
         InvalidContents(AudioTexts::InvalidFormatTag), 256},
        {"AIFC with 32-bit floats of 16 bits",
         Aiff({AifcCommChunk(1, 2, 16, Extended(8000), "fl32"), SsndChunk(0, pcm)}, "AIFC"),
         InvalidContents(AudioTexts::UnsupportedBits), 256},
        {"AIFC format without its compression", Aiff({comm, SsndChunk(0, pcm)}, "AIFC"),
         InvalidContents(AudioTexts::FormatChunkTooShort), 256},
        {"header cut", truncatedHeader, incomplete, 256},
        {"no sound chunk", Aiff({comm}), incomplete, 256},
        {"sound before format", Aiff({SsndChunk(0, pcm), comm}),
         InvalidContents(AudioTexts::DataBeforeFormat), 256},
        {"nine channels", Aiff({CommChunk(9, 1, 16, Extended(44100)), SsndChunk(0, pcm)}),
         InvalidContents(AudioTexts::UnsupportedChannels), 256},
        {"no channels", Aiff({CommChunk(0, 1, 16, Extended(44100)), SsndChunk(0, pcm)}),
         InvalidContents(AudioTexts::UnsupportedChannels), 256},
        {"negative channels", Aiff({CommChunk(0xFFFF, 1, 16, Extended(44100)), SsndChunk(0, pcm)}),
         InvalidContents(AudioTexts::UnsupportedChannels), 256},
        {"20 bits", Aiff({CommChunk(1, 1, 20, Extended(44100)), SsndChunk(0, pcm)}),
         InvalidContents(AudioTexts::UnsupportedBits), 256},
        {"rate 0", Aiff({CommChunk(1, 1, 16, Extended(0)), SsndChunk(0, pcm)}),
         InvalidContents(AudioTexts::InvalidSampleRate), 256},
        {"infinite rate", Aiff({CommChunk(1, 1, 16, infinite), SsndChunk(0, pcm)}),
         InvalidContents(AudioTexts::InvalidSampleRate), 256},
        {"negative rate", Aiff({CommChunk(1, 1, 16, negative), SsndChunk(0, pcm)}),
         InvalidContents(AudioTexts::InvalidSampleRate), 256},
        {"rate rounding to 0", Aiff({CommChunk(1, 1, 16, tiny), SsndChunk(0, pcm)}),
         InvalidContents(AudioTexts::InvalidSampleRate), 256},
        {"format chunk of 10 bytes", shortComm, InvalidContents(AudioTexts::FormatChunkTooShort), 256},
        {"negative chunk size", Aiff({comm, ChunkBE("NAME", {}, 0x80000000u), SsndChunk(0, pcm)}),
         InvalidContents(AudioTexts::InvalidChunkSize), 256},
        {"negative sound size", Aiff({comm, SsndChunk(0, pcm, 0xFFFFFFF8u)}),
         InvalidContents(AudioTexts::InvalidChunkSize), 256},
        {"offset beyond the chunk", Aiff({comm, ChunkBE("SSND", {0, 0, 0, 20, 0, 0, 0, 0})}),
         InvalidContents(AudioTexts::InvalidChunkSize), 256},
        {"sound longer than the file", shortSound, InvalidContents(AudioTexts::CouldNotLoadAiffSamples), 256},
    };
    ExpectErrors(cases, &YAudioSampleBuffer::LoadAiff);
}

// ---- YAF -------------------------------------------------------------------------------------

TEST(YAudioSampleBuffer, YafSamplesAreScaledChannelAfterChannel)
{
    const float scale = 0.5f;
    YAudioSampleBuffer buffer;
    // The samples are stored one channel after the other, not interleaved: the first three belong
    // to channel 0, the next three to channel 1. Reading them as frames would put the 0 into the
    // second channel.
    LoadBytes(buffer, Yaf(32000, 2, 3, scale, {2147483647, 0, -2147483647, 1, 2, 3}),
              &YAudioSampleBuffer::LoadYaf);
    ASSERT_EQ(buffer.ChannelCount, 2);
    ASSERT_EQ(buffer.Length, 3);
    EXPECT_EQ(buffer.SampleRate, 32000);
    EXPECT_EQ(buffer.BitsPerSample, 32);
    EXPECT_EQ(buffer.Scale, scale);
    // 2147483647 is not exact in float and rounds to 2 to the power of 31. With a scale of 0.5 the
    // factor is therefore exactly 2 to the power of -32, and the largest sample comes out as
    // exactly 0.5.
    const float factor = scale / 2147483647.0f;
    EXPECT_EQ(buffer.Data[0][0], float(2147483647) * factor);
    EXPECT_EQ(buffer.Data[0][1], 0.0f);
    EXPECT_EQ(buffer.Data[0][2], float(-2147483647) * factor);
    EXPECT_EQ(buffer.Data[1][0], float(1) * factor);
    EXPECT_EQ(buffer.Data[1][2], float(3) * factor);
    ExpectGuards(buffer, "yaf");
}

TEST(YAudioSampleBuffer, DamagedAndHostileYafHeadersAreRefused)
{
    Bytes shortHeader = Yaf(44100, 1, 1, 1, {});
    // No samples are given, so the cut goes into the header itself; 59 bytes must not pass as a
    // complete one.
    shortHeader.resize(59);
    // The huge length asks for 8 channels of 2147483647 four-byte samples, about 64 GiB, a size
    // that overflows 32-bit arithmetic and must not be allocated on the word of the header. "Short
    // samples" needs 2 * 3 = 6 samples and has five, so the second channel stays incomplete.
    const std::vector<ErrorCase> cases = {
        {"short header", shortHeader, InvalidContents(AudioTexts::NoYafHeader), 256},
        {"wrong magic", Yaf(44100, 1, 1, 1, {5}, "YAF2"), InvalidContents(AudioTexts::InvalidYafHeader), 256},
        {"no channels", Yaf(44100, 0, 1, 1, {5}), InvalidContents(AudioTexts::InvalidYafHeader), 256},
        {"nine channels", Yaf(44100, 9, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}),
         InvalidContents(AudioTexts::UnsupportedChannels), 256},
        {"rate 0", Yaf(0, 1, 1, 1, {5}), InvalidContents(AudioTexts::InvalidYafHeader), 256},
        {"negative length", Yaf(44100, 1, -1, 1, {5}), InvalidContents(AudioTexts::InvalidYafHeader), 256},
        {"huge length", Yaf(44100, 8, 0x7FFFFFFF, 1, {1, 2, 3}),
         InvalidContents(AudioTexts::CouldNotLoadSamples), 256},
        {"short samples", Yaf(44100, 2, 3, 1, {1, 2, 3, 4, 5}),
         InvalidContents(AudioTexts::CouldNotLoadSamples), 256},
    };
    ExpectErrors(cases, &YAudioSampleBuffer::LoadYaf);
}

TEST(YAudioSampleBuffer, HugeYafLengthFromAStreamThatOnlyReads)
{
    // Twelve bytes of samples follow the header, but this stream cannot say so beforehand. The
    // reader must still end with the ordinary error and not with a failed allocation.
    ForwardOnlyStream stream(Yaf(44100, 8, 0x7FFFFFFF, 1, {1, 2, 3}));
    YAudioSampleBuffer buffer;
    ExpectYException([&] { buffer.LoadYaf(stream); }, InvalidContents(AudioTexts::CouldNotLoadSamples), 256,
                     "huge length");
}

// ---- Files and the loader --------------------------------------------------------------------

TEST(YAudioSampleBuffer, LoaderChoosesByExtensionWithoutRegardToCase)
{
    TempFolder folder;
    const Bytes wav = Wav(1, 1, 44100, 16, Samples({32767, 0}, 2));
    const Bytes aiff =
        Aiff({CommChunk(1, 3, 16, Extended(48000)), SsndChunk(0, SamplesBE({-32767, 0, 1}, 2))});
    const Bytes yaf = Yaf(8000, 1, 4, 1, {0, 0, 0, 0});
    struct Case
    {
        const char* name;
        const Bytes* file;
        int32_t length;
        double rate;
    };
    // Each format has its own length and rate, so the result reveals which reader accepted the
    // file. The last three names have no known extension, and there the loader must find the
    // format from the contents.
    const Case cases[] = {
        {"sound.WAV", &wav, 2, 44100},   {"sound.wav", &wav, 2, 44100},   {"sound.Aiff", &aiff, 3, 48000},
        {"sound.AIF", &aiff, 3, 48000},  {"sound.aifc", &aiff, 3, 48000}, {"sound.YaF", &yaf, 4, 8000},
        {"noextension", &wav, 2, 44100}, {"sound.dat", &aiff, 3, 48000},  {"sound.raw", &yaf, 4, 8000},
    };
    for (const Case& c : cases) {
        const std::string path = folder.Path(c.name);
        WriteFile(path, *c.file);
        YAudioSampleBuffer buffer;
        buffer.LoadFile(YString::FromUtf8(path));
        EXPECT_EQ(buffer.Length, c.length) << c.name;
        EXPECT_EQ(buffer.SampleRate, c.rate) << c.name;
    }

    // A known extension uses its reader alone: its error comes through.
    const std::string wrong = folder.Path("aiff-in.wav");
    WriteFile(wrong, aiff);
    YAudioSampleBuffer buffer;
    // The file is a valid AIFF, so a loader that went on to try the other readers would succeed
    // here and hide the wrong name.
    ExpectYException([&] { buffer.LoadFile(YString::FromUtf8(wrong)); },
                     InvalidContents(AudioTexts::NotRiffFile), 256, "aiff named wav");
}

TEST(YAudioSampleBuffer, LoaderReportsUnknownAndEmptyFiles)
{
    TempFolder folder;
    const std::string garbage = folder.Path("noise.xyz");
    // The extension is unknown and the bytes match none of the formats, so each reader refuses
    // them. The loader then reports its own text with the path and code 0, not the error of the
    // reader it tried last.
    WriteFile(garbage, Bytes(3000, 0x41));
    YAudioSampleBuffer buffer;
    ExpectYException([&] { buffer.LoadFile(YString::FromUtf8(garbage)); },
                     streamtest::Fill(AudioTexts::UnknownAudioFormat, garbage), 0, "garbage");

    // With an unknown extension a file that does not exist looks the same as an unreadable format.
    // The reader called directly, as in the last test, reports the open error with code 257
    // instead.
    const std::string missing = folder.Path("missing.bin");
    ExpectYException([&] { buffer.LoadFile(YString::FromUtf8(missing)); },
                     streamtest::Fill(AudioTexts::UnknownAudioFormat, missing), 0, "missing");

    // One byte of 16-bit data: read, but no whole frame.
    const std::string empty = folder.Path("empty.wav");
    // A data length of 0 would already be refused by the WAV reader. One byte passes that check
    // but makes no 16-bit frame, so the reader returns a buffer of length 0 and the loader has to
    // reject it.
    WriteFile(empty, Wav(1, 1, 44100, 16, {7}));
    ExpectYException([&] { buffer.LoadFile(YString::FromUtf8(empty)); }, AudioTexts::EmptyAudioFile, 0,
                     "empty");
}

TEST(YAudioSampleBuffer, PathFormsOpenTheFile)
{
    TempFolder folder;
    // The extension says nothing about the format: LoadWav on a path goes straight to the WAV
    // reader, without the choice that LoadFile makes.
    const std::string path = folder.Path("x.bin");
    WriteFile(path, Wav(1, 1, 44100, 8, {255}));
    YAudioSampleBuffer buffer;
    buffer.LoadWav(YString::FromUtf8(path));
    EXPECT_EQ(buffer.Length, 1);
    // A path that cannot be opened must name the file in the message and use code 257, which sets
    // it apart from damaged contents with 256.
    ExpectYException(
        [&] { buffer.LoadAiff(YString::FromUtf8(folder.Path("none.aif"))); },
        streamtest::Fill("File \"{0}\" could not be open. Make sure it exists.", folder.Path("none.aif")),
        257, "missing file");
}

} // namespace
