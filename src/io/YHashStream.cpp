// The buffered block write shared by the digest streams.
#include "io/YHashStream.h"

#include <cstring>

#include "io/IoTexts.h"
#include "io/YMemoryStream.h"

// Cuts written data into blocks of a fixed size and passes each to a derived class's ProcessBlock.
// SetBlockSize must come before Write, and Finish before the digest is read; m_fill carries the
// bytes still waiting between calls.
YHashStream::YHashStream() noexcept : m_blockSize(0), m_fill(0) {}

YHashStream::~YHashStream() = default;

void YHashStream::SetBlockSize(int32_t size)
{
    m_block = std::make_unique<uint8_t[]>(static_cast<size_t>(size));
    m_blockSize = size;
    m_fill = 0;
}

void YHashStream::Write(const void* data, int32_t count)
{
    if (m_blockSize <= 0)
        ThrowError(IoTexts::HashNotInitialized, 0);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // With blocks of 64 and 60 bytes waiting, 10 more complete one block with 4 and leave 6. After
    // the loop m_fill is always below the block size.
    while (count > 0 && count >= m_blockSize - m_fill) {
        const int32_t part = m_blockSize - m_fill;
        std::memcpy(m_block.get() + m_fill, bytes, static_cast<size_t>(part));
        ProcessBlock(m_block.get());
        m_fill = 0;
        bytes += part;
        count -= part;
    }
    if (count > 0) {
        std::memcpy(m_block.get() + m_fill, bytes, static_cast<size_t>(count));
        m_fill += count;
    }
}

void YHashStream::Reset()
{
    m_fill = 0;
}

void YHashStream::Finish()
{
    if (m_fill > 0) {
        std::memset(m_block.get() + m_fill, 0, static_cast<size_t>(m_blockSize - m_fill));
        ProcessBlock(m_block.get());
    }
    m_fill = 0;
}

void YHashStream::ProcessBlock(const uint8_t*) {}

YString YHashStream::GetDigestText() const
{
    // Does not call Finish; the caller has to.
    YMemoryStream digest;
    GetDigest(digest);
    return digest.ToHexText(true);
}
