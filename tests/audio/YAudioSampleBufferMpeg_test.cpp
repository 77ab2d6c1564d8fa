// The MPEG reader on frames that Debian's lame encodes from a WAV of ours, inside every container
// the reader knows, against libmpg123 decoding the bare frames alone.
#include <string>
#include <vector>

#include <sys/types.h>

#include <gtest/gtest.h>
#include <mpg123.h>

#include "audio/AudioTestSupport.h"
#include "audio/AudioTexts.h"
#include "audio/YAudioSampleBuffer.h"
#include "io/StreamTestSupport.h"

namespace {

using namespace audiotest;
using streamtest::ExpectYException;
using streamtest::ReadFile;
using streamtest::TempFolder;
using streamtest::WriteFile;

// Encodes a tone to MP3 and lets libmpg123 decode the bare file into a Decoded, the reference for
// what LoadMpeg must return. The same frames are then wrapped in tags, a RIFF file or a program
// stream, and each wrapping has to give identical samples. The damage tests use short handmade
// headers or overwrite part of a good stream, and the expected error text shows at which stage the
// reader gave up.
struct Decoded
{
    int32_t channels = 0;
    long rate = 0;
    std::vector<int16_t> samples; // interleaved
};

// libmpg123 alone on a file: every decoded frame, 16-bit output.
Decoded DecodeAlone(const std::string& path)
{
    Decoded result;
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Gapless decoding would trim the delay and padding that the encoder added. With it off, the
    // reference keeps them, and its length is the one the reader must reach.
    mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    // Clears the permitted output formats, after which only signed 16-bit is allowed at each rate
    // the library lists. The cast to int16_t below depends on this.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    EXPECT_EQ(mpg123_open(handle, path.c_str()), MPG123_OK);
    int encoding = 0;
    EXPECT_EQ(mpg123_getformat(handle, &result.rate, &result.channels, &encoding), MPG123_OK);
    std::vector<unsigned char> block(65536);
    for (;;) {
        size_t done = 0;
        const int status = mpg123_read(handle, block.data(), block.size(), &done);
        const auto* words = reinterpret_cast<const int16_t*>(block.data());
        // The data is taken before the status is examined, because a read that ends the file can
        // still deliver bytes. The count is in bytes, hence the halving.
        result.samples.insert(result.samples.end(), words, words + done / 2);
        // A new-format status only announces the output format, so reading goes on; any other
        // status but OK ends the loop.
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT)
            break;
    }
    mpg123_close(handle);
    mpg123_delete(handle);
    return result;
}

// MP3 frames of our stereo WAV: 1.5 s of a tone for constant bit rate; for variable bit rate half
// a second of a noisy tone and three of silence, so that the first frames are the largest.
Bytes EncodeFrames(const TempFolder& folder, bool variable)
{
    std::vector<int64_t> samples = Sine(variable ? 154350 : 66150, 2, 44100, 440, 12000, variable ? 9000 : 0);
    // 22050 frames of two interleaved values are the first half second; the other 132300 frames,
    // three seconds, turn silent.
    if (variable)
        std::fill(samples.begin() + 2 * 22050, samples.end(), 0);
    const std::string wav = folder.Path(variable ? "vbr.wav" : "cbr.wav");
    const std::string mp3 = folder.Path(variable ? "vbr.mp3" : "cbr.mp3");
    WriteFile(wav, Wav(1, 2, 44100, 16, Samples(samples, 2)));
    const std::string mode = variable ? "-V 2" : "-b 128";
    // An empty result stands for a failed encoding, and callers assert against it before they use
    // the frames.
    if (!RunTool("lame", "lame", "--quiet " + mode + " " + Quote(wav) + " " + Quote(mp3)))
        return {};
    return ReadFile(mp3);
}

// Lengths are counted in frames, so the interleaved reference is divided by its channels. A failed
// ASSERT returns from this helper only, and a caller's loop goes on to its next case.
void ExpectSameSamples(const YAudioSampleBuffer& buffer, const Decoded& reference, const std::string& label)
{
    ASSERT_EQ(buffer.ChannelCount, reference.channels) << label;
    ASSERT_EQ(buffer.Length, static_cast<int32_t>(reference.samples.size()) / reference.channels) << label;
    EXPECT_EQ(buffer.SampleRate, reference.rate) << label;
    EXPECT_EQ(buffer.BitsPerSample, 16) << label;
    for (int32_t i = 0; i < buffer.Length; ++i) {
        for (int32_t c = 0; c < buffer.ChannelCount; ++c) {
            // The scale here is 1/32767, unlike the FLAC tests: 32767 becomes 1.0 and -32768 falls
            // slightly below -1.0. The comparison is exact, so the reader has to compute it the
            // same way.
            const float expected =
                float(reference.samples[size_t(i) * reference.channels + c]) * (1.0f / 32767.0f);
            ASSERT_EQ(buffer.Data[c][i], expected) << label << " channel " << c << " at " << i;
        }
    }
    ExpectGuards(buffer, label);
}

// The tag size is stored seven bits to a byte with the top bit clear, and leaves out the ten
// header bytes. 700 is 5 * 128 + 60, so the four bytes are 0, 0, 5 and 60.
Bytes Id3v2(uint32_t size)
{
    Bytes tag = {'I', 'D', '3', 3, 0, 0};
    for (int32_t shift : {21, 14, 7, 0})
        tag.push_back(static_cast<uint8_t>((size >> shift) & 0x7F));
    tag.resize(tag.size() + size, 0);
    return tag;
}

// This tag has a fixed size of 128 bytes and belongs at the end of a file, so the tests append it
// after the frames.
Bytes Id3v1()
{
    Bytes tag = {'T', 'A', 'G'};
    tag.resize(128, 0x20);
    return tag;
}

// A program stream of pack headers, a system header, padding, a video packet and the frames in
// audio packets of each header form the format allows.
Bytes ProgramStream(const Bytes& frames, bool mpeg2)
{
    Bytes out;
    auto pack = [&] {
        Append(out, {0, 0, 1, 0xBA});
        if (mpeg2)
            Append(out, {0x44, 0, 4, 0, 4, 1, 1, 0x89, 0xC3, 0xFA, 0xFF, 0xFF}); // two stuffing bytes
        else
            Append(out, {0x21, 0, 1, 0, 1, 0x80, 0x1B, 0x83});
    };
    auto packet = [&](uint8_t id, const Bytes& header, const Bytes& payload) {
        Append(out, {0, 0, 1, id});
        // The length counts what follows it, header and payload but not the start code: 8 + 1500 =
        // 1508 for a full first audio packet in MPEG-2.
        Put16BE(out, static_cast<uint32_t>(header.size() + payload.size()));
        Append(out, header);
        Append(out, payload);
    };
    pack();
    // None of these three packets carries audio, so the reader must step over them by their
    // lengths and keep their payload out of the decoder.
    packet(0xBB, Bytes(6, 0x80), {});
    packet(0xBE, {}, Bytes(10, 0xFF));
    packet(0xE0, {0x0F}, Bytes(300, 0x47));
    const Bytes pts = {0x21, 0, 1, 0, 1};
    // Audio packets take these headers in turn, so the payload starts at a changing offset: 8 or 3
    // bytes in for MPEG-2, and 7, 12 or 1 for MPEG-1.
    const Bytes headers2[] = {{0x81, 0x80, 0x05, 0x21, 0, 1, 0, 1}, {0x81, 0x00, 0x00}};
    const Bytes headers1[] = {
        {0xFF, 0xFF, 0x21, 0, 1, 0, 1}, {0x40, 0x20, 0x31, 0, 1, 0, 1, 0x11, 0, 1, 0, 1}, {0x0F}};
    size_t index = 0;
    // Cuts every 1500 bytes without regard to MP3 frames, so a frame can begin in one packet and
    // end in the next, and the reader has to join the payloads.
    for (size_t at = 0; at < frames.size(); at += 1500, ++index) {
        // Further pack headers come before audio packets 2, 5, 8 and so on, so the reader must
        // accept them in mid-stream too.
        if (index % 3 == 2)
            pack();
        const Bytes payload(frames.begin() + static_cast<std::ptrdiff_t>(at),
                            frames.begin() + static_cast<std::ptrdiff_t>(std::min(at + 1500, frames.size())));
        packet(0xC0, mpeg2 ? headers2[index % 2] : headers1[index % 3], payload);
    }
    Append(out, {0, 0, 1, 0xB9});
    return out;
}

// SetUp runs before each test, so every test has its own folder, constant bit rate file and
// reference, and may write beside them freely.
class YAudioSampleBufferMpeg : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_cbr = EncodeFrames(m_folder, false);
        ASSERT_FALSE(m_cbr.empty());
        m_cbrReference = DecodeAlone(m_folder.Path("cbr.mp3"));
        ASSERT_EQ(m_cbrReference.channels, 2);
        // The tone has 66150 frames. A reference cut short would weaken every comparison, so at
        // least 60000 frames of two channels are demanded first.
        ASSERT_GT(m_cbrReference.samples.size(), 2u * 60000);
    }

    std::string Save(const std::string& name, const Bytes& bytes)
    {
        const std::string path = m_folder.Path(name);
        WriteFile(path, bytes);
        return path;
    }

    TempFolder m_folder;
    Bytes m_cbr;
    Decoded m_cbrReference;
};

TEST_F(YAudioSampleBufferMpeg, EveryContainerGivesTheSamplesOfItsFrames)
{
    Bytes id3 = Id3v2(700);
    Append(id3, m_cbr);
    Bytes junkAndTag(100, 'J');
    Append(junkAndTag, m_cbr);
    Append(junkAndTag, Id3v1());
    Bytes info = {'I', 'N', 'F', 'O'};
    Put32BE(info, 20);
    info.resize(info.size() + 20, 'i');
    Append(info, m_cbr);
    Append(info, Id3v1());
    Bytes fact;
    Put32(fact, 66150);
    Bytes riffFormat;
    // Fields of a WAVE format block: tag, 2 channels, 44100 Hz, 16000 bytes per second (128 kbit/s
    // over 8), block size 1, 0 bits per sample and 12 extra bytes. That makes 18 + 12 = 30 bytes.
    Put16(riffFormat, 0x55);
    Put16(riffFormat, 2);
    Put32(riffFormat, 44100);
    Put32(riffFormat, 16000);
    Put16(riffFormat, 1);
    Put16(riffFormat, 0);
    Put16(riffFormat, 12);
    riffFormat.resize(30, 1);
    // The three-byte LIST chunk tests the step over an odd length, and the 0xFF bytes after the
    // data must not be taken for frames.
    const Bytes riff = Riff({Chunk("fmt ", riffFormat), Chunk("LIST", {'o', 'd', 'd'}), Chunk("fact", fact),
                             Chunk("data", m_cbr), Chunk("junk", Bytes(64, 0xFF))});

    const struct
    {
        const char* name;
        Bytes file;
    } cases[] = {
        {"raw frames", m_cbr},
        {"ID3v2 tag before the frames", id3},
        {"100 bytes of other data and an ID3v1 tag", junkAndTag},
        {"INFO block and an ID3v1 tag", info},
        {"RIFF with format tag 0x55", riff},
        {"MPEG-1 program stream", ProgramStream(m_cbr, false)},
        {"MPEG-2 program stream", ProgramStream(m_cbr, true)},
    };
    for (const auto& c : cases) {
        YAudioSampleBuffer buffer;
        LoadBytes(buffer, c.file, &YAudioSampleBuffer::LoadMpeg);
        ExpectSameSamples(buffer, m_cbrReference, c.name);
    }
}

TEST_F(YAudioSampleBufferMpeg, VariableBitRateDecodesToItsFullLength)
{
    // A block sized from the bit rate of the first frames holds about a second of the 3.5.
    const Bytes vbr = EncodeFrames(m_folder, true);
    ASSERT_FALSE(vbr.empty());
    const Decoded reference = DecodeAlone(m_folder.Path("vbr.mp3"));
    YAudioSampleBuffer buffer;
    buffer.LoadMpeg(YString::FromUtf8(m_folder.Path("vbr.mp3")));
    ExpectSameSamples(buffer, reference, "variable bit rate");
    // Loads into the buffer that still holds the first result, which the new one must replace in
    // full.
    LoadBytes(buffer, ProgramStream(vbr, true), &YAudioSampleBuffer::LoadMpeg);
    ExpectSameSamples(buffer, reference, "variable bit rate in a program stream");
}

TEST_F(YAudioSampleBufferMpeg, LoaderFindsMpegByExtensionAndByTrial)
{
    // The first two names can be recognised by extension in either case; the last has to be found
    // by trying readers.
    for (const char* name : {"tone.mp3", "tone.MP3", "tone.bin"}) {
        YAudioSampleBuffer buffer;
        buffer.LoadFile(YString::FromUtf8(Save(name, m_cbr)));
        ExpectSameSamples(buffer, m_cbrReference, name);
    }
}

TEST_F(YAudioSampleBufferMpeg, DamagedContainersAreRefused)
{
    Bytes brokenPack = {0, 0, 1, 0xBA, 0x00, 1, 2, 3};
    Bytes noAudio = ProgramStream({}, false);
    // The packet claims two bytes, one fewer than the shortest MPEG-2 audio header, which needs
    // three.
    Bytes pesTooShort = {0, 0, 1, 0xBA, 0x21, 0, 1, 0, 1, 0x80, 0x1B, 0x83, 0, 0, 1, 0xC0, 0, 2, 0x81, 0x80};
    // The packet holds four bytes, but its header announces 0x20 = 32 further header bytes where
    // only one is left.
    Bytes pesHeaderPastPacket = {0,    0, 1, 0xBA, 0x21, 0, 1, 0,    1,    0x80, 0x1B,
                                 0x83, 0, 0, 1,    0xC0, 0, 4, 0x81, 0x80, 0x20, 0};
    // As a signed 32-bit number this chunk length is negative.
    Bytes riffNegative = Riff({Chunk("fmt ", Bytes(16, 0), 0x80000000u)});
    Bytes riffNoData = Riff({Chunk("fmt ", Bytes(16, 0))});
    Bytes infoNegative = {'I', 'N', 'F', 'O', 'x', 'x', 'x', 'x', 0xFF, 0xFF, 0xFF, 0xF0};
    Append(infoNegative, m_cbr);
    // One byte more than the search range, so the first real frame begins just out of reach; the
    // 100 bytes of the container test are within it.
    Bytes syncTooLate(1025, 'J');
    Append(syncTooLate, m_cbr);
    Bytes syncButNoFrames(50, 'J');
    // The sync bits satisfy the search, but no usable frame follows. The failure therefore comes
    // from setting up the decoder, with a text of its own.
    Append(syncButNoFrames, {0xFF, 0xFB, 0x00, 0x00});
    syncButNoFrames.resize(3000, 'J');

    const struct
    {
        const char* name;
        Bytes file;
        const char* text;
    } cases[] = {
        {"broken pack header", brokenPack, AudioTexts::MpegStreamHeaderError},
        {"program stream without audio", noAudio, AudioTexts::MpegStreamHeaderError},
        {"audio packet shorter than its header", pesTooShort, AudioTexts::MpegStreamHeaderError},
        {"audio header past its packet", pesHeaderPastPacket, AudioTexts::MpegStreamHeaderError},
        {"RIFF chunk of negative length", riffNegative, AudioTexts::InvalidMpegHeader},
        {"RIFF without data", riffNoData, AudioTexts::InvalidMpegHeader},
        {"INFO of negative length", infoNegative, AudioTexts::InvalidMpegHeader},
        {"no frame within 1024 bytes", syncTooLate, AudioTexts::InvalidMpegHeader},
        {"nothing", {}, AudioTexts::InvalidMpegHeader},
        {"a sync word but no frame", syncButNoFrames, AudioTexts::ErrorInitializingMpegDecoder},
    };
    for (const auto& c : cases) {
        YAudioSampleBuffer buffer;
        ExpectYException([&] { LoadBytes(buffer, c.file, &YAudioSampleBuffer::LoadMpeg); },
                         InvalidContents(c.text), 256, c.name);
    }
}

TEST_F(YAudioSampleBufferMpeg, DamageAfterTheFirstPacketFailsTheDecoding)
{
    // A lost start code in the middle is no silent end of the file.
    Bytes stream = ProgramStream(m_cbr, true);
    // An audio packet takes little more than 1500 bytes, so 4000 overwritten bytes are sure to
    // destroy a start code. By then the reader is past the headers, and the error is the
    // decompression one.
    const size_t middle = stream.size() / 2;
    for (size_t i = middle; i < middle + 4000; ++i)
        stream[i] = 0x55;
    YAudioSampleBuffer buffer;
    ExpectYException([&] { LoadBytes(buffer, stream, &YAudioSampleBuffer::LoadMpeg); },
                     InvalidContents(AudioTexts::ErrorDecompressingMpeg), 256, "damaged program stream");
}

TEST_F(YAudioSampleBufferMpeg, StreamThatCannotSeekBackIsAClearError)
{
    ForwardOnlyStream stream(m_cbr);
    YAudioSampleBuffer buffer;
    // The expected text is not wrapped in InvalidContents: the stream's inability to seek must not
    // be reported as a bad file.
    ExpectYException([&] { buffer.LoadMpeg(stream); },
                     streamtest::Fill("Service \"{0}\" is not implemented.", "backward seek in a stream"), 1,
                     "forward only");
}

} // namespace
