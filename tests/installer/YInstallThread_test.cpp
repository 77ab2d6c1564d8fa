// A whole installation on its thread from a packed installer: the files of the chosen groups,
// the installed setup program, the uninstall entry, the links and "setup.state"; and failures,
// which always end with an error text and the finish event.
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ThreadTestSupport.h"
#include "core/YFileInProgress.h"
#include "core/YSettings.h"
#include "installer/InstallerTexts.h"
#include "installer/ThreadTexts.h"
#include "installer/YInstallEngine.h"
#include "installer/YInstallationFolders.h"
#include "installer/YInstallThread.h"
#include "installer/YUninstallThread.h"
#include "io/IoTexts.h"
#include "io/YFile.h"
#include "io/YMessageService.h"
#include "io/YRegistryKey.h"
#include "support/CurrentFolderGuard.h"
#include "support/SystemSandbox.h"

namespace {

using namespace threadtest;
namespace fs = std::filesystem;
namespace I = InstallerTexts;
namespace T = ThreadTexts;

// "MAIN" stands for the main installation folder.
const char* const Definition = R"(<install name="Demo Product" installationname="DemoKey">
  <directory id="destination" name="Folder" path="MAIN"/>
  <files name="Main" enabled="1" destination="{destination}">
    <file name="readme.txt" op="create"/>
    <dir name="bin" op="create"><file name="tool" op="create"/></dir>
    <copy enabled="1" destination="{destination}/copy"/>
  </files>
  <files name="Off" destination="{destination}/off">
    <file name="off.txt" op="create"/>
    <copy enabled="1" destination="{destination}/offcopy"/>
  </files>
  <shortcutdirectory name="Demo">
    <shortcut name="Read me" destination="{destination}/readme.txt">The read-me file</shortcut>
    <shortcut name="Web" destination="http://www.example.com/demo">Web page</shortcut>
    <shortcut name="Uninstall" preset="Uninstall"/>
    <shortcut name="Update" preset="update"/>
    <shortcut name="Missing" destination="{destination}/nothere.txt"/>
    <shortcut name="Odd" preset="repair"/>
    <shortcut name="Desk" desktop="1" destination="{destination}/bin/tool"/>
    <shortcutdirectory name="More">
      <shortcut name="Tool" destination="{destination}/bin/tool" arguments="--start now">Starts the tool</shortcut>
    </shortcutdirectory>
  </shortcutdirectory>
  <shortcut name="Top" destination="{destination}/bin/tool"/>
</install>)";

const std::map<std::string, std::string> Files = {
    {"readme.txt", "read me"}, {"bin/tool", "#!/bin/sh\n"}, {"off.txt", "off"}};

// The thread checker ends a forked child that starts threads; the kills need one that does.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool ForkedChildMayStartThreads = false;
#else
constexpr bool ForkedChildMayStartThreads = true;
#endif
#else
constexpr bool ForkedChildMayStartThreads = true;
#endif

// A step of the installation after its files, by the call that the fault hook sees there.
struct Step
{
    const char* name;
    YFile::FaultPoint point;
    const char* path; // part of the path
    int occurrence;   // the how-manieth such call
    bool ends;        // a failure there ends the installation
};

const Step StepsAfterTheFiles[] = {
    {"copying the setup program", YFile::FaultPoint::Open, "/setup.tmp-", 1, true},
    {"saving the state", YFile::FaultPoint::Open, "/setup.state.tmp-", 1, true},
    {"bringing the state to disk", YFile::FaultPoint::Sync, "/setup.state.tmp-", 1, true},
    {"creating the uninstall entry", YFile::FaultPoint::Open, "/demokey/values.xml.tmp-", 1, true},
    {"writing the entry's values", YFile::FaultPoint::Sync, "/demokey/values.xml.tmp-", 4, true},
    {"creating the first link", YFile::FaultPoint::Open, ".desktop.tmp-", 1, true},
    {"creating a later link", YFile::FaultPoint::Sync, ".desktop.tmp-", 4, true},
};

// Calls the function at the step's call, and answers the error number it gives there.
YFile::FaultHook AtStep(const Step& step, std::function<int()> action)
{
    auto seen = std::make_shared<int>(0);
    return [step, action, seen](YFile::FaultPoint point, const YString& path) {
        if (point != step.point || S(path).find(step.path) == std::string::npos)
            return 0;
        return ++*seen == step.occurrence ? action() : 0;
    };
}

class YInstallThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (YpackPath == nullptr)
            GTEST_SKIP() << "the build does not name the packer";
        main = sandbox.Path() + "/product";
        fs::create_directories(sandbox.Home() + "/Desktop");
    }

    void TearDown() override { YFile::SetFaultHook(nullptr); }

    void Pack(std::string definition = Definition)
    {
        for (size_t at = definition.find("MAIN"); at != std::string::npos; at = definition.find("MAIN", at))
            definition.replace(at, 4, main);
        installer.Pack(sandbox.Path() + "/pack", definition, Files);
    }

    // Prepares the folders as the processing page does, then runs the thread to its end.
    void Install(int32_t adminRights = 0)
    {
        window = std::make_unique<FakeSetupWindow>(installer.Library(), adminRights);
        page = std::make_unique<FakeProcessingPage>(*window);
        page->mainPath = YInstallThread::PrepareDirectories(*window);
        thread.page = page.get();
        thread.SetProgramPath(Y(installer.Path()));
        events = RunToFinish(thread);
    }

    std::string Menu() const { return sandbox.Home() + "/.local/share/applications"; }

    std::string InstallOwn() { return RunInstallation(installer, 0); }

    // Installs in a child process that the fault hook kills at the call; whether it got there.
    bool InstallKilledAt(const Step& step)
    {
        const pid_t child = fork();
        if (child < 0)
            return false;
        if (child == 0) {
            YFile::SetFaultHook(AtStep(step, [] {
                raise(SIGKILL);
                return 0;
            }));
            InstallOwn();
            _exit(0);
        }
        int status = 0;
        return waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    SystemSandbox sandbox;
    YScriptedResponder responder;
    YMessageResponderScope scope{responder};
    PackedInstaller installer;
    std::unique_ptr<FakeSetupWindow> window;
    std::unique_ptr<FakeProcessingPage> page;
    YInstallThread thread;
    int events = 0;
    std::string main;
};

TEST_F(YInstallThreadTest, InstallsFilesSetupEntryLinksAndState)
{
    Pack();
    Install();
    EXPECT_EQ("", S(thread.errorText));
    EXPECT_EQ(1, events);
    EXPECT_EQ(0, thread.adminRights);

    EXPECT_EQ("read me", ReadText(main + "/readme.txt"));
    EXPECT_EQ("#!/bin/sh\n", ReadText(main + "/bin/tool"));
    EXPECT_EQ("read me", ReadText(main + "/copy/readme.txt"));
    EXPECT_EQ("off", ReadText(main + "/offcopy/off.txt")) << "a copy is installed on its own choice";
    EXPECT_FALSE(IsThere(main + "/off"));

    // The installed setup program: the stub alone, runnable by everyone.
    EXPECT_EQ(main + "/setup", window->installedSetupPath);
    EXPECT_EQ(StubProgram, ReadText(main + "/setup"));
    EXPECT_EQ(fs::perms(0755), fs::status(main + "/setup").permissions() & fs::perms::mask);

    YRegistryKey key;
    key.Open(YRegistryKey::LocalMachine,
             YString::Concat(YString(IoTexts::UninstallKey), YString("\\DemoKey")));
    std::string windowsMain = main;
    for (char& c : windowsMain)
        c = c == '/' ? '\\' : c;
    const std::vector<std::pair<const char*, std::string>> values = {
        {T::DisplayNameValue, "Demo Product"},
        {T::InstallLocationValue, windowsMain},
        {T::UninstallStringValue, windowsMain + "\\setup"},
        {T::DisplayIconValue, windowsMain + "\\setup"},
        {T::PublisherValue, "Olvenworks"},
        {T::UrlInfoAboutValue, YSettings::MakerWebAddress},
        {T::NoModifyValue, "1"},
        {T::NoRepairValue, "1"}};
    for (const auto& [name, expected] : values)
        EXPECT_EQ(expected, S(key.GetValue(YString(name)))) << name;

    const std::vector<std::string> desktopEntries = {
        Menu() + "/Demo/Read me.desktop", Menu() + "/Demo/Uninstall.desktop",
        Menu() + "/Demo/Update.desktop",  Menu() + "/Demo/More/Tool.desktop",
        Menu() + "/Top.desktop",          sandbox.Home() + "/Desktop/Desk.desktop"};
    for (const std::string& entry : desktopEntries) {
        ASSERT_TRUE(IsThere(entry)) << entry;
        EXPECT_TRUE(ValidDesktopEntry(entry)) << entry << ":\n" << ReadText(entry);
    }
    EXPECT_NE(std::string::npos, ReadText(Menu() + "/Demo/Uninstall.desktop").find("/setup Uninstall\n"));
    EXPECT_NE(std::string::npos, ReadText(Menu() + "/Demo/Update.desktop").find("/setup update\n"));
    // An installed file that may not be run opens as a document; its arguments have no place then.
    EXPECT_NE(std::string::npos, ReadText(Menu() + "/Demo/More/Tool.desktop").find("Type=Link\n"));
    EXPECT_EQ("[InternetShortcut]\nURL=http://www.example.com/demo\n", ReadText(Menu() + "/Demo/Web.url"));
    for (const char* absent : {"/Demo/Missing.desktop", "/Demo/Odd.desktop", "/Demo/Desk.desktop"})
        EXPECT_FALSE(IsThere(Menu() + absent)) << absent;
    EXPECT_EQ(T::CreatingShortcuts, page->status.texts.back());

    YXmlItem state;
    YInstallDefinition::LoadState(Y(main), state);
    EXPECT_EQ(main, S(state.GetAttribute(I::MainPathAttribute, YString())));
    EXPECT_EQ("0", S(state.GetAttribute(I::AdminRightsAttribute, YString())));
    YList<YXmlItem*> groups;
    state.FindDescendants(I::FilesElement, groups);
    ASSERT_EQ(2, groups.GetCount());
    EXPECT_EQ(main, S(groups[0]->GetAttribute(I::CurrentPathAttribute, YString())));
    EXPECT_EQ("none", S(groups[1]->GetAttribute(I::CurrentPathAttribute, YString("none"))))
        << "a group that was not chosen gets no current path";
    YList<YXmlItem*> copies;
    state.FindDescendants(I::CopyElement, copies);
    ASSERT_EQ(2, copies.GetCount());
    EXPECT_EQ(main + "/copy", S(copies[0]->GetAttribute(I::CurrentPathAttribute, YString())));
    EXPECT_EQ(main + "/offcopy", S(copies[1]->GetAttribute(I::CurrentPathAttribute, YString())));
}

// A user's umask holds for the installed setup program as for the installation's other programs: each
// gets 0755 less the umask, in a new installation and in a run over it.
TEST_F(YInstallThreadTest, TheInstalledSetupHasTheModeOfTheInstallationsPrograms)
{
    std::string definition = Definition;
    const std::string tool = "<file name=\"tool\" op=\"create\"/>";
    definition.replace(definition.find(tool), tool.size(),
                       "<file name=\"tool\" op=\"create\" executable=\"1\"/>");
    Pack(definition);
    const auto modeOf = [](const std::string& path) {
        return static_cast<unsigned>(fs::status(path).permissions() & fs::perms::mask);
    };
    for (const mode_t mask : {mode_t(0000), mode_t(0002), mode_t(0022), mode_t(0077)}) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << mask);
        const mode_t own = umask(mask);
        const std::string failure = InstallOwn();
        umask(own);
        ASSERT_EQ("", failure);
        EXPECT_EQ(modeOf(main + "/bin/tool"), 0755u & ~mask);
        EXPECT_EQ(modeOf(main + "/setup"), modeOf(main + "/bin/tool"));
    }
}

TEST_F(YInstallThreadTest, AllUsersInstallationLinksIntoTheSharedMenu)
{
    SystemSandbox root(0);
    fs::create_directories(root.Home() + "/Desktop");
    main = root.Path() + "/product";
    Pack();
    Install(1);
    EXPECT_EQ("", S(thread.errorText));
    EXPECT_EQ(1, thread.adminRights);
    EXPECT_TRUE(IsThere(root.Root() + "/usr/share/applications/Demo/Read me.desktop"));
    EXPECT_TRUE(IsThere(root.Home() + "/Desktop/Desk.desktop"));
    EXPECT_FALSE(IsThere(root.Home() + "/.local/share/applications/Demo"));
    YXmlItem state;
    YInstallDefinition::LoadState(Y(main), state);
    EXPECT_EQ("1", S(state.GetAttribute(I::AdminRightsAttribute, YString())));
}

TEST_F(YInstallThreadTest, TheStateKeepsThePublisherKeyAndTheChoiceOfUnsignedUpdates)
{
    const std::string key(64, 'c');
    std::string definition = Definition;
    const size_t root = definition.find("<install") + 8;
    definition.insert(root, " publickey=\"" + key + "\" unsignedupdates=\"1\"");
    Pack(definition);
    Install();
    EXPECT_EQ("", S(thread.errorText));
    YXmlItem state;
    YInstallDefinition::LoadState(Y(main), state);
    EXPECT_EQ(key, S(state.GetAttribute(Y("publickey"), YString())));
    EXPECT_EQ("1", S(state.GetAttribute(Y("unsignedupdates"), YString())));
}

TEST_F(YInstallThreadTest, WithoutInstallationNameTheEntryIsNamedAfterTheProduct)
{
    std::string definition = Definition;
    definition.replace(definition.find(" installationname=\"DemoKey\""), 27, "");
    Pack(definition);
    Install();
    ASSERT_EQ("", S(thread.errorText));
    YRegistryKey key;
    key.Open(YRegistryKey::LocalMachine,
             YString::Concat(YString(IoTexts::UninstallKey), YString("\\Demo Product")));
    EXPECT_EQ("Demo Product", S(key.GetValue(YString(T::DisplayNameValue))));
}

// Another process's file put under an installed file's temporary name is neither installed nor
// recorded: the run fails and takes back what it wrote.
TEST_F(YInstallThreadTest, AFileSwappedInBeforeItsCommitFailsTheRun)
{
    Pack();
    WriteText(sandbox.Path() + "/other", "another writer's");
    std::string swapped;
    YFile::SetFaultHook([&](YFile::FaultPoint point, const YString& path) {
        if (point == YFile::FaultPoint::Rename && swapped.empty() &&
            S(path).find("/readme.txt.part-") != std::string::npos) {
            swapped = S(path);
            fs::rename(sandbox.Path() + "/other", swapped);
        }
        return 0;
    });
    Install();
    YFile::SetFaultHook(nullptr);
    ASSERT_FALSE(swapped.empty());
    EXPECT_NE(std::string::npos, S(thread.errorText).find(IoTexts::WrittenFileTakenOver))
        << S(thread.errorText);
    EXPECT_EQ(1, events);
    EXPECT_EQ(ReadText(swapped), "another writer's");
    EXPECT_EQ(Tree(main), std::vector<std::string>{fs::path(swapped).filename().string()})
        << "nothing else of the run stays, its record neither";
}

TEST_F(YInstallThreadTest, EveryFailureSetsTheErrorTextAndFinishes)
{
    struct Case
    {
        const char* name;
        const char* faultyPath;       // part of the path whose opening fails; null: none
        const char* definitionChange; // replaces "destination=\"{destination}\"" of the main group
        bool setupKept;               // an earlier setup program stays whole
        bool asked;                   // the user is asked to retry, and answers No
    };
    const Case cases[] = {
        {"an installed file cannot be written", "/readme.txt", nullptr, true, true},
        {"the setup program cannot be written", "/setup.tmp", nullptr, true, false},
        {"the state cannot be written", "/setup.state.tmp", nullptr, false, false},
        {"a required attribute is missing", nullptr, "", true, false},
        {"a macro refers to itself", nullptr, "destination=\"{loop}\"", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemSandbox each;
        main = each.Path() + "/product";
        std::string definition = Definition;
        if (c.definitionChange != nullptr)
            definition.replace(definition.find("destination=\"{destination}\""), 27, c.definitionChange);
        Pack(definition);
        WriteText(main + "/setup", "earlier setup");
        const std::string faulty = c.faultyPath != nullptr ? c.faultyPath : "";
        YFile::SetFaultHook([faulty](YFile::FaultPoint point, const YString& path) {
            return point == YFile::FaultPoint::Open && !faulty.empty() &&
                           S(path).find(faulty) != std::string::npos
                       ? EACCES
                       : 0;
        });
        if (c.asked)
            responder.QueueAnswer(YAnswerNo);
        std::unique_ptr<FakeSetupWindow> ownWindow =
            std::make_unique<FakeSetupWindow>(installer.Library(), 0);
        ownWindow->macros.AddPathMacro(Y("loop"), Y("x{loop}"));
        FakeProcessingPage ownPage(*ownWindow);
        ownPage.mainPath = YInstallThread::PrepareDirectories(*ownWindow);
        YInstallThread failing;
        failing.page = &ownPage;
        failing.SetProgramPath(Y(installer.Path()));
        EXPECT_EQ(1, RunToFinish(failing));
        YFile::SetFaultHook(nullptr);
        EXPECT_NE("", S(failing.errorText));
        if (c.setupKept) {
            EXPECT_EQ("earlier setup", ReadText(main + "/setup"));
        }
        EXPECT_FALSE(IsThere(main + "/setup.state"));
        EXPECT_EQ(0u, responder.GetPendingAnswerCount());
    }
}

// A folder or a target that is no full path would be taken below the folder the installer was
// started from: every installation refuses it before it writes anything, saying what to write.
TEST_F(YInstallThreadTest, APathThatIsNoFullPathIsRefusedBeforeAnythingIsWritten)
{
    struct Case
    {
        const char* name;
        const char* added; // put before the definition's end
        const char* said;
    };
    const Case cases[] = {
        {"a group into ~",
         "<files name=\"Extra\" enabled=\"1\" destination=\"~/Demo Extra\"><file name=\"off.txt\" "
         "op=\"create\"/></files>",
         "Write {user} for the home folder."},
        {"a group into $HOME",
         "<files name=\"Extra\" enabled=\"1\" destination=\"$HOME/Demo\"><file name=\"off.txt\" "
         "op=\"create\"/></files>",
         "Write {user} for the home folder."},
        {"a copy after a space",
         "<files name=\"Extra\" enabled=\"1\" destination=\"{destination}/extra\"><file name=\"off.txt\" "
         "op=\"create\"/>"
         "<copy enabled=\"1\" destination=\" {destination}/again\"/></files>",
         "begins with a space"},
        {"a link to a relative file", "<shortcut name=\"Here\" destination=\"readme.txt\"/>",
         "is not a full path"},
        {"a closing step in the home folder",
         "<onsuccess><execute destination=\"~/readme.txt\"/></onsuccess>",
         "Write {user} for the home folder."},
        {"a link to a file of another computer",
         "<shortcut name=\"Here\" destination=\"file://server/readme.txt\"/>",
         "names a file on the computer \"server\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemSandbox each;
        const CurrentFolderGuard started;
        main = each.Path() + "/product";
        // Started from a folder of the home folder, where such a path would be accepted.
        const std::string downloads = each.Home() + "/Downloads";
        fs::create_directories(downloads);
        fs::create_directories(each.Home() + "/Desktop");
        std::string definition = Definition;
        definition.insert(definition.rfind("</install>"), c.added);
        Pack(definition);
        fs::current_path(downloads);
        Install();
        EXPECT_NE(std::string::npos, S(thread.errorText).find(c.said)) << S(thread.errorText);
        EXPECT_FALSE(IsThere(main + "/readme.txt"));
        EXPECT_FALSE(IsThere(main + "/setup.state"));
        EXPECT_EQ(std::vector<std::string>{}, Tree(downloads));
        EXPECT_FALSE(IsThere(Menu() + "/Demo")) << "no link is made";
    }
}

// A "file://" address is the file it names: linked as that file when it is installed, left out as
// any missing file is when it is not; a group for other systems is not installed, required or not.
TEST_F(YInstallThreadTest, AFileAddressIsTheFileItNamesAndAGroupForOtherSystemsIsNotInstalled)
{
    std::string definition = Definition;
    definition.insert(
        definition.rfind("</install>"),
        "<shortcut name=\"File\" destination=\"file://{destination}/readme.txt\"/>"
        "<shortcut name=\"Written\" destination=\"file://localhost{destination}/read%6De.txt\"/>"
        "<shortcut name=\"Misspelt\" destination=\"file://{destination}/readme.text\"/>"
        "<files name=\"Other\" enabled=\"1\" required=\"1\" windows=\"0\" "
        "destination=\"{destination}/other\"><file name=\"off.txt\" op=\"create\"/></files>");
    Pack(definition);
    Install();
    EXPECT_EQ("", S(thread.errorText));
    // Written with this computer's name and an escaped letter, the same file.
    for (const std::string link : {"/File.desktop", "/Written.desktop"}) {
        ASSERT_TRUE(IsThere(Menu() + link)) << link;
        EXPECT_NE(std::string::npos, ReadText(Menu() + link).find(main + "/readme.txt\n"))
            << ReadText(Menu() + link);
    }
    for (const char* absent : {"/File.url", "/Written.url", "/Misspelt.desktop", "/Misspelt.url"})
        EXPECT_FALSE(IsThere(Menu() + absent)) << absent;
    EXPECT_FALSE(IsThere(main + "/other"));
}

// The link files below the folder (temporaries of writers are not links).
std::vector<std::string> LinkFiles(const std::string& folder)
{
    std::vector<std::string> links;
    if (!fs::exists(folder))
        return links;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string path = entry.path().string();
        if (entry.is_regular_file() && path.find(".tmp-") == std::string::npos)
            links.push_back(path);
    }
    return links;
}

TEST_F(YInstallThreadTest, AnInstallationStoppedAfterItsFilesLeavesOnlyWhatItsUninstallerRemoves)
{
    for (const bool killed : {false, true}) {
        if (killed && !ForkedChildMayStartThreads)
            break;
        for (const Step& step : StepsAfterTheFiles) {
            SCOPED_TRACE(std::string(killed ? "killed while " : "failed while ") + step.name);
            SystemSandbox each;
            fs::create_directories(each.Home() + "/Desktop");
            main = each.Path() + "/product";
            Pack();
            const std::string menu = each.Home() + "/.local/share/applications";
            const std::string desktop = each.Home() + "/Desktop";
            if (killed) {
                ASSERT_TRUE(InstallKilledAt(step)) << "the step was reached";
            } else {
                YFile::SetFaultHook(AtStep(step, [] { return ENOSPC; }));
                const std::string failure = InstallOwn();
                YFile::SetFaultHook(nullptr);
                EXPECT_EQ(step.ends, failure != "") << failure;
            }
            const bool entry = YInstallThread::HasUninstallEntry(Y("DemoKey"));
            const bool state = IsThere(main + "/setup.state");
            if (!state) {
                EXPECT_FALSE(entry) << "an entry names an uninstaller that has its state";
                EXPECT_TRUE(LinkFiles(menu).empty());
                EXPECT_TRUE(LinkFiles(desktop).empty());
                continue;
            }
            FakeUninstallWindow uninstaller(main);
            YUninstallThread removal;
            removal.window = &uninstaller;
            RunToFinish(removal);
            EXPECT_FALSE(YInstallThread::HasUninstallEntry(Y("DemoKey")));
            EXPECT_FALSE(IsThere(main + "/setup.state")) << "the uninstaller ran to its end";
            EXPECT_FALSE(IsThere(main + "/readme.txt"));
            EXPECT_TRUE(LinkFiles(menu).empty());
            EXPECT_TRUE(LinkFiles(desktop).empty());
        }
    }
}

// The files of the folder whose names mark a writer's temporary.
std::vector<std::string> Temporaries(const std::string& folder)
{
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp-") != std::string::npos || name.find(".part-") != std::string::npos)
            found.push_back(entry.path().string());
    }
    return found;
}

TEST_F(YInstallThreadTest, ARunAfterKilledOnesSweepsWhatTheyWereWriting)
{
    if (!ForkedChildMayStartThreads)
        GTEST_SKIP() << "the installation's thread cannot run in a forked child under the thread checker";
    Pack();
    const Step kills[] = {
        {"writing the entry's values", YFile::FaultPoint::Sync, "/demokey/values.xml.tmp-", 4, true},
        {"creating a link in a link folder", YFile::FaultPoint::Sync, "Demo/Read me.desktop.tmp-", 1, false},
        {"creating a link on the desktop", YFile::FaultPoint::Open, "Desk.desktop.tmp-", 1, false},
    };
    for (const Step& step : kills)
        ASSERT_TRUE(InstallKilledAt(step)) << step.name;
    ASSERT_FALSE(Temporaries(sandbox.Path()).empty());
    ASSERT_EQ("", InstallOwn());
    EXPECT_EQ(std::vector<std::string>(), Temporaries(sandbox.Path()));

    // Killed while the links were written again: the uninstaller still removes their folders.
    ASSERT_TRUE(InstallKilledAt(Step{"a link", YFile::FaultPoint::Sync, "More/Tool.desktop.tmp-", 1, false}));
    FakeUninstallWindow uninstaller(main);
    YUninstallThread removal;
    removal.window = &uninstaller;
    RunToFinish(removal);
    EXPECT_FALSE(IsThere(Menu() + "/Demo"));
    EXPECT_EQ(std::vector<std::string>(), Temporaries(sandbox.Home()));
}

// The menu and the desktop are shared: another program's temporaries there stay through an
// installation and its removal, whoever wrote them and whether or not that writer still runs.
TEST_F(YInstallThreadTest, AnotherProgramsTemporariesInTheMenuAndOnTheDesktopStay)
{
    Pack();
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    ASSERT_GT(dead, 0);
    waitpid(dead, nullptr, 0);
    const std::string ended = ".tmp-" + std::to_string(dead) + "-1";
    const std::vector<std::string> foreign = {Menu() + "/other-app.desktop" + ended,
                                              sandbox.Home() + "/Desktop/other-app.desktop" + ended};
    for (const std::string& file : foreign)
        WriteText(file, "another program's");
    ASSERT_EQ("", InstallOwn());
    ASSERT_EQ("", InstallOwn());
    FakeUninstallWindow uninstaller(main);
    YUninstallThread removal;
    removal.window = &uninstaller;
    RunToFinish(removal);
    for (const std::string& file : foreign)
        EXPECT_EQ("another program's", ReadText(file)) << file;
}

// One run at a time in an installation: while a first run copies (in another process, held at a
// seam), a second installation and the uninstaller change nothing and say why, and the first one
// then completes with every file it records.
TEST_F(YInstallThreadTest, ASecondRunWhileOneCopiesChangesNothing)
{
    if (!ForkedChildMayStartThreads)
        GTEST_SKIP() << "the installation's thread cannot run in a forked child under the thread checker";
    Pack();
    ASSERT_EQ("", InstallOwn());
    int paused[2];
    int resume[2];
    ASSERT_EQ(0, pipe(paused));
    ASSERT_EQ(0, pipe(resume));
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        const std::string seam = main + "/bin/tool.";
        YFile::SetFaultHook([&](YFile::FaultPoint point, const YString& path) {
            if (point == YFile::FaultPoint::Rename && S(path).rfind(seam, 0) == 0) {
                char byte = 1;
                (void)!write(paused[1], &byte, 1);
                (void)!read(resume[0], &byte, 1);
            }
            return 0;
        });
        _exit(InstallOwn().empty() ? 0 : 3);
    }
    char byte = 0;
    ASSERT_EQ(1, read(paused[0], &byte, 1)) << "the first run reached the seam";
    const std::string state = ReadText(main + "/setup.state");

    const std::string busy =
        "Another run of the setup program is changing the installation in \"" + main + "\"";
    const std::string second = InstallOwn();
    EXPECT_EQ(0u, second.find(busy)) << second;
    FakeUninstallWindow uninstaller(main);
    YUninstallThread removal;
    removal.window = &uninstaller;
    RunToFinish(removal);
    EXPECT_EQ(0u, S(removal.GetRefusal()).find(busy)) << S(removal.GetRefusal());
    EXPECT_EQ(state, ReadText(main + "/setup.state")) << "the second runs left the record alone";

    ASSERT_EQ(1, write(resume[1], &byte, 1));
    int status = 0;
    ASSERT_EQ(first, waitpid(first, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const char* file : {"setup", "setup.state", "readme.txt", "bin/tool", "copy/readme.txt"})
        EXPECT_TRUE(IsThere(main + "/" + file)) << file;
    for (int descriptor : {paused[0], paused[1], resume[0], resume[1]})
        close(descriptor);
}

// A failed run takes back a file it wrote only while that file is still its own.
TEST_F(YInstallThreadTest, ATakeBackLeavesAFileThatIsNoLongerItsOwn)
{
    Pack();
    YFile::SetFaultHook([this](YFile::FaultPoint point, const YString& path) {
        if (point != YFile::FaultPoint::Rename || S(path).find("/bin/tool.") == std::string::npos)
            return 0;
        // Another writer replaces the file the run wrote first.
        WriteText(main + "/readme.new", "another writer's");
        fs::rename(main + "/readme.new", main + "/readme.txt");
        return ENOSPC;
    });
    EXPECT_NE("", InstallOwn());
    YFile::SetFaultHook(nullptr);
    EXPECT_EQ("another writer's", ReadText(main + "/readme.txt"));
}

// Everything below the folder, links not followed.
std::set<std::string> Entries(const std::string& folder)
{
    std::set<std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        entries.insert(entry.path().string());
    return entries;
}

// A product of a required group with deep folders, a second chosen folder with a component of
// its own and a named copy, an optional component in the main folder and a desktop link. "MAIN"
// and "EXTRAS" stand for the chosen folders, "PLUGINS" and "SOUNDS" for the optional components'
// "enabled", "LEGACY" for a file of an older build.
const char* const LifeDefinition = R"(<install name="Life Product">
  <directory id="destination" name="Folder" path="MAIN"/>
  <directory id="extras" name="Extras" path="EXTRAS"/>
  <files name="Main" required="1" enabled="1" destination="{destination}">
    <file name="readme.txt" op="create"/>LEGACY
    <dir name="a" op="create"><dir name="b" op="create"><dir name="c" op="create"><file name="deep.txt" op="create"/></dir></dir></dir>
    <dir name="doc" op="create"/>
  </files>
  <files name="Plug-ins" enabled="PLUGINS" destination="{extras}">
    <file name="plug.so" op="create"/>
    <copy name="Legacy copy" enabled="PLUGINS" destination="{destination}/legacy"><extension src="so" dst="plug"/></copy>
  </files>
  <files name="Sounds" enabled="SOUNDS" destination="{destination}/sounds">
    <file name="one.wav" op="create"/>
    <file name="two.wav" op="create"/>
  </files>
  <shortcut name="Read me" desktop="1" destination="{destination}/readme.txt"/>
</install>)";

const std::map<std::string, std::string> LifeFiles = {{"readme.txt", "read me"},  {"legacy.txt", "old"},
                                                      {"a/b/c/deep.txt", "deep"}, {"plug.so", "plug"},
                                                      {"one.wav", "1"},           {"two.wav", "2"}};

// One run of the life product's installer, as the wizard leaves its definition.
struct LifeRun
{
    bool plugins;
    bool sounds;
    bool legacy; // the older build, with legacy.txt
};

// The life product's definition for the chosen folders and components.
std::string LifeDefinitionFor(const std::string& main, const std::string& extras, const LifeRun& run)
{
    std::string definition = LifeDefinition;
    const std::pair<const char*, std::string> marks[] = {
        {"MAIN", main},
        {"EXTRAS", extras},
        {"PLUGINS", run.plugins ? "1" : "0"},
        {"SOUNDS", run.sounds ? "1" : "0"},
        {"LEGACY", run.legacy ? "<file name=\"legacy.txt\" op=\"create\"/>" : ""}};
    for (const auto& [mark, value] : marks) {
        for (size_t at = definition.find(mark); at != std::string::npos; at = definition.find(mark))
            definition.replace(at, std::string(mark).size(), value);
    }
    return definition;
}

// Everything below the sandbox that the installation left: what stays by design (the running
// setup program and its folder, the menu folder, the system store and the folders above the
// chosen ones) is not listed.
std::set<std::string> LeftBehind(const SystemSandbox& box, const std::string& main,
                                 const std::set<std::string>& before)
{
    std::set<std::string> left;
    const std::string store = box.Home() + "/.local/share/yregistry";
    const std::string menu = box.Home() + "/.local/share/applications";
    const std::string chosen[] = {main, box.Home() + "/Documents/Life Extras", store, menu};
    for (const std::string& path : Entries(box.Path())) {
        const bool above = std::any_of(std::begin(chosen), std::end(chosen), [&](const std::string& folder) {
            return folder.rfind(path + "/", 0) == 0;
        });
        if (before.count(path) != 0 || above || path == main || path == main + "/setup" ||
            path.rfind(store, 0) == 0 || (path.rfind(menu, 0) == 0 && fs::is_directory(path)))
            continue;
        left.insert(path);
    }
    return left;
}

// The installed uninstaller runs without an error and leaves nothing beyond what stays by design.
void ExpectUninstallLeavesNothing(const SystemSandbox& box, const std::string& main,
                                  const std::set<std::string>& before)
{
    FakeUninstallWindow uninstaller(main);
    YUninstallThread removal;
    removal.window = &uninstaller;
    RunToFinish(removal);
    EXPECT_EQ(0, removal.GetErrors());
    EXPECT_EQ(std::set<std::string>(), LeftBehind(box, main, before));
}

TEST_F(YInstallThreadTest, RunsOverAnInstallationAndItsUninstallLeaveNothingOfIt)
{
    struct Case
    {
        const char* name;
        std::vector<LifeRun> runs;
    };
    const Case cases[] = {
        {"one run without the optional components", {{false, false, false}}},
        {"a reinstall with the same choices", {{true, true, false}, {true, true, false}}},
        {"a reinstall with fewer components", {{true, true, false}, {false, false, false}}},
        {"a reinstall with more components", {{false, false, false}, {true, true, false}}},
        {"a newer build over an older one", {{true, false, true}, {true, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemSandbox each;
        main = each.Path() + "/product";
        const std::string extras = each.Home() + "/Documents/Life Extras";
        const std::set<std::string> before = Entries(each.Path());
        for (const LifeRun& run : c.runs) {
            // A fresh installer each time, as a person starts one.
            installer.Pack(each.Path() + "/pack", LifeDefinitionFor(main, extras, run), LifeFiles);
            ASSERT_EQ("", RunInstallation(installer, 0));
        }
        const LifeRun& last = c.runs.back();
        EXPECT_EQ(last.plugins, IsThere(main + "/legacy/plug.plug"));
        EXPECT_TRUE(IsThere(each.Home() + "/Desktop/Read me.desktop"));
        if (c.runs.size() > 1) {
            // The reinstall takes the files that it no longer installs.
            EXPECT_EQ(last.sounds, IsThere(main + "/sounds/one.wav"));
            EXPECT_EQ(last.plugins, IsThere(extras + "/plug.so"));
            EXPECT_EQ(last.legacy, IsThere(main + "/legacy.txt"));
        }
        std::filesystem::remove_all(each.Path() + "/pack");

        ExpectUninstallLeavesNothing(each, main, before);
    }
}

// A file written in the middle of the copy, by the call that commits it.
bool IsCommitOf(YFile::FaultPoint point, const YString& path, const char* name)
{
    return point == YFile::FaultPoint::Rename && S(path).find(name) != std::string::npos;
}

TEST_F(YInstallThreadTest, AFailedCopyTakesBackWhatItsRunWrote)
{
    struct Case
    {
        const char* name;
        bool earlier; // an installation of the same product is there
        bool raced;   // another process makes the main folder between the run's check and its mkdir
    };
    for (const Case& c :
         {Case{"a first installation", false, false}, Case{"a run over an installation", true, false},
          Case{"a first installation into a main folder made meanwhile", false, true}}) {
        SCOPED_TRACE(c.name);
        SystemSandbox each;
        main = each.Path() + "/product";
        const std::string extras = each.Home() + "/Documents/Life Extras";
        const std::set<std::string> before = Entries(each.Path());
        const bool documentsThere = IsThere(each.Home() + "/Documents");
        if (c.earlier) {
            // The earlier run chose fewer components: the failing one writes into new folders too.
            installer.Pack(each.Path() + "/pack", LifeDefinitionFor(main, extras, {true, false, false}),
                           LifeFiles);
            ASSERT_EQ("", RunInstallation(installer, 0));
        }
        installer.Pack(each.Path() + "/pack", LifeDefinitionFor(main, extras, {true, true, false}),
                       LifeFiles);
        const std::set<std::string> installed = Entries(each.Path());
        // The disk fills up at the last sound file.
        YFile::SetFaultHook([this, &c](YFile::FaultPoint point, const YString& path) {
            if (c.raced && point == YFile::FaultPoint::MakeFolder && path.ToStdUtf8() == main)
                fs::create_directory(main);
            return IsCommitOf(point, path, "/two.wav.") ? ENOSPC : 0;
        });
        EXPECT_NE("", RunInstallation(installer, 0));
        YFile::SetFaultHook(nullptr);
        EXPECT_FALSE(IsThere(main + "/sounds/one.wav"));
        std::filesystem::remove_all(each.Path() + "/pack");
        if (!c.earlier) {
            EXPECT_EQ(std::set<std::string>(), LeftBehind(each, main, before)) << "nothing of the run stays";
            EXPECT_EQ(c.raced, IsThere(main)) << "nor the main folder it made, and only that one";
            EXPECT_FALSE(IsThere(extras)) << "nor the chosen folder it made";
            EXPECT_EQ(documentsThere, IsThere(each.Home() + "/Documents")) << "nor the folder above it";
            continue;
        }
        std::set<std::string> earlier;
        for (const std::string& path : installed) {
            if (path.rfind(each.Path() + "/pack", 0) != 0)
                earlier.insert(path);
        }
        EXPECT_EQ(earlier, Entries(each.Path())) << "the earlier installation stays as it was";
        ExpectUninstallLeavesNothing(each, main, before);
    }
}

// The uninstaller removes the folders the installation made, at any level, and none that were
// there before it, empty or not: a chosen folder of the user's, a folder a group installs into.
TEST_F(YInstallThreadTest, FoldersThatWereThereStayAndEveryFolderItMadeGoes)
{
    const char* const definition = R"(<install name="Atlas">
  <directory id="destination" name="Folder" path="MAIN"/>
  <directory id="banks" name="Banks" path="BANKS"/>
  <files name="Main" required="1" enabled="1" destination="{destination}/regions/europe">
    <file name="readme.txt" op="create"/>
  </files>
  <files name="Banks" enabled="1" destination="{banks}">
    <file name="one.wav" op="create"/>
  </files>
  <files name="Templates" enabled="1" destination="TEMPLATES">
    <file name="two.wav" op="create"/>
  </files>
  <files name="Deep" enabled="1" destination="{user}/Atlas data/maps/tiles">
    <file name="tile.raw" op="create"/>
  </files>
</install>)";
    struct Case
    {
        const char* name;
        bool killed; // a first run was killed after it wrote its first file
    };
    for (const Case& c : {Case{"one run", false}, Case{"after a killed run", true}}) {
        SCOPED_TRACE(c.name);
        SystemSandbox each;
        main = each.Path() + "/opt/atlas";
        const std::string music = each.Home() + "/Music";
        const std::string templates = each.Home() + "/Templates";
        fs::create_directories(music);
        fs::create_directories(templates);
        std::string text = definition;
        for (const auto& [mark, value] :
             {std::pair<std::string, std::string>{"MAIN", main}, {"BANKS", music}, {"TEMPLATES", templates}})
            text.replace(text.find(mark), mark.size(), value);
        installer.Pack(each.Path() + "/pack", text,
                       {{"readme.txt", "r"}, {"one.wav", "1"}, {"two.wav", "2"}, {"tile.raw", "t"}});
        if (c.killed && ForkedChildMayStartThreads) {
            ASSERT_TRUE(
                InstallKilledAt(Step{"the first file", YFile::FaultPoint::Rename, "/readme.txt.", 1, false}));
            ASSERT_TRUE(IsThere(main + "/setup.state"));
        }
        ASSERT_EQ("", RunInstallation(installer, 0));
        ASSERT_TRUE(IsThere(main + "/regions/europe/readme.txt"));
        FakeUninstallWindow uninstaller(main);
        YUninstallThread removal;
        removal.window = &uninstaller;
        RunToFinish(removal);
        EXPECT_EQ(0, removal.GetErrors());
        EXPECT_TRUE(fs::is_directory(music)) << "an empty folder of the user's chosen for the banks";
        EXPECT_TRUE(fs::is_directory(templates)) << "an empty folder a group installs into";
        EXPECT_FALSE(IsThere(music + "/one.wav"));
        EXPECT_FALSE(IsThere(main + "/regions")) << "a folder made two levels down";
        EXPECT_FALSE(IsThere(each.Home() + "/Atlas data")) << "folders made above a group's folder";
    }
}

// A folder that another process makes between the run's look and its own mkdir is theirs: the
// record does not name it as made and the uninstaller leaves it, whichever step of the run makes it.
TEST_F(YInstallThreadTest, AFolderAnotherProcessMadeMeanwhileStays)
{
    const char* const definition = R"(<install name="Atlas">
  <directory id="destination" name="Folder" path="MAIN"/>
  <directory id="banks" name="Banks" path="BANKS"/>
  <files name="Main" required="1" enabled="1" destination="{destination}/regions">
    <file name="readme.txt" op="create"/>
    <dir name="maps" op="create"><file name="map.raw" op="create"/></dir>
  </files>
  <files name="Banks" enabled="1" destination="{banks}">
    <file name="one.wav" op="create"/>
  </files>
  <shortcutdirectory name="Atlas">
    <shortcut name="Read me" destination="{destination}/regions/readme.txt"/>
  </shortcutdirectory>
  <shortcut name="Desk" desktop="1" destination="{destination}/regions/readme.txt"/>
</install>)";
    struct Case
    {
        const char* name;
        const char* folder; // below the sandbox's home, where the main folder is "opt/atlas"
    };
    const Case cases[] = {{"a group's folder", "opt/atlas/regions"},
                          {"a dir's folder", "opt/atlas/regions/maps"},
                          {"a second chosen folder", "Banks"},
                          {"the desktop folder", "Desktop"},
                          {"a link folder", ".local/share/applications/Atlas"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemSandbox each;
        main = each.Home() + "/opt/atlas";
        const std::string folder = each.Home() + "/" + c.folder;
        std::string text = definition;
        for (const auto& [mark, value] :
             {std::pair<std::string, std::string>{"MAIN", main}, {"BANKS", each.Home() + "/Banks"}})
            text.replace(text.find(mark), mark.size(), value);
        installer.Pack(each.Path() + "/pack", text,
                       {{"readme.txt", "r"}, {"maps/map.raw", "m"}, {"one.wav", "1"}});
        YFile::SetFaultHook([&folder](YFile::FaultPoint point, const YString& path) {
            if (point == YFile::FaultPoint::MakeFolder && S(path) == folder)
                fs::create_directory(folder);
            return 0;
        });
        ASSERT_EQ("", RunInstallation(installer, 0));
        YFile::SetFaultHook(nullptr);
        FakeUninstallWindow uninstaller(main);
        YUninstallThread removal;
        removal.window = &uninstaller;
        RunToFinish(removal);
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
        EXPECT_FALSE(IsThere(main + "/regions/readme.txt"));
    }
}

// Folders made above a chosen folder and a chosen folder no chosen component uses go with the
// uninstall; a menu folder that was there before stays, empty; a link to a component that a run
// over the installation no longer installs goes with its files.
TEST_F(YInstallThreadTest, EveryFolderAndLinkItMadeGoesAndWhatWasThereStays)
{
    const char* const definition = R"(<install name="Atlas">
  <directory id="destination" name="Folder" path="MAIN"/>
  <directory id="extras" name="Extras" path="EXTRAS"/>
  <files name="Main" required="1" enabled="1" destination="{destination}">
    <file name="readme.txt" op="create"/>
  </files>
  <files name="Docs" enabled="DOCS" destination="{destination}/doc">
    <file name="manual.txt" op="create"/>
  </files>
  <files name="Extras" enabled="0" destination="{extras}">
    <file name="one.wav" op="create"/>
  </files>
  <shortcutdirectory name="Atlas">
    <shortcut name="Read me" destination="{destination}/readme.txt"/>
    <shortcut name="Manual" destination="{destination}/doc/manual.txt"/>
  </shortcutdirectory>
  <shortcutdirectory name="Shared">
    <shortcut name="Atlas" destination="{destination}/readme.txt"/>
  </shortcutdirectory>
</install>)";
    SystemSandbox each;
    main = each.Path() + "/opt/atlas";
    const std::string documents = each.Home() + "/Documents";
    const std::string extras = documents + "/A/B/C";
    const std::string menu = each.Home() + "/.local/share/applications";
    fs::create_directories(documents);
    fs::create_directories(menu + "/Shared");
    const auto pack = [&](bool docs, const std::string& extrasFolder) {
        std::string text = definition;
        for (const auto& [mark, value] : {std::pair<std::string, std::string>{"MAIN", main},
                                          {"EXTRAS", extrasFolder},
                                          {"DOCS", docs ? "1" : "0"}})
            text.replace(text.find(mark), mark.size(), value);
        installer.Pack(each.Path() + "/pack", text,
                       {{"readme.txt", "r"}, {"manual.txt", "m"}, {"one.wav", "1"}});
    };
    pack(true, extras);
    ASSERT_EQ("", RunInstallation(installer, 0));
    ASSERT_TRUE(IsThere(menu + "/Atlas/Manual.desktop"));
    ASSERT_TRUE(fs::is_directory(extras));

    // Again without the documentation, and with the chosen folder moved deeper below the folders
    // the first run made: its files and its link go, the folders made before stay recorded.
    pack(false, documents + "/A/B/D/C");
    ASSERT_EQ("", RunInstallation(installer, 0));
    EXPECT_FALSE(IsThere(main + "/doc"));
    EXPECT_FALSE(IsThere(menu + "/Atlas/Manual.desktop")) << "a link to nothing";
    EXPECT_TRUE(IsThere(menu + "/Atlas/Read me.desktop"));

    FakeUninstallWindow uninstaller(main);
    YUninstallThread removal;
    removal.window = &uninstaller;
    RunToFinish(removal);
    EXPECT_EQ(0, removal.GetErrors());
    EXPECT_FALSE(IsThere(documents + "/A")) << "the folders made above the chosen one";
    EXPECT_TRUE(fs::is_directory(documents));
    EXPECT_FALSE(IsThere(menu + "/Atlas"));
    EXPECT_TRUE(fs::is_directory(menu + "/Shared")) << "a menu folder that was there before";
    EXPECT_TRUE(fs::is_empty(menu + "/Shared"));
}

TEST_F(YInstallThreadTest, RunAsRootNothingIsWrittenWhereAnotherUserCouldTurnIt)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    constexpr uid_t Nobody = 65534;
    struct Case
    {
        const char* name;
        int64_t runAs;      // the sandbox's user id
        uid_t targetOwner;  // owner of the folder "target"
        const char* link;   // linked to "target"; empty: no link
        const char* folder; // the main folder
        bool refused;
        mode_t targetMode = 0755;
    };
    const Case cases[] = {
        {"main folder linked to another user's folder", 0, Nobody, "product", "product", true},
        {"main folder owned by another user", 0, Nobody, "", "target", true},
        {"folder above linked to another user's folder", 0, Nobody, "opt", "opt/product", true},
        {"folder above linked to root's folder", 0, 0, "opt", "opt/product", false},
        {"main folder in a folder of root's that everyone may write", 0, 0, "", "target/product", true, 0777},
        {"main folder in the system's programs folder", 0, 0, "", "root/opt/product", false},
        {"main folder in a folder of root's below the system's", 0, 0, "", "root/srv/target/product", false},
        {"run as a user, who installs where it is told", 1000, Nobody, "product", "product", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemSandbox each(c.runAs);
        fs::create_directories(each.Home() + "/Desktop");
        const std::string target = each.Path() + "/target";
        fs::create_directories(target);
        ASSERT_EQ(0, chown(target.c_str(), c.targetOwner, c.targetOwner));
        ASSERT_EQ(0, chmod(target.c_str(), c.targetMode));
        // The sandbox's root stands for "/": a folder of root's below its "/srv".
        fs::create_directories(each.Path() + "/root/srv/target");
        if (*c.link != 0)
            fs::create_directory_symlink(target, each.Path() + "/" + c.link);
        main = each.Path() + "/" + c.folder;
        Pack();
        std::string refusal;
        if (c.refused) {
            refusal = I::ForeignFolder;
            refusal.replace(refusal.find("{0}"), 3, main);
        }
        const std::set<std::string> before = Entries(each.Path());

        // As the processing page prepares the folders.
        FakeSetupWindow ownWindow(installer.Library(), c.runAs == 0 ? 1 : 0);
        FakeProcessingPage ownPage(ownWindow);
        std::string prepared;
        try {
            ownPage.mainPath = YInstallThread::PrepareDirectories(ownWindow);
        } catch (const YException& failure) {
            prepared = S(failure.GetMessage());
        }
        EXPECT_EQ(refusal, prepared);
        // The thread refuses on its own too, should the folders have been prepared otherwise.
        ownWindow.macros.AddPathMacro(Y("destination"), Y(main));
        ownPage.mainPath = Y(main);
        YInstallThread own;
        own.page = &ownPage;
        own.SetProgramPath(Y(installer.Path()));
        EXPECT_EQ(1, RunToFinish(own));
        EXPECT_EQ(refusal, S(own.errorText));

        if (c.refused) {
            EXPECT_EQ(before, Entries(each.Path())) << "nothing is written anywhere";
            EXPECT_TRUE(fs::is_empty(target));
        } else {
            EXPECT_EQ("read me", ReadText(main + "/readme.txt"));
            EXPECT_TRUE(IsThere(main + "/setup.state"));
        }
    }
}

// A run over the installation as root removes the earlier run's files the way its uninstaller
// would: nothing through a link that another user laid since, to their folder or to one of root's.
TEST_F(YInstallThreadTest, RunAsRootARunOverTheInstallationRemovesNothingThroughALinkAnotherUserLaid)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    constexpr uid_t Nobody = 65534;
    for (const uid_t targetOwner : {Nobody, uid_t(0)}) {
        SCOPED_TRACE(targetOwner == 0 ? "a folder of root's" : "another user's folder");
        SystemSandbox each(0);
        main = each.Path() + "/product";
        const std::string documents = each.Home() + "/Documents";
        const std::string product = "<directory id=\"destination\" name=\"Folder\" path=\"" + main +
                                    "\"/><files name=\"Main\" enabled=\"1\" destination=\"{destination}\">"
                                    "<file name=\"readme.txt\" op=\"create\"/></files>";
        installer.Pack(each.Path() + "/first",
                       "<install name=\"Demo\">" + product +
                           "<files name=\"Docs\" enabled=\"1\" destination=\"" + documents +
                           "/Demo\"><file name=\"readme.txt\" op=\"create\"/></files></install>",
                       Files);
        ASSERT_EQ("", RunInstallation(installer, 1));
        ASSERT_TRUE(IsThere(documents + "/Demo/readme.txt"));
        each.RunAsRootBySudoFor(Nobody);
        const std::string target = each.Path() + "/target";
        WriteText(target + "/Demo/readme.txt", "theirs");
        for (const std::string& path : {target, target + "/Demo", target + "/Demo/readme.txt"})
            ASSERT_EQ(0, chown(path.c_str(), targetOwner, targetOwner));
        fs::remove_all(documents);
        fs::create_directory_symlink(target, documents);
        ASSERT_EQ(0, lchown(documents.c_str(), Nobody, Nobody));

        installer.Pack(each.Path() + "/second", "<install name=\"Demo\">" + product + "</install>", Files);
        RunInstallation(installer, 1);
        EXPECT_EQ(ReadText(target + "/Demo/readme.txt"), "theirs");
        EXPECT_EQ(ReadText(main + "/readme.txt"), "read me");
    }
}

} // namespace

namespace {

// A product whose second build differs from its first: "MAIN" stands for the main folder,
// "BANKS" for attributes of the banks group, "OLDFILE" and "OLDLINK" for a file and a menu link
// that only the first build has. The user data group stays after an uninstall by design.
const char* const SecondRunDefinition = R"(<install name="Second Product">
  <directory id="destination" name="Folder" path="MAIN"/>
  <files name="Main" required="1" enabled="1" destination="{destination}">
    <file name="program" op="create"/>
    <dir name="doc" op="create"><file name="readme.txt" op="create"/></dir>OLDFILE
  </files>
  <files name="Banks" enabled="1" destination="{destination}/banks"BANKS>
    <file name="bank-1.raw" op="create"/>
    <file name="bank-2.raw" op="create"/>
  </files>
  <files name="User data" enabled="1" uninstall="0" rewritable="0" destination="{destination}/userdata">
    <file name="poster.fern" op="create"/>
  </files>
  <shortcutdirectory name="Second">
    <shortcut name="Read me" destination="{destination}/doc/readme.txt"/>OLDLINK
  </shortcutdirectory>
  <shortcut name="Desk one" desktop="1" destination="{destination}/program"/>
  <shortcut name="Desk two" desktop="1" destination="{destination}/doc/readme.txt"/>
</install>)";

const std::map<std::string, std::string> SecondRunFiles = {
    {"program", "#!/bin/sh\n"}, {"doc/readme.txt", "read me"}, {"old.txt", "old"},
    {"bank-1.raw", "bank one"}, {"bank-2.raw", "bank two"},    {"poster.fern", "poster"}};

struct Build
{
    bool first;        // the first build: with old.txt and the "Changes" link
    const char* banks; // attributes of the banks group
};

std::string SecondRunDefinitionFor(const std::string& main, const Build& build)
{
    std::string definition = SecondRunDefinition;
    const std::pair<const char*, std::string> marks[] = {
        {"MAIN", main},
        {"BANKS", build.banks},
        {"OLDFILE", build.first ? "<file name=\"old.txt\" op=\"create\"/>" : ""},
        {"OLDLINK", build.first ? "<shortcut name=\"Changes\" destination=\"{destination}/old.txt\"/>" : ""}};
    for (const auto& [mark, value] : marks) {
        for (size_t at = definition.find(mark); at != std::string::npos; at = definition.find(mark))
            definition.replace(at, std::string(mark).size(), value);
    }
    return definition;
}

// One run to its end: the error text, and the earlier files it could not remove.
struct Outcome
{
    std::string error;
    std::vector<std::string> leftovers;
};

Outcome RunFully(PackedInstaller& installer)
{
    FakeSetupWindow window(installer.Library(), 0);
    FakeProcessingPage page(window);
    try {
        page.mainPath = YInstallThread::PrepareDirectories(window);
    } catch (const YException& refusal) {
        // Refused as the folders page refuses it: the run does not begin.
        return Outcome{S(refusal.GetMessage()), {}};
    }
    YInstallThread thread;
    thread.page = &page;
    thread.SetProgramPath(Y(installer.Path()));
    RunToFinish(thread);
    Outcome outcome{S(thread.errorText), {}};
    for (const YString& path : thread.leftovers)
        outcome.leftovers.push_back(S(path));
    return outcome;
}

// The file entries that a record names, as "folder/name" of their group's current path.
bool RecordNames(const std::string& main, const std::string& name)
{
    return ReadText(main + "/setup.state").find("name=\"" + name + "\"") != std::string::npos;
}

// The names of the file entries that the record carries from an earlier run.
std::vector<std::string> CarriedFiles(const std::string& main)
{
    YXmlItem state;
    YInstallDefinition::LoadState(Y(main), state);
    std::vector<std::string> names;
    for (YXmlItem* group : state.GetSubItems()) {
        if (!YInstallDefinition::IsElement(*group, I::FilesElement) ||
            !YInstallDefinition::IsOn(*group, I::EarlierAttribute, false))
            continue;
        YList<YXmlItem*> files;
        group->FindDescendants(I::FileElement, files);
        for (int32_t i = 0; i < files.GetCount(); ++i)
            names.push_back(S(files[i]->GetAttribute(I::NameAttribute, YString())));
    }
    return names;
}

} // namespace

TEST_F(YInstallThreadTest, ARunOverAnInstallationKeepsEveryFileItInstallsOrLeavesInPlace)
{
    struct Case
    {
        const char* name;
        const char* secondFolder; // the main folder as the second run spells it
        const char* banks;        // the second build's banks attributes
    };
    const Case cases[] = {
        {"the main folder through a link to its folder", "optlink/product", ""},
        {"the newer build keeps the banks at an uninstall", "opt/product", " uninstall=\"0\""},
        {"the newer build leaves the banks as the user made them", "opt/product", " rewritable=\"0\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemSandbox each;
        fs::create_directories(each.Path() + "/opt");
        fs::create_directory_symlink(each.Path() + "/opt", each.Path() + "/optlink");
        const std::string main = each.Path() + "/opt/product";
        installer.Pack(each.Path() + "/pack", SecondRunDefinitionFor(main, {true, ""}), SecondRunFiles);
        ASSERT_EQ("", RunFully(installer).error);
        WriteText(main + "/banks/bank-2.raw", "edited by the user");

        const std::string second = each.Path() + "/" + c.secondFolder;
        installer.Pack(each.Path() + "/pack", SecondRunDefinitionFor(second, {false, c.banks}),
                       SecondRunFiles);
        const Outcome outcome = RunFully(installer);
        EXPECT_EQ("", outcome.error);
        EXPECT_EQ(std::vector<std::string>(), outcome.leftovers);
        for (const char* file : {"setup", "setup.state", "program", "doc/readme.txt", "banks/bank-1.raw",
                                 "userdata/poster.fern"})
            EXPECT_TRUE(IsThere(main + "/" + file)) << file;
        EXPECT_FALSE(IsThere(main + "/old.txt")) << "a file of the older build goes";
        const bool asTheUserMadeIt = std::string(c.banks).find("rewritable") != std::string::npos;
        EXPECT_EQ(asTheUserMadeIt ? "edited by the user" : "bank two", ReadText(main + "/banks/bank-2.raw"));
    }
}

// A record counts as the earlier installation only in the folder it names: a copy of the folder,
// or a record edited to name other folders, gets nothing removed through it.
TEST_F(YInstallThreadTest, ARecordThatNamesAnotherFolderRemovesNothing)
{
    struct Case
    {
        const char* name;
        const char* mainpath;        // the record's edited main folder, "" the copy's own
        bool administrators = false; // the copied record is an installation for all users
    };
    const Case cases[] = {
        {"a copy of the folder", ""},
        // A copy is judged a copy first: a plain user's copy of it is no administrator's installation.
        {"a copy of an administrator's installation", "", true},
        {"a record edited to name the home folder", "HOME"},
        {"a record edited to name the root", "/"},
        {"a record edited to name a hidden folder", "HOME/.ssh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemSandbox each;
        const std::string home = each.Home();
        const std::string original = each.Path() + "/opt/product";
        installer.Pack(each.Path() + "/pack", SecondRunDefinitionFor(original, {true, ""}), SecondRunFiles);
        ASSERT_EQ("", RunFully(installer).error);
        const std::string copy = each.Path() + "/opt/product copy";
        fs::copy(original, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        const std::vector<std::string> owns = {home + "/.ssh/id_rsa", home + "/Documents/thesis.txt",
                                               home + "/Music/song.mp3"};
        for (const std::string& file : owns)
            WriteText(file, "the user's");
        if (c.administrators) {
            std::string record = ReadText(copy + "/setup.state");
            record.replace(record.find("adminrights=\"0\""), 15, "adminrights=\"1\"");
            WriteText(copy + "/setup.state", record);
        }
        if (*c.mainpath != 0) {
            std::string mainpath = c.mainpath;
            if (mainpath.rfind("HOME", 0) == 0)
                mainpath.replace(0, 4, home);
            YXmlItem state;
            YInstallDefinition::LoadState(Y(copy), state);
            state.SetAttribute(I::MainPathAttribute, Y(mainpath));
            for (const std::string& file : owns) {
                auto* group = new YXmlItem(Y("files"));
                group->SetAttribute(I::NameAttribute, Y("Main"));
                group->SetAttribute(I::EnabledAttribute, Y("1"));
                group->SetAttribute(I::CurrentPathAttribute, Y(fs::path(file).parent_path().string()));
                auto* entry = new YXmlItem(Y("file"));
                entry->SetAttribute(I::NameAttribute, Y(fs::path(file).filename().string()));
                entry->SetAttribute(I::OpAttribute, Y("create"));
                group->AddSubItem(entry);
                state.AddSubItem(group);
            }
            YInstallDefinition::SaveState(state, Y(copy));
        }

        installer.Pack(each.Path() + "/pack", SecondRunDefinitionFor(copy, {false, ""}), SecondRunFiles);
        const Outcome outcome = RunFully(installer);
        EXPECT_EQ("", outcome.error);
        for (const char* file :
             {"setup", "setup.state", "program", "doc/readme.txt", "old.txt", "banks/bank-1.raw"})
            EXPECT_TRUE(IsThere(original + "/" + file)) << "the original's " << file;
        for (const char* file : {"setup", "program", "doc/readme.txt", "banks/bank-1.raw"})
            EXPECT_TRUE(IsThere(copy + "/" + file)) << "the copy's " << file;
        for (const std::string& file : owns)
            EXPECT_EQ("the user's", ReadText(file)) << file;
    }
}

// What the installed uninstaller would refuse, a run over the installation refuses first, with the
// same reason, before it writes anything: a record cut short, an administrator's installation run
// as a plain user, a main folder that others may write (as root).
TEST_F(YInstallThreadTest, WhatItsUninstallerRefusesARunRefusesBeforeAnyWrite)
{
    struct Case
    {
        const char* name;
        std::function<void(const std::string& main)> change;
        bool asRoot;
        std::string reason; // "MAIN" stands for the main folder
    };
    const std::string cut =
        "The installation state \"MAIN/setup.state\" is incomplete: it ends before its last "
        "element, so it does not name everything that was installed. Nothing was removed "
        "or changed.";
    std::string turnable = I::ForeignFolder;
    turnable.replace(turnable.find("{0}"), 3, "MAIN");
    const Case cases[] = {
        {"a record cut short",
         [](const std::string& main) {
             const std::string whole = ReadText(main + "/setup.state");
             WriteText(main + "/setup.state", whole.substr(0, whole.find("old.txt")));
         },
         false, cut},
        {"an administrator's installation run as a plain user",
         [](const std::string& main) {
             std::string record = ReadText(main + "/setup.state");
             record.replace(record.find("adminrights=\"0\""), 15, "adminrights=\"1\"");
             WriteText(main + "/setup.state", record);
         },
         false,
         "The installation in \"MAIN\" was made for all users by the administrator, so only the "
         "administrator "
         "can change it: run this program as root (for example with sudo). Nothing was changed."},
        {"a main folder others may write, as root",
         [](const std::string& main) { fs::permissions(main, fs::perms(0777)); }, true, turnable},
        {"a record others may write, as root",
         [](const std::string& main) { fs::permissions(main + "/setup.state", fs::perms(0666)); }, true,
         "The installation state \"MAIN/setup.state\" may have been changed by another user."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemSandbox each;
        const std::string main = each.Path() + "/opt/product";
        installer.Pack(each.Path() + "/pack", SecondRunDefinitionFor(main, {true, ""}), SecondRunFiles);
        ASSERT_EQ("", RunFully(installer).error);
        c.change(main);
        std::string reason = c.reason;
        reason.replace(reason.find("MAIN"), 4, main);
        const std::string record = ReadText(main + "/setup.state");
        const std::set<std::string> before = Entries(each.Path());
        installer.Pack(each.Path() + "/pack", SecondRunDefinitionFor(main, {false, ""}), SecondRunFiles);
        if (c.asRoot)
            YFile::ResetRootDecision(0);
        const Outcome outcome = RunFully(installer);
        YFile::ResetRootDecision();
        EXPECT_EQ(reason, outcome.error);
        EXPECT_EQ(record, ReadText(main + "/setup.state"));
        EXPECT_TRUE(IsThere(main + "/old.txt")) << "nothing of the earlier build went";
        std::set<std::string> after = Entries(each.Path());
        for (auto path = after.begin(); path != after.end();)
            path = path->rfind(each.Path() + "/pack", 0) == 0 ? after.erase(path) : std::next(path);
        for (auto path = before.begin(); path != before.end(); ++path)
            if (path->rfind(each.Path() + "/pack", 0) != 0)
                EXPECT_EQ(1u, after.count(*path)) << *path;
        for (const std::string& path : after)
            EXPECT_EQ(1u, before.count(path)) << path << ": written by the refused run";
    }
}

// A record that others could write is not handed on: the new one is the owner's alone, and run as
// root its uninstaller accepts it.
TEST_F(YInstallThreadTest, ARunOverAWorldWritableRecordWritesASafeOne)
{
    const std::string main = sandbox.Path() + "/opt/product";
    installer.Pack(sandbox.Path() + "/pack", SecondRunDefinitionFor(main, {true, ""}), SecondRunFiles);
    ASSERT_EQ("", RunFully(installer).error);
    fs::permissions(main + "/setup.state", fs::perms(0666));
    installer.Pack(sandbox.Path() + "/pack", SecondRunDefinitionFor(main, {false, ""}), SecondRunFiles);
    ASSERT_EQ("", RunFully(installer).error);
    const fs::perms mode = fs::status(main + "/setup.state").permissions();
    EXPECT_EQ(fs::perms::none, mode & (fs::perms::group_write | fs::perms::others_write));
    EXPECT_NE(fs::perms::none, mode & fs::perms::owner_write);
    if (geteuid() == 0) {
        YFile::ResetRootDecision(0);
        EXPECT_TRUE(YInstallationFolders::IsTrustedState(Y(main)));
        YFile::ResetRootDecision();
    }
}

// A step that fails once the files are in place (the entry, a link) keeps what the installed
// files need, records it, and says which step failed; the uninstaller then removes all of it.
TEST_F(YInstallThreadTest, AFailureAfterTheFilesKeepsTheirLinksAndSaysWhichStep)
{
    struct Case
    {
        const char* name;
        YFile::FaultPoint point;
        const char* path;
        std::string said;
    };
    const Case cases[] = {
        {"the entry", YFile::FaultPoint::Open, "/second product/values.xml.tmp-",
         "but writing the uninstall entry failed"},
        {"a link", YFile::FaultPoint::Open, "/Read me.desktop.tmp-",
         "but creating the menu and desktop links failed: These links could not be made:\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemSandbox each;
        fs::create_directories(each.Home() + "/Desktop");
        const std::string main = each.Path() + "/opt/product";
        const std::string menu = each.Home() + "/.local/share/applications";
        installer.Pack(each.Path() + "/pack", SecondRunDefinitionFor(main, {true, ""}), SecondRunFiles);
        ASSERT_EQ("", RunFully(installer).error);
        ASSERT_TRUE(IsThere(menu + "/Second/Read me.desktop"));
        installer.Pack(each.Path() + "/pack", SecondRunDefinitionFor(main, {false, ""}), SecondRunFiles);
        const std::string path = c.path;
        const YFile::FaultPoint point = c.point;
        YFile::SetFaultHook([path, point](YFile::FaultPoint at, const YString& file) {
            return at == point && S(file).find(path) != std::string::npos ? EIO : 0;
        });
        const Outcome outcome = RunFully(installer);
        YFile::SetFaultHook(nullptr);
        EXPECT_NE(std::string::npos, outcome.error.find(c.said)) << outcome.error;
        EXPECT_TRUE(IsThere(main + "/program"));
        EXPECT_FALSE(IsThere(main + "/old.txt")) << "the older build's file went before";
        EXPECT_TRUE(IsThere(menu + "/Second/Read me.desktop")) << "the installed files keep their link";
        EXPECT_TRUE(YInstallThread::HasUninstallEntry(Y("Second Product"))) << "and their entry";
        FakeUninstallWindow uninstaller(main);
        YUninstallThread removal;
        removal.window = &uninstaller;
        RunToFinish(removal);
        EXPECT_EQ(0, removal.GetErrors());
        EXPECT_FALSE(IsThere(main + "/setup.state"));
        EXPECT_FALSE(IsThere(menu + "/Second"));
        EXPECT_FALSE(IsThere(menu + "/Changes.desktop"));
        EXPECT_FALSE(YInstallThread::HasUninstallEntry(Y("Second Product")));
    }
}

TEST_F(YInstallThreadTest, AFailedRunOverAnInstallationLeavesItAsItWas)
{
    struct Case
    {
        const char* name;
        const char* secondFolder;
        const char* failAt;    // part of the path whose commit or open fails
        bool unreadableRecord; // the earlier record is damaged before the run
    };
    const Case cases[] = {
        {"a full disk in the copy", "opt/product", "/bank-2.raw.", false},
        {"a full disk in the copy, through a linked folder", "optlink/product", "/bank-2.raw.", false},
        {"a full disk in the copy over a record it cannot read", "opt/product", "/bank-2.raw.", true},
        {"a full disk as the setup program is copied after the files", "opt/product", "/setup.tmp-", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemSandbox each;
        fs::create_directories(each.Path() + "/opt");
        fs::create_directory_symlink(each.Path() + "/opt", each.Path() + "/optlink");
        const std::string main = each.Path() + "/opt/product";
        installer.Pack(each.Path() + "/pack", SecondRunDefinitionFor(main, {true, ""}), SecondRunFiles);
        ASSERT_EQ("", RunFully(installer).error);
        WriteText(main + "/userdata/poster.fern", "the user's poster");
        if (c.unreadableRecord)
            WriteText(main + "/setup.state", "<install");
        const std::string record = ReadText(main + "/setup.state");
        std::map<std::string, std::string> before;
        for (const std::string& path : Entries(main)) {
            if (fs::is_regular_file(path))
                before[path] = ReadText(path);
        }

        const std::string second = each.Path() + "/" + c.secondFolder;
        installer.Pack(each.Path() + "/pack", SecondRunDefinitionFor(second, {false, ""}), SecondRunFiles);
        const std::string failAt = c.failAt;
        YFile::SetFaultHook([failAt](YFile::FaultPoint point, const YString& path) {
            const bool at = S(path).find(failAt) != std::string::npos;
            return at && (point == YFile::FaultPoint::Rename || point == YFile::FaultPoint::Open) ? ENOSPC
                                                                                                  : 0;
        });
        EXPECT_NE("", RunFully(installer).error);
        YFile::SetFaultHook(nullptr);
        for (const auto& [path, content] : before)
            EXPECT_TRUE(IsThere(path)) << path << " was there before the run";
        EXPECT_EQ("the user's poster", ReadText(main + "/userdata/poster.fern"));
        EXPECT_EQ(record, ReadText(main + "/setup.state")) << "the earlier record is back";
        if (!c.unreadableRecord)
            EXPECT_TRUE(RecordNames(main, "old.txt"));
    }
}

TEST_F(YInstallThreadTest, WhatARunCannotRemoveOrTakeBackIsNamed)
{
    SystemSandbox each;
    const std::string main = each.Path() + "/product";
    installer.Pack(each.Path() + "/pack", SecondRunDefinitionFor(main, {true, ""}), SecondRunFiles);
    ASSERT_EQ("", RunFully(installer).error);

    // The older build's file sits on a file system that became read-only.
    installer.Pack(each.Path() + "/pack", SecondRunDefinitionFor(main, {false, ""}), SecondRunFiles);
    YFile::SetFaultHook([](YFile::FaultPoint point, const YString& path) {
        return point == YFile::FaultPoint::Unlink && S(path).find("/old.txt") != std::string::npos ? EROFS
                                                                                                   : 0;
    });
    const Outcome outcome = RunFully(installer);
    YFile::SetFaultHook(nullptr);
    EXPECT_EQ("", outcome.error);
    EXPECT_EQ(std::vector<std::string>{main + "/old.txt"}, outcome.leftovers);
    EXPECT_EQ(std::vector<std::string>{"old.txt"}, CarriedFiles(main)) << "the uninstaller tries again";

    // The uninstaller, without the fault, takes it; a third run no longer names it.
    FakeUninstallWindow uninstaller(main);
    YUninstallThread removal;
    removal.window = &uninstaller;
    RunToFinish(removal);
    EXPECT_EQ(0, removal.GetErrors());
    EXPECT_FALSE(IsThere(main + "/old.txt"));
    EXPECT_FALSE(IsThere(main + "/program"));

    // A failed first installation names the file it wrote and could not delete again.
    SystemSandbox fresh;
    const std::string other = fresh.Path() + "/product";
    installer.Pack(fresh.Path() + "/pack", SecondRunDefinitionFor(other, {false, ""}), SecondRunFiles);
    YFile::SetFaultHook([](YFile::FaultPoint point, const YString& path) {
        if (point == YFile::FaultPoint::Rename && S(path).find("/bank-2.raw.") != std::string::npos)
            return ENOSPC;
        return point == YFile::FaultPoint::Unlink && S(path).find("/bank-1.raw") != std::string::npos ? EIO
                                                                                                      : 0;
    });
    const std::string error = RunFully(installer).error;
    YFile::SetFaultHook(nullptr);
    EXPECT_NE(std::string::npos, error.find(other + "/banks/bank-1.raw")) << error;
    EXPECT_FALSE(IsThere(other + "/program")) << "the rest is taken back";
    EXPECT_TRUE(RecordNames(other, "bank-1.raw")) << "its record stays for the uninstaller";
}

TEST_F(YInstallThreadTest, AGroupFolderTheUninstallerWouldNotRemoveFromIsRefusedBeforeAnyWrite)
{
    SystemSandbox each;
    const std::string main = each.Path() + "/product";
    std::string definition = SecondRunDefinitionFor(main, {false, ""});
    definition.replace(definition.find("{destination}/userdata"), 22, "{user}/.fonts/Fernleaf");
    installer.Pack(each.Path() + "/pack", definition, SecondRunFiles);
    const std::set<std::string> before = Entries(each.Path());
    const std::string error = RunFully(installer).error;
    EXPECT_EQ(0u, error.find("The folder \"" + each.Home() + "/.fonts/Fernleaf\" cannot be used")) << error;
    EXPECT_EQ(before, Entries(each.Path())) << "nothing is written, and the chosen folder goes again";
}

// A definition packed unchecked that installs a file under a name the installation keeps for itself
// is refused before anything is written: the lock's let-go would delete it, and the others would
// take the place of its setup program or record.
TEST_F(YInstallThreadTest, AProductFileUnderTheInstallationsOwnNameIsRefusedBeforeAnyWrite)
{
    struct Case
    {
        const char* own;
        const char* entry; // the group's entry, "NAME" for the name
    };
    const Case cases[] = {{"setup.lock", "<file name=\"NAME\" op=\"create\"/>"},
                          {"setup.state", "<file name=\"NAME\" op=\"create\"/>"},
                          {"setup", "<file name=\"NAME\" op=\"create\"/>"},
                          {"setup", "<dir name=\"NAME\" op=\"create\"/>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.own) + " by " + c.entry);
        SystemSandbox each;
        const std::string main = each.Path() + "/product";
        std::string definition = SecondRunDefinitionFor(main, {false, ""});
        std::string entry = c.entry;
        entry.replace(entry.find("NAME"), 4, c.own);
        // Through another spelling of the main folder.
        definition.replace(definition.find("<shortcutdirectory"), 0,
                           "<files name=\"Own\" enabled=\"1\" destination=\"{destination}/doc/..\">" + entry +
                               "</files>\n");
        std::map<std::string, std::string> files = SecondRunFiles;
        files[std::string(c.own)] = "a product's file";
        installer.Pack(each.Path() + "/pack", definition, files);
        const std::set<std::string> before = Entries(each.Path());
        const std::string error = RunFully(installer).error;
        EXPECT_EQ("The product installs \"" + main + "/" + c.own +
                      "\", a name the installation keeps for its own files (its setup program, its record or its "
                      "lock). Nothing was installed.",
                  error);
        EXPECT_EQ(before, Entries(each.Path())) << "nothing is written, and the chosen folder goes again";
    }
}

// Each shape of link the packer takes is made: to a file of a flattened folder, to a folder made on
// the way, to the main folder, to the installed setup program with arguments, to a copy renamed by
// its extension.
TEST_F(YInstallThreadTest, EveryShapeOfLinkThePackerTakesIsMade)
{
    SystemSandbox each;
    const std::string main = each.Path() + "/product";
    const std::string definition =
        "<install name=\"Shapes\"><directory id=\"destination\" name=\"Folder\" path=\"" + main +
        "\"/>"
        "<files name=\"Flat\" enabled=\"1\" ignoresubdirs=\"1\" destination=\"{destination}/flat\"><dir name=\"bin\" "
        "op=\"create\"><file name=\"tool\" op=\"create\"/></dir></files>"
        "<files name=\"Manual\" enabled=\"1\" destination=\"{destination}/doc/manual\"><file name=\"readme.txt\" "
        "op=\"create\"/></files>"
        "<files name=\"Notes\" enabled=\"1\" destination=\"{destination}/notes\"><file name=\"off.txt\" "
        "op=\"create\"/><copy enabled=\"1\" destination=\"{destination}/copy\"><extension src=\"txt\" "
        "dst=\"md\"/></copy></files>"
        "<shortcutdirectory name=\"Shapes\"><shortcut name=\"Flat\" destination=\"{destination}/flat/tool\"/>"
        "<shortcut name=\"Doc\" destination=\"{destination}/doc\"/><shortcut name=\"Main\" "
        "destination=\"{destination}\"/><shortcut name=\"Setup\" destination=\"{destination}/setup\" "
        "arguments=\"update\"/><shortcut name=\"Copy\" destination=\"{destination}/copy/off.md\"/>"
        "</shortcutdirectory></install>";
    installer.Pack(each.Path() + "/pack", definition, Files);
    ASSERT_EQ("", RunFully(installer).error);
    ASSERT_TRUE(IsThere(main + "/flat/tool"));
    ASSERT_TRUE(IsThere(main + "/copy/off.md"));
    const std::string menu = each.Home() + "/.local/share/applications/Shapes";
    for (const char* link : {"Flat", "Doc", "Main", "Setup", "Copy"})
        EXPECT_TRUE(IsThere(menu + "/" + link + ".desktop")) << link;
}

TEST_F(YInstallThreadTest, LinksOfAnOlderBuildAndTheDesktopFolderTheyMadeGo)
{
    SystemSandbox each;
    const std::string main = each.Path() + "/product";
    const std::string desktop = each.Home() + "/Desktop";
    const std::string menu = each.Home() + "/.local/share/applications";
    ASSERT_FALSE(IsThere(desktop));
    installer.Pack(each.Path() + "/pack", SecondRunDefinitionFor(main, {true, ""}), SecondRunFiles);
    ASSERT_EQ("", RunFully(installer).error);
    ASSERT_TRUE(IsThere(menu + "/Second/Changes.desktop"));
    ASSERT_TRUE(IsThere(desktop + "/Desk two.desktop"));

    installer.Pack(each.Path() + "/pack", SecondRunDefinitionFor(main, {false, ""}), SecondRunFiles);
    ASSERT_EQ("", RunFully(installer).error);
    EXPECT_FALSE(IsThere(menu + "/Second/Changes.desktop")) << "its target went with the older build";
    EXPECT_TRUE(IsThere(menu + "/Second/Read me.desktop"));
    EXPECT_TRUE(IsThere(desktop + "/Desk one.desktop"));

    FakeUninstallWindow uninstaller(main);
    YUninstallThread removal;
    removal.window = &uninstaller;
    RunToFinish(removal);
    EXPECT_FALSE(IsThere(menu + "/Second"));
    EXPECT_FALSE(IsThere(desktop)) << "the desktop folder that the installation made goes with its last link";
}

TEST_F(YInstallThreadTest, AKillAtAnySeamLeavesWhatItsUninstallerOrANewRunCompletes)
{
    if (!ForkedChildMayStartThreads)
        GTEST_SKIP() << "the installation's thread cannot run in a forked child under the thread checker";
    const Step seams[] = {
        {"saving the first record", YFile::FaultPoint::Open, "/setup.state.tmp-", 1, true},
        {"copying the setup program", YFile::FaultPoint::Open, "/setup.tmp-", 1, true},
        {"saving the record once the folders are made", YFile::FaultPoint::Open, "/setup.state.tmp-", 2,
         true},
        {"writing a file", YFile::FaultPoint::Rename, "/deep.txt.", 1, true},
        {"removing a file of the earlier run", YFile::FaultPoint::Unlink, "/legacy.txt", 1, true},
        {"saving the record after the removal", YFile::FaultPoint::Open, "/setup.state.tmp-", 3, true},
        {"writing a link", YFile::FaultPoint::Open, ".desktop.tmp-", 1, true},
    };
    for (const bool over : {false, true}) {
        for (const Step& seam : seams) {
            for (const bool thenRun : {false, true}) {
                SCOPED_TRACE(std::string(over ? "over an installation, " : "a first installation, ") +
                             "killed while " + seam.name + (thenRun ? ", then run again" : ""));
                SystemSandbox each;
                main = each.Path() + "/product";
                const std::string extras = each.Home() + "/Documents/Life Extras";
                const std::set<std::string> before = Entries(each.Path());
                if (over) {
                    installer.Pack(each.Path() + "/pack", LifeDefinitionFor(main, extras, {true, true, true}),
                                   LifeFiles);
                    ASSERT_EQ("", InstallOwn());
                }
                installer.Pack(each.Path() + "/pack", LifeDefinitionFor(main, extras, {true, false, false}),
                               LifeFiles);
                const bool reached = InstallKilledAt(seam);
                if (!reached) {
                    // Only a run over an installation removes files of an earlier one.
                    EXPECT_TRUE(!over && std::string(seam.path) == "/legacy.txt");
                    continue;
                }
                const bool recorded = IsThere(main + "/setup.state");
                if (thenRun)
                    ASSERT_EQ("", InstallOwn());
                std::filesystem::remove_all(each.Path() + "/pack");
                if (!recorded && !thenRun) {
                    // Ended before its first record: nothing but the empty chosen folders, the
                    // temporary of the record and the lock, which the next run removes.
                    EXPECT_FALSE(over);
                    for (const std::string& name : Tree(main))
                        EXPECT_TRUE(name.find("setup.state.tmp-") != std::string::npos ||
                                    name == "setup.lock")
                            << name;
                    continue;
                }
                // The chosen folders made for a record that never came are the next run's as a
                // user's folders are: there before it, they stay, empty.
                std::set<std::string> kept = before;
                if (!recorded)
                    kept.insert(extras);
                ExpectUninstallLeavesNothing(each, main, kept);
            }
        }
    }
}

TEST_F(YInstallThreadTest, AProgramEndedDuringTheCopyStopsItAndTakesBackWhatItWrote)
{
    if (!ForkedChildMayStartThreads)
        GTEST_SKIP() << "the installation's thread cannot run in a forked child under the thread checker";
    struct Case
    {
        const char* name;
        int signal; // 0: the program ends itself, as a failed walk does, with 100
    };
    const Case cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}, {"a failed walk", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemSandbox each;
        main = each.Path() + "/product";
        const std::string extras = each.Home() + "/Documents/Life Extras";
        const std::set<std::string> before = Entries(each.Path());
        installer.Pack(each.Path() + "/pack", LifeDefinitionFor(main, extras, {true, true, false}),
                       LifeFiles);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            YFileInProgress::EndOnSignals();
            const int signal = c.signal;
            // Asked to end as the second sound file is opened, half-way through the copy; the hook
            // goes on once the end is under way, so that the copy meets it at its next step.
            YFile::SetFaultHook([signal](YFile::FaultPoint point, const YString& path) {
                if (point != YFile::FaultPoint::Open || S(path).find("/two.wav") == std::string::npos)
                    return 0;
                if (signal != 0)
                    raise(signal);
                else
                    std::thread([] { YFileInProgress::EndProcess(100, std::chrono::seconds(60)); }).detach();
                while (!YFileInProgress::IsEnding())
                    std::this_thread::yield();
                return 0;
            });
            InstallOwn();
            // The end under way ends the process once the copy has let go, as it would a program
            // whose walk failed; this thread has nothing left to do.
            while (YFileInProgress::IsEnding())
                pause();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        if (c.signal != 0) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 100) << status;
        }
        std::filesystem::remove_all(each.Path() + "/pack");
        EXPECT_EQ(std::set<std::string>(), LeftBehind(each, main, before))
            << "no part file, nothing of the run";
        EXPECT_FALSE(IsThere(main + "/setup.state"));
    }
}

// An end that comes after the folders page made the main folder, before the copy began, takes back
// the folders made for the hold: the main folder and those made on the way, when empty. A folder
// that was there before, one that another process made between the check and the run's own mkdir,
// one that the user made again in its place, or one that holds a file of the user's by then, stays.
TEST_F(YInstallThreadTest, AnEndBeforeTheCopyTakesBackTheFoldersMadeForTheHold)
{
    if (!ForkedChildMayStartThreads)
        GTEST_SKIP() << "the installation's thread cannot run in a forked child under the thread checker";
    struct End
    {
        const char* name;
        int signal; // 0: the program ends itself, as a failed walk does, with 100
    };
    const End ends[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}, {"a failed walk", 0}};
    enum class Change
    {
        None,
        Planted,   // the user puts a file into the main folder before the end
        Raced,     // another process makes it between the check and the run's mkdir
        MadeAgain, // the user removes the run's empty main folder and makes their own there
        Swapped    // between the run's mkdir and its hold, the user puts a folder of their own at the name
    };
    struct Case
    {
        const char* name;
        bool there; // the main folder was there before the run
        Change change;
        const char* swapped = ""; // the folder swapped, below the sandbox
    };
    const Case cases[] = {
        {"a new main folder", false, Change::None},
        {"a main folder that was there", true, Change::None},
        {"a new main folder that the user put a file into", false, Change::Planted},
        {"a main folder that another process made meanwhile", false, Change::Raced},
        {"a new main folder that the user made again", false, Change::MadeAgain},
        {"a main folder swapped before its hold", false, Change::Swapped, "opt/vendor/product"},
        {"a folder above it swapped before its hold", false, Change::Swapped, "opt/vendor"}};
    for (const End& e : ends) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.name) + ", " + c.name);
            SystemSandbox each;
            main = each.Path() + "/opt/vendor/product";
            Pack();
            if (c.there)
                fs::create_directories(main);
            std::set<std::string> expected = Entries(each.Path());
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                YFileInProgress::EndOnSignals();
                if (c.change == Change::Raced) {
                    YFile::SetFaultHook([this](YFile::FaultPoint point, const YString& path) {
                        if (point == YFile::FaultPoint::MakeFolder && path.ToStdUtf8() == main)
                            fs::create_directory(main);
                        return 0;
                    });
                }
                if (c.change == Change::Swapped) {
                    const std::string swapped = each.Path() + "/" + c.swapped;
                    YFile::SetFaultHook([swapped](YFile::FaultPoint point, const YString& path) {
                        if (point == YFile::FaultPoint::HoldFolder && path.ToStdUtf8() == swapped) {
                            std::error_code ignored;
                            fs::rename(swapped, swapped + ".aside", ignored);
                            fs::create_directory(swapped);
                        }
                        return 0;
                    });
                }
                FakeSetupWindow ownWindow(installer.Library(), 0);
                FakeProcessingPage ownPage(ownWindow);
                ownPage.mainPath = YInstallThread::PrepareDirectories(ownWindow);
                YFile::SetFaultHook(nullptr);
                if (c.change == Change::Planted)
                    WriteText(main + "/notes.txt", "the user's");
                if (c.change == Change::MadeAgain) {
                    fs::remove(main);
                    fs::create_directory(main);
                }
                if (e.signal != 0)
                    raise(e.signal);
                else
                    std::thread([] { YFileInProgress::EndProcess(100, std::chrono::seconds(60)); }).detach();
                while (!YFileInProgress::IsEnding())
                    std::this_thread::yield();
                // The installation starts as the end is under way: it takes nothing more.
                YInstallThread late;
                late.page = &ownPage;
                late.SetProgramPath(Y(installer.Path()));
                RunToFinish(late);
                while (YFileInProgress::IsEnding())
                    pause();
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(child, waitpid(child, &status, 0));
            if (e.signal != 0) {
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == e.signal) << status;
            } else {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 100) << status;
            }
            if (c.change != Change::None) {
                for (const std::string& folder : {each.Path() + "/opt", each.Path() + "/opt/vendor", main}) {
                    // The user's folder stays, with the run's that hold it; the run's inside it go.
                    const std::string swapped = each.Path() + "/" + c.swapped;
                    if (c.change != Change::Swapped || swapped.compare(0, folder.size(), folder) == 0)
                        expected.insert(folder);
                }
            }
            if (c.change == Change::Planted)
                expected.insert(main + "/notes.txt");
            EXPECT_EQ(expected, Entries(each.Path()));
        }
    }
}

// A signal once the files are in place waits for the record, the uninstall entry and the links,
// then ends the process by itself: the installation is whole and its lock file gone.
TEST_F(YInstallThreadTest, ASignalAfterTheFilesEndsTheProcessOnceTheEntryAndTheLinksAreMade)
{
    if (!ForkedChildMayStartThreads)
        GTEST_SKIP() << "the installation's thread cannot run in a forked child under the thread checker";
    const Step seams[] = {
        {"creating the uninstall entry", YFile::FaultPoint::Open, "/demokey/values.xml.tmp-", 1, false},
        {"creating the first link", YFile::FaultPoint::Open, ".desktop.tmp-", 1, false},
        {"creating a later link", YFile::FaultPoint::Sync, ".desktop.tmp-", 4, false},
    };
    const auto links = [](const SystemSandbox& at) {
        return LinkFiles(at.Home() + "/.local/share/applications").size() +
               LinkFiles(at.Home() + "/Desktop").size();
    };
    size_t wholeLinks = 0;
    {
        SystemSandbox whole;
        fs::create_directories(whole.Home() + "/Desktop");
        main = whole.Path() + "/product";
        Pack();
        ASSERT_EQ("", InstallOwn());
        wholeLinks = links(whole);
    }
    for (const Step& seam : seams) {
        SCOPED_TRACE(std::string("SIGTERM while ") + seam.name);
        SystemSandbox each;
        fs::create_directories(each.Home() + "/Desktop");
        main = each.Path() + "/product";
        Pack();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            YFileInProgress::EndOnSignals();
            YFile::SetFaultHook(AtStep(seam, [] {
                raise(SIGTERM);
                while (!YFileInProgress::IsEnding())
                    std::this_thread::yield();
                return 0;
            }));
            InstallOwn();
            while (YFileInProgress::IsEnding())
                pause();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        EXPECT_TRUE(YInstallThread::HasUninstallEntry(Y("DemoKey")));
        EXPECT_EQ(wholeLinks, links(each));
        EXPECT_FALSE(IsThere(main + "/setup.lock"));
    }
}
