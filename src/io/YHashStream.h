// Base of the digest streams: data written into the stream is hashed; the digest is handed out
// as raw bytes written to a stream or as upper-case hexadecimal text.
#pragma once

#include <cstdint>
#include <memory>

#include "io/YStream.h"

class YHashStream : public YStream
{
public:
    YHashStream() noexcept;
    ~YHashStream() override;

    // Collects whole blocks and hands each to ProcessBlock; throws "Cryptographic hash stream has
    // not been initialized." (code 0) while no block size is set.
    void Write(const void* data, int32_t count) override;

    // Starts a new digest: the base empties the block buffer.
    virtual void Reset();
    // Completes the digest: the base pads a partly filled block with zeros and processes it.
    virtual void Finish();
    virtual void GetDigest(YStream& target) const = 0;
    virtual int32_t GetDigestSize() const = 0;
    // The compression step of one block; the base does nothing.
    virtual void ProcessBlock(const uint8_t* block);

    // Two upper-case hexadecimal digits per digest byte, in digest order.
    YString GetDigestText() const;

protected:
    // Allocates the block buffer and empties it.
    void SetBlockSize(int32_t size);

    int32_t m_blockSize;
    int32_t m_fill;
    std::unique_ptr<uint8_t[]> m_block;
};
