// A stream that compresses what is written to it into another stream, or decompresses what it
// reads from one, in the bzip2 format. One object either compresses or decompresses.
#pragma once

#include <cstdint>
#include <vector>

#include "io/YStream.h"

// Memory that bzip2 streams opened with it take their blocks from and give back when they end,
// kept for the next stream: many small streams in a row (a packer's files) then neither allocate
// nor fault in the several megabytes of a compressor each time. It must outlive those streams.
class YBZIPMemory
{
public:
    YBZIPMemory() = default;
    ~YBZIPMemory();
    YBZIPMemory(const YBZIPMemory&) = delete;
    YBZIPMemory& operator=(const YBZIPMemory&) = delete;

private:
    friend class YBZIPStream;

    static void* Take(void* memory, int count, int size);
    static void Give(void* memory, void* block);

    std::vector<void*> m_free; // blocks not in use, each with its size in front
};

class YBZIPStream : public YStream
{
public:
    static constexpr int32_t InputSize = 4096;
    static constexpr int32_t OutputSize = 16384;

    YBZIPStream() noexcept;
    YBZIPStream(YStream* stream, bool writing, int32_t quality, YBZIPMemory* memory = nullptr);
    // Never throws: an unfinished writer's compressor is released and its data are incomplete.
    ~YBZIPStream() override;

    YStream* GetSubstream() override { return m_source; }
    void Write(const void* data, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    int64_t GetPosition() override { return m_total; }
    void Flush() override;
    bool IsEnd() override { return m_finished; }

    // Ends a decompressor; an unfinished compressor throws "BZIP2 stream has not been terminated."
    // (code 256) and stays as it was.
    virtual void Close();
    virtual void Finish();

    // Closes first; without a stream the object stays closed. Quality 1 to 100 maps to blocks of
    // 100 000 to 900 000 bytes. With memory, the library's blocks come from there.
    void Open(YStream* stream, bool writing, int32_t quality, YBZIPMemory* memory = nullptr);

    // As for YZLibStream: the cap of the settings unless the caller knows the size; negative: none.
    void SetOutputLimit(int64_t limit) noexcept { m_limit = limit; }
    int64_t GetOutputLimit() const noexcept { return m_limit; }

    bool IsWriting() const noexcept { return m_writing; }
    static int32_t BlockSizeForQuality(int32_t quality) noexcept;

private:
    struct Compressor; // the library's stream record

    void Release() noexcept;
    void Account(int32_t produced);

    bool m_writing;
    bool m_finished;
    YStream* m_source;
    Compressor* m_state;
    int64_t m_total;
    int64_t m_limit;
    uint8_t m_input[InputSize];
    uint8_t m_output[OutputSize];
};
