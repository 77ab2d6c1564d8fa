// The console stream over redirected standard input and output.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "io/YConsoleStream.h"

namespace {

using namespace streamtest;

// Copies the bytes by count, so a zero byte in the output does not cut the text short.
std::string Text(const std::string& path)
{
    Bytes bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(YConsoleStreamTest, WritesGoToStandardOutput)
{
    TempFolder folder;
    std::string path = folder.Path("out.txt");
    {
        // The inner block ends the redirection before the file is read. The console, declared
        // later, is destroyed first, while its output still goes to the file.
        Redirect redirect(stdout, path, false);
        YConsoleStream console;
        console.Write("a\0b", 3);
        console.WriteText(YString::FromUtf16(u"\u00E9"));
        console.WriteLine("line");
        console.Flush();
    }
    // Ten bytes: three written with their zero byte, two for U+00E9 in UTF-8, four letters and a
    // single line feed.
    EXPECT_EQ(Text(path), std::string("a\0b\xC3\xA9line\n", 10));
}

TEST(YConsoleStreamTest, DestroyingLeavesTheStandardStreamsOpen)
{
    TempFolder folder;
    std::string path = folder.Path("out.txt");
    {
        Redirect redirect(stdout, path, false);
        {
            YConsoleStream console;
            console.Write("1", 1);
        }
        // The first console is gone here; had it closed stdout, this write or the flush after it
        // would fail.
        EXPECT_GE(std::fputs("2", stdout), 0);
        EXPECT_EQ(std::fflush(stdout), 0);
        YConsoleStream again;
        again.Write("3", 1);
    }
    EXPECT_EQ(Text(path), "123");
}

TEST(YConsoleStreamTest, ReadTakesCharactersUntilTheCountOrTheEnd)
{
    TempFolder folder;
    std::string path = folder.Path("in.txt");
    WriteFile(path, BytesOf("abcdefg"));
    Redirect redirect(stdin, path, true);
    YConsoleStream console;
    char buffer[8] = {};
    EXPECT_EQ(console.Read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    // Eight are asked for and three are left: the short count is returned, and only the next call
    // gives 0.
    EXPECT_EQ(console.Read(buffer, 8), 3);
    EXPECT_EQ(std::string(buffer, 3), "efg");
    EXPECT_EQ(console.Read(buffer, 8), 0);
}

TEST(YConsoleStreamTest, ReadLineToBufferCutsTheLineEnd)
{
    struct Case
    {
        const char* label;
        std::string input;
        int32_t bufferSize;
        std::vector<std::string> lines; // each with result 0, then 2 at the end
    };
    // A buffer of 4 holds three characters and the terminator, so "abcdef" comes in two pieces.
    // The second fills the buffer before the line end is reached, so a third call finds just the
    // line end and gives an empty line. A last line without a line end still counts as a line.
    const Case cases[] = {
        {"crlf and lf", "ab\r\ncd\nlast", 256, {"ab", "cd", "last"}},
        {"long line in pieces", "abcdef\n", 4, {"abc", "def", ""}},
        {"empty line", "\n", 256, {""}},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        std::string path = folder.Path("in.txt");
        WriteFile(path, BytesOf(c.input));
        Redirect redirect(stdin, path, true);
        YConsoleStream console;
        std::vector<char> buffer(static_cast<size_t>(c.bufferSize));
        for (const std::string& line : c.lines) {
            EXPECT_EQ(console.ReadLineToBuffer(buffer.data(), c.bufferSize), 0) << c.label;
            EXPECT_EQ(std::string(buffer.data()), line) << c.label;
        }
        // The result 2 tells the end of input from an empty line, as both leave an empty string.
        EXPECT_EQ(console.ReadLineToBuffer(buffer.data(), c.bufferSize), 2) << c.label;
        EXPECT_EQ(std::string(buffer.data()), "") << c.label;
    }
}

TEST(YConsoleStreamTest, ReadLineThroughTheConsole)
{
    TempFolder folder;
    std::string path = folder.Path("in.txt");
    WriteFile(path, BytesOf("yes\r\n"));
    Redirect redirect(stdin, path, true);
    YConsoleStream console;
    EXPECT_EQ(console.ReadLine().ToStdUtf8(), "yes");
    YString text;
    // At the end of input TryReadLine reports false rather than giving an empty line.
    EXPECT_FALSE(console.TryReadLine(text));
}

} // namespace
