// Lists: capacities, insertion and removal, the exact sort orders, sorted search and hashed lists.
#include "core/YList.h"

#include <array>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/CoreTexts.h"

namespace {

// Appends one by one, so the capacity follows the growth rule: three texts give 4 and five give 8.
// Several tests rely on these values.
YList<YString> MakeStrings(std::initializer_list<const char*> texts)
{
    YList<YString> list;
    for (const char* text : texts) {
        list.Add(YString(text));
    }
    return list;
}

// Converts to std::string so that comparisons are exact. The sorting and searching under test
// ignore case, and the tests have to tell "ab" from "AB".
std::vector<std::string> Texts(const YList<YString>& list)
{
    std::vector<std::string> texts;
    for (const YString& text : list) {
        texts.push_back(text.ToStdUtf8());
    }
    return texts;
}

// An item that counts its living instances, named for the sorted operations.
class Item : public YObject
{
public:
    explicit Item(const char* name, int* alive) : m_name(name), m_alive(alive) { ++*m_alive; }
    // Copies have to be counted as well, because the destructor counts each instance down; Assign
    // makes such copies.
    Item(const Item& other) : YObject(other), m_name(other.m_name), m_alive(other.m_alive) { ++*m_alive; }
    ~Item() override { --*m_alive; }
    const YString& GetName() const { return m_name; }

private:
    YString m_name;
    int* m_alive;
};

// A list with 2 as its second argument holds pointers, so the loop variable is an Item pointer.
std::vector<std::string> Names(const YList<Item, 2>& list)
{
    std::vector<std::string> names;
    for (const Item* item : list) {
        names.push_back(item->GetName().ToStdUtf8());
    }
    return names;
}

// Shared by the calls that take a bad index: the exception has no context and code 0.
void ExpectIndexOutOfRange(const YException& e)
{
    EXPECT_EQ(e.GetMessage(), YString(CoreTexts::IndexOutOfRange));
    EXPECT_TRUE(e.GetContext().IsEmpty());
    EXPECT_EQ(e.GetCode(), 0);
}

// The capacity is the smallest power of two that holds the count, so it changes at 1, 2, 3, 5 and
// 9 elements. An empty list has no array at all.
TEST(YListTest, AppendingGrowsToTheWantedCapacity)
{
    const int32_t expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    YList<int32_t> list;
    EXPECT_EQ(list.GetCapacity(), 0);
    EXPECT_EQ(list.GetData(), nullptr);
    for (int32_t count = 1; count <= 9; ++count) {
        // Add returns the new count, not the index of the new element.
        EXPECT_EQ(list.Add(count * 10), count);
        EXPECT_EQ(list.GetCapacity(), expected[count - 1]) << "count " << count;
    }
    for (int32_t i = 0; i < 9; ++i) {
        EXPECT_EQ(list[i], (i + 1) * 10);
    }
}

// The rule on its own: zero and negative counts want no array, exact powers of two stay as they
// are and others are rounded up, such as 5 to 8 and 17 to 32.
TEST(YListTest, WantedCapacity)
{
    const struct
    {
        int32_t count;
        int32_t capacity;
    } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {9, 16}, {16, 16}, {17, 32}};
    for (const auto& c : cases) {
        EXPECT_EQ(YListWantedCapacity(c.count), c.capacity) << "count " << c.count;
    }
}

// Removing shrinks the array by the same rule. Going from 5 to 4 elements halves it to 4, 3
// elements still need 4, and the last removal frees it.
TEST(YListTest, RemovalFitsTheCapacity)
{
    YList<YString> list = MakeStrings({"a", "b", "c", "d", "e"});
    ASSERT_EQ(list.GetCapacity(), 8);
    const struct
    {
        int32_t count;
        int32_t capacity;
    } after[] = {{4, 4}, {3, 4}, {2, 2}, {1, 1}, {0, 0}};
    for (const auto& step : after) {
        list.Remove(0);
        EXPECT_EQ(list.GetCount(), step.count);
        EXPECT_EQ(list.GetCapacity(), step.capacity) << "count " << step.count;
    }
    EXPECT_EQ(list.GetData(), nullptr);
}

// The index is brought into the range 0 to count, and Insert returns the index it really used:
// with three elements, 8 becomes 3 and appends.
TEST(YListTest, InsertClampsTheIndex)
{
    const struct
    {
        const char* name;
        int32_t index;
        int32_t used;
        std::vector<std::string> result;
    } cases[] = {
        {"below zero", -3, 0, {"x", "a", "b", "c"}},  {"zero", 0, 0, {"x", "a", "b", "c"}},
        {"middle", 2, 2, {"a", "b", "x", "c"}},       {"at count", 3, 3, {"a", "b", "c", "x"}},
        {"beyond count", 8, 3, {"a", "b", "c", "x"}},
    };
    for (const auto& c : cases) {
        YList<YString> list = MakeStrings({"a", "b", "c"});
        EXPECT_EQ(list.Insert(c.index, YString("x")), c.used) << c.name;
        EXPECT_EQ(Texts(list), c.result) << c.name;
        EXPECT_EQ(list.GetCapacity(), 4) << c.name;
    }
}

TEST(YListTest, InsertingAnElementOfTheSameListCopiesItFirst)
{
    // Four texts fill the capacity of 4, so the insertion has to move to a new array while its
    // argument still refers to the old one.
    YList<YString> list = MakeStrings({"a", "b", "c", "d"});
    list.Insert(0, list[3]); // grows the array that the argument lives in
    // Here the array has room for the sixth element; the argument is the "d" that was just put in
    // front.
    list.Add(list[0]);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"d", "a", "b", "c", "d", "d"}));
}

TEST(YListTest, BadIndexThrowsAndLeavesTheList)
{
    // One index below the range, the first one past the end and one well beyond it.
    for (int32_t index : {-1, 3, 7}) {
        int alive = 0;
        YList<Item, 2> items;
        items.Add(new Item("a", &alive));
        items.Add(new Item("b", &alive));
        items.Add(new Item("c", &alive));
        YList<YString> strings = MakeStrings({"a", "b", "c"});

        try {
            strings.Remove(index);
            ADD_FAILURE() << "Remove " << index;
        } catch (const YException& e) {
            ExpectIndexOutOfRange(e);
        }
        try {
            items.Delete(index);
            ADD_FAILURE() << "Delete " << index;
        } catch (const YException& e) {
            ExpectIndexOutOfRange(e);
        }
        try {
            items.Remove(index);
            ADD_FAILURE() << "Remove item " << index;
        } catch (const YException& e) {
            ExpectIndexOutOfRange(e);
        }
        // The check comes before any change: contents, capacity and the number of living items are
        // as they were.
        EXPECT_EQ(Texts(strings), (std::vector<std::string>{"a", "b", "c"})) << index;
        EXPECT_EQ(strings.GetCapacity(), 4) << index;
        EXPECT_EQ(Names(items), (std::vector<std::string>{"a", "b", "c"})) << index;
        EXPECT_EQ(alive, 3) << index;
    }
}

// Delete removes an entry and its item, unless the second argument asks to keep the item. Remove
// takes out the pointer and leaves the item alone.
TEST(YListTest, PointerListsDeleteTheirItemsUnlessKept)
{
    int alive = 0;
    Item* kept = new Item("kept", &alive);
    Item* removed = new Item("removed", &alive);
    {
        YList<Item, 2> list;
        list.Add(new Item("a", &alive));
        list.Add(kept);
        list.Add(new Item("b", &alive));
        list.Add(removed);
        EXPECT_EQ(alive, 4);

        // Takes "kept" out without deleting it, so the count stays at 4 and the indexes behind it
        // move down by one.
        list.Delete(1, true);
        EXPECT_EQ(alive, 4);
        list.Delete(0);
        EXPECT_EQ(alive, 3);
        // Index 1 is now "removed", since "a" and "kept" have left the list. "b" is the one item
        // that remains for the destructor.
        list.Remove(1);
        EXPECT_EQ(alive, 3);
        EXPECT_EQ(Names(list), (std::vector<std::string>{"b"}));
    } // the destructor deletes the rest
    EXPECT_EQ(alive, 2);

    YList<Item, 2> list;
    list.Add(kept);
    list.Add(removed);
    // Keeps the items but still frees the array, so both can be added to the list again below.
    list.Clear(true);
    EXPECT_EQ(alive, 2);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCapacity(), 0);
    list.Add(kept);
    list.Add(removed);
    list.Clear();
    EXPECT_EQ(alive, 0);
}

// A count above the present one changes nothing and a negative one empties the list. The capacity
// is fitted again: 3 elements keep 4 and 2 need only 2.
TEST(YListTest, SetCountOnlyShortens)
{
    const struct
    {
        int32_t count;
        std::vector<std::string> result;
        int32_t capacity;
    } cases[] = {
        {10, {"a", "b", "c", "d"}, 4},
        {4, {"a", "b", "c", "d"}, 4},
        {3, {"a", "b", "c"}, 4},
        {2, {"a", "b"}, 2},
        {0, {}, 0},
        {-1, {}, 0},
    };
    for (const auto& c : cases) {
        YList<YString> list = MakeStrings({"a", "b", "c", "d"});
        list.SetCount(c.count);
        EXPECT_EQ(Texts(list), c.result) << "n " << c.count;
        EXPECT_EQ(list.GetCapacity(), c.capacity) << "n " << c.count;
    }

    int alive = 0;
    Item* dropped = new Item("dropped", &alive);
    YList<Item, 2> items;
    items.Add(new Item("a", &alive));
    items.Add(dropped);
    // Shortening a pointer list only drops the pointers, so the caller remains responsible for the
    // item that was cut off.
    items.SetCount(1);
    EXPECT_EQ(alive, 2); // not deleted
    delete dropped;
}

// Both indexes are brought into the range first, so -4 to 9 means 0 to 4. The target is the index
// the element has afterwards: moving 0 to 3 puts "a" at index 3 and shifts b, c and d down by one.
TEST(YListTest, MoveClampsAndShiftsTheElementsBetween)
{
    const struct
    {
        int32_t from;
        int32_t to;
        std::vector<std::string> result;
    } cases[] = {
        {0, 3, {"b", "c", "d", "a", "e"}},  {3, 0, {"d", "a", "b", "c", "e"}},
        {2, 2, {"a", "b", "c", "d", "e"}},  {-4, 9, {"b", "c", "d", "e", "a"}},
        {9, -1, {"e", "a", "b", "c", "d"}},
    };
    for (const auto& c : cases) {
        YList<YString> list = MakeStrings({"a", "b", "c", "d", "e"});
        list.Move(c.from, c.to);
        EXPECT_EQ(Texts(list), c.result) << c.from << " to " << c.to;
    }
}

// With five elements the middle one stays in place when the list is reversed.
TEST(YListTest, SwapAndReverse)
{
    YList<YString> list = MakeStrings({"a", "b", "c", "d", "e"});
    list.Swap(0, 3);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"d", "b", "c", "a", "e"}));
    list.Reverse();
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"e", "a", "c", "b", "d"}));
}

// Texts equal without regard to case keep the order that the algorithm gives them: the expected
// orders differ from a stable sort and, from 8 elements on, from selection alone.
TEST(YListTest, SortOrdersFollowTheAlgorithm)
{
    // The seven-element row can be followed by hand: take the first of the largest elements, swap
    // it with the end of the range and shorten the range. "b" changes places with "a", then "B"
    // with "aB", then "ab" with "aB", and so on, until a, AB, Ab, aB, ab, B, b remain.
    const struct
    {
        const char* name;
        std::initializer_list<const char*> input;
        int32_t lo;
        int32_t hi;
        std::vector<std::string> result;
    } cases[] = {
        {"seven: selection only",
         {"ab", "AB", "b", "Ab", "B", "aB", "a"},
         0,
         6,
         {"a", "AB", "Ab", "aB", "ab", "B", "b"}},
        // Selection alone would give A, a, Ab, AB, aB, ab, B, b.
        {"eight: partitioned first",
         {"ab", "AB", "b", "Ab", "B", "aB", "a", "A"},
         0,
         7,
         {"a", "A", "Ab", "AB", "aB", "ab", "b", "B"}},
        {"twelve",
         {"cd", "ab", "CD", "aB", "Cd", "AB", "cD", "Ab", "ab", "CD", "aB", "cd"},
         0,
         11,
         {"ab", "ab", "aB", "Ab", "aB", "AB", "Cd", "CD", "CD", "cd", "cD", "cd"}},
        {"twenty",
         {"Ab", "cd", "aB", "CD", "ab", "Cd", "AB", "cD", "ab", "AB",
          "Cd", "aB", "cd", "Ab", "CD", "cD", "ab", "Cd", "AB", "aB"},
         0,
         19,
         {"AB", "aB", "ab", "ab", "Ab", "Ab", "AB", "aB", "ab", "AB",
          "aB", "cd", "Cd", "CD", "cD", "cD", "CD", "Cd", "cd", "Cd"}},
        {"range 3 to 15",
         {"Ab", "cd", "aB", "CD", "ab", "Cd", "AB", "cD", "ab", "AB",
          "Cd", "aB", "cd", "Ab", "CD", "cD", "ab", "Cd", "AB", "aB"},
         3,
         15,
         {"Ab", "cd", "aB", "ab", "aB", "AB", "ab", "AB", "Ab", "Cd",
          "Cd", "cd", "CD", "cD", "CD", "cD", "ab", "Cd", "AB", "aB"}},
        {"one", {"b"}, 0, 0, {"b"}},
        {"empty", {}, 0, -1, {}},
    };
    for (const auto& c : cases) {
        YList<YString> list = MakeStrings(c.input);
        // Both bounds are inclusive. In the row for 3 to 15 the first three and the last four
        // elements stay where they were, and the empty list is passed as 0 to -1.
        list.Sort(c.lo, c.hi);
        EXPECT_EQ(Texts(list), c.result) << c.name;

        // Pointer lists sort by item name the same way.
        if (c.lo == 0) {
            // The rows that start at 0 cover the whole list, so Sort without bounds has to give
            // the same order for the items.
            int alive = 0;
            YList<Item, 2> items;
            for (const char* text : c.input) {
                items.Add(new Item(text, &alive));
            }
            items.Sort();
            EXPECT_EQ(Names(items), c.result) << c.name << " (items)";
        }
    }
}

// The texts equal to "ab" without regard to case keep their input order ab, AB, Ab, aB, unlike in
// the result of Sort for the same eight names.
TEST(YListTest, BubbleSortIsStable)
{
    int alive = 0;
    YList<Item, 2> items;
    for (const char* name : {"ab", "AB", "b", "Ab", "B", "aB", "a", "A"}) {
        items.Add(new Item(name, &alive));
    }
    items.BubbleSort();
    EXPECT_EQ(Names(items), (std::vector<std::string>{"a", "A", "ab", "AB", "Ab", "aB", "b", "B"}));

    // With its own comparison: descending.
    YList<int32_t> numbers;
    for (int32_t n : {3, 1, 4, 1, 5, 9, 2, 6}) {
        numbers.Add(n);
    }
    // A negative result puts the first argument in front, so subtracting the other way round sorts
    // from large to small.
    numbers.BubbleSort([](int32_t a, int32_t b) { return b - a; });
    EXPECT_EQ(std::vector<int32_t>(numbers.begin(), numbers.end()),
              (std::vector<int32_t>{9, 6, 5, 4, 3, 2, 1, 1}));
}

TEST(YListTest, DoublesCompareWithinTheTolerance)
{
    // Near 1.0 a double cannot hold a difference of 1e-21, so both arguments are the same value.
    // The comparisons around zero are the ones that show the tolerance, and a difference of
    // exactly 1e-20 still counts as equal.
    EXPECT_EQ(YListCompare(1.0, 1.0 + 1e-21), 0);
    EXPECT_EQ(YListCompare(0.0, 1e-20), 0);
    EXPECT_EQ(YListCompare(0.0, 2e-20), -1);
    EXPECT_EQ(YListCompare(2e-20, 0.0), 1);

    // Values within 1e-20 of each other are ties and end where the algorithm puts them.
    YList<double> list;
    // Five of the ten values lie within 1e-20 of each other around zero and tie.
    for (double v : {2.0, 1e-25, 3.0, -1e-25, 0.0, 5e-21, 1.0, -2.0, 2e-25, 0.5}) {
        list.Add(v);
    }
    list.Sort();
    const std::vector<double> expected = {-2.0, 2e-25, -1e-25, 1e-25, 5e-21, 0.0, 0.5, 1.0, 2.0, 3.0};
    // The comparison here is exact, so the order of the tied values, which is not their numeric
    // order, is checked as well.
    EXPECT_EQ(std::vector<double>(list.begin(), list.end()), expected);
}

// The list has to be sorted already. The return value is the index of the new element: "b" goes to
// 1, before the equal "B", while "bb" goes behind it to 2.
TEST(YListTest, InsertSortedGoesBeforeAnEqualElement)
{
    const struct
    {
        const char* text;
        int32_t index;
        std::vector<std::string> result;
    } cases[] = {
        {"b", 1, {"A", "b", "B", "c"}},   {"0", 0, {"0", "A", "B", "c"}}, {"a", 0, {"a", "A", "B", "c"}},
        {"bb", 2, {"A", "B", "bb", "c"}}, {"d", 3, {"A", "B", "c", "d"}},
    };
    for (const auto& c : cases) {
        YList<YString> list = MakeStrings({"A", "B", "c"});
        EXPECT_EQ(list.InsertSorted(YString(c.text)), c.index) << c.text;
        EXPECT_EQ(Texts(list), c.result) << c.text;
    }

    YList<YStringAndValue> records;
    records.InsertSorted(YStringAndValue{"utf-8", 1});
    records.InsertSorted(YStringAndValue{"ascii", 2});
    // Equal to "utf-8" without regard to case, so it takes index 1 and pushes the older record to
    // 2. Records are ordered by their text alone.
    EXPECT_EQ(records.InsertSorted(YStringAndValue{"UTF-8", 3}), 1);
    EXPECT_EQ(records[1].value, 3);
    EXPECT_EQ(records[2].value, 1);
}

// The search relies on a list sorted without regard to case. Both bounds are inclusive and the
// result is an index into the whole list, so "d" in 3..3 gives 3. A key outside the bounds or an
// empty range such as 4..3 gives -1.
TEST(YListTest, FindSortedSearchesByHalvesWithoutRegardToCase)
{
    const YList<YString> list = MakeStrings({"abc", "b", "C", "d", "EF", "f"});
    const struct
    {
        const char* key;
        int32_t first;
        int32_t last;
        int32_t index;
    } cases[] = {
        {"ABC", 0, 5, 0}, {"B", 0, 5, 1},  {"c", 0, 5, 2},  {"D", 0, 5, 3},   {"ef", 0, 5, 4},
        {"F", 0, 5, 5},   {"a", 0, 5, -1}, {"g", 0, 5, -1}, {"ab", 0, 5, -1}, {"d", 0, 2, -1},
        {"d", 3, 3, 3},   {"d", 4, 3, -1}, {"C", 1, 4, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(list.FindSorted(c.first, c.last, YString(c.key)), c.index)
            << c.key << " in " << c.first << ".." << c.last;
    }
    EXPECT_EQ(YList<YString>().FindSorted(YString("abc")), -1);

    // Every element of lists of every size up to 9 is found.
    const char* letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    // Odd and even sizes split differently, so each position in each of these sizes is looked up.
    for (int32_t size = 1; size <= 9; ++size) {
        YList<YString> sized;
        for (int32_t i = 0; i < size; ++i) {
            sized.Add(YString(letters[i]));
        }
        for (int32_t i = 0; i < size; ++i) {
            EXPECT_EQ(sized.FindSorted(YString(letters[i])), i) << "size " << size;
        }
    }

    YList<YStringPair> pairs;
    pairs.Add(YStringPair{"Alpha", "1"});
    pairs.Add(YStringPair{"beta", "2"});
    // A pair is found by its first text.
    EXPECT_EQ(pairs.FindSorted(YString("BETA")), 1);

    // Through a comparison of its own: numbers by value.
    YList<int32_t> numbers;
    for (int32_t n : {2, 3, 5, 7, 11}) {
        numbers.Add(n);
    }
    // The comparison gets the element first and the key second; the sign tells on which side of
    // the element to go on.
    auto byValue = [](int32_t element, int32_t key) { return element - key; };
    EXPECT_EQ(numbers.FindSorted(0, 4, 7, byValue), 3);
    EXPECT_EQ(numbers.FindSorted(0, 4, 4, byValue), -1);
}

// These searches need no sorted list. Of "Abc" and "abc" the one nearer to the start is returned.
TEST(YListTest, FindIsLinearFromTheStart)
{
    const YList<YString> list = MakeStrings({"x", "Abc", "abc"});
    EXPECT_EQ(list.Find(YString("ABC")), 1);
    EXPECT_EQ(list.Find(YString("y")), -1);

    int alive = 0;
    YList<Item, 2> items;
    items.Add(new Item("zeta", &alive));
    items.Add(new Item("Alpha", &alive));
    EXPECT_EQ(items.FindByName(YString("ALPHA")), 1);
    EXPECT_EQ(items.FindByName(YString("beta")), -1);
}

// The result is the lower index of a neighbouring pair within the bounds, so it stays below the
// last index: 2.5 gives 2, but 4.0 and 5.0 both give 3, for the pair 3 and 4. Values below the
// range give its first index. A range of fewer than two elements has no pair and gives -1. The
// values 1e-21 away from 1.0 give the same index as 1.0.
TEST(YListTest, LowerBoundGivesTheBracketingPair)
{
    YList<double> list;
    for (double v : {0.0, 1.0, 2.0, 3.0, 4.0}) {
        list.Add(v);
    }
    const struct
    {
        double value;
        int32_t first;
        int32_t last;
        int32_t index;
    } cases[] = {
        {-1.0, 0, 4, 0}, {0.0, 0, 4, 0},         {0.5, 0, 4, 0}, {1.0, 0, 4, 1},  {1.0 + 1e-21, 0, 4, 1},
        {2.0, 0, 4, 2},  {2.5, 0, 4, 2},         {3.9, 0, 4, 3}, {4.0, 0, 4, 3},  {5.0, 0, 4, 3},
        {0.0, 1, 3, 1},  {3.5, 1, 3, 2},         {9.0, 2, 3, 2}, {9.0, 2, 2, -1}, {9.0, 3, 2, -1},
        {1.0, 0, 2, 1},  {1.0 - 1e-21, 0, 2, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(list.LowerBound(c.first, c.last, c.value), c.index)
            << c.value << " in " << c.first << ".." << c.last;
    }
    EXPECT_EQ(list.LowerBound(3.5), 3);
    EXPECT_EQ(YList<double>().LowerBound(1.0), -1);
}

// The separator stands between neighbours only, and an empty text still counts as one, hence the
// two slashes in "a//c".
TEST(YListTest, Join)
{
    const struct
    {
        std::initializer_list<const char*> parts;
        const char* separator;
        const char* result;
    } cases[] = {
        {{"a", "b", "c"}, ", ", "a, b, c"},
        {{"a"}, ", ", "a"},
        {{}, ", ", ""},
        {{"a", "", "c"}, "/", "a//c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeStrings(c.parts).Join(YString(c.separator)), YString(c.result)) << c.result;
    }
}

TEST(YListTest, CopiesShareTheStringsAndFitTheCapacity)
{
    YList<YString> list;
    for (const char* text : {"one", "two", "three", "four", "five"}) {
        // FromUtf8 gives texts whose blocks carry a reference count, which the checks below read.
        list.Add(YString::FromUtf8(text));
    }
    list.Remove(4);
    ASSERT_EQ(list.GetCapacity(), 4);
    list.Add(YString::FromUtf8("five"));
    ASSERT_EQ(list.GetCapacity(), 8);

    const YList<YString> copy(list);
    EXPECT_EQ(copy.GetCapacity(), 8);
    EXPECT_EQ(Texts(copy), Texts(list));
    // One reference from the list and one from the copy: the copy has its own array but shares the
    // text blocks.
    EXPECT_EQ(copy[0].GetBlockReferenceCount(), 2);

    YList<YString> assigned = MakeStrings({"x"});
    assigned = copy;
    EXPECT_EQ(Texts(assigned), Texts(list));
    // The assignment drops the old "x" and adds the third reference to each text.
    EXPECT_EQ(list[0].GetBlockReferenceCount(), 3);
}

TEST(YListTest, AssignMakesANewItemPerItem)
{
    int alive = 0;
    YList<Item, 2> source;
    source.Add(new Item("a", &alive));
    source.Add(new Item("b", &alive));
    YList<Item, 2> target;
    target.Add(new Item("old", &alive));

    target.Assign(source);
    EXPECT_EQ(alive, 4); // "old" deleted, two copies made
    EXPECT_EQ(Names(target), (std::vector<std::string>{"a", "b"}));
    // Each list deletes its own items, so a shared pointer would be deleted twice.
    EXPECT_NE(target[0], source[0]);
}

// Insertion at the front builds i, h, g, f, e, d, c, b, a. Removing index 4 takes out "e", and "x"
// at index 2 pushes the rest back, so "d" ends at 5 and "a" at 8. Strings moved as raw bytes or
// destroyed twice would show up here.
TEST(YListTest, ElementsThatCannotMoveAsBytesAreMovedByTheirConstructors)
{
    YList<std::string> list;
    for (int i = 0; i < 9; ++i) {
        list.Insert(0, std::string(40, static_cast<char>('a' + i))); // too long for the inline buffer
    }
    list.Remove(4);
    list.Insert(2, std::string(40, 'x'));
    EXPECT_EQ(list.GetCount(), 9);
    EXPECT_EQ(list[0], std::string(40, 'i'));
    EXPECT_EQ(list[2], std::string(40, 'x'));
    EXPECT_EQ(list[5], std::string(40, 'd'));
    EXPECT_EQ(list[8], std::string(40, 'a'));
}

TEST(YListTest, OversizedArraysRunOutOfMemory)
{
    YList<std::array<char, 1 << 20>> list;
    try {
        // The wanted capacity of 8192 comes to 8 GiB. The failure has to leave the list as it was,
        // without an array.
        list.Grow(5000); // 8192 elements of 1 MiB: more than one heap request can ask for
        ADD_FAILURE() << "no exception";
    } catch (const YException& e) {
        EXPECT_EQ(e.GetMessage(), YString(CoreTexts::OutOfMemory));
        EXPECT_EQ(e.GetCode(), 0);
    }
    EXPECT_EQ(list.GetCapacity(), 0);
}

TEST(YOwnedPointerTest, ResetDeletesOnlyOwnedObjects)
{
    int alive = 0;
    // A pointer made without arguments is empty but counts as owning.
    YOwnedPointer empty;
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_TRUE(empty.IsOwning());

    Item borrowedItem("borrowed", &alive);
    {
        YOwnedPointer owned(new Item("owned", &alive), true);
        YOwnedPointer borrowed(&borrowedItem, false);
        EXPECT_EQ(alive, 2);
        // Reset deletes and clears an owned object but leaves a borrowed one alone, pointer
        // included. The borrowed item is on the stack and must not be deleted.
        borrowed.Reset();
        EXPECT_EQ(borrowed.Get(), &borrowedItem); // a borrowed pointer stays
        owned.Reset();
        EXPECT_EQ(owned.Get(), nullptr);
        EXPECT_EQ(alive, 1);
        // Set can fill the pointer again after a reset; this item is deleted at the end of the
        // scope.
        owned.Set(new Item("again", &alive), true);
    } // the destructor resets
    EXPECT_EQ(alive, 1);
}

TEST(YStringHashTest, RecordsGoToTheBucketOfTheirHash)
{
    YStringHash hash;
    const char* names[] = {"utf-8", "koi8-r", "roman8", "latin1", "ascii", "cp1252", "x-mac", "ibm850"};
    for (int32_t i = 0; i < 8; ++i) {
        hash.Insert(YStringAndValue{YString(names[i]), i});
    }
    EXPECT_EQ(hash.GetCount(), 8);
    for (int32_t i = 0; i < 8; ++i) {
        // Inserted from literals and looked up through FromUtf8, so both forms of a text need the
        // same hash.
        const YStringAndValue* found = hash.Find(YString::FromUtf8(names[i]));
        ASSERT_NE(found, nullptr) << names[i];
        EXPECT_EQ(found->value, i);
        // The low five bits of the hash choose one of 32 buckets, and each bucket is kept sorted
        // for FindSorted.
        const YList<YStringAndValue>& bucket = hash.GetBucket(YString(names[i]).Hash() & 31);
        EXPECT_GE(bucket.FindSorted(YString(names[i])), 0) << names[i];
    }
    // The hash ignores case too; otherwise this key could land in another bucket.
    EXPECT_EQ(hash.Find(YString("KOI8-R"))->value, 1);
    EXPECT_EQ(hash.Find(YString("utf-16")), nullptr);

    hash.Clear();
    EXPECT_EQ(hash.GetCount(), 0);
    EXPECT_EQ(hash.Find(YString("utf-8")), nullptr);
}

TEST(YStringHashTest, ClearDeletesTheAttachedObjectInMode2)
{
    int alive = 0;
    Item borrowed("borrowed", &alive);
    {
        YStringHashTable<Item, 2> hash;
        hash.Insert(new Item("a", &alive));
        hash.Insert(new Item("B", &alive));
        EXPECT_EQ(hash.Find(YString("b"))->GetName(), YString("B"));
        hash.Attach(&borrowed, 0);
        // Deletes the two items of the table but not the object attached in mode 0, so the count
        // falls from 3 to 1.
        hash.Clear();
        EXPECT_EQ(alive, 1);
        // Mode 2 makes the table the owner, so the destructor deletes this object and the borrowed
        // one is left.
        hash.Attach(new Item("attached", &alive), 2);
        EXPECT_EQ(alive, 2);
    } // the destructor clears
    EXPECT_EQ(alive, 1);
}

} // namespace
