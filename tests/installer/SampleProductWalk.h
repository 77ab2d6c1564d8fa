// The sample product's walk, shared by the walk of the setup program in a subprocess and the one
// through the wizard in the test's own process: the script through every page (the licence
// agreed, the 64-bit configuration, every component, the two folders typed, a shot of each page
// once it rests with the focus on a button) and what a user finds afterwards: the files, the
// installed setup program, its state, the uninstall entry, the menu entries and the remembered
// folders.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "installer/InstallerTestSupport.h"
#include "installer/InstallerTexts.h"
#include "installer/ThreadTexts.h"
#include "installer/YInstallDefinition.h"
#include "installer/YInstallLinks.h"
#include "installer_ui/YDirectorySetupPage.h"
#include "io/IoTexts.h"
#include "io/YRegistryKey.h"
#include "xml/YXmlItem.h"

namespace sampletest {

using namespace installtest;

// The folder of the sample installer and the files it was packed from; empty when the build
// does not name it.
inline std::string SampleDir()
{
#ifdef Y_SAMPLE_DIR
    return Y_SAMPLE_DIR;
#else
    return "";
#endif
}

// The pages that a walk rests on and compares with their goldens; the directories page shows the
// sandbox's folders, which change with every run, and the installation page is left as soon as
// its thread has finished.
inline const std::vector<std::string>& ComparedPages()
{
    static const std::vector<std::string> pages = {"onstart", "licence", "configuration", "components",
                                                   "onsuccess"};
    return pages;
}

// Run as root, the readme's opener has nobody to open it for and says so in a box.
inline std::vector<std::string> Script(bool root, const std::string& program, const std::string& banks)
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
        "type \"" + program + "\"",
        "click \"YSetupWindow/directories/banks\"",
        "key ctrl+a",
        "type \"" + banks + "\"",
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

// Everything the walk installed with the 64-bit configuration into the two folders, as a user
// (rights 0) or as root (rights 1).
inline void ExpectInstalled(bool root, const std::string& main, const std::string& banks)
{
    namespace I = InstallerTexts;
    namespace T = ThreadTexts;
    // The files, byte for byte, where the folders were chosen.
    const std::string files = SampleDir() + "/files";
    std::vector<std::pair<std::string, std::string>> installed = {
        {main + "/sampler", files + "/program/sampler"},
        {main + "/doc/readme.txt", files + "/program/doc/readme.txt"},
        {main + "/manual/manual.txt", files + "/manual/manual.txt"}};
    for (int bank = 1; bank <= 8; ++bank) {
        const std::string name = "/bank-" + std::to_string(bank) + ".raw";
        installed.emplace_back(banks + name, files + "/banks" + name);
    }
    for (const auto& [target, source] : installed) {
        ASSERT_TRUE(IsThere(target)) << target;
        EXPECT_TRUE(ReadText(target) == ReadText(source)) << target;
    }
    EXPECT_EQ(Tree(banks).size(), 8u);
    EXPECT_NE(fs::status(main + "/sampler").permissions() & fs::perms::owner_exec, fs::perms::none);

    // The installed setup program, runnable by everyone.
    ASSERT_TRUE(IsThere(main + "/setup"));
    EXPECT_EQ(fs::status(main + "/setup").permissions() & fs::perms::mask, fs::perms(0755));

    // Its state: the groups with their folders, the directories, the main folder and the rights.
    YXmlItem state;
    YInstallDefinition::LoadState(Y(main), state);
    EXPECT_EQ(S(state.GetAttribute(I::MainPathAttribute, YString())), main);
    EXPECT_EQ(S(state.GetAttribute(I::AdminRightsAttribute, YString())), root ? "1" : "0");
    // The sample is packed with the build's publisher key: the installation takes only its updates.
    EXPECT_EQ(S(state.GetAttribute(Y("publickey"), YString())) + "\n", ReadText(SampleDir() + "/publisher.key.pub"));
    YList<YXmlItem*> groups;
    state.FindDescendants(I::FilesElement, groups);
    const std::vector<std::string> currentPaths = {main, banks, main + "/manual"};
    ASSERT_EQ(groups.GetCount(), 3);
    for (int32_t i = 0; i < groups.GetCount(); ++i) {
        EXPECT_EQ(S(groups[i]->GetAttribute(I::EnabledAttribute, YString())), "1") << i;
        EXPECT_EQ(S(groups[i]->GetAttribute(I::CurrentPathAttribute, YString())), currentPaths[i]) << i;
    }
    YList<YXmlItem*> directories;
    state.FindDescendants(I::DirectoryElement, directories);
    ASSERT_EQ(directories.GetCount(), 2);
    EXPECT_EQ(S(directories[0]->GetAttribute(I::PathAttribute, YString())), main);
    EXPECT_EQ(S(directories[1]->GetAttribute(I::PathAttribute, YString())), banks);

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
    EXPECT_EQ(keys, (std::vector<std::string>{"destination64=" + main, "banks64=" + banks}));
}

} // namespace sampletest
