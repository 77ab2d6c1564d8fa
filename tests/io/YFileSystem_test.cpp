// Creating, renaming, deleting, walking, copying and moving, in a sandbox; failures through
// the fault hook, since permissions mean nothing to root.
#include <algorithm>
#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "FileSystemTestSupport.h"
#include "core/YException.h"
#include "io/IoTexts.h"
#include "io/YFile.h"
#include "io/YStdFileStream.h"
#include "support/SystemSandbox.h"

namespace {

using namespace fstest;
using Point = YFile::FaultPoint;

// Each test starts with a box of its own and works below its folder "w". At gives a path as plain
// text for the standard library and the checks, YAt the same path for the calls under test, so
// both sides name the same file.
class FileChanges : public testing::Test
{
protected:
    // An empty name gives the working folder itself with a final slash, which some tests use to
    // list or clear it.
    std::string At(const std::string& name) const { return m_box.Path() + "/w/" + name; }
    YString YAt(const std::string& name) const { return Y(At(name)); }

    SystemSandbox m_box;
};

// Callback for ForEachInTree. The context carries no type, so the caller must pass a pointer to
// exactly this kind of vector.
void Record(const YString& path, void* context, bool isFolder)
{
    static_cast<std::vector<std::pair<std::string, bool>>*>(context)->emplace_back(path.ToStdUtf8(),
                                                                                   isFolder);
}

TEST_F(FileChanges, CreatePathMakesEveryMissingLevel)
{
    fs::create_directories(At("a"));
    // Only "a" exists, so this one call has to make two levels, "b" and then "z".
    YFile::CreatePath(YAt("a/b/z"));
    EXPECT_TRUE(fs::is_directory(At("a/b/z")));
    YFile::CreatePath(YAt("a/b/z")); // exists: nothing happens
    // A bare drive name must pass without an exception.
    YFile::CreatePath(Y("Q:"));
    WriteText(At("a/f.txt"), "x");
    // The message names the level that stands in the way, a/f.txt, and not the whole path that was
    // asked for.
    EXPECT_EQ(ThrownMessage([&] { YFile::CreatePath(YAt("a/f.txt/x")); }),
              Message(IoTexts::CouldNotCreatePath, At("a/f.txt"), "", EEXIST));
}

// A held folder is the one this call's mkdir made, held before it has its name: a name taken
// meanwhile is another's and stays, and nothing under a name of the call's own is left beside it.
TEST_F(FileChanges, AHeldFolderIsTheOneItsMkdirMade)
{
    struct Case
    {
        const char* name;
        std::string folder;
        bool taken; // another process makes a folder at the name before the call's is held
    };
    const Case cases[] = {
        {"a new folder", "held", false},
        {"a name taken meanwhile", "held", true},
        {"a name too long for one of the call's own beside it", std::string(250, 'n'), false}};
    // 250 bytes is still a valid name under the usual limit of 255, but it leaves only five bytes
    // for anything added to it, so a longer temporary name in the same folder would fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The working folder is emptied for each case, because the listing at the end expects one
        // name in it.
        fs::remove_all(At(""));
        fs::create_directories(At(""));
        const std::string folder = At(c.folder);
        // The hook always returns 0 and so injects no error. It uses the moment before the folder
        // is held to play the other process, and only for the path under test.
        YFile::SetFaultHook([&](Point point, const YString& path) {
            if (c.taken && point == Point::HoldFolder && S(path) == folder)
                fs::create_directory(folder);
            return 0;
        });
        int held = -1;
        const bool made = YFile::CreateDirectory(Y(folder), &held);
        // The hook refers to locals of this round, and a failing ASSERT below leaves the test at
        // once, so it is taken away before the checks.
        YFile::SetFaultHook(nullptr);
        EXPECT_EQ(!c.taken, made);
        // The descriptor and the result go together: true comes with an open descriptor, which the
        // caller must close, and false leaves held at -1.
        EXPECT_EQ(made, held >= 0);
        if (held >= 0) {
            struct stat opened;
            struct stat named;
            ASSERT_EQ(0, fstat(held, &opened));
            // lstat does not follow a link at the name, so equal inode numbers mean that the name
            // and the descriptor stand for the same folder.
            ASSERT_EQ(0, lstat(folder.c_str(), &named));
            EXPECT_EQ(named.st_ino, opened.st_ino);
            close(held);
        }
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(At("")))
            names.push_back(entry.path().filename().string());
        // A leftover under a temporary name would show up here as a second entry.
        EXPECT_EQ(std::vector<std::string>{c.folder}, names);
    }
}

TEST_F(FileChanges, RenameComparesNamesExactlyAndNeverReplaces)
{
    WriteText(At("café"), "1");
    YFile::Rename(YAt("café"), YAt("café"));
    EXPECT_EQ(ReadText(At("café")), "1");
    YFile::Rename(YAt("café"), YAt("cafe")); // differs by an accent only: renamed
    EXPECT_FALSE(IsThere(At("café")));
    YFile::Rename(YAt("cafe"), YAt("CAFE")); // by case only: renamed
    EXPECT_EQ(ReadText(At("CAFE")), "1");

    WriteText(At("other"), "2");
    // POSIX rename replaces an existing file without a word. Here a taken name has to end in
    // EEXIST, with both files keeping their content.
    EXPECT_EQ(ThrownMessage([&] { YFile::Rename(YAt("CAFE"), YAt("other")); }),
              Message(IoTexts::CouldNotRenameFile, At("CAFE"), At("other"), EEXIST));
    EXPECT_EQ(ReadText(At("CAFE")), "1");
    EXPECT_EQ(ReadText(At("other")), "2");
    EXPECT_EQ(ThrownMessage([&] { YFile::Rename(YAt("none"), YAt("new")); }),
              Message(IoTexts::CouldNotRenameFile, At("none"), At("new"), ENOENT));
}

TEST_F(FileChanges, RenameToAnotherFileSystemCopiesFilesAndLinksButNotFolders)
{
    // EXDEV is what the system reports for a rename across file systems. Injecting it on every
    // rename brings out the copying way although all the paths lie in one folder.
    FaultScript faults(FaultScript::Always(Point::Rename, EXDEV));
    WriteText(At("file"), "content");
    // The mode is set by hand so that the check after the copy can tell a mode that was carried
    // over from one a new file gets by default.
    chmod(At("file").c_str(), 0640);
    fs::create_symlink("file", At("link"));
    fs::create_directories(At("folder"));
    WriteText(At("taken"), "old");

    YFile::Rename(YAt("file"), YAt("moved"));
    EXPECT_FALSE(IsThere(At("file")));
    EXPECT_EQ(ReadText(At("moved")), "content");
    EXPECT_EQ(fs::status(At("moved")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // By now "file" has been moved away and the link points at nothing. It can still be moved,
    // because its text is copied and its target is not opened.
    YFile::Rename(YAt("link"), YAt("movedlink"));
    EXPECT_EQ(fs::read_symlink(At("movedlink")), "file");
    // The copying way must not replace a taken name either, so the error is EEXIST and not the
    // injected EXDEV.
    EXPECT_EQ(ThrownMessage([&] { YFile::Rename(YAt("moved"), YAt("taken")); }),
              Message(IoTexts::CouldNotRenameFile, At("moved"), At("taken"), EEXIST));
    EXPECT_EQ(ReadText(At("taken")), "old");
    // A folder is not copied, so the error of the failed rename comes through unchanged.
    EXPECT_EQ(ThrownMessage([&] { YFile::Rename(YAt("folder"), YAt("folder2")); }),
              Message(IoTexts::CouldNotRenameFile, At("folder"), At("folder2"), EXDEV));
}

TEST_F(FileChanges, DeleteRemovesReadOnlyFilesAndLinksButNotTheirTargets)
{
    WriteText(At("readonly"), "x");
    // POSIX asks for write permission on the folder that holds a name, not on the file, so a mode
    // of 0444 must not stop the deletion.
    chmod(At("readonly").c_str(), 0444);
    YFile::Delete(YAt("readonly"));
    EXPECT_FALSE(IsThere(At("readonly")));

    WriteText(At("target"), "kept");
    fs::create_symlink(At("target"), At("link"));
    YFile::Delete(YAt("link"));
    EXPECT_FALSE(IsThere(At("link")));
    EXPECT_EQ(ReadText(At("target")), "kept");

    EXPECT_EQ(ThrownMessage([&] { YFile::Delete(YAt("missing")); }),
              Message(IoTexts::CouldNotDeleteFile, At("missing"), "", ENOENT));
}

TEST_F(FileChanges, InjectedFaultsEndWithTheSystemTextOfTheFailingCall)
{
    WriteText(At("file"), "x");
    fs::create_directories(At("empty"));
    struct Case
    {
        Point point;
        int error;
        std::function<void()> action;
        std::string message;
    };
    // Each case pairs a fault point with an action that reaches it. The actions run later, inside
    // the loop, when the fault for their point is in place.
    const Case cases[] = {
        {Point::Unlink, EACCES, [&] { YFile::Delete(YAt("file")); },
         Message(IoTexts::CouldNotDeleteFile, At("file"), "", EACCES)},
        {Point::RemoveDirectory, EBUSY, [&] { YFile::RemoveDirectory(YAt("empty")); },
         Message(IoTexts::CouldNotRemoveDirectory, At("empty"), "", EBUSY)},
        {Point::Rename, EPERM, [&] { YFile::Rename(YAt("file"), YAt("new")); },
         Message(IoTexts::CouldNotRenameFile, At("file"), At("new"), EPERM)},
        {Point::Open, EACCES, [&] { YStdFileStream stream(YAt("file"), YStdFileStream::OpenRead); },
         Message(IoTexts::FileCouldNotBeOpen, At("file"))},
    };
    for (const Case& c : cases) {
        // The script lasts for one round, so the count checked below starts afresh for each case.
        FaultScript faults(FaultScript::Always(c.point, c.error));
        EXPECT_EQ(ThrownMessage(c.action), c.message);
        // Exactly one call shows that these operations give up at the first error; only
        // DeleteWithRetries tries again.
        EXPECT_EQ(faults.CountOf(c.point), 1) << c.message;
    }
    EXPECT_TRUE(IsThere(At("file")));
    EXPECT_TRUE(IsThere(At("empty")));
    // No script is active any more, so this error is the system's own: the working folder still
    // holds "file" and "empty".
    EXPECT_EQ(ThrownMessage([&] { YFile::RemoveDirectory(YAt("")); }),
              Message(IoTexts::CouldNotRemoveDirectory, At(""), "", ENOTEMPTY));
}

TEST_F(FileChanges, DeleteWithRetriesWaitsBetweenAttempts)
{
    // The expected numbers follow from the failures. With 3, attempts 0 to 2 fail and the next one
    // succeeds: 4 attempts, 3 waits. With 10, every attempt fails, and a wait follows the last one
    // too: 10 attempts, 10 waits.
    struct Case
    {
        int failures;
        bool deleted;
        int attempts;
        size_t sleeps;
    };
    for (const Case& c : {Case{0, true, 1, 0}, Case{3, true, 4, 3}, Case{10, false, 10, 10}}) {
        // The file is written in each round because a successful round before it has deleted it.
        WriteText(At("locked"), "x");
        FaultScript faults([&](Point point, const std::string&, int index) {
            return point == Point::Unlink && index < c.failures ? ETXTBSY : 0;
        });
        EXPECT_EQ(YFile::DeleteWithRetries(YAt("locked")), c.deleted) << c.failures;
        EXPECT_EQ(faults.CountOf(Point::Unlink), c.attempts) << c.failures;
        // The waits are recorded by the script, and each must ask for 100; the vector holds that
        // value as many times as waits are expected.
        EXPECT_EQ(faults.Sleeps(), std::vector<int32_t>(c.sleeps, 100)) << c.failures;
        EXPECT_EQ(IsThere(At("locked")), !c.deleted) << c.failures;
    }
}

TEST_F(FileChanges, ReplacingAFileThroughAStreamDeletesItFirst)
{
    WriteText(At("target"), "kept");
    fs::create_symlink(At("target"), At("link"));
    {
        // The script is declared before the stream and so outlives it. The block ends the stream
        // before the content is read back below.
        FaultScript faults;
        // Opening through the link without removing it would write into "target". Deleting the
        // name first turns "link" into a new file of its own.
        YStdFileStream stream(YAt("link"), YStdFileStream::OpenReadWrite | YStdFileStream::OpenCreate);
        stream.Write("new", 3);
        EXPECT_EQ(faults.CountOf(Point::Unlink), 1);
    }
    EXPECT_FALSE(fs::is_symlink(At("link")));
    EXPECT_EQ(ReadText(At("link")), "new");
    EXPECT_EQ(ReadText(At("target")), "kept");
}

TEST_F(FileChanges, TreeWalkPassesFoldersAfterTheirContentAndLinksAsFiles)
{
    WriteText(At("t/sub/deep.txt"), "");
    WriteText(At("t/top.txt"), "");
    // The link points at a folder of the same tree. If the walk went through it, deep.txt would
    // turn up a second time under t/sublink.
    fs::create_symlink(At("t/sub"), At("t/sublink"));
    struct Case
    {
        bool keepTop;
        std::vector<std::pair<std::string, bool>> expected;
    };
    const Case cases[] = {
        {false,
         {{At("t"), true},
          {At("t/sub"), true},
          {At("t/sub/deep.txt"), false},
          {At("t/sublink"), false},
          {At("t/top.txt"), false}}},
        {true,
         {{At("t/sub"), true},
          {At("t/sub/deep.txt"), false},
          {At("t/sublink"), false},
          {At("t/top.txt"), false}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, bool>> seen;
        YFile::ForEachInTree(YAt("t"), Record, &seen, c.keepTop);
        // The next line calls back(), which is undefined on an empty vector, so the test has to
        // stop here if nothing was seen.
        ASSERT_FALSE(seen.empty());
        // The top folder comes last, after all it holds, or is not passed at all when it is to be
        // kept.
        EXPECT_EQ(seen.back() == std::make_pair(At("t"), true), !c.keepTop);
        // A folder comes after what it holds (seen in walk order, compared sorted below).
        const auto folder = std::find(seen.begin(), seen.end(), std::make_pair(At("t/sub"), true));
        const auto inside = std::find(seen.begin(), seen.end(), std::make_pair(At("t/sub/deep.txt"), false));
        EXPECT_LT(inside, folder);
        // Sorting destroys the walk order, so it has to follow the checks on that order.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, c.expected);
    }
    std::vector<std::pair<std::string, bool>> seen;
    // A plain file given as the top is passed alone, with the folder flag off.
    YFile::ForEachInTree(YAt("t/top.txt"), Record, &seen, false);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{At("t/top.txt"), false}}));
    EXPECT_EQ(ThrownMessage([&] { YFile::ForEachInTree(YString(), Record, &seen, false); }),
              Message(IoTexts::PathRefused, ""));
}

TEST_F(FileChanges, DeleteTreeEmptiesOrRemovesTheFolder)
{
    for (bool keepTop : {true, false}) {
        // Both rounds need the whole tree, and the first one has emptied it.
        WriteText(At("t/a/b/c.txt"), "");
        WriteText(At("t/d.txt"), "");
        YFile::DeleteTree(YAt("t"), keepTop);
        EXPECT_EQ(IsThere(At("t")), keepTop);
        // fs::is_empty throws for a path that does not exist, so it is asked only when the folder
        // was to be kept.
        EXPECT_TRUE(!keepTop || fs::is_empty(At("t")));
    }
    WriteText(At("file.txt"), "");
    YFile::DeleteTree(YAt("file.txt"), false);
    EXPECT_FALSE(IsThere(At("file.txt")));
}

TEST_F(FileChanges, DeleteTreeLeavesWhatSymbolicLinksPointAt)
{
    WriteText(At("outside/folder/precious.txt"), "keep");
    WriteText(At("outside/file.txt"), "keep");
    WriteText(At("t/own.txt"), "");
    fs::create_symlink(At("outside/folder"), At("t/folderlink"));
    fs::create_symlink(At("outside/file.txt"), At("t/filelink"));
    fs::create_symlink(At("outside/folder"), At("toplink"));

    YFile::DeleteTree(YAt("t"), false);
    // A link given as the top goes as itself even with keepTop set: there is no folder of its own
    // to keep, and the one it points at must not be emptied.
    YFile::DeleteTree(YAt("toplink"), true);
    EXPECT_FALSE(IsThere(At("t")));
    EXPECT_FALSE(IsThere(At("toplink")));
    EXPECT_EQ(ReadText(At("outside/folder/precious.txt")), "keep");
    EXPECT_EQ(ReadText(At("outside/file.txt")), "keep");
}

// The folder being deleted is swapped for a link to another tree of the same shape after the
// first file has gone: the rest goes from the folder that was opened, and the other tree stays.
TEST_F(FileChanges, DeleteTreeNeverFollowsAFolderSwappedForALink)
{
    // Both trees hold the same names, so a deletion that went by path after the swap would find a
    // file to remove at each step and do its damage without an error.
    for (const char* top : {"t", "outside"}) {
        for (const char* file : {"a/f1", "a/g1", "b/f2", "b/g2"}) {
            WriteText(At(std::string(top) + "/" + file), "keep");
        }
    }
    bool swapped = false;
    FaultScript faults([&](Point point, const std::string&, int) {
        // The swap happens at the first unlink and once only. Returning 0 lets that unlink and all
        // later ones go ahead.
        if (point == Point::Unlink && !swapped) {
            swapped = true;
            fs::rename(At("t"), At("t-real"));
            fs::create_symlink(At("outside"), At("t"));
        }
        return 0;
    });
    YFile::DeleteTree(YAt("t"), true);
    EXPECT_TRUE(swapped);
    // The opened folder now has the name t-real. It can only be empty if the deletion went on from
    // the open folder and not from the path "t".
    EXPECT_TRUE(fs::is_empty(At("t-real")));
    for (const char* file : {"a/f1", "a/g1", "b/f2", "b/g2"}) {
        EXPECT_EQ(ReadText(At(std::string("outside/") + file)), "keep") << file;
    }
}

// Removals from a base folder down: what lies through a link below the base stays, a link in the
// path's own place goes as itself, and a path outside the base is refused.
TEST_F(FileChanges, RemovalBelowABaseNeverGoesThroughALink)
{
    // The three outcomes differ in how the call ends: Removed returns true, Missing returns false
    // without an exception, and Refused throws.
    enum Outcome
    {
        Removed,
        Missing,
        Refused
    };
    struct Case
    {
        const char* path; // in the sandbox's folder
        bool folder;
        Outcome outcome;
    };
    // A missing folder on the way, as in base/none/x, counts as missing just like a missing last
    // name. The link base/via is refused as a folder, while the link base/file can be deleted,
    // since a deletion removes the link itself.
    const Case cases[] = {
        {"base/real/f.txt", false, Removed},   {"base/real/d", true, Removed},
        {"base/via/f.txt", false, Refused},    {"base/via/d", true, Refused},
        {"base/via", true, Refused},           {"base/file", false, Removed},
        {"base/real/none", false, Missing},    {"base/none/x", false, Missing},
        {"outside/f.txt", false, Refused},     {"base", true, Removed},
    };
    WriteText(At("outside/f.txt"), "keep");
    fs::create_directories(At("outside/d"));
    WriteText(At("base/real/f.txt"), "");
    fs::create_directories(At("base/real/d"));
    fs::create_symlink(At("outside"), At("base/via"));
    fs::create_symlink(At("outside/f.txt"), At("base/file"));
    for (const Case& c : cases) {
        // The last case removes the base itself, which has to be empty for that, so what the
        // earlier cases left is cleared first. remove_all does not follow links, so the outside
        // folder survives this step too.
        if (std::string(c.path) == "base") {
            fs::remove_all(At("base"));
            fs::create_directories(At("base"));
        }
        bool removed = false;
        const std::string message = ThrownMessage([&] {
            removed = c.folder ? YFile::RemoveDirectoryBelow(YAt("base"), YAt(c.path))
                               : YFile::DeleteBelow(YAt("base"), YAt(c.path));
        });
        // ThrownMessage gives the text "no exception" when the action returns normally, so any
        // other text means that the call threw.
        EXPECT_EQ(message != "no exception", c.outcome == Refused) << c.path << ": " << message;
        EXPECT_EQ(removed, c.outcome == Removed) << c.path;
        if (c.outcome == Removed)
            EXPECT_FALSE(IsThere(At(c.path))) << c.path;
    }
    EXPECT_EQ(ReadText(At("outside/f.txt")), "keep");
    EXPECT_TRUE(fs::is_directory(At("outside/d")));
}

TEST_F(FileChanges, WholeTreeChangesRefuseTheRootTheHomeAndTheWholeComputer)
{
    WriteText(m_box.Home() + "/notes.txt", "mine");
    WriteText(At("elsewhere/x"), "");
    const std::string home = m_box.Home();
    // The last spelling leaves the home and comes back to it. Comparing the text with the home's
    // path would miss it; the path has to be resolved first.
    const std::string cases[] = {"", "/", "//", home, home + "/", home + "/../home"};
    for (const std::string& path : cases) {
        // The expected path makes the same way through YString as the one handed to the call, so
        // both texts have the same form.
        const std::string expected = Message(IoTexts::PathRefused, S(Y(path)));
        EXPECT_EQ(ThrownMessage([&] { YFile::DeleteTree(Y(path), true); }), expected) << path;
        EXPECT_EQ(ThrownMessage([&] { YFile::Move(Y(path), YAt("elsewhere")); }), expected) << path;
    }
    EXPECT_EQ(ThrownMessage([&] { YFile::CopyDirectory(YString(), YAt("elsewhere")); }),
              Message(IoTexts::PathRefused, ""));
    EXPECT_EQ(ReadText(home + "/notes.txt"), "mine");
    EXPECT_TRUE(IsThere(At("elsewhere/x")));
}

TEST_F(FileChanges, DeleteTreeStopsAtTheFirstFailure)
{
    WriteText(At("t/a.txt"), "");
    WriteText(At("t/b.txt"), "");
    FaultScript faults(FaultScript::Always(Point::Unlink, EPERM));
    const std::string message = ThrownMessage([&] { YFile::DeleteTree(YAt("t"), false); });
    // Two files wait to be deleted, so a count of one shows that the second was not tried after
    // the first failure. The folder is not tried either.
    EXPECT_EQ(faults.CountOf(Point::Unlink), 1);
    EXPECT_EQ(faults.CountOf(Point::RemoveDirectory), 0);
    // The order of the entries in a folder is not fixed, so the name of the file that failed is
    // taken from the first recorded call.
    EXPECT_EQ(message, Message(IoTexts::CouldNotDeleteFile, faults.Calls()[0].path, "", EPERM));
    EXPECT_TRUE(IsThere(At("t/a.txt")));
    EXPECT_TRUE(IsThere(At("t/b.txt")));
}

// Every entry below the folder as the system names it, byte for byte, with a file's content.
std::vector<std::pair<std::string, std::string>> TreeOf(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // The extra 1 skips the slash after the folder: below "x/src" the entry "x/src/a" becomes
        // "a". The folder must therefore be given without a final slash.
        const std::string name = entry.path().string().substr(folder.size() + 1);
        entries.emplace_back(name, entry.is_directory() ? "<folder>" : ReadText(entry.path().string()));
    }
    // The iterator promises no order, so the entries are sorted before a caller compares them.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Names that are not valid UTF-8 (a Latin-1 name, stray bytes) beside their valid look-alikes:
// each is listed, copied, moved and deleted by the name it has.
TEST_F(FileChanges, NamesThatAreNotUtf8SurviveEveryTreeOperation)
{
    // The names differ only in bytes that a lossy conversion would replace. If that happened,
    // neighbours in the same folder could fall together or no longer be found.
    std::vector<std::pair<std::string, std::string>> tree = {
        {"caf\xC3\xA9", "<folder>"},
        {"caf\xC3\xA9/inner", "valid"},
        {"caf\xE8", "grave"},
        {"caf\xE9", "<folder>"},
        {"caf\xE9/\xE9t\xE9", "summer"},
        {"caf\xE9/\xFF\xFE", "stray"},
        {"caf\xE9/\xF0\x9F\x98\x80\xC3", "emoji and a cut-off byte"},
    };
    // TreeOf returns its entries sorted, so the expectation has to be sorted too. It also puts
    // each folder before its content, because its name is the beginning of theirs.
    std::sort(tree.begin(), tree.end());
    for (const auto& [name, content] : tree) {
        if (content == "<folder>") {
            fs::create_directories(At("src/" + name));
        } else {
            WriteText(At("src/" + name), content);
        }
    }
    // The file system itself has to keep these names byte for byte. If it does not, the
    // comparisons below say nothing about YFile, so the test stops here.
    ASSERT_EQ(TreeOf(At("src")), tree);

    YList<YString> listed;
    // The listed names start below src and include the folders, so they can be compared with the
    // first halves of the tree's entries.
    YFile::GetFileList(true, true, YAt("src"), YAt("src"), true, listed);
    std::vector<std::string> names;
    for (const YString& name : listed) {
        names.push_back(S(name));
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected;
    for (const auto& entry : tree) {
        expected.push_back(entry.first);
    }
    EXPECT_EQ(names, expected);

    // The steps build on one another: the copy is what gets moved, and the moved tree is what gets
    // deleted. Comparing the whole tree in between shows which step lost a name.
    YFile::CopyDirectory(YAt("src"), YAt("copy"));
    EXPECT_EQ(TreeOf(At("copy")), tree);
    YFile::Move(YAt("copy"), YAt("moved"));
    EXPECT_FALSE(IsThere(At("copy")));
    EXPECT_EQ(TreeOf(At("moved")), tree);
    YFile::DeleteTree(YAt("moved"), false);
    EXPECT_FALSE(IsThere(At("moved")));
    YFile::DeleteTree(YAt("src"), true);
    EXPECT_TRUE(fs::is_empty(At("src")));
}

TEST_F(FileChanges, CopyFileReplacesTheDestinationButNeverItsOwnSource)
{
    WriteText(At("from"), std::string(10000, 'a') + "end");
    WriteText(At("to"), "old and longer than nothing");
    YFile::CopyFile(YAt("from"), YAt("to"));
    EXPECT_EQ(ReadText(At("to")), ReadText(At("from")));

    fs::create_symlink(At("from"), At("alias"));
    // The alias leads back to the source. Emptying the destination before reading would wipe the
    // very content to be copied, so the call has to notice that both are one file.
    EXPECT_EQ(ThrownMessage([&] { YFile::CopyFile(YAt("from"), YAt("alias")); }),
              Message(IoTexts::FileCouldNotBeCreated, At("alias")));
    EXPECT_EQ(ReadText(At("from")), std::string(10000, 'a') + "end");
    EXPECT_EQ(ThrownMessage([&] { YFile::CopyFile(YAt("none"), YAt("x")); }),
              Message(IoTexts::FileCouldNotBeOpen, At("none")));
}

TEST_F(FileChanges, CopyFileLeavesTheDestinationWholeUntilTheSourceIsRead)
{
    // A folder cannot be read as a file, so this copy must fail, and it has to do so before the
    // destination is changed.
    WriteText(At("folder/inside.txt"), "x");
    WriteText(At("to"), "precious");
    EXPECT_EQ(ThrownMessage([&] { YFile::CopyFile(YAt("folder"), YAt("to")); }),
              Message(IoTexts::FileCouldNotBeOpen, At("folder")));
    EXPECT_EQ(ReadText(At("to")), "precious");
    // Nothing is left beside it either.
    EXPECT_EQ(std::distance(fs::directory_iterator(At("")), fs::directory_iterator()), 2);
}

TEST_F(FileChanges, CopyAndMoveIntoTheFolderItselfAreRefusedBeforeAnythingIsMade)
{
    WriteText(At("src/a.txt"), "A");
    WriteText(At("src/sub/b.txt"), "B");
    // The alias makes a destination whose text does not start with src but which still lies inside
    // it.
    fs::create_symlink(At("src"), At("alias"));
    struct Case
    {
        const char* name;
        const char* to;
        bool copyRefused;
    };
    // The paths have to be compared after resolving them: alias/sub/copy leads to src/sub/copy,
    // and src/sub/../copy to src/copy.
    const Case cases[] = {
        {"below", "src/sub/copy", true},
        {"directly below", "src/copy", true},
        {"through a link", "alias/sub/copy", true},
        {"through dot-dot", "src/sub/../copy", true},
        {"itself", "src", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ThrownMessage([&] { YFile::CopyDirectory(YAt("src"), YAt(c.to)); }),
                  Message(IoTexts::CouldNotCreatePath, At(c.to), "", EINVAL))
            << c.name;
        // A move onto itself is not an error, unlike a copy, so it is left out here and tried at
        // the end.
        if (std::string(c.name) != "itself") {
            EXPECT_EQ(ThrownMessage([&] { YFile::Move(YAt("src"), YAt(c.to)); }),
                      Message(IoTexts::CouldNotRenameFile, At("src"), At(c.to), EINVAL))
                << c.name;
        }
        // The refusal has to come before any folder is made. Otherwise the copy would leave a part
        // of itself inside its own source.
        EXPECT_FALSE(IsThere(At("src/copy"))) << c.name;
        EXPECT_FALSE(IsThere(At("src/sub/copy"))) << c.name;
        EXPECT_EQ(ReadText(At("src/a.txt")), "A") << c.name;
        EXPECT_EQ(ReadText(At("src/sub/b.txt")), "B") << c.name;
    }
    // Beside itself is fine, and a move onto itself changes nothing.
    YFile::CopyDirectory(YAt("src"), YAt("src-copy"));
    EXPECT_EQ(ReadText(At("src-copy/sub/b.txt")), "B");
    YFile::Move(YAt("src"), YAt("src"));
    EXPECT_EQ(ReadText(At("src/sub/b.txt")), "B");
}

TEST_F(FileChanges, CopyDirectoryCopiesTheTreeAndLinksAsLinks)
{
    WriteText(At("src/a.txt"), "A");
    WriteText(At("src/sub/b.txt"), "B");
    WriteText(At("outside/secret/s.txt"), "S");
    fs::create_symlink(At("outside/secret"), At("src/sub/folderlink"));
    fs::create_symlink("../a.txt", At("src/sub/filelink"));
    // Neither "dst" nor "deeper" exists yet, so the copy has to make the missing levels of its
    // destination.
    YFile::CopyDirectory(YAt("src"), YAt("dst/deeper"));
    EXPECT_EQ(ReadText(At("dst/deeper/a.txt")), "A");
    EXPECT_EQ(ReadText(At("dst/deeper/sub/b.txt")), "B");
    // A link is copied by its text. The absolute one still leads outside, and the secret folder's
    // content is not pulled into the copy.
    EXPECT_EQ(fs::read_symlink(At("dst/deeper/sub/folderlink")), At("outside/secret"));
    EXPECT_EQ(fs::read_symlink(At("dst/deeper/sub/filelink")), "../a.txt");
    // The relative text "../a.txt" now starts from the copy's own sub folder, so it reads the
    // copied a.txt and not the one in src.
    EXPECT_EQ(ReadText(At("dst/deeper/sub/filelink")), "A");

    YFile::CopyDirectory(YAt("src/a.txt"), YAt("single.txt")); // a file is copied as a file
    EXPECT_EQ(ReadText(At("single.txt")), "A");
}

TEST_F(FileChanges, MoveOfAFileReplacesTheDestinationAndNeverThrows)
{
    WriteText(At("from"), "new");
    WriteText(At("to"), "old");
    // Unlike Rename, which refuses a taken name with EEXIST, Move replaces the file at the
    // destination.
    YFile::Move(YAt("from"), YAt("to"));
    EXPECT_FALSE(IsThere(At("from")));
    EXPECT_EQ(ReadText(At("to")), "new");

    // Both the rename and the copy fail: the move returns and both paths stay as they were.
    WriteText(At("from"), "new");
    FaultScript faults([](Point point, const std::string&, int) {
        return point == Point::Rename || point == Point::Open ? EACCES : 0;
    });
    // The call reports nothing, so a caller can tell that the move failed only by the source still
    // being there.
    YFile::Move(YAt("from"), YAt("to"));
    EXPECT_EQ(ReadText(At("from")), "new");
    EXPECT_EQ(ReadText(At("to")), "new");
    // No unlink may happen at all: the source must not go without a finished copy, and the
    // destination must not be cleared ahead of one.
    EXPECT_EQ(faults.CountOf(Point::Unlink), 0);
}

TEST_F(FileChanges, MoveOfAFolderMergesIntoAnExistingOne)
{
    // The file same.txt exists on both sides and shows which one wins, while the two only- files
    // show that neither side loses what the other lacks.
    WriteText(At("src/same.txt"), "from source");
    WriteText(At("src/only-source.txt"), "s");
    WriteText(At("src/sub/inner.txt"), "i");
    // Nothing is made at "outside" in this test, so the link points at nothing. It still has to
    // arrive with its text unchanged.
    fs::create_symlink(At("outside"), At("src/link"));
    WriteText(At("dst/same.txt"), "old");
    WriteText(At("dst/only-destination.txt"), "d");
    YFile::Move(YAt("src"), YAt("dst"));
    // The source folder may go here because every entry in it has been moved.
    EXPECT_FALSE(IsThere(At("src")));
    EXPECT_EQ(ReadText(At("dst/same.txt")), "from source");
    EXPECT_EQ(ReadText(At("dst/only-source.txt")), "s");
    EXPECT_EQ(ReadText(At("dst/only-destination.txt")), "d");
    EXPECT_EQ(ReadText(At("dst/sub/inner.txt")), "i");
    EXPECT_EQ(fs::read_symlink(At("dst/link")), At("outside"));
}

TEST_F(FileChanges, MoveKeepsASourceFolderWhoseEntryCouldNotGo)
{
    WriteText(At("src/stuck.txt"), "s");
    WriteText(At("src/free.txt"), "f");
    FaultScript faults([](Point point, const std::string& path, int) {
        // The length is checked first because the subtraction is unsigned: for a path shorter than
        // the nine characters of "stuck.txt" it would wrap round, and compare would throw.
        const bool stuck = path.size() >= 9 && path.compare(path.size() - 9, 9, "stuck.txt") == 0;
        // Opening is not blocked, so stuck.txt can still be copied after its rename has failed;
        // what fails then is removing the source.
        return stuck && (point == Point::Rename || point == Point::Unlink) ? EBUSY : 0;
    });
    // The destination does not exist yet, but the checks below expect free.txt to go and stuck.txt
    // to stay. That needs a move entry by entry, not one rename of the whole folder.
    YFile::Move(YAt("src"), YAt("dst"));
    EXPECT_EQ(ReadText(At("src/stuck.txt")), "s");
    EXPECT_FALSE(IsThere(At("src/free.txt")));
    EXPECT_EQ(ReadText(At("dst/free.txt")), "f");
    EXPECT_EQ(ReadText(At("dst/stuck.txt")), "s"); // the copy stays; the source could not go
}

} // namespace
