// Base behaviour of the stream operations and the helpers that work on any stream.
#include "io/YStream.h"

#include <memory>
#include <string>

#include "core/YByteBlock.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YSaturating.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"

namespace {

// These sizes set how much one call handles, not how much an operation can process, since the
// callers loop.
constexpr int32_t ZeroPiece = 1024;
constexpr int32_t SeekPiece = 1024;
// Large pieces, so that a copy of a big file (a digest of a payload, an installed program) makes
// few calls into the system.
constexpr int32_t CopyPiece = 256 * 1024;
constexpr int32_t HexPiece = 128;
constexpr int32_t TextPiece = 256;
constexpr int32_t LinePiece = 256;

constexpr char HexDigits[] = "0123456789ABCDEF";

// 8-bit text widens with its top bit copied into the high byte.
YChar WidenByte(uint8_t byte)
{
    // For example, 0x41 becomes 0x0041, while 0xE9 is negative as a signed byte and becomes
    // 0xFFE9.
    return static_cast<YChar>(static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(byte))));
}

} // namespace

YStream::~YStream() = default;

YStream* YStream::GetSubstream()
{
    ThrowUnsupported(IoTexts::ServiceGetSubstream);
}

void YStream::Write(const void*, int32_t)
{
    ThrowUnsupported(IoTexts::ServiceWrite);
}

void YStream::WriteZeros(int32_t count)
{
    static const uint8_t zeros[ZeroPiece] = {};
    while (count > 0) {
        // A count of 2500 goes out as 1024, 1024 and 452 bytes; zero or a negative count writes
        // nothing.
        int32_t piece = count < ZeroPiece ? count : ZeroPiece;
        Write(zeros, piece);
        count -= piece;
    }
}

int32_t YStream::Read(void*, int32_t)
{
    ThrowUnsupported(IoTexts::ServiceRead);
}

// Reads byte by byte, so nothing after the line's end is taken from the stream. A zero byte ends a
// line just as a line feed does, and carriage returns are dropped wherever they stand.
int32_t YStream::ReadLineToBuffer(char* buffer, int32_t size)
{
    if (size <= 1) {
        if (size == 1)
            buffer[0] = 0;
        return 1;
    }
    int32_t result = 2;
    int32_t used = 0;
    // One place is kept for the closing zero, so a buffer of 256 holds up to 255 characters.
    while (size - used >= 2) {
        char byte = 0;
        if (Read(&byte, 1) < 1) {
            buffer[used] = 0;
            // Still 2 when no character was stored. After at least one it is 0, so a last line
            // without a line feed counts as a line.
            return result;
        }
        if (byte == 0 || byte == 10) {
            buffer[used] = 0;
            return 0;
        }
        if (byte == 13)
            continue;
        buffer[used++] = byte;
        result = 0;
    }
    buffer[used] = 0;
    // A full buffer reports 1 even if the line feed comes next; the following call then returns an
    // empty rest with 0.
    return 1;
}

void YStream::WriteText(const YString& text)
{
    YSharedByteBlock bytes = text.ToUtf8(false);
    Write(bytes.GetData(), bytes.GetSize());
}

void YStream::WriteLine(const YString& text)
{
    WriteText(text);
    const char lineFeed = 10;
    Write(&lineFeed, 1);
}

// Moves forward by reading and discarding, for streams that have no positioning of their own.
// FromCurrent needs just Read, FromStart also GetPosition, and FromEnd GetSize as well. From
// position 2000 to 5000 the distance is 3000, read as 1024, 1024 and 952.
void YStream::Seek(int64_t offset, SeekOrigin origin)
{
    int64_t distance = 0;
    switch (origin) {
    case FromStart:
        distance = YSaturatingSubtract(offset, GetPosition());
        break;
    case FromCurrent:
        distance = offset;
        break;
    case FromEnd:
        distance = YSaturatingSubtract(YSaturatingAdd(offset, GetSize()), GetPosition());
        break;
    default:
        ThrowInvalidSeekOrigin();
    }
    // Refused before anything is read, so the position has not changed. A rewind at position 0 has
    // distance 0 and passes.
    if (distance < 0)
        ThrowUnsupported(IoTexts::ServiceBackwardSeek);
    uint8_t discard[SeekPiece];
    while (distance > 0) {
        int32_t piece = distance < SeekPiece ? static_cast<int32_t>(distance) : SeekPiece;
        if (Read(discard, piece) < piece)
            return; // the data ended first
        distance -= piece;
    }
}

int64_t YStream::GetPosition()
{
    ThrowUnsupported(IoTexts::ServiceGetPosition);
}

void YStream::Flush()
{
    ThrowUnsupported(IoTexts::ServiceFlush);
}

bool YStream::IsEnd()
{
    ThrowUnsupported(IoTexts::ServiceIsEnd);
}

void YStream::Truncate()
{
    ThrowUnsupported(IoTexts::ServiceTruncate);
}

int64_t YStream::GetSize()
{
    ThrowUnsupported(IoTexts::ServiceGetSize);
}

bool YStream::IsOpen()
{
    return true;
}

// Copies from the current position to the end, with no rewind before and no flush of the target
// after. If the data is an exact multiple of the piece size, one more read returning 0 ends the
// loop.
void YStream::CopyTo(YStream& target)
{
    // Not cleared: each piece is read before it is written.
    std::unique_ptr<uint8_t[]> piece(new uint8_t[CopyPiece]);
    uint8_t* buffer = piece.get();
    for (;;) {
        int32_t count = Read(buffer, CopyPiece);
        if (count > 0)
            target.Write(buffer, count);
        // Streams fill every read until their end, so a short read is the end.
        if (count < CopyPiece)
            return;
    }
}

YString YStream::ToHexText(bool rewind)
{
    if (rewind)
        Seek(0, FromStart);
    std::u16string text;
    uint8_t buffer[HexPiece];
    for (;;) {
        int32_t count = Read(buffer, HexPiece);
        if (count <= 0)
            break;
        for (int32_t i = 0; i < count; ++i) {
            // The high half of the byte comes first, the order WriteFromHexText expects: 0xAF
            // gives "AF".
            text.push_back(static_cast<YChar>(HexDigits[buffer[i] >> 4]));
            text.push_back(static_cast<YChar>(HexDigits[buffer[i] & 15]));
        }
    }
    return YString::FromUtf16(text);
}

void YStream::WriteFromHexText(const YString& text)
{
    int32_t length = text.GetLength();
    // Takes digits in pairs, so "1F" gives 1 * 16 + 15 = 31. A single digit left at the end is
    // ignored.
    for (int32_t i = 0; i + 1 < length; i += 2) {
        int32_t high = YHexDigitValue(text.GetChar(i));
        int32_t low = YHexDigitValue(text.GetChar(i + 1));
        uint8_t byte = static_cast<uint8_t>(high * 16 + low);
        Write(&byte, 1);
    }
}

bool YStream::TryReadLine(YString& text)
{
    text.Clear();
    char buffer[LinePiece];
    int32_t result = 0;
    // A line longer than the buffer is joined from pieces: 600 characters arrive as 255, 255 and
    // 90, with results 1, 1 and 0.
    do {
        result = ReadLineToBuffer(buffer, LinePiece);
        text.Append(buffer);
    } while (result == 1);
    // An empty line has result 0 and still succeeds. Data that ends right after a full piece gives
    // 2 with text already collected, which is a line too.
    return !(text.IsEmpty() && result == 2);
}

YString YStream::ReadLine()
{
    YString line;
    if (!TryReadLine(line))
        ThrowError(IoTexts::CouldNotLoadLine, 256);
    return line;
}

// Widens byte by byte without decoding UTF-8. A zero byte becomes a line feed, and carriage
// returns fall in the dropped range, so CR LF shrinks to a line feed. Bytes from 0x80 up widen to
// 0xFF80 or more and pass the filter.
YString YStream::ReadAllText(bool rewind)
{
    if (rewind)
        Seek(0, FromStart);
    std::u16string text;
    uint8_t buffer[TextPiece];
    for (;;) {
        int32_t count = Read(buffer, TextPiece);
        if (count <= 0)
            break;
        for (int32_t i = 0; i < count; ++i) {
            YChar ch = buffer[i] == 0 ? YChar(10) : WidenByte(buffer[i]);
            // Control characters other than tab and line feed are dropped.
            if ((ch >= 1 && ch <= 8) || (ch >= 11 && ch <= 31))
                continue;
            text.push_back(ch);
        }
    }
    return YString::FromUtf16(text);
}

void YStream::ThrowIncompleteRead()
{
    ThrowError(IoTexts::IncompleteRead, 256);
}

void YStream::ThrowError(const char* text, int32_t code)
{
    throw YException(YString::Empty, YTranslate(YString(text), YString::Empty), code);
}

void YStream::ThrowError(const char* text, const YString& argument, int32_t code)
{
    // The pattern is translated before the argument goes in, so the lookup sees the fixed text
    // with its "{0}" and not a different sentence for each file name.
    YFormatter formatter(YTranslate(YString(text), YString::Empty));
    formatter << argument;
    throw YException(YString::Empty, formatter.ToString(), code);
}

void YStream::ThrowUnsupported(const char* service)
{
    ThrowError(IoTexts::ServiceNotImplemented, YString(service), 1);
}

void YStream::ThrowInvalidSeekOrigin()
{
    ThrowError(IoTexts::InvalidSeekOrigin, 2);
}
