// The UTF-8 codec: a lenient decoder that never fails and the framework's one encoder, which
// writes U+FFFD for a surrogate without its partner.
#include <cstdint>
#include <cstring>

#include "core/YCodecSupport.h"
#include "core/YEncoding.h"

using namespace YCodecSupport;

namespace YEncoding {

namespace {

// Any byte of the word zero: exact for the word as a whole, which is all that is asked.
constexpr uint64_t HasZeroByte(uint64_t word) noexcept
{
    return (word - 0x0101010101010101u) & ~word & 0x8080808080808080u;
}

// The end of the run of plain characters from p: the first byte that is 0x80 or above, 0, a
// line feed or a carriage return, else end. Eight bytes are looked at a time while none stops.
const uint8_t* PlainRunEnd(const uint8_t* p, const uint8_t* end) noexcept
{
    while (end - p >= 8) {
        uint64_t word;
        std::memcpy(&word, p, sizeof(word));
        if (((word & 0x8080808080808080u) | HasZeroByte(word) | HasZeroByte(word ^ 0x0A0A0A0A0A0A0A0Au) |
             HasZeroByte(word ^ 0x0D0D0D0D0D0D0D0Du)) != 0) {
            break;
        }
        p += 8;
    }
    while (p < end && *p < 0x80 && *p != 0 && *p != 10 && *p != 13) {
        ++p;
    }
    return p;
}

// Decoder state between bytes: continuation bytes still expected, and the value so far.
struct Utf8Decoder
{
    int32_t pending = 0;
    uint32_t value = 0;

    // Takes one byte and hands the resulting units, if any, to emit. Malformed input is not
    // rejected: stray bytes are skipped, a broken sequence gives U+0001 and the byte that broke
    // it is consumed. Overlong forms and out-of-range values decode as the arithmetic gives.
    template <class Emit> void Feed(uint8_t byte, Emit&& emit)
    {
        if (pending == 0) {
            if (byte < 0x80) {
                emit(byte);
            } else if ((byte & 0xE0) == 0xC0) {
                value = byte & 0x1F;
                pending = 1;
            } else if ((byte & 0xF0) == 0xE0) {
                value = byte & 0x0F;
                pending = 2;
            } else if ((byte & 0xF8) == 0xF0) {
                value = byte & 0x07;
                pending = 3;
            }
            return;
        }
        if ((byte & 0xC0) != 0x80) {
            pending = 0;
            emit(1);
            return;
        }
        value = value * 64 + (byte & 0x3F);
        if (--pending > 0) {
            return;
        }
        if (value > 0xFFFF) {
            emit(0xD800 + ((value - 0x10000) >> 10));
            emit(0xDC00 + ((value - 0x10000) & 0x3FF));
        } else if (value != 0xFEFF) {
            // A byte-order mark is dropped wherever it stands.
            emit(value);
        }
    }
};

} // namespace

YString UTF8Codec::Name() const
{
    return "utf8";
}

YString UTF8Codec::Decode(const YSharedByteBlock& bytes) const
{
    const uint8_t* data = bytes.GetData();
    const int32_t size = bytes.GetSize();
    if (size <= 0) {
        return YString();
    }
    // Every byte gives at most one unit (four bytes give two).
    YString text = TextWithRoom(size);
    YChar* out = text.GetWritableText();
    int32_t count = 0;
    Utf8Decoder decoder;
    for (int32_t i = 0; i < size; ++i) {
        const uint8_t byte = data[i];
        if (decoder.pending == 0) {
            if (byte == 0) {
                break;
            }
            if (byte < 0x80) {
                out[count++] = byte;
                continue;
            }
        }
        decoder.Feed(byte, [&](uint32_t unit) { out[count++] = static_cast<YChar>(unit); });
    }
    text.SetLength(count);
    return text;
}

YSharedByteBlock UTF8Codec::Encode(const YString& text, bool terminated) const
{
    // At most three bytes per unit (a pair of units gives four, U+FFFD three), allocated once,
    // shrunk once.
    YSharedByteBlock block = YSharedByteBlock::WithSize(3 * text.GetLength() + 1);
    uint8_t* out = block.GetWritableData();
    int32_t count = 0;
    WithUnits(text, [&](const auto* units, int32_t length) {
        EncodeUtf8(units, length, LoneSurrogates::Replace, [&](uint8_t byte) { out[count++] = byte; });
    });
    if (terminated) {
        out[count++] = 0;
    }
    block.Resize(count);
    return block;
}

bool UTF8Codec::ReadLine(BufferedInput& input, YString& line) const
{
    Utf8Decoder decoder;
    return ReadLineBytes(input, line, [&](uint8_t byte, LineCollector& collector) {
        if (decoder.pending == 0 && byte < 0x80 && byte != 0 && byte != 10 && byte != 13) {
            // Between sequences a run of plain characters decodes as itself: taken at once.
            const uint8_t* start = input.buffer + input.position - 1;
            const uint8_t* end = input.buffer + input.filled;
            const uint8_t* p = PlainRunEnd(start + 1, end);
            collector.PutAscii(start, static_cast<int32_t>(p - start));
            input.position += static_cast<int32_t>(p - start) - 1;
            return false;
        }
        bool ended = false;
        decoder.Feed(byte, [&](uint32_t unit) { ended = ended || collector.Put(static_cast<YChar>(unit)); });
        return ended;
    });
}

void UTF8Codec::Write(BufferedOutput& output, const YString& text) const
{
    WithUnits(text, [&](const auto* units, int32_t length) {
        EncodeUtf8(units, length, LoneSurrogates::Replace, [&](uint8_t byte) { PutByte(output, byte); });
    });
}

} // namespace YEncoding
