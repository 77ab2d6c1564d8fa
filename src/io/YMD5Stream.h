// MD5 digests (RFC 1321) of the bytes written into the stream. Seed 0 gives the standard
// digest; any other seed shifts the initial state, which makes a private variant.
#pragma once

#include <cstdint>

#include "io/YHashStream.h"

class YMD5Stream : public YHashStream
{
public:
    static constexpr int32_t DigestSize = 16;

    explicit YMD5Stream(uint32_t seed = 0) noexcept;

    // The MD5 update; buffers by itself, so it never needs the base's block size.
    void Write(const void* data, int32_t count) override;
    void Reset() override;
    // The RFC 1321 padding and the last transform; the digest is then the state.
    void Finish() override;
    // The four state words, each little-endian, A first.
    void GetDigest(YStream& target) const override;
    int32_t GetDigestSize() const override { return DigestSize; }

    // The digest bytes without a stream.
    void GetDigestBytes(uint8_t (&digest)[DigestSize]) const noexcept;
    uint32_t GetSeed() const noexcept { return m_seed; }

    // MD5 with seed 0 of the bytes, as upper-case hexadecimal text.
    static YString HashBufferToText(const void* data, int32_t count);

private:
    void Transform(const uint8_t* block) noexcept;

    uint32_t m_seed;
    uint64_t m_bitCount;
    uint32_t m_state[4];
    uint8_t m_buffer[64];
};
