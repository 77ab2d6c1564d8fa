// bzip2 streams: compression in 16384-byte output pieces, decompression from 4096-byte input
// pieces straight into the caller's buffer.
#include "io/YBZIPStream.h"

#include <algorithm>
#include <bzlib.h>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "core/YSettings.h"
#include "io/IoTexts.h"

namespace {

// The size of a block of YBZIPMemory, in front of it; keeps the block's alignment.
constexpr size_t BlockHeader = alignof(std::max_align_t);

} // namespace

// The one bz_stream serves both directions, so m_writing has to keep the value the state was
// opened with until Release has picked the matching end function.
struct YBZIPStream::Compressor
{
    bz_stream stream;
};

YBZIPStream::YBZIPStream() noexcept
    : m_writing(false), m_finished(false), m_source(nullptr), m_state(nullptr), m_total(0),
      m_limit(YSettings::MaxInflatedBytes)
{
}

// Frees just the blocks that were given back. A stream using this memory must be released first,
// since its Release calls Give on this object.
YBZIPMemory::~YBZIPMemory()
{
    for (void* block : m_free)
        std::free(block);
}

// Reuses a block only when its size matches exactly. With a 16-byte header, a request of 3 times
// 100 mallocs 316 bytes, stores 300 in front and returns the address 16 bytes in; a later request
// of 1 times 300 can take the same block.
void* YBZIPMemory::Take(void* memory, int count, int size)
{
    auto& free = static_cast<YBZIPMemory*>(memory)->m_free;
    const size_t wanted = static_cast<size_t>(count) * static_cast<size_t>(size);
    for (auto block = free.begin(); block != free.end(); ++block) {
        if (*static_cast<size_t*>(*block) == wanted) {
            void* taken = *block;
            free.erase(block);
            return static_cast<uint8_t*>(taken) + BlockHeader;
        }
    }
    // Not cleared: the library initialises what it reads.
    void* block = std::malloc(wanted + BlockHeader);
    if (block == nullptr)
        return nullptr;
    *static_cast<size_t*>(block) = wanted;
    return static_cast<uint8_t*>(block) + BlockHeader;
}

// Steps back over the header to the address malloc gave, and keeps the block for a later Take
// instead of freeing it.
void YBZIPMemory::Give(void* memory, void* block)
{
    if (block != nullptr)
        static_cast<YBZIPMemory*>(memory)->m_free.push_back(static_cast<uint8_t*>(block) - BlockHeader);
}

YBZIPStream::YBZIPStream(YStream* stream, bool writing, int32_t quality, YBZIPMemory* memory) : YBZIPStream()
{
    Open(stream, writing, quality, memory);
}

// Unlike Close, this does not check that a written stream was finished: without Finish, the
// compressed data stays without its end.
YBZIPStream::~YBZIPStream()
{
    Release();
    m_source = nullptr;
}

// Qualities up to 20 give 1, 21 to 30 give 2, and 91 or more give 9.
int32_t YBZIPStream::BlockSizeForQuality(int32_t quality) noexcept
{
    // The library refuses block size 0, so the lowest qualities take the smallest block.
    return std::clamp((quality - 1) / 10, 1, 9);
}

void YBZIPStream::Release() noexcept
{
    if (m_state == nullptr)
        return;
    if (m_writing)
        BZ2_bzCompressEnd(&m_state->stream);
    else
        BZ2_bzDecompressEnd(&m_state->stream);
    delete m_state;
    m_state = nullptr;
}

void YBZIPStream::Open(YStream* stream, bool writing, int32_t quality, YBZIPMemory* memory)
{
    // Throws before any member changes if the previous written stream was not finished.
    Close();
    m_writing = writing;
    m_source = stream;
    m_total = 0;
    m_finished = false;
    if (stream == nullptr)
        return;
    auto* state = new Compressor;
    // Null allocator fields make the library use its own malloc and free, and avail_in of 0 makes
    // the first Read fetch input.
    std::memset(&state->stream, 0, sizeof state->stream);
    if (memory != nullptr) {
        state->stream.bzalloc = &YBZIPMemory::Take;
        state->stream.bzfree = &YBZIPMemory::Give;
        state->stream.opaque = memory;
    }
    int result = writing ? BZ2_bzCompressInit(&state->stream, BlockSizeForQuality(quality), 0, 30)
                         : BZ2_bzDecompressInit(&state->stream, 0, 0);
    if (result != BZ_OK) {
        delete state;
        m_source = nullptr;
        ThrowError(writing ? IoTexts::CouldNotInitializeDeflating : IoTexts::CouldNotInitializeInflating,
                   257);
    }
    m_state = state;
}

void YBZIPStream::Close()
{
    if (m_source == nullptr)
        return;
    // The state survives this exception, so the caller can still call Finish and then Close.
    if (m_writing && m_state != nullptr)
        ThrowError(IoTexts::BZip2NotTerminated, 256);
    Release();
    m_source = nullptr;
}

// Checked once the bytes are already in the caller's buffer. With a limit of 1000 and 990 so far,
// 10 more pass and 11 throw; a negative limit turns the check off.
void YBZIPStream::Account(int32_t produced)
{
    m_total += produced;
    if (m_limit >= 0 && m_total > m_limit)
        ThrowError(IoTexts::DecompressedDataTooLarge, YString::FromInt64(m_limit), 0);
}

// Loops until the buffer is full or the compressed stream ends, so a count that is short but
// positive means the end was reached.
int32_t YBZIPStream::Read(void* buffer, int32_t count)
{
    if (count <= 0 || m_finished)
        return 0;
    if (m_writing || m_state == nullptr)
        ThrowUnsupported(IoTexts::ServiceRead);
    bz_stream& bz = m_state->stream;
    bz.next_out = static_cast<char*>(buffer);
    bz.avail_out = static_cast<unsigned>(count);
    for (;;) {
        if (bz.avail_in == 0) {
            int32_t got = m_source->Read(m_input, InputSize);
            // The source ran out before the end marker, so the data is cut short.
            if (got <= 0)
                ThrowError(IoTexts::InvalidCompressedContent, 0);
            bz.next_in = reinterpret_cast<char*>(m_input);
            bz.avail_in = static_cast<unsigned>(got);
        }
        const unsigned inBefore = bz.avail_in;
        const unsigned outBefore = bz.avail_out;
        int result = BZ2_bzDecompress(&bz);
        if (result == BZ_STREAM_END) {
            m_finished = true;
            int32_t produced = count - static_cast<int32_t>(bz.avail_out);
            Account(produced);
            return produced;
        }
        if (result < 0)
            ThrowError(IoTexts::InvalidCompressedContent, 256);
        // The end marker may still be unread when the data exactly fills the buffer; the next Read
        // then meets it and returns 0.
        if (bz.avail_out == 0)
            break;
        // Input and room are both left but nothing moved, so another round would loop forever.
        if (bz.avail_in > 0 && bz.avail_in == inBefore && bz.avail_out == outBefore)
            ThrowError(IoTexts::InvalidCompressedContent, 256);
    }
    Account(count);
    return count;
}

void YBZIPStream::Write(const void* data, int32_t count)
{
    if (count <= 0)
        return;
    if (!m_writing || m_state == nullptr)
        ThrowUnsupported(IoTexts::ServiceWrite);
    bz_stream& bz = m_state->stream;
    bz.next_in = static_cast<char*>(const_cast<void*>(data));
    bz.avail_in = static_cast<unsigned>(count);
    // A round may produce nothing, as the library gathers a whole block before compressing it.
    do {
        bz.next_out = reinterpret_cast<char*>(m_output);
        bz.avail_out = OutputSize;
        if (BZ2_bzCompress(&bz, BZ_RUN) < 0)
            ThrowError(IoTexts::DataCouldNotBeCompressed, 256);
        int32_t produced = OutputSize - static_cast<int32_t>(bz.avail_out);
        if (produced > 0)
            m_source->Write(m_output, produced);
    } while (bz.avail_in > 0);
    m_total += count;
}

// Drains the library piece by piece until it reports the end. Releasing the state marks the stream
// as finished: Close then accepts it, a second call does nothing, and Write throws.
void YBZIPStream::Finish()
{
    if (!m_writing || m_source == nullptr)
        ThrowUnsupported(IoTexts::ServiceWrite);
    if (m_state == nullptr)
        return; // finished before
    bz_stream& bz = m_state->stream;
    bz.next_in = nullptr;
    bz.avail_in = 0;
    for (;;) {
        bz.next_out = reinterpret_cast<char*>(m_output);
        bz.avail_out = OutputSize;
        int result = BZ2_bzCompress(&bz, BZ_FINISH);
        if (result < 0)
            ThrowError(IoTexts::DataCouldNotBeCompressed, 0);
        int32_t produced = OutputSize - static_cast<int32_t>(bz.avail_out);
        if (produced > 0)
            m_source->Write(m_output, produced);
        if (result == BZ_STREAM_END)
            break;
    }
    Release();
}

// Passes on only what has reached the source; input the library still gathers comes out with later
// writes or Finish.
void YBZIPStream::Flush()
{
    if (m_source == nullptr)
        ThrowUnsupported(IoTexts::ServiceFlush);
    m_source->Flush();
}
