// What every audio reader's fuzz target does with its input: read it from a memory stream, and
// on success check the guard words around every channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "audio/YAudioSampleBuffer.h"
#include "core/YException.h"
#include "io/YMemoryStream.h"

inline void CheckGuards(const YAudioSampleBuffer& buffer)
{
    for (int32_t c = 0; c < buffer.ChannelCount && buffer.Data[c] != nullptr; ++c) {
        if (buffer.Data[c][-1] != 0.0f || buffer.Data[c][buffer.Length] != 0.0f)
            std::abort();
    }
}

// A FLAC stream is decoded up to the length its STREAMINFO block gives: a claim of many samples
// only costs memory once the frames are valid (the tests cover the bound).
inline bool ClaimsHugeFlac(const uint8_t* data, size_t size)
{
    if (size < 26 || data[0] != 'f' || data[1] != 'L' || data[2] != 'a' || data[3] != 'C')
        return false;
    const uint64_t channels = ((data[20] >> 1) & 7) + 1;
    const uint64_t total = uint64_t(data[21] & 15) << 32 | uint64_t(data[22]) << 24 |
                           uint64_t(data[23]) << 16 | uint64_t(data[24]) << 8 | data[25];
    return total * channels > (1 << 24);
}

inline int FuzzAudioReader(const uint8_t* data, size_t size, void (YAudioSampleBuffer::*reader)(YStream&))
{
    if (size > 1 << 20 || ClaimsHugeFlac(data, size))
        return 0;
    YMemoryStream stream;
    stream.Attach(data, static_cast<int32_t>(size));
    YAudioSampleBuffer buffer;
    try {
        (buffer.*reader)(stream);
        CheckGuards(buffer);
    } catch (const YException&) {
        // Damaged files fail with a clear error.
    }
    stream.Clear();
    return 0;
}
