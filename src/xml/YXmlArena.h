// The block allocator of one loaded document: the reader places the document's items and
// attribute records in a few large blocks that the loading item owns, instead of a heap block
// each. Such records are deleted as usual; their room comes back when the owner lets go.
#pragma once

#include <cstddef>
#include <cstdint>

class YXmlArena
{
public:
    // Blocks are of one size; up to RetainedBlocks freed ones are kept for the next document, so
    // that loading the same large file again (as the preset lists do) reuses warm memory.
    static constexpr size_t BlockSize = size_t(64) << 10;
    static constexpr int32_t RetainedBlocks = 256;

    YXmlArena() noexcept = default;
    ~YXmlArena();
    YXmlArena(const YXmlArena&) = delete;
    YXmlArena& operator=(const YXmlArena&) = delete;

    // Room for a record of the given size, pointer-aligned.
    void* Allocate(size_t size);

    // Freed blocks kept at the moment.
    static int32_t GetRetainedBlockCount() noexcept;

private:
    struct Block;
    void AddBlock(size_t size);

    Block* m_blocks = nullptr;
    char* m_next = nullptr;
    char* m_end = nullptr;
};

// The allocation of records that a document's arena may hold (items and attributes): a word in
// front of each says whether it came from the heap, so that delete frees only those.
namespace YXmlRecord {

void* Allocate(size_t size);
void* Allocate(size_t size, YXmlArena& arena);
void Free(void* record) noexcept;

} // namespace YXmlRecord
