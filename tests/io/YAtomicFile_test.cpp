// Whole-file replacement: the target changes only on commit, and a failure leaves it whole.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "core/YFileInProgress.h"
#include "io/IoTexts.h"
#include "io/YAtomicFile.h"
#include "io/YFile.h"
#include "io/YStream.h"
#include "support/FileSizeLimit.h"

namespace {

using namespace streamtest;

// Exercises YAtomicFile against real folders: a test opens a target, writes through GetStream,
// commits or does not, and then looks at what is on disk. Besides the content, the tests compare
// the number of entries in the folder, which this helper counts without descending into
// subfolders, because a leftover temporary would raise it. Failures are provoked with real
// obstacles or through the fault hook of YFile. That hook is shared by the whole process, so
// whoever sets it in the test process also clears it before the test ends.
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
    // A mode that a newly made file would not get by default (0644 under a umask of 022), so the
    // check below can tell a carried-over mode from a fresh one.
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

// The inner block destroys the file object without a commit, so the checks after it see what the
// destructor leaves behind.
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
    // Nothing was written, so the commit has to produce an empty file rather than none.
    file.Commit();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(ReadFile(path).size(), 0u);
}

TEST(YAtomicFile, AMissingFolderIsNamedAsTheCause)
{
    TempFolder folder;
    std::string path = folder.Path("missing/new.xml");
    std::string expected = Fill(IoTexts::FileFolderMissing, path);
    // Fill replaces only "{0}"; this message has a second place, for the folder, which is filled
    // by hand.
    expected.replace(expected.find("{1}"), 3, folder.Path("missing"));
    // The constructor alone must throw, before anything is written or committed.
    ExpectYException([&] { YAtomicFile file(YString::FromUtf8(path)); }, expected, 257, "missing folder");
}

TEST(YAtomicFile, AFailedWriteNamesTheFileNotItsTemporary)
{
    TempFolder folder;
    const std::string path = folder.Path("setup");
    // 65536 bytes against a limit of 4096, so the content cannot fit.
    const std::vector<uint8_t> bytes(65536, 'x');
    std::string message;
    {
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.IsSet());
        try {
            // Declared inside the try, so the object is destroyed before the handler runs and its
            // temporary should be gone by the count below. Either the write or the commit may be
            // the one that throws.
            YAtomicFile file(YString::FromUtf8(path));
            file.GetStream().Write(bytes.data(), static_cast<int32_t>(bytes.size()));
            file.Commit();
        } catch (const YException& failure) {
            message = failure.GetMessage().ToStdUtf8();
        }
    }
    // The message stays empty when nothing was thrown, so this check also fails if the limit had
    // no effect.
    EXPECT_EQ(message, Fill(IoTexts::FileSizeLimitError, path));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(EntriesIn(folder.Path("")), 0u);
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
        // With the system's reason.
        ExpectYException([&] { file.Commit(); },
                         "File \"" + path + "\" could not be replaced: " + std::strerror(EISDIR) + ".", 256,
                         "rename");
    }
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // Only the folder "target" counts; the file inside it is one level down.
    EXPECT_EQ(EntriesIn(folder.Path("")), 1u);
}

// The syncs asked for, by path, while the object lives; each answers with the given error.
class SyncRecorder
{
public:
    explicit SyncRecorder(int error = 0)
    {
        // Only syncs are recorded and answered; other operations get 0 and run as usual. The path
        // is stored before the answer, so a sync that is made to fail is listed too. The lambda
        // holds this object's address, which is one reason it cannot be copied.
        YFile::SetFaultHook([this, error](YFile::FaultPoint point, const YString& path) {
            if (point != YFile::FaultPoint::Sync)
                return 0;
            paths.push_back(path.ToStdUtf8());
            return error;
        });
    }
    // Must run before the object is gone, or the hook would write into a dead list. It clears the
    // hook instead of restoring an earlier one, so recorders cannot be nested.
    ~SyncRecorder() { YFile::SetFaultHook(nullptr); }
    SyncRecorder(const SyncRecorder&) = delete;
    SyncRecorder& operator=(const SyncRecorder&) = delete;

    std::vector<std::string> paths;
};

// The file object is destroyed before this returns, so callers can count the folder's entries
// straight away. The length comes from strlen, so the content must not contain a zero byte.
void CommitFile(const std::string& path, const char* content, YAtomicFile::Sync sync)
{
    YAtomicFile file(YString::FromUtf8(path));
    file.GetStream().Write(content, static_cast<int32_t>(std::strlen(content)));
    file.Commit(sync);
}

TEST(YAtomicFile, DeferredCommitsReachTheDiskWithOneSyncAtTheEnd)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.Path("sub"));
    const std::vector<std::string> paths = {folder.Path("a"), folder.Path("b"), folder.Path("sub/c")};
    SyncRecorder syncs;
    for (const std::string& path : paths)
        CommitFile(path, "content", YAtomicFile::Sync::Deferred);
    EXPECT_EQ(syncs.paths, std::vector<std::string>{}); // none per file
    for (const std::string& path : paths)
        EXPECT_EQ(ReadFile(path), BytesOf("content")) << path;
    YAtomicFile::SyncFileSystemOf(YString::FromUtf8(folder.Path("")));
    EXPECT_EQ(syncs.paths.size(), 1u);
    // The three entries are a, b and sub; the file sub/c is not counted.
    EXPECT_EQ(EntriesIn(folder.Path("")), 3u); // no temporary file stays

    // A commit without deferring still syncs the file and its folder before it returns.
    syncs.paths.clear();
    CommitFile(paths[0], "now", YAtomicFile::Sync::Now);
    EXPECT_EQ(syncs.paths.size(), 2u);
}

TEST(YAtomicFile, AFailedSyncIsAFailure)
{
    TempFolder folder;
    const std::string path = folder.Path("target");
    WriteFile(path, BytesOf("old"));
    // Every sync fails with EIO while this object lives, those of the commit as well as the one
    // for the file system.
    SyncRecorder syncs(EIO);
    ExpectYException([&] { CommitFile(path, "new", YAtomicFile::Sync::Now); },
                     Fill(IoTexts::FileCouldNotBeReplaced, path), 256, "sync before the rename");
    // The commit stopped at a sync that comes before the rename, so the target was not touched.
    EXPECT_EQ(ReadFile(path), BytesOf("old"));
    EXPECT_EQ(EntriesIn(folder.Path("")), 1u);
    const std::string folderPath = folder.Path("");
    ExpectYException([&] { YAtomicFile::SyncFileSystemOf(YString::FromUtf8(folderPath)); },
                     Fill(IoTexts::FileCouldNotBeReplaced, folderPath), 256, "sync of the file system");
}

// An end of the process (a signal) while the temporary is made, while the new content is written
// or while it is brought to disk leaves the old file whole and no temporary beside it.
TEST(YAtomicFile, AnEndOfTheProcessTakesBackTheTemporary)
{
    // Each seam is the operation on the temporary at which the signal arrives. A child process is
    // forked for each one, since the signal ends the process; the hook is set only in the child,
    // and the parent inspects the folder afterwards.
    for (const YFile::FaultPoint seam :
         {YFile::FaultPoint::Create, YFile::FaultPoint::Open, YFile::FaultPoint::Sync}) {
        SCOPED_TRACE(seam == YFile::FaultPoint::Create ? "making"
                     : seam == YFile::FaultPoint::Open ? "writing"
                                                       : "syncing");
        TempFolder folder;
        const std::string path = folder.Path("setup");
        WriteFile(path, BytesOf("old"));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            YFileInProgress::EndOnSignals();
            YFile::SetFaultHook([seam](YFile::FaultPoint point, const YString& at) {
                // Operations on the target or its folder run normally; only those on the
                // temporary, known by the mark in its name, take part.
                if (at.ToStdUtf8().find(".tmp-") == std::string::npos)
                    return 0;
                if (point == seam) {
                    raise(SIGTERM);
                    // Holds the thread inside the operation until the end has begun, so the signal
                    // is sure to fall at this seam and not somewhere later.
                    while (!YFileInProgress::IsEnding())
                        std::this_thread::yield();
                    // The temporary is being made: the end waits until it is the end's to take back,
                    // and this thread stops at its next step.
                    if (point == YFile::FaultPoint::Create)
                        return 0;
                } else if (seam != YFile::FaultPoint::Create || point != YFile::FaultPoint::Open) {
                    // Lets steps that are not the seam run on. With the seam Create there is one
                    // exception: the following Open of the temporary does not return here but
                    // falls through to the endless pause, as this thread's next step.
                    return 0;
                }
                // The end goes on without this thread: it holds no file in progress.
                for (;;)
                    pause();
            });
            YAtomicFile file(YString::FromUtf8(path), YAtomicFile::Content::Program);
            file.GetStream().Write("new content", 11);
            file.Commit();
            // Reached only if the signal did not end the child. It leaves without running the test
            // framework's own exit work in the copy, and the parent then sees a normal exit and
            // fails.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The child must have died of SIGTERM itself; an exit with some code would not do.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        EXPECT_EQ(1u, EntriesIn(folder.Path("")));
        EXPECT_EQ(BytesOf("old"), ReadFile(path));
    }
}

// Another file put under the temporary's name before the commit is not renamed into the target's
// place, nor removed: the commit fails and the old file stays.
TEST(YAtomicFile, OnlyTheFileItWroteTakesTheTargetsPlace)
{
    TempFolder folder;
    const std::string path = folder.Path("setup.state");
    WriteFile(path, BytesOf("old"));
    WriteFile(folder.Path("other"), BytesOf("another writer's"));
    std::string temporary;
    YFile::SetFaultHook([&](YFile::FaultPoint point, const YString& at) {
        // Acts once, at the first sync of the temporary, when its content is written but not yet
        // renamed. The empty check matters because "other" can be moved only once; a second rename
        // would throw.
        if (point == YFile::FaultPoint::Sync && temporary.empty() &&
            at.ToStdUtf8().find(".tmp-") != std::string::npos) {
            temporary = at.ToStdUtf8();
            // Replaces the directory entry only: the open stream still refers to the file it
            // wrote, while the name now leads to another one. That difference is what the commit
            // has to notice.
            std::filesystem::rename(folder.Path("other"), temporary);
        }
        return 0;
    });
    YAtomicFile file(YString::FromUtf8(path));
    file.GetStream().Write("new", 3);
    ExpectYException([&] { file.Commit(); }, Fill(IoTexts::FileCouldNotBeReplaced, path), 256, "commit");
    // The hook refers to local variables of this test, so it is removed before they go out of
    // scope.
    YFile::SetFaultHook({});
    EXPECT_EQ(ReadFile(path), BytesOf("old"));
    // Shows that the swap really took place; without it the checks around it would prove nothing.
    ASSERT_FALSE(temporary.empty());
    EXPECT_EQ(ReadFile(temporary), BytesOf("another writer's"));
}

// A program gets the mode the installation's programs are created with, 0755 less the umask,
// whatever mode the file it replaces had; other content keeps the replaced file's mode.
TEST(YAtomicFile, AProgramGetsTheModeOfTheSystemsProgramsLessTheUmask)
{
    // For a program the result is 0755 without the umask's bits: 027 gives 0750, while 002 changes
    // nothing because 0755 has no group write bit. New data starts from 0666, so 022 gives 0644;
    // replaced data keeps its old mode, even 0664 under 077.
    const struct
    {
        mode_t mask;
        int old; // the replaced file's mode; -1: none
        YAtomicFile::Content content;
        unsigned mode;
    } cases[] = {
        {022, -1, YAtomicFile::Content::Program, 0755},   {077, -1, YAtomicFile::Content::Program, 0700},
        {002, -1, YAtomicFile::Content::Program, 0755},   {000, -1, YAtomicFile::Content::Program, 0755},
        {027, -1, YAtomicFile::Content::Program, 0750},   {022, 0777, YAtomicFile::Content::Program, 0755},
        {022, 0700, YAtomicFile::Content::Program, 0755}, {077, 0755, YAtomicFile::Content::Program, 0700},
        {022, -1, YAtomicFile::Content::Data, 0644},      {000, -1, YAtomicFile::Content::Data, 0666},
        {022, 0600, YAtomicFile::Content::Data, 0600},    {077, 0664, YAtomicFile::Content::Data, 0664},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "umask " << std::oct << c.mask << ", old mode " << c.old
                     << (c.content == YAtomicFile::Content::Program ? ", a program" : ", data"));
        TempFolder folder;
        const std::string path = folder.Path("setup");
        if (c.old >= 0) {
            WriteFile(path, BytesOf("old"));
            // chmod is not subject to the umask, so the old file gets exactly the mode of the
            // case.
            ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(c.old)), 0);
        }
        // The umask belongs to the whole process, so it is changed only around the file object and
        // put back before the checks.
        const mode_t own = umask(c.mask);
        {
            YAtomicFile file(YString::FromUtf8(path), c.content);
            file.GetStream().Write("program", 7);
            file.Commit();
        }
        umask(own);
        struct stat made
        {
        };
        ASSERT_EQ(stat(path.c_str(), &made), 0);
        // The mask 07777 takes in the set-user, set-group and sticky bits, so none of them may be
        // set either.
        EXPECT_EQ(made.st_mode & 07777, c.mode);
    }
}

} // namespace
