// File streams on real files in a temporary folder: open flags, seeking, reading and
// writing, truncation and appending.
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "io/IoTexts.h"
#include "io/YFile.h"
#include "io/YStdFileStream.h"

namespace {

using namespace streamtest;
namespace fs = std::filesystem;

// Paths travel through the tests as UTF-8 bytes in a std::string, because the filesystem helpers
// and the expected messages use that form. They become a YString only here, on their way into the
// stream.
YString Name(const std::string& path)
{
    return YString::FromUtf8(path);
}

// The file is read by its path and not through the stream under test, so bytes the stream still
// holds in its buffer need not show up here. The tests therefore flush or close the stream, or let
// it go out of scope, before they compare.
std::string Text(const std::string& path)
{
    Bytes bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Reading starts at the current position, without a rewind, and goes on in pieces of up to 64
// bytes until Read gives 0 or less. The stream is left at its end, so a second call without a seek
// would give an empty text.
std::string ReadAll(YStream& stream)
{
    std::string text;
    char buffer[64];
    int32_t count = 0;
    while ((count = stream.Read(buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(count));
    return text;
}

// Each case gets its own folder, so a file created or emptied by one case cannot affect the next.
// After the attempt the test looks at the disk as well as at the stream, because a refused open
// must leave an existing file with its content.
TEST(YStdFileStreamTest, OpenFlagsOnRealFiles)
{
    enum Outcome
    {
        Opens,
        OpenFails,
        CreateFails,
        // The message names the folder that is not there.
        FolderMissing,
    };
    struct Case
    {
        const char* label;
        bool exists;
        int32_t flags;
        const char* name;
        Outcome outcome;
        const char* readBack; // what the stream reads after opening
        bool existsAfter;
        const char* contentAfter;
    };
    // The flags are plain numbers that combine by addition: 1 in the read cases, 2 in the
    // read-write cases, and 4 for create. So 6 is read-write with create and empties an existing
    // file, 5 is read with create and leaves "abc" alone, and 4 by itself is refused with the
    // message for creating, not the one for opening.
    const Case cases[] = {
        {"read existing", true, 1, "f.bin", Opens, "abc", true, "abc"},
        {"read-write existing", true, 2, "f.bin", Opens, "abc", true, "abc"},
        {"create existing replaces it", true, 6, "f.bin", Opens, "", true, ""},
        {"read missing", false, 1, "f.bin", OpenFails, "", false, ""},
        {"read-write missing", false, 2, "f.bin", OpenFails, "", false, ""},
        {"create missing", false, 6, "f.bin", Opens, "", true, ""},
        {"no flags", true, 0, "f.bin", OpenFails, "", true, "abc"},
        {"create without read-write", true, 4, "f.bin", CreateFails, "", true, "abc"},
        {"read with create", true, 5, "f.bin", Opens, "abc", true, "abc"},
        {"create in a missing folder", false, 6, "missing/f.bin", FolderMissing, "", false, ""},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        std::string path = folder.Path(c.name);
        if (c.exists)
            WriteFile(path, BytesOf("abc"));
        YStdFileStream stream;
        if (c.outcome == Opens) {
            stream.Open(Name(path), c.flags);
            EXPECT_TRUE(stream.IsOpen()) << c.label;
            // The size is taken after the open has had its effect: 3 for a file kept as "abc", but
            // 0 when flags 6 have just emptied it.
            EXPECT_EQ(stream.GetSizeAtOpen(), static_cast<int64_t>(std::string(c.readBack).size()))
                << c.label;
            EXPECT_EQ(ReadAll(stream), c.readBack) << c.label;
            stream.Close();
        } else {
            const char* message =
                c.outcome == OpenFails ? IoTexts::FileCouldNotBeOpen : IoTexts::FileCouldNotBeCreated;
            std::string expected = Fill(message, path);
            // The message chosen above does not fit this case and is replaced. The folder text has
            // a second placeholder, {1}, which is three characters long and takes the parent
            // folder. It must still be there after Fill, since replace throws std::out_of_range
            // when find gives npos.
            if (c.outcome == FolderMissing) {
                expected = Fill(IoTexts::FileFolderMissing, path);
                expected.replace(expected.find("{1}"), 3, fs::path(path).parent_path().string());
            }
            ExpectYException([&] { stream.Open(Name(path), c.flags); }, expected, 257, c.label);
            EXPECT_FALSE(stream.IsOpen()) << c.label;
        }
        // This holds for both branches: the stream keeps the name after Close and also after an
        // open that failed.
        EXPECT_EQ(stream.GetName(), Name(path)) << c.label;
        EXPECT_EQ(fs::exists(path), c.existsAfter) << c.label;
        if (c.existsAfter) {
            EXPECT_EQ(Text(path), c.contentAfter) << c.label;
        }
    }
}

// The descriptors of this process that lead to the file, with whether each closes on exec.
std::vector<bool> ClosesOnExec(const std::string& path)
{
    // One entry is added for each descriptor that leads to the file, so the length of the result
    // matters as much as its values. An empty result means that the file is not open in this
    // process.
    std::vector<bool> found;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
        // With an error code, read_symlink returns an empty path instead of throwing when a link
        // cannot be read. An empty path does not equal the wanted one, so such an entry is passed
        // over.
        std::error_code error;
        if (fs::read_symlink(entry.path(), error) == fs::path(path)) {
            const int descriptor = std::stoi(entry.path().filename().string());
            found.push_back((fcntl(descriptor, F_GETFD) & FD_CLOEXEC) != 0);
        }
    }
    return found;
}

// No program this process starts inherits a file it has open, whichever way it was opened.
TEST(YStdFileStreamTest, EveryOpenClosesOnExec)
{
    TempFolder folder;
    WriteFile(folder.Path("f.bin"), {'a'});
    // The links under /proc/self/fd show resolved paths. If the temporary folder were reached
    // through a symbolic link, the plain path would match no descriptor and the search would find
    // nothing.
    const std::string path = fs::canonical(folder.Path("f.bin")).string();
    const struct
    {
        const char* label;
        int32_t flags;
    } cases[] = {
        {"read", YStdFileStream::OpenRead},
        {"read-write", YStdFileStream::OpenReadWrite},
        {"create", YStdFileStream::OpenReadWrite | YStdFileStream::OpenCreate},
        {"read without a link", YStdFileStream::OpenRead | YStdFileStream::OpenNoLink},
        {"create without a link",
         YStdFileStream::OpenReadWrite | YStdFileStream::OpenCreate | YStdFileStream::OpenNoLink},
    };
    for (const auto& c : cases) {
        // The stream lives for one turn of the loop and its destructor has to close the file. A
        // descriptor left open would be found again in the next case and make the result two
        // entries long.
        YStdFileStream stream(Name(path), c.flags);
        // Comparing with a vector of one true value checks two things at once: exactly one
        // descriptor leads to the file, and that one has FD_CLOEXEC set.
        EXPECT_EQ(ClosesOnExec(path), std::vector<bool>{true}) << c.label;
    }
    {
        YStdFileStream appended;
        appended.OpenForAppend(Name(path));
        EXPECT_EQ(ClosesOnExec(path), std::vector<bool>{true}) << "append";
    }
}

// On Linux a plain open for reading succeeds on a folder, so the read case cannot count on the
// system to refuse it. The stream has to report the failure from Open, not later from the first
// Read.
TEST(YStdFileStreamTest, AFolderIsNoFile)
{
    struct Case
    {
        int32_t flags;
        const char* message;
    };
    const Case cases[] = {
        {YStdFileStream::OpenRead, IoTexts::FileCouldNotBeOpen},
        {YStdFileStream::OpenReadWrite, IoTexts::FileCouldNotBeOpen},
        {YStdFileStream::OpenReadWrite | YStdFileStream::OpenCreate, IoTexts::FileCouldNotBeCreated}};
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string path = folder.Path("folder");
        // The inner folder is a witness. If the create case removed or replaced the folder to make
        // room for a file, the check at the end of the loop would find it gone.
        fs::create_directories(path + "/inside");
        YStdFileStream stream;
        ExpectYException([&] { stream.Open(Name(path), c.flags); }, Fill(c.message, path), 257,
                         std::to_string(c.flags));
        EXPECT_FALSE(stream.IsOpen()) << c.flags;
        EXPECT_TRUE(fs::is_directory(path + "/inside")) << c.flags;
    }
}

// Close keeps the name, so an empty name in a later Open stands for the file opened last. The
// flags are not remembered: here the file is first opened for reading and then again for reading
// and writing.
TEST(YStdFileStreamTest, EmptyNameReopensTheLastFile)
{
    TempFolder folder;
    std::string path = folder.Path("again.txt");
    WriteFile(path, BytesOf("hello"));
    YStdFileStream stream(Name(path), YStdFileStream::OpenRead);
    stream.Close();
    stream.Open(YString(), YStdFileStream::OpenReadWrite);
    EXPECT_EQ(ReadAll(stream), "hello");

    // A stream that has not been opened before has no name to fall back on, so the same call ends
    // in the ordinary open error with code 257.
    YStdFileStream fresh;
    ExpectYException([&] { fresh.Open(YString(), YStdFileStream::OpenRead); },
                     Fill(IoTexts::FileCouldNotBeOpen, ""), 257, "never opened");
}

// The name holds a two-byte and a three-byte UTF-8 sequence. Text looks the file up by the
// original bytes, so it finds the content only if the stream turns the YString back into exactly
// those bytes.
TEST(YStdFileStreamTest, NamesCrossToTheSystemAsUtf8)
{
    TempFolder folder;
    std::string path = folder.Path("caf\xC3\xA9 \xE2\x82\xAC.txt");
    {
        // The inner block ends the life of the stream, which brings the written byte into the file
        // before Text reads it.
        YStdFileStream stream(Name(path), YStdFileStream::OpenReadWrite | YStdFileStream::OpenCreate);
        stream.Write("x", 1);
    }
    EXPECT_EQ(Text(path), "x");
}

// IsEnd compares the position with the size the file had when it was opened, not with its present
// size. For a newly created file that size is 0, so IsEnd stays true even at position 0 with five
// bytes written, while GetSize already gives 5.
TEST(YStdFileStreamTest, EndTestUsesTheSizeAtOpen)
{
    TempFolder folder;
    std::string path = folder.Path("end.bin");
    YStdFileStream stream(Name(path), YStdFileStream::OpenReadWrite | YStdFileStream::OpenCreate);
    EXPECT_TRUE(stream.IsEnd());
    stream.Write("12345", 5);
    EXPECT_TRUE(stream.IsEnd());
    stream.Seek(0, YStream::FromStart);
    EXPECT_TRUE(stream.IsEnd());
    EXPECT_EQ(stream.GetSize(), 5);
    EXPECT_EQ(stream.GetPosition(), 0);

    // The stream is still open here, and opening it again by the empty name takes a new size at
    // open. That size is now 5, so position 0 is no longer the end, and IsEnd turns true once the
    // five bytes are read.
    stream.Open(YString(), YStdFileStream::OpenRead);
    EXPECT_FALSE(stream.IsEnd());
    char buffer[10];
    EXPECT_EQ(stream.Read(buffer, 10), 5); // a short read at the end is no error
    EXPECT_TRUE(stream.IsEnd());
    EXPECT_EQ(stream.Read(buffer, 10), 0);
}

// The file has 100 bytes, and the origins 0, 1 and 2 are start, current and end. From position 50
// an offset of -20 from current gives 30, and -1 from the end gives 99. Positions beyond the end
// are allowed, even one of 2^32, which would become 0 if it were cut to 32 bits.
TEST(YStdFileStreamTest, SeekOrigins)
{
    struct Case
    {
        const char* label;
        int64_t start;
        int64_t offset;
        int32_t origin;
        int64_t position; // -1: the seek fails
    };
    const Case cases[] = {
        {"from start", 50, 10, 0, 10},
        {"from current", 50, -20, 1, 30},
        {"from end", 50, -1, 2, 99},
        {"beyond the end", 0, 150, 0, 150},
        {"beyond 32 bits", 0, 0x100000000LL, 0, 0x100000000LL},
        {"before the start", 50, -1, 0, -1},
        {"origin 7", 50, 0, 7, -1},
    };
    TempFolder folder;
    std::string path = folder.Path("seek.bin");
    WriteFile(path, Pattern(100));
    for (const Case& c : cases) {
        YStdFileStream stream(Name(path), YStdFileStream::OpenRead);
        stream.Seek(c.start, YStream::FromStart);
        if (c.position < 0) {
            ExpectYException([&] { stream.Seek(c.offset, static_cast<YStream::SeekOrigin>(c.origin)); },
                             IoTexts::FileSeekError, 256, c.label);
            // A refused seek must leave the stream where it was, here at 50, so a caller that
            // catches the exception can go on from a known position.
            EXPECT_EQ(stream.GetPosition(), c.start) << c.label;
        } else {
            stream.Seek(c.offset, static_cast<YStream::SeekOrigin>(c.origin));
            EXPECT_EQ(stream.GetPosition(), c.position) << c.label;
        }
        // Seeking beyond the end does not make the file longer: the size stays 100 even after a
        // move to 150 or 2^32.
        EXPECT_EQ(stream.GetSize(), 100) << c.label;
    }
}

// A stream without a file answers each of these operations with code 258, which sets this misuse
// apart from failed opens (257) and failed operations on an open file (256). Reading queries such
// as the position and the size throw as well, instead of giving 0.
TEST(YStdFileStreamTest, ClosedStreamRefusesDataOperations)
{
    struct Case
    {
        const char* label;
        std::function<void(YStdFileStream&)> action;
    };
    char buffer[4];
    const Case cases[] = {
        {"write", [](YStdFileStream& s) { s.Write("a", 1); }},
        {"read", [&](YStdFileStream& s) { s.Read(buffer, 4); }},
        {"seek", [](YStdFileStream& s) { s.Seek(0, YStream::FromStart); }},
        {"position", [](YStdFileStream& s) { s.GetPosition(); }},
        {"flush", [](YStdFileStream& s) { s.Flush(); }},
        {"end test", [](YStdFileStream& s) { s.IsEnd(); }},
        {"truncate", [](YStdFileStream& s) { s.Truncate(); }},
        {"size", [](YStdFileStream& s) { s.GetSize(); }},
    };
    for (const Case& c : cases) {
        YStdFileStream stream;
        EXPECT_FALSE(stream.IsOpen());
        // Closing a stream that was never opened does nothing and must not throw.
        stream.Close();
        ExpectYException([&] { c.action(stream); }, IoTexts::FileStreamNotInitialized, 258, c.label);
    }
}

// Reads and writes share one position, and the caller may switch between them without a seek,
// which a C stdio stream would require. The read of 'a' moves to 1, the write puts X over 'b' and
// moves to 2, and the next read gives 'c' and ends at 3.
TEST(YStdFileStreamTest, ReadingAndWritingTakeTurns)
{
    TempFolder folder;
    std::string path = folder.Path("turns.bin");
    YStdFileStream stream(Name(path), YStdFileStream::OpenReadWrite | YStdFileStream::OpenCreate);
    stream.Write("abcdef", 6);
    stream.Seek(0, YStream::FromStart);
    char ch = 0;
    ASSERT_EQ(stream.Read(&ch, 1), 1);
    EXPECT_EQ(ch, 'a');
    stream.Write("X", 1);
    ASSERT_EQ(stream.Read(&ch, 1), 1);
    EXPECT_EQ(ch, 'c');
    EXPECT_EQ(stream.GetPosition(), 3);
    // Flush brings the X to the file while the stream is still open, so that Text can see it.
    stream.Flush();
    EXPECT_EQ(Text(path), "aXcdef");
}

// Opening for reading succeeds, and the mistake shows at the Write call itself. Even a single byte
// is refused there and is not held back until a flush or close.
TEST(YStdFileStreamTest, WriteToAReadOnlyHandleFails)
{
    TempFolder folder;
    std::string path = folder.Path("ro.bin");
    WriteFile(path, BytesOf("abc"));
    YStdFileStream stream(Name(path), YStdFileStream::OpenRead);
    ExpectYException([&] { stream.Write("x", 1); }, Fill(IoTexts::FileWriteError, path), 256, "write");
}

// The device /dev/full accepts an open but fails writes as if the disk were full. That gives a
// real write error without filling a disk, and shows at which call the stream reports it.
TEST(YStdFileStreamTest, FailedFlushAndWriteAreReported)
{
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    YStdFileStream stream(Name("/dev/full"), YStdFileStream::OpenReadWrite);
    stream.Write("abc", 3); // buffered
    ExpectYException([&] { stream.Flush(); }, Fill(IoTexts::FileWriteError, "/dev/full"), 256, "flush");
    // One mebibyte is meant to be more than the buffer takes in, so the data has to go to the
    // device during Write and the error comes from there, not from a later Flush.
    std::vector<char> big(1 << 20, 'b');
    ExpectYException([&] { stream.Write(big.data(), static_cast<int32_t>(big.size())); },
                     Fill(IoTexts::FileWriteError, "/dev/full"), 256, "write");
}

// Truncate takes no length: the current position is the new end. Ten bytes cut at 4 leave "0123",
// the position stays at 4, and the next write adds "ab" directly behind them.
TEST(YStdFileStreamTest, TruncateCutsAtThePosition)
{
    TempFolder folder;
    std::string path = folder.Path("cut.bin");
    YStdFileStream stream(Name(path), YStdFileStream::OpenReadWrite | YStdFileStream::OpenCreate);
    stream.Write("0123456789", 10);
    stream.Seek(4, YStream::FromStart);
    stream.Truncate();
    EXPECT_EQ(stream.GetSize(), 4);
    EXPECT_EQ(stream.GetPosition(), 4);
    stream.Write("ab", 2);
    stream.Close();
    EXPECT_EQ(Text(path), "0123ab");
}

// The seek works on a handle opened for reading, but the cut needs write access. The failure must
// be thrown with the path in its message, and all ten bytes must remain.
TEST(YStdFileStreamTest, TruncateFailureThrows)
{
    TempFolder folder;
    std::string path = folder.Path("keep.bin");
    WriteFile(path, BytesOf("0123456789"));
    YStdFileStream stream(Name(path), YStdFileStream::OpenRead);
    stream.Seek(4, YStream::FromStart);
    ExpectYException([&] { stream.Truncate(); }, Fill(IoTexts::FileTruncateError, path), 256,
                     "read-only handle");
    stream.Close();
    EXPECT_EQ(Text(path), "0123456789");
}

// OpenForAppend takes no flags and needs no seek before the first write. It creates a missing
// file, so "de" stands alone, and otherwise starts behind the existing bytes, so "abc" becomes
// "abcde".
TEST(YStdFileStreamTest, OpenForAppendWritesAfterTheLastByte)
{
    struct Case
    {
        const char* label;
        bool exists;
        std::string after;
    };
    const Case cases[] = {
        {"missing file is created", false, "de"},
        {"existing file grows", true, "abcde"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        std::string path = folder.Path("log.txt");
        if (c.exists)
            WriteFile(path, BytesOf("abc"));
        YStdFileStream stream;
        stream.OpenForAppend(Name(path));
        stream.Write("de", 2);
        stream.Close();
        EXPECT_EQ(Text(path), c.after) << c.label;
    }
}

// Since OpenForAppend also creates missing files, a failed open must not be taken for a missing
// file: creating it then would wipe out what is there. Each case puts something at the path that
// cannot be opened and checks that it is still there afterwards.
TEST(YStdFileStreamTest, OpenForAppendNeverReplacesAnExistingFile)
{
    struct Case
    {
        const char* label;
        std::function<void(const std::string&)> make;
        std::function<bool(const std::string&)> intact;
        bool refusedBySystem; // the system refuses to open it for writing (even to root)
    };
    const Case cases[] = {
        {"fifo (cannot seek)", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         [](const std::string& p) { return fs::is_fifo(p); }, true},
        {"folder", [](const std::string& p) { fs::create_directory(p); },
         [](const std::string& p) { return fs::is_directory(p); }, true},
        {"write-protected file",
         [](const std::string& p) {
             WriteFile(p, BytesOf("precious"));
             chmod(p.c_str(), 0444);
         },
         [](const std::string& p) { return Text(p) == "precious"; }, false},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        std::string path = folder.Path("target");
        c.make(path);
        // The superuser may write anyway: the refusal a user gets comes through the fault hook.
        YFile::SetFaultHook([&](YFile::FaultPoint point, const YString&) {
            // The hook gives an error only at the Open point and only for the write-protected
            // file. For the fifo and the folder it returns 0, so those cases meet the refusal of
            // the system itself.
            return !c.refusedBySystem && point == YFile::FaultPoint::Open ? EACCES : 0;
        });
        YStdFileStream stream;
        try {
            stream.OpenForAppend(Name(path));
            ADD_FAILURE() << c.label << ": opened";
        } catch (const YException& error) {
            // The cases fail for different reasons, so the test asks only for some nonzero code,
            // not for a particular one or for a message.
            EXPECT_NE(error.GetCode(), 0) << c.label;
        }
        // The hook is set through a static call, so it does not go away with the stream, and it
        // refers to the case of this loop turn. It has to be removed before the turn ends, or
        // later opens in other tests would still run into it.
        YFile::SetFaultHook(nullptr);
        EXPECT_FALSE(stream.IsOpen()) << c.label;
        EXPECT_TRUE(c.intact(path)) << c.label;
    }
}

} // namespace
