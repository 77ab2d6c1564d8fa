// YTextReader: lines of encoded text from a stream, the UTF-16 byte-order mark, refills and
// short reads.
#include "io/YTextReader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CoreTexts.h"
#include "core/YException.h"
#include "io/IoTexts.h"
#include "io/YMemoryStream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Hands out at most `piece` bytes per read, as a socket may; optionally fails after `failAfter`.
class TrickleStream : public YStream
{
public:
    TrickleStream(Bytes bytes, int32_t piece) : m_bytes(std::move(bytes)), m_piece(piece) {}

    // Returns 0 once all bytes are handed out, which is how the end of the data shows. A negative
    // count is taken as 0, and m_next never passes the size, so the subtraction cannot wrap.
    int32_t Read(void* buffer, int32_t count) override
    {
        // Looks only at where the read starts: a read that begins before failAfter may run past
        // it, and only the next one throws.
        if (m_next >= failAfter) {
            throw YException(YString(), "connection lost", 512);
        }
        const size_t n = std::min(
            {static_cast<size_t>(std::max(count, 0)), static_cast<size_t>(m_piece), m_bytes.size() - m_next});
        std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_next), n, static_cast<uint8_t*>(buffer));
        m_next += n;
        return static_cast<int32_t>(n);
    }

    // The default is never reached, so a stream fails only when a test sets this.
    size_t failAfter = SIZE_MAX;

private:
    Bytes m_bytes;
    int32_t m_piece;
    size_t m_next = 0;
};

// Rewinds after writing, as the reader takes the stream from its current position and would
// otherwise start at the end.
void Fill(YMemoryStream& stream, const Bytes& bytes)
{
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.Seek(0, YStream::FromStart);
}

// Collects lines until ReadLine returns false. The one YString is filled anew by each call, so its
// text is copied out before the next.
std::vector<std::u16string> ReadAll(YTextReader& reader)
{
    std::vector<std::u16string> lines;
    YString line;
    while (reader.ReadLine(line)) {
        lines.push_back(line.ToStdU16());
    }
    return lines;
}

} // namespace

TEST(YTextReader, ReadsLinesThroughAnyBufferSize)
{
    struct Case
    {
        const char* what;
        const char* encoding;
        Bytes bytes;
        std::vector<std::u16string> lines;
    };
    // The cases also fix what ends a line: the last line counts without a line feed ("xy"), while
    // a final line feed adds no empty line after it. A stream with nothing but the mark has no
    // lines at all.
    const Case cases[] = {
        {"crlf", "utf-8", {'a', 'b', 13, 10, 'x', 'y'}, {u"ab", u"xy"}},
        {"utf8", "utf-8", {0xC3, 0xA9, 10, 0xF0, 0x9F, 0x98, 0x80, 13, 10}, {u"\u00E9", u"\U0001F600"}},
        {"code page", "KOI8-R", {0xC1, 13, 10, 0xE1}, {u"\u0430", u"\u0410"}},
        {"utf16 with its mark", "utf-16", {0xFF, 0xFE, 'A', 0, 10, 0}, {u"A"}},
        {"utf16 pair and crlf",
         "UTF-16",
         {0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE, 13, 0, 10, 0, 'z', 0},
         {u"\U0001F600", u"z"}},
        {"utf16 mark only", "utf16", {0xFF, 0xFE}, {}},
    };
    for (const Case& c : cases) {
        // With 2 bytes the four-byte UTF-8 character spans several refills, and 3 is no multiple
        // of a two-byte UTF-16 unit, so a unit can straddle the end of the buffer. With 1024
        // everything fits at once.
        for (int32_t size : {2, 3, 1024}) {
            YMemoryStream stream;
            Fill(stream, c.bytes);
            YTextReader reader(stream, c.encoding, size);
            EXPECT_EQ(ReadAll(reader), c.lines) << "case: " << c.what << ", buffer " << size;
        }
    }
}

TEST(YTextReader, TinyBuffersStillReadEveryCodec)
{
    struct Case
    {
        const char* encoding;
        Bytes bytes;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {"utf-16", {0xFF, 0xFE, 'A', 0, 10, 0, 0x3D, 0xD8, 0x00, 0xDE}, {u"A", u"\U0001F600"}},
        {"utf-8", {'a', 10, 0xC3, 0xA9}, {u"a", u"\u00E9"}},
    };
    for (const Case& c : cases) {
        // Sizes too small to hold a UTF-16 unit, even zero and negative ones, must still give
        // whole lines.
        for (int32_t size : {-5, 0, 1}) {
            YMemoryStream stream;
            Fill(stream, c.bytes);
            YTextReader reader(stream, c.encoding, size);
            EXPECT_EQ(ReadAll(reader), c.lines) << c.encoding << ", buffer " << size;
        }
    }
}

TEST(YTextReader, OneByteBufferTakesNothingBeyondTheLine)
{
    YMemoryStream stream;
    Fill(stream, {'H', 'T', 10, 'b', 'o', 'd', 'y'});
    YTextReader reader(stream, "utf-8", 1);
    YString line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, YString("HT"));
    // Position 3 is just behind the line feed. With a one-byte buffer the reader has taken nothing
    // of "body", so other code can go on reading the stream from there.
    EXPECT_EQ(stream.GetPosition(), 3);
}

TEST(YTextReader, Utf16MarkIsReadAtOnce)
{
    YMemoryStream stream;
    Fill(stream, {0xFF, 0xFE, 'A', 0});
    YTextReader reader(stream, "utf-16", 1024);
    // The constructor takes just the two bytes of the mark, though its buffer could hold the whole
    // stream. For UTF-8, below, it reads nothing before the first line is asked for.
    EXPECT_EQ(stream.GetPosition(), 2);

    YMemoryStream plain;
    Fill(plain, {'A'});
    YTextReader utf8(plain, "utf-8", 1024);
    EXPECT_EQ(plain.GetPosition(), 0);
}

TEST(YTextReader, BadHeadersAndNamesThrow)
{
    struct Case
    {
        const char* what;
        const char* encoding;
        Bytes bytes;
        const char* message;
        int32_t code;
    };
    // Two bytes that are not the little-endian mark give the header message with code 0, and the
    // same goes for a missing mark, as UTF-16 is not guessed without one. Fewer than two bytes is
    // an incomplete read with code 256. An unknown name fails with a message that repeats the
    // name.
    const Case cases[] = {
        {"big-endian mark", "utf-16", {0xFE, 0xFF, 'A', 0}, CoreTexts::InvalidUtf8Header, 0},
        {"no mark", "utf-16", {'A', 0, 'B', 0}, CoreTexts::InvalidUtf8Header, 0},
        {"one byte", "utf-16", {0xFF}, IoTexts::IncompleteRead, 256},
        {"empty", "utf-16", {}, IoTexts::IncompleteRead, 256},
        {"unknown encoding", "utf-7", {'A'}, "No codec found for encoding utf-7.", 0},
    };
    for (const Case& c : cases) {
        YMemoryStream stream;
        Fill(stream, c.bytes);
        try {
            // The constructor itself must throw, before any line is read.
            YTextReader reader(stream, c.encoding, 16);
            ADD_FAILURE() << "no exception: " << c.what;
        } catch (const YException& e) {
            EXPECT_EQ(e.GetMessage(), YString(c.message)) << "case: " << c.what;
            EXPECT_EQ(e.GetCode(), c.code) << "case: " << c.what;
        }
    }
}

TEST(YTextReader, EndOfDataThrowsForOtherUsers)
{
    YMemoryStream stream;
    YTextReader reader(stream, "", 8);
    try {
        // Called directly, Refill throws at the end of the data, whereas ReadLine reports the same
        // end by returning false.
        reader.Refill();
        ADD_FAILURE() << "no exception";
    } catch (const YException& e) {
        EXPECT_EQ(e.GetMessage(), YString("No more data in source stream."));
        EXPECT_EQ(e.GetCode(), 256);
        EXPECT_TRUE(e.GetContext().IsEmpty());
    }
}

TEST(YTextReader, ShortReadsNeverSplitAUnit)
{
    // One unit takes two bytes, and the surrogate pair takes four. The final 'c' is half a unit:
    // it must be dropped without spoiling the line "b" before it.
    const Bytes bytes = {0xFF, 0xFE, 'a', 0, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE, 10, 0, 'b', 0, 'c'};
    // Pieces of 1 and 3 bytes end in the middle of units, so the reader has to keep the odd byte
    // and join it with the next read.
    for (int32_t piece : {1, 3}) {
        for (int32_t size : {2, 3, 7}) {
            TrickleStream stream(bytes, piece);
            YTextReader reader(stream, "utf-16", size);
            EXPECT_EQ(ReadAll(reader), (std::vector<std::u16string>{u"a\u20AC\U0001F600", u"b"}))
                << "piece " << piece << ", buffer " << size;
        }
    }
}

TEST(YTextReader, StreamFailureEndsTheLastLine)
{
    TrickleStream stream({'o', 'n', 'e', 10, 't', 'w', 'o'}, 64);
    // Reads of two bytes give "on", "e" with the line feed, and "tw". The next read starts at 6
    // and throws; the reader takes this as the end, so "tw" is still returned as a line and the
    // exception does not reach the caller.
    stream.failAfter = 6;
    YTextReader reader(stream, "utf-8", 2);
    EXPECT_EQ(ReadAll(reader), (std::vector<std::u16string>{u"one", u"tw"}));
}

TEST(YTextReader, CodecCanChangeBetweenLines)
{
    YMemoryStream stream;
    Fill(stream, {'<', '?', '>', 10, 0xE9, 10});
    YTextReader reader(stream, "utf-8", 1024);
    YString line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, YString("<?>"));
    // The first ReadLine has already buffered the whole stream, so the new codec must apply to
    // bytes that were read before the change. That works only if bytes are decoded line by line
    // and not when the buffer is filled. 0xE9 before a line feed is no valid UTF-8, so the old
    // codec could not give this result.
    reader.SetCodec(YEncoding::GetCodec("ISO-8859-1"));
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line.ToStdU16(), u"\u00E9");
}

TEST(YTextReader, ALineKeptFromBeforeSurvivesTheNextRead)
{
    const char* encodings[] = {"utf-8", "ISO-8859-1", "utf-16"};
    for (const char* encoding : encodings) {
        YMemoryStream stream;
        if (std::string(encoding) == "utf-16")
            Fill(stream, {0xFF, 0xFE, 'f', 0, 'i', 0, 'r', 0, 's', 0, 't', 0, 10, 0, 'n', 0, 10, 0});
        else
            Fill(stream, {'f', 'i', 'r', 's', 't', 10, 'n', 10});
        YTextReader reader(stream, encoding, 1024);
        YString line;
        ASSERT_TRUE(reader.ReadLine(line)) << encoding;
        // The copy must keep its text while line is filled again, so a reader that reuses its line
        // storage must not change strings handed out earlier.
        const YString kept = line;
        ASSERT_TRUE(reader.ReadLine(line)) << encoding;
        EXPECT_EQ(kept, YString("first")) << encoding;
        EXPECT_EQ(line, YString("n")) << encoding;
        EXPECT_FALSE(reader.ReadLine(line)) << encoding;
        EXPECT_EQ(kept, YString("first")) << encoding;
    }
}
