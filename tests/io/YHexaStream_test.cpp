// The forwarding stream and its hexadecimal form.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "core/CoreTexts.h"
#include "io/IoTexts.h"
#include "io/YHexaStream.h"
#include "io/YMemoryStream.h"

namespace {

using namespace streamtest;

// A memory stream that records its writes and truncations.
class RecordingStream : public YMemoryStream
{
public:
    void Write(const void* data, int32_t count) override
    {
        // The size is noted before the data go on to the memory stream, so the content can still
        // be read back afterwards.
        writeSizes.push_back(count);
        YMemoryStream::Write(data, count);
    }
    // Truncate and Flush are only counted and not passed to the base, so the content stays as it
    // was written.
    void Truncate() override { ++truncations; }
    void Flush() override { ++flushes; }

    std::vector<int32_t> writeSizes;
    int truncations = 0;
    int flushes = 0;
};

// Takes the whole content, whatever the current position, so a test can look at the target between
// writes and reads.
std::string Text(YMemoryStream& stream)
{
    YSharedByteBlock block = stream.GetSharedBlock();
    return std::string(reinterpret_cast<const char*>(block.GetData()), static_cast<size_t>(stream.GetSize()));
}

// Builds the expected text independently of the stream under test: two upper-case digits a byte,
// so 0x01 becomes "01".
std::string Hex(const Bytes& bytes)
{
    std::string text;
    for (uint8_t byte : bytes) {
        // Two digits and the terminating zero.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", byte);
        text += pair;
    }
    return text;
}

TEST(YHexaStreamTest, RoundTripThroughHexadecimalText)
{
    struct Case
    {
        const char* label;
        Bytes bytes;
        std::vector<int32_t> writes; // characters per write to the target
        // Counted in decoded bytes, unlike the characters above.
        int32_t readPiece;
    };
    // The writer converts at most 128 bytes at a time, giving 256 characters. 300 bytes are 128,
    // 128 and 44, so the target sees 256, 256 and 88; 1000 bytes are seven full pieces and 104
    // bytes, the last write being 208. Empty input must not reach the target as a write.
    const Case cases[] = {
        {"nothing", {}, {}, 16},
        {"one zero", {0}, {2}, 1},
        {"two bytes", {0xAB, 0x01}, {4}, 3},
        {"one piece", Pattern(128), {256}, 128},
        {"several pieces", Pattern(300), {256, 256, 88}, 1000},
        {"odd read pieces", Pattern(1000), {256, 256, 256, 256, 256, 256, 256, 208}, 129},
    };
    for (const Case& c : cases) {
        RecordingStream target;
        YHexaStream hexa(&target);
        hexa.Write(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
        EXPECT_EQ(Text(target), Hex(c.bytes)) << c.label;
        EXPECT_EQ(target.writeSizes, c.writes) << c.label;

        // Writing left the target at its end, and reading goes on from the target's position.
        target.Seek(0, YStream::FromStart);
        Bytes back;
        std::vector<uint8_t> buffer(static_cast<size_t>(c.readPiece));
        for (;;) {
            int32_t count = hexa.Read(buffer.data(), c.readPiece);
            back.insert(back.end(), buffer.begin(), buffer.begin() + count);
            // Only a short read marks the end. With 128 bytes read in pieces of 128 the first read
            // is full, and a second one returns 0.
            if (count < c.readPiece)
                break;
        }
        EXPECT_EQ(back, c.bytes) << c.label;
    }
}

TEST(YHexaStreamTest, ReadDecodesBothCasesAndDropsAnOddLastCharacter)
{
    struct Case
    {
        const char* label;
        std::string text;
        int32_t count;
        Bytes bytes;
    };
    // Two characters make one byte, so "414" gives 0x41 and the single 4 left over is dropped
    // without an error. The count limits bytes and not characters: 2 takes four of the six
    // characters.
    const Case cases[] = {
        {"lower case", "abcdef", 10, {0xAB, 0xCD, 0xEF}},
        {"odd last character", "414", 10, {0x41}},
        {"count below one", "4142", 0, {}},
        {"count cut", "414243", 2, {0x41, 0x42}},
    };
    for (const Case& c : cases) {
        YMemoryStream target;
        target.Write(c.text.data(), static_cast<int32_t>(c.text.size()));
        target.Seek(0, YStream::FromStart);
        YHexaStream hexa(&target);
        // Larger than the highest count asked for, 10, so a read cannot run past it.
        Bytes buffer(16, 0);
        int32_t count = hexa.Read(buffer.data(), c.count);
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + count), c.bytes) << c.label;
    }
}

TEST(YHexaStreamTest, ReadRefusesCharactersThatAreNotDigits)
{
    // "41ZZ" starts with a valid pair and still fails as a whole. The blank and the minus sign
    // show that a pair is not read like a number, where either might be accepted.
    for (const char* text : {"41ZZ", "4 ", "-1"}) {
        YMemoryStream target;
        target.Write(text, static_cast<int32_t>(std::strlen(text)));
        target.Seek(0, YStream::FromStart);
        YHexaStream hexa(&target);
        uint8_t buffer[8];
        ExpectYException([&] { hexa.Read(buffer, 8); }, CoreTexts::InvalidNumberCharacter, 0, text);
    }
}

TEST(YHexaStreamTest, PositionAndSizeAreHalvedAndSeeksPassThrough)
{
    YMemoryStream target;
    // Seven characters are three pairs and one left over, so the size in bytes is 7 / 2 = 3.
    target.Write("4142434", 7);
    target.Seek(0, YStream::FromStart);
    YHexaStream hexa(&target);
    EXPECT_EQ(hexa.GetSize(), 3);
    uint8_t byte = 0;
    hexa.Read(&byte, 1);
    EXPECT_EQ(hexa.GetPosition(), 1);
    // Seek does not double its offset, whereas GetPosition halves: 4 stands for the fourth
    // character and comes back as byte position 2. The next read then takes the pair "43".
    hexa.Seek(4, YStream::FromStart); // in the target's units
    EXPECT_EQ(target.GetPosition(), 4);
    EXPECT_EQ(hexa.GetPosition(), 2);
    EXPECT_EQ(hexa.Read(&byte, 1), 1);
    EXPECT_EQ(byte, 0x43);
    // The target stands at 6 of 7 characters. The odd one still counts as data, so the end is not
    // reached although no whole byte is left.
    EXPECT_FALSE(hexa.IsEnd());
    hexa.Seek(0, YStream::FromEnd);
    EXPECT_TRUE(hexa.IsEnd());
}

TEST(YHexaStreamTest, OnlyDataOperationsReachTheTarget)
{
    RecordingStream target;
    // Both streams share one target, so its counters and position show the calls of either.
    YDispatchStream dispatch(&target);
    YHexaStream hexa(&target);
    dispatch.Truncate();
    dispatch.Flush();
    hexa.Flush();
    EXPECT_EQ(target.truncations, 1);
    EXPECT_EQ(target.flushes, 2);
    // Truncating is passed on by the plain forwarding stream and refused by the hexadecimal one,
    // as is asking for a substream.
    ExpectYException([&] { hexa.Truncate(); }, Fill(IoTexts::ServiceNotImplemented, IoTexts::ServiceTruncate),
                     1, "hexa truncate");
    ExpectYException([&] { hexa.GetSubstream(); },
                     Fill(IoTexts::ServiceNotImplemented, IoTexts::ServiceGetSubstream), 1, "hexa substream");
    // The same two letters arrive once unchanged and once as the digits of 0x61 and 0x62. The
    // hexadecimal stream halves the size of the whole target, including the part it did not write:
    // 6 / 2 = 3.
    dispatch.Write("ab", 2);
    hexa.Write("ab", 2);
    EXPECT_EQ(Text(target), "ab6162");
    EXPECT_EQ(dispatch.GetSize(), 6);
    EXPECT_EQ(hexa.GetSize(), 3);
}

TEST(YHexaStreamTest, WithoutATargetNothingIsOffered)
{
    struct Case
    {
        const char* label;
        std::function<void(YStream&)> action;
        // The name expected inside the message. A seek to the start is reported as a backward
        // seek.
        const char* service;
    };
    uint8_t buffer[4];
    const Case cases[] = {
        {"write", [](YStream& s) { s.Write("a", 1); }, IoTexts::ServiceWrite},
        {"read", [&](YStream& s) { s.Read(buffer, 4); }, IoTexts::ServiceRead},
        {"seek", [](YStream& s) { s.Seek(0, YStream::FromStart); }, IoTexts::ServiceBackwardSeek},
        {"position", [](YStream& s) { s.GetPosition(); }, IoTexts::ServiceGetPosition},
        {"size", [](YStream& s) { s.GetSize(); }, IoTexts::ServiceGetSize},
        {"flush", [](YStream& s) { s.Flush(); }, IoTexts::ServiceFlush},
        {"end test", [](YStream& s) { s.IsEnd(); }, IoTexts::ServiceIsEnd},
    };
    for (const Case& c : cases) {
        // Both streams are built without a target for each case, so no call can depend on an
        // earlier one.
        YDispatchStream dispatch;
        YHexaStream hexa;
        EXPECT_FALSE(dispatch.IsOpen());
        EXPECT_FALSE(hexa.IsOpen());
        std::string message = Fill(IoTexts::ServiceNotImplemented, c.service);
        ExpectYException([&] { c.action(dispatch); }, message, 1, std::string("dispatch ") + c.label);
        ExpectYException([&] { c.action(hexa); }, message, 1, std::string("hexa ") + c.label);
    }
    YMemoryStream target;
    YHexaStream hexa;
    // A target may also be set later; the stream then counts as open and hands back the same
    // pointer.
    hexa.SetTarget(&target);
    EXPECT_TRUE(hexa.IsOpen());
    EXPECT_EQ(hexa.GetTarget(), &target);
}

} // namespace
