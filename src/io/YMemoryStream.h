// A growable stream in memory over a shared byte block that it copies before changing
// bytes others still see.
#pragma once

#include <cstdint>

#include "core/YByteBlock.h"
#include "io/YStream.h"

class YMemoryStream : public YStream
{
public:
    YMemoryStream();
    ~YMemoryStream() override;

    void Write(const void* data, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    int32_t ReadLineToBuffer(char* buffer, int32_t size) override;
    // Only the low 32 bits of the offset count; the result is clamped to the data.
    void Seek(int64_t offset, SeekOrigin origin) override;
    int64_t GetPosition() override { return m_position; }
    void Flush() override {}
    bool IsEnd() override { return m_position >= m_size; }
    int64_t GetSize() override { return m_size; }

    const uint8_t* GetCurrentData() const noexcept { return m_block.GetData() + m_position; }
    // Uses outside memory without owning it; a write first copies it into a block of our own.
    void Attach(const void* data, int32_t length);
    void Clear();
    void Reserve(int32_t capacity);
    void Compact();
    YSharedByteBlock GetSharedBlock() const { return m_block; }
    void SetSharedBlock(const YSharedByteBlock& block);
    void ShareFrom(const YMemoryStream& other);

    int32_t GetCapacity() const noexcept { return m_block.GetSize(); }

private:
    // A hint that a large block about to be filled should lie in large pages: filling it then
    // takes a page fault per 2 MiB instead of one per 4 KiB, which on some systems costs more than
    // the copying. Without such pages the system ignores it.
    static void AdviseLargePages(uint8_t* data, int64_t size) noexcept;

    YSharedByteBlock m_block; // its size is the capacity
    int32_t m_size;
    int32_t m_position;
};
