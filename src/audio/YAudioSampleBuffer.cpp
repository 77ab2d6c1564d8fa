// The audio sample buffer: guarded channel blocks, conversion of interleaved frames, the WAV,
// AIFF and YAF readers and the loader that picks a reader for a file.
#include "audio/YAudioSampleBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/AudioTexts.h"
#include "audio/YAudioReading.h"
#include "audio/YVectorKernels.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/YFile.h"
#include "io/YStdFileStream.h"
#include "io/YStream.h"

using namespace YAudioReading;

namespace {

// Reading pieces: large enough to make few calls, small enough that a stream of unknown size
// never makes us hold much more than it delivered.
constexpr int64_t ReadPiece = 1 << 20;
// A power of two that still fits the int32_t count of YStream::Read; ReadSome splits longer reads
// into pieces of this size.
constexpr int32_t MaxReadCall = 1 << 30;
// 32-bit float stereo WAV data is split in blocks of this many frames.
constexpr int32_t StereoBlockFrames = 512;

// Maps 32767 to 1.0, so -32768 lands slightly below -1.
constexpr float Int16Factor = 1.0f / 32767.0f;
// The 32-bit float just above 2^-31 (mono), and the double that more channels use.
constexpr float Int32FactorMono = 4.6566134e-10f;
constexpr double Int32Factor = 4.656613150633165e-10;

// Copying the bytes allows any address, where reading through a cast pointer would need an aligned
// one. The value is taken in the machine's own byte order.
template <class T> T Load(const uint8_t* p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Asked before raw file bytes are handed to a kernel as a typed array; unaligned data goes through
// Load instead.
template <class T> bool IsAligned(const void* p)
{
    return reinterpret_cast<uintptr_t>(p) % alignof(T) == 0;
}

bool SameTag(const uint8_t* bytes, const char* tag)
{
    return std::memcmp(bytes, tag, 4) == 0;
}

// These are the widths SetFromInterleaved has a case for. All are whole bytes, so bits / 8 is
// exact and never 0 once this has passed.
bool IsSupportedBits(int32_t bits)
{
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The format values every integer reader checks before it allocates.
void CheckFormat(int32_t channels, int32_t bits, double sampleRate)
{
    if (channels < 1 || channels > YAudioSampleBuffer::MaxChannels)
        ThrowInvalidContents(AudioTexts::UnsupportedChannels);
    if (!IsSupportedBits(bits))
        ThrowInvalidContents(AudioTexts::UnsupportedBits);
    // Written as a negated comparison so that NaN is refused along with zero and negative rates.
    if (!(sampleRate > 0) || !std::isfinite(sampleRate))
        ThrowInvalidContents(AudioTexts::InvalidSampleRate);
}

// Moves forward by count bytes, never past the end of a stream that knows its size.
void Skip(YStream& stream, int64_t count)
{
    if (count <= 0)
        return;
    const int64_t remaining = RemainingBytes(stream);
    // A chunk length that reaches beyond the end, or a missing padding byte in the last chunk,
    // thus stops at the end, and the next read reports the shortage.
    if (remaining >= 0)
        count = std::min(count, remaining);
    stream.Seek(count, YStream::FromCurrent);
}

// The 80-bit extended number of an AIFF header.
double ExtendedToDouble(const uint8_t* bytes)
{
    const bool negative = (bytes[0] & 0x80) != 0;
    // The format has a sign bit, 15 exponent bits biased by 16383 and a 64-bit mantissa whose top
    // bit is the integer part. For 44100 the exponent is 16398 and hi is 0xAC440000; 16398 - 16383
    // - 31 is -16, and hi scaled by 2^-16 is 0xAC44, or 44100. An exponent of 32767 gives
    // infinity, which CheckFormat refuses as a sample rate.
    const int32_t exponent = ((bytes[0] & 0x7F) << 8) | bytes[1];
    const uint32_t hi = BigEndian32(bytes + 2);
    const uint32_t lo = BigEndian32(bytes + 6);
    double value = 0;
    if (exponent == 0 && hi == 0 && lo == 0)
        value = 0;
    else if (exponent == 32767)
        value = HUGE_VAL;
    else
        value = std::ldexp(double(hi), exponent - 16383 - 31) + std::ldexp(double(lo), exponent - 16383 - 63);
    return negative ? -value : value;
}

// A short read raises the stream's own error, not the invalid contents one. This is also how
// LoadAiff's chunk loop ends when a file has no sound chunk.
void ReadAiffHeader(YStream& stream, uint8_t* buffer, int32_t count)
{
    if (ReadSome(stream, buffer, count) < count)
        YStream::ThrowIncompleteRead();
}

// WAV format codes: integer PCM, IEEE float, and the extensible form that names one of them as
// its sub-format (written for more than two channels or more than 16 bits).
constexpr uint16_t WaveIntegers = 1;
constexpr uint16_t WaveFloats = 3;
constexpr uint16_t WaveExtensible = 0xFFFE;
// The extensible fields after the first 16 bytes of the format: extra size, valid bits, channel
// mask and the sub-format's GUID, whose first two bytes are a format code and whose rest is fixed
// for the codes that have one.
constexpr int32_t ExtensibleBytes = 24;
constexpr uint8_t SubFormatGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                           0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The format code that an extensible format chunk names; 0 for a GUID of another kind.
uint16_t ReadWaveSubFormat(YStream& stream)
{
    // Must be called right after the 16 basic format bytes. The extra size, valid bits and channel
    // mask take 2 + 2 + 4 bytes, so the GUID starts at offset 8. The 0 returned for a foreign GUID
    // then fails the caller's check of the format code.
    uint8_t extension[ExtensibleBytes];
    if (ReadSome(stream, extension, ExtensibleBytes) < ExtensibleBytes)
        ThrowInvalidContents(AudioTexts::NoFormatChunk);
    const uint8_t* guid = extension + 8;
    if (std::memcmp(guid + 2, SubFormatGuidTail, sizeof SubFormatGuidTail) != 0)
        return 0;
    return LittleEndian16(guid);
}

// How the samples of an AIFF or AIFC sound chunk are stored.
enum class AiffSamples
{
    BigEndianIntegers,
    LittleEndianIntegers,
    BigEndianFloats,
    Unsupported
};

// AIFC names its encoding by a compression type; plain AIFF holds big-endian integers.
AiffSamples AiffSamplesOf(const uint8_t* compression)
{
    if (SameTag(compression, "NONE") || SameTag(compression, "twos"))
        return AiffSamples::BigEndianIntegers;
    if (SameTag(compression, "sowt"))
        return AiffSamples::LittleEndianIntegers;
    if (SameTag(compression, "fl32") || SameTag(compression, "FL32"))
        return AiffSamples::BigEndianFloats;
    return AiffSamples::Unsupported;
}

} // namespace

namespace YAudioReading {

void ThrowInvalidContents(const char* text)
{
    YString message = YTranslate(YString(AudioTexts::InvalidFileContents), YString::Empty);
    message.Append(YTranslate(YString(text), YString::Empty));
    throw YException(YString::Empty, message, 256);
}

void ThrowPlain(const char* text)
{
    throw YException(YString::Empty, YTranslate(YString(text), YString::Empty), 0);
}

int64_t RemainingBytes(YStream& stream)
{
    try {
        // A position past the end counts as 0 bytes left, so a negative result only ever means
        // that the size is unknown.
        return std::max<int64_t>(0, stream.GetSize() - stream.GetPosition());
    } catch (const YException&) {
        return -1;
    }
}

// A result below count is no error here; the callers compare the two and choose their own message.
int64_t ReadSome(YStream& stream, void* buffer, int64_t count)
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    while (done < count) {
        const int32_t piece = static_cast<int32_t>(std::min<int64_t>(count - done, MaxReadCall));
        const int32_t got = stream.Read(bytes + done, piece);
        if (got <= 0)
            break;
        done += got;
        if (got < piece)
            break; // streams fill every read until their end
    }
    return done;
}

bool ReadFully(YStream& stream, int64_t count, std::vector<uint8_t>& bytes)
{
    // Earlier contents are dropped in every case. A count of 0 succeeds with an empty buffer, and
    // a negative one fails.
    bytes.clear();
    if (count <= 0)
        return count == 0;
    const int64_t remaining = RemainingBytes(stream);
    if (remaining >= 0) {
        if (remaining < count)
            return false;
        bytes.resize(static_cast<size_t>(count));
        return ReadSome(stream, bytes.data(), count) == count;
    }
    // Unknown size: grow with the data, at most doubling what already arrived.
    int64_t done = 0;
    while (done < count) {
        // For 5 MiB from a stream of unknown size the pieces are 1, 1, 2 and 1 MiB. The buffer
        // thus never exceeds twice what has arrived, apart from the first piece.
        const int64_t piece = std::min(count - done, std::max(done, ReadPiece));
        bytes.resize(static_cast<size_t>(done + piece));
        const int64_t got = ReadSome(stream, bytes.data() + done, piece);
        done += got;
        if (got < piece) {
            // Cuts off the part of the piece that was never filled, so the buffer holds just the
            // bytes that arrived.
            bytes.resize(static_cast<size_t>(done));
            return false;
        }
    }
    return true;
}

} // namespace YAudioReading

// ---- Buffer ----------------------------------------------------------------------------------

YAudioSampleBuffer::YAudioSampleBuffer(const YAudioSampleBuffer& other)
{
    *this = other;
}

// Makes a deep copy: the new buffer gets blocks of its own, and Data never points into the
// other's. The copy constructor relies on this too.
YAudioSampleBuffer& YAudioSampleBuffer::operator=(const YAudioSampleBuffer& other)
{
    if (this == &other)
        return *this;
    Free();
    SampleRate = other.SampleRate;
    Scale = other.Scale;
    BitsPerSample = other.BitsPerSample;
    FloatSource = other.FloatSource;
    // A source without blocks passes on its format and channel count only; Length stays 0 from
    // Free.
    if (other.Data[0] == nullptr) {
        ChannelCount = other.ChannelCount;
        return *this;
    }
    Allocate(other.ChannelCount, other.Length);
    for (int32_t c = 0; c < ChannelCount; ++c)
        YVectorCopy(Data[c], other.Data[c], Length);
    return *this;
}

YAudioSampleBuffer::~YAudioSampleBuffer() = default;

// Gives every channel a block and sets the counts, but leaves the sample rate and format fields to
// the caller. Bad arguments throw before the present samples are touched.
void YAudioSampleBuffer::Allocate(int32_t channels, int32_t length)
{
    if (channels < 1 || channels > MaxChannels)
        ThrowInvalidContents(AudioTexts::UnsupportedChannels);
    if (length < 0)
        ThrowInvalidContents(AudioTexts::TooManySamples);
    // A buffer of the same shape is kept with its old samples, so a caller must overwrite them all
    // or clear them, as Prepare can. The test of Data[0] matters because Free leaves ChannelCount
    // as it was.
    if (channels == ChannelCount && length == Length && Data[0] != nullptr)
        return;
    Free();
    for (int32_t c = 0; c < channels; ++c) {
        // A zero word on either side of the samples.
        Blocks[c].reset(new float[static_cast<size_t>(length) + 2]());
        // For a length of 100 the block has 102 floats, and Data[c][-1] and Data[c][100] are its
        // zero words. A length of 0 still gets a block, so Data[0] is not null afterwards.
        Data[c] = Blocks[c].get() + 1;
    }
    // The counts are set last: if an allocation throws, Length is still the 0 that Free left.
    ChannelCount = channels;
    Length = length;
    AllocatedLength = length;
}

void YAudioSampleBuffer::Prepare(int32_t channels, double sampleRate, int32_t length, bool clear)
{
    // A different sample rate alone is enough to discard the samples, even when the shape stays
    // the same.
    if (channels != ChannelCount || length != Length || std::fabs(sampleRate - SampleRate) > 1e-20 ||
        Data[0] == nullptr) {
        Free();
        SampleRate = sampleRate;
        Allocate(channels, length);
    }
    // This matters when the buffer is reused, since new blocks start out zeroed. Without clear,
    // the samples of the previous use remain.
    if (clear) {
        for (int32_t c = 0; c < ChannelCount; ++c)
            YVectorZero(Data[c], Length);
    }
}

// Only the blocks, their pointers and the lengths are reset. ChannelCount, SampleRate and the
// format fields keep their values until something sets them anew.
void YAudioSampleBuffer::Free()
{
    for (int32_t c = 0; c < MaxChannels; ++c) {
        Blocks[c].reset();
        Data[c] = nullptr;
    }
    Length = 0;
    AllocatedLength = 0;
}

// Splits interleaved frames into one float array per channel. Samples wider than a byte must
// already be little-endian, which is why LoadAiff swaps its data first.
void YAudioSampleBuffer::SetFromInterleaved(const void* data, int32_t bytes, int32_t bits, int32_t channels,
                                            bool floatSource)
{
    if (!IsSupportedBits(bits))
        ThrowPlain(AudioTexts::InvalidSourceBitrate);
    if (channels < 1 || channels > MaxChannels)
        ThrowInvalidContents(AudioTexts::UnsupportedChannels);
    const int32_t sampleBytes = bits / 8;
    const int32_t frameBytes = channels * sampleBytes;
    // An incomplete frame at the end is dropped: 10 bytes of 16-bit stereo make 2 frames and leave
    // 2 bytes unused. A negative byte count gives no frames.
    const int32_t frames = std::max(bytes, 0) / frameBytes;
    Allocate(channels, frames);
    const auto* source = static_cast<const uint8_t*>(data);
    // In 16-bit stereo, channel 1 of frame 3 starts at byte 3 * 4 + 2, which is 14.
    auto at = [&](int32_t frame, int32_t channel) {
        return source + static_cast<size_t>(frame) * frameBytes + static_cast<size_t>(channel) * sampleBytes;
    };

    switch (bits) {
    case 8:
        for (int32_t c = 0; c < channels; ++c)
            for (int32_t i = 0; i < frames; ++i)
                Data[c][i] = float(int32_t(*at(i, c)) - 127) / 127.0f;
        break;
    case 16:
        // Only mono data lies in one unbroken run, as the kernel needs it; more channels or an odd
        // address take the loop below.
        if (channels == 1 && IsAligned<int16_t>(source)) {
            YVectorFromInt16(Data[0], reinterpret_cast<const int16_t*>(source), frames, Int16Factor);
            break;
        }
        for (int32_t c = 0; c < channels; ++c)
            for (int32_t i = 0; i < frames; ++i)
                Data[c][i] = float(Load<int16_t>(at(i, c))) * Int16Factor;
        break;
    case 24:
        for (int32_t c = 0; c < channels; ++c) {
            for (int32_t i = 0; i < frames; ++i) {
                const uint8_t* p = at(i, c);
                // The three bytes go to the top of the word so that the shift back by 8 extends
                // the sign. FF FF FF becomes 0xFFFFFF00, which is -256, and then -1; FF FF 7F
                // becomes 8388607 and so 1.0.
                const uint32_t word = uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24;
                Data[c][i] = float(static_cast<int32_t>(word) >> 8) / 8388607.0f;
            }
        }
        break;
    default: // 32
        // Floats are taken over unscaled, so values outside -1..1 survive.
        if (floatSource) {
            if (channels == 1) {
                std::memcpy(Data[0], source, static_cast<size_t>(frames) * 4);
            } else if (channels == 2 && IsAligned<float>(source)) {
                // The last argument counts the floats of both channels together, not the frames.
                YDeinterleaveStereo(Data[0], Data[1], reinterpret_cast<const float*>(source), frames * 2);
            } else {
                for (int32_t c = 0; c < channels; ++c)
                    for (int32_t i = 0; i < frames; ++i)
                        Data[c][i] = Load<float>(at(i, c));
            }
        } else if (channels == 1 && IsAligned<int32_t>(source)) {
            YVectorFromInt32(Data[0], reinterpret_cast<const int32_t*>(source), frames, Int32FactorMono);
        } else if (channels == 1) {
            for (int32_t i = 0; i < frames; ++i)
                Data[0][i] = float(Load<int32_t>(at(i, 0))) * Int32FactorMono;
        } else {
            // The product is formed in double and rounded to float once, while the mono paths
            // round the integer to float before scaling. The same sample can therefore differ in
            // its last bits between mono and stereo.
            for (int32_t c = 0; c < channels; ++c)
                for (int32_t i = 0; i < frames; ++i)
                    Data[c][i] = static_cast<float>(double(Load<int32_t>(at(i, c))) * Int32Factor);
        }
        break;
    }
}

// Modes 3 and 4 map decibels to 0..1 for magnitudes up to 1, with floors of -90 and -120 dB. A
// value of 0.1 is -20 dB and gives about 0.78 in mode 3 and 0.83 in mode 4. The thresholds are
// those floors as magnitudes, and they also keep zero away from the logarithm.
double YAudioSampleBuffer::TransformAmplitude(double value, int32_t mode)
{
    const double magnitude = std::fabs(value);
    switch (mode) {
    case 1:
        return magnitude;
    case 2:
        return value * value;
    case 3:
        return magnitude < 3.16227766e-05 ? 0.0 : 20.0 * std::log10(magnitude) / 90.0 + 1.0;
    case 4:
        return magnitude < 1e-6 ? 0.0 : 20.0 * std::log10(magnitude) / 120.0 + 1.0;
    default:
        return value;
    }
}

// ---- WAV -------------------------------------------------------------------------------------

void YAudioSampleBuffer::LoadWav(YStream& stream)
{
    // The old samples go before anything is checked, so a load that fails in the headers leaves an
    // empty buffer.
    Free();
    uint8_t header[12];
    if (ReadSome(stream, header, 12) < 12)
        ThrowInvalidContents(AudioTexts::NoWaveHeader);
    if (!SameTag(header, "RIFF"))
        ThrowInvalidContents(AudioTexts::NotRiffFile);
    // The RIFF length in bytes 4 to 7 is not used; the chunks are followed until the data chunk
    // turns up.
    if (!SameTag(header + 8, "WAVE"))
        ThrowInvalidContents(AudioTexts::NotWaveFile);

    bool haveFormat = false;
    bool floatSource = false;
    int32_t channels = 0;
    int32_t bits = 0;
    int32_t rate = 0;
    int32_t dataLength = 0;
    for (;;) {
        // Only the identifier is read here, because each branch below reads the chunk's length
        // itself, the format branch together with its first fields.
        uint8_t id[4];
        if (ReadSome(stream, id, 4) < 4)
            ThrowInvalidContents(AudioTexts::NoChunkIdentifier);
        if (SameTag(id, "fmt ")) {
            // Holds the chunk's length and the 16 basic bytes, so each field sits 4 bytes further
            // on than in the chunk: the format code at 4, channels at 6, rate at 8 and bits at 18.
            uint8_t format[20];
            if (ReadSome(stream, format, 20) < 20)
                ThrowInvalidContents(AudioTexts::NoFormatChunk);
            const auto size = static_cast<int32_t>(LittleEndian32(format));
            if (size < 16)
                ThrowInvalidContents(AudioTexts::FormatChunkTooShort);
            uint16_t tag = LittleEndian16(format + 4);
            int32_t formatBytes = 16;
            if (tag == WaveExtensible) {
                // The extensible form thus needs a chunk of at least 16 + 24 = 40 bytes.
                formatBytes += ExtensibleBytes;
                if (size < formatBytes)
                    ThrowInvalidContents(AudioTexts::FormatChunkTooShort);
                tag = ReadWaveSubFormat(stream);
            }
            if (tag != WaveIntegers && tag != WaveFloats)
                ThrowInvalidContents(AudioTexts::InvalidFormatTag);
            floatSource = tag == WaveFloats;
            channels = LittleEndian16(format + 6);
            // A rate of 2^31 or more turns negative here and is refused by CheckFormat.
            rate = static_cast<int32_t>(LittleEndian32(format + 8));
            bits = LittleEndian16(format + 18);
            CheckFormat(channels, bits, rate);
            haveFormat = true;
            // A format chunk of 18 bytes, for example, leaves 2 to skip.
            Skip(stream, int64_t(size) - formatBytes);
        } else if (SameTag(id, "data")) {
            uint8_t length[4];
            if (ReadSome(stream, length, 4) < 4)
                ThrowInvalidContents(AudioTexts::NoDataChunkLength);
            dataLength = static_cast<int32_t>(LittleEndian32(length));
            // Lengths from 2^31 up read as negative, so a placeholder such as 0xFFFFFFFF is
            // refused along with 0.
            if (dataLength <= 0)
                ThrowInvalidContents(AudioTexts::InvalidDataChunkLength);
            if (!haveFormat)
                ThrowInvalidContents(AudioTexts::DataBeforeFormat);
            // The stream now stands at the first sample, and chunks after the data are not read.
            break;
        } else {
            uint8_t length[4];
            if (ReadSome(stream, length, 4) < 4)
                ThrowInvalidContents(AudioTexts::NoUnknownChunkLength);
            const auto size = static_cast<int32_t>(LittleEndian32(length));
            if (size < 0)
                ThrowInvalidContents(AudioTexts::InvalidChunkSize);
            // Chunks are padded to an even length: 5 becomes 6, and 6 stays 6. In 64 bits, adding
            // 1 to the largest size cannot overflow.
            Skip(stream, (int64_t(size) + 1) & ~int64_t(1));
        }
    }

    BitsPerSample = bits;
    FloatSource = floatSource;
    SampleRate = rate;
    // Cannot be 0: the loop ends only after a format chunk has passed CheckFormat.
    const int32_t frameBytes = bits / 8 * channels;
    const int32_t frames = dataLength / frameBytes;
    const int64_t byteCount = int64_t(frames) * frameBytes;
    const int64_t remaining = RemainingBytes(stream);
    // Tested before anything is allocated. When the size is unknown, ReadFully finds the shortage
    // instead.
    if (remaining >= 0 && remaining < byteCount)
        ThrowInvalidContents(AudioTexts::CouldNotLoadWavSamples);

    // Float data goes straight into the channels when the stream is known to hold all of it.
    if (floatSource && bits == 32 && channels <= 2 && remaining >= 0) {
        Allocate(channels, frames);
        if (channels == 1) {
            // If the read still falls short, the buffer stays allocated with the part that
            // arrived, and the exception is the only sign of it.
            if (ReadSome(stream, Data[0], byteCount) < byteCount)
                ThrowInvalidContents(AudioTexts::CouldNotLoadWavSamples);
            return;
        }
        float block[StereoBlockFrames * 2];
        // 1000 frames are read as 512 and then 488, at 8 bytes a frame.
        for (int32_t done = 0; done < frames; done += StereoBlockFrames) {
            const int32_t count = std::min(StereoBlockFrames, frames - done);
            if (ReadSome(stream, block, int64_t(count) * 8) < int64_t(count) * 8)
                ThrowInvalidContents(AudioTexts::CouldNotLoadWavSamples);
            YDeinterleaveStereo(Data[0] + done, Data[1] + done, block, count * 2);
        }
        return;
    }
    std::vector<uint8_t> scratch;
    if (!ReadFully(stream, byteCount, scratch))
        ThrowInvalidContents(AudioTexts::CouldNotLoadWavSamples);
    // The cast loses nothing, as byteCount is at most dataLength, itself an int32_t.
    SetFromInterleaved(scratch.data(), static_cast<int32_t>(byteCount), bits, channels, floatSource);
}

// ---- AIFF ------------------------------------------------------------------------------------

void YAudioSampleBuffer::LoadAiff(YStream& stream)
{
    Free();
    uint8_t header[12];
    ReadAiffHeader(stream, header, 4);
    if (!SameTag(header, "FORM"))
        ThrowInvalidContents(AudioTexts::NotAiffFile);
    ReadAiffHeader(stream, header + 4, 8);
    // AIFC differs from AIFF only in the longer format chunk and the encoding it names; both share
    // the loop below.
    const bool compressed = SameTag(header + 8, "AIFC");
    if (!SameTag(header + 8, "AIFF") && !compressed)
        ThrowInvalidContents(AudioTexts::NotAiffFile);

    bool haveFormat = false;
    int32_t channels = 0;
    int32_t bits = 0;
    AiffSamples samples = AiffSamples::BigEndianIntegers;
    for (;;) {
        uint8_t chunk[8];
        ReadAiffHeader(stream, chunk, 8);
        const auto size = static_cast<int32_t>(BigEndian32(chunk + 4));
        if (size < 0)
            ThrowInvalidContents(AudioTexts::InvalidChunkSize);
        if (SameTag(chunk, "COMM")) {
            // AIFC adds the compression type (and its name, skipped) after the AIFF fields.
            const int32_t formatBytes = compressed ? 22 : 18;
            if (size < formatBytes)
                ThrowInvalidContents(AudioTexts::FormatChunkTooShort);
            uint8_t format[22];
            ReadAiffHeader(stream, format, formatBytes);
            // The fields are channels (2 bytes), frame count (4), bits (2), rate (10) and, in
            // AIFC, the compression type (4). The frame count is not used: the length follows from
            // the size of the sound chunk.
            channels = static_cast<int16_t>(BigEndian16(format));
            bits = static_cast<int16_t>(BigEndian16(format + 6));
            // Rounds to the nearest whole rate. Infinity passes through unchanged and is refused
            // by CheckFormat.
            const double rate = std::floor(ExtendedToDouble(format + 8) + 0.5);
            samples = compressed ? AiffSamplesOf(format + 18) : AiffSamples::BigEndianIntegers;
            if (samples == AiffSamples::Unsupported)
                ThrowInvalidContents(AudioTexts::InvalidFormatTag);
            CheckFormat(channels, bits, rate);
            if (samples == AiffSamples::BigEndianFloats && bits != 32)
                ThrowInvalidContents(AudioTexts::UnsupportedBits);
            // Unlike in LoadWav, these fields are set before the samples are found, so they change
            // even if the sound chunk then fails.
            SampleRate = rate;
            BitsPerSample = bits;
            FloatSource = samples == AiffSamples::BigEndianFloats;
            haveFormat = true;
            Skip(stream, int64_t(size) - formatBytes);
        } else if (SameTag(chunk, "SSND")) {
            if (!haveFormat)
                ThrowInvalidContents(AudioTexts::DataBeforeFormat);
            uint8_t place[8];
            ReadAiffHeader(stream, place, 8);
            const uint32_t offset = BigEndian32(place);
            // The chunk's size includes the 8 bytes of offset and block size: a size of 108 with
            // an offset of 4 leaves 96 bytes of samples. The 64-bit sum lets a huge offset come
            // out negative and be refused.
            const int64_t dataSize = int64_t(size) - 8 - int64_t(offset);
            if (dataSize < 0)
                ThrowInvalidContents(AudioTexts::InvalidChunkSize);
            Skip(stream, offset);
            std::vector<uint8_t> scratch;
            if (!ReadFully(stream, dataSize, scratch))
                ThrowInvalidContents(AudioTexts::CouldNotLoadAiffSamples);
            // Swaps in place to the little-endian order that SetFromInterleaved expects; "sowt"
            // data already has it.
            if (samples != AiffSamples::LittleEndianIntegers)
                YSwapSampleBytes(scratch.data(), static_cast<int32_t>(dataSize), bits / 8);
            // 8-bit AIFF samples are signed; the conversion takes WAV's unsigned bytes.
            if (bits == 8) {
                // Flipping the top bit adds 128: the signed values -128, 0 and 127 become 0, 128
                // and 255.
                for (uint8_t& byte : scratch)
                    byte ^= 0x80;
            }
            // A sound chunk without samples is accepted and gives a Length of 0, which LoadFile
            // refuses later.
            SetFromInterleaved(scratch.data(), static_cast<int32_t>(dataSize), bits, channels, FloatSource);
            return;
        } else {
            Skip(stream, size);
        }
    }
}

// ---- YAF -------------------------------------------------------------------------------------

void YAudioSampleBuffer::LoadYaf(YStream& stream)
{
    Free();
    uint8_t header[60];
    if (ReadSome(stream, header, 60) < 60)
        ThrowInvalidContents(AudioTexts::NoYafHeader);
    // All three are read as signed, so values from 2^31 up fail the check below as negative ones.
    const auto rate = static_cast<int32_t>(LittleEndian32(header + 36));
    const auto channels = static_cast<int32_t>(LittleEndian32(header + 40));
    const auto length = static_cast<int32_t>(LittleEndian32(header + 44));
    if (!SameTag(header, "YAF1") || rate <= 0 || channels <= 0 || length <= 0)
        ThrowInvalidContents(AudioTexts::InvalidYafHeader);
    if (channels > MaxChannels)
        ThrowInvalidContents(AudioTexts::UnsupportedChannels);
    SampleRate = rate;
    BitsPerSample = 32;
    Scale = Load<float>(header + 48);

    // At most 8 * 4 * (2^31 - 1) bytes: no overflow in 64 bits.
    const int64_t channelBytes = int64_t(length) * 4;
    std::vector<uint8_t> scratch;
    // Everything is read before Allocate, so a false length in the header costs no channel memory
    // either.
    if (!ReadFully(stream, channelBytes * channels, scratch))
        ThrowInvalidContents(AudioTexts::CouldNotLoadSamples);
    Allocate(channels, length);
    // A stored 2147483647 comes out as Scale, which need not be 1.
    const float factor = Scale / 2147483647.0f;
    for (int32_t c = 0; c < channels; ++c) {
        // The channels follow one another here instead of being interleaved: with 1000 samples
        // each, channel 1 starts at byte 4000.
        const uint8_t* samples = scratch.data() + channelBytes * c;
        for (int32_t i = 0; i < length; ++i)
            Data[c][i] = float(Load<int32_t>(samples + int64_t(i) * 4)) * factor;
    }
}

// ---- Paths and the loader --------------------------------------------------------------------

namespace {

// The type of the reader parameter picks the YStream overload at each call below, so the path
// versions do not call themselves. The stream lives only for this call and ends with it, even when
// the reader throws.
void LoadPath(YAudioSampleBuffer& buffer, const YString& path, void (YAudioSampleBuffer::*reader)(YStream&))
{
    YStdFileStream stream(path, YStdFileStream::OpenRead);
    (buffer.*reader)(stream);
}

} // namespace

void YAudioSampleBuffer::LoadWav(const YString& path)
{
    LoadPath(*this, path, &YAudioSampleBuffer::LoadWav);
}

void YAudioSampleBuffer::LoadAiff(const YString& path)
{
    LoadPath(*this, path, &YAudioSampleBuffer::LoadAiff);
}

void YAudioSampleBuffer::LoadYaf(const YString& path)
{
    LoadPath(*this, path, &YAudioSampleBuffer::LoadYaf);
}

void YAudioSampleBuffer::LoadMpeg(const YString& path)
{
    LoadPath(*this, path, &YAudioSampleBuffer::LoadMpeg);
}

void YAudioSampleBuffer::LoadFlac(const YString& path)
{
    LoadPath(*this, path, &YAudioSampleBuffer::LoadFlac);
}

void YAudioSampleBuffer::LoadFile(const YString& path)
{
    using Reader = void (YAudioSampleBuffer::*)(const YString&);
    const YString extension = YFile::GetExtension(path);
    // The first match wins. The AIFF test compares only the first three characters, so longer
    // spellings that begin with them match as well; the length check goes before the Mid call.
    Reader chosen = nullptr;
    if (extension.EqualsNoCase(YString(AudioTexts::ExtensionMpeg)))
        chosen = &YAudioSampleBuffer::LoadMpeg;
    else if (extension.EqualsNoCase(YString(AudioTexts::ExtensionFlac)))
        chosen = &YAudioSampleBuffer::LoadFlac;
    else if (extension.EqualsNoCase(YString(AudioTexts::ExtensionWav)))
        chosen = &YAudioSampleBuffer::LoadWav;
    else if (extension.GetLength() >= 3 &&
             extension.Mid(0, 3).EqualsNoCase(YString(AudioTexts::ExtensionAiff)))
        chosen = &YAudioSampleBuffer::LoadAiff;
    else if (extension.EqualsNoCase(YString(AudioTexts::ExtensionYaf)))
        chosen = &YAudioSampleBuffer::LoadYaf;

    // A known extension is final: if its reader fails, the error goes straight to the caller and
    // no other format is tried.
    if (chosen != nullptr) {
        (this->*chosen)(path);
    } else {
        // Each trial opens the path again and so starts at the first byte. The WAV, AIFF and YAF
        // readers check a tag in the first bytes and give up early on a foreign file.
        const Reader trials[] = {&YAudioSampleBuffer::LoadWav, &YAudioSampleBuffer::LoadAiff,
                                 &YAudioSampleBuffer::LoadYaf, &YAudioSampleBuffer::LoadFlac,
                                 &YAudioSampleBuffer::LoadMpeg};
        bool loaded = false;
        for (Reader reader : trials) {
            try {
                (this->*reader)(path);
                loaded = true;
                // The first reader that does not throw ends the search, even if it found no
                // samples. Only a YException leads on to the next trial; other exceptions leave
                // LoadFile.
                break;
            } catch (const YException&) {
                // the next reader may know the format
            }
        }
        if (!loaded) {
            YFormatter formatter(YTranslate(YString(AudioTexts::UnknownAudioFormat), YString::Empty));
            formatter << path;
            throw YException(YString::Empty, formatter.ToString(), 0);
        }
    }
    // Catches files that are well formed but hold no whole frame, such as a WAV whose data is
    // shorter than one frame.
    if (Length < 1)
        ThrowPlain(AudioTexts::EmptyAudioFile);
}
