// Pieces the audio file readers share: their errors and bounded reads. Internal to src/audio.
#pragma once

#include <cstdint>
#include <vector>

class YStream;

namespace YAudioReading {

// "Invalid file contents. " followed by the text, both translated, code 256.
[[noreturn]] void ThrowInvalidContents(const char* text);
// The translated text alone, code 0.
[[noreturn]] void ThrowPlain(const char* text);

// Bytes the stream can still supply, or -1 when it cannot tell its size or position.
int64_t RemainingBytes(YStream& stream);

// Reads exactly count bytes into bytes. The buffer grows only with what arrives when the stream
// cannot tell its size, and nothing is allocated when it tells fewer bytes than asked for, so a
// false length in a header costs no memory. False when the stream ends first.
bool ReadFully(YStream& stream, int64_t count, std::vector<uint8_t>& bytes);

// Reads up to count bytes into buffer in pieces the stream interface can carry; the number read.
int64_t ReadSome(YStream& stream, void* buffer, int64_t count);

inline uint32_t LittleEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t LittleEndian16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t BigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline uint16_t BigEndian16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

} // namespace YAudioReading
