// Queries, the folder iterator, file-type filters and the folder lister, in a sandbox.
#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FileSystemTestSupport.h"
#include "io/IoTexts.h"
#include "io/YFile.h"
#include "io/YFileFilter.h"
#include "io/YFileFinder.h"
#include "support/SystemSandbox.h"

namespace {

using namespace fstest;

// Keeps the order of the list, so a test that compares the result directly checks the sorting as
// well as the content. Tests for which the order is no matter sort this copy first.
std::vector<std::string> Strings(const YList<YString>& list)
{
    std::vector<std::string> result;
    for (const YString& item : list) {
        result.push_back(S(item));
    }
    return result;
}

// One entry as plain values. The defaulted comparison covers all three members, and the expected
// lists fill them by position: name, then folder, then link.
struct Found
{
    std::string name;
    bool folder;
    bool link;
    bool operator==(const Found&) const = default;
};

// Reads the finder until Next says no, so the finder comes back used up. The entries are sorted
// because a file system hands them out in no fixed order. The sort goes by bytes, which puts "..x"
// before ".x".
std::vector<Found> ListWith(YFileFinder& finder)
{
    std::vector<Found> found;
    YFileFinder::Entry entry;
    while (finder.Next(entry)) {
        found.push_back({S(entry.name), entry.folder, entry.link});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.name < b.name; });
    return found;
}

class FileListing : public testing::Test
{
protected:
    // Keeps the paths of a test below the folder "w" of its sandbox. An empty name gives that
    // folder with a trailing slash, a form some tests pass on purpose.
    std::string At(const std::string& name) const { return m_box.Path() + "/w/" + name; }

    SystemSandbox m_box;
};

TEST_F(FileListing, QueriesAnswerForEveryKindOfPath)
{
    WriteText(At("file.txt"), "x");
    fs::create_directories(At("folder"));
    fs::create_symlink(At("folder"), At("folderlink"));
    // The target is not created, so the link is there but leads nowhere.
    fs::create_symlink(At("gone"), At("dangling"));
    struct Case
    {
        std::string path;
        bool exists, directory, link, driveReady;
    };
    // The dangling link shows which queries follow links: Exists says yes because the link itself
    // is there, DirectoryExists says no because nothing lies behind it. "Q:" is the reverse, taken
    // for a directory by its form although it does not exist. The empty path stands for the whole
    // computer and counts as an existing folder.
    const Case cases[] = {
        {"", true, true, false, true},
        {"Q:", false, true, false, false},
        {At("file.txt"), true, false, false, false},
        {At("folder"), true, true, false, true},
        {At("folderlink"), true, true, true, true},
        {At("dangling"), true, false, true, false},
        {At("missing"), false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(YFile::Exists(Y(c.path)), c.exists) << c.path;
        EXPECT_EQ(YFile::DirectoryExists(Y(c.path)), c.directory) << c.path;
        EXPECT_EQ(YFile::IsSymbolicLink(Y(c.path)), c.link) << c.path;
        EXPECT_EQ(YFile::IsDriveReady(Y(c.path)), c.driveReady) << c.path;
    }
    YList<YString> drives;
    YFile::GetLogicalDrives(drives);
    EXPECT_EQ(Strings(drives), std::vector<std::string>{"/"});
}

TEST_F(FileListing, TheWholeComputerListsTheRootAsAFolder)
{
    // The two flags ask for folders and for files, in this order. The root is a folder, so the
    // second finder, with folders off, has nothing to give.
    YFileFinder withFolders(YString(), true, true, nullptr);
    EXPECT_EQ(ListWith(withFolders), (std::vector<Found>{{"/", true, false}}));
    YFileFinder withoutFolders(YString(), false, true, nullptr);
    EXPECT_TRUE(ListWith(withoutFolders).empty());
}

TEST_F(FileListing, FinderGivesEveryEntryButTheDotsAndThenKeepsSayingNo)
{
    // Names that merely begin with dots. A finder that skipped by prefix, rather than just the
    // exact names "." and "..", would lose both.
    WriteText(At(".x"), "");
    WriteText(At("..x"), "");
    WriteText(At("plain"), "");
    fs::create_directories(At("sub"));
    fs::create_symlink(At("sub"), At("sublink"));
    YFileFinder finder(Y(At("")), true, true, nullptr);
    EXPECT_EQ(ListWith(finder), (std::vector<Found>{{"..x", false, false},
                                                    {".x", false, false},
                                                    {"plain", false, false},
                                                    {"sub", true, false},
                                                    {"sublink", true, true}}));
    // ListWith has already met the end once. Two further calls check that the end is lasting, and
    // that a finished finder neither fails nor starts over.
    YFileFinder::Entry entry;
    EXPECT_FALSE(finder.Next(entry));
    EXPECT_FALSE(finder.Next(entry));
}

TEST_F(FileListing, FinderOverWhatIsNoFolderThrowsWithTheSystemText)
{
    WriteText(At("file.txt"), "x");
    struct Case
    {
        std::string path;
        int error;
    };
    // Both paths fail in the constructor, before any call of Next, and the system error tells them
    // apart: nothing there gives ENOENT, a file in place of a folder gives ENOTDIR.
    for (const Case& c : {Case{At("missing"), ENOENT}, Case{At("file.txt"), ENOTDIR}}) {
        EXPECT_EQ(ThrownMessage([&] { YFileFinder finder(Y(c.path), true, true, nullptr); }),
                  Message(IoTexts::CouldNotAccessPath, c.path, "", c.error))
            << c.path;
    }
}

TEST_F(FileListing, FiltersAcceptByExtensionWithoutRegardToCase)
{
    for (const char* name : {"a.WAV", "b.mp3", "c.txt", "README", "d.Mp3"}) {
        WriteText(At(name), "");
    }
    // A folder whose name fits the audio filter. It must stay out of the results because the
    // listing asks for files alone.
    fs::create_directories(At("folder.wav"));
    struct Case
    {
        const char* label;
        std::vector<std::pair<const char*, const char*>> filters; // name, extension text
        std::vector<std::string> expected;
    };
    // A null filter list and a filter without extensions both let everything through, even README,
    // which has no extension. With several filters it is enough that one accepts: "c.txt" passes
    // by the first, "b.mp3" by the second.
    const Case cases[] = {
        {"no filters", {}, {"README", "a.WAV", "b.mp3", "c.txt", "d.Mp3"}},
        {"one filter without extensions", {{"All", ""}}, {"README", "a.WAV", "b.mp3", "c.txt", "d.Mp3"}},
        {"audio", {{"Audio", "wav;mp3"}}, {"a.WAV", "b.mp3", "d.Mp3"}},
        {"second filter accepts", {{"Text", "txt"}, {"Audio", "MP3"}}, {"b.mp3", "c.txt", "d.Mp3"}},
        {"nothing fits", {{"Images", "png;jpg"}}, {}},
    };
    for (const Case& c : cases) {
        YFileFilterList filters;
        for (const auto& [name, extensions] : c.filters) {
            filters.Add(new YFileFilter(Y(name), Y(extensions)));
        }
        YList<YString> list;
        YFile::GetFileList(false, true, Y(At("")), Y(At("")), false, list,
                           c.filters.empty() ? nullptr : &filters);
        std::vector<std::string> got = Strings(list);
        // This sort goes by bytes, so README comes before "a.WAV" in the expected lists. The
        // listing's own order, which ignores case, has its own test.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.expected) << c.label;
    }
}

TEST(YFileFilter, SplitsAndSortsItsExtensions)
{
    const YFileFilter filter(Y("Audio"), Y("wav;MP3;aiff"));
    // Sorted by bytes, "MP3" would come first. Its place between "aiff" and "wav" shows that case
    // is ignored, while the spelling is kept.
    EXPECT_EQ(Strings(filter.extensions), (std::vector<std::string>{"aiff", "MP3", "wav"}));
    EXPECT_TRUE(filter.AcceptsExtension(Y("Wav")));
    EXPECT_FALSE(filter.AcceptsExtension(Y("")));
    // Empty text must give no extensions at all, not a single empty one, since a filter without
    // extensions is the one that accepts everything.
    EXPECT_TRUE(YFileFilter(Y("All"), YString()).extensions.IsEmpty());
}

TEST_F(FileListing, FlatListingIsSortedWithoutRegardToCaseAndKeepsWhatWasThere)
{
    WriteText(At("a/b.txt"), "");
    WriteText(At("a/a.txt"), "");
    fs::create_directories(At("a/Q"));
    struct Case
    {
        const char* label;
        std::string base;
        std::vector<std::string> expected;
    };
    // The base is cut from the front of the paths together with the slash after it, whether the
    // base ends in a slash, as At("") does, or not, as At("a"). The folder Q comes last by its
    // letter; folders are not grouped apart.
    const Case cases[] = {
        {"base equal to the path", At("a"), {"a.txt", "b.txt", "Q"}},
        {"base above the path", At(""), {"a/a.txt", "a/b.txt", "a/Q"}},
        {"empty base", "", {At("a/a.txt"), At("a/b.txt"), At("a/Q")}},
    };
    for (const Case& c : cases) {
        YList<YString> list;
        YFile::GetFileList(true, true, Y(c.base), Y(At("a")), false, list);
        EXPECT_EQ(Strings(list), c.expected) << c.label;
    }
    // The new names are sorted in among the old ones, not appended: "ab" lands between "a.txt" and
    // "b.txt", because a dot sorts before "b".
    YList<YString> list;
    list.Add(Y("Zeta"));
    list.Add(Y("ab"));
    YFile::GetFileList(false, true, Y(At("a")), Y(At("a")), false, list);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"a.txt", "ab", "b.txt", "Zeta"}));
}

TEST_F(FileListing, RecursiveListingPutsEachFolderBeforeItsContentAndSkipsLinkedFolders)
{
    WriteText(At("a/x/y.txt"), "");
    WriteText(At("outside/secret.txt"), "");
    fs::create_symlink(At("outside"), At("a/link"));
    fs::create_symlink(At("a"), At("a/x/loop")); // would never end if entered
    YList<YString> list;
    YFile::GetFileList(true, true, Y(At("a")), Y(At("a")), true, list);
    // The sorted copy checks which names came. The untouched list below checks the one promise
    // about order, that "x" stands before "x/y.txt".
    std::vector<std::string> got = Strings(list);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"link", "x", "x/loop", "x/y.txt"}));
    const std::vector<std::string> walk = Strings(list);
    EXPECT_LT(std::find(walk.begin(), walk.end(), "x"), std::find(walk.begin(), walk.end(), "x/y.txt"));

    // Leaving folders out of the result does not stop the walk from entering them. The two links
    // to folders vanish too, as they do not count as files.
    YList<YString> filesOnly;
    YFile::GetFileList(false, true, Y(At("a")), Y(At("a")), true, filesOnly);
    EXPECT_EQ(Strings(filesOnly), std::vector<std::string>{"x/y.txt"});
}

TEST_F(FileListing, FolderFilterLeavesOutAWholeBranch)
{
    WriteText(At("a/keep/1.txt"), "");
    WriteText(At("a/skip/2.txt"), "");
    WriteText(At("a/skip/deeper/3.txt"), "");
    struct SkipFolder : YFolderFilter
    {
        // Looks at the last part of the path alone, so "deeper" would be accepted if asked about.
        // Its file stays out because the walk does not go below the refused "skip".
        bool AcceptFolder(const YString& folder) override { return YFile::GetFileNamePart(folder) != "skip"; }
    } filter;
    YList<YString> list;
    YFile::GetFileList(false, true, Y(At("a")), Y(At("a")), true, list, nullptr, &filter);
    EXPECT_EQ(Strings(list), std::vector<std::string>{"keep/1.txt"});
}

TEST_F(FileListing, ListingOfAFileGivesItsNameAndAMissingPathNothing)
{
    WriteText(At("a/tune.wav"), "");
    YFileFilterList text;
    text.Add(new YFileFilter(Y("Text"), Y("txt")));
    struct Case
    {
        const char* label;
        std::string path;
        bool files;
        const YFileFilterList* filters;
        std::vector<std::string> expected;
    };
    // The path names a file instead of a folder, and the file is then its own single result, under
    // the same flag and filter as files in a folder. A missing path gives an empty list and no
    // exception, unlike the finder's constructor.
    const Case cases[] = {
        {"file", At("a/tune.wav"), true, nullptr, {"tune.wav"}},
        {"files not included", At("a/tune.wav"), false, nullptr, {}},
        {"refused by the filter", At("a/tune.wav"), true, &text, {}},
        {"missing", At("a/none.wav"), true, nullptr, {}},
    };
    for (const Case& c : cases) {
        YList<YString> list;
        YFile::GetFileList(true, c.files, Y(At("a")), Y(c.path), false, list, c.filters);
        EXPECT_EQ(Strings(list), c.expected) << c.label;
    }
}

} // namespace
