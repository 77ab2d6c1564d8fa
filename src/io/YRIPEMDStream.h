// RIPEMD-160 digests of the bytes written into the stream, through the base's 64-byte blocks.
#pragma once

#include <cstdint>

#include "io/YHashStream.h"

class YRIPEMDStream : public YHashStream
{
public:
    static constexpr int32_t DigestSize = 20;

    YRIPEMDStream();

    void Reset() override;
    // The final padding with the message length in bits, then the last compression.
    void Finish() override;
    // The five state words, each little-endian.
    void GetDigest(YStream& target) const override;
    int32_t GetDigestSize() const override { return DigestSize; }
    void ProcessBlock(const uint8_t* block) override;

private:
    uint32_t m_state[5];
    uint64_t m_byteCount; // bytes in whole processed blocks
};
