// The clipboard over the in-process backend: data, text and streams, registered formats, and
// the messages of refused operations.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "io/IoTexts.h"
#include "io/YClipboard.h"
#include "io/YMemoryStream.h"

namespace {

using streamtest::ExpectYException;

// The in-process backend is shared by the tests of this program, so it is reset on both sides of
// each one; otherwise content left by one test could decide the result of the next.
class YClipboardTest : public testing::Test
{
protected:
    void SetUp() override { YClipboard::GetInProcessBackend().Reset(); }
    void TearDown() override { YClipboard::GetInProcessBackend().Reset(); }

    static YSharedByteBlock Block(const std::string& bytes)
    {
        // The length comes from the string, so zero bytes inside the data are kept.
        return YSharedByteBlock::FromBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    static std::string Text(const YSharedByteBlock& block)
    {
        return std::string(reinterpret_cast<const char*>(block.GetData()),
                           static_cast<size_t>(block.GetSize()));
    }
    static std::string Failure(const char* text)
    {
        return std::string(text) + IoTexts::ClipboardNoErrorDescription;
    }
};

TEST_F(YClipboardTest, RegisteredFormatsKeepTheirNumbers)
{
    uint32_t color = YClipboard::RegisterFormat("OlvenworksColor");
    uint32_t other = YClipboard::RegisterFormat("OlvenworksEnvelope");
    EXPECT_GE(color, YClipboard::FirstRegisteredFormat);
    EXPECT_NE(color, other);
    EXPECT_EQ(YClipboard::RegisterFormat("OlvenworksColor"), color);
    // Names are matched without regard to case, so this spelling gets the number already given
    // out.
    EXPECT_EQ(YClipboard::RegisterFormat("OLVENWORKSCOLOR"), color);
}

TEST_F(YClipboardTest, DataComeBackUnderTheirFormatOnly)
{
    uint32_t format = YClipboard::RegisterFormat("TestFormat");
    // The length 3 is passed because a string built from the literal alone would stop at the zero
    // byte.
    YClipboard::SetData(format, Block(std::string("a\0b", 3)));
    YSharedByteBlock got;
    YClipboard::GetData(format, got);
    EXPECT_EQ(Text(got), std::string("a\0b", 3));
    // Setting replaces the whole content, other formats included.
    YClipboard::SetText("x");
    ExpectYException([&] { YClipboard::GetData(format, got); }, Failure(IoTexts::ClipboardNoData), 0,
                     "replaced");
}

TEST_F(YClipboardTest, AnEmptyBlockLeavesTheClipboardAlone)
{
    YClipboard::SetText("kept");
    // This is the format SetText has just filled, so an empty block that was stored would show as
    // lost text.
    YClipboard::SetData(YClipboard::FormatUnicodeText, YSharedByteBlock());
    YClipboard::GetInProcessBackend().RefuseOpen(true); // nothing may even be tried
    // With opening refused, a call that reached the backend would throw, as the writer cases of
    // RefusedOperationsReportAndCloseTheClipboard show.
    YClipboard::SetData(7, YSharedByteBlock());
    YClipboard::GetInProcessBackend().RefuseOpen(false);
    EXPECT_EQ(YClipboard::GetText(), YString("kept"));
}

TEST_F(YClipboardTest, TextTravelsAsTerminatedUtf16)
{
    struct Case
    {
        const char* name;
        YString text;
    };
    // The last text holds a character beyond U+FFFF, which takes two UTF-16 units, so the size
    // check also covers surrogate pairs.
    const Case cases[] = {
        {"empty", YString()},
        {"ascii", YString("digest 0123ABCD")},
        {"accents and symbols", YString::FromUtf8("Größe € \xF0\x9F\x8E\xB5")},
    };
    for (const Case& c : cases) {
        YClipboard::SetText(c.text);
        YSharedByteBlock raw;
        YClipboard::GetData(YClipboard::FormatUnicodeText, raw);
        // Two bytes for each unit and two for the terminator: 2 bytes for the empty text, 32 for
        // the 15 characters of the second case.
        EXPECT_EQ(raw.GetSize(), (c.text.GetLength() + 1) * 2) << c.name;
        EXPECT_EQ(raw.GetData()[raw.GetSize() - 1], 0) << c.name;
        EXPECT_EQ(YClipboard::GetText(), c.text) << c.name;
    }
}

TEST_F(YClipboardTest, TextFallsBackToEightBitText)
{
    // Only the 8-bit format is filled, so GetText has to fall back to it. It stops at the zero
    // byte, although the block has four more bytes after it.
    YClipboard::SetData(YClipboard::FormatText, Block(std::string("plain\0rest", 10)));
    EXPECT_EQ(YClipboard::GetText(), YString("plain"));
    YClipboard::GetInProcessBackend().Reset();
    ExpectYException([] { YClipboard::GetText(); }, Failure(IoTexts::ClipboardNoData), 0, "no text");
}

TEST_F(YClipboardTest, StreamsRoundTrip)
{
    uint32_t format = YClipboard::RegisterFormat("StreamFormat");
    YMemoryStream out;
    // The reserved room is far larger than the 12 bytes written; only the written bytes may reach
    // the clipboard.
    out.Reserve(1000);
    out.Write("stream bytes", 12);
    YClipboard::SetStream(format, out);
    YMemoryStream in;
    // The old content is longer than the new, so a GetStream that only overwrote its beginning
    // would leave a size of 21.
    in.Write("old content that goes", 21);
    YClipboard::GetStream(format, in);
    // The stream is left at its start, so the caller can read without seeking first.
    EXPECT_EQ(in.GetPosition(), 0);
    EXPECT_EQ(in.GetSize(), 12);
    char buffer[32] = {};
    EXPECT_EQ(in.Read(buffer, 32), 12);
    EXPECT_EQ(std::string(buffer), "stream bytes");
}

TEST_F(YClipboardTest, RefusedOperationsReportAndCloseTheClipboard)
{
    YInProcessClipboard& backend = YClipboard::GetInProcessBackend();
    struct Case
    {
        const char* name;
        bool refuseOpen;
        bool refuseSet;
        bool reading;
        const char* message;
    };
    // A refused open is reported differently to writers and readers. The last case refuses
    // nothing: the reset has emptied the clipboard, so the reader finds no data.
    const Case cases[] = {
        {"writer cannot open", true, false, false, IoTexts::ClipboardOpenError},
        {"writer cannot set", false, true, false, IoTexts::ClipboardAccessError},
        {"reader cannot open", true, false, true, IoTexts::ClipboardAccessError},
        {"reader finds nothing", false, false, true, IoTexts::ClipboardNoData},
    };
    for (const Case& c : cases) {
        backend.Reset();
        backend.RefuseOpen(c.refuseOpen);
        backend.RefuseSet(c.refuseSet);
        ExpectYException(
            [&] {
                if (c.reading) {
                    YSharedByteBlock block;
                    YClipboard::GetData(99, block);
                } else {
                    YClipboard::SetData(99, Block("x"));
                }
            },
            Failure(c.message), 0, c.name);
        // The failed operation left the clipboard closed.
        backend.RefuseOpen(false);
        backend.RefuseSet(false);
        // Both refusals are lifted first, because Open would otherwise fail for that reason and
        // say nothing about whether the clipboard was closed.
        EXPECT_TRUE(backend.Open()) << c.name;
        backend.Close();
    }
}

// A backend that counts opens and closes and gives its own error text.
class RecordingBackend final : public YClipboardBackend
{
public:
    uint32_t RegisterFormat(const YString&) override { return 0xC123; }
    bool Open() override { return ++opens, true; }
    void Close() override { ++closes; }
    // Opening succeeds but storing fails, which takes SetText down the path where it must still
    // close the clipboard before it throws.
    bool SetData(uint32_t, const YSharedByteBlock&) override { return false; }
    bool GetData(uint32_t, YSharedByteBlock&) override { return false; }
    YString GetLastErrorText() override { return YString("Access is denied.\r\n"); }

    int opens = 0;
    int closes = 0;
};

TEST_F(YClipboardTest, AnInstalledBackendServesEveryOperation)
{
    RecordingBackend backend;
    // The backend is a local object, so the previous one has to be put back before this test
    // returns, or YClipboard would keep a pointer to a dead object.
    YClipboardBackend* previous = YClipboard::SetBackend(&backend);
    EXPECT_EQ(YClipboard::RegisterFormat("any"), 0xC123u);
    ExpectYException([&] { YClipboard::SetText("x"); },
                     std::string(IoTexts::ClipboardAccessError) + "Access is denied.\r\n", 0, "set");
    // One open is matched by one close even though the operation failed in between.
    EXPECT_EQ(backend.opens, 1);
    EXPECT_EQ(backend.closes, 1);
    YClipboard::SetBackend(previous);
    EXPECT_EQ(&YClipboard::GetBackend(), static_cast<YClipboardBackend*>(&YClipboard::GetInProcessBackend()));
}

} // namespace
