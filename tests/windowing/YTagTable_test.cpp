// Tag tables and owned references: where probing starts, collisions and wrap-around, removal that
// keeps the other entries findable, a full table, and deletion of owned objects.
#include "windowing/YTagTable.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/YException.h"
#include "windowing/WindowingTexts.h"

namespace {

// Counts its deletions.
class Counted : public YObject
{
public:
    explicit Counted(int* deletions) : m_deletions(deletions) {}
    ~Counted() override { ++*m_deletions; }

private:
    int* m_deletions;
};

} // namespace

TEST(YTagTable, StartIndexFoldsTheTagsFourBytes)
{
    struct Case
    {
        uint32_t tag;
        int32_t start8;
        int32_t start16;
        int32_t start64;
    };
    const Case cases[] = {
        {0x5043424D, 4, 12, 28}, // a control's buffer bitmap
        {0x44433357, 3, 3, 35},  // a cursor's native cursor
        {0x44573357, 7, 7, 55},  // a window descriptor
        {0x00000000, 0, 0, 0},   {0x01010101, 0, 0, 0}, {0xFFFFFFFE, 1, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.start8, YTagTable<8>::StartIndex(c.tag)) << std::hex << c.tag;
        EXPECT_EQ(c.start16, YTagTable<16>::StartIndex(c.tag)) << std::hex << c.tag;
        EXPECT_EQ(c.start64, YTagTable<64>::StartIndex(c.tag)) << std::hex << c.tag;
    }
}

TEST(YTagTable, CollidingTagsAreAllFoundAndSurviveRemovals)
{
    // All three start at index 13 of a 16-entry table; the fourth starts at 14, already taken.
    const uint32_t tags[] = {0x0000000D, 0x00000D00, 0x000D0000, 0x0000000E};
    const int32_t placed[] = {13, 14, 15, 0};
    YTagTable<16> table;
    Counted* objects[4];
    int deletions = 0;
    for (int i = 0; i < 4; ++i) {
        objects[i] = new Counted(&deletions);
        EXPECT_EQ(placed[i], table.Set(tags[i], YOwnedRef::KindOwned, objects[i])) << i;
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(placed[i], table.Find(tags[i])) << i;
        EXPECT_EQ(objects[i], table.Get(tags[i])) << i;
    }

    // Removing the first leaves a free entry at the start index; the others are still found.
    EXPECT_TRUE(table.Remove(tags[0]));
    EXPECT_EQ(1, deletions);
    EXPECT_EQ(-1, table.Find(tags[0]));
    EXPECT_EQ(YTagTable<16>::FreeTag, table.GetEntry(13).tag);
    EXPECT_EQ(0, table.GetEntry(13).reference.GetKind());
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(placed[i], table.Find(tags[i])) << i;
    }
    EXPECT_FALSE(table.Remove(tags[0]));

    // The freed entry is reused by the next tag that starts there.
    EXPECT_EQ(13, table.Set(0x0D000000, YOwnedRef::KindOwned, new Counted(&deletions)));
    table.Clear();
    EXPECT_EQ(5, deletions);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(YTagTable<16>::FreeTag, table.GetEntry(i).tag) << i;
    }
}

TEST(YTagTable, FullTableRefusesAnotherTag)
{
    int deletions = 0;
    YTagTable<8> table;
    for (uint32_t tag = 0; tag < 8; ++tag) {
        table.Set(tag << 8, YOwnedRef::KindOwned, new Counted(&deletions));
    }
    Counted extra(&deletions);
    try {
        table.Set(0x100, 1, &extra);
        FAIL() << "a full table accepted a tag";
    } catch (const YException& e) {
        EXPECT_EQ(YString(WindowingTexts::TagTableFull), e.GetMessage());
        EXPECT_EQ(0, e.GetCode());
    }
    EXPECT_EQ(0, deletions);
}

TEST(YTagTable, OnlyOwnedObjectsAreDeleted)
{
    int deletions = 0;
    Counted referenced(&deletions);
    {
        YTagTable<8> table;
        table.Set(0x44433357, 1, &referenced);
        table.Set(0x5043424D, YOwnedRef::KindOwned, new Counted(&deletions));
        EXPECT_TRUE(table.Remove(0x44433357));
        EXPECT_EQ(0, deletions);
        table.Set(0x44433357, 1, &referenced);
    }
    EXPECT_EQ(1, deletions); // the destructor deleted the owned one only
}

TEST(YOwnedRef, ResetDeletesOnlyWhatItOwns)
{
    int deletions = 0;
    YOwnedRef empty;
    EXPECT_EQ(YOwnedRef::KindEmpty, empty.GetKind());
    EXPECT_EQ(nullptr, empty.GetObject());

    Counted kept(&deletions);
    YOwnedRef refers(1, &kept);
    refers.Reset();
    EXPECT_EQ(0, deletions);
    EXPECT_EQ(YOwnedRef::KindEmpty, refers.GetKind());

    YOwnedRef owns(YOwnedRef::KindOwned, new Counted(&deletions));
    YOwnedRef moved(std::move(owns));
    EXPECT_EQ(YOwnedRef::KindEmpty, owns.GetKind());
    owns.Reset();
    EXPECT_EQ(0, deletions);
    moved.Set(1, &kept); // replacing an owned object deletes it
    EXPECT_EQ(1, deletions);
}
