// The base operations of YStream and the helpers that work on any stream.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "core/CoreTexts.h"
#include "io/IoTexts.h"
#include "io/YMemoryStream.h"
#include "io/YStream.h"

namespace {

using namespace streamtest;

// Reads from and writes to byte vectors; everything else is the base behaviour, except
// that it can tell its position and size (for the base seek) when asked to.
class ByteStream : public YStream
{
public:
    // With no arguments the stream is empty and can only collect what is written. Tests of the
    // base seek pass true for positioned, since that seek needs a position and a size to work out
    // its distance.
    explicit ByteStream(Bytes input = {}, bool positioned = false)
        : input(std::move(input)), positioned(positioned)
    {
    }

    // Gives at most what is left of the input, and 0 at the end. The position must not be beyond
    // the input size, since the unsigned subtraction would wrap to a huge value. Tests that set
    // the position directly have to keep to that.
    int32_t Read(void* buffer, int32_t count) override
    {
        // The size asked for is recorded, not the size delivered, so a test can see how the base
        // class cuts its work into pieces even when the last read comes up short.
        readSizes.push_back(count);
        int32_t n = static_cast<int32_t>(std::min<size_t>(count, input.size() - position));
        if (n > 0)
            std::memcpy(buffer, input.data() + position, static_cast<size_t>(n));
        position += static_cast<size_t>(n);
        return n;
    }
    void Write(const void* data, int32_t count) override
    {
        // The call is recorded before any data is looked at, so a write of zero bytes counts as a
        // write too. The empty line in the WriteLine cases depends on this.
        writeSizes.push_back(count);
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        written.insert(written.end(), bytes, bytes + count);
    }
    int64_t GetPosition() override
    {
        // When not positioned, the call goes on to the base class, which throws. A helper that
        // asks for the position without need is thereby caught in the tests that use the default.
        return positioned ? static_cast<int64_t>(position) : YStream::GetPosition();
    }
    int64_t GetSize() override
    {
        return positioned ? static_cast<int64_t>(input.size()) : YStream::GetSize();
    }

    Bytes input;
    size_t position = 0;
    bool positioned;
    Bytes written;
    std::vector<int32_t> readSizes;
    std::vector<int32_t> writeSizes;
};

// Answers reads with a script of counts (bytes are zero); records what is written.
// Answers each read with the next scripted count; Full fills the whole request.
class ScriptedStream : public YStream
{
public:
    // The largest count serves as a marker and not as a size. Read turns it into whatever was
    // asked for, so a script can say "a whole piece" without knowing how large the pieces of
    // CopyTo are.
    static constexpr int32_t Full = INT32_MAX;

    explicit ScriptedStream(std::vector<int32_t> answers) : answers(std::move(answers)) {}

    int32_t Read(void* buffer, int32_t count) override
    {
        readSizes.push_back(count);
        // Once the script is used up, each further read answers 0, the end of the data, so a copy
        // that reads too often still stops. The extra read shows in readSizes.
        int32_t n = next < answers.size() ? answers[next++] : 0;
        if (n == Full)
            n = count;
        // A negative answer is returned without touching the buffer. The min keeps an answer
        // larger than the request from writing past the buffer, although the scripted count is
        // still what the caller gets.
        if (n > 0)
            std::memset(buffer, 0, static_cast<size_t>(std::min(n, count)));
        return n;
    }
    void Write(const void*, int32_t count) override { writeSizes.push_back(count); }

    std::vector<int32_t> answers;
    size_t next = 0;
    std::vector<int32_t> readSizes;
    std::vector<int32_t> writeSizes;
};

// It overrides nothing, so each call reaches the base class. This shows which services the base
// does by itself and which it leaves to derived streams.
class BareStream : public YStream
{
};

std::string NotImplemented(const char* service)
{
    return Fill(IoTexts::ServiceNotImplemented, service);
}

// The service named in the message is the one that was missing, not always the one called.
// WriteZeros and WriteText fail in Write, and a seek from the start fails in GetPosition because
// it must first know its distance. A forward seek from the current position needs only Read, and a
// backward one is refused as such.
TEST(YStreamTest, UnsupportedServicesThrowWithTheirServiceText)
{
    struct Case
    {
        const char* label;
        std::function<void(YStream&)> action;
        const char* service;
    };
    char buffer[16];
    const Case cases[] = {
        {"GetSubstream", [](YStream& s) { s.GetSubstream(); }, IoTexts::ServiceGetSubstream},
        {"Write", [](YStream& s) { s.Write("x", 1); }, IoTexts::ServiceWrite},
        {"WriteZeros", [](YStream& s) { s.WriteZeros(1); }, IoTexts::ServiceWrite},
        {"WriteText", [](YStream& s) { s.WriteText("x"); }, IoTexts::ServiceWrite},
        {"Read", [&](YStream& s) { s.Read(buffer, 1); }, IoTexts::ServiceRead},
        {"ReadLineToBuffer", [&](YStream& s) { s.ReadLineToBuffer(buffer, 16); }, IoTexts::ServiceRead},
        {"SeekFromStart", [](YStream& s) { s.Seek(0, YStream::FromStart); }, IoTexts::ServiceGetPosition},
        {"SeekForward", [](YStream& s) { s.Seek(1, YStream::FromCurrent); }, IoTexts::ServiceRead},
        {"SeekBackward", [](YStream& s) { s.Seek(-1, YStream::FromCurrent); }, IoTexts::ServiceBackwardSeek},
        {"GetPosition", [](YStream& s) { s.GetPosition(); }, IoTexts::ServiceGetPosition},
        {"Flush", [](YStream& s) { s.Flush(); }, IoTexts::ServiceFlush},
        {"IsEnd", [](YStream& s) { s.IsEnd(); }, IoTexts::ServiceIsEnd},
        {"Truncate", [](YStream& s) { s.Truncate(); }, IoTexts::ServiceTruncate},
        {"GetSize", [](YStream& s) { s.GetSize(); }, IoTexts::ServiceGetSize},
    };
    for (const Case& c : cases) {
        BareStream stream;
        ExpectYException([&] { c.action(stream); }, NotImplemented(c.service), 1, c.label);
    }
    // IsOpen is the exception among these calls: the base answers true instead of throwing, so a
    // stream with nothing to open need not override it.
    BareStream stream;
    EXPECT_TRUE(stream.IsOpen());
}

// The zeros go out in blocks: 2500 becomes 1024, 1024 and 452, while exactly 1024 makes one write
// with no empty one behind it. Zero and negative counts make no write call at all.
TEST(YStreamTest, WriteZerosWritesPiecesOfAtMost1024)
{
    struct Case
    {
        int32_t count;
        std::vector<int32_t> pieces;
    };
    const Case cases[] = {
        {2500, {1024, 1024, 452}}, {1024, {1024}}, {1, {1}}, {0, {}}, {-5, {}},
    };
    for (const Case& c : cases) {
        ByteStream stream;
        stream.WriteZeros(c.count);
        EXPECT_EQ(stream.writeSizes, c.pieces) << "count " << c.count;
        // The count is raised to at least 0 before the cast, because -5 as a size_t would ask for
        // an enormous vector.
        EXPECT_EQ(stream.written, Bytes(static_cast<size_t>(std::max(c.count, 0)), 0)) << "count " << c.count;
    }
}

// The expected outcome of one ReadLineToBuffer call. Result 0 means the line is complete, 1 that
// the buffer was full before a line end was found, and 2 that the data had ended with no text left
// to give.
struct LinePiece
{
    std::string text;
    int32_t result;
};

// A buffer of 3 holds two characters and the terminator, so "abcde" comes as "ab" and "cd" with
// result 1 and then "e" with result 0. Carriage returns are dropped before they take up room, so
// "a\rb\rc" fills the same buffer with "ab". A last line without a line feed still gives 0, and
// only the call after it gives 2.
TEST(YStreamTest, ReadLineToBufferSplitsLines)
{
    struct Case
    {
        const char* label;
        std::string input;
        int32_t bufferSize;
        std::vector<LinePiece> pieces;
    };
    const Case cases[] = {
        {"crlf lines", "ab\r\nxy", 256, {{"ab", 0}, {"xy", 0}, {"", 2}}},
        {"lone carriage return", "\r", 256, {{"", 2}}},
        {"empty line", "\n", 256, {{"", 0}, {"", 2}}},
        {"zero byte ends a line", std::string("a\0b", 3), 256, {{"a", 0}, {"b", 0}, {"", 2}}},
        {"buffer full", "abcde\n", 3, {{"ab", 1}, {"cd", 1}, {"e", 0}, {"", 2}}},
        {"carriage return takes no room", "a\rb\rc", 3, {{"ab", 1}, {"c", 0}, {"", 2}}},
        {"buffer of one", "abc", 1, {{"", 1}}},
        {"nothing", "", 256, {{"", 2}}},
    };
    for (const Case& c : cases) {
        ByteStream stream(BytesOf(c.input));
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            // The buffer is filled with Z so that the call has to place the terminator itself. If
            // it stood too late or were missing, the leftover letters would become part of the
            // text and the comparison would fail.
            std::vector<char> buffer(static_cast<size_t>(c.bufferSize) + 1, 'Z');
            int32_t result = stream.ReadLineToBuffer(buffer.data(), c.bufferSize);
            EXPECT_EQ(result, c.pieces[i].result) << c.label << ", piece " << i;
            EXPECT_EQ(std::string(buffer.data()), c.pieces[i].text) << c.label << ", piece " << i;
        }
    }
}

// WriteText converts the whole text first and writes it once, so U+00E9 arrives as one write of
// two bytes. WriteLine adds a second write with the single byte 10 and no carriage return. For an
// empty text the first write still takes place, with a count of 0.
TEST(YStreamTest, WriteTextWritesUtf8InOneWrite)
{
    struct Case
    {
        const char* label;
        YString text;
        bool line;
        Bytes bytes;
        std::vector<int32_t> writes;
    };
    const Case cases[] = {
        {"e acute", YString::FromUtf16(u"\u00E9"), false, {0xC3, 0xA9}, {2}},
        {"ascii", "abc", false, {'a', 'b', 'c'}, {3}},
        {"line", "ab", true, {'a', 'b', 10}, {2, 1}},
        {"empty line", "", true, {10}, {0, 1}},
    };
    for (const Case& c : cases) {
        ByteStream stream;
        if (c.line)
            stream.WriteLine(c.text);
        else
            stream.WriteText(c.text);
        EXPECT_EQ(stream.written, c.bytes) << c.label;
        EXPECT_EQ(stream.writeSizes, c.writes) << c.label;
    }
}

// Each byte gives two digits with a leading zero, so 0 is "00" and 171, which is 10 * 16 + 11, is
// "AB". The 300 bytes are there to show that no pair is lost or doubled where one piece ends and
// the next begins. The expected text is built separately with snprintf.
TEST(YStreamTest, ToHexTextGivesUpperCasePairs)
{
    struct Case
    {
        const char* label;
        Bytes input;
        std::string hex;
    };
    Bytes many = Pattern(300);
    std::string manyHex;
    for (uint8_t byte : many) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", byte);
        manyHex += pair;
    }
    const Case cases[] = {
        {"two bytes", {0, 171}, "00AB"},
        {"nothing", {}, ""},
        {"several pieces", many, manyHex},
    };
    for (const Case& c : cases) {
        ByteStream stream(c.input);
        // The stream has no position to offer, so with false the method must read on from where it
        // is: a rewind through the base seek would throw.
        EXPECT_EQ(stream.ToHexText(false).ToStdUtf8(), c.hex) << c.label;
    }
}

// From position 1 only the last two bytes are given, and the stream is then at its end. The second
// call therefore gives all three bytes only because true makes it go back to the start first.
TEST(YStreamTest, ToHexTextRewindsWhenAsked)
{
    YMemoryStream stream;
    stream.Write("\x01\x02\x03", 3);
    stream.Seek(1, YStream::FromStart);
    EXPECT_EQ(stream.ToHexText(false).ToStdUtf8(), "0203");
    EXPECT_EQ(stream.ToHexText(true).ToStdUtf8(), "010203");
}

// Pairs are decoded and written one at a time, so what came before a bad pair stays written:
// "414G" leaves 0x41 behind and then throws. In "4a5" the pair 4a is 4 * 16 + 10 = 74, and the
// single 5 is dropped without an error. Blanks are not skipped but count as bad digits.
TEST(YStreamTest, WriteFromHexTextWritesPairs)
{
    struct Case
    {
        const char* label;
        const char* text;
        Bytes written;
        bool fails;
    };
    const Case cases[] = {
        {"odd last character ignored", "4a5", {74}, false},
        {"both cases", "00FFab", {0, 255, 0xAB}, false},
        {"empty", "", {}, false},
        {"bad first pair", "4G12", {}, true},
        {"bad second pair", "414G", {0x41}, true},
        {"blank", "41 2", {0x41}, true},
    };
    for (const Case& c : cases) {
        ByteStream stream;
        if (c.fails)
            ExpectYException([&] { stream.WriteFromHexText(c.text); }, CoreTexts::InvalidNumberCharacter, 0,
                             c.label);
        else
            stream.WriteFromHexText(c.text);
        EXPECT_EQ(stream.written, c.written) << c.label;
        for (int32_t size : stream.writeSizes)
            EXPECT_EQ(size, 1) << c.label;
    }
}

// A line of 600 characters must come back whole, however many buffers it takes. Bytes are widened
// as signed values: 0xE9 is -23, which in 16 bits is 0xFFE9, so the last line ends in U+FFE9 and
// not in U+00E9. That line also counts without a line feed behind it.
TEST(YStreamTest, ReadLineReadsEachLineAndFailsAtTheEnd)
{
    std::string longLine(600, 'q');
    ByteStream stream(BytesOf("first\r\n\n" + longLine + "\nlast\xE9"));
    const std::u16string expected[] = {u"first", u"", std::u16string(600, u'q'), u"last\uFFE9"};
    for (const std::u16string& line : expected)
        EXPECT_EQ(stream.ReadLine(), YString::FromUtf16(line));
    // The old value shows that TryReadLine empties the text when it returns false. At the same
    // place ReadLine throws, so a caller that expects the end should use TryReadLine.
    YString text = "stale";
    EXPECT_FALSE(stream.TryReadLine(text));
    EXPECT_TRUE(text.IsEmpty());
    ExpectYException([&] { stream.ReadLine(); }, IoTexts::CouldNotLoadLine, 256, "at the end");
}

TEST(YStreamTest, ReadAllTextKeepsTabsAndLineFeeds)
{
    struct Case
    {
        const char* label;
        std::string input;
        std::u16string text;
    };
    std::string big(1000, 'x');
    // Tabs and line feeds stay, a zero byte becomes a line feed, and the other control characters
    // in the cases are dropped, the carriage return among them. Bytes from 0x80 up are widened
    // with their sign, so 0x80 becomes U+FF80. The input with the controls is split into two
    // literals because the b would otherwise be read as part of the hex escape before it.
    const Case cases[] = {
        {"zero becomes line feed", std::string("a\0b", 3), u"a\nb"},
        {"controls dropped",
         "a\r\n\x01\x08\t\x0B\x1F"
         "b",
         u"a\n\tb"},
        {"bytes widened", "\xE9\x80", u"\uFFE9\uFF80"},
        {"empty", "", u""},
        {"several pieces", big, std::u16string(1000, u'x')},
    };
    for (const Case& c : cases) {
        ByteStream stream(BytesOf(c.input));
        EXPECT_EQ(stream.ReadAllText(false), YString::FromUtf16(c.text)) << c.label;
    }
}

// After the write the position is behind the last byte, so reading without a rewind finds nothing.
// That is no error but an empty text.
TEST(YStreamTest, ReadAllTextRewindsWhenAsked)
{
    YMemoryStream stream;
    stream.Write("abc", 3);
    EXPECT_EQ(stream.ReadAllText(false).ToStdUtf8(), "");
    EXPECT_EQ(stream.ReadAllText(true).ToStdUtf8(), "abc");
}

// The method is static and always throws, so stream code can call it after a short read without
// having a stream object at hand.
TEST(YStreamTest, ThrowIncompleteReadReportsMissingData)
{
    ExpectYException([] { YStream::ThrowIncompleteRead(); }, IoTexts::IncompleteRead, 256, "incomplete read");
}

// The base seek only reads and throws the bytes away, in pieces of at most 1024. From the end,
// 3000 - 10 = 2990 is the target, and the 2890 bytes from position 100 are asked for as 1024, 1024
// and 842. From position 10 the third read delivers only 942 of 1024 bytes, and this short read
// ends the seek at 3000. A target equal to the position reads nothing.
TEST(YStreamTest, BaseSeekMovesForwardByReading)
{
    struct Case
    {
        const char* label;
        size_t start;
        int64_t offset;
        YStream::SeekOrigin origin;
        size_t position;
        std::vector<int32_t> reads;
    };
    const Case cases[] = {
        {"from start", 0, 2000, YStream::FromStart, 2000, {1024, 976}},
        {"from current", 100, 50, YStream::FromCurrent, 150, {50}},
        {"from end", 100, -10, YStream::FromEnd, 2990, {1024, 1024, 842}},
        {"nowhere", 100, 100, YStream::FromStart, 100, {}},
        {"past the end stops silently", 10, 5000, YStream::FromStart, 3000, {1024, 1024, 1024}},
        // Offsets from files may be anything: the distance is clamped, never overflowed.
        {"largest from end", 10, INT64_MAX, YStream::FromEnd, 3000, {1024, 1024, 1024}},
        {"largest from start", 10, INT64_MAX, YStream::FromStart, 3000, {1024, 1024, 1024}},
    };
    for (const Case& c : cases) {
        ByteStream stream(Pattern(3000), true);
        stream.position = c.start;
        stream.Seek(c.offset, c.origin);
        EXPECT_EQ(stream.position, c.position) << c.label;
        EXPECT_EQ(stream.readSizes, c.reads) << c.label;
    }
}

// From position 100, a target of 50, or of 3000 - 3000 = 0, lies behind and is refused with code
// 1, while an unknown origin gives code 2. INT64_MIN is there because subtracting the position
// from it would overflow, and it must still be seen as a backward seek.
TEST(YStreamTest, BaseSeekRefusesBackwardSeeksAndOtherOrigins)
{
    struct Case
    {
        const char* label;
        int64_t offset;
        int32_t origin;
        std::string message;
        int32_t code;
    };
    const Case cases[] = {
        {"backward from start", 50, 0, NotImplemented(IoTexts::ServiceBackwardSeek), 1},
        {"backward from current", -1, 1, NotImplemented(IoTexts::ServiceBackwardSeek), 1},
        {"backward from end", -3000, 2, NotImplemented(IoTexts::ServiceBackwardSeek), 1},
        {"smallest from start", INT64_MIN, 0, NotImplemented(IoTexts::ServiceBackwardSeek), 1},
        {"smallest from end", INT64_MIN, 2, NotImplemented(IoTexts::ServiceBackwardSeek), 1},
        {"smallest from current", INT64_MIN, 1, NotImplemented(IoTexts::ServiceBackwardSeek), 1},
        {"origin 3", 0, 3, IoTexts::InvalidSeekOrigin, 2},
        {"origin -1", 0, -1, IoTexts::InvalidSeekOrigin, 2},
    };
    for (const Case& c : cases) {
        ByteStream stream(Pattern(3000), true);
        stream.position = 100;
        ExpectYException([&] { stream.Seek(c.offset, static_cast<YStream::SeekOrigin>(c.origin)); },
                         c.message, c.code, c.label);
        // The refusal comes before any byte is read, so the stream is still at 100 and can be used
        // further.
        EXPECT_EQ(stream.position, 100u) << c.label;
    }
}

// A read that gives less than was asked for is taken as the last one, and no further read follows:
// after 10 bytes the second scripted answer is not used. Data that ends exactly on a boundary
// needs one more read, whose answer of 0 or -1 must not be passed on to Write.
TEST(YStreamTest, CopyToStopsAtTheFirstShortReadAndWritesNothingNegative)
{
    struct Case
    {
        const char* label;
        std::vector<int32_t> reads;
        std::vector<int32_t> writes;
    };
    // Full stands for a whole piece, in the reads and in the writes expected.
    const int32_t full = ScriptedStream::Full;
    const Case cases[] = {
        {"short last piece", {full, full, 100}, {full, full, 100}},
        {"ends on a boundary", {full, 0}, {full}},
        {"short read ends the copy", {10, full}, {10}},
        {"a 4096-byte read is short", {4096, full}, {4096}},
        {"end reported as -1", {-1}, {}},
        {"full piece then -1", {full, -1}, {full}},
    };
    for (const Case& c : cases) {
        ScriptedStream source(c.reads);
        ScriptedStream target({});
        source.CopyTo(target);
        ASSERT_FALSE(source.readSizes.empty()) << c.label;
        // The piece size is taken from the first request, so the test does not fix it beyond a
        // minimum. The assertion above it is needed because front() on an empty vector is
        // undefined.
        const int32_t piece = source.readSizes.front();
        // Large pieces, each the same.
        EXPECT_GE(piece, 64 * 1024) << c.label;
        EXPECT_EQ(source.readSizes, std::vector<int32_t>(source.readSizes.size(), piece)) << c.label;
        std::vector<int32_t> writes = c.writes;
        // The marker in the expected writes is replaced by the real piece size, since the target
        // records actual counts. Smaller numbers such as 100 or 4096 stand for themselves.
        std::replace(writes.begin(), writes.end(), full, piece);
        EXPECT_EQ(target.writeSizes, writes) << c.label;
    }
}

} // namespace
