// A stream that deflates what is written to it into another stream, or inflates what it reads
// from one, in the zlib format. One object either compresses or decompresses, chosen at open.
#pragma once

#include <cstdint>

#include "io/YStream.h"

struct z_stream_s;

class YZLibStream : public YStream
{
public:
    static constexpr int32_t PieceSize = 4096;

    // Closed: Open gives it a stream.
    YZLibStream() noexcept;
    YZLibStream(YStream* stream, bool writing, int32_t quality);
    // Never throws: an unfinished writer's compressor is released and its data are incomplete.
    ~YZLibStream() override;

    YStream* GetSubstream() override { return m_source; }
    void Write(const void* data, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    int64_t GetPosition() override { return m_total; }
    void Flush() override;
    bool IsEnd() override;

    // Ends a decompressor; an unfinished compressor throws "ZLIB stream has not been terminated."
    // (code 256) and stays as it was.
    virtual void Close();
    // Writes the compressed tail and releases the compressor; the data are complete only now.
    virtual void Finish();

    // Closes first; without a stream the object stays closed. Quality 1 to 100 maps to level 0-9.
    void Open(YStream* stream, bool writing, int32_t quality);

    // The most bytes a decompressor gives before a read throws (code 0). It starts at the cap of
    // the settings; a caller that knows the size sets it, a negative limit means none.
    void SetOutputLimit(int64_t limit) noexcept { m_limit = limit; }
    int64_t GetOutputLimit() const noexcept { return m_limit; }

    bool IsWriting() const noexcept { return m_writing; }
    static int32_t LevelForQuality(int32_t quality) noexcept;

private:
    void Release() noexcept;
    void Account(int32_t produced);

    bool m_writing;
    bool m_finished; // a decompressor met the end of the compressed data
    YStream* m_source;
    z_stream_s* m_state;
    int64_t m_total;
    int64_t m_limit;
    uint8_t m_buffer[2 * PieceSize]; // compressed input, then compressed output
};
