// Reads, writes and seeks confined to the window.
#include "io/YSizeStream.h"

#include <algorithm>

#include "core/YSaturating.h"
#include "io/IoTexts.h"

// Lays a window of m_size bytes over a source stream: transfers are cut to the bytes left between
// m_position and m_size, then passed to the source wherever it stands. The two positions stay in
// step as long as nothing else moves the source; a Seek sets both anew. Calls that need a source
// get it through Source, which throws when there is none.
YSizeStream::YSizeStream() noexcept : YSizeStream(nullptr, 0, 0, false, false) {}

YSizeStream::YSizeStream(YStream* source, int64_t start, int64_t size, bool seekable,
                         bool ownsSource) noexcept
    : m_source(source), m_ownsSource(ownsSource), m_seekable(seekable), m_start(start), m_position(0),
      m_size(size)
{
}

YSizeStream::~YSizeStream()
{
    ReleaseSource();
}

void YSizeStream::SetSource(YStream* source, int64_t start, int64_t size, bool seekable,
                            bool ownsSource) noexcept
{
    // Giving the same source again changes the window over it and must not delete it.
    if (source != m_source)
        ReleaseSource();
    m_source = source;
    m_ownsSource = ownsSource;
    m_seekable = seekable;
    m_start = start;
    m_position = 0;
    m_size = size;
}

void YSizeStream::ReleaseSource() noexcept
{
    if (m_ownsSource)
        delete m_source;
    m_source = nullptr;
    m_ownsSource = false;
}

YStream& YSizeStream::Source(const char* service) const
{
    if (m_source == nullptr)
        ThrowUnsupported(service);
    return *m_source;
}

void YSizeStream::Write(const void* data, int32_t count)
{
    if (count <= 0)
        return;
    // With m_size 10 and m_position 8, a count of 5 gives 2: two bytes are written before the
    // error is thrown.
    int32_t part = static_cast<int32_t>(std::clamp<int64_t>(m_size - m_position, 0, count));
    YStream& source = Source(IoTexts::ServiceWrite);
    source.Write(data, part);
    m_position += part;
    if (part < count)
        ThrowError(IoTexts::WindowWriteOutOfRange, 256);
}

int32_t YSizeStream::Read(void* buffer, int32_t count)
{
    // A negative count is raised to 0 first, because clamp needs an upper limit that is not below
    // its lower one.
    count = static_cast<int32_t>(std::clamp<int64_t>(m_size - m_position, 0, std::max(count, 0)));
    int32_t got = Source(IoTexts::ServiceRead).Read(buffer, count);
    if (got > 0)
        m_position += got;
    return got;
}

void YSizeStream::Seek(int64_t offset, SeekOrigin origin)
{
    if (!m_seekable)
        ThrowError(IoTexts::WindowSeekForbidden, 256);
    int64_t target = 0;
    switch (origin) {
    case FromStart:
        target = offset;
        break;
    case FromCurrent:
        target = YSaturatingAdd(m_position, offset);
        break;
    case FromEnd:
        target = YSaturatingAdd(m_size, offset);
        break;
    default:
        ThrowInvalidSeekOrigin();
    }
    YStream& source = Source(IoTexts::ServiceBackwardSeek);
    // A target outside the window moves to the nearer edge: with size 100, -120 from the end gives
    // 0.
    m_position = std::max<int64_t>(0, std::min(target, m_size));
    source.Seek(YSaturatingAdd(m_start, m_position), FromStart);
}

void YSizeStream::Flush()
{
    Source(IoTexts::ServiceFlush).Flush();
}
