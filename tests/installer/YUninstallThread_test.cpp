// Removing an installation on its thread: what it installed goes, what it cannot remove is
// counted, and states whose folders lie where no installation belongs are refused.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ThreadTestSupport.h"
#include "installer/InstallerTexts.h"
#include "installer/ThreadTexts.h"
#include "installer/YInstallThread.h"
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

const std::map<std::string, std::string> Files = {
    {"readme.txt", "read me"}, {"bin/tool", "#!/bin/sh\n"}, {"kept.txt", "kept"}};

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

class YUninstallThreadTest : public ::testing::Test
{
protected:
    // Installs the definition into a folder of a sandbox of that user.
    void SetUp() override
    {
        if (YpackPath == nullptr)
            GTEST_SKIP() << "the build does not name the packer";
    }

    void Install(int64_t userId)
    {
        // One sandbox at a time: each restores the environment it found.
        sandbox.reset();
        sandbox = std::make_unique<SystemSandbox>(userId);
        main = sandbox->Path() + "/product";
        fs::create_directories(sandbox->Home() + "/Desktop");
        std::string definition = Definition;
        for (size_t at = definition.find("MAIN"); at != std::string::npos; at = definition.find("MAIN", at))
            definition.replace(at, 4, main);
        installer.Pack(sandbox->Path() + "/pack", definition, Files);
        FakeSetupWindow window(installer.Library(), userId == 0 ? 1 : 0);
        FakeProcessingPage page(window);
        page.mainPath = YInstallThread::PrepareDirectories(window);
        YInstallThread thread;
        thread.page = &page;
        thread.SetProgramPath(Y(installer.Path()));
        RunToFinish(thread);
        ASSERT_EQ("", S(thread.errorText));
        // The folders as an administrator's installation leaves them.
        chmod(main.c_str(), 0755);
        chmod((main + "/setup.state").c_str(), 0644);
    }

    std::string Menu() const { return sandbox->Home() + "/.local/share/applications"; }

    YScriptedResponder responder;
    YMessageResponderScope scope{responder};
    std::unique_ptr<SystemSandbox> sandbox;
    PackedInstaller installer;
    std::string main;
};

TEST_F(YUninstallThreadTest, RemovesWhatWasInstalledAndKeepsTheSetupProgram)
{
    Install(1000);
    ASSERT_TRUE(IsThere(Menu() + "/Demo/Web.url"));
    FakeUninstallWindow window(main);
    YUninstallThread thread;
    thread.window = &window;
    EXPECT_EQ(1, RunToFinish(thread));

    EXPECT_EQ(std::vector<std::string>({"kept", "kept/kept.txt", "setup"}), Tree(main))
        << "the group with uninstall 0 stays; the running setup program stays";
    EXPECT_FALSE(IsThere(Menu() + "/Demo"));
    EXPECT_FALSE(IsThere(sandbox->Home() + "/Desktop/Desk.desktop"));
    EXPECT_FALSE(HasEntry());
    EXPECT_EQ(0u, thread.adminRights);
    // The main folder still holds the setup program and the kept group: one removal failed.
    EXPECT_EQ(1, thread.GetErrors());
    EXPECT_EQ(std::vector<std::string>({T::RemovingFiles, T::Done}), window.message.texts);
    EXPECT_FALSE(window.bar.settings.empty()) << "the progress bar follows the removal";
}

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

TEST_F(YUninstallThreadTest, EarlyEndCountsAsIncomplete)
{
    struct Case
    {
        const char* name;
        void (*change)(YXmlItem& state, const std::string& main);
        bool filesRemoved;
    };
    const Case cases[] = {
        {"adminrights missing",
         [](YXmlItem& state, const std::string&) { state.RemoveAttribute(I::AdminRightsAttribute); }, false},
        {"no uninstall entry",
         [](YXmlItem&, const std::string&) {
             YRegistryKey::Delete(YRegistryKey::LocalMachine,
                                  YString::Concat(YString(IoTexts::UninstallKey), YString("\\Demo Product")));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Install(1000);
        FakeUninstallWindow window(main);
        c.change(window.state, main);
        YUninstallThread thread;
        thread.window = &window;
        EXPECT_EQ(1, RunToFinish(thread));
        EXPECT_GE(thread.GetErrors(), 1);
        EXPECT_EQ(!c.filesRemoved, IsThere(main + "/readme.txt"));
        EXPECT_TRUE(IsThere(main + "/setup.state")) << "the state goes last";
        EXPECT_EQ(std::string::npos,
                  std::string(window.message.texts.empty() ? "" : window.message.texts.back()).find(T::Done));
    }
}

TEST_F(YUninstallThreadTest, StateWithFoldersWhereNoInstallationBelongsIsRefused)
{
    Install(1000);
    const std::string home = sandbox->Home();
    const std::string cases[] = {"relative/folder", "/", "/usr", "/tmp/../etc/x", "", home, sandbox->Path()};
    for (const std::string& folder : cases) {
        SCOPED_TRACE(folder);
        FakeUninstallWindow window(main);
        YList<YXmlItem*> groups;
        window.state.FindDescendants(I::FilesElement, groups);
        groups[0]->SetAttribute(I::CurrentPathAttribute, Y(folder));
        YUninstallThread thread;
        thread.window = &window;
        RunToFinish(thread);
        EXPECT_EQ(1, thread.GetErrors());
        EXPECT_TRUE(IsThere(main + "/readme.txt")) << "nothing is removed";
        EXPECT_TRUE(HasEntry());
    }
}

TEST_F(YUninstallThreadTest, StateThatOthersMayChangeIsRefusedWhenRunAsRoot)
{
    Install(0);
    chmod(main.c_str(), 0777);
    FakeUninstallWindow window(main);
    YUninstallThread thread;
    thread.window = &window;
    RunToFinish(thread);
    EXPECT_EQ(1, thread.GetErrors());
    EXPECT_TRUE(IsThere(main + "/readme.txt"));
    EXPECT_TRUE(IsThere(main + "/setup.state"));
}

} // namespace
