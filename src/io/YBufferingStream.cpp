// Block gathering, the block modification processors and cipher-block chaining.
#include "io/YBufferingStream.h"

#include <algorithm>
#include <cstring>

#include "io/IoTexts.h"

namespace {

std::unique_ptr<uint8_t[]> ZeroBlock(int32_t size)
{
    // make_unique value-initializes the array, so the bytes start as zeros; a size of zero or less
    // gives an empty array.
    return std::make_unique<uint8_t[]>(static_cast<size_t>(size > 0 ? size : 0));
}

void Copy(uint8_t* target, const uint8_t* source, int32_t count)
{
    if (count > 0)
        std::memcpy(target, source, static_cast<size_t>(count));
}

// Exclusive or in place: a second pass with the same bytes restores the target, which is what lets
// decoding undo encoding.
void CombineInto(uint8_t* target, const uint8_t* other, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        target[i] ^= other[i];
}

} // namespace

YBufferingStream::BlockModificationProcessor::~BlockModificationProcessor() = default;

void YBufferingStream::BlockModificationProcessor::SetSizes(int32_t inputSize, int32_t outputSize)
{
    m_inputSize = inputSize;
    m_outputSize = outputSize;
}

bool YBufferingStream::BlockModificationProcessor::PrepareEncode(uint8_t* block, int32_t count)
{
    // The whole block is transformed even when only count bytes are data, so the rest must be
    // cleared of what the previous block left there.
    if (count < m_inputSize)
        std::memset(block + count, 0, static_cast<size_t>(m_inputSize - count));
    return true;
}

int32_t YBufferingStream::BlockModificationProcessor::FinishEncode(const uint8_t*)
{
    return m_outputSize;
}

bool YBufferingStream::BlockModificationProcessor::PrepareDecode(uint8_t*, int32_t)
{
    return true;
}

int32_t YBufferingStream::BlockModificationProcessor::FinishDecode(uint8_t*)
{
    // The count of real bytes is not recorded: with blocks of 8, a last block of 3 bytes reads
    // back as 3 bytes and 5 zeros.
    return m_inputSize;
}

YBufferingStream::CBCBlockModification::~CBCBlockModification() = default;

void YBufferingStream::CBCBlockModification::SetSizes(int32_t inputSize, int32_t outputSize)
{
    BlockModificationProcessor::SetSizes(inputSize, outputSize);
    // The chain is combined into input blocks and copied from output blocks, so its length must
    // fit both. New zeroed buffers also restart the chain.
    m_chainLength = std::max(0, std::min(inputSize, outputSize));
    m_chain = ZeroBlock(m_chainLength);
    m_lastPlain = ZeroBlock(m_chainLength);
    m_received = ZeroBlock(m_chainLength);
}

bool YBufferingStream::CBCBlockModification::PrepareEncode(uint8_t* block, int32_t count)
{
    if (count < m_inputSize) {
        CombineInto(block, m_lastPlain.get(), std::min(count, m_chainLength));
        return false;
    }
    // The plain bytes are saved before the next step overwrites the block in place. FinishDecode
    // rebuilds the same bytes, so both directions hold the same m_lastPlain when a partial block
    // comes.
    Copy(m_lastPlain.get(), block, m_chainLength);
    CombineInto(block, m_chain.get(), m_chainLength);
    return true;
}

int32_t YBufferingStream::CBCBlockModification::FinishEncode(const uint8_t* outputBlock)
{
    // Runs after EncodeBlock: the transformed block becomes what the next plain block is combined
    // with.
    Copy(m_chain.get(), outputBlock, m_chainLength);
    return m_outputSize;
}

bool YBufferingStream::CBCBlockModification::PrepareDecode(uint8_t* block, int32_t count)
{
    // The length is compared with the output size here, since count is what came from the target.
    // Repeating the exclusive or of PrepareEncode restores the tail: 0x41 with 0x0F was written as
    // 0x4E, and 0x4E with 0x0F gives 0x41.
    if (count < m_outputSize) {
        CombineInto(block, m_lastPlain.get(), std::min(count, m_chainLength));
        return false;
    }
    // Kept aside because m_chain still holds the block before this one, which FinishDecode needs
    // first.
    Copy(m_received.get(), block, m_chainLength);
    return true;
}

int32_t YBufferingStream::CBCBlockModification::FinishDecode(uint8_t* decodedBlock)
{
    // Each chain byte is used before the received byte replaces it; the other order would combine
    // the block with its own transformed bytes.
    for (int32_t i = 0; i < m_chainLength; ++i) {
        const uint8_t plain = decodedBlock[i] ^ m_chain[i];
        m_chain[i] = m_received[i];
        m_lastPlain[i] = plain;
        decodedBlock[i] = plain;
    }
    return m_inputSize;
}

YBufferingStream::YBufferingStream(YStream* target, uint8_t flag)
    : m_flag(flag), m_target(target), m_inputSize(0), m_outputSize(0), m_inputPosition(0),
      m_decodedPosition(0), m_decodedEnd(0), m_tailPosition(0), m_tailEnd(0)
{
}

YBufferingStream::~YBufferingStream() = default;

void YBufferingStream::SetBlockSizes(int32_t inputSize, int32_t outputSize)
{
    // A size below zero counts as zero, which leaves the stream uninitialized. Bytes gathered or
    // decoded under the earlier sizes are dropped.
    m_inputSize = std::max(0, inputSize);
    m_outputSize = std::max(0, outputSize);
    m_inputBlock = ZeroBlock(m_inputSize);
    m_outputBlock = ZeroBlock(m_outputSize);
    m_inputPosition = 0;
    m_decodedPosition = 0;
    m_decodedEnd = 0;
    m_tailPosition = 0;
    m_tailEnd = 0;
    if (!m_processor)
        m_processor = std::make_unique<BlockModificationProcessor>();
    m_processor->SetSizes(m_inputSize, m_outputSize);
}

void YBufferingStream::SetProcessor(std::unique_ptr<BlockModificationProcessor> processor)
{
    // Sizes that are already set are passed on at once, and SetBlockSizes passes later ones, so
    // the two calls can come in either order.
    m_processor = processor ? std::move(processor) : std::make_unique<BlockModificationProcessor>();
    if (IsInitialized())
        m_processor->SetSizes(m_inputSize, m_outputSize);
}

void YBufferingStream::CheckInitialized() const
{
    if (!IsInitialized())
        ThrowError(IoTexts::BufferingStreamNotInitialized, 258);
}

void YBufferingStream::Write(const void* data, int32_t count)
{
    CheckInitialized();
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // A block goes out as soon as it is full, so between calls fewer than m_inputSize bytes are
    // waiting. With blocks of 8 and 5 bytes waiting, a write of 12 takes 3 to fill the first
    // block, 8 for a second, and leaves 1.
    while (count >= m_inputSize - m_inputPosition) {
        const int32_t part = m_inputSize - m_inputPosition;
        Copy(m_inputBlock.get() + m_inputPosition, bytes, part);
        bytes += part;
        count -= part;
        m_inputPosition = 0;
        if (m_processor->PrepareEncode(m_inputBlock.get(), m_inputSize)) {
            EncodeBlock(m_inputBlock.get(), m_outputBlock.get());
            const int32_t length = m_processor->FinishEncode(m_outputBlock.get());
            // The length comes from a replaceable processor; the clamp keeps the write inside the
            // output block.
            m_target->Write(m_outputBlock.get(), std::clamp(length, 0, m_outputSize));
        } else {
            m_target->Write(m_inputBlock.get(), m_inputSize);
        }
    }
    if (count > 0) {
        Copy(m_inputBlock.get() + m_inputPosition, bytes, count);
        m_inputPosition += count;
    }
}

void YBufferingStream::Finish()
{
    if (m_inputPosition == 0)
        return;
    const int32_t count = m_inputPosition;
    // Reset before writing, so a repeated call finds nothing to write. The local count keeps the
    // length.
    m_inputPosition = 0;
    if (m_processor->PrepareEncode(m_inputBlock.get(), count)) {
        EncodeBlock(m_inputBlock.get(), m_outputBlock.get());
        const int32_t length = m_processor->FinishEncode(m_outputBlock.get());
        m_target->Write(m_outputBlock.get(), std::clamp(length, 0, m_outputSize));
    } else {
        m_target->Write(m_inputBlock.get(), count);
    }
}

// Returns less than a whole block only when the target gives no more, and 0 when nothing was left.
// The chaining processor takes a short block for the tail, so a short read in mid-stream must not
// get through.
int32_t YBufferingStream::ReadTargetBlock()
{
    // Streams fill every read until their end; gathering anyway keeps blocks whole over any source.
    int32_t filled = 0;
    while (filled < m_outputSize) {
        const int32_t got = m_target->Read(m_outputBlock.get() + filled, m_outputSize - filled);
        if (got <= 0)
            break;
        filled += got;
    }
    return filled;
}

int32_t YBufferingStream::Read(void* buffer, int32_t count)
{
    CheckInitialized();
    if (count <= 0)
        return 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    // What the last block left over goes out first. Only one of the two remainders can hold bytes,
    // since each new block empties the other. With blocks of 8, a read of 5 leaves 3; a following
    // read of 10 takes those 3 and 7 of the next block, leaving 1.
    int32_t done = std::min(m_decodedEnd - m_decodedPosition, count);
    Copy(out, m_inputBlock.get() + m_decodedPosition, done);
    m_decodedPosition += done;
    const int32_t fromTail = std::min(m_tailEnd - m_tailPosition, count - done);
    Copy(out + done, m_outputBlock.get() + m_tailPosition, fromTail);
    m_tailPosition += fromTail;
    done += fromTail;
    // Reached with bytes still wanted only when both remainders are used up, so the block buffers
    // can be overwritten.
    while (done < count) {
        const int32_t got = ReadTargetBlock();
        if (got == 0)
            return done;
        int32_t take = 0;
        if (m_processor->PrepareDecode(m_outputBlock.get(), got)) {
            DecodeBlock(m_outputBlock.get(), m_inputBlock.get());
            m_decodedEnd = std::clamp(m_processor->FinishDecode(m_inputBlock.get()), 0, m_inputSize);
            take = std::min(m_decodedEnd, count - done);
            Copy(out + done, m_inputBlock.get(), take);
            m_decodedPosition = take;
            m_tailPosition = m_tailEnd = 0;
        } else {
            // The tail was not decoded, so it stays in the output block and later reads continue
            // from there.
            m_tailEnd = got;
            take = std::min(got, count - done);
            Copy(out + done, m_outputBlock.get(), take);
            m_tailPosition = take;
            m_decodedPosition = m_decodedEnd = 0;
        }
        done += take;
    }
    return done;
}
