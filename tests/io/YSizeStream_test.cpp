// The window stream: a fixed-size view onto another stream.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "io/IoTexts.h"
#include "io/YMemoryStream.h"
#include "io/YSizeStream.h"

namespace {

using namespace streamtest;

// A memory source that reports its deletion and counts flushes.
class TrackedSource : public YMemoryStream
{
public:
    // Null means the deletion goes unrecorded; a flag passed in has to outlive the source, since
    // the destructor writes through it.
    explicit TrackedSource(bool* deleted = nullptr) : m_deleted(deleted) {}
    ~TrackedSource() override
    {
        if (m_deleted != nullptr)
            *m_deleted = true;
    }
    void Flush() override { ++flushes; }

    int flushes = 0;

private:
    bool* m_deleted;
};

// A source of 30 bytes "A".."^" with a window of 10 from position 5.
struct Window
{
    Window(bool seekable = true)
    {
        std::string text;
        for (char ch = 'A'; ch < 'A' + 30; ++ch)
            text.push_back(ch);
        source.Write(text.data(), 30);
        // Puts the source at the window's first byte, so that its position is 5 plus the window's
        // from the start, as the tests below expect.
        source.Seek(5, YStream::FromStart);
        window = std::make_unique<YSizeStream>(&source, 5, 10, seekable, false);
    }

    // Declared before window, so it is destroyed after it and the window's pointer stays valid to
    // the end.
    TrackedSource source;
    std::unique_ptr<YSizeStream> window;
};

// The window covers source bytes 5 to 14, F to O, so a request for 100 bytes yields 10 and the
// next yields 0 without an exception. The source has to stop at 15, which shows that nothing
// behind the window was consumed.
TEST(YSizeStreamTest, ReadStopsAtTheWindowEnd)
{
    Window w;
    char buffer[100] = {};
    EXPECT_FALSE(w.window->IsEnd());
    EXPECT_EQ(w.window->Read(buffer, 100), 10);
    EXPECT_EQ(std::string(buffer, 10), "FGHIJKLMNO");
    EXPECT_EQ(w.window->GetPosition(), 10);
    EXPECT_EQ(w.window->Read(buffer, 100), 0);
    EXPECT_TRUE(w.window->IsEnd());
    EXPECT_EQ(w.source.GetPosition(), 15);
}

// Window position 2 is source byte 7, so ab replaces H and I. From position 4 only six of the ten
// bytes fit: 012345 replaces J to O, P stays, and then the exception comes. A caller that catches
// it cannot assume nothing was written.
TEST(YSizeStreamTest, WriteBeyondTheWindowWritesWhatFitsThenFails)
{
    Window w;
    w.window->Seek(2, YStream::FromStart);
    w.window->Write("ab", 2);
    EXPECT_EQ(w.window->GetPosition(), 4);
    ExpectYException([&] { w.window->Write("0123456789", 10); }, IoTexts::WindowWriteOutOfRange, 256,
                     "too long");
    EXPECT_EQ(w.window->GetPosition(), 10);
    EXPECT_EQ(w.source.ReadAllText(true).ToStdUtf8(), "ABCDEFGab012345PQRSTUVWXYZ[\\]^");
}

TEST(YSizeStreamTest, SeekIsClampedAndMovesTheSource)
{
    struct Case
    {
        const char* label;
        int64_t offset;
        YStream::SeekOrigin origin;
        int64_t position;
    };
    const Case cases[] = {
        {"before the start", -5, YStream::FromStart, 0},
        {"beyond the end", 3, YStream::FromEnd, 10},
        {"inside from start", 4, YStream::FromStart, 4},
        {"from current", 3, YStream::FromCurrent, 5},
        {"back from end", -1, YStream::FromEnd, 9},
        {"largest from end", INT64_MAX, YStream::FromEnd, 10},
        {"largest from current", INT64_MAX, YStream::FromCurrent, 10},
        {"smallest from end", INT64_MIN, YStream::FromEnd, 0},
        {"smallest from current", INT64_MIN, YStream::FromCurrent, 0},
        {"largest from start", INT64_MAX, YStream::FromStart, 10},
    };
    for (const Case& c : cases) {
        Window w;
        // Starting at 2 tells FromCurrent from FromStart: an offset of 3 must give 5, not 3. It
        // also makes INT64_MAX from current too large for 64 bits when simply added, yet the
        // result must still be 10.
        w.window->Seek(2, YStream::FromStart);
        w.window->Seek(c.offset, c.origin);
        EXPECT_EQ(w.window->GetPosition(), c.position) << c.label;
        EXPECT_EQ(w.source.GetPosition(), 5 + c.position) << c.label;
    }
}

// The second case fixes the order of checks: seekability comes before the origin, so a bad origin
// on an unseekable window still reports the forbidden seek.
TEST(YSizeStreamTest, SeekFailures)
{
    struct Case
    {
        const char* label;
        bool seekable;
        int32_t origin;
        const char* message;
        int32_t code;
    };
    const Case cases[] = {
        {"not seekable", false, 0, IoTexts::WindowSeekForbidden, 256},
        {"not seekable, bad origin", false, 7, IoTexts::WindowSeekForbidden, 256},
        {"bad origin", true, 7, IoTexts::InvalidSeekOrigin, 2},
    };
    for (const Case& c : cases) {
        Window w(c.seekable);
        ExpectYException([&] { w.window->Seek(1, static_cast<YStream::SeekOrigin>(c.origin)); }, c.message,
                         c.code, c.label);
        // A refused seek changes neither position.
        EXPECT_EQ(w.window->GetPosition(), 0) << c.label;
        EXPECT_EQ(w.source.GetPosition(), 5) << c.label;
    }
}

TEST(YSizeStreamTest, WindowTellsItsSourceAndPassesFlushes)
{
    Window w;
    EXPECT_EQ(w.window->GetSubstream(), &w.source);
    EXPECT_EQ(w.window->GetSize(), 10);
    EXPECT_EQ(w.window->GetStart(), 5);
    EXPECT_TRUE(w.window->IsOpen());
    w.window->Flush();
    EXPECT_EQ(w.source.flushes, 1);
    ExpectYException([&] { w.window->Truncate(); },
                     Fill(IoTexts::ServiceNotImplemented, IoTexts::ServiceTruncate), 1, "truncate");
}

TEST(YSizeStreamTest, OnlyAnOwnedSourceIsDeleted)
{
    for (bool owns : {true, false}) {
        bool deleted = false;
        auto* source = new TrackedSource(&deleted);
        {
            YSizeStream window(source, 0, 0, true, owns);
        }
        EXPECT_EQ(deleted, owns) << "owns " << owns;
        if (!owns)
            delete source;
    }
}

TEST(YSizeStreamTest, WindowWithoutASourceIsClosed)
{
    YSizeStream window;
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(window.GetSubstream(), nullptr);
    char buffer[4];
    ExpectYException([&] { window.Read(buffer, 4); },
                     Fill(IoTexts::ServiceNotImplemented, IoTexts::ServiceRead), 1, "read");

    bool deleted = false;
    // The source is empty although the window spans 4 bytes: being open depends on having a
    // source, not on its content.
    window.SetSource(new TrackedSource(&deleted), 0, 4, true, true);
    EXPECT_TRUE(window.IsOpen());
    // Deletes an owned source at once rather than handing it back, while the window itself lives
    // on, closed.
    window.ReleaseSource();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(window.IsOpen());
}

} // namespace
