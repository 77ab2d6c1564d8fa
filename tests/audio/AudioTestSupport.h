// Helpers of the audio reader tests: writers of WAV, AIFF, YAF and FLAC files, a sine made by our
// own code, runs of the Debian tools that make MP3 frames and cross-check, and stream doubles.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <FLAC/stream_encoder.h>
#include <gtest/gtest.h>

#include "audio/YAudioSampleBuffer.h"
#include "io/StreamTestSupport.h"
#include "io/YMemoryStream.h"

namespace audiotest {

using streamtest::Bytes;

inline void Append(Bytes& bytes, const Bytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}
inline void PutText(Bytes& bytes, const char* text)
{
    bytes.insert(bytes.end(), text, text + std::strlen(text));
}
inline void Put16(Bytes& bytes, uint32_t v)
{
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(Bytes& bytes, uint32_t v)
{
    Put16(bytes, v);
    Put16(bytes, v >> 16);
}
inline void Put16BE(Bytes& bytes, uint32_t v)
{
    bytes.push_back(static_cast<uint8_t>(v >> 8));
    bytes.push_back(static_cast<uint8_t>(v));
}
inline void Put32BE(Bytes& bytes, uint32_t v)
{
    Put16BE(bytes, v >> 16);
    Put16BE(bytes, v);
}

// ---- RIFF / WAV ------------------------------------------------------------------------------

// An identifier, a little-endian size (the real one unless given) and the body, padded to even.
inline Bytes Chunk(const char* id, const Bytes& body, int64_t size = -1)
{
    Bytes bytes;
    PutText(bytes, id);
    Put32(bytes, static_cast<uint32_t>(size >= 0 ? size : static_cast<int64_t>(body.size())));
    Append(bytes, body);
    if (body.size() % 2 != 0)
        bytes.push_back(0);
    return bytes;
}

inline Bytes FormatChunk(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t bits, int64_t size = 16)
{
    Bytes body;
    Put16(body, tag);
    Put16(body, channels);
    Put32(body, rate);
    Put32(body, rate * channels * bits / 8);
    Put16(body, channels * bits / 8);
    Put16(body, bits);
    body.resize(static_cast<size_t>(std::max<int64_t>(size, 16)), 0);
    return Chunk("fmt ", body, size);
}

// The extensible format chunk (tag 0xFFFE): the 16 bytes of the plain form, then the extra size
// (22), the valid bits, a channel mask and the sub-format's GUID: its code in the first two bytes,
// then the fixed tail that integer and float data carry, unless another tail is given.
inline Bytes ExtensibleFormatChunk(uint32_t subFormat, uint32_t channels, uint32_t rate, uint32_t bits,
                                   int64_t size = 40,
                                   const Bytes& guidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                                            0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
{
    Bytes body;
    Put16(body, 0xFFFE);
    Put16(body, channels);
    Put32(body, rate);
    Put32(body, rate * channels * bits / 8);
    Put16(body, channels * bits / 8);
    Put16(body, bits);
    Put16(body, 22);
    Put16(body, bits);
    Put32(body, 0);
    Put16(body, subFormat);
    Append(body, guidTail);
    body.resize(static_cast<size_t>(size), 0);
    return Chunk("fmt ", body, size);
}

inline Bytes Riff(const std::vector<Bytes>& chunks, const char* form = "WAVE")
{
    Bytes body;
    PutText(body, form);
    for (const Bytes& chunk : chunks)
        Append(body, chunk);
    Bytes bytes;
    PutText(bytes, "RIFF");
    Put32(bytes, static_cast<uint32_t>(body.size()));
    Append(bytes, body);
    return bytes;
}

inline Bytes Wav(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t bits, const Bytes& data)
{
    return Riff({FormatChunk(tag, channels, rate, bits), Chunk("data", data)});
}

// Interleaved little-endian sample words of the given width.
inline Bytes Samples(const std::vector<int64_t>& values, int32_t bytesPerSample)
{
    Bytes bytes;
    for (int64_t value : values)
        for (int32_t i = 0; i < bytesPerSample; ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
    return bytes;
}

inline Bytes Floats(const std::vector<float>& values)
{
    Bytes bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// ---- AIFF ------------------------------------------------------------------------------------

// The 80-bit extended form of a positive whole number.
inline Bytes Extended(uint32_t value)
{
    Bytes bytes(10, 0);
    if (value == 0)
        return bytes;
    int32_t top = 31;
    while ((value >> top) == 0)
        --top;
    const uint32_t exponent = 16383 + top;
    bytes[0] = static_cast<uint8_t>(exponent >> 8);
    bytes[1] = static_cast<uint8_t>(exponent);
    const uint32_t mantissa = value << (31 - top);
    for (int32_t i = 0; i < 4; ++i)
        bytes[2 + i] = static_cast<uint8_t>(mantissa >> (24 - 8 * i));
    return bytes;
}

inline Bytes ChunkBE(const char* id, const Bytes& body, int64_t size = -1)
{
    Bytes bytes;
    PutText(bytes, id);
    Put32BE(bytes, static_cast<uint32_t>(size >= 0 ? size : static_cast<int64_t>(body.size())));
    Append(bytes, body);
    return bytes;
}

inline Bytes CommChunk(uint32_t channels, uint32_t frames, uint32_t bits, const Bytes& rate)
{
    Bytes body;
    Put16BE(body, channels);
    Put32BE(body, frames);
    Put16BE(body, bits);
    Append(body, rate);
    return ChunkBE("COMM", body);
}

inline Bytes SsndChunk(uint32_t offset, const Bytes& bigEndianData, int64_t size = -1)
{
    Bytes body;
    Put32BE(body, offset);
    Put32BE(body, 0);
    body.resize(body.size() + offset, 0xEE);
    Append(body, bigEndianData);
    return ChunkBE("SSND", body, size);
}

// The AIFC form of the COMM chunk: the AIFF fields, the compression type and its name.
inline Bytes AifcCommChunk(uint32_t channels, uint32_t frames, uint32_t bits, const Bytes& rate,
                           const char* compression)
{
    Bytes body;
    Put16BE(body, channels);
    Put32BE(body, frames);
    Put16BE(body, bits);
    Append(body, rate);
    PutText(body, compression);
    Append(body, {1, 'x'}); // the name, a counted text padded to an even length
    return ChunkBE("COMM", body);
}

inline Bytes Aiff(const std::vector<Bytes>& chunks, const char* form = "AIFF")
{
    Bytes body;
    PutText(body, form);
    for (const Bytes& chunk : chunks)
        Append(body, chunk);
    Bytes bytes;
    PutText(bytes, "FORM");
    Put32BE(bytes, static_cast<uint32_t>(body.size()));
    Append(bytes, body);
    return bytes;
}

// Interleaved big-endian sample words of the given width.
inline Bytes SamplesBE(const std::vector<int64_t>& values, int32_t bytesPerSample)
{
    Bytes bytes;
    for (int64_t value : values)
        for (int32_t i = bytesPerSample - 1; i >= 0; --i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
    return bytes;
}

// ---- YAF -------------------------------------------------------------------------------------

inline Bytes Yaf(int32_t rate, int32_t channels, int32_t length, float scale,
                 const std::vector<int32_t>& samples, const char* magic = "YAF1")
{
    Bytes bytes;
    PutText(bytes, magic);
    bytes.resize(36, 0);
    Put32(bytes, static_cast<uint32_t>(rate));
    Put32(bytes, static_cast<uint32_t>(channels));
    Put32(bytes, static_cast<uint32_t>(length));
    uint32_t scaleBits = 0;
    std::memcpy(&scaleBits, &scale, 4);
    Put32(bytes, scaleBits);
    bytes.resize(60, 0);
    for (int32_t sample : samples)
        Put32(bytes, static_cast<uint32_t>(sample));
    return bytes;
}

// ---- FLAC through libFLAC's encoder ----------------------------------------------------------

inline FLAC__StreamEncoderWriteStatus CollectFlac(const FLAC__StreamEncoder*, const FLAC__byte buffer[],
                                                  size_t bytes, uint32_t, uint32_t, void* data)
{
    auto* out = static_cast<Bytes*>(data);
    out->insert(out->end(), buffer, buffer + bytes);
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

// Interleaved samples of the given width; the STREAMINFO block carries the total and the digest.
inline Bytes Flac(uint32_t channels, uint32_t bits, uint32_t rate, const std::vector<int32_t>& interleaved)
{
    Bytes out;
    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    FLAC__stream_encoder_set_channels(encoder, channels);
    FLAC__stream_encoder_set_bits_per_sample(encoder, bits);
    FLAC__stream_encoder_set_sample_rate(encoder, rate);
    FLAC__stream_encoder_set_compression_level(encoder, 5);
    FLAC__stream_encoder_set_total_samples_estimate(encoder, interleaved.size() / channels);
    EXPECT_EQ(FLAC__stream_encoder_init_stream(encoder, CollectFlac, nullptr, nullptr, nullptr, &out),
              FLAC__STREAM_ENCODER_INIT_STATUS_OK);
    EXPECT_TRUE(FLAC__stream_encoder_process_interleaved(
        encoder, interleaved.data(), static_cast<uint32_t>(interleaved.size() / channels)));
    EXPECT_TRUE(FLAC__stream_encoder_finish(encoder));
    FLAC__stream_encoder_delete(encoder);
    return out;
}

// Byte offsets in a file that starts with "fLaC" and its STREAMINFO block.
constexpr size_t FlacTotalSamplesAt = 8 + 13; // low 4 bits here, then 4 bytes
constexpr size_t FlacDigestAt = 8 + 18;

// ---- Signals and tools -----------------------------------------------------------------------

// Interleaved 16-bit frames: a sine per channel (channel c at frequency * (c + 1)), then noise of
// the given amplitude from a fixed generator.
inline std::vector<int64_t> Sine(int32_t frames, int32_t channels, int32_t rate, double frequency,
                                 double amplitude = 12000, double noise = 0)
{
    std::vector<int64_t> values;
    uint32_t state = 12345;
    for (int32_t i = 0; i < frames; ++i) {
        for (int32_t c = 0; c < channels; ++c) {
            state = state * 214013 + 2531011;
            const double random = (static_cast<int32_t>(state >> 16 & 0x7FFF) - 16384) / 16384.0;
            const double value =
                amplitude * std::sin(2 * M_PI * frequency * (c + 1) * i / rate) + noise * random;
            values.push_back(std::lround(std::clamp(value, -32768.0, 32767.0)));
        }
    }
    return values;
}

// Runs a command line through the shell; a missing tool fails the test with its Debian package.
inline bool RunTool(const std::string& tool, const std::string& package, const std::string& arguments)
{
    if (std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) != 0) {
        ADD_FAILURE() << "the tool \"" << tool << "\" is missing: install the Debian package " << package;
        return false;
    }
    const int status = std::system((tool + " " + arguments + " >/dev/null 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << tool << " " << arguments;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline std::string Quote(const std::string& path)
{
    return "'" + path + "'";
}

// ---- Loading ---------------------------------------------------------------------------------

using Reader = void (YAudioSampleBuffer::*)(YStream&);

inline void LoadBytes(YAudioSampleBuffer& buffer, const Bytes& bytes, Reader reader)
{
    YMemoryStream stream;
    if (!bytes.empty())
        stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.Seek(0, YStream::FromStart);
    (buffer.*reader)(stream);
}

// Only reads: no size, no position, no seeking back.
class ForwardOnlyStream : public YStream
{
public:
    explicit ForwardOnlyStream(const Bytes& bytes) : m_bytes(bytes) {}
    int32_t Read(void* buffer, int32_t count) override
    {
        const int32_t piece =
            static_cast<int32_t>(std::min<size_t>(std::max(count, 0), m_bytes.size() - m_at));
        std::memcpy(buffer, m_bytes.data() + m_at, static_cast<size_t>(piece));
        m_at += static_cast<size_t>(piece);
        return piece;
    }

private:
    Bytes m_bytes;
    size_t m_at = 0;
};

// The guard words before and after every channel.
inline void ExpectGuards(const YAudioSampleBuffer& buffer, const std::string& label)
{
    for (int32_t c = 0; c < buffer.ChannelCount; ++c) {
        ASSERT_NE(buffer.Data[c], nullptr) << label << " channel " << c;
        EXPECT_EQ(buffer.Data[c][-1], 0.0f) << label << " channel " << c;
        EXPECT_EQ(buffer.Data[c][buffer.Length], 0.0f) << label << " channel " << c;
    }
}

inline std::string InvalidContents(const char* text)
{
    return std::string("Invalid file contents. ") + text;
}

} // namespace audiotest
