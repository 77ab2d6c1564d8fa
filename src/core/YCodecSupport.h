// Pieces the codecs share: access to a string's units in either form, the line collector of
// ReadLine and the byte store of Write. Internal to the codec sources.
#pragma once

#include <cstdint>
#include <new>

#include "core/YEncoding.h"
#include "core/YException.h"
#include "core/YString.h"

namespace YCodecSupport {

// An 8-bit literal widens with its top bit copied into the high byte.
inline YChar Unit(const char* text, int32_t i) noexcept
{
    return static_cast<YChar>(static_cast<int16_t>(static_cast<int8_t>(text[i])));
}
inline YChar Unit(const YChar* text, int32_t i) noexcept
{
    return text[i];
}

// What the UTF-8 encoder writes for a surrogate without its partner.
enum class LoneSurrogates
{
    Replace,    // U+FFFD: texts for documents, streams and people
    SystemBytes // U+DC80-U+DCFF as the byte they carry, others U+FFFD: names going back to the system
};

// The UTF-8 encoder of the whole framework: units to bytes through put(byte). A surrogate pair
// gives its code point; a lone surrogate never takes the unit after it with it.
template <class Units, class Put>
void EncodeUtf8(const Units* units, int32_t length, LoneSurrogates lone, Put&& put)
{
    for (int32_t i = 0; i < length; ++i) {
        uint32_t code = Unit(units, i);
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < length) {
            const uint32_t next = Unit(units, i + 1);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (next - 0xDC00);
                ++i;
            }
        }
        if (code >= 0xD800 && code <= 0xDFFF) {
            if (lone == LoneSurrogates::SystemBytes && code >= 0xDC80 && code <= 0xDCFF) {
                put(static_cast<uint8_t>(code - 0xDC00));
                continue;
            }
            code = 0xFFFD;
        }
        if (code < 0x80) {
            put(static_cast<uint8_t>(code));
        } else if (code < 0x800) {
            put(static_cast<uint8_t>(0xC0 | (code >> 6)));
            put(static_cast<uint8_t>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            put(static_cast<uint8_t>(0xE0 | (code >> 12)));
            put(static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3F)));
            put(static_cast<uint8_t>(0x80 | (code & 0x3F)));
        } else {
            put(static_cast<uint8_t>(0xF0 | (code >> 18)));
            put(static_cast<uint8_t>(0x80 | ((code >> 12) & 0x3F)));
            put(static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3F)));
            put(static_cast<uint8_t>(0x80 | (code & 0x3F)));
        }
    }
}

// Calls body(units, length) with the string's literal bytes or its UTF-16 units.
template <class Body> decltype(auto) WithUnits(const YString& text, Body&& body)
{
    if (const char* literal = text.GetLiteralText()) {
        return body(literal, text.GetLength());
    }
    return body(text.GetUtf16Text(), text.GetLength());
}

// A string with room for count units; write them through GetWritableText, then SetLength.
inline YString TextWithRoom(int32_t count)
{
    // The largest block a string can hold; beyond it Reserve would give less than asked.
    constexpr int32_t MaxUnits = (0x40000000 - 8) / 2 - 1;
    if (count > MaxUnits) {
        throw std::bad_alloc();
    }
    YString text;
    text.Reserve(count + 1);
    return text;
}

// Collects the characters of one line in chunks of 64 and appends them to the line.
class LineCollector
{
public:
    explicit LineCollector(YString& line) noexcept : m_line(line) {}

    // True when the character ends the line (0 or line feed); carriage returns are dropped.
    bool Put(YChar ch)
    {
        if (ch == 0 || ch == 10) {
            return true;
        }
        if (ch == 13) {
            return false;
        }
        m_chunk[m_count++] = ch;
        if (m_count == ChunkSize) {
            m_line.AppendUtf16(m_chunk, m_count);
            m_count = 0;
        }
        return false;
    }

    // Appends count characters below 0x80, none of them 0, 10 or 13, at once.
    void PutAscii(const uint8_t* bytes, int32_t count)
    {
        Finish();
        const int32_t length = m_line.GetLength();
        m_line.Reserve(length + count + 1);
        YChar* text = m_line.GetWritableText() + length;
        for (int32_t i = 0; i < count; ++i) {
            text[i] = bytes[i];
        }
        m_line.SetLength(length + count);
    }

    void Finish()
    {
        if (m_count > 0) {
            m_line.AppendUtf16(m_chunk, m_count);
            m_count = 0;
        }
    }

private:
    static constexpr int32_t ChunkSize = 64;

    YString& m_line;
    YChar m_chunk[ChunkSize];
    int32_t m_count = 0;
};

// The ReadLine of the byte-wise codecs: step (byte, collector) gives true when the line ends.
// The end of the data (any YException from the source) ends the last line.
template <class Step> bool ReadLineBytes(YEncoding::BufferedInput& input, YString& line, Step&& step)
{
    // A block that only this line holds is decoded into again, so reading line after line into
    // one string allocates once.
    if (line.GetBlockReferenceCount() == 1) {
        line.SetLength(0);
    } else {
        line.Clear();
    }
    LineCollector collector(line);
    try {
        for (;;) {
            if (input.position >= input.filled) {
                input.Refill();
            }
            if (step(input.buffer[input.position++], collector)) {
                collector.Finish();
                return true;
            }
        }
    } catch (const YException&) {
        collector.Finish();
        return !line.IsEmpty();
    }
}

// Stores one byte; a full buffer goes to the target first.
inline void PutByte(YEncoding::BufferedOutput& output, uint8_t byte)
{
    if (output.count >= output.capacity && output.count > 0) {
        output.FlushBuffer();
    }
    output.buffer[output.count++] = byte;
}

} // namespace YCodecSupport
