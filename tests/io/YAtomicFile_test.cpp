// Whole-file replacement: the target changes only on commit, and a failure leaves it whole.
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "io/IoTexts.h"
#include "io/YAtomicFile.h"
#include "io/YStream.h"

namespace {

using namespace streamtest;

size_t EntriesIn(const std::string& folder)
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++count;
    }
    return count;
}

TEST(YAtomicFile, CommitReplacesTheFile)
{
    TempFolder folder;
    std::string path = folder.Path("state.xml");
    WriteFile(path, BytesOf("old"));
    chmod(path.c_str(), 0640);
    {
        YAtomicFile file(YString::FromUtf8(path));
        file.GetStream().Write("new content", 11);
        EXPECT_EQ(ReadFile(path), BytesOf("old")); // not before the commit
        file.Commit();
    }
    EXPECT_EQ(ReadFile(path), BytesOf("new content"));
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u); // the old file's mode carries over
    EXPECT_EQ(EntriesIn(folder.Path("")), 1u);
}

TEST(YAtomicFile, WithoutCommitTheOldFileStays)
{
    TempFolder folder;
    std::string path = folder.Path("state.xml");
    WriteFile(path, BytesOf("old"));
    {
        YAtomicFile file(YString::FromUtf8(path));
        file.GetStream().Write("half", 4);
    }
    EXPECT_EQ(ReadFile(path), BytesOf("old"));
    EXPECT_EQ(EntriesIn(folder.Path("")), 1u);
}

TEST(YAtomicFile, CreatesAMissingFile)
{
    TempFolder folder;
    std::string path = folder.Path("new.xml");
    YAtomicFile file(YString::FromUtf8(path));
    file.Commit();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(ReadFile(path).size(), 0u);
}

TEST(YAtomicFile, AMissingFolderFailsAsCreationWould)
{
    TempFolder folder;
    std::string path = folder.Path("missing/new.xml");
    ExpectYException([&] { YAtomicFile file(YString::FromUtf8(path)); },
                     Fill(IoTexts::FileCouldNotBeCreated, path), 257, "missing folder");
}

TEST(YAtomicFile, AFailedRenameKeepsTheTargetAndCleansUp)
{
    TempFolder folder;
    std::string path = folder.Path("target");
    std::filesystem::create_directory(path);
    WriteFile(folder.Path("target/inside"), BytesOf("x")); // a non-empty folder cannot be replaced
    {
        YAtomicFile file(YString::FromUtf8(path));
        file.GetStream().Write("data", 4);
        ExpectYException([&] { file.Commit(); }, Fill(IoTexts::FileCouldNotBeReplaced, path), 256, "rename");
    }
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(EntriesIn(folder.Path("")), 1u);
}

} // namespace
