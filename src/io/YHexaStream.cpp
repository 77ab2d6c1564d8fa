// Hexadecimal encoding on write and decoding on read, in pieces of 128 bytes.
#include "io/YHexaStream.h"

#include <algorithm>

#include "io/IoTexts.h"

namespace {

// Converts between bytes and hexadecimal text through a buffer on the stack, so data of any length
// needs no allocation here. Write sends two characters per byte to the target; Read fetches pairs
// and joins them, and position and size are halved to match.
constexpr int32_t Piece = 128;
constexpr char HexDigits[] = "0123456789ABCDEF";

} // namespace

YHexaStream::~YHexaStream() = default;

void YHexaStream::Write(const void* data, int32_t count)
{
    YStream& target = Target(IoTexts::ServiceWrite);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    char text[Piece * 2];
    while (count > 0) {
        int32_t piece = std::min(count, Piece);
        for (int32_t i = 0; i < piece; ++i) {
            // The high half goes first: 0xAF becomes "AF".
            text[2 * i] = HexDigits[bytes[i] >> 4];
            text[2 * i + 1] = HexDigits[bytes[i] & 15];
        }
        target.Write(text, piece * 2);
        bytes += piece;
        count -= piece;
    }
}

int32_t YHexaStream::Read(void* buffer, int32_t count)
{
    if (count < 1)
        return 0;
    YStream& target = Target(IoTexts::ServiceRead);
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    char text[Piece * 2];
    int32_t decoded = 0;
    while (decoded < count) {
        // Never asks for more pairs than the caller's buffer can still take.
        int32_t asked = std::min(Piece, count - decoded);
        int32_t got = target.Read(text, asked * 2);
        int32_t pairs = got > 0 ? got / 2 : 0; // an odd last character is dropped
        for (int32_t i = 0; i < pairs; ++i)
            bytes[decoded++] = static_cast<uint8_t>(YHexDigitValue(YChar(uint8_t(text[2 * i]))) * 16 +
                                                    YHexDigitValue(YChar(uint8_t(text[2 * i + 1]))));
        // Fewer pairs than asked for end the read, so the result may be below count.
        if (pairs < asked)
            break;
    }
    return decoded;
}

int64_t YHexaStream::GetPosition()
{
    // The target counts characters: 10 there are 5 bytes here.
    return YDispatchStream::GetPosition() / 2;
}

void YHexaStream::Truncate()
{
    YStream::Truncate();
}

int64_t YHexaStream::GetSize()
{
    return YDispatchStream::GetSize() / 2;
}
