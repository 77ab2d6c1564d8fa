// The in-memory stream: seeking, line reading, sharing with copy on write, growth and
// borrowed memory.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "io/IoTexts.h"
#include "io/YMemoryStream.h"

namespace {

using namespace streamtest;

// Writes at the stream's current position and moves it past the text. The length comes from the
// string, so zero bytes inside the text are written too.
void Put(YMemoryStream& stream, const std::string& text)
{
    stream.Write(text.data(), static_cast<int32_t>(text.size()));
}

// Copies from the start of the block, whatever the stream's position. The size must not exceed the
// block's, and it has to be given because a block covers the whole capacity, including bytes past
// the data. The local handle keeps the block referenced while the text is copied.
std::string Content(const YMemoryStream& stream, int64_t size)
{
    YSharedByteBlock block = stream.GetSharedBlock();
    return std::string(reinterpret_cast<const char*>(block.GetData()), static_cast<size_t>(size));
}

std::string Content(YMemoryStream& stream)
{
    return Content(stream, stream.GetSize());
}

TEST(YMemoryStreamTest, NewStreamIsEmpty)
{
    YMemoryStream stream;
    EXPECT_EQ(stream.GetSize(), 0);
    EXPECT_EQ(stream.GetPosition(), 0);
    EXPECT_EQ(stream.GetCapacity(), 0);
    EXPECT_TRUE(stream.IsEnd());
    EXPECT_TRUE(stream.IsOpen());
    // Left uninitialised on purpose of the check: a read that returns 0 gives nothing to look at.
    char buffer[4];
    EXPECT_EQ(stream.Read(buffer, 4), 0);
}

// A seek never leaves the range from 0 to the size and does not throw for a target outside it.
// From position 2, an offset of -5 would give -3 and ends at 0. The offset is cut to its low 32
// bits, taken as signed: 0x100000003 counts as 3, and 0xFFFFFFFF counts as -1, so 5 becomes 4.
TEST(YMemoryStreamTest, SeekClampsToTheData)
{
    struct Case
    {
        const char* label;
        // Set by a first seek, because writing the ten digits leaves the position at 10.
        int32_t start;
        int64_t offset;
        YStream::SeekOrigin origin;
        int64_t position;
    };
    const Case cases[] = {
        {"beyond the end from start", 0, 20, YStream::FromStart, 10},
        {"before the start from current", 2, -5, YStream::FromCurrent, 0},
        {"beyond the end from end", 0, 3, YStream::FromEnd, 10},
        {"back from end", 0, -4, YStream::FromEnd, 6},
        {"forward from current", 5, 2, YStream::FromCurrent, 7},
        {"only the low 32 bits count", 5, 0x100000003LL, YStream::FromStart, 3},
        {"negative low 32 bits", 5, 0xFFFFFFFFLL, YStream::FromCurrent, 4},
    };
    for (const Case& c : cases) {
        YMemoryStream stream;
        Put(stream, "0123456789");
        stream.Seek(c.start, YStream::FromStart);
        stream.Seek(c.offset, c.origin);
        EXPECT_EQ(stream.GetPosition(), c.position) << c.label;
    }
}

// The origin has to be rejected before the position is touched: after the failed seek it is still
// 4, not 1 or 5.
TEST(YMemoryStreamTest, InvalidSeekOriginKeepsThePosition)
{
    for (int32_t origin : {3, -1, 100}) {
        YMemoryStream stream;
        Put(stream, "0123456789");
        stream.Seek(4, YStream::FromStart);
        ExpectYException([&] { stream.Seek(1, static_cast<YStream::SeekOrigin>(origin)); },
                         IoTexts::InvalidSeekOrigin, 2, "origin " + std::to_string(origin));
        EXPECT_EQ(stream.GetPosition(), 4) << "origin " << origin;
    }
}

// The results read as follows: 0 for a line ended by a line feed or by the end of the data, 1 for
// a buffer that filled up first, 2 when nothing was left to read. Line ends are not stored. With a
// buffer of 3, "abcde" comes as "ab", "cd" and "e", since one byte is kept for the terminating
// zero.
TEST(YMemoryStreamTest, ReadLineToBufferScansTheBlock)
{
    struct Piece
    {
        std::string bytes; // the buffer up to its terminating zero
        int32_t result;
        // True as soon as the last byte is consumed, so it can already hold after a call that
        // returned 0; the result 2 comes only with the next call.
        bool endAfter;
    };
    struct Case
    {
        const char* label;
        std::string input;
        int32_t bufferSize;
        std::vector<Piece> pieces;
    };
    const Case cases[] = {
        {"no line feed", "x", 256, {{"x", 0, true}, {"", 2, true}}},
        {"crlf lines", "ab\r\ncd\n", 256, {{"ab", 0, false}, {"cd", 0, true}, {"", 2, true}}},
        {"zero bytes are stored", std::string("a\0b\n", 4), 256, {{std::string("a\0b", 3), 0, true}}},
        {"buffer full", "abcde", 3, {{"ab", 1, false}, {"cd", 1, false}, {"e", 0, true}, {"", 2, true}}},
        {"carriage return at the end", "\r", 256, {{"", 0, true}, {"", 2, true}}},
        {"empty line", "\n\n", 256, {{"", 0, false}, {"", 0, true}}},
    };
    for (const Case& c : cases) {
        YMemoryStream stream;
        Put(stream, c.input);
        stream.Seek(0, YStream::FromStart);
        // The pieces are read from one stream, each starting where the one before stopped.
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            const Piece& piece = c.pieces[i];
            // The filler makes a missing terminating zero visible, which a zeroed buffer would
            // hide.
            std::vector<char> buffer(static_cast<size_t>(c.bufferSize), 'Z');
            EXPECT_EQ(stream.ReadLineToBuffer(buffer.data(), c.bufferSize), piece.result)
                << c.label << ", piece " << i;
            // Compares one byte more than the piece, so the terminator is checked as well as any
            // zero byte within the line.
            EXPECT_EQ(std::string(buffer.data(), piece.bytes.size() + 1), piece.bytes + std::string(1, '\0'))
                << c.label << ", piece " << i;
            EXPECT_EQ(stream.IsEnd(), piece.endAfter) << c.label << ", piece " << i;
        }
    }
}

TEST(YMemoryStreamTest, ReadIsCutToTheData)
{
    YMemoryStream stream;
    Put(stream, "abcdef");
    stream.Seek(4, YStream::FromStart);
    // Looking at the current byte does not advance the stream; the read below still gets both "e"
    // and "f".
    EXPECT_EQ(*stream.GetCurrentData(), 'e');
    char buffer[10] = {};
    // A negative count reads nothing and leaves the position alone, so the next read still finds 6
    // - 4 = 2 bytes.
    EXPECT_EQ(stream.Read(buffer, -1), 0);
    EXPECT_EQ(stream.Read(buffer, 10), 2);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_TRUE(stream.IsEnd());
    EXPECT_EQ(stream.Read(buffer, 10), 0);
}

// A write in the middle replaces bytes without cutting off the tail: two bytes at 2 leave the size
// at 6 and the position at 4. Data grows only where a write passes the end, here from 6 to 8.
TEST(YMemoryStreamTest, WriteOverwritesAndExtends)
{
    YMemoryStream stream;
    Put(stream, "abcdef");
    stream.Seek(2, YStream::FromStart);
    Put(stream, "XY");
    EXPECT_EQ(Content(stream), "abXYef");
    EXPECT_EQ(stream.GetPosition(), 4);
    stream.Seek(0, YStream::FromEnd);
    Put(stream, "gh");
    EXPECT_EQ(Content(stream), "abXYefgh");
    EXPECT_EQ(stream.GetSize(), 8);
}

// A full block doubles until the data fits. The third byte takes the capacity from 2 to 4 and the
// ninth from 8 to 16. The 100 bytes after that need 109, so 16 goes through 32 and 64 to 128 in a
// single write.
TEST(YMemoryStreamTest, SmallWritesGrowTheCapacityByDoubling)
{
    YMemoryStream stream;
    const int32_t expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    for (int32_t i = 0; i < 9; ++i) {
        Put(stream, "z");
        EXPECT_EQ(stream.GetCapacity(), expected[i]) << "after write " << i + 1;
    }
    Put(stream, std::string(100, 'w'));
    EXPECT_EQ(stream.GetCapacity(), 128);
}

// Sharing hands over the bytes but not the position: the source stands at 6, the new stream at 0.
// Whichever stream writes while the block is shared gets its own copy first.
TEST(YMemoryStreamTest, StreamsSharingABlockCopyBeforeWriting)
{
    YMemoryStream first;
    Put(first, "shared");
    YMemoryStream second;
    second.ShareFrom(first);
    EXPECT_EQ(second.GetSize(), 6);
    EXPECT_EQ(second.GetPosition(), 0);
    // Equal addresses prove that sharing copied nothing.
    EXPECT_EQ(first.GetSharedBlock().GetData(), second.GetSharedBlock().GetData());

    second.Write("S", 1);
    EXPECT_EQ(Content(first), "shared");
    EXPECT_EQ(Content(second), "Shared");

    // The second stream left the common block with its own write, so this change must reach the
    // first stream only.
    first.Seek(0, YStream::FromStart);
    first.Write("X", 1);
    EXPECT_EQ(Content(first), "Xhared");
    EXPECT_EQ(Content(second), "Shared");
}

TEST(YMemoryStreamTest, SharedBlocksGoInAndOutWithoutCopies)
{
    YMemoryStream stream;
    Put(stream, "abc");
    YSharedByteBlock block = stream.GetSharedBlock();
    EXPECT_EQ(block.GetData(), stream.GetSharedBlock().GetData());
    // One reference is the stream's and one is the local handle's; the temporary handle of the
    // line above is already gone.
    EXPECT_EQ(block.GetReferenceCount(), 2);
    EXPECT_EQ(block.GetSize(), stream.GetCapacity());

    stream.Seek(0, YStream::FromStart);
    // The handle still refers to the old block, so the stream has to copy before it writes;
    // otherwise "abc" would change under the holder.
    stream.Write("Z", 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.GetData()), 3), "abc");

    YMemoryStream other;
    YSharedByteBlock bytes = YSharedByteBlock::FromBytes("hello", 5);
    // The stream takes its size from the block, 5 here, starts at 0 and adds a reference instead
    // of copying.
    other.SetSharedBlock(bytes);
    EXPECT_EQ(other.GetSize(), 5);
    EXPECT_EQ(other.GetPosition(), 0);
    EXPECT_EQ(other.GetSharedBlock().GetData(), bytes.GetData());
    EXPECT_EQ(bytes.GetReferenceCount(), 2);
    EXPECT_EQ(Content(other), "hello");
}

// A reserve below the size truncates the data but keeps the memory: with 7 bytes in 8, reserving 5
// leaves capacity 8 and size 5. A larger one doubles, 8 to 16 to 32 for 20, while an empty stream
// takes exactly the 20 asked for.
TEST(YMemoryStreamTest, ReserveNeverShrinksButCutsTheData)
{
    struct Case
    {
        const char* label;
        int32_t capacity;
        int32_t size;
        int32_t reserve;
        int32_t newCapacity;
        int32_t newSize;
    };
    const Case cases[] = {
        {"smaller", 8, 7, 5, 8, 5},        {"larger doubles", 8, 7, 20, 32, 7}, {"same", 8, 7, 8, 8, 7},
        {"from nothing", 0, 0, 20, 20, 0}, {"exact double", 8, 8, 16, 16, 8},
    };
    for (const Case& c : cases) {
        YMemoryStream stream;
        stream.Reserve(c.capacity);
        ASSERT_EQ(stream.GetCapacity(), c.capacity) << c.label;
        Put(stream, std::string(static_cast<size_t>(c.size), 'r'));
        stream.Reserve(c.reserve);
        EXPECT_EQ(stream.GetCapacity(), c.newCapacity) << c.label;
        EXPECT_EQ(stream.GetSize(), c.newSize) << c.label;
        // Filling left the position at the old size, so after a cut it has to move back with the
        // data.
        EXPECT_EQ(stream.GetPosition(), c.newSize) << c.label;
        EXPECT_EQ(Content(stream), std::string(static_cast<size_t>(c.newSize), 'r')) << c.label;
    }
}

// The first write allocates exactly 5 and the sixth byte doubles that to 10. Compacting moves the
// stream to a block of 6, while the stream sharing the old block keeps its capacity of 10.
TEST(YMemoryStreamTest, CompactFitsTheCapacityToTheSize)
{
    YMemoryStream stream;
    Put(stream, "abcde");
    ASSERT_EQ(stream.GetCapacity(), 5);
    Put(stream, "f");
    ASSERT_EQ(stream.GetCapacity(), 10);
    YMemoryStream sharing;
    sharing.ShareFrom(stream);
    stream.Compact();
    EXPECT_EQ(stream.GetCapacity(), 6);
    EXPECT_EQ(Content(stream), "abcdef");
    EXPECT_EQ(sharing.GetCapacity(), 10);
    EXPECT_EQ(Content(sharing), "abcdef");

    // Without data, compacting gives back the reserved memory completely.
    YMemoryStream empty;
    empty.Reserve(16);
    empty.Compact();
    EXPECT_EQ(empty.GetCapacity(), 0);
    EXPECT_EQ(empty.GetSize(), 0);
}

// Clearing drops this stream's reference along with its size, position and capacity; the block
// lives on through the other stream.
TEST(YMemoryStreamTest, ClearLeavesOthersTheirBytes)
{
    YMemoryStream stream;
    Put(stream, "abc");
    YMemoryStream sharing;
    sharing.ShareFrom(stream);
    stream.Clear();
    EXPECT_EQ(stream.GetSize(), 0);
    EXPECT_EQ(stream.GetPosition(), 0);
    EXPECT_EQ(stream.GetCapacity(), 0);
    EXPECT_EQ(Content(sharing), "abc");
}

TEST(YMemoryStreamTest, AttachedMemoryIsReadInPlaceAndNeverWritten)
{
    // Declared before the stream and so destroyed after it, since the stream points into this
    // array. Only 8 bytes are attached, without the terminating zero.
    const char outside[] = "outside!";
    YMemoryStream stream;
    Put(stream, "old");
    stream.Attach(outside, 8);
    EXPECT_EQ(stream.GetSize(), 8);
    EXPECT_EQ(stream.GetPosition(), 0);
    EXPECT_EQ(stream.GetCurrentData(), reinterpret_cast<const uint8_t*>(outside));
    EXPECT_TRUE(stream.GetSharedBlock().IsBorrowed());

    stream.Seek(1, YStream::FromStart);
    // The first write to borrowed memory makes the stream copy it, so the "U" appears in the
    // stream while the array stays as it was.
    Put(stream, "U");
    EXPECT_EQ(std::string(outside), "outside!");
    EXPECT_EQ(Content(stream), "oUtside!");

    // Growing beyond the borrowed capacity works on the stream's own copy.
    stream.Seek(0, YStream::FromEnd);
    Put(stream, std::string(20, '+'));
    EXPECT_EQ(std::string(outside), "outside!");
    EXPECT_EQ(Content(stream), "oUtside!" + std::string(20, '+'));
}

TEST(YMemoryStreamTest, OperationsItDoesNotOffer)
{
    YMemoryStream stream;
    Put(stream, "abc");
    // Flushing is accepted and changes nothing, unlike the two calls below, which throw with the
    // name of the service filled into the text.
    stream.Flush();
    EXPECT_EQ(stream.GetSize(), 3);
    ExpectYException([&] { stream.Truncate(); },
                     Fill(IoTexts::ServiceNotImplemented, IoTexts::ServiceTruncate), 1, "truncate");
    ExpectYException([&] { stream.GetSubstream(); },
                     Fill(IoTexts::ServiceNotImplemented, IoTexts::ServiceGetSubstream), 1, "substream");
}

} // namespace
