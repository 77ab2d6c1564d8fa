// Turns an enumeration's name back into its index: a small hash table over the
// enumeration's name array that picks for itself how many leading characters to hash.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/YString.h"

template <int N> class YEnumNameTable
{
    static_assert(N > 0, "an enumeration has at least one name");

public:
    // Builds the table at once; the names must outlive it.
    explicit YEnumNameTable(const char* const* names) : m_names(names), m_prefixLength(1) { Build(); }

    // Hash over the first L characters, A-Z lowered; nothing else is folded.
    int32_t Hash(const YString& text) const noexcept { return HashPrefix(text, m_prefixLength); }

    // Chooses the prefix length and fills the slots and their chains.
    void Build();

    // The index of the name equal to the text (CompareNoCase), or -1.
    int32_t Find(const YString& text) const noexcept;

    int32_t GetPrefixLength() const noexcept { return m_prefixLength; }
    const char* const* GetNames() const noexcept { return m_names; }

private:
    static int32_t HashPrefix(const YString& text, int32_t prefixLength) noexcept;
    static int32_t BucketOf(int32_t hash) noexcept
    {
        return static_cast<int32_t>(static_cast<uint32_t>(hash) % static_cast<uint32_t>(N));
    }
    void ComputeBuckets(int32_t prefixLength, int32_t* buckets) const noexcept;

    const char* const* m_names;
    int32_t m_slots[N];
    int32_t m_links[N]; // next slot of the same chain, N at its end
    int32_t m_prefixLength;
};

template <int N> int32_t YEnumNameTable<N>::HashPrefix(const YString& text, int32_t prefixLength) noexcept
{
    int32_t n = text.GetLength() < prefixLength ? text.GetLength() : prefixLength;
    if (n <= 0) {
        return 1;
    }
    uint32_t h = 1;
    for (int32_t i = 0; i < n; ++i) {
        // Literal bytes arrive widened with their sign; only the low byte counts.
        uint32_t ch = text.GetChar(i);
        if (ch >= 'A' && ch <= 'Z') {
            ch += 32;
        }
        int32_t d = static_cast<int8_t>(static_cast<uint8_t>(ch & 0xFF));
        h ^= static_cast<uint32_t>((i + 5) * d);
    }
    return static_cast<int32_t>(h);
}

template <int N> void YEnumNameTable<N>::ComputeBuckets(int32_t prefixLength, int32_t* buckets) const noexcept
{
    for (int32_t i = 0; i < N; ++i) {
        buckets[i] = BucketOf(HashPrefix(YString(m_names[i]), prefixLength));
    }
}

template <int N> void YEnumNameTable<N>::Build()
{
    int32_t longest = 0;
    for (int32_t i = 0; i < N; ++i) {
        int32_t length = static_cast<int32_t>(std::strlen(m_names[i]));
        longest = length > longest ? length : longest;
    }

    int32_t buckets[N];
    int32_t sizes[N];
    int32_t length = 1;
    int32_t bestLength = 1;
    int32_t best = 2147483647;
    bool settled = false;
    while (longest >= 1 && length <= longest) {
        ComputeBuckets(length, buckets);
        std::memset(sizes, 0, sizeof(sizes));
        for (int32_t i = 0; i < N; ++i) {
            ++sizes[buckets[i]];
        }
        int32_t largest = 0;
        int32_t sharing = 0;
        for (int32_t b = 0; b < N; ++b) {
            largest = sizes[b] > largest ? sizes[b] : largest;
            sharing += sizes[b] > 0 ? sizes[b] - 1 : 0;
        }
        int32_t cost = largest * sharing;
        // The candidate counts at its full length, the best so far at a quarter of
        // its length: a longer prefix must spread the names clearly better to win.
        if (length + cost < best) {
            bestLength = length;
            best = length / 4 + cost;
            if (largest <= 2) {
                settled = true;
                break;
            }
        }
        ++length;
    }
    if (!settled) {
        length = bestLength;
        ComputeBuckets(length, buckets);
    }
    m_prefixLength = length;

    // Each bucket's first name sits in the bucket's own slot; the others fill the
    // slots that no name hashes to, chained behind it.
    bool taken[N];
    bool placed[N];
    for (int32_t i = 0; i < N; ++i) {
        taken[i] = false;
        placed[i] = false;
        m_links[i] = N;
    }
    for (int32_t i = 0; i < N; ++i) {
        int32_t b = buckets[i];
        if (!taken[b]) {
            taken[b] = true;
            m_slots[b] = i;
            placed[i] = true;
        }
    }
    int32_t free = 0;
    for (int32_t j = 0; j < N; ++j) {
        if (placed[j]) {
            continue;
        }
        while (taken[free]) {
            ++free;
        }
        int32_t b = buckets[j];
        m_links[free] = m_links[b];
        m_links[b] = free;
        m_slots[free] = j;
        ++free;
    }
}

template <int N> int32_t YEnumNameTable<N>::Find(const YString& text) const noexcept
{
    for (int32_t s = BucketOf(Hash(text)); s != N; s = m_links[s]) {
        if (YString::CompareNoCase(text, YString(m_names[m_slots[s]])) == 0) {
            return m_slots[s];
        }
    }
    return -1;
}
