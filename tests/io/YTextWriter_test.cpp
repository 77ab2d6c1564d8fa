// YTextWriter: the header goes out at once, text in 1,024-byte pieces, the rest on release;
// detaching, failing streams, and a round trip through YTextReader.
#include "io/YTextWriter.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/YException.h"
#include "io/IoTexts.h"
#include "io/YMemoryStream.h"
#include "io/YTextReader.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Records every write as one piece; refuses writes while failing is set.
class PieceStream : public YStream
{
public:
    // Refuses before it records anything, so a failed write leaves pieces and bytes as they were.
    void Write(const void* data, int32_t count) override
    {
        if (failing) {
            throw YException(YString(), "disk full", 256);
        }
        pieces.push_back(count);
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(data),
                     static_cast<const uint8_t*>(data) + count);
    }

    bool failing = false;
    std::vector<int32_t> pieces;
    Bytes bytes;
};

std::u16string Repeated(const std::u16string& unit, int count)
{
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        text += unit;
    }
    return text;
}

} // namespace

TEST(YTextWriter, Utf16MarkGoesOutAtOnceAndTextInFullPieces)
{
    PieceStream stream;
    {
        YTextWriter writer(stream, "utf16");
        EXPECT_EQ(stream.bytes, (Bytes{0xFF, 0xFE}));
        // The mark arrives as two writes of one byte each, which is why the later piece lists
        // start with two ones.
        EXPECT_EQ(stream.pieces, (std::vector<int32_t>{1, 1}));
        // 512 units of two bytes fill the 1,024-byte buffer exactly. It is not written yet, as a
        // full buffer goes out only when another unit needs room.
        writer.Write(YString::FromUtf16(Repeated(u"a", 512)));
        EXPECT_EQ(stream.pieces.size(), 2u) << "a full buffer waits for the next unit";
        writer.Write("b");
        EXPECT_EQ(stream.pieces, (std::vector<int32_t>{1, 1, 1024}));
        // The buffer holds the "b" (2 bytes) and takes 600 units and the line feed (1,202 bytes),
        // 1,204 in all. One piece of 1,024 goes out and 180 bytes stay until the writer is
        // destroyed at the end of the block.
        writer.WriteLine(YString::FromUtf16(Repeated(u"c", 600)));
        EXPECT_EQ(stream.pieces, (std::vector<int32_t>{1, 1, 1024, 1024}));
    }
    EXPECT_EQ(stream.pieces, (std::vector<int32_t>{1, 1, 1024, 1024, 180}));
    EXPECT_EQ(stream.bytes.size(), 2u + 2 * (512 + 1 + 600 + 1));
}

TEST(YTextWriter, ByteCodecsFillTheBufferToTheLastByte)
{
    PieceStream stream;
    YTextWriter writer(stream, "utf-8");
    EXPECT_TRUE(stream.pieces.empty());
    // 341 three-byte characters end one byte short of 1,024; the next one splits.
    writer.Write(YString::FromUtf16(Repeated(u"\u20AC", 342)));
    EXPECT_EQ(stream.pieces, (std::vector<int32_t>{1024}));
    writer.ReleaseBuffer();
    EXPECT_EQ(stream.pieces, (std::vector<int32_t>{1024, 2}));
    EXPECT_EQ(stream.bytes.size(), 342u * 3);
}

TEST(YTextWriter, DetachWritesOncePieceAndForgetsTheStream)
{
    PieceStream stream;
    YTextWriter writer(stream, "windows-1252");
    writer.WriteLine(YString::FromUtf16(u"\u20AC1"));
    writer.Detach();
    // Three bytes in one piece: the euro sign is the single byte 0x80 in this code page, and
    // WriteLine ends the line with a bare line feed.
    EXPECT_EQ(stream.pieces, (std::vector<int32_t>{3}));
    EXPECT_EQ(stream.bytes, (Bytes{0x80, '1', 10}));
    EXPECT_EQ(writer.GetStream(), nullptr);
    EXPECT_EQ(writer.GetCodec(), nullptr);

    // The kept buffer serves the next stream.
    PieceStream next;
    writer.Attach(next, "utf-16");
    writer.Write("x");
    writer.Detach();
    EXPECT_EQ(next.bytes, (Bytes{0xFF, 0xFE, 'x', 0}));
    // The first stream has received nothing more, so the text written after Attach went to the new
    // stream alone.
    EXPECT_EQ(stream.pieces.size(), 1u);
}

TEST(YTextWriter, UnknownEncodingWritesNothing)
{
    PieceStream stream;
    // The encoding is looked up before any byte goes out, so an unknown name leaves the stream
    // untouched.
    EXPECT_THROW(YTextWriter(stream, "utf-32"), YException);
    EXPECT_TRUE(stream.bytes.empty());
}

TEST(YTextWriter, FailingStreamPassesOutAndKeepsTheBytes)
{
    PieceStream stream;
    YTextWriter writer(stream, "utf-8");
    // Fills the buffer to the last byte, so that the next character is the one that forces a
    // write.
    writer.Write(YString::FromUtf16(Repeated(u"a", 1024)));
    stream.failing = true;
    EXPECT_THROW(writer.Write("b"), YException);
    // The failed write drops nothing from the buffer and does not add the "b" either. The same
    // call can therefore be repeated: 1,024 + 1 bytes arrive in the end, with none lost or
    // doubled.
    EXPECT_EQ(writer.count, 1024);
    stream.failing = false;
    writer.Write("b");
    writer.ReleaseBuffer();
    EXPECT_EQ(stream.bytes.size(), 1025u);
}

TEST(YTextWriter, DestructorSurvivesAFailingStream)
{
    PieceStream stream;
    {
        YTextWriter writer(stream, "utf-8");
        writer.Write("lost");
        // Set after the text is written, which is possible because four bytes only sit in the
        // buffer. The write then fails in the destructor, which must swallow the exception, as one
        // leaving a destructor ends the program; the text is lost.
        stream.failing = true;
    }
    EXPECT_TRUE(stream.bytes.empty());
}

TEST(YTextWriter, RoundTripsThroughTheReader)
{
    // The long line has 2,000 characters, more than a 1,024-byte piece of the writer and the
    // 100-byte buffer of the reader, so it crosses many borders in both. The empty line must come
    // back as a line of its own.
    const std::vector<std::u16string> lines = {u"plain", u"", u"\u00E9t\u00E9 \u20AC",
                                               u"\U0001F600\U0010FE01x", Repeated(u"long ", 400)};
    for (const char* encoding : {"utf-8", "utf-16"}) {
        YMemoryStream stream;
        {
            // The writer lives in its own block, because its destructor writes the rest and this
            // has to happen before the stream is rewound.
            YTextWriter writer(stream, encoding);
            for (const std::u16string& line : lines) {
                writer.WriteLine(YString::FromUtf16(line));
            }
        }
        stream.Seek(0, YStream::FromStart);
        YTextReader reader(stream, encoding, 100);
        std::vector<std::u16string> read;
        YString line;
        while (reader.ReadLine(line)) {
            read.push_back(line.ToStdU16());
        }
        EXPECT_EQ(read, lines) << "encoding: " << encoding;
    }
}

TEST(YTextWriter, WritingAfterReleaseMakesANewBuffer)
{
    PieceStream stream;
    YTextWriter writer(stream, "utf-8");
    writer.Write(YString("one"));
    writer.ReleaseBuffer();
    writer.Write(YString("two"));
    writer.Detach();
    EXPECT_EQ(stream.bytes, (Bytes{'o', 'n', 'e', 't', 'w', 'o'}));
    try {
        // Detach left the writer without a stream, so writing now throws instead of filling a
        // buffer that has nowhere to go.
        writer.Write(YString("three"));
        ADD_FAILURE() << "a writer without a stream wrote";
    } catch (const YException& error) {
        EXPECT_EQ(error.GetMessage(), YString(IoTexts::TextWriterNotAttached));
    }
}

// A lone surrogate before a line feed: the stream's own text writing and the writer give the
// same bytes, and the line feed and the next line survive.
TEST(YTextWriter, LoneSurrogatesKeepTheNextCharacterInBothWriters)
{
    const YString text = YString::FromUtf16(u"one\xD800\ntwo\xDC00\xDCE9!");
    YMemoryStream direct;
    direct.WriteText(text);
    PieceStream buffered;
    {
        YTextWriter writer(buffered, "utf-8");
        writer.Write(text);
    }
    // Each lone surrogate becomes U+FFFD, the three bytes EF BF BD, and takes nothing of what
    // follows: the line feed stays after the first one, and the last two give one replacement
    // each.
    const Bytes expected = {'o', 'n',  'e',  0xEF, 0xBF, 0xBD, 10,   't', 'w',
                            'o', 0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD, '!'};
    EXPECT_EQ(buffered.bytes, expected);
    Bytes written(static_cast<size_t>(direct.GetSize()));
    direct.Seek(0, YStream::FromStart);
    direct.Read(written.data(), static_cast<int32_t>(written.size()));
    EXPECT_EQ(written, expected);

    // The comparison above read to the end, so the stream is rewound once more for the reader.
    direct.Seek(0, YStream::FromStart);
    YTextReader reader(direct, "utf-8", 1024);
    YString line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line.ToStdU16(), u"one\uFFFD");
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line.ToStdU16(), u"two\uFFFD\uFFFD!");
}
