// The document arena, its pool of freed blocks, and the records placed in it.
#include "xml/YXmlArena.h"

#include <mutex>
#include <new>

namespace {

constexpr size_t Alignment = alignof(void*);
constexpr size_t FirstBlockSize = size_t(4) << 10;

enum Origin : uintptr_t
{
    Heap = 0,
    Arena = 1,
};

constexpr size_t RoundUp(size_t size) noexcept
{
    return (size + Alignment - 1) & ~(Alignment - 1);
}

// The word in front of a record.
constexpr size_t PrefixSize = RoundUp(sizeof(uintptr_t));

void* Stamped(void* room, Origin origin) noexcept
{
    *static_cast<uintptr_t*>(room) = origin;
    return static_cast<char*>(room) + PrefixSize;
}

} // namespace

struct YXmlArena::Block
{
    Block* previous;
    size_t size;
};

namespace {

// A freed block, linked through its first word.
struct FreeBlock
{
    FreeBlock* next;
};

// Freed blocks of the standard size, shared by all threads. Never destroyed: a document that a
// global holds may give its blocks back after other globals are gone.
struct BlockPool
{
    std::mutex lock;
    FreeBlock* first = nullptr;
    int32_t count = 0;
};

BlockPool& ThePool()
{
    static BlockPool* const pool = new BlockPool;
    return *pool;
}

} // namespace

YXmlArena::~YXmlArena()
{
    BlockPool& pool = ThePool();
    while (m_blocks != nullptr) {
        Block* block = m_blocks;
        m_blocks = block->previous;
        if (block->size == BlockSize) {
            const std::lock_guard<std::mutex> guard(pool.lock);
            if (pool.count < RetainedBlocks) {
                auto* freed = reinterpret_cast<FreeBlock*>(block);
                freed->next = pool.first;
                pool.first = freed;
                ++pool.count;
                continue;
            }
        }
        ::operator delete(block);
    }
}

int32_t YXmlArena::GetRetainedBlockCount() noexcept
{
    BlockPool& pool = ThePool();
    const std::lock_guard<std::mutex> guard(pool.lock);
    return pool.count;
}

namespace {

constexpr size_t BlockHeaderSize = RoundUp(sizeof(void*) + sizeof(size_t));

} // namespace

void YXmlArena::AddBlock(size_t size)
{
    static_assert(sizeof(Block) <= BlockHeaderSize);
    Block* block = nullptr;
    if (size == BlockSize) {
        BlockPool& pool = ThePool();
        const std::lock_guard<std::mutex> guard(pool.lock);
        if (pool.first != nullptr) {
            block = reinterpret_cast<Block*>(pool.first);
            pool.first = pool.first->next;
            --pool.count;
        }
    }
    if (block == nullptr)
        block = static_cast<Block*>(::operator new(size));
    block->previous = m_blocks;
    block->size = size;
    m_blocks = block;
    m_next = reinterpret_cast<char*>(block) + BlockHeaderSize;
    m_end = reinterpret_cast<char*>(block) + size;
}

void* YXmlArena::Allocate(size_t size)
{
    size = RoundUp(size);
    if (static_cast<size_t>(m_end - m_next) < size) {
        // A small document, the most common kind, takes one small block.
        const size_t standard = m_blocks == nullptr ? FirstBlockSize : BlockSize;
        AddBlock(BlockHeaderSize + size > standard ? BlockHeaderSize + size : standard);
    }
    void* room = m_next;
    m_next += size;
    return room;
}

namespace YXmlRecord {

void* Allocate(size_t size)
{
    return Stamped(::operator new(PrefixSize + size), Heap);
}

void* Allocate(size_t size, YXmlArena& arena)
{
    return Stamped(arena.Allocate(PrefixSize + size), Arena);
}

void Free(void* record) noexcept
{
    if (record == nullptr)
        return;
    void* room = static_cast<char*>(record) - PrefixSize;
    if (*static_cast<const uintptr_t*>(room) == Heap)
        ::operator delete(room);
}

} // namespace YXmlRecord
