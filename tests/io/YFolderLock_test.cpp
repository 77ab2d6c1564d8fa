// The lock of what a folder holds: one holder at a time, in one process or several, a lock file
// that only its owner can open and that goes when let go, and no lock for a user who may only read
// the folder.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "core/YException.h"
#include "core/YFileInProgress.h"
#include "io/YFile.h"
#include "io/YFileLock.h"

namespace {

using namespace streamtest;

const YString LockName("setup.lock");

YString FolderOf(const TempFolder& folder)
{
    return YString::FromUtf8(std::filesystem::path(folder.Path("x")).parent_path().string());
}

TEST(YFolderLock, OneHolderAtATimeAndNothingStaysOnceLetGo)
{
    TempFolder folder;
    const YString path = FolderOf(folder);
    {
        YFolderLock first;
        ASSERT_TRUE(first.TryLock(path, LockName));
        struct stat held
        {
        };
        ASSERT_EQ(stat(folder.Path("setup.lock").c_str(), &held), 0);
        EXPECT_EQ(held.st_mode & 0777, 0600u);
        YFolderLock second;
        EXPECT_FALSE(second.TryLock(path, LockName));
        EXPECT_FALSE(second.IsHeld());
        // Another process alike.
        const pid_t child = fork();
        if (child == 0) {
            YFolderLock other;
            _exit(other.TryLock(path, LockName) ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process had the lock";
        first.Release();
        EXPECT_FALSE(std::filesystem::exists(folder.Path("setup.lock")));
        EXPECT_TRUE(second.TryLock(path, LockName));
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path("setup.lock")));
}

// A lock file that others could open would let them hold the lock: one planted so is refused.
TEST(YFolderLock, ALockFileOthersMayOpenIsRefused)
{
    TempFolder folder;
    WriteFile(folder.Path("setup.lock"), BytesOf(""));
    chmod(folder.Path("setup.lock").c_str(), 0644);
    YFolderLock lock;
    EXPECT_THROW(lock.TryLock(FolderOf(folder), LockName), YException);
    EXPECT_FALSE(lock.IsHeld());
}

// A user who may read the folder and not write it cannot hold its writer off.
TEST(YFolderLock, AUserWhoMayOnlyReadTheFolderCannotTakeIt)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a child as another user";
    // Below /tmp, which every user may pass through.
    char pattern[] = "/tmp/yfolderlock-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string made = pattern;
    chmod(made.c_str(), 0755);
    const YString path = YString::FromUtf8(made);
    for (const bool lockFileThere : {false, true}) {
        YFolderLock owner;
        if (lockFileThere)
            ASSERT_TRUE(owner.TryLock(path, LockName));
        const pid_t child = fork();
        if (child == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(3);
            try {
                YFolderLock other;
                _exit(other.TryLock(path, LockName) ? 1 : 2);
            } catch (const YException&) {
                _exit(0);
            }
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "with the lock file there: " << lockFileThere;
        owner.Release();
        YFolderLock again;
        EXPECT_TRUE(again.TryLock(path, LockName)) << "with the lock file there: " << lockFileThere;
    }
    std::filesystem::remove_all(made);
}

// A process ended while it holds its locks (a signal, a failed walk, a lost display) runs no
// release: the end removes the lock files that a release would have removed, and only those.
TEST(YFolderLock, AnEndOfTheProcessRemovesTheLockFilesItHolds)
{
    struct Case
    {
        const char* name;
        int signal; // 0: ended with a code, as a failed walk ends it
    };
    for (const Case c : {Case{"SIGTERM", SIGTERM}, Case{"a failed walk", 0}}) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const YString path = FolderOf(folder);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            YFolderLock folderLock;
            YFolderLock letGo;
            if (!folderLock.TryLock(path, LockName) || !letGo.TryLock(path, YString("other.lock")))
                _exit(3);
            letGo.Release();
            // Another holder's file of the same name, made after the release.
            WriteFile(folder.Path("other.lock"), BytesOf(""));
            YFileLock fileLock(YString::FromUtf8(folder.Path("store.lock")), YFileLock::Removal::OnRelease);
            YFileLock kept(YString::FromUtf8(folder.Path("kept.lock")));
            if (c.signal != 0)
                YFileInProgress::EndProcessBySignal(c.signal, std::chrono::seconds(60));
            YFileInProgress::EndProcess(100, std::chrono::seconds(60));
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (c.signal != 0)
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 100) << status;
        EXPECT_FALSE(std::filesystem::exists(folder.Path("setup.lock")));
        EXPECT_FALSE(std::filesystem::exists(folder.Path("store.lock")));
        EXPECT_TRUE(std::filesystem::exists(folder.Path("other.lock"))) << "not the ended process's";
        EXPECT_TRUE(std::filesystem::exists(folder.Path("kept.lock"))) << "a lock file that stays by design";
    }
}

// The folders made for a hold go at an end after the lock file in them, the inner first, while
// empty and while their names lead to them; one taken back from the end stays.
TEST(YFolderLock, AnEndRemovesTheFoldersMadeForTheHoldOnlyWhileEmptyAndTheirOwn)
{
    struct Case
    {
        const char* name;
        const char* change; // what happens to the inner folder before the end
        bool innerStays;
        bool outerStays;
    };
    const Case cases[] = {{"empty but for the lock file", "", false, false},
                          {"a file of the user's put in", "file", true, true},
                          {"another folder put in its place", "swap", true, true},
                          {"let go, removed and made again by the user", "again", true, true},
                          {"taken back from the end", "forget", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder base;
        const std::string outer = base.Path("opt");
        const std::string inner = outer + "/product";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::filesystem::create_directories(inner);
            YFileInProgress::RemoveFolderAtEnd(outer);
            YFileInProgress::RemoveFolderAtEnd(inner);
            YFolderLock hold;
            if (!hold.TryLock(YString::FromUtf8(inner), LockName))
                _exit(3);
            const std::string change = c.change;
            if (change == "file") {
                WriteFile(inner + "/notes.txt", BytesOf("the user's"));
            } else if (change == "swap") {
                std::filesystem::rename(inner, base.Path("moved"));
                std::filesystem::create_directory(inner);
            } else if (change == "again") {
                hold.Release();
                std::filesystem::remove(inner);
                std::filesystem::create_directory(inner);
            } else if (change == "forget") {
                YFileInProgress::ForgetFolderAtEnd(inner);
            }
            YFileInProgress::EndProcess(100, std::chrono::seconds(60));
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 100) << status;
        EXPECT_FALSE(std::filesystem::exists(inner + "/setup.lock"));
        EXPECT_EQ(std::filesystem::exists(inner), c.innerStays);
        EXPECT_EQ(std::filesystem::exists(outer), c.outerStays);
    }
}

// A run lets go of its lock files or ends while their names lead elsewhere (removed by hand as
// stale, or the folder renamed) and another run has made new ones there: those stay, theirs.
TEST(YFolderLock, ALetGoOrAnEndRemovesOnlyTheLockFileItHolds)
{
    for (const bool end : {false, true}) {
        for (const bool renamed : {false, true}) {
            SCOPED_TRACE(std::string(end ? "ended" : "let go") +
                         (renamed ? ", the folder renamed" : ", removed by hand"));
            TempFolder base;
            const std::string main = base.Path("main");
            std::filesystem::create_directory(main);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                YFolderLock folderLock;
                if (!folderLock.TryLock(YString::FromUtf8(main), LockName))
                    _exit(3);
                {
                    YFileLock storeLock(YString::FromUtf8(main + "/store.lock"),
                                        YFileLock::Removal::OnRelease);
                    if (renamed) {
                        std::filesystem::rename(main, main + ".old");
                        std::filesystem::create_directory(main);
                    } else {
                        std::filesystem::remove(main + "/setup.lock");
                        std::filesystem::remove(main + "/store.lock");
                    }
                    // The next run's lock files.
                    WriteFile(main + "/setup.lock", BytesOf("next"));
                    WriteFile(main + "/store.lock", BytesOf("next"));
                    if (end)
                        YFileInProgress::EndProcess(100, std::chrono::seconds(60));
                }
                folderLock.Release();
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(end ? 100 : 0, WEXITSTATUS(status));
            EXPECT_TRUE(std::filesystem::exists(main + "/setup.lock"));
            EXPECT_TRUE(std::filesystem::exists(main + "/store.lock"));
        }
    }
}

// Holders of one lock file in one process, each after the one before lost it (removed by hand):
// each release removes its own file alone, whatever order they let go in.
TEST(YFolderLock, HoldersOfOnePathInOneProcessEachRemoveTheirOwnFile)
{
    TempFolder base;
    const YString folder = YString::FromUtf8(base.Path(""));
    const std::string lock = base.Path("setup.lock");
    YFolderLock first;
    ASSERT_TRUE(first.TryLock(folder, LockName));
    std::filesystem::remove(lock);
    YFolderLock second;
    ASSERT_TRUE(second.TryLock(folder, LockName));
    second.Release();
    EXPECT_FALSE(std::filesystem::exists(lock)) << "the second holder's file";
    YFolderLock third;
    ASSERT_TRUE(third.TryLock(folder, LockName));
    first.Release();
    EXPECT_TRUE(std::filesystem::exists(lock)) << "the third holder's file";
    third.Release();
    EXPECT_FALSE(std::filesystem::exists(lock));
}

} // namespace
