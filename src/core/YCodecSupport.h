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
    line.Clear();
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
