// Removing an installation on its thread: what it installed goes, what it cannot remove is
// counted, and states whose folders lie where no installation belongs are refused.
#include <pwd.h>
#include <sys/stat.h>

#include <cerrno>

#include <filesystem>
#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ThreadTestSupport.h"
#include "core/YFormatter.h"
#include "installer/InstallerTexts.h"
#include "installer/ThreadTexts.h"
#include "installer/YInstallThread.h"
#include "installer/YInstallationFolders.h"
#include "installer/YUninstallThread.h"
#include "io/IoTexts.h"
#include "io/YFile.h"
#include "io/YMessageService.h"
#include "io/YRegistryKey.h"
#include "support/SystemSandbox.h"

namespace {

using namespace threadtest;
namespace fs = std::filesystem;
namespace I = InstallerTexts;
namespace T = ThreadTexts;

// The template most tests install. MAIN is filled in by Install, while {destination} is left for
// the installer to resolve. It covers the kinds of things a removal meets: files, a subfolder, a
// second copy of the group, a group with uninstall 0, and menu, web and desktop links. A full
// removal therefore leaves kept, kept/kept.txt and setup in the main folder, the list many tests
// compare with.
const char* const Definition = R"(<install name="Demo Product">
  <directory id="destination" name="Folder" path="MAIN"/>
  <files name="Main" enabled="1" destination="{destination}">
    <file name="readme.txt" op="create"/>
    <dir name="bin" op="create"><file name="tool" op="create"/></dir>
    <copy enabled="1" destination="{destination}/copy"/>
  </files>
  <files name="Kept" enabled="1" uninstall="0" destination="{destination}/kept">
    <file name="kept.txt" op="create"/>
  </files>
  <shortcutdirectory name="Demo">
    <shortcut name="Read me" destination="{destination}/readme.txt"/>
    <shortcut name="Web" destination="http://www.example.com/demo"/>
    <shortcut name="Desk" desktop="1" destination="{destination}/bin/tool"/>
  </shortcutdirectory>
</install>)";

// Keys are paths inside the pack, not where the files land: kept.txt lies at the top here and is
// installed as kept/kept.txt. The text "read me" is compared later to prove where a file landed.
const std::map<std::string, std::string> Files = {
    {"readme.txt", "read me"}, {"bin/tool", "#!/bin/sh\n"}, {"kept.txt", "kept"}};

// Asks whether the product's uninstall entry exists by trying to open it. A YException from the
// open is taken as "no entry", so the function itself never tells why an open failed.
bool HasEntry()
{
    try {
        YRegistryKey key;
        key.Open(YRegistryKey::LocalMachine,
                 YString::Concat(YString(IoTexts::UninstallKey), YString("\\Demo Product")));
        return true;
    } catch (const YException&) {
        return false;
    }
}

// Holds one sandboxed installation per test. A test calls Install first, because Menu and Fill
// dereference the sandbox and rely on main; tests with a table of cases call it again for each
// case and so start from a fresh sandbox.
class YUninstallThreadTest : public ::testing::Test
{
protected:
    // Installs the definition into a folder of a sandbox of that user.
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so no test gets as far as packing
        // without the packer.
        if (YpackPath == nullptr)
            GTEST_SKIP() << "the build does not name the packer";
    }

    // "MAIN" in the definition stands for the main folder, "HOME" for the home folder; the
    // directory's path may be written otherwise than the main folder is.
    void Install(int64_t userId, std::string definition = Definition, const std::string& mainText = "")
    {
        // One sandbox at a time: each restores the environment it found.
        sandbox.reset();
        // The reset has to come first: make_unique alone would build the new sandbox before the
        // assignment destroyed the old one, and the old one's restore would then overwrite the new
        // environment.
        sandbox = std::make_unique<SystemSandbox>(userId);
        main = sandbox->Path() + "/product";
        // The shortcut with desktop 1 is expected here as Desk.desktop.
        fs::create_directories(sandbox->Home() + "/Desktop");
        // This goes before the general Fill, which would otherwise turn this MAIN into the plain
        // main folder and lose mainText. With mainText "MAIN/" the definition says "<main>/" while
        // the member main keeps its spelling without the slash.
        Replace(definition, "path=\"MAIN\"", "path=\"" + (mainText.empty() ? main : Fill(mainText)) + "\"");
        definition = Fill(definition);
        installer.Pack(sandbox->Path() + "/pack", definition, Files);
        // An empty text means the installer reported no error.
        ASSERT_EQ("", RunInstaller(userId));
        // The folders as an administrator's installation leaves them.
        chmod(main.c_str(), 0755);
        // Setting both modes here makes them independent of the umask. The last test widens them
        // to 0777 and 0666 and expects a refusal, so the other tests depend on the narrow ones.
        chmod((main + "/setup.state").c_str(), 0644);
    }

    // The menu folder of a single user's installation. With user id 0 the links land in
    // usr/share/applications below the sandbox's root instead.
    std::string Menu() const { return sandbox->Home() + "/.local/share/applications"; }

    // Runs the install thread over the packed installer; its error text.
    std::string RunInstaller(int64_t userId) { return RunInstallation(installer, userId == 0 ? 1 : 0); }

    // Replaces each occurrence in place. The text to find must not be empty, since an empty one is
    // found at every position and the loop would not end.
    static void Replace(std::string& text, const std::string& from, const std::string& to)
    {
        // The search goes on behind the inserted text, so a replacement that contains the searched
        // text is not replaced again: "a" to "aa" turns "ba" into "baa" and stops.
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }

    // Works on its own copy, so a case's template can be filled anew for each sandbox. It needs a
    // live sandbox and a set main; "HOME/Apps" becomes the Apps folder in the current sandbox's
    // home.
    std::string Fill(std::string text) const
    {
        Replace(text, "MAIN", main);
        Replace(text, "HOME", sandbox->Home());
        Replace(text, "ROOT", sandbox->Root());
        return text;
    }

    // Runs the uninstaller over the window; the errors it counted.
    static int32_t Uninstall(FakeUninstallWindow& window)
    {
        // The thread ends with this function, and its refusal, leftovers and adminRights with it.
        // Tests that look at those build the thread themselves.
        YUninstallThread thread;
        thread.window = &window;
        RunToFinish(thread);
        return thread.GetErrors();
    }

    YScriptedResponder responder;
    // Declared after the responder it is built from: members are built in this order and destroyed
    // in reverse, so the scope ends while the responder still exists.
    YMessageResponderScope scope{responder};
    // Null until Install, or a test itself, creates it.
    std::unique_ptr<SystemSandbox> sandbox;
    PackedInstaller installer;
    // The main folder as an absolute path without a trailing slash, which the tests rely on when
    // they append "/name" or compare a folder with it.
    std::string main;
};

// The plain case for a single user: everything the record names goes, except what is marked to
// stay and the setup program.
TEST_F(YUninstallThreadTest, RemovesWhatWasInstalledAndKeepsTheSetupProgram)
{
    Install(1000);
    // Checked beforehand, so that the link folder's absence after the removal proves something.
    // The web shortcut becomes a .url file, the others .desktop files.
    ASSERT_TRUE(IsThere(Menu() + "/Demo/Web.url"));
    FakeUninstallWindow window(main);
    YUninstallThread thread;
    thread.window = &window;
    // The 1 is no count of errors: incomplete removals below return it too, and only GetErrors
    // tells the two apart.
    EXPECT_EQ(1, RunToFinish(thread));

    // The exact list also proves that readme.txt, bin, copy and setup.state are gone, without
    // naming them.
    EXPECT_EQ(std::vector<std::string>({"kept", "kept/kept.txt", "setup"}), Tree(main))
        << "the group with uninstall 0 stays; the running setup program stays";
    EXPECT_FALSE(IsThere(Menu() + "/Demo"));
    EXPECT_FALSE(IsThere(sandbox->Home() + "/Desktop/Desk.desktop"));
    EXPECT_FALSE(HasEntry());
    EXPECT_EQ(0u, thread.adminRights);
    // The main folder stays for the setup program and the kept group: that is no failure, and no
    // file of the installation stayed.
    EXPECT_EQ(0, thread.GetErrors());
    EXPECT_TRUE(thread.GetLeftovers().empty());
    // Compares the whole sequence, so an additional message or another order fails as well.
    EXPECT_EQ(std::vector<std::string>({T::RemovingFiles, T::Done}), window.message.texts);
    EXPECT_FALSE(window.bar.settings.empty()) << "the progress bar follows the removal";
}

// For an installation for all users the menu links lie below the sandbox's root, but the desktop
// link still lies in the home folder, so both places are looked at before and after.
TEST_F(YUninstallThreadTest, AllUsersStateRemovesLinksFromTheSharedMenu)
{
    Install(0);
    const std::string shared = sandbox->Root() + "/usr/share/applications";
    ASSERT_TRUE(IsThere(shared + "/Demo/Read me.desktop"));
    ASSERT_TRUE(IsThere(sandbox->Home() + "/Desktop/Desk.desktop"));
    FakeUninstallWindow window(main);
    YUninstallThread thread;
    thread.window = &window;
    RunToFinish(thread);
    EXPECT_EQ(1u, thread.adminRights);
    EXPECT_FALSE(IsThere(shared + "/Demo"));
    EXPECT_FALSE(IsThere(sandbox->Home() + "/Desktop/Desk.desktop"));
    EXPECT_FALSE(IsThere(main + "/setup.state"));
}

// A link folder may hold files the installation did not put there. The removal takes its own links
// out and leaves the folder, because it is not empty, and still deletes the entry.
TEST_F(YUninstallThreadTest, FolderOfTheUserInALinkFolderStays)
{
    Install(1000);
    WriteText(Menu() + "/Demo/mine.desktop", "[Desktop Entry]\n");
    FakeUninstallWindow window(main);
    YUninstallThread thread;
    thread.window = &window;
    RunToFinish(thread);
    EXPECT_EQ(std::vector<std::string>({"mine.desktop"}), Tree(Menu() + "/Demo"));
    EXPECT_FALSE(HasEntry()) << "a link folder that stays is no failure of the removal";
}

// Both cases end before the removal is complete, but at different points: without adminrights no
// file is touched, while an entry that cannot be deleted shows up only after the files have gone.
// In either case setup.state must survive, and the last message must not be the one for a finished
// removal.
TEST_F(YUninstallThreadTest, EarlyEndCountsAsIncomplete)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because these lambdas capture nothing; what they need
        // is passed in.
        void (*change)(YXmlItem& state, const std::string& main);
        bool filesRemoved;
    };
    const Case cases[] = {
        {"adminrights missing",
         [](YXmlItem& state, const std::string&) { state.RemoveAttribute(I::AdminRightsAttribute); }, false},
        {"an uninstall entry that cannot be deleted",
         [](YXmlItem&, const std::string&) {
             // The store deletes no key that has keys below it.
             YRegistryKey below;
             // Creating the key Other below the product's key is enough to make the deletion of
             // the product's key fail.
             below.Create(YRegistryKey::LocalMachine,
                          YString::Concat(YString(IoTexts::UninstallKey), YString("\\Demo Product\\Other")));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Install(1000);
        FakeUninstallWindow window(main);
        // The change must come between building the window, which holds the state, and running the
        // thread, which works on it.
        c.change(window.state, main);
        YUninstallThread thread;
        thread.window = &window;
        EXPECT_EQ(1, RunToFinish(thread));
        EXPECT_GE(thread.GetErrors(), 1);
        EXPECT_TRUE(thread.GetRefusal().IsEmpty()) << "no refusal: the state was the installation's";
        // readme.txt stands for the files: it is expected to be there exactly when the case stops
        // before removing them.
        EXPECT_EQ(!c.filesRemoved, IsThere(main + "/readme.txt"));
        EXPECT_TRUE(IsThere(main + "/setup.state")) << "the state goes last";
        // An empty list is tested first because back() needs at least one element.
        EXPECT_EQ(std::string::npos,
                  std::string(window.message.texts.empty() ? "" : window.message.texts.back()).find(T::Done));
    }
}

// Each way of writing a folder that the installer accepts must lead the uninstaller to the same
// folder. The table gives the spelling in the definition and the folder where the files are really
// expected.
TEST_F(YUninstallThreadTest, EveryDestinationThatInstallsIsRemovedAgain)
{
    // Has no copy, no kept group and no shortcuts, so nothing but the setup program may remain and
    // a folder outside main can be expected to vanish entirely.
    const char* const definition = R"(<install name="Demo Product">
  <directory id="destination" name="Folder" path="MAIN"/>
  <files name="Main" enabled="1" destination="DEST">
    <file name="readme.txt" op="create"/>
    <dir name="bin" op="create"><file name="tool" op="create"/></dir>
  </files>
</install>)";
    struct Case
    {
        const char* name;
        const char* mainText;
        const char* destination;
        const char* folder; // where the files land
    };
    // Backslashes count as separators, and dot dot, doubled and trailing slashes are resolved. For
    // example "{destination}/x/../sub" installs into MAIN/sub, and "{programfiles}\\Demo" of a
    // single user into .local/opt/Demo in the home folder.
    const Case cases[] = {
        {"macro and backslash", "", "{programfiles}\\Demo", "HOME/.local/opt/Demo"},
        {"macro and trailing slash", "", "{programfiles}/Demo/", "HOME/.local/opt/Demo"},
        {"backslashes throughout", "", "{destination}\\sub\\", "MAIN/sub"},
        {"dot dot", "", "{destination}/x/../sub", "MAIN/sub"},
        {"doubled slash", "", "{destination}//sub", "MAIN/sub"},
        {"absolute path", "", "HOME/Apps/Demo", "HOME/Apps/Demo"},
        {"directory with a trailing slash", "MAIN/", "{destination}", "MAIN"},
        {"directory with backslashes", "MAIN\\", "{destination}\\sub", "MAIN/sub"},
        // A user's installation writes into the user's own fonts and variable data.
        {"a user's fonts", "", "{fonts}/Demo", "HOME/.local/share/fonts/Demo"},
        {"a user's variable data", "", "{system}/Demo", "HOME/.local/share/Demo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = definition;
        // DEST is replaced first, so that a MAIN or HOME inside the destination is still there for
        // Install to fill in.
        Replace(text, "DEST", c.destination);
        Install(1000, text, c.mainText);
        const std::string folder = Fill(c.folder);
        // Proves that the table names the right folder. With a wrong one the later check that the
        // folder is gone would pass for nothing.
        ASSERT_EQ("read me", ReadText(folder + "/readme.txt"));
        FakeUninstallWindow window(main);
        Uninstall(window);
        // When the group was installed into the main folder itself, the folder cannot go, because
        // the setup program still lies in it.
        if (folder == main)
            EXPECT_EQ(std::vector<std::string>({"setup"}), Tree(main)) << "only the running program stays";
        else
            EXPECT_FALSE(IsThere(folder));
        EXPECT_FALSE(IsThere(main + "/setup.state"));
        EXPECT_FALSE(HasEntry());
    }
}

// Asks the folder rule directly, without running a removal, which allows paths such as /etc/ssl to
// be tried without touching them.
TEST_F(YUninstallThreadTest, RemovalWorksOnlyWhereAnInstallationBelongs)
{
    Install(1000);
    const std::string home = sandbox->Home();
    const std::string root = sandbox->Root();
    struct Case
    {
        std::string folder;
        bool removable;
    };
    // Shared folders are refused while a folder of one's own below them is accepted: Documents is
    // refused, Documents/Demo accepted. Hidden settings such as .ssh and .config/demo are refused
    // even below the home folder. The path must also be absolute and in its plain form: main +
    // "/../product" and main + "/" lead to the main folder itself and are refused all the same.
    const Case cases[] = {
        {main, true},
        {main + "/deep/below", true},
        {home + "/.local/opt/Demo", true},
        {home + "/.local/share/applications/Demo", true},
        {home + "/Documents/Demo", true},
        {home + "/Apps", true},
        {sandbox->Temp() + "/demo", true},
        {home, false},
        {home + "/Documents", false},
        {home + "/.local/opt", false},
        {home + "/.local", false},
        {home + "/.ssh", false},
        {home + "/.config/demo", false},
        {root + "/usr/bin", false},
        {root + "/var", false},
        {root, false},
        {"/usr/bin", false},
        {"/etc/ssl", false},
        {"/", false},
        {"", false},
        {"relative/folder", false},
        {main + "/../product", false},
        {main + "/", false},
    };
    const YString mainPath = Y(main);
    // Folders such as deep/below and Apps are not created here, so the answer must come from the
    // path and not depend on the folder being there.
    for (const Case& c : cases)
        EXPECT_EQ(c.removable, YInstallationFolders::IsRemovableFolder(Y(c.folder), mainPath)) << c.folder;
}

// Edits the loaded state so that a group, or the whole installation, claims a folder it must not
// have. Files with the names that the group installs are planted there first, so a removal that
// believed the state would delete them.
TEST_F(YUninstallThreadTest, TamperedStateRemovesNothingOutsideTheInstallation)
{
    struct Case
    {
        const char* name;
        int64_t userId;
        const char* folder;
        // False changes only the group's folder; true moves the state's main path and the window's
        // there as well.
        bool asMainPath;
    };
    const Case cases[] = {
        {"documents", 1000, "HOME/Documents", false},
        {"keys", 1000, "HOME/.ssh", false},
        {"keys of root", 0, "HOME/.ssh", false},
        {"programs", 0, "ROOT/usr/bin", false},
        {"the root", 0, "/", false},
        {"the home folder", 1000, "HOME", false},
        {"relative", 1000, "relative/folder", false},
        {"around by dot dot", 1000, "MAIN/../home/.ssh", false},
        {"documents as the main path", 1000, "HOME/Documents", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Install(c.userId);
        const std::string folder = Fill(c.folder);
        const std::string planted = folder + "/readme.txt";
        // Only absolute folders other than "/" get planted files. "/" has length 1 and
        // "relative/folder" does not start with a slash, so for these two only the error count and
        // the remains of the real installation are checked.
        const bool plant = folder.size() > 1 && folder[0] == '/';
        if (plant) {
            WriteText(planted, "the user's own");
            WriteText(folder + "/bin/tool", "the user's own");
        }
        FakeUninstallWindow window(main);
        YList<YXmlItem*> groups;
        window.state.FindDescendants(I::FilesElement, groups);
        // The first files group takes the changed folder; its files are readme.txt and bin/tool,
        // the two names planted above.
        groups[0]->SetAttribute(I::CurrentPathAttribute, Y(folder));
        if (c.asMainPath) {
            // State and window are changed alike, so that they agree with each other and the
            // folder itself is what has to be refused.
            window.state.SetAttribute(I::MainPathAttribute, Y(folder));
            window.mainPath = Y(folder);
        }
        EXPECT_GE(Uninstall(window), 1) << "a refused folder counts as a failed removal";
        if (plant) {
            EXPECT_EQ("the user's own", ReadText(planted));
            EXPECT_EQ("the user's own", ReadText(folder + "/bin/tool"));
        }
        // A refused group does not stop the removal; a refused main path refuses the whole state.
        EXPECT_EQ(c.asMainPath, IsThere(main + "/copy"));
        // When only a group is refused, the entry goes although an error was counted. This differs
        // from a link inside the main folder, tested below, where the entry must stay.
        EXPECT_EQ(c.asMainPath, HasEntry());
    }
}

// The path in the record is unchanged and lies below the main folder, but one part of it has
// become a link to somewhere else. The removal must notice this at whatever depth the link lies.
TEST_F(YUninstallThreadTest, LinkInsideTheMainFolderIsNotFollowed)
{
    const char* const definition = R"(<install name="Demo Product">
  <directory id="destination" name="Folder" path="MAIN"/>
  <files name="Main" enabled="1" destination="DEST">
    <file name="readme.txt" op="create"/>
    <dir name="bin" op="create"><file name="tool" op="create"/></dir>
    <copy enabled="1" destination="{destination}/copy"/>
  </files>
</install>)";
    struct Case
    {
        const char* name;
        const char* destination;
        const char* linked; // below the main folder
    };
    // The link may be the recorded folder itself or lie above or below it. In the second case the
    // group was installed into out/deep and out is the link, so looking only at the last part of
    // the path would not find it.
    const Case cases[] = {
        {"the group's folder", "{destination}/out", "out"},
        {"a folder above the group's", "{destination}/out/deep", "out"},
        {"the copy's folder", "{destination}/out", "copy"},
        {"a folder in the group's", "{destination}/out", "out/bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = definition;
        Replace(text, "DEST", c.destination);
        Install(1000, text);
        // The folder moved elsewhere, a link left in its place.
        const std::string outside = sandbox->Path() + "/outside";
        // The target lies in the same sandbox, and each case has a fresh one, so the rename finds
        // no earlier outside folder in its way.
        fs::rename(main + "/" + c.linked, outside);
        fs::create_directory_symlink(outside, main + "/" + c.linked);
        const std::vector<std::string> there = Tree(outside);
        // Two empty lists would be equal as well, so the folder must hold something for the
        // comparison after the removal to mean anything.
        ASSERT_FALSE(there.empty());
        FakeUninstallWindow window(main);
        EXPECT_GE(Uninstall(window), 1) << "what lies through the link counts as not removed";
        EXPECT_EQ(there, Tree(outside));
        // The removal went on, and what it did not remove stays recorded for a later run.
        EXPECT_TRUE(IsThere(main + "/setup.state"));
        EXPECT_TRUE(HasEntry());
    }
}

TEST_F(YUninstallThreadTest, InterruptedInstallationIsInstalledAgainAndRemovedCleanly)
{
    Install(1000);
    // An installation that was ended half-way: no state, and what a killed run leaves behind.
    FakeUninstallWindow first(main);
    // A complete removal brings the folder to the point where setup.state is missing while the
    // kept group and the setup program are still there.
    Uninstall(first);
    ASSERT_EQ(std::vector<std::string>({"kept", "kept/kept.txt", "setup"}), Tree(main));
    // The hook returns the error a file operation is to fail with, or 0 to let it go on. Here only
    // renaming the part file of bin/tool fails, so the installation breaks off while putting its
    // files into place.
    YFile::SetFaultHook([](YFile::FaultPoint point, const YString& path) {
        return point == YFile::FaultPoint::Rename && S(path).find("/bin/tool.part-") != std::string::npos
                   ? EIO
                   : 0;
    });
    const std::string failure = RunInstaller(1000);
    // The hook is set for YFile as a whole, not for one object. It is cleared before the first
    // assertion, which could leave the test and let the fault reach the tests after it.
    YFile::SetFaultHook(nullptr);
    ASSERT_NE("", failure);
    ASSERT_FALSE(IsThere(main + "/setup.state"));
    ASSERT_FALSE(IsThere(main + "/readme.txt")) << "the failed run takes back what it wrote";
    const std::string ended = std::to_string(EndedProcessId());
    // Each name carries the id of a process that has ended, as in "readme.txt.part-<id>-7", so
    // these files belong to no running writer. The exact list at the end shows that none of the
    // four is left.
    for (const char* name : {"/readme.txt.part-", "/bin/tool.part-", "/setup.tmp-", "/setup.state.tmp-"})
        WriteText(main + name + ended + "-7", "left by the ended run");

    EXPECT_EQ("", RunInstaller(1000));
    FakeUninstallWindow window(main);
    EXPECT_EQ(0, Uninstall(window))
        << "only the folder that holds the setup program stays, which is no failure";
    EXPECT_EQ(std::vector<std::string>({"kept", "kept/kept.txt", "setup"}), Tree(main));
    EXPECT_FALSE(HasEntry());
}

// The installation is the folder its record lies in: a spelling of it that went (a link removed,
// the folder moved) still removes it whole.
TEST_F(YUninstallThreadTest, TheRecordsSpellingOfTheFolderMayHaveGone)
{
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "the folder moved" : "the link removed");
        Install(1000);
        std::string folder = main;
        if (moved) {
            // Only the folder is renamed; the record inside it still names the old place.
            folder = sandbox->Path() + "/moved product";
            fs::rename(main, folder);
        } else {
            // Installed again through a link to its folder, which is then removed.
            const std::string link = sandbox->Path() + "/optlink";
            // The link leads to the sandbox folder, so link + "/product" and main are the same
            // directory under two names.
            fs::create_directory_symlink(sandbox->Path(), link);
            std::string again = Fill(Definition);
            // Changes each filled-in main path, so the definition now asks for
            // "<sandbox>/optlink/product".
            Replace(again, main, link + "/product");
            installer.Pack(sandbox->Path() + "/pack", again, Files);
            ASSERT_EQ("", RunInstaller(1000));
            // Makes sure the record really holds the spelling through the link; otherwise removing
            // the link would test nothing.
            ASSERT_NE(std::string::npos, ReadText(main + "/setup.state").find(link));
            // fs::remove takes away the link itself and leaves the folder it leads to.
            fs::remove(link);
        }
        FakeUninstallWindow window(folder);
        EXPECT_EQ(0, Uninstall(window));
        EXPECT_EQ(std::vector<std::string>({"kept", "kept/kept.txt", "setup"}), Tree(folder));
        EXPECT_FALSE(IsThere(Menu() + "/Demo"));
        EXPECT_FALSE(HasEntry());
    }
}

// Run as root, a main folder that is itself a link the administrator made: a reinstall through it
// takes the earlier record as its own, and the uninstaller, run from the folder, removes it all.
TEST_F(YUninstallThreadTest, RunAsRootAMainFolderThatIsTheAdministratorsLinkIsReinstalledAndRemoved)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root installs for all users";
    // Install is not used here, because main has to be a link before the first installation runs.
    sandbox.reset();
    sandbox = std::make_unique<SystemSandbox>(0);
    main = sandbox->Path() + "/product";
    const std::string real = sandbox->Path() + "/data/atlas";
    fs::create_directories(real);
    fs::create_directory_symlink(real, main);
    installer.Pack(sandbox->Path() + "/pack", Fill(Definition), Files);
    ASSERT_EQ("", RunInstaller(0));
    ASSERT_TRUE(IsThere(real + "/copy/readme.txt"));
    // A newer build without the copy: the earlier record's copy goes.
    std::string newer = Fill(Definition);
    // Turning the copy off means the new build no longer names that folder. Only the earlier
    // record still knows it, so its removal shows that this record was read and used.
    Replace(newer, "<copy enabled=\"1\"", "<copy enabled=\"0\"");
    installer.Pack(sandbox->Path() + "/pack", newer, Files);
    ASSERT_EQ("", RunInstaller(0));
    EXPECT_FALSE(IsThere(real + "/copy")) << "the reinstall took the earlier record as its own";

    // The window gets the real folder while the installation was made through the link, so the two
    // spellings differ on purpose.
    FakeUninstallWindow window(real);
    YUninstallThread thread;
    thread.window = &window;
    RunToFinish(thread);
    EXPECT_EQ("", S(thread.GetRefusal()));
    EXPECT_EQ(0, thread.GetErrors());
    EXPECT_EQ(std::vector<std::string>({"kept", "kept/kept.txt", "setup"}), Tree(real));
    EXPECT_TRUE(fs::is_symlink(main)) << "the administrator's link stays";
}

// What could not be removed, a file or a link, stays named in the record with the entry that
// finds it, and the uninstaller run again finishes the work.
TEST_F(YUninstallThreadTest, WhatStaysStaysRecordedAndASecondRunFinishes)
{
    struct Case
    {
        const char* name;
        std::string held; // the end of the path whose removal fails
    };
    for (const Case& c : {Case{"a file", "/readme.txt"}, Case{"a menu link", "/Read me.desktop"}}) {
        SCOPED_TRACE(c.name);
        Install(1000);
        const std::string held = c.held;
        // Fails the deletion of paths that end in held. The length is compared first, since the
        // subtraction would wrap around for a shorter path. "/readme.txt" also matches the file in
        // the copy folder, so more than one path may stay.
        YFile::SetFaultHook([held](YFile::FaultPoint point, const YString& path) {
            const std::string text = S(path);
            return point == YFile::FaultPoint::Unlink && text.size() >= held.size() &&
                           text.compare(text.size() - held.size(), held.size(), held) == 0
                       ? EIO
                       : 0;
        });
        FakeUninstallWindow first(main);
        YUninstallThread removal;
        removal.window = &first;
        RunToFinish(removal);
        YFile::SetFaultHook(nullptr);
        EXPECT_GE(removal.GetErrors(), 1);
        const std::vector<YString> left = removal.GetLeftovers();
        ASSERT_FALSE(left.empty());
        // Checks each leftover instead of an exact list, because the same ending can match in
        // several folders.
        for (const YString& path : left)
            EXPECT_NE(std::string::npos, S(path).find(held)) << "only what stayed is named";
        ASSERT_TRUE(IsThere(main + "/setup.state")) << "the record of what stayed";
        const std::string record = ReadText(main + "/setup.state");
        // The record names a shortcut by its name, "Read me", and not by the file Read me.desktop.
        EXPECT_NE(std::string::npos, record.find(c.held == "/readme.txt" ? "readme.txt" : "Read me"));
        // The quotes matter: they match the name "tool" as a whole value and not the end of a path
        // such as ".../bin/tool".
        EXPECT_EQ(std::string::npos, record.find("\"tool\"")) << "what went is no longer named";
        EXPECT_TRUE(HasEntry()) << "the entry finds the record";

        // A new window is built for the second run, so that it starts from the record the first
        // run left.
        FakeUninstallWindow second(main);
        EXPECT_EQ(0, Uninstall(second));
        EXPECT_EQ(std::vector<std::string>({"kept", "kept/kept.txt", "setup"}), Tree(main));
        EXPECT_FALSE(IsThere(Menu() + "/Demo"));
        EXPECT_FALSE(HasEntry());
    }
}

// While anything of the installation stays recorded, the menu's link that starts the uninstaller
// stays with it, so that the person can run it again; the last run removes it.
TEST_F(YUninstallThreadTest, TheUninstallersOwnLinkStaysWhileTheRecordDoes)
{
    std::string definition = Definition;
    // Replacing zero characters inserts the new shortcut just before the closing tag and leaves
    // the rest of the definition as it is.
    definition.replace(definition.find("  </shortcutdirectory>"), 0,
                       "    <shortcut name=\"Uninstall\" preset=\"uninstall\"/>\n");
    Install(1000, definition);
    const std::string uninstallLink = Menu() + "/Demo/Uninstall.desktop";
    ASSERT_TRUE(IsThere(uninstallLink));
    YFile::SetFaultHook([](YFile::FaultPoint point, const YString& path) {
        const std::string text = S(path);
        // 11 is the length of "/readme.txt"; the size test keeps the subtraction from wrapping
        // around.
        return point == YFile::FaultPoint::Unlink && text.size() >= 11 &&
                       text.compare(text.size() - 11, 11, "/readme.txt") == 0
                   ? EIO
                   : 0;
    });
    FakeUninstallWindow first(main);
    YUninstallThread removal;
    removal.window = &first;
    RunToFinish(removal);
    YFile::SetFaultHook(nullptr);
    EXPECT_GE(removal.GetErrors(), 1);
    for (const YString& path : removal.GetLeftovers())
        EXPECT_NE(std::string::npos, S(path).find("/readme.txt")) << "the kept link is no leftover";
    EXPECT_TRUE(IsThere(uninstallLink));
    EXPECT_FALSE(IsThere(Menu() + "/Demo/Read me.desktop"));
    // The kept link has to be in the record too, or the second run could not know that it should
    // remove it.
    EXPECT_NE(std::string::npos, ReadText(main + "/setup.state").find("preset=\"uninstall\""));

    FakeUninstallWindow second(main);
    EXPECT_EQ(0, Uninstall(second));
    EXPECT_FALSE(IsThere(Menu() + "/Demo"));
    EXPECT_FALSE(IsThere(main + "/setup.state"));
}

// An uninstall entry or a record that cannot be removed is named in what stayed, never an empty
// list; the entry stays with its record, and the uninstaller run again finishes.
TEST_F(YUninstallThreadTest, AnEntryOrARecordThatStaysIsNamed)
{
    struct Case
    {
        const char* name;
        std::string held;  // the end of the path whose removal fails
        std::string named; // "ENTRY" for the entry's folder
        bool entryStays;
    };
    // The two cases show the order of the last steps. If the entry cannot go, entry and record
    // both stay; if the record cannot go, the entry has already been removed.
    for (const Case& c : {Case{"the uninstall entry", "/demo product/values.xml", "ENTRY", true},
                          Case{"the record", "/product/setup.state", "MAIN/setup.state", false}}) {
        SCOPED_TRACE(c.name);
        Install(1000);
        const std::string held = c.held;
        // For ENTRY the expected folder is not known yet. The empty text tells the hook to fill it
        // in from the first path it holds back.
        std::string named = c.named == "ENTRY" ? "" : Fill(c.named);
        // The hook writes to named through a reference, so it must be cleared while named still
        // exists, which happens right after the run.
        YFile::SetFaultHook([held, &named](YFile::FaultPoint point, const YString& path) {
            const std::string text = S(path);
            const bool hit = point == YFile::FaultPoint::Unlink && text.size() >= held.size() &&
                             text.compare(text.size() - held.size(), held.size(), held) == 0;
            if (hit && named.empty())
                named = fs::path(text).parent_path().string();
            return hit ? EIO : 0;
        });
        FakeUninstallWindow first(main);
        YUninstallThread removal;
        removal.window = &first;
        RunToFinish(removal);
        YFile::SetFaultHook(nullptr);
        EXPECT_EQ(1, removal.GetErrors());
        std::vector<std::string> left;
        for (const YString& path : removal.GetLeftovers())
            left.push_back(S(path));
        // Exactly one path is expected, so neither an empty list nor an additional name passes.
        EXPECT_EQ(std::vector<std::string>{named}, left);
        EXPECT_EQ(c.entryStays, HasEntry());
        EXPECT_TRUE(IsThere(main + "/setup.state"));
        EXPECT_FALSE(IsThere(main + "/readme.txt"));

        FakeUninstallWindow second(main);
        EXPECT_EQ(0, Uninstall(second));
        EXPECT_EQ(std::vector<std::string>({"kept", "kept/kept.txt", "setup"}), Tree(main));
        EXPECT_FALSE(HasEntry());
    }
}

// A plain user's uninstaller on an installation made for all users removes nothing and says why,
// instead of trying every file and calling the removal complete.
TEST_F(YUninstallThreadTest, APlainUserOnAnAdministratorsInstallationChangesNothingAndSaysWhy)
{
    Install(0);
    // From here YFile decides as for the plain user 1000, although the installation was made with
    // id 0. The decision is put back right after the run, before the checks read files and the
    // entry.
    YFile::ResetRootDecision(1000);
    FakeUninstallWindow window(main);
    YUninstallThread thread;
    thread.window = &window;
    RunToFinish(thread);
    YFile::ResetRootDecision(0);
    YFormatter formatter{YString(T::AdministratorsInstallation)};
    formatter << Y(main);
    // The refusal must be the whole text with the main folder filled in, so a different reason for
    // stopping would not pass.
    EXPECT_EQ(S(formatter.ToString()), S(thread.GetRefusal()));
    EXPECT_TRUE(IsThere(main + "/readme.txt"));
    EXPECT_TRUE(IsThere(main + "/setup.state"));
    EXPECT_TRUE(HasEntry());
}

// Ended writers' temporaries beside the store's entries and the remembered folders go with the
// removal; the entry's own would have kept its key.
TEST_F(YUninstallThreadTest, DeadTemporariesBesideTheEntryAndTheRememberedFoldersAreSwept)
{
    Install(1000);
    // A child that ends at once gives an id that was really used and belongs to no running
    // process. _exit leaves out the exit handlers and buffered output the child has inherited from
    // the test program.
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    ASSERT_GT(dead, 0);
    // Until it is waited for, an ended child still holds its process id and could be taken for a
    // running writer.
    waitpid(dead, nullptr, 0);
    const std::string ended = ".tmp-" + std::to_string(dead) + "-1";
    YRegistryKey uninstall;
    uninstall.Open(YRegistryKey::LocalMachine, YString(IoTexts::UninstallKey));
    YRegistryKey product;
    product.Open(uninstall.GetHandle(), Y("Demo Product"));
    // One file beside the values of the uninstall key, one beside those of the product's own key
    // and one beside DefaultPaths.xml. The paths are worked out while the keys are open, because
    // GetKeyFolder takes their handles.
    const std::vector<std::string> temporaries = {
        S(YRegistryKey::GetKeyFolder(uninstall.GetHandle())) + "/values.xml" + ended,
        S(YRegistryKey::GetKeyFolder(product.GetHandle())) + "/values.xml" + ended,
        S(YFile::GetSystemPath(1)) + "/DefaultPaths.xml" + ended};
    // Both keys are closed before the uninstaller runs, so this test holds no handle on the entry
    // that is to be deleted.
    product.Close();
    uninstall.Close();
    for (const std::string& file : temporaries)
        WriteText(file, "half written");
    FakeUninstallWindow window(main);
    EXPECT_EQ(0, Uninstall(window));
    EXPECT_FALSE(HasEntry());
    for (const std::string& file : temporaries)
        EXPECT_FALSE(IsThere(file)) << file;
}

TEST_F(YUninstallThreadTest, StateThatOthersMayChangeIsRefusedWhenRunAsRoot)
{
    // Each refusal says what is wrong with the state and names what is there.
    struct Case
    {
        const char* name;
        std::function<void(FakeUninstallWindow&)> change;
        std::function<std::string()> refusal;
    };
    // A function and not a string, because the table of cases is built before the loop calls
    // Install, when there is no sandbox yet.
    const auto other = [this] { return sandbox->Path() + "/other"; };
    // Builds the expected refusal by putting the path into the text, so that both the reason and
    // the path are compared.
    const auto filled = [](const char* text, const std::string& path) {
        YFormatter formatter{YString(text)};
        formatter << Y(path);
        return S(formatter.ToString());
    };
    // The changes and refusals read main and the sandbox only when they are called, after Install
    // has set them for that case. Each case alters one thing and expects the text that belongs to
    // it.
    const Case cases[] = {
        {"a main folder that others may write", [this](FakeUninstallWindow&) { chmod(main.c_str(), 0777); },
         [&] { return filled(I::UntrustedFolder, main); }},
        {"a state that others may write",
         [this](FakeUninstallWindow&) { chmod((main + "/setup.state").c_str(), 0666); },
         [&] { return filled(T::StateNotTrusted, main + "/setup.state"); }},
        {"a plain user's installation",
         [this](FakeUninstallWindow&) {
             // The folder and the record both change owner, so the whole looks like an
             // installation that user 65534 made.
             for (const std::string& path : {main, main + "/setup.state"})
                 ASSERT_EQ(0, chown(path.c_str(), 65534, 65534));
         },
         [&] {
             // Not every system has an account with this id. getpwuid then returns null, and the
             // number is expected in place of the name.
             const passwd* user = getpwuid(65534);
             YFormatter formatter{YString(I::UsersInstallation)};
             formatter << Y(main) << Y(user != nullptr ? user->pw_name : "65534");
             return S(formatter.ToString());
         }},
        {"a state whose main folder is another one",
         [&](FakeUninstallWindow& window) {
             // The other folder is created, so the state names a real folder and is refused only
             // because the record does not lie there.
             fs::create_directories(other());
             window.state.SetAttribute(I::MainPathAttribute, Y(other()));
         },
         [&] { return filled(T::StateMainFolderElsewhere, other()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (geteuid() != 0 && std::string(c.name) == "a plain user's installation")
            continue; // only root can give it to another user
        Install(0);
        FakeUninstallWindow window(main);
        c.change(window);
        YUninstallThread thread;
        thread.window = &window;
        RunToFinish(thread);
        // A refusal counts as exactly one error, and the checks below show that it comes before
        // any file is removed.
        EXPECT_EQ(1, thread.GetErrors());
        EXPECT_EQ(c.refusal(), S(thread.GetRefusal()));
        EXPECT_TRUE(IsThere(main + "/readme.txt"));
        EXPECT_TRUE(IsThere(main + "/setup.state"));
    }
}

} // namespace
