// Byte content of elements: plain and deflated hexadecimal text, into streams and buffers.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "XmlTestSupport.h"
#include "io/YMemoryStream.h"
#include "xml/XmlTexts.h"
#include "xml/YXmlItem.h"

namespace {

using namespace xmltest;
using streamtest::Bytes;
using streamtest::ExpectYException;
using streamtest::Pattern;

Bytes StreamBytes(YMemoryStream& stream)
{
    // Takes the bytes from the stream's block and not through Read, so the result is the whole
    // content wherever the stream stands, and the position isn't moved.
    const uint8_t* data = stream.GetSharedBlock().GetData();
    return Bytes(data, data + stream.GetSize());
}

TEST(YXmlContent, PlainContentIsUpperCaseHexadecimal)
{
    const uint8_t bytes[] = {0x00, 0xAB, 0x10};
    YXmlItem item("data");
    item.WriteContentFromBuffer(bytes, 3, false);
    // Each byte takes two digits, with the leading zero kept: 0x00 gives 00.
    EXPECT_EQ(item.text.ToStdUtf8(), "00AB10");

    struct Case
    {
        const char* name;
        int32_t count;
        Bytes expected; // the buffer starts as 0xEE everywhere
    };
    // The text holds three bytes. For plain content the count is only an upper limit: too small a
    // buffer cuts the content short, and too large a one is no error, unlike the deflated case in
    // DeflatedContent.
    const Case cases[] = {
        {"shorter buffer takes the first bytes", 2, {0x00, 0xAB}},
        {"exact buffer", 3, {0x00, 0xAB, 0x10}},
        {"longer buffer keeps the rest", 5, {0x00, 0xAB, 0x10, 0xEE, 0xEE}},
    };
    for (const Case& c : cases) {
        Bytes buffer(static_cast<size_t>(c.count), 0xEE);
        item.ReadContentToBuffer(buffer.data(), c.count, false);
        EXPECT_EQ(buffer, c.expected) << c.name;
    }

    // Lower-case digits read as well; an odd digit at the end is dropped.
    item.text = "ab1";
    uint8_t one = 0;
    item.ReadContentToBuffer(&one, 1, false);
    EXPECT_EQ(one, 0xAB);
}

TEST(YXmlContent, ContentRoundTripsPlainAndDeflated)
{
    for (const bool compress : {false, true}) {
        for (const size_t size : {size_t{0}, size_t{1}, size_t{1000}, size_t{70000}}) {
            const Bytes original = Pattern(size);
            YMemoryStream source;
            // An empty vector may give a null data pointer, so nothing is written for size 0 and
            // the source stays an empty stream.
            if (size > 0) {
                source.Write(original.data(), static_cast<int32_t>(size));
            }
            // The source is read from its start wherever it stands.
            source.Seek(static_cast<int64_t>(size / 2), YStream::FromStart);
            YXmlItem item("data");
            item.WriteContent(source, compress);
            if (!compress) {
                // Two digits per byte, so 1000 bytes give 2000 characters. The deflated length
                // depends on the data and isn't checked.
                EXPECT_EQ(item.text.GetLength(), static_cast<int32_t>(2 * size));
            }

            // Through a written and reread document.
            YXmlItem root("root");
            // The text is copied into a fresh sub-item because item is a local object, while the
            // root takes sub-items made with new.
            root.AddSubItem(new YXmlItem(item.name))->text = item.text;
            YXmlItem reread;
            // Writing and parsing must leave the digits unchanged, since the byte content is
            // rebuilt from them alone.
            ASSERT_TRUE(Parse(reread, Save(root, false)));
            const YXmlItem& back = *reread.GetSubItem(0);

            YMemoryStream target;
            back.ReadContent(target, compress);
            EXPECT_EQ(StreamBytes(target), original) << "compress " << compress << ", size " << size;

            Bytes buffer(size);
            back.ReadContentToBuffer(buffer.data(), static_cast<int32_t>(size), compress);
            EXPECT_EQ(buffer, original) << "compress " << compress << ", size " << size;
        }
    }
}

TEST(YXmlContent, DeflatedContent)
{
    const Bytes zeros(1000, 0);
    YXmlItem item("data");
    item.WriteContentFromBuffer(zeros.data(), 1000, true);
    EXPECT_EQ(item.text.Mid(0, 4).ToStdUtf8(), "78DA"); // the zlib header of the highest level
    // Plain text for these bytes would be 2000 digits long, so a length below 100 shows that they
    // were really deflated.
    EXPECT_LT(item.text.GetLength(), 100);

    // One byte longer than the content, so the failing read further down, which asks for 1001
    // bytes, still stays within the buffer.
    Bytes buffer(1001, 0xEE);
    item.ReadContentToBuffer(buffer.data(), 1000, true);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 1000), zeros);
    ExpectYException([&] { item.ReadContentToBuffer(buffer.data(), 1001, true); },
                     XmlTexts::ValueFormatIncorrect, 0, "one byte more than the content");

    YXmlItem broken("data");
    // The digits are valid hexadecimal but don't start with a zlib header, so the failure comes
    // from inflating. Both the buffer and the stream path must throw.
    broken.text = "00112233";
    EXPECT_THROW(broken.ReadContentToBuffer(buffer.data(), 4, true), YException);
    YMemoryStream target;
    EXPECT_THROW(broken.ReadContent(target, true), YException);
}

TEST(YXmlContent, ReadContentSeeksBackToWhereItStarted)
{
    for (const bool compressed : {false, true}) {
        const uint8_t bytes[] = {1, 2, 3, 4};
        YXmlItem item("data");
        item.WriteContentFromBuffer(bytes, 4, compressed);
        YMemoryStream target;
        // Ten bytes ahead of the content make the starting position differ from 0, so going back
        // to where the read started can be told from going back to the beginning.
        const Bytes prefix(10, 0x55);
        target.Write(prefix.data(), 10);
        item.ReadContent(target, compressed);
        // Position 10 is where the content begins, so the caller can read it at once. Left at the
        // end, the Read below would return nothing.
        EXPECT_EQ(target.GetPosition(), 10) << "compressed " << compressed;
        uint8_t read[4] = {};
        EXPECT_EQ(target.Read(read, 4), 4);
        EXPECT_EQ(std::memcmp(read, bytes, 4), 0) << "compressed " << compressed;
        // The ten bytes of the prefix plus the four of the content: the content was written after
        // the prefix and not over it.
        EXPECT_EQ(target.GetSize(), 14);
    }
}

} // namespace
