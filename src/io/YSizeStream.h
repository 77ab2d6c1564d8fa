// A window of fixed size onto another stream, starting where the source stood when the
// window was made.
#pragma once

#include <cstdint>

#include "io/YStream.h"

class YSizeStream : public YStream
{
public:
    YSizeStream() noexcept;
    // The creator positions the source at the start first; the window does not move it.
    YSizeStream(YStream* source, int64_t start, int64_t size, bool seekable, bool ownsSource) noexcept;
    ~YSizeStream() override;

    // Replaces the source (releasing the old one) and puts the window at position 0.
    void SetSource(YStream* source, int64_t start, int64_t size, bool seekable, bool ownsSource) noexcept;
    // Deletes the source when the window owns it; the window then has none.
    void ReleaseSource() noexcept;

    YStream* GetSubstream() override { return m_source; }
    void Write(const void* data, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    void Seek(int64_t offset, SeekOrigin origin) override;
    int64_t GetPosition() override { return m_position; }
    void Flush() override;
    bool IsEnd() override { return m_position == m_size; }
    int64_t GetSize() override { return m_size; }
    bool IsOpen() override { return m_source != nullptr; }

    int64_t GetStart() const noexcept { return m_start; }
    bool IsSeekable() const noexcept { return m_seekable; }

private:
    YStream& Source(const char* service) const;

    YStream* m_source;
    bool m_ownsSource;
    bool m_seekable;
    int64_t m_start;
    int64_t m_position;
    int64_t m_size;
};
