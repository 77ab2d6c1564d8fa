// The framework's one container: a growable array of inline elements (mode 0) or of pointers to
// items that the list owns (mode 2), with sorted-list operations, the sorts and hashed lists.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "core/CoreTexts.h"
#include "core/YException.h"
#include "core/YListFwd.h"
#include "core/YMemoryHookTable.h"
#include "core/YObject.h"
#include "core/YString.h"

// A text with a value; sorted by the text. The value is wide enough to carry a pointer.
struct YStringAndValue
{
    YString text;
    intptr_t value = 0;
};

// A key with its value; sorted by the key.
struct YStringPair
{
    YString key;
    YString value;
};

// Element types whose bytes may be moved to another address without their constructors.
template <class T> struct YIsRelocatable : std::is_trivially_copyable<T>
{
};
template <> struct YIsRelocatable<YString> : std::true_type
{
};
template <> struct YIsRelocatable<YStringAndValue> : std::true_type
{
};
template <> struct YIsRelocatable<YStringPair> : std::true_type
{
};

// Sort keys: strings by their text, records by text or key, items by their name. Other item types
// either have GetName() or provide an overload of YListSortKey beside their class.
inline const YString& YListSortKey(const YString& text) noexcept
{
    return text;
}
inline const YString& YListSortKey(const YStringAndValue& record) noexcept
{
    return record.text;
}
inline const YString& YListSortKey(const YStringPair& pair) noexcept
{
    return pair.key;
}
template <class T> auto YListSortKey(const T& item) -> decltype(item.GetName())
{
    return item.GetName();
}

// Doubles that differ by no more than this compare equal.
constexpr double YListDoubleTolerance = 1e-20;

inline int32_t YListCompare(double a, double b) noexcept
{
    const double difference = a - b;
    if (difference > YListDoubleTolerance) {
        return 1;
    }
    if (difference < -YListDoubleTolerance) {
        return -1;
    }
    return 0;
}

// The default order of elements (or of the items of pointer lists): by sort key, without regard to
// case. Record types with another order provide their own overload.
template <class T> int32_t YListCompare(const T& a, const T& b)
{
    return YString::CompareNoCase(YListSortKey(a), YListSortKey(b));
}

struct YListOrder
{
    template <class T> int32_t operator()(const T& a, const T& b) const { return YListCompare(a, b); }
};

// The capacity kept for a count: the count itself up to 2, else the next power of two.
constexpr int32_t YListWantedCapacity(int32_t count) noexcept
{
    if (count <= 2) {
        return count < 0 ? 0 : count;
    }
    int32_t capacity = 4;
    while (capacity < count && capacity < 0x40000000) {
        capacity *= 2;
    }
    return capacity < count ? count : capacity;
}

template <class T, int Mode> struct YListElementOf
{
    static_assert(Mode == 0, "lists hold elements inline (mode 0) or owned pointers (mode 2)");
    using Type = T;
};
template <class T> struct YListElementOf<T, 2>
{
    using Type = T*;
};

template <class T, int Mode> class YList
{
public:
    using Element = typename YListElementOf<T, Mode>::Type;
    static constexpr bool OwnsItems = Mode == 2;

    YList() noexcept = default;
    YList(const YList& other) requires(!OwnsItems) { CopyFrom(other); }
    YList(YList&& other) noexcept
        : m_capacity(std::exchange(other.m_capacity, 0)), m_data(std::exchange(other.m_data, nullptr)),
          m_count(std::exchange(other.m_count, 0))
    {
    }
    YList& operator=(const YList& other) requires(!OwnsItems)
    {
        if (this != &other) {
            Assign(other);
        }
        return *this;
    }
    YList& operator=(YList&& other) noexcept
    {
        if (this != &other) {
            Clear();
            m_capacity = std::exchange(other.m_capacity, 0);
            m_data = std::exchange(other.m_data, nullptr);
            m_count = std::exchange(other.m_count, 0);
        }
        return *this;
    }
    ~YList() { Clear(); }

    // Access. Indices are not checked here; removal checks them.
    int32_t GetCount() const noexcept { return m_count; }
    int32_t GetCapacity() const noexcept { return m_capacity; }
    bool IsEmpty() const noexcept { return m_count == 0; }
    Element& operator[](int32_t index) noexcept { return m_data[index]; }
    const Element& operator[](int32_t index) const noexcept { return m_data[index]; }
    Element& Get(int32_t index) noexcept { return m_data[index]; }
    const Element& Get(int32_t index) const noexcept { return m_data[index]; }
    Element* GetData() noexcept { return m_data; }
    const Element* GetData() const noexcept { return m_data; }
    Element* begin() noexcept { return m_data; }
    Element* end() noexcept { return m_data + m_count; }
    const Element* begin() const noexcept { return m_data; }
    const Element* end() const noexcept { return m_data + m_count; }

    // Room: Grow never shrinks; Fit matches the wanted capacity exactly and frees an empty array.
    void Grow(int32_t count)
    {
        const int32_t wanted = YListWantedCapacity(count);
        if (m_capacity < wanted) {
            Reallocate(wanted);
        }
    }
    void Fit() { FitCapacity(); }
    void FitCapacity()
    {
        const int32_t wanted = YListWantedCapacity(m_count);
        if (m_capacity != wanted) {
            Reallocate(wanted);
        }
    }

    // Adding. A pointer list takes ownership of the item. Both give the new count.
    int32_t Add(const Element& element)
    {
        Element copy(element); // the argument may live in this list's array
        return AddMoved(std::move(copy));
    }
    int32_t Add(Element&& element) { return AddMoved(std::move(element)); }
    int32_t Append(const Element& element) { return Add(element); }

    // Inserts at the index clamped into 0..count; gives the index used.
    int32_t Insert(int32_t index, const Element& element)
    {
        Element copy(element);
        return InsertMoved(index, std::move(copy));
    }
    int32_t Insert(int32_t index, Element&& element) { return InsertMoved(index, std::move(element)); }

    // Removing. Remove never deletes the item a pointer points to.
    void Remove(int32_t index)
    {
        CheckIndex(index);
        std::destroy_at(m_data + index);
        CloseGap(index);
        --m_count;
        FitCapacity();
    }
    void Delete(int32_t index, bool keep = false)
    {
        CheckIndex(index);
        if constexpr (OwnsItems) {
            if (!keep) {
                delete m_data[index];
            }
        }
        Remove(index);
    }
    // Shortens to n elements; the items of dropped pointers are not deleted.
    void SetCount(int32_t count)
    {
        if (count < 0) {
            count = 0;
        }
        if (count >= m_count) {
            return;
        }
        std::destroy(m_data + count, m_data + m_count);
        m_count = count;
        FitCapacity();
    }
    void Clear(bool keep = false) noexcept
    {
        if constexpr (OwnsItems) {
            if (!keep) {
                for (int32_t i = 0; i < m_count; ++i) {
                    delete m_data[i];
                }
            }
        }
        Free();
    }
    // Frees the array; pointer lists leave their items alone.
    void Free() noexcept
    {
        std::destroy(m_data, m_data + m_count);
        if (m_data != nullptr) {
            YFreeOrThrow(m_data);
        }
        m_data = nullptr;
        m_capacity = 0;
        m_count = 0;
    }
    void RemoveAll() noexcept { Clear(); }

    // Reordering.
    void Swap(int32_t i, int32_t j) noexcept
    {
        using std::swap;
        swap(m_data[i], m_data[j]);
    }
    // Both indices are clamped into 0..count-1; the elements between shift toward from.
    void Move(int32_t from, int32_t to) noexcept
    {
        if (m_count == 0) {
            return;
        }
        from = std::clamp(from, 0, m_count - 1);
        to = std::clamp(to, 0, m_count - 1);
        if (from < to) {
            std::rotate(m_data + from, m_data + from + 1, m_data + to + 1);
        } else if (to < from) {
            std::rotate(m_data + to, m_data + from, m_data + from + 1);
        }
    }
    void Reverse() noexcept { std::reverse(m_data, m_data + m_count); }

    // Sorts the inclusive range ascending: quicksort down to ranges of 7, finished by selection.
    // The comparison takes two elements (pointer lists: two items) and gives <0, 0 or >0.
    template <class Compare = YListOrder> void Sort(int32_t lo, int32_t hi, Compare compare = Compare())
    {
        SortRange(lo, hi, compare);
    }
    void Sort() { Sort(0, m_count - 1); }

    // Alternating forward and backward passes that swap neighbours in the wrong order; stable.
    template <class Compare = YListOrder> void BubbleSort(Compare compare = Compare())
    {
        for (;;) {
            bool swapped = false;
            for (int32_t i = 1; i < m_count; ++i) {
                if (Greater(i - 1, i, compare)) {
                    Swap(i - 1, i);
                    swapped = true;
                }
            }
            if (!swapped) {
                return;
            }
            swapped = false;
            for (int32_t i = m_count - 1; i >= 1; --i) {
                if (Greater(i - 1, i, compare)) {
                    Swap(i - 1, i);
                    swapped = true;
                }
            }
            if (!swapped) {
                return;
            }
        }
    }

    // Copying. A pointer list gets a new item per item of the other list.
    void Assign(const YList& other)
    {
        if (this == &other) {
            return;
        }
        Clear();
        if constexpr (OwnsItems) {
            Grow(other.m_count);
            for (int32_t i = 0; i < other.m_count; ++i) {
                Add(new T(*other.m_data[i]));
            }
        } else {
            CopyFrom(other);
        }
    }

    // Searching by sort key (text, key or item name), without regard to case.
    int32_t Find(const YString& key) const
    {
        for (int32_t i = 0; i < m_count; ++i) {
            if (YString::CompareNoCase(YListSortKey(ItemAt(i)), key) == 0) {
                return i;
            }
        }
        return -1;
    }
    int32_t FindByName(const YString& name) const { return Find(name); }

    // Binary search of an inclusive range sorted ascending; the index of an equal element or -1.
    // The comparison takes an element (pointer lists: an item) and the key.
    template <class Key, class Compare>
    int32_t FindSorted(int32_t first, int32_t last, const Key& key, Compare compare) const
    {
        while (last - first >= 1) {
            const int32_t size = last - first + 1;
            // The lower middle for an even size.
            const int32_t probe = first + size / 2 - (size % 2 == 0 ? 1 : 0);
            const int32_t order = compare(ItemAt(probe), key);
            if (order == 0) {
                return probe;
            }
            if (order < 0) {
                first = probe + 1;
            } else {
                last = probe - 1;
            }
        }
        if (first == last && compare(ItemAt(first), key) == 0) {
            return first;
        }
        return -1;
    }
    int32_t FindSorted(int32_t first, int32_t last, const YString& key) const
    {
        return FindSorted(first, last, key, [](const auto& item, const YString& text) {
            return YString::CompareNoCase(YListSortKey(item), text);
        });
    }
    int32_t FindSorted(const YString& key) const { return FindSorted(0, m_count - 1, key); }

    // Inserts before the first element that is not less (so before an equal one), else appends;
    // gives the index. The scan is linear.
    template <class Compare = YListOrder>
    int32_t InsertSorted(const Element& element, Compare compare = Compare())
    {
        Element copy(element);
        return InsertSorted(std::move(copy), compare);
    }
    template <class Compare = YListOrder> int32_t InsertSorted(Element&& element, Compare compare = Compare())
    {
        int32_t index = 0;
        while (index < m_count && compare(ItemAt(index), ItemOf(element)) < 0) {
            ++index;
        }
        return InsertMoved(index, std::move(element));
    }

    // For snapping to a sorted list of doubles: the index i of the pair (i, i + 1) that brackets the
    // value, within first..last-1; -1 when last is not above first.
    int32_t LowerBound(int32_t first, int32_t last, double value) const requires std::is_same_v<T, double>
    {
        if (last <= first) {
            return -1;
        }
        if (last == first + 1) {
            return first;
        }
        if (YListCompare(m_data[first], value) > 0) {
            return first;
        }
        if (YListCompare(m_data[last], value) < 0) {
            return last - 1;
        }
        const int32_t highest = last - 1;
        while (last - first > 1) {
            const int32_t middle = first + (last - first) / 2;
            const int32_t order = YListCompare(m_data[middle], value);
            if (order == 0) {
                return std::min(middle, highest);
            }
            if (order < 0) {
                first = middle;
            } else {
                last = middle;
            }
        }
        return std::min(first, highest);
    }
    int32_t LowerBound(double value) const requires std::is_same_v<T, double>
    {
        return LowerBound(0, m_count - 1, value);
    }

    // The strings joined with the separator between them.
    YString Join(const YString& separator) const requires std::is_same_v<T, YString>
    {
        YString result;
        for (int32_t i = 0; i < m_count; ++i) {
            if (i > 0) {
                result.Append(separator);
            }
            result.Append(m_data[i]);
        }
        return result;
    }

private:
    static constexpr bool Relocatable = YIsRelocatable<Element>::value;
    static_assert(alignof(Element) <= alignof(std::max_align_t), "the heap hooks give no wider alignment");

    static const T& ItemOf(const Element& element) noexcept
    {
        if constexpr (OwnsItems) {
            return *element;
        } else {
            return element;
        }
    }
    const T& ItemAt(int32_t index) const noexcept { return ItemOf(m_data[index]); }

    template <class Compare> bool Greater(int32_t i, int32_t j, Compare& compare) const
    {
        return compare(ItemAt(i), ItemAt(j)) > 0;
    }
    template <class Compare> bool Differ(int32_t i, int32_t j, Compare& compare) const
    {
        return compare(ItemAt(i), ItemAt(j)) != 0;
    }

    void CheckIndex(int32_t index) const
    {
        if (index < 0 || index >= m_count) {
            throw YException(YString::Empty, YString(CoreTexts::IndexOutOfRange), 0);
        }
    }

    void CopyFrom(const YList& other)
    {
        Reallocate(YListWantedCapacity(other.m_count));
        for (int32_t i = 0; i < other.m_count; ++i) {
            ::new (static_cast<void*>(m_data + i)) Element(other.m_data[i]);
            ++m_count;
        }
    }

    int32_t AddMoved(Element&& element)
    {
        Grow(m_count + 1);
        ::new (static_cast<void*>(m_data + m_count)) Element(std::move(element));
        return ++m_count;
    }

    int32_t InsertMoved(int32_t index, Element&& element)
    {
        index = std::clamp(index, 0, m_count);
        Grow(m_count + 1);
        OpenGap(index);
        ::new (static_cast<void*>(m_data + index)) Element(std::move(element));
        ++m_count;
        return index;
    }

    // Moves the array to a block of the given capacity (0 frees it).
    void Reallocate(int32_t capacity)
    {
        if (capacity == 0) {
            if (m_data != nullptr) {
                YFreeOrThrow(m_data);
            }
            m_data = nullptr;
            m_capacity = 0;
            return;
        }
        const uint64_t bytes = static_cast<uint64_t>(capacity) * sizeof(Element);
        if (bytes > 0xFFFFFFFFu) {
            YThrowOutOfMemory(); // more than the hooks can ask for
        }
        if constexpr (Relocatable) {
            m_data = static_cast<Element*>(YReallocateOrThrow(m_data, static_cast<uint32_t>(bytes)));
        } else {
            Element* moved = static_cast<Element*>(YAllocateOrThrow(static_cast<uint32_t>(bytes)));
            for (int32_t i = 0; i < m_count; ++i) {
                ::new (static_cast<void*>(moved + i)) Element(std::move(m_data[i]));
                std::destroy_at(m_data + i);
            }
            if (m_data != nullptr) {
                YFreeOrThrow(m_data);
            }
            m_data = moved;
        }
        m_capacity = capacity;
    }

    // Leaves slot index unconstructed with the tail moved up by one (room for it is there).
    void OpenGap(int32_t index)
    {
        if (index == m_count) {
            return;
        }
        if constexpr (Relocatable) {
            std::memmove(static_cast<void*>(m_data + index + 1), static_cast<const void*>(m_data + index),
                         static_cast<size_t>(m_count - index) * sizeof(Element));
        } else {
            ::new (static_cast<void*>(m_data + m_count)) Element(std::move(m_data[m_count - 1]));
            for (int32_t i = m_count - 1; i > index; --i) {
                m_data[i] = std::move(m_data[i - 1]);
            }
            std::destroy_at(m_data + index);
        }
    }

    // Closes the unconstructed slot index by moving the tail down by one.
    void CloseGap(int32_t index)
    {
        if (index == m_count - 1) {
            return;
        }
        if constexpr (Relocatable) {
            std::memmove(static_cast<void*>(m_data + index), static_cast<const void*>(m_data + index + 1),
                         static_cast<size_t>(m_count - index - 1) * sizeof(Element));
        } else {
            ::new (static_cast<void*>(m_data + index)) Element(std::move(m_data[index + 1]));
            for (int32_t i = index + 1; i < m_count - 1; ++i) {
                m_data[i] = std::move(m_data[i + 1]);
            }
            std::destroy_at(m_data + m_count - 1);
        }
    }

    template <class Compare> void SortRange(int32_t lo, int32_t hi, Compare& compare)
    {
        while (hi - lo + 1 >= 8) {
            int32_t mid = lo + (hi - lo) / 2;
            if (Greater(lo, hi, compare)) {
                Swap(lo, hi);
            }
            if (Greater(lo, mid, compare)) {
                Swap(lo, mid);
            }
            if (Greater(mid, hi, compare)) {
                Swap(mid, hi);
            }

            int32_t up = lo;
            int32_t down = hi;
            for (;;) {
                if (up < mid) {
                    do {
                        ++up;
                    } while (up < mid && !Greater(up, mid, compare));
                }
                if (up >= mid) {
                    do {
                        ++up;
                    } while (up <= hi && !Greater(up, mid, compare));
                }
                do {
                    --down;
                } while (down > mid && Greater(down, mid, compare));
                if (down < up) {
                    break;
                }
                Swap(up, down);
                if (down == mid) {
                    mid = up;
                }
            }

            ++down;
            if (down > mid) {
                do {
                    --down;
                } while (down > mid && !Differ(down, mid, compare));
            } else {
                do {
                    --down;
                } while (down > lo && !Differ(down, mid, compare));
            }

            // The two parts are independent: recursing into the smaller one keeps the depth
            // logarithmic and gives the same order as recursing into the lower one.
            if (down - lo < hi - up) {
                SortRange(lo, down, compare);
                lo = up;
            } else {
                SortRange(up, hi, compare);
                hi = down;
            }
        }

        // Selection: the greatest (the first of equal greatest ones) goes to the end.
        for (; hi > lo; --hi) {
            int32_t greatest = lo;
            for (int32_t i = lo + 1; i <= hi; ++i) {
                if (Greater(i, greatest, compare)) {
                    greatest = i;
                }
            }
            Swap(greatest, hi);
        }
    }

    int32_t m_capacity = 0;
    Element* m_data = nullptr;
    int32_t m_count = 0;
};

// An owning or borrowing pointer to a polymorphic object.
class YOwnedPointer
{
public:
    YOwnedPointer() noexcept = default;
    YOwnedPointer(YObject* object, bool owning) noexcept : m_object(object), m_owning(owning) {}
    YOwnedPointer(const YOwnedPointer&) = delete;
    YOwnedPointer& operator=(const YOwnedPointer&) = delete;
    ~YOwnedPointer() { Reset(); }

    // Deletes an owned object and forgets it; a borrowed pointer is left as it is.
    void Reset() noexcept
    {
        if (m_owning && m_object != nullptr) {
            delete m_object;
            m_object = nullptr;
        }
    }
    void Set(YObject* object, bool owning) noexcept
    {
        Reset();
        m_object = object;
        m_owning = owning;
    }
    YObject* Get() const noexcept { return m_object; }
    bool IsOwning() const noexcept { return m_owning; }

private:
    YObject* m_object = nullptr;
    bool m_owning = true;
};

// Buckets of sorted lists chosen by the key's hash, with a count, a mode and an attached object
// that is deleted when the mode is 2.
template <class T, int Mode = 0, int Buckets = 32> class YStringHashTable
{
    static_assert(Buckets > 0 && (Buckets & (Buckets - 1)) == 0, "the bucket count is a power of two");

public:
    using List = YList<T, Mode>;
    using Element = typename List::Element;
    static constexpr int32_t BucketCount = Buckets;

    YStringHashTable() noexcept = default;
    YStringHashTable(const YStringHashTable&) = delete;
    YStringHashTable& operator=(const YStringHashTable&) = delete;
    ~YStringHashTable() { Clear(); }

    static int32_t BucketOf(const YString& key) noexcept { return key.Hash() & (Buckets - 1); }

    List& GetBucket(int32_t index) noexcept { return m_buckets[index]; }
    const List& GetBucket(int32_t index) const noexcept { return m_buckets[index]; }
    int32_t GetCount() const noexcept { return m_count; }
    int32_t GetMode() const noexcept { return m_mode; }
    YObject* GetAttached() const noexcept { return m_attached; }
    void Attach(YObject* object, int32_t mode) noexcept
    {
        m_attached = object;
        m_mode = mode;
    }

    // Inserts into the key's bucket before an equal key; a pointer table takes ownership.
    void Insert(Element element)
    {
        const T& item = ItemOf(element);
        m_buckets[BucketOf(YListSortKey(item))].InsertSorted(std::move(element));
        ++m_count;
    }

    // The element (pointer tables: the item) with the key, or null.
    const T* Find(const YString& key) const
    {
        const List& bucket = m_buckets[BucketOf(key)];
        const int32_t index = bucket.FindSorted(key);
        return index < 0 ? nullptr : &ItemOf(bucket[index]);
    }
    T* Find(const YString& key)
    {
        return const_cast<T*>(static_cast<const YStringHashTable*>(this)->Find(key));
    }

    void Clear() noexcept
    {
        for (List& bucket : m_buckets) {
            bucket.Clear();
        }
        m_count = 0;
        if (m_mode == 2) {
            delete m_attached;
        }
        m_attached = nullptr;
        m_mode = 0;
    }

private:
    static const T& ItemOf(const Element& element) noexcept
    {
        if constexpr (Mode == 2) {
            return *element;
        } else {
            return element;
        }
    }

    List m_buckets[Buckets];
    int32_t m_count = 0;
    int32_t m_mode = 0;
    YObject* m_attached = nullptr;
};

// The 32-bucket hash of sorted (text, value) records, such as the codec name index.
using YStringHash = YStringHashTable<YStringAndValue>;
using YStringList = YList<YString>;
