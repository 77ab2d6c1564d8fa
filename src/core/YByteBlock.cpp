// Byte blocks and their shared handles.
#include "core/YByteBlock.h"

#include "core/YMemoryHookTable.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// At least one byte is requested, so an empty block that owns its memory still has an allocation
// behind it.
uint8_t* AllocateBytes(int32_t size)
{
    return static_cast<uint8_t*>(YAllocateOrThrow(size > 0 ? static_cast<uint32_t>(size) : 1));
}

} // namespace

// Copies the bytes even when the other block only borrows them, so the copy never depends on the
// lender.
YByteBlock::YByteBlock(const YByteBlock& other) : YByteBlock()
{
    Assign(other.m_data, other.m_size);
}

YByteBlock& YByteBlock::operator=(const YByteBlock& other)
{
    if (this != &other)
        Assign(other.m_data, other.m_size);
    return *this;
}

YByteBlock::~YByteBlock()
{
    Free();
}

void YByteBlock::Free() noexcept
{
    if (!IsBorrowed())
        std::free(m_data); // the hooks allocate from the C heap
    m_data = nullptr;
    m_size = 0;
    m_flags = 0;
}

// Keeps the pointer without copying: the bytes must outlive the block or its next change of
// contents. They must not lie in memory this block owns, which is freed first.
void YByteBlock::Borrow(const void* data, int32_t size) noexcept
{
    Free();
    m_data = static_cast<uint8_t*>(const_cast<void*>(data));
    m_size = size;
    m_flags = 1;
}

void YByteBlock::Assign(const void* data, int32_t size)
{
    if (size < 0)
        size = 0;
    // The copy is made before the old bytes are freed, so data may point into this block, and a
    // failed allocation leaves the block as it was.
    uint8_t* copy = AllocateBytes(size);
    if (size > 0)
        std::memcpy(copy, data, static_cast<size_t>(size));
    Free();
    m_data = copy;
    m_size = size;
}

void YByteBlock::Resize(int32_t size)
{
    if (size < 0)
        size = 0;
    if (IsBorrowed()) {
        // Borrowed bytes belong to someone else: take a copy instead of reallocating them.
        uint8_t* copy = AllocateBytes(size);
        // A borrowed block of 10 resized to 4 keeps 4 bytes; resized to 16 it keeps 10, and the
        // other 6 are not filled here.
        int32_t kept = size < m_size ? size : m_size;
        if (kept > 0)
            std::memcpy(copy, m_data, static_cast<size_t>(kept));
        m_data = copy;
        m_size = size;
        m_flags = 0;
        return;
    }
    // The bytes may move, so pointers obtained earlier must not be used after a resize.
    m_data = static_cast<uint8_t*>(YReallocateOrThrow(m_data, size > 0 ? static_cast<uint32_t>(size) : 1));
    m_size = size;
}

int32_t YByteBlock::Compare(const YByteBlock& other) const noexcept
{
    // Size decides before content, so this is not dictionary order: the single byte 9 sorts before
    // the two bytes 1, 1.
    if (m_size != other.m_size)
        return m_size - other.m_size;
    for (int32_t i = 0; i < m_size; ++i) {
        if (m_data[i] != other.m_data[i])
            return m_data[i] < other.m_data[i] ? -1 : 1;
    }
    return 0;
}

// The shared part of the handles: count is the number of handles that point to it, and the last
// one to let go deletes it.
struct YSharedByteBlock::Record
{
    int32_t count;
    YByteBlock payload;
};

namespace {

int32_t Increment(int32_t& count) noexcept
{
    // Relaxed is enough: the caller already holds a reference, so the record cannot go away
    // meanwhile.
    return std::atomic_ref<int32_t>(count).fetch_add(1, std::memory_order_relaxed) + 1;
}

int32_t Decrement(int32_t& count) noexcept
{
    // Release publishes this holder's accesses, and acquire lets the last holder see those of the
    // others before it deletes the record.
    return std::atomic_ref<int32_t>(count).fetch_sub(1, std::memory_order_acq_rel) - 1;
}

// Stands in for the payload of a handle without a record, such as one moved from, so that GetBlock
// can return a reference in every case.
const YByteBlock kNullBlock;

} // namespace

YSharedByteBlock::YSharedByteBlock() : m_record(new Record{1, YByteBlock()}) {}

YSharedByteBlock::YSharedByteBlock(const YSharedByteBlock& other) noexcept : m_record(other.m_record)
{
    if (m_record != nullptr)
        Increment(m_record->count);
}

YSharedByteBlock::YSharedByteBlock(YSharedByteBlock&& other) noexcept : m_record(other.m_record)
{
    other.m_record = nullptr;
}

YSharedByteBlock& YSharedByteBlock::operator=(const YSharedByteBlock& other) noexcept
{
    // Comparing records instead of handles covers self-assignment and two handles that already
    // share one record; neither touches the count.
    if (m_record != other.m_record) {
        Record* record = other.m_record;
        if (record != nullptr)
            Increment(record->count);
        Release();
        m_record = record;
    }
    return *this;
}

YSharedByteBlock& YSharedByteBlock::operator=(YSharedByteBlock&& other) noexcept
{
    if (this != &other) {
        // If both handles share a record with a count of 2, this drops it to 1, and the reference
        // taken over from other is the one left.
        Release();
        m_record = other.m_record;
        other.m_record = nullptr;
    }
    return *this;
}

YSharedByteBlock YSharedByteBlock::FromBytes(const void* data, int32_t size)
{
    YSharedByteBlock block;
    block.m_record->payload.Assign(data, size);
    return block;
}

YSharedByteBlock YSharedByteBlock::Borrow(const void* data, int32_t size)
{
    YSharedByteBlock block;
    block.m_record->payload.Borrow(data, size);
    return block;
}

YSharedByteBlock YSharedByteBlock::WithSize(int32_t size)
{
    YSharedByteBlock block;
    block.m_record->payload.Resize(size);
    return block;
}

void YSharedByteBlock::Release() noexcept
{
    Record* record = m_record;
    m_record = nullptr;
    if (record != nullptr && Decrement(record->count) <= 0)
        delete record;
}

const uint8_t* YSharedByteBlock::GetData() const noexcept
{
    return GetBlock().GetData();
}

int32_t YSharedByteBlock::GetSize() const noexcept
{
    return GetBlock().GetSize();
}

bool YSharedByteBlock::IsBorrowed() const noexcept
{
    return GetBlock().IsBorrowed();
}

int32_t YSharedByteBlock::GetReferenceCount() const noexcept
{
    // Acquire: a count of 1 lets the writer change the bytes in place, which must come after
    // every read that the other holders made before they let go.
    return m_record == nullptr ? 0
                               : std::atomic_ref<int32_t>(m_record->count).load(std::memory_order_acquire);
}

const YByteBlock& YSharedByteBlock::GetBlock() const noexcept
{
    return m_record == nullptr ? kNullBlock : m_record->payload;
}

// The copy-on-write step that every writing access goes through. Bytes are changed in place only
// by a sole holder that owns them; shared or borrowed bytes are copied first.
void YSharedByteBlock::MakeUnique()
{
    if (m_record == nullptr) {
        m_record = new Record{1, YByteBlock()};
        return;
    }
    if (GetReferenceCount() <= 1 && !m_record->payload.IsBorrowed())
        return;
    // Copied before letting go, since Release could delete the source, and so that a failed
    // allocation leaves the handle intact. With 3 holders, the old record goes on with 2 and the
    // new one starts at 1.
    Record* copy = new Record{1, m_record->payload}; // the copy owns its bytes
    Release();
    m_record = copy;
}

// The pointer is for writing before the handle is copied again: a later copy shares these bytes
// and would see further writes through it.
uint8_t* YSharedByteBlock::GetWritableData()
{
    MakeUnique();
    return m_record->payload.GetData();
}

YByteBlock& YSharedByteBlock::GetWritableBlock()
{
    MakeUnique();
    return m_record->payload;
}

void YSharedByteBlock::Resize(int32_t size)
{
    GetWritableBlock().Resize(size);
}
