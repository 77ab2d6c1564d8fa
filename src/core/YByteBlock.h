// Byte buffers: a plain block that owns or borrows its bytes, and the shared,
// reference-counted handle that conversions and memory streams hand around.
#pragma once

#include <cstdint>

class YByteBlock
{
public:
    YByteBlock() noexcept : m_data(nullptr), m_size(0), m_flags(0) {}
    YByteBlock(const YByteBlock& other); // copies the bytes; the copy owns them
    YByteBlock& operator=(const YByteBlock& other);
    ~YByteBlock();

    // New size; bytes up to the smaller size are kept, new bytes are undefined.
    void Resize(int32_t size);
    // Difference of the sizes, else -1 or 1 at the first differing byte, else 0.
    int32_t Compare(const YByteBlock& other) const noexcept;

    void Borrow(const void* data, int32_t size) noexcept; // never freed by the block
    void Assign(const void* data, int32_t size);          // copies
    void Free() noexcept;

    uint8_t* GetData() noexcept { return m_data; }
    const uint8_t* GetData() const noexcept { return m_data; }
    int32_t GetSize() const noexcept { return m_size; }
    bool IsBorrowed() const noexcept { return (m_flags & 1) != 0; }

private:
    uint8_t* m_data;
    int32_t m_size;
    uint8_t m_flags;
};

class YSharedByteBlock
{
public:
    YSharedByteBlock();                                       // count 1, no data
    YSharedByteBlock(const YSharedByteBlock& other) noexcept; // shares
    YSharedByteBlock(YSharedByteBlock&& other) noexcept;      // leaves other null
    YSharedByteBlock& operator=(const YSharedByteBlock& other) noexcept;
    YSharedByteBlock& operator=(YSharedByteBlock&& other) noexcept;
    ~YSharedByteBlock() { Release(); }

    static YSharedByteBlock FromBytes(const void* data, int32_t size); // owned copy
    static YSharedByteBlock Borrow(const void* data, int32_t size);    // no copy, never freed
    static YSharedByteBlock WithSize(int32_t size);                    // owned, bytes undefined

    // Count - 1; the last holder frees the record. The handle becomes null.
    void Release() noexcept;

    bool IsNull() const noexcept { return m_record == nullptr; }
    const uint8_t* GetData() const noexcept;
    int32_t GetSize() const noexcept;
    bool IsBorrowed() const noexcept;
    int32_t GetReferenceCount() const noexcept; // 0 for a null handle
    const YByteBlock& GetBlock() const noexcept;

    // Writing: the handle gets a record of its own first (a new one with a copy
    // of the bytes when shared or borrowed, a fresh one when null).
    void MakeUnique();
    uint8_t* GetWritableData();
    YByteBlock& GetWritableBlock();
    void Resize(int32_t size);

    int32_t Compare(const YSharedByteBlock& other) const noexcept
    {
        return GetBlock().Compare(other.GetBlock());
    }

private:
    struct Record;
    explicit YSharedByteBlock(Record* record) noexcept : m_record(record) {}

    Record* m_record;
};
