// The sample product that the build packs, installed end to end: its setup program runs offscreen
// in a sandbox as the tests' own user, a walk takes it through every page into folders of its
// choice, and the test checks what a user would find afterwards: the files, the installed setup
// program, its state, the uninstall entry, the menu entries and the remembered folders; the pages
// are compared with their goldens.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "InstallerTestSupport.h"
#include "installer/InstallerTexts.h"
#include "installer/ThreadTexts.h"
#include "installer/YInstallDefinition.h"
#include "installer/YInstallLinks.h"
#include "installer_ui/YDirectorySetupPage.h"
#include "io/IoTexts.h"
#include "io/YRegistryKey.h"
#include "support/DrawingTestSupport.h"
#include "support/ProgramRun.h"
#include "support/SystemSandbox.h"
#include "windowing/YBitmap.h"
#include "windowing/YFontEngine.h"
#include "xml/YXmlItem.h"

namespace {

using namespace installtest;
using namespace programtest;
namespace I = InstallerTexts;
namespace T = ThreadTexts;

#ifdef Y_SAMPLE_DIR
const std::string SampleDir = Y_SAMPLE_DIR;
#else
const std::string SampleDir;
#endif

// The pages that a walk rests on and compares with their goldens; the directories page shows the
// sandbox's folders, which change with every run, and the installation page is left as soon as
// its thread has finished.
const std::vector<std::string> ComparedPages = {"onstart", "licence", "configuration", "components",
                                                "onsuccess"};

class SampleProductWalk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (SampleDir.empty())
            GTEST_SKIP() << "the build does not name the sample product";
        // How the tests were started decides nothing: nobody is known to open the readme for.
        for (const char* name : {"SUDO_UID", "SUDO_GID", "PKEXEC_UID"})
            sandbox.Unset(name);
        sandbox.Unset(IoTexts::MessageScriptVariable);
    }

    std::string Chosen(const std::string& name) const { return sandbox.Path() + "/chosen/" + name; }

    // The walk through every page: the licence agreed, the 64-bit configuration, every component,
    // the two folders typed; a shot of each page once it rests, the focus on a button.
    std::vector<std::string> Script(bool root) const
    {
        std::vector<std::string> script = {
            "wait \"YSetupWindow/onstart\"",
            "advance 100",
            "park",
            "shot \"YSetupWindow\" \"onstart.png\"",
            "click \"YSetupWindow/Next\"",
            "wait \"YSetupWindow/licence\"",
            "expect \"YSetupWindow/Next\" disabled",
            "click \"YSetupWindow/licence/licenceagree\"",
            "expect \"YSetupWindow/Next\" enabled",
            "key tab",
            "park",
            "shot \"YSetupWindow\" \"licence.png\"",
            "click \"YSetupWindow/Next\"",
            "wait \"YSetupWindow/configuration\"",
            "click \"YSetupWindow/configuration/x64\"",
            "expect \"YSetupWindow/configuration/x64\" checked",
            "expect \"YSetupWindow/configuration/full\" unchecked",
            "key tab",
            "park",
            "shot \"YSetupWindow\" \"configuration.png\"",
            "click \"YSetupWindow/Next\"",
            "wait \"YSetupWindow/components\"",
            "park",
            "shot \"YSetupWindow\" \"components.png\"",
            "click \"YSetupWindow/Next\"",
            "wait \"YSetupWindow/directories\"",
            "click \"YSetupWindow/directories/destination\"",
            "key ctrl+a",
            "type \"" + Chosen("Program") + "\"",
            "click \"YSetupWindow/directories/banks\"",
            "key ctrl+a",
            "type \"" + Chosen("Banks") + "\"",
            "key tab",
            "park",
            "shot \"YSetupWindow\" \"directories.png\"",
            "click \"YSetupWindow/Next\"",
            // The installation's thread runs in real time; the limit is the virtual clock's.
            "wait \"YSetupWindow/onsuccess\" 3600000",
            "advance 100",
            "park",
            "shot \"YSetupWindow\" \"onsuccess.png\"",
            "click \"YSetupWindow/Exit\"",
        };
        if (root) {
            // Nobody to open the readme for: the opener says so.
            script.insert(script.end(), {"wait \"Information\"", "advance 100", "key enter"});
        }
        return script;
    }

    SystemSandbox sandbox{static_cast<int64_t>(geteuid())};
};

TEST_F(SampleProductWalk, EveryPageToTheEndInstallsIntoTheChosenFolders)
{
    const bool root = geteuid() == 0;
    const std::string program = sandbox.Path() + "/download/sample-setup";
    fs::create_directories(fs::path(program).parent_path());
    fs::copy_file(SampleDir + "/sample-setup", program);
    fs::permissions(program, fs::perms::owner_all);
    ProgramRun run;
    run.program = program;
    run.folder = sandbox.Path();
    run.limit = std::chrono::milliseconds(120000);
    if (!root) {
        // A user's readme opens through the desktop's opener: this one only says what it was given.
        WriteText(sandbox.Path() + "/bin/xdg-open", "#!/bin/sh\necho \"$@\" >>\"" + sandbox.Path() + "/opened\"\n");
        fs::permissions(sandbox.Path() + "/bin/xdg-open", fs::perms(0755));
        const char* path = std::getenv("PATH");
        run.environment.push_back("PATH=" + sandbox.Path() + "/bin:" + (path != nullptr ? path : "/usr/bin:/bin"));
    }
    const std::vector<std::string> script = Script(root);
    const WalkResult walk = RunWalk(sandbox, run, script);
    ASSERT_EQ(walk.run.exitCode, 0) << walk.run.errors;
    ASSERT_EQ(walk.transcript.size(), script.size()) << walk.run.errors;

    // The files, byte for byte, where the folders were chosen.
    const std::string main = Chosen("Program");
    const std::string files = SampleDir + "/files";
    std::vector<std::pair<std::string, std::string>> installed = {
        {main + "/sampler", files + "/program/sampler"},
        {main + "/doc/readme.txt", files + "/program/doc/readme.txt"},
        {main + "/manual/manual.txt", files + "/manual/manual.txt"}};
    for (int bank = 1; bank <= 8; ++bank) {
        const std::string name = "/bank-" + std::to_string(bank) + ".raw";
        installed.emplace_back(Chosen("Banks") + name, files + "/banks" + name);
    }
    for (const auto& [target, source] : installed) {
        ASSERT_TRUE(IsThere(target)) << target;
        EXPECT_TRUE(ReadText(target) == ReadText(source)) << target;
    }
    EXPECT_EQ(Tree(Chosen("Banks")).size(), 8u);
    EXPECT_NE(fs::status(main + "/sampler").permissions() & fs::perms::owner_exec, fs::perms::none);

    // The installed setup program, runnable by everyone.
    ASSERT_TRUE(IsThere(main + "/setup"));
    EXPECT_EQ(fs::status(main + "/setup").permissions() & fs::perms::mask, fs::perms(0755));

    // Its state: the groups with their folders, the directories, the main folder and the rights.
    YXmlItem state;
    YInstallDefinition::LoadState(Y(main), state);
    EXPECT_EQ(S(state.GetAttribute(I::MainPathAttribute, YString())), main);
    EXPECT_EQ(S(state.GetAttribute(I::AdminRightsAttribute, YString())), root ? "1" : "0");
    YList<YXmlItem*> groups;
    state.FindDescendants(I::FilesElement, groups);
    const std::vector<std::string> currentPaths = {main, Chosen("Banks"), main + "/manual"};
    ASSERT_EQ(groups.GetCount(), 3);
    for (int32_t i = 0; i < groups.GetCount(); ++i) {
        EXPECT_EQ(S(groups[i]->GetAttribute(I::EnabledAttribute, YString())), "1") << i;
        EXPECT_EQ(S(groups[i]->GetAttribute(I::CurrentPathAttribute, YString())), currentPaths[i]) << i;
    }
    YList<YXmlItem*> directories;
    state.FindDescendants(I::DirectoryElement, directories);
    ASSERT_EQ(directories.GetCount(), 2);
    EXPECT_EQ(S(directories[0]->GetAttribute(I::PathAttribute, YString())), main);
    EXPECT_EQ(S(directories[1]->GetAttribute(I::PathAttribute, YString())), Chosen("Banks"));

    // The uninstall entry names the installed setup program.
    YRegistryKey entry;
    entry.Open(YRegistryKey::LocalMachine,
               YString::Concat(YString(IoTexts::UninstallKey), YString("\\Olven Sampler")));
    std::string windowsSetup = main + "/setup";
    for (char& c : windowsSetup)
        c = c == '/' ? '\\' : c;
    EXPECT_EQ(S(entry.GetValue(YString(T::UninstallStringValue))), windowsSetup);
    EXPECT_EQ(S(entry.GetValue(YString(T::DisplayNameValue))), "Olven Sampler");

    // The menu's entries, which the desktop accepts; the uninstaller's starts the installed program.
    const std::string menu = S(YInstallLinks::GetMenuFolder(root ? 1 : 0)) + "/Olven Sampler";
    for (const char* name : {"/Read me.desktop", "/Uninstall.desktop"}) {
        ASSERT_TRUE(IsThere(menu + name)) << menu + name;
        EXPECT_TRUE(ValidDesktopEntry(menu + name)) << ReadText(menu + name);
    }
    EXPECT_NE(ReadText(menu + "/Uninstall.desktop").find("Exec=" + main + "/setup uninstall\n"), std::string::npos)
        << ReadText(menu + "/Uninstall.desktop");

    // The folders are remembered under the 64-bit configuration's keys.
    YXmlItem remembered;
    remembered.LoadFromFile(YDirectorySetupPage::GetDefaultPathsFile());
    std::vector<std::string> keys;
    for (YXmlItem* path : remembered.GetSubItems())
        keys.push_back(S(path->GetAttribute(Y("id"), YString())) + "=" + S(path->text));
    EXPECT_EQ(keys, (std::vector<std::string>{"destination64=" + main, "banks64=" + Chosen("Banks")}));

    // The readme was offered: opened for a user, shown in a message as root (the walk met it).
    if (!root) {
        EXPECT_EQ(ReadText(sandbox.Path() + "/opened"), main + "/doc/readme.txt\n");
    }

    // Every page as it rested.
    for (const std::string& page : ComparedPages)
        ASSERT_EQ(walk.shots.count(page + ".png"), 1u) << page;
    ASSERT_EQ(walk.shots.count("directories.png"), 1u);
    if (drawingtest::GoldenFreeTypeVersion() != YFontEngine::GetVersionText())
        GTEST_SKIP() << "the pictures' text needs FreeType " << drawingtest::GoldenFreeTypeVersion();
    for (const std::string& page : ComparedPages) {
        YBitmap shot;
        shot.LoadPNGFile(YString::FromUtf8(walk.shots.at(page + ".png").string()));
        drawingtest::ExpectGolden(shot, "installer/sample_" + page + ".png");
    }
}

} // namespace
