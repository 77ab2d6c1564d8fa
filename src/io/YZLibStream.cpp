// zlib streams: deflate in 4096-byte pieces when writing, inflate with sync flushes when reading.
#include "io/YZLibStream.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

#include "core/YSettings.h"
#include "io/IoTexts.h"

// Wraps another stream in zlib compression or decompression, the direction being fixed by Open
// until the next Open. Write pushes data through deflate into the source stream, and Read pulls
// compressed bytes from it through inflate. A writer must go Open, Write, Finish, Close, because
// Finish emits the tail that Close insists on. Both directions share one buffer, its first half
// for compressed input and its second for compressed output, and one total that counts
// uncompressed bytes.
YZLibStream::YZLibStream() noexcept
    : m_writing(false), m_finished(false), m_source(nullptr), m_state(nullptr), m_total(0),
      m_limit(YSettings::MaxInflatedBytes)
{
}

YZLibStream::YZLibStream(YStream* stream, bool writing, int32_t quality) : YZLibStream()
{
    Open(stream, writing, quality);
}

YZLibStream::~YZLibStream()
{
    Release();
    m_source = nullptr;
}

// Integer division makes steps of ten: quality 1 to 10 gives level 0, 75 gives 74 / 10 = 7, and
// 100 gives 9. The clamp covers values outside 1 to 100.
int32_t YZLibStream::LevelForQuality(int32_t quality) noexcept
{
    return std::clamp((quality - 1) / 10, 0, 9);
}

void YZLibStream::Release() noexcept
{
    if (m_state == nullptr)
        return;
    // m_writing must still describe the state being freed, which is why Open closes before it
    // changes the flag.
    if (m_writing)
        deflateEnd(m_state);
    else
        inflateEnd(m_state);
    delete m_state;
    m_state = nullptr;
}

void YZLibStream::Open(YStream* stream, bool writing, int32_t quality)
{
    Close();
    m_writing = writing;
    m_source = stream;
    m_total = 0;
    m_finished = false;
    if (stream == nullptr)
        return;
    auto* state = new z_stream;
    // Null allocator fields make zlib use its own, and avail_in of 0 makes the first Read fetch
    // input.
    std::memset(state, 0, sizeof *state);
    int result = writing ? deflateInit(state, LevelForQuality(quality)) : inflateInit(state);
    if (result != Z_OK) {
        delete state;
        m_source = nullptr;
        ThrowError(writing ? IoTexts::CouldNotInitializeDeflating : IoTexts::CouldNotInitializeInflating,
                   257);
    }
    // Stored only after a successful start, so Release never ends a state zlib did not set up.
    m_state = state;
}

void YZLibStream::Close()
{
    if (m_source == nullptr)
        return;
    if (m_writing && m_state != nullptr)
        ThrowError(IoTexts::ZLibNotTerminated, 256);
    Release();
    m_source = nullptr;
}

// Reaching the limit exactly passes. With a limit of 10000 and reads of 4096, the totals 4096 and
// 8192 pass and 12288 throws.
void YZLibStream::Account(int32_t produced)
{
    m_total += produced;
    if (m_limit >= 0 && m_total > m_limit)
        ThrowError(IoTexts::DecompressedDataTooLarge, YString::FromInt64(m_limit), 0);
}

int32_t YZLibStream::Read(void* buffer, int32_t count)
{
    if (count <= 0)
        return 0;
    if (m_writing || m_state == nullptr)
        ThrowUnsupported(IoTexts::ServiceRead);
    // The end stays the end: the finished decompressor is not asked for more, so a read after
    // it gives 0 instead of an error, as every stream does.
    if (m_finished)
        return 0;
    z_stream& z = *m_state;
    z.next_out = static_cast<Bytef*>(buffer);
    z.avail_out = static_cast<uInt>(count);
    for (;;) {
        // Input left from an earlier call is used up first. A source that runs dry before zlib's
        // end mark means truncated data, hence the throw.
        if (z.avail_in == 0) {
            int32_t got = m_source->Read(m_buffer, PieceSize);
            if (got <= 0)
                ThrowError(IoTexts::InvalidCompressedContent, 0);
            z.next_in = m_buffer;
            z.avail_in = static_cast<uInt>(got);
        }
        const uInt inBefore = z.avail_in;
        const uInt outBefore = z.avail_out;
        int result = inflate(&z, Z_SYNC_FLUSH);
        if (result == Z_STREAM_END) {
            m_finished = true;
            // Only the end of the data gives a short read: 1000 asked with 300 left free returns
            // 700.
            int32_t produced = count - static_cast<int32_t>(z.avail_out);
            Account(produced);
            return produced;
        }
        if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR ||
            result == Z_STREAM_ERROR)
            ThrowError(IoTexts::InvalidCompressedContent, 256);
        if (z.avail_out == 0)
            break;
        // Input and room both left and nothing moved: the data cannot go on.
        if (z.avail_in > 0 && z.avail_in == inBefore && z.avail_out == outBefore)
            ThrowError(IoTexts::InvalidCompressedContent, 256);
    }
    Account(count);
    return count;
}

void YZLibStream::Write(const void* data, int32_t count)
{
    if (count <= 0)
        return;
    if (!m_writing || m_state == nullptr)
        ThrowUnsupported(IoTexts::ServiceWrite);
    z_stream& z = *m_state;
    z.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    z.avail_in = static_cast<uInt>(count);
    uint8_t* out = m_buffer + PieceSize;
    // A full piece may mean deflate holds more, so it runs again until room is left over. Small
    // writes may produce nothing yet.
    do {
        z.next_out = out;
        z.avail_out = PieceSize;
        deflate(&z, Z_NO_FLUSH);
        int32_t produced = PieceSize - static_cast<int32_t>(z.avail_out);
        if (produced > 0)
            m_source->Write(out, produced);
    } while (z.avail_out == 0);
    m_total += count;
}

void YZLibStream::Finish()
{
    if (!m_writing || m_source == nullptr)
        ThrowUnsupported(IoTexts::ServiceWrite);
    if (m_state == nullptr)
        return; // finished before
    z_stream& z = *m_state;
    z.next_in = nullptr;
    z.avail_in = 0;
    uint8_t* out = m_buffer + PieceSize;
    do {
        z.next_out = out;
        z.avail_out = PieceSize;
        deflate(&z, Z_FINISH);
        int32_t produced = PieceSize - static_cast<int32_t>(z.avail_out);
        if (produced > 0)
            m_source->Write(out, produced);
    } while (z.avail_out == 0);
    // The source stays set while the state goes, so Close now passes, a second Finish does nothing
    // and a further Write throws.
    Release();
}

void YZLibStream::Flush()
{
    if (m_source == nullptr)
        ThrowUnsupported(IoTexts::ServiceFlush);
    // Flushes the source only; bytes deflate still holds wait for a later Write or Finish.
    m_source->Flush();
}

bool YZLibStream::IsEnd()
{
    if (m_source == nullptr)
        ThrowUnsupported(IoTexts::ServiceIsEnd);
    return m_source->IsEnd();
}
