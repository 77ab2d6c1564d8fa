// The single-byte code-page codecs: decoding through the page's 128 characters, encoding
// through a reverse map of 32 buckets searched by bisection.
#include "core/YCodePages.h"
#include "core/YCodecSupport.h"
#include "core/YEncoding.h"

using namespace YCodecSupport;

namespace YEncoding {

namespace {

// The table holds the upper half of the page alone, so byte 0x85 reads characters[5].
inline YChar DecodeByte(const YCodePageTable& table, uint8_t byte) noexcept
{
    return byte < 0x80 ? byte : table.characters[byte - 0x80];
}

} // namespace

YString TableCodec::Name() const
{
    // The first name stands for the page, whichever of its names GetCodec was asked for.
    return m_table->names[0];
}

// An insertion sort per bucket, flattened into m_reverse. It writes mutable members of a shared
// const codec, so it must run only under the call_once in FindReverse. Each bucket has room for
// 128 records because all the characters could share their low five bits.
void TableCodec::BuildReverseMap() const
{
    // Each bucket is filled in byte order, every record going before the first one whose
    // character is not lower; so of several bytes with one character the last comes first.
    ReverseRecord buckets[32][128];
    int32_t counts[32] = {};
    for (int32_t i = 0; i < 128; ++i) {
        const uint16_t ch = m_table->characters[i];
        ReverseRecord* bucket = buckets[ch & 31];
        int32_t& count = counts[ch & 31];
        int32_t at = 0;
        while (at < count && bucket[at].character < ch) {
            ++at;
        }
        // Moves from the end down, so that no record is overwritten before it is copied.
        for (int32_t j = count; j > at; --j) {
            bucket[j] = bucket[j - 1];
        }
        bucket[at] = ReverseRecord{ch, static_cast<uint8_t>(0x80 + i)};
        ++count;
    }
    // Bucket b becomes the range from m_bucketStart[b] up to, not including, m_bucketStart[b + 1];
    // offsets reach 128 at most and fit a byte.
    int32_t next = 0;
    for (int32_t b = 0; b < 32; ++b) {
        m_bucketStart[b] = static_cast<uint8_t>(next);
        for (int32_t j = 0; j < counts[b]; ++j) {
            m_reverse[next++] = buckets[b][j];
        }
    }
    // Closes the last bucket: a character with low bits 31 reads this entry as its end.
    m_bucketStart[32] = static_cast<uint8_t>(next);
}

// Bisects one bucket: 0x20AC has low bits 12, so entries 12 and 13 bound the search. In an empty
// bucket high starts below low and the result is -1. Among equal characters, the record that the
// bisection meets first gives the byte.
int32_t TableCodec::FindReverse(YChar ch) const
{
    std::call_once(m_reverseBuilt, [this] { BuildReverseMap(); });
    int32_t low = m_bucketStart[ch & 31];
    int32_t high = m_bucketStart[(ch & 31) + 1] - 1;
    while (low <= high) {
        const int32_t middle = (low + high) / 2;
        const uint16_t found = m_reverse[middle].character;
        if (found == ch) {
            return m_reverse[middle].byte;
        }
        if (found < ch) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return -1;
}

YString TableCodec::Decode(const YSharedByteBlock& bytes) const
{
    const uint8_t* data = bytes.GetData();
    const int32_t size = bytes.GetSize();
    if (size <= 0) {
        return YString();
    }
    // One lookup per byte without a branch on the byte's half.
    YChar characters[256];
    for (int32_t byte = 0; byte < 256; ++byte) {
        characters[byte] = DecodeByte(*m_table, static_cast<uint8_t>(byte));
    }
    YString text = TextWithRoom(size);
    YChar* out = text.GetWritableText();
    int32_t count = 0;
    // A 0 byte ends the text even inside the block, so the length is set from count, not size.
    while (count < size && data[count] != 0) {
        out[count] = characters[data[count]];
        ++count;
    }
    text.SetLength(count);
    return text;
}

YSharedByteBlock TableCodec::Encode(const YString& text, bool terminated) const
{
    // Each unit gives at most one byte; the extra one is for the terminator. Resize then cuts off
    // what dropped characters left unused.
    YSharedByteBlock block = YSharedByteBlock::WithSize(text.GetLength() + 1);
    uint8_t* out = block.GetWritableData();
    int32_t count = 0;
    WithUnits(text, [&](const auto* units, int32_t length) {
        for (int32_t i = 0; i < length; ++i) {
            const YChar unit = Unit(units, i);
            const int32_t byte = unit < 0x80 ? unit : FindReverse(unit);
            if (byte >= 0) {
                out[count++] = static_cast<uint8_t>(byte);
            }
        }
    });
    if (terminated) {
        out[count++] = 0;
    }
    block.Resize(count);
    return block;
}

bool TableCodec::ReadLine(BufferedInput& input, YString& line) const
{
    // The collector gets decoded characters, and its result says whether the line has ended.
    return ReadLineBytes(input, line, [this](uint8_t byte, LineCollector& collector) {
        return collector.Put(DecodeByte(*m_table, byte));
    });
}

// Drops the same characters as Encode but adds no terminator. The line feed from WriteLine is
// below 0x80 and passes unchanged.
void TableCodec::Write(BufferedOutput& output, const YString& text) const
{
    WithUnits(text, [&](const auto* units, int32_t length) {
        for (int32_t i = 0; i < length; ++i) {
            const YChar unit = Unit(units, i);
            const int32_t byte = unit < 0x80 ? unit : FindReverse(unit);
            if (byte >= 0) {
                PutByte(output, static_cast<uint8_t>(byte));
            }
        }
    });
}

} // namespace YEncoding
