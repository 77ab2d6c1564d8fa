// The MPEG reader: finds the frames inside their container (program stream, RIFF, "INFO", ID3v2
// tag or leading bytes of other data), bounds them by a trailing ID3v1 tag, and decodes them.
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "audio/AudioTexts.h"
#include "audio/YAudioReading.h"
#include "audio/YAudioSampleBuffer.h"
#include "audio/YMpegDecoder.h"
#include "io/YStream.h"

using namespace YAudioReading;

namespace {

constexpr int32_t ProgramStreamAudio = 0xC0;
constexpr int32_t MaxSyncSearch = 1024;
constexpr int32_t Id3v1Size = 128;
// The decoder fills the block in pieces of at most this many bytes.
constexpr int32_t DecodePiece = 1 << 20;
// The first block never exceeds this; it grows while the decoder delivers.
constexpr int64_t MaxFirstBlock = int64_t(64) << 20;
constexpr int64_t MaxBlock = std::numeric_limits<int32_t>::max();

bool SameTag(const uint8_t* bytes, const char* tag, int32_t count)
{
    return std::memcmp(bytes, tag, static_cast<size_t>(count)) == 0;
}

bool IsFrameSync(const uint8_t* bytes)
{
    return BigEndian16(bytes) > 0xFFEF;
}

// Moves forward by count bytes, at most to the end of the source.
void SkipWithin(mp3dec::binfile& file, int64_t count)
{
    int64_t target = file.tell() + std::max<int64_t>(count, 0);
    if (file.size() >= 0)
        target = std::min(target, file.size());
    file.seek(target);
}

void ReadHeader(mp3dec::binfile& file, uint8_t* bytes, int32_t count)
{
    if (file.read(bytes, count) < count)
        ThrowInvalidContents(AudioTexts::InvalidMpegHeader);
}

// Leaves the source at the first frame sync; true when bytes had to be skipped for it.
bool FindFrames(mp3dec::binfile& file)
{
    uint8_t look[MaxSyncSearch + 2];
    const int32_t got = file.peek(look, MaxSyncSearch + 2);
    if (got >= 2 && IsFrameSync(look))
        return false;
    for (int32_t skip = 1; skip <= MaxSyncSearch && skip + 1 < got; ++skip) {
        if (IsFrameSync(look + skip) && BigEndian16(look + skip) != 0xFFFF) {
            file.seek(file.tell() + skip);
            return true;
        }
    }
    ThrowInvalidContents(AudioTexts::InvalidMpegHeader);
}

// The frames from the current position to the end, or to an ID3v1 tag that ends the source.
std::unique_ptr<mp3dec::binfile> WindowBeforeTag(mp3dec::binfile& file)
{
    const int64_t start = file.tell();
    const int64_t size = file.size();
    int64_t end = size;
    if (size - Id3v1Size >= start) {
        uint8_t tag[3];
        file.seek(size - Id3v1Size);
        if (file.read(tag, 3) == 3 && SameTag(tag, "TAG", 3))
            end = size - Id3v1Size;
    }
    return std::make_unique<mp3dec::abinfile>(file, start, end);
}

// Walks the chunks of a RIFF file to its "data" chunk.
std::unique_ptr<mp3dec::binfile> RiffDataWindow(mp3dec::binfile& file)
{
    uint8_t chunk[12];
    ReadHeader(file, chunk, 12);
    for (;;) {
        ReadHeader(file, chunk, 8);
        const auto length = static_cast<int32_t>(LittleEndian32(chunk + 4));
        if (length < 0)
            ThrowInvalidContents(AudioTexts::InvalidMpegHeader);
        if (SameTag(chunk, "data", 4)) {
            const int64_t start = file.tell();
            const int64_t end = file.size() >= 0 ? std::min(start + length, file.size()) : start + length;
            return std::make_unique<mp3dec::abinfile>(file, start, end);
        }
        SkipWithin(file, (int64_t(length) + 1) & ~int64_t(1));
    }
}

} // namespace

void YAudioSampleBuffer::LoadMpeg(YStream& stream)
{
    Free();
    mp3dec::binfileYStream file(stream);
    uint8_t head[4] = {};
    const int32_t got = file.peek(head, 4);

    std::unique_ptr<mp3dec::binfile> window;
    bool cutTag = false;
    if (got >= 4 && SameTag(head, "\0\0\1\xBA", 4)) {
        auto split = std::make_unique<mp3dec::mpegsplitstream>();
        if (!split->open(file, ProgramStreamAudio))
            ThrowInvalidContents(AudioTexts::MpegStreamHeaderError);
        window = std::move(split);
    } else if (got >= 4 && SameTag(head, "RIFF", 4)) {
        window = RiffDataWindow(file);
    } else if (got >= 4 && SameTag(head, "INFO", 4)) {
        uint8_t info[8];
        ReadHeader(file, info, 8);
        const auto length = static_cast<int32_t>(BigEndian32(info + 4));
        if (length < 0)
            ThrowInvalidContents(AudioTexts::InvalidMpegHeader);
        SkipWithin(file, length);
        FindFrames(file);
        cutTag = true;
    } else if (got >= 3 && SameTag(head, "ID3", 3)) {
        uint8_t tag[10];
        ReadHeader(file, tag, 10);
        SkipWithin(file, int64_t(tag[6]) << 21 | int64_t(tag[7]) << 14 | int64_t(tag[8]) << 7 | tag[9]);
    } else {
        cutTag = FindFrames(file);
    }
    if (!window) {
        if (cutTag && file.canseek())
            window = WindowBeforeTag(file);
        else
            window = std::make_unique<mp3dec::abinfile>(file, file.tell(), file.size());
    }

    mp3dec::ampegdecoder decoder;
    if (!decoder.readheader(*window))
        ThrowInvalidContents(AudioTexts::ErrorInitializingMpegDecoder);
    if (!decoder.open(*window))
        ThrowInvalidContents(AudioTexts::ErrorDecompressingMpeg);

    const int32_t channels = decoder.isstereo() ? 2 : 1;
    const int64_t bytesPerSecond = int64_t(2) * channels * decoder.getrate();
    // The first guess of the length from the early bit rate; the block grows while frames come.
    const int64_t streamSize = std::clamp<int64_t>(file.size(), 0, int64_t(1) << 40);
    const int64_t seconds =
        decoder.getbitrate() > 0 ? streamSize * 1000 / (int64_t(decoder.getbitrate()) * 128) + 1 : 1;
    // Left uninitialised: only what the decoder writes is touched, and growing copies only that. A
    // sixteenth more than the guess spares most constant-rate files the copy.
    const int64_t guess = seconds * bytesPerSecond;
    int64_t capacity = std::max<int64_t>(std::min(guess + guess / 16, MaxFirstBlock), 4);
    std::unique_ptr<uint8_t[]> block(new uint8_t[static_cast<size_t>(capacity)]);
    int64_t filled = 0;
    for (;;) {
        if (filled == capacity) {
            if (filled >= MaxBlock)
                ThrowInvalidContents(AudioTexts::TooManySamples);
            capacity = std::min(std::max<int64_t>(filled * 2, DecodePiece), MaxBlock);
            std::unique_ptr<uint8_t[]> larger(new uint8_t[static_cast<size_t>(capacity)]);
            std::memcpy(larger.get(), block.get(), static_cast<size_t>(filled));
            block = std::move(larger);
        }
        const int32_t piece = static_cast<int32_t>(std::min<int64_t>(capacity - filled, DecodePiece));
        const int32_t delivered = decoder.read(block.get() + filled, piece);
        if (delivered < 0)
            ThrowInvalidContents(AudioTexts::ErrorDecompressingMpeg);
        if (delivered == 0)
            break;
        filled += delivered;
    }

    SampleRate = decoder.getrate();
    BitsPerSample = 16;
    SetFromInterleaved(block.get(), static_cast<int32_t>(filled), 16, channels, false);
}
