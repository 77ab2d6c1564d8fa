// Byte blocks: comparison, resizing, shared handles and copy before writing.
#include "core/YByteBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Checks a byte block that either owns or borrows its memory, and the counted handle through which
// several holders share one. Block and Bytes turn strings into blocks and back, so that
// expectations can be written as text. The tests start with single blocks (order, copying,
// resizing), go on to handles on one thread, and end with handles copied and released across
// threads. The rule behind them is that a write reaches memory held by nobody else: shared or
// borrowed bytes are copied first, and a sole holder's own bytes are changed in place.
YByteBlock Block(const std::string& bytes)
{
    YByteBlock block;
    block.Assign(bytes.data(), static_cast<int32_t>(bytes.size()));
    return block;
}

// The size is passed on explicitly, so zero bytes in a block would reach the string too.
std::string Bytes(const YSharedByteBlock& block)
{
    return std::string(reinterpret_cast<const char*>(block.GetData()), static_cast<size_t>(block.GetSize()));
}

} // namespace

TEST(YByteBlockTest, Compare)
{
    struct Case
    {
        std::string a;
        std::string b;
        // With different sizes this is a's size minus b's, so 3 and 5 give -2 and "zzzzz" is above
        // "abc" by 2. With equal sizes it is -1, 0 or 1: 0x01 against 0xFF gives -1, not the
        // difference of -254.
        int32_t expected;
    };
    // The sizes decide before any byte is looked at; bytes compare unsigned.
    const Case cases[] = {
        {"abc", "abcde", -2}, {"zzzzz", "abc", 2},      {"abc", "abc", 0},       {"", "", 0},
        {"abd", "abc", 1},    {"ab\x01", "ab\xFF", -1}, {"\x80xx", "\x7Fzz", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Block(c.a).Compare(Block(c.b)), c.expected) << "'" << c.a << "' vs '" << c.b << "'";
}

TEST(YByteBlockTest, CopyOwnsAndResizeKeepsBytes)
{
    static const char text[] = "borrowed";
    YByteBlock borrowed;
    // Length 8 leaves out the terminating zero. The array is static, so it outlives the block that
    // points into it.
    borrowed.Borrow(text, 8);
    EXPECT_TRUE(borrowed.IsBorrowed());
    EXPECT_EQ(borrowed.GetData(), reinterpret_cast<const uint8_t*>(text));

    YByteBlock copy(borrowed);
    EXPECT_FALSE(copy.IsBorrowed());
    EXPECT_NE(copy.GetData(), borrowed.GetData());
    EXPECT_EQ(copy.Compare(borrowed), 0);

    copy.Resize(3);
    EXPECT_EQ(copy.GetSize(), 3);
    EXPECT_EQ(std::memcmp(copy.GetData(), "bor", 3), 0);
    // Only the three old bytes are compared after growing; what the other 97 hold is not pinned.
    copy.Resize(100);
    EXPECT_EQ(std::memcmp(copy.GetData(), "bor", 3), 0);

    // Resizing borrowed bytes copies them instead of touching the owner's memory.
    borrowed.Resize(4);
    EXPECT_FALSE(borrowed.IsBorrowed());
    EXPECT_EQ(std::memcmp(borrowed.GetData(), "borr", 4), 0);
    EXPECT_STREQ(text, "borrowed");

    YByteBlock assigned;
    assigned = copy;
    EXPECT_EQ(assigned.Compare(copy), 0);
    assigned.Free();
    EXPECT_EQ(assigned.GetSize(), 0);
}

TEST(YByteBlockTest, SharedHandlesCountHolders)
{
    // A default handle has an empty record of its own with a count of 1, unlike a released handle,
    // which has no record and a count of 0.
    YSharedByteBlock empty;
    EXPECT_EQ(empty.GetReferenceCount(), 1);
    EXPECT_EQ(empty.GetSize(), 0);
    EXPECT_FALSE(empty.IsBorrowed());

    YSharedByteBlock a = YSharedByteBlock::FromBytes("data", 4);
    YSharedByteBlock b(a);
    YSharedByteBlock c;
    c = b;
    EXPECT_EQ(a.GetReferenceCount(), 3);
    EXPECT_EQ(a.GetData(), c.GetData());

    c.Release();
    EXPECT_TRUE(c.IsNull());
    EXPECT_EQ(c.GetReferenceCount(), 0);
    EXPECT_EQ(c.GetSize(), 0);
    c.Release(); // a null handle does nothing
    EXPECT_EQ(a.GetReferenceCount(), 2);

    // A move hands over b's share instead of adding one, so the count stays at 2: a and moved.
    YSharedByteBlock moved(std::move(b));
    EXPECT_EQ(a.GetReferenceCount(), 2);
    EXPECT_TRUE(b.IsNull()); // NOLINT(bugprone-use-after-move)

    // Writing through a shared handle copies first; the other holder keeps its bytes.
    moved.GetWritableData()[0] = 'D';
    EXPECT_EQ(Bytes(moved), "Data");
    EXPECT_EQ(Bytes(a), "data");
    EXPECT_EQ(a.GetReferenceCount(), 1);
    EXPECT_EQ(moved.GetReferenceCount(), 1);

    // The address is kept to show that no copy was made, which equal contents alone could not
    // prove.
    const uint8_t* before = a.GetData();
    a.GetWritableData()[1] = 'A'; // unique already: written in place
    EXPECT_EQ(a.GetData(), before);
    EXPECT_EQ(Bytes(a), "dAta");

    a.Resize(2);
    EXPECT_EQ(Bytes(a), "dA");
    EXPECT_EQ(a.Compare(YSharedByteBlock::FromBytes("dA", 2)), 0);

    c.GetWritableBlock().Assign("new", 3); // a null handle gets a record of its own
    EXPECT_EQ(Bytes(c), "new");
}

TEST(YByteBlockTest, BorrowedBytesAreCopiedBeforeWriting)
{
    static const char text[] = "const";
    YSharedByteBlock lent = YSharedByteBlock::Borrow(text, 5);
    EXPECT_TRUE(lent.IsBorrowed());
    EXPECT_EQ(lent.GetData(), reinterpret_cast<const uint8_t*>(text));

    lent.GetWritableData()[0] = 'C';
    EXPECT_FALSE(lent.IsBorrowed());
    EXPECT_EQ(Bytes(lent), "Const");
    EXPECT_STREQ(text, "const");

    YSharedByteBlock sized = YSharedByteBlock::WithSize(16);
    EXPECT_EQ(sized.GetSize(), 16);
    EXPECT_FALSE(sized.IsBorrowed());
}

TEST(YByteBlockTest, HandlesCopiedAcrossThreads)
{
    YSharedByteBlock shared = YSharedByteBlock::FromBytes("abc", 3);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each round adds two holders and drops both again, so one lost update of the count in the
        // 8000 rounds would leave it off 1 at the end.
        threads.emplace_back([&shared] {
            for (int i = 0; i < 2000; ++i) {
                YSharedByteBlock copy(shared);
                YSharedByteBlock other;
                other = copy;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(shared.GetReferenceCount(), 1);
}

// The last holder writes in place once the others have let go; under ThreadSanitizer this
// shows that their reads are ordered before that write.
TEST(YByteBlockTest, WritingInPlaceComesAfterTheReadsOfEarlierHolders)
{
    for (int round = 0; round < 50; ++round) {
        YSharedByteBlock block = YSharedByteBlock::FromBytes("abcd", 4);
        uint8_t seen = 0;
        // The copy is captured on this thread, before the reader starts, so the count is already 2
        // and the loop below cannot end before the reader has released it.
        std::thread reader([copy = block, &seen]() mutable {
            seen = copy.GetData()[3];
            copy.Release();
        });
        // Waits on the count and not on join, because join would itself order the read before the
        // write and hide a missing ordering in the count.
        while (block.GetReferenceCount() > 1) {
            std::this_thread::yield();
        }
        const uint8_t* before = block.GetData();
        block.GetWritableData()[3] = 'x';
        EXPECT_EQ(block.GetData(), before) << "the only holder writes in place";
        // The reader writes the plain variable seen, so it may be read only after join.
        reader.join();
        EXPECT_EQ(seen, 'd');
        EXPECT_EQ(Bytes(block), "abcx");
    }
}
