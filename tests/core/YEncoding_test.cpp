// Text codecs: lookup, decoding and encoding of each codec, Write into a buffered output and
// ReadLine over a buffered input.
#include "core/YEncoding.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CoreTexts.h"
#include "core/YCodePages.h"
#include "core/YException.h"

namespace {

using Bytes = std::vector<uint8_t>;

YSharedByteBlock Block(const Bytes& bytes)
{
    // For an empty vector data() may be null, so FromBytes is also reached with size 0 and a null
    // pointer.
    return YSharedByteBlock::FromBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
}

Bytes BytesOf(const YSharedByteBlock& block)
{
    // The size includes the terminator when the encoder was asked for one, so expected bytes must
    // list it too.
    return Bytes(block.GetData(), block.GetData() + block.GetSize());
}

YString Text(const std::u16string& units)
{
    return YString::FromUtf16(units);
}

// Input that hands out its bytes a few at a time, then reports the end as the reader does.
class ChunkedInput : public YEncoding::BufferedInput
{
public:
    ChunkedInput(Bytes bytes, int32_t chunk)
        : m_bytes(std::move(bytes)), m_storage(static_cast<size_t>(chunk))
    {
        // The codec reads through this pointer, so m_storage must keep its size for the life of
        // the object.
        buffer = m_storage.data();
        capacity = chunk;
    }

    // Starts over at the front of the buffer, so bytes not yet read would be lost; a caller that
    // still needs some has to use Compact.
    void Refill() override
    {
        position = 0;
        filled = Take(0, capacity);
        if (filled == 0) {
            throw YException(YString(), CoreTexts::NoMoreData, 256);
        }
    }

    // Makes sure that at least n unread bytes lie in a row. With capacity 3, position 2, filled 3
    // and n = 2, one byte is unread: it moves to the front and up to two more are fetched behind
    // it.
    void Compact(int32_t n) override
    {
        if (position <= filled - n) {
            return;
        }
        const int32_t unread = filled - position;
        // The unread bytes move first, so that all the room left is behind them and can be filled
        // in one go.
        std::copy(buffer + position, buffer + filled, buffer);
        position = 0;
        filled = unread;
        // n must not exceed the capacity: with a full buffer Take is asked for 0 bytes, returns 0,
        // and the end would be reported although data remains.
        while (filled < n) {
            const int32_t read = Take(filled, capacity - filled);
            if (read == 0) {
                throw YException(YString(), CoreTexts::NoMoreData, 256);
            }
            filled += read;
        }
    }

private:
    // Returns fewer bytes than asked for at the end of the data, and 0 once it is used up. m_next
    // grows by exactly what was copied, so it cannot pass the size and the subtraction cannot
    // wrap.
    int32_t Take(int32_t at, int32_t count)
    {
        const int32_t n = std::min<int32_t>(count, static_cast<int32_t>(m_bytes.size() - m_next));
        std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_next), n, buffer + at);
        m_next += static_cast<size_t>(n);
        return n;
    }

    Bytes m_bytes;
    std::vector<uint8_t> m_storage;
    size_t m_next = 0;
};

// Output that records every flushed piece.
class RecordingOutput : public YEncoding::BufferedOutput
{
public:
    explicit RecordingOutput(int32_t size) : m_storage(static_cast<size_t>(size))
    {
        buffer = m_storage.data();
        capacity = size;
    }

    // Throws before it touches count or the buffer, so a refused flush leaves the pending bytes in
    // place for a later one.
    void FlushBuffer() override
    {
        if (failing) {
            throw YException(YString(), "refused", 256);
        }
        pieces.push_back(count);
        written.insert(written.end(), buffer, buffer + count);
        // Resetting count is what gives the codec its room back.
        count = 0;
    }

    // Adds the bytes still waiting in the buffer to the flushed ones, so a test sees the whole
    // output without a final flush.
    Bytes All()
    {
        Bytes all = written;
        all.insert(all.end(), buffer, buffer + count);
        return all;
    }

    bool failing = false;
    // The size of each flush in order, which shows where a codec chose to cut its output.
    std::vector<int32_t> pieces;
    Bytes written;

private:
    std::vector<uint8_t> m_storage;
};

std::vector<std::u16string> ReadLines(const YEncoding::Codec& codec, const Bytes& bytes, int32_t chunk)
{
    ChunkedInput input(bytes, chunk);
    std::vector<std::u16string> lines;
    YString line;
    // A last line without a line feed still comes back as a line; false means that nothing was
    // left.
    while (codec.ReadLine(input, line)) {
        lines.push_back(line.ToStdU16());
    }
    // The call that returns false must also clear the line, or the text of the previous one would
    // remain in it.
    EXPECT_TRUE(line.IsEmpty());
    return lines;
}

} // namespace

TEST(YEncoding, GetCodecFindsNamesWhateverTheirCase)
{
    struct Case
    {
        const char* name;
        const char* codec;
    };
    // An empty name selects the ascii codec, and aliases lead to the codec's own name: HP-ROMAN8
    // gives roman8. The word ascii itself is no valid lookup name, as the test of unknown names
    // shows.
    const Case cases[] = {
        {"", "ascii"},
        {"UTF-8", "utf8"},
        {"utf8", "utf8"},
        {"uTf-8", "utf8"},
        {"Utf-16", "utf16"},
        {"UTF16", "utf16"},
        {"iso-8859-1", "windows-1252"},
        {"KOI8-R", "KOI8-R"},
        {"koi8-ru", "KOI8-U"},
        {"roman8", "roman8"},
        {"HP-ROMAN8", "roman8"},
        {"iso 8859-8-i", "ISO-8859-8"},
        {"ISO-8859-10:1992", "ISO-8859-10"},
        {"apple roman", "Apple Roman"},
        {"Cp1252", "windows-1252"},
        {"asmo-708", "ISO-8859-6"},
        {"latin10", "ISO-8859-16"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(YEncoding::GetCodec(c.name).Name(), YString(c.codec)) << "name: " << c.name;
    }
    // Compares addresses: the lookup must return the same codec object as the direct getter, not
    // an equal one.
    EXPECT_EQ(&YEncoding::GetCodec(""), &YEncoding::GetASCIICodec());
    EXPECT_EQ(&YEncoding::GetCodec("utf-8"), &YEncoding::GetUTF8Codec());
    EXPECT_EQ(&YEncoding::GetCodec("utf-16"), &YEncoding::GetUTF16Codec());
}

TEST(YEncoding, EveryNameOfEveryPageFindsItsPage)
{
    for (const YCodePageTable& table : YCodePageTables) {
        for (const char* name : table.names) {
            // Pages differ in how many aliases they have, and unused slots are null. Slot 0 is the
            // name that the codec reports.
            if (name != nullptr) {
                EXPECT_EQ(YEncoding::GetCodec(name).Name(), YString(table.names[0])) << "name: " << name;
            }
        }
    }
}

TEST(YEncoding, UnknownNamesThrow)
{
    // The near misses matter here: the last name differs from a valid one only by a leading blank,
    // so the lookup must not trim.
    for (const char* name : {"latin1", "ascii", "utf-32", "ISO-8859-15", "KOI8", " utf-8"}) {
        try {
            YEncoding::GetCodec(name);
            ADD_FAILURE() << "no exception for " << name;
        } catch (const YException& e) {
            EXPECT_EQ(e.GetMessage(),
                      YString::Concat(YString::Concat("No codec found for encoding ", name), "."))
                << "name: " << name;
            EXPECT_EQ(e.GetCode(), 0);
            EXPECT_TRUE(e.GetContext().IsEmpty());
        }
    }
}

TEST(YEncoding, DecodesBytes)
{
    struct Case
    {
        const char* what;
        // A lookup name, so the rows with an empty string run the ascii codec.
        const char* codec;
        Bytes bytes;
        std::u16string text;
    };
    // A broken UTF-8 sequence gives one U+0001 and swallows the byte that broke it: E2 82 41 42
    // becomes U+0001 and B, without the A. No range check follows: C1 A1 is 1 * 64 + 0x21 = 0x61,
    // the letter a. F7 BF BF BF is 0x1FFFFF; less 0x10000 that is 0x1EFFFF, whose upper part 0x7BF
    // added to 0xD800 gives DFBF and whose lower ten bits give DFFF.
    const Case cases[] = {
        {"utf8 byte-order mark dropped", "utf-8", {0xEF, 0xBB, 0xBF, 0x41}, u"A"},
        {"utf8 mark inside the text dropped", "utf-8", {0x41, 0xEF, 0xBB, 0xBF, 0x42}, u"AB"},
        {"utf8 broken sequence", "utf-8", {0xC3, 0x41}, u"\u0001"},
        {"utf8 broken then fine", "utf-8", {0xE2, 0x82, 0x41, 0x42}, u"\u0001B"},
        {"utf8 supplementary", "utf-8", {0xF0, 0x9F, 0x98, 0x80}, u"\U0001F600"},
        {"utf8 ends at a 0 byte", "utf-8", {0x41, 0x00, 0x42}, u"A"},
        {"utf8 0 inside a sequence", "utf-8", {0xC3, 0x00, 0x42}, u"\u0001B"},
        {"utf8 stray continuation skipped", "utf-8", {0x80, 0x41, 0xBF}, u"A"},
        {"utf8 F8-FF skipped", "utf-8", {0xF8, 0xFF, 0x41}, u"A"},
        {"utf8 truncated at the end", "utf-8", {0x41, 0xE2, 0x82}, u"A"},
        {"utf8 two and three bytes", "utf-8", {0xC3, 0xA9, 0xE2, 0x82, 0xAC}, u"\u00E9\u20AC"},
        {"utf8 overlong decodes", "utf-8", {0xC1, 0xA1}, u"a"},
        {"utf8 surrogate value decodes", "utf-8", {0xED, 0xA0, 0x80}, u"\xD800"},
        {"utf8 beyond U+10FFFF", "utf-8", {0xF7, 0xBF, 0xBF, 0xBF}, u"\xDFBF\xDFFF"},
        {"utf8 empty", "utf-8", {}, u""},
        {"ascii widens", "", {0x41, 0xE9}, u"A\xFFE9"},
        {"ascii ends at 0", "", {0x41, 0x00, 0x42}, u"A"},
        {"utf16 units", "utf-16", {0x41, 0x00, 0xAC, 0x20}, u"A\u20AC"},
        {"utf16 keeps a mark", "utf-16", {0xFF, 0xFE, 0x41, 0x00}, u"\uFEFFA"},
        {"utf16 odd byte dropped", "utf-16", {0x41, 0x00, 0x42}, u"A"},
        {"utf16 ends at 0 unit", "utf-16", {0x41, 0x00, 0x00, 0x00, 0x42, 0x00}, u"A"},
        {"utf16 pair", "utf-16", {0x3D, 0xD8, 0x00, 0xDE}, u"\U0001F600"},
        {"1252 euro", "windows-1252", {0x80, 0x41}, u"\u20ACA"},
        {"1252 undefined", "windows-1252", {0x81}, u"\uFFFD"},
        {"1252 ends at 0", "windows-1252", {0xE9, 0x00, 0xE9}, u"\u00E9"},
        {"koi8-r", "KOI8-R", {0xC1, 0xE1}, u"\u0430\u0410"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(YEncoding::GetCodec(c.codec).Decode(Block(c.bytes)).ToStdU16(), c.text)
            << "case: " << c.what;
    }
}

TEST(YEncoding, EncodesText)
{
    struct Case
    {
        const char* what;
        const char* codec;
        YString text;
        // Asks for a closing zero as wide as the codec's unit: one byte for the byte codecs, two
        // for UTF-16.
        bool terminated;
        Bytes bytes;
    };
    // A narrow literal widens its bytes as signed values, so "\xE9" is U+FFE9 and its UTF-8 form
    // is EF BF A9. In ascii, U+00E9 folds to e, while U+0142 keeps just its low byte 0x42. Of two
    // high surrogates before a low one, the first becomes U+FFFD and the second forms the pair
    // U+10000, F0 90 80 80. Some literals are split because a hex escape also takes in the hex
    // digits after it.
    const Case cases[] = {
        {"utf8 ascii", "utf-8", "Ab", false, {0x41, 0x62}},
        {"utf8 terminated", "utf-8", "A", true, {0x41, 0x00}},
        {"utf8 empty terminated", "utf-8", "", true, {0x00}},
        {"utf8 empty", "utf-8", "", false, {}},
        {"utf8 euro", "utf-8", Text(u"\u20AC"), false, {0xE2, 0x82, 0xAC}},
        {"utf8 two bytes", "utf-8", Text(u"\u00E9\u07FF"), false, {0xC3, 0xA9, 0xDF, 0xBF}},
        {"utf8 pair", "utf-8", Text(u"\U0001F600"), false, {0xF0, 0x9F, 0x98, 0x80}},
        {"utf8 highest", "utf-8", Text(u"\U0010FFFF"), false, {0xF4, 0x8F, 0xBF, 0xBF}},
        // A surrogate without its partner is U+FFFD and keeps the character after it.
        {"utf8 unpaired high then B",
         "utf-8",
         Text(u"A\xD800"
              u"B"),
         false,
         {0x41, 0xEF, 0xBF, 0xBD, 0x42}},
        {"utf8 lone low", "utf-8", Text(u"\xDC00"), false, {0xEF, 0xBF, 0xBD}},
        {"utf8 carried byte", "utf-8", Text(u"\xDCE9"), false, {0xEF, 0xBF, 0xBD}},
        {"utf8 high at the end", "utf-8", Text(u"A\xDBFF"), false, {0x41, 0xEF, 0xBF, 0xBD}},
        {"utf8 two highs",
         "utf-8",
         Text(u"\xD800\xD800\xDC00Z"),
         false,
         {0xEF, 0xBF, 0xBD, 0xF0, 0x90, 0x80, 0x80, 0x5A}},
        // Plane-16 private use: encoded like every other supplementary character.
        {"utf8 U+10FE01",
         "utf-8",
         Text(u"\U0010FE01"
              u"AB"),
         false,
         {0xF4, 0x8F, 0xB8, 0x81, 0x41, 0x42}},
        {"utf8 U+10FEFF", "utf-8", Text(u"\U0010FEFFA"), false, {0xF4, 0x8F, 0xBB, 0xBF, 0x41}},
        {"utf8 U+10FE00", "utf-8", Text(u"\U0010FE00A"), false, {0xF4, 0x8F, 0xB8, 0x80, 0x41}},
        {"utf8 literal widened", "utf-8", "\xE9", false, {0xEF, 0xBF, 0xA9}},
        {"ascii folds accents", "", Text(u"\u00E9\u0142A"), false, {0x65, 0x42, 0x41}},
        {"ascii terminated", "", "A", true, {0x41, 0x00}},
        {"utf16 units", "utf-16", Text(u"A\u20AC"), false, {0x41, 0x00, 0xAC, 0x20}},
        {"utf16 terminated", "utf-16", Text(u"A"), true, {0x41, 0x00, 0x00, 0x00}},
        {"utf16 literal", "utf-16", "A", true, {0x41, 0x00, 0x00, 0x00}},
        {"1252 euro", "windows-1252", Text(u"\u20ACa\u00E9"), false, {0x80, 0x61, 0xE9}},
        {"1252 drops what it lacks", "windows-1252", Text(u"a\u0100b"), true, {0x61, 0x62, 0x00}},
        {"koi8-r", "KOI8-R", Text(u"\u0430\u0410"), false, {0xC1, 0xE1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BytesOf(YEncoding::GetCodec(c.codec).Encode(c.text, c.terminated)), c.bytes)
            << "case: " << c.what;
    }
}

TEST(YEncoding, EncodedBlockOutlivesItsText)
{
    // The text is a temporary that ends with this statement, so a block that merely pointed at its
    // units would be dangling when the next line decodes it.
    YSharedByteBlock block = YEncoding::GetUTF16Codec().Encode(Text(u"owned text"), false);
    EXPECT_EQ(YEncoding::GetUTF16Codec().Decode(block), Text(u"owned text"));
}

TEST(YEncoding, UndefinedCharacterEncodesToOneOfItsBytes)
{
    // The five bytes that this page leaves undefined. They all decode to U+FFFD, so the way back
    // has five equally valid answers and the test accepts each of them.
    const Bytes undefined = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
    const Bytes bytes = BytesOf(YEncoding::GetCodec("windows-1252").Encode(Text(u"\uFFFD"), false));
    // Stops the test here if nothing was encoded, since bytes[0] is read next.
    ASSERT_EQ(bytes.size(), 1u);
    EXPECT_NE(std::find(undefined.begin(), undefined.end(), bytes[0]), undefined.end());
}

TEST(YEncoding, EveryPageRoundTripsItsCharacters)
{
    for (const YCodePageTable& table : YCodePageTables) {
        const YEncoding::Codec& codec = YEncoding::GetCodec(table.names[0]);
        Bytes all;
        // Begins at 1 because a 0 byte ends the decoded text.
        for (int byte = 1; byte < 256; ++byte) {
            // The table covers just the upper half, so byte 0x80 is entry 0. Undefined bytes are
            // left out because several may share U+FFFD, and encoding could not tell which one it
            // came from.
            if (byte < 0x80 || table.characters[byte - 0x80] != 0xFFFD) {
                all.push_back(static_cast<uint8_t>(byte));
            }
        }
        const YString text = codec.Decode(Block(all));
        // Each byte must give exactly one unit; a dropped or doubled character shows here before
        // the contents are compared.
        ASSERT_EQ(text.GetLength(), static_cast<int32_t>(all.size())) << table.names[0];
        EXPECT_EQ(BytesOf(codec.Encode(text, false)), all) << "page: " << table.names[0];
        RecordingOutput output(1024);
        // Write has to agree with Encode for the same text.
        codec.Write(output, text);
        EXPECT_EQ(output.All(), all) << "page: " << table.names[0];
    }
}

TEST(YEncoding, UnicodeCodecsRoundTripEverySupplementaryPlane)
{
    std::u16string text;
    // The values sit on both sides of each change in UTF-8 length (7F and 80, 7FF and 800, FFFF
    // and 10000) and at the edges of the surrogate range. U+0000 and U+FEFF are absent because the
    // UTF-8 decoder ends at the one and drops the other.
    for (char32_t code :
         {U'\u0001', U'\u007F', U'\u0080', U'\u07FF', U'\u0800', U'\uD7FF', U'\uE000', U'\uFFFF',
          U'\U00010000', U'\U0010FDFF', U'\U0010FE01', U'\U0010FE80', U'\U0010FEFF', U'\U0010FFFF'}) {
        if (code > 0xFFFF) {
            // Ten bits go into each half. For U+10FE01, less 0x10000, 0xFFE01 remains: the upper
            // ten bits 0x3FF give DBFF, the lower ten 0x201 give DE01.
            text.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(code));
        }
        // A plain character after each tested one reveals a codec that swallows or damages its
        // neighbour.
        text.push_back(u'.');
    }
    for (const char* name : {"utf-8", "utf-16"}) {
        const YEncoding::Codec& codec = YEncoding::GetCodec(name);
        EXPECT_EQ(codec.Decode(codec.Encode(Text(text), false)).ToStdU16(), text) << "codec: " << name;
    }
    // The one place where the two UTF-8 paths must agree with a third party.
    const std::string utf8 = Text(text).ToStdUtf8();
    EXPECT_EQ(BytesOf(YEncoding::GetUTF8Codec().Encode(Text(text), false)), Bytes(utf8.begin(), utf8.end()));
}

TEST(YEncoding, WriteEncodesWithoutFolding)
{
    struct Case
    {
        const char* what;
        const char* codec;
        YString text;
        Bytes bytes;
    };
    // Unlike Encode, the ascii codec does not fold here: each unit is cut to its low byte, so
    // U+0142 gives 0x42 and U+FFE9 gives 0xE9. A table codec still leaves out what its page lacks:
    // U+00E9 is missing from ISO-8859-5, so that row yields two bytes for three characters.
    const Case cases[] = {
        {"ascii low byte", "", Text(u"\u0142"), {0x42}},
        {"ascii widened byte back", "", Text(u"\uFFE9"), {0xE9}},
        {"ascii literal", "", "a\xE9", {0x61, 0xE9}},
        {"utf8", "utf-8", Text(u"\u20AC\U0001F600"), {0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}},
        {"utf8 unpaired replaced",
         "utf-8",
         Text(u"\xDC00"
              u"A\xD800\n"),
         {0xEF, 0xBF, 0xBD, 0x41, 0xEF, 0xBF, 0xBD, 0x0A}},
        {"utf16 low byte first", "utf-16", Text(u"\u20AC"), {0xAC, 0x20}},
        {"table", "ISO-8859-5", Text(u"\u0410x\u00E9"), {0xB0, 0x78}},
    };
    for (const Case& c : cases) {
        RecordingOutput output(1024);
        YEncoding::GetCodec(c.codec).Write(output, c.text);
        EXPECT_EQ(output.All(), c.bytes) << "case: " << c.what;
    }
}

TEST(YEncoding, AsciiDecodeAndWriteRoundTripHighBytes)
{
    // As a signed byte 0xE9 is -23, and widened to 16 bits that is 0xFFE9. Write takes the low
    // byte again, so the round trip loses nothing.
    const YString text = YEncoding::GetASCIICodec().Decode(Block({0xE9}));
    EXPECT_EQ(text.ToStdU16(), u"\uFFE9");
    RecordingOutput output(16);
    YEncoding::GetASCIICodec().Write(output, text);
    EXPECT_EQ(output.All(), Bytes{0xE9});
}

TEST(YEncoding, WriteLineAppendsALineFeed)
{
    struct Case
    {
        const char* codec;
        Bytes bytes;
    };
    // The line feed goes through the codec as well, so it is one byte in the byte codecs and 0A 00
    // in UTF-16. No carriage return is added.
    const Case cases[] = {
        {"", {0x61, 0x0A}},
        {"utf-8", {0x61, 0x0A}},
        {"utf-16", {0x61, 0x00, 0x0A, 0x00}},
        {"IBM866", {0x61, 0x0A}},
    };
    for (const Case& c : cases) {
        RecordingOutput output(64);
        YEncoding::GetCodec(c.codec).WriteLine(output, "a");
        EXPECT_EQ(output.All(), c.bytes) << "codec: " << c.codec;
    }
}

TEST(YEncoding, WriteFlushesOnlyFullBuffers)
{
    // Byte codecs fill the buffer to the last byte, even inside a character.
    RecordingOutput utf8(4);
    // The text makes 2 + 3 + 3 + 1 = 9 bytes. The first flush ends two bytes into the first euro
    // sign, the second ends with the second euro sign, and the 9th byte stays in the buffer.
    YEncoding::GetUTF8Codec().Write(utf8, Text(u"ab\u20AC\u20ACc"));
    EXPECT_EQ(utf8.pieces, (std::vector<int32_t>{4, 4}));
    EXPECT_EQ(utf8.All(), (Bytes{0x61, 0x62, 0xE2, 0x82, 0xAC, 0xE2, 0x82, 0xAC, 0x63}));

    // UTF-16 keeps both bytes of a unit together.
    RecordingOutput utf16(5);
    // Two units fill 4 of the 5 bytes and the third does not fit into the one left, so the flush
    // comes at 4. Of the 10 bytes, 2 remain pending at the end.
    YEncoding::GetUTF16Codec().Write(utf16, Text(u"abcde"));
    EXPECT_EQ(utf16.pieces, (std::vector<int32_t>{4, 4}));
    EXPECT_EQ(utf16.count, 2);
}

TEST(YEncoding, FailingFlushKeepsTheBufferedBytes)
{
    RecordingOutput output(2);
    output.failing = true;
    // The first two letters fill the buffer, and the third needs a flush, which is refused.
    EXPECT_THROW(YEncoding::GetUTF8Codec().Write(output, "abc"), YException);
    EXPECT_EQ(output.count, 2);
    output.failing = false;
    // The letter that failed was not stored, so it is written once more here; the result holds it
    // once, which shows that nothing was lost or doubled.
    YEncoding::GetUTF8Codec().Write(output, "c");
    EXPECT_EQ(output.All(), (Bytes{0x61, 0x62, 0x63}));
}

TEST(YEncoding, ReadLineSplitsLines)
{
    struct Case
    {
        const char* what;
        const char* codec;
        Bytes bytes;
        std::vector<std::u16string> lines;
    };
    // The round brackets matter: in braces this would be a vector of two elements, 200 and x.
    const Bytes twoHundred(200, 'x');
    // Carriage returns vanish wherever they stand, so a lone one leaves no line at all. A line
    // feed inside a broken UTF-8 sequence is swallowed with it: C3, 10, a, 10 is one line, U+0001
    // and a. In UTF-16 the whole unit counts, so 0A 0A is the character U+0A0A and not a line end.
    const Case cases[] = {
        {"crlf", "utf-8", {'a', 'b', 13, 10, 'x', 'y'}, {u"ab", u"xy"}},
        {"lf at the end", "utf-8", {'a', 10}, {u"a"}},
        {"empty lines kept", "utf-8", {10, 10, 'a'}, {u"", u"", u"a"}},
        {"cr dropped anywhere", "utf-8", {'a', 13, 'b', 13}, {u"ab"}},
        {"lone cr", "utf-8", {13}, {}},
        {"no data", "utf-8", {}, {}},
        {"0 ends a line", "utf-8", {'a', 0, 'b'}, {u"a", u"b"}},
        {"long line", "utf-8", twoHundred, {std::u16string(200, u'x')}},
        {"utf8 across refills",
         "utf-8",
         {0xE2, 0x82, 0xAC, 10, 0xF0, 0x9F, 0x98, 0x80},
         {u"\u20AC", u"\U0001F600"}},
        {"utf8 lf breaks a sequence", "utf-8", {0xC3, 10, 'a', 10}, {u"\u0001a"}},
        {"utf8 mark dropped", "utf-8", {0xEF, 0xBB, 0xBF, 'a', 10}, {u"a"}},
        {"ascii widens", "", {0xE9, 13, 10}, {u"\uFFE9"}},
        {"table", "windows-1251", {0xC0, 10, 0x98}, {u"\u0410", u"\uFFFD"}},
        {"utf16", "utf-16", {'A', 0, 13, 0, 10, 0, 'B', 0}, {u"A", u"B"}},
        {"utf16 odd byte dropped", "utf-16", {'A', 0, 'B'}, {u"A"}},
        {"utf16 high byte 10 is no line end", "utf-16", {0x0A, 0x0A, 10, 0}, {u"\u0A0A"}},
        {"utf16 0 unit ends a line", "utf-16", {'A', 0, 0, 0, 'B', 0}, {u"A", u"B"}},
    };
    for (const Case& c : cases) {
        // The small buffers split characters and line ends across refills at different places,
        // while 4096 takes each case in one piece. The lines must not depend on it.
        for (int32_t chunk : {1, 2, 3, 4096}) {
            // With a one-byte buffer, Compact(2) would find no room and report the end of the data
            // at once.
            if (chunk < 2 && std::string(c.codec) == "utf-16") {
                continue; // a unit needs two bytes of buffer
            }
            EXPECT_EQ(ReadLines(YEncoding::GetCodec(c.codec), c.bytes, chunk), c.lines)
                << "case: " << c.what << ", chunk " << chunk;
        }
    }
}

TEST(YEncoding, Utf8RunsOfPlainBytesStopAtEveryKindOfByteWherever)
{
    // A run of plain bytes is taken several at a time: whatever ends it, at whatever offset, the
    // lines come out as the bytes say.
    struct Stop
    {
        const char* what;
        Bytes bytes;
        std::vector<std::u16string> lines; // around "<before>" and "<after>"
    };
    // Capital B and A are placeholders for the runs before and after; the data itself uses just
    // the small letters, so they cannot be mistaken for text.
    const Stop stops[] = {
        {"line feed", {10}, {u"B", u"A"}},
        {"carriage return", {13}, {u"BA"}},
        {"zero", {0}, {u"B", u"A"}},
        {"two-byte sequence", {0xC3, 0xA9}, {u"B\u00E9A"}},
        {"stray continuation byte", {0x80}, {u"BA"}},
    };
    for (const Stop& stop : stops) {
        // Moves the stopping byte through 20 offsets, so it falls at every place within a group of
        // bytes taken together.
        for (size_t before = 0; before < 20; ++before) {
            Bytes bytes(before, 'b');
            bytes.insert(bytes.end(), stop.bytes.begin(), stop.bytes.end());
            bytes.insert(bytes.end(), 11, 'a');
            std::vector<std::u16string> expected;
            for (const std::u16string& line : stop.lines) {
                std::u16string text;
                for (char16_t ch : line) {
                    // With before = 2, the two-byte row expands to bb, U+00E9 and eleven times a.
                    // With before = 0, the line feed row expects an empty first line.
                    if (ch == u'B')
                        text.append(before, u'b');
                    else if (ch == u'A')
                        text.append(11, u'a');
                    else
                        text.push_back(ch);
                }
                expected.push_back(text);
            }
            // A buffer of 5 also cuts the runs themselves by refills; 4096 holds the whole input,
            // which is 32 bytes at most.
            for (int32_t chunk : {5, 4096}) {
                EXPECT_EQ(ReadLines(YEncoding::GetUTF8Codec(), bytes, chunk), expected)
                    << stop.what << " after " << before << " bytes, chunk " << chunk;
            }
        }
    }
}

TEST(YEncoding, ReadLineKeepsLongLinesWhole)
{
    std::u16string expected;
    Bytes bytes;
    // The letters repeat every 26 while the buffer holds 100, so a refill that is lost or read
    // twice breaks the sequence instead of going unnoticed.
    for (int i = 0; i < 1000; ++i) {
        expected.push_back(static_cast<char16_t>(u'a' + i % 26));
        bytes.push_back(static_cast<uint8_t>('a' + i % 26));
    }
    bytes.push_back(10);
    // The 1001 bytes need ten full refills, and the line feed arrives alone in an eleventh, so the
    // line has to be gathered across all of them.
    EXPECT_EQ(ReadLines(YEncoding::GetUTF8Codec(), bytes, 100), std::vector<std::u16string>{expected});
}
