// A fixed table of N entries {32-bit tag, object slot} with open addressing, through which bitmaps,
// cursors, controls and rich-text documents attach objects to themselves. Tag 0xFFFFFFFF marks a
// free entry.
#pragma once

#include <cstdint>

#include "core/YObject.h"
#include "windowing/YOwnedRef.h"

// Thrown (through YTranslate) by Set on a table without a free entry; defined with the bitmap.
[[noreturn]] void YThrowTagTableFull();

template <int N> class YTagTable
{
    static_assert(N > 0 && (N & (N - 1)) == 0, "the table size is a power of two");

public:
    static constexpr int32_t Size = N;
    static constexpr uint32_t FreeTag = 0xFFFFFFFFu;

    struct Entry
    {
        uint32_t tag = FreeTag;
        YOwnedRef reference;
    };

    YTagTable() noexcept = default;
    YTagTable(const YTagTable&) = delete;
    YTagTable& operator=(const YTagTable&) = delete;
    ~YTagTable() { Clear(); }

    // Where probing for a tag starts: the tag's four bytes folded together.
    static int32_t StartIndex(uint32_t tag) noexcept
    {
        return static_cast<int32_t>((tag ^ tag >> 8 ^ tag >> 16 ^ tag >> 24) & static_cast<uint32_t>(N - 1));
    }

    // Stores the tag and the object in the first free entry from the start index on and answers
    // its index. An entry with the same tag is not looked for: callers look up first. Throws when
    // no entry is free.
    int32_t Set(uint32_t tag, int32_t kind, YObject* object)
    {
        const int32_t start = StartIndex(tag);
        int32_t index = start;
        do {
            if (m_entries[index].tag == FreeTag) {
                m_entries[index].tag = tag;
                m_entries[index].reference.Set(kind, object);
                return index;
            }
            index = (index + 1) & (N - 1);
        } while (index != start);
        YThrowTagTableFull();
    }

    // The index of the entry with the tag, or -1. Free entries do not end the search, so an
    // entry is found wherever it was placed.
    int32_t Find(uint32_t tag) const noexcept
    {
        const int32_t start = StartIndex(tag);
        int32_t index = start;
        do {
            if (m_entries[index].tag == tag) {
                return index;
            }
            index = (index + 1) & (N - 1);
        } while (index != start);
        return -1;
    }

    // The object stored under the tag, or null.
    YObject* Get(uint32_t tag) const noexcept
    {
        const int32_t index = Find(tag);
        return index >= 0 ? m_entries[index].reference.GetObject() : nullptr;
    }

    // Frees the entry with the tag, deleting an owned object; false when there is none.
    bool Remove(uint32_t tag) noexcept
    {
        const int32_t index = Find(tag);
        if (index < 0) {
            return false;
        }
        m_entries[index].tag = FreeTag;
        m_entries[index].reference.Reset();
        return true;
    }

    // Frees every entry in use, deleting the owned objects.
    void Clear() noexcept
    {
        for (Entry& entry : m_entries) {
            if (entry.tag != FreeTag) {
                entry.tag = FreeTag;
                entry.reference.Reset();
            }
        }
    }

    const Entry& GetEntry(int32_t index) const noexcept { return m_entries[index]; }

private:
    Entry m_entries[N];
};
