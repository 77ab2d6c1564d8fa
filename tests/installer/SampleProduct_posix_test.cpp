// The sample product that the build packs, installed end to end: its setup program runs offscreen
// in a sandbox as the tests' own user, a walk takes it through every page into folders of its
// choice, and the test checks what a user would find afterwards; the pages are compared with their
// goldens.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "SampleProductWalk.h"
#include "installer_ui/InstallerUiTexts.h"
#include "io/IoTexts.h"
#include "support/DrawingTestSupport.h"
#include "support/FakeUpdateServer.h"
#include "support/ProgramRun.h"
#include "support/StartedProgramRecord.h"
#include "support/SystemSandbox.h"
#include "windowing/YBitmap.h"
#include "windowing/YFontEngine.h"

// Xlib after our headers: its macros would reach them.
#include "support/X11Walk.h"

namespace {

using namespace installtest;
using namespace programtest;
using sampletest::SampleDir;

class SampleProductWalk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (SampleDir().empty())
            GTEST_SKIP() << "the build does not name the sample product";
        // How the tests were started decides nothing: nobody is known to open the readme for.
        for (const char* name : {"SUDO_UID", "SUDO_GID", "PKEXEC_UID"})
            sandbox.Unset(name);
        sandbox.Unset(IoTexts::MessageScriptVariable);
    }

    std::string Chosen(const std::string& name) const { return sandbox.Home() + "/chosen/" + name; }

    // The sample installer copied into the sandbox, started there with its whole time.
    ProgramRun SampleRun() const
    {
        const std::string program = sandbox.Path() + "/download/sample-setup";
        fs::create_directories(fs::path(program).parent_path());
        fs::copy_file(SampleDir() + "/sample-setup", program, fs::copy_options::overwrite_existing);
        fs::permissions(program, fs::perms::owner_all);
        ProgramRun run;
        run.program = program;
        run.folder = sandbox.Path();
        run.limit = std::chrono::milliseconds(120000);
        if (geteuid() != 0) {
            // A user's readme opens through the desktop's opener: this one says what it was given.
            WriteText(sandbox.Path() + "/bin/xdg-open",
                      "#!/bin/sh\necho \"$@\" >>\"" + sandbox.Path() + "/opened\"\n");
            fs::permissions(sandbox.Path() + "/bin/xdg-open", fs::perms(0755));
            const char* path = std::getenv("PATH");
            run.environment.push_back("PATH=" + sandbox.Path() + "/bin:" +
                                      (path != nullptr ? path : "/usr/bin:/bin"));
        }
        return run;
    }

    // The installation's state pointed at the server: the sample names a port that nobody serves;
    // its request path stays.
    static void PointUpdatesAt(const std::string& main, const updatetest::FakeUpdateServer& server,
                               const std::string& path = "sampler")
    {
        std::string state = ReadText(main + "/setup.state");
        const std::string address = "updateaddress=\"127.0.0.1:9/" + path + "\"";
        ASSERT_NE(state.find(address), std::string::npos) << state;
        state.replace(state.find(address), address.size(), "updateaddress=\"" + server.HostPort() + "/" + path + "\"");
        WriteText(main + "/setup.state", state);
    }

    SystemSandbox sandbox{static_cast<int64_t>(geteuid())};
};

TEST_F(SampleProductWalk, EveryPageToTheEndInstallsIntoTheChosenFolders)
{
    const bool root = geteuid() == 0;
    ProgramRun run = SampleRun();
    const std::vector<std::string> script = sampletest::Script(root, Chosen("Program"), Chosen("Banks"));
    const WalkResult walk = RunWalk(sandbox, run, script);
    ASSERT_EQ(walk.run.exitCode, 0) << walk.run.errors;
    ASSERT_EQ(walk.transcript.size(), script.size()) << walk.run.errors;

    const std::string main = Chosen("Program");
    sampletest::ExpectInstalled(root, main, Chosen("Banks"));

    // The readme was offered: opened for a user, shown in a message as root (the walk met it).
    if (!root) {
        EXPECT_EQ(ReadText(sandbox.Path() + "/opened"), main + "/doc/readme.txt\n");
    }

    // Every page as it rested.
    for (const std::string& page : sampletest::ComparedPages())
        ASSERT_EQ(walk.shots.count(page + ".png"), 1u) << page;
    ASSERT_EQ(walk.shots.count("directories.png"), 1u);
    if (drawingtest::GoldenFreeTypeVersion() != YFontEngine::GetVersionText())
        GTEST_SKIP() << "the pictures' text needs FreeType " << drawingtest::GoldenFreeTypeVersion();
    for (const std::string& page : sampletest::ComparedPages()) {
        YBitmap shot;
        shot.LoadPNGFile(YString::FromUtf8(walk.shots.at(page + ".png").string()));
        drawingtest::ExpectGolden(shot, "installer/sample_" + page + ".png");
    }
}

// The installed sample takes an update that the build's publisher key signed: its installed
// setup program, started for updates, asks for the index and its signature and installs the
// package into the program's folder.
TEST_F(SampleProductWalk, TheInstalledSampleInstallsAnUpdateSignedWithTheBuildsKey)
{
    const bool root = geteuid() == 0;
    ProgramRun run = SampleRun();
    const WalkResult installation = RunWalk(sandbox, run, sampletest::Script(root, Chosen("Program"), Chosen("Banks")));
    ASSERT_EQ(installation.run.exitCode, 0) << installation.run.errors;
    const std::string main = Chosen("Program");

    const SignedUpdate update =
        SignUpdate(sandbox.Path() + "/publisher", SampleDir() + "/publisher.key", "2027-01-01 00:00:00",
                   "<install name=\"Fix\"><files><file name=\"fix.txt\" op=\"create\"/></files></install>",
                   {{"fix.txt", "fixed"}});
    updatetest::FakeUpdateServer server;
    server.SetIndex(updatetest::Ok(update.index));
    server.SetIndexSignature(updatetest::Ok(update.signature));
    server.SetPackage("fix", updatetest::Ok(update.package));
    PointUpdatesAt(main, server);

    ProgramRun updating;
    updating.program = main + "/setup";
    updating.arguments = {"update"};
    updating.folder = sandbox.Path();
    const std::vector<std::string> script = {"wait \"updateinstaller\"",       "advance 100",
                                             "click \"updateinstaller/Process\"", "wait \"Information\"",
                                             "advance 100",                      "click \"Information/Button1\""};
    const WalkResult walk = RunWalk(sandbox, updating, script);
    EXPECT_EQ(walk.run.exitCode, 0) << walk.run.errors;
    EXPECT_EQ(walk.transcript.size(), script.size()) << walk.run.errors;
    EXPECT_EQ(server.Targets(), (std::vector<std::string>{"/sampler/?op=getindex", "/sampler/?op=getindexsig",
                                                          "/sampler/?op=getupdate&updatename=fix"}));
    EXPECT_EQ(ReadText(main + "/fix.txt"), "fixed");
    YXmlItem installed;
    YInstallDefinition::LoadState(Y(main), installed);
    EXPECT_EQ(S(installed.GetAttribute(Y("time"), YString())), "2027-01-01 00:00:00");
    // The sample's own files are still there.
    EXPECT_TRUE(SameBytes(main + "/sampler", SampleDir() + "/files/program/sampler"));
}

// The same way on Xvfb, played from outside by window name, points and keys; each page is captured
// once it rests, with the pointer parked and the focus on a button, and must come to the offscreen
// rendering after the same steps.
TEST_F(SampleProductWalk, XvfbWalkShowsThePagesAsTheOffscreenWalkAndInstallsTheSame)
{
    Y_REQUIRE_X11();
    const bool root = geteuid() == 0;
    const std::string window = "Olven Sampler installer";
    auto at = [&](int x, int y) { return "click-at \"" + window + "\" " + std::to_string(x) + " " + std::to_string(y); };
    auto shot = [&](const std::string& name) { return "shot \"" + window + "\" \"" + name + ".png\""; };
    const std::string next = at(445, 507);
    std::vector<std::string> script = {
        "wait \"" + window + "\"", "park", shot("1-introduction"),
        next, "park", shot("2-licence"),
        at(140, 475), "key tab", "park", shot("3-agreed"),
        next, "park", shot("4-configuration"),
        at(140, 396), "key tab", "park", shot("5-x64"),
        next, "park", shot("6-components"),
        next, "park", shot("7-directories"),
        // Home: where an edit scrolled to while its text was replaced is no end state.
        at(633, 139), "key ctrl+a", "type \"" + Chosen("Program") + "\"", "key home",
        at(633, 191), "key ctrl+a", "type \"" + Chosen("Banks") + "\"", "key home",
        "key tab", "park", shot("8-chosen"),
        next, "park", shot("9-success"),
        at(445, 507)};
    if (root) {
        // Nobody to open the readme for: the opener says so.
        script.insert(script.end(), {"wait \"Information\"", "key enter"});
    }
    // Offscreen the shot is taken at once: the walk waits for the installation's end first.
    std::vector<std::string> offscreenScript = script;
    const auto success = std::find(offscreenScript.begin(), offscreenScript.end(), shot("9-success"));
    offscreenScript.insert(success, "wait \"YSetupWindow/onsuccess\" 3600000");

    const ProgramRun run = SampleRun();
    const WalkResult offscreen = RunWalk(sandbox, run, offscreenScript);
    ASSERT_EQ(offscreen.run.exitCode, 0) << offscreen.run.errors;
    sampletest::ExpectInstalled(root, Chosen("Program"), Chosen("Banks"));
    std::map<std::string, YBitmap> rendered;
    for (const auto& [name, path] : offscreen.shots)
        rendered[name].LoadPNGFile(YString::FromUtf8(path.string()));
    ASSERT_EQ(rendered.size(), 9u);

    // A fresh system for the second installation.
    for (const std::string& folder :
         {sandbox.Root(), sandbox.Home(), sandbox.Temp(), sandbox.Home() + "/chosen"}) {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    X11WalkPlayer player;
    player.expectedShots = rendered;
    const WalkResult x11 = player.Run(sandbox, run, script);
    EXPECT_EQ(x11.run.exitCode, 0) << x11.run.errors;
    sampletest::ExpectInstalled(root, Chosen("Program"), Chosen("Banks"));
    for (const auto& [name, picture] : rendered) {
        ASSERT_EQ(x11.shots.count(name), 1u) << name;
        YBitmap captured;
        captured.LoadPNGFile(YString::FromUtf8(x11.shots.at(name).string()));
        EXPECT_TRUE(SamePixels(captured, picture)) << name << ": the capture differs from the offscreen rendering";
    }
}


// The whole life of an installation: the sample installed through its wizard, updated by the
// installed copy's update manager from the fake update server (a signed update of one file, a
// package into a folder of the installation and one into a new folder), and removed by the
// installed copy's uninstaller, every window driven by a walk.
class InstallationLife : public SampleProductWalk
{
protected:
    // Every file (with its content) and folder (with "/" as content) below the folders.
    static std::map<std::string, std::string> Snapshot(const std::vector<std::string>& folders)
    {
        std::map<std::string, std::string> entries;
        for (const std::string& folder : folders) {
            if (!fs::exists(folder))
                continue;
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
                const std::string path = entry.path().string();
                entries[path] = entry.is_directory() && !entry.is_symlink() ? "/" : ReadText(path);
            }
        }
        return entries;
    }

    // The paths of the first snapshot that the second lacks or holds otherwise, and those it adds.
    static std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                            const std::map<std::string, std::string>& after)
    {
        std::vector<std::string> changed;
        for (const auto& [path, content] : before) {
            const auto found = after.find(path);
            if (found == after.end())
                changed.push_back("- " + path);
            else if (found->second != content)
                changed.push_back("* " + path);
        }
        for (const auto& [path, content] : after) {
            if (before.count(path) == 0)
                changed.push_back("+ " + path);
        }
        return changed;
    }

    // The files that the installation's state records, as "<group's folder> : <path in it>", sorted;
    // each must be where the record says.
    static std::vector<std::string> Recorded(const std::string& main)
    {
        YXmlItem state;
        YInstallDefinition::LoadState(Y(main), state);
        std::vector<std::string> files;
        std::function<void(const YXmlItem&, const std::string&, const std::string&)> walk =
            [&](const YXmlItem& item, const std::string& folder, const std::string& prefix) {
                for (const YXmlItem* child : item.GetSubItems()) {
                    const std::string name = S(child->GetAttribute(Y("name"), YString()));
                    if (S(child->name) == "dir")
                        walk(*child, folder, prefix + name + "/");
                    if (S(child->name) != "file")
                        continue;
                    files.push_back(folder + " : " + prefix + name);
                    EXPECT_TRUE(IsThere(folder + "/" + prefix + name)) << files.back();
                }
            };
        for (const YXmlItem* group : state.GetSubItems()) {
            if (S(group->name) == "files")
                walk(*group, S(group->GetAttribute(Y("currentpath"), YString())), "");
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // The installed copy's setup program opening its update manager, with its whole time.
    ProgramRun UpdateManagerRun(const std::string& main) const
    {
        ProgramRun run;
        run.program = main + "/setup";
        run.folder = sandbox.Path();
        run.limit = std::chrono::milliseconds(120000);
        run.arguments = {"update"};
        return run;
    }

    // The update manager's walk: what it offers installed with Process, the final message closed.
    static std::vector<std::string> UpdateWalk()
    {
        return {"wait \"updateinstaller\"",     "advance 100", "click \"updateinstaller/Process\"",
                "wait \"Information\" 3600000", "advance 100", "click \"Information/Button1\""};
    }

    // The uninstaller's walk: Uninstall clicked, the final message closed.
    static std::vector<std::string> RemoveWalk()
    {
        return {"wait \"uninstaller\"",         "advance 100", "click \"uninstaller/Uninstall\"",
                "wait \"Information\" 3600000", "advance 100", "click \"Information/Button1\""};
    }

    // Runs the packer with the arguments; its output.
    std::string Pack(const std::string& arguments)
    {
        const std::string log = sandbox.Path() + "/ypack.out";
        const std::string command = Quote(YpackPath) + " " + arguments + " >" + Quote(log) + " 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << arguments << ": " << ReadText(log);
        return ReadText(log);
    }

    // A container of the definition over the files, packed by the publisher; its bytes.
    std::string PackItem(const std::string& name, const std::string& definition,
                         const std::map<std::string, std::string>& files)
    {
        const std::string folder = sandbox.Path() + "/publisher/" + name;
        for (const auto& [file, content] : files)
            WriteText(folder + "/src/" + file, content);
        WriteText(folder + "/definition.xml", definition);
        Pack("dat --unsigned " + Quote(folder + "/definition.xml") + " " + Quote(folder + "/src") + " " +
             Quote(folder + "/out"));
        return ReadText(folder + "/out/setup.dat");
    }

    // The item of a signed index for the packed bytes, served under the file name.
    std::string Offer(updatetest::FakeUpdateServer& server, const std::string& name, const std::string& file,
                      const std::string& bytes, const std::string& more)
    {
        const std::string path = sandbox.Path() + "/publisher/" + file + ".ypk";
        WriteText(path, bytes);
        const std::string digest = Pack("digest " + Quote(path)).substr(0, 64);
        server.SetPackage(file, updatetest::Ok(bytes));
        return "<update name=\"" + name + "\" size=\"" + std::to_string(bytes.size()) + "\" filename=\"" +
               file + ".ypk\" sha256=\"" + digest + "\" " + more + "/>";
    }

    // The index of the items, signed with the key the sample was packed with, served.
    void ServeIndex(updatetest::FakeUpdateServer& server, const std::string& items)
    {
        const std::string index = "<index>" + items + "</index>";
        WriteText(sandbox.Path() + "/publisher/index.xml", index);
        Pack("sign " + Quote(sandbox.Path() + "/publisher/index.xml") + " " +
             Quote(SampleDir() + "/publisher.key"));
        server.SetIndex(updatetest::Ok(index));
        server.SetIndexSignature(updatetest::Ok(ReadText(sandbox.Path() + "/publisher/index.xml.sig")));
    }
};

TEST_F(InstallationLife, InstalledUpdatedAndRemovedOnlyTheDocumentedLeftoversRemain)
{
    if (YpackPath == nullptr)
        GTEST_SKIP() << "the build does not name the packer";
    const bool root = geteuid() == 0;
    // The banks go where a user keeps documents: the uninstaller removes folders only inside the
    // installation's main folder or inside the system's folders.
    const std::string main = Chosen("Program");
    const std::string banks = sandbox.Home() + "/Documents/Sampler Banks";
    const std::vector<std::string> system = {sandbox.Root(), sandbox.Home(), sandbox.Home() + "/chosen"};
    const std::map<std::string, std::string> untouched = Snapshot(system);

    // Installed through the wizard: the state records every file in its group's folder.
    const ProgramRun installer = SampleRun();
    const WalkResult installed = RunWalk(sandbox, installer, sampletest::Script(root, main, banks));
    ASSERT_EQ(installed.run.exitCode, 0) << installed.run.errors;
    sampletest::ExpectInstalled(root, main, banks);
    std::vector<std::string> recorded = {main + " : doc/readme.txt", main + " : sampler",
                                         main + "/manual : manual.txt"};
    for (int bank = 1; bank <= 8; ++bank)
        recorded.push_back(banks + " : bank-" + std::to_string(bank) + ".raw");
    std::sort(recorded.begin(), recorded.end());
    EXPECT_EQ(Recorded(main), recorded);

    // The installation asks the server that its state names: here the fake one.
    updatetest::FakeUpdateServer server;
    const std::string statePath = main + "/setup.state";
    PointUpdatesAt(main, server);

    ProgramRun installedCopy = UpdateManagerRun(main);
    const std::vector<std::string> updating = UpdateWalk();
    std::vector<std::string> choosing = updating;
    choosing.insert(choosing.begin() + 2,
                    {"click \"updateinstaller/settings/PackagesListBox\" at 200 8", "key enter"});

    // The publisher's update of the program alone, signed with the key the sample was packed with.
    const std::string sampler = "#!/bin/sh\necho sampler 1.1\n";
    ServeIndex(server, Offer(server, "Sampler 1.1", "sampler11",
                             PackItem("update",
                                      "<install name=\"Sampler 1.1\"><files><file name=\"sampler\" "
                                      "op=\"update\"/></files></install>",
                                      {{"sampler", sampler}}),
                             "time=\"2026-03-01 12:00:00\""));
    WalkResult walk = RunWalk(sandbox, installedCopy, updating);
    ASSERT_EQ(walk.run.exitCode, 0) << walk.run.errors;
    ASSERT_EQ(walk.transcript.size(), updating.size()) << walk.run.errors;
    EXPECT_EQ(ReadText(main + "/sampler"), sampler);
    EXPECT_NE(ReadText(statePath).find("time=\"2026-03-01 12:00:00\""), std::string::npos)
        << ReadText(statePath);
    EXPECT_EQ(Recorded(main), recorded);

    // A package with a tutorial for the program's folder, then one with lessons in a folder of its own.
    struct Package
    {
        const char* file;
        const char* time;
        std::string group;
        std::map<std::string, std::string> files;
        std::string record;
    };
    const Package packages[] = {
        {"tutorial",
         "2026-02-01 12:00:00",
         "<files destination=\"{destination}\"><dir name=\"doc\" op=\"create\"><file name=\"tutorial.txt\" "
         "op=\"create\"/></dir></files>",
         {{"doc/tutorial.txt", "Play a note."}},
         main + " : doc/tutorial.txt"},
        {"lessons",
         "2026-02-02 12:00:00",
         "<files destination=\"{destination}/lessons\"><file name=\"lesson-1.txt\" op=\"create\"/></files>",
         {{"lesson-1.txt", "Loop it."}},
         main + "/lessons : lesson-1.txt"},
    };
    for (const Package& package : packages) {
        const std::string bytes =
            PackItem(package.file,
                     "<install name=\"" + std::string(package.file) + "\">" + package.group + "</install>",
                     package.files);
        ServeIndex(server, Offer(server, package.file, package.file, bytes,
                                 "time=\"" + std::string(package.time) + "\" package=\"1\""));
        walk = RunWalk(sandbox, installedCopy, choosing);
        ASSERT_EQ(walk.run.exitCode, 0) << package.file << ": " << walk.run.errors;
        ASSERT_EQ(walk.transcript.size(), choosing.size()) << package.file << ": " << walk.run.errors;
        EXPECT_NE(ReadText(statePath).find("filename=\"" + std::string(package.file) + ".ypk\""),
                  std::string::npos)
            << ReadText(statePath);
        recorded.push_back(package.record);
        std::sort(recorded.begin(), recorded.end());
        EXPECT_EQ(Recorded(main), recorded) << package.file;
    }
    EXPECT_EQ(ReadText(main + "/doc/tutorial.txt"), "Play a note.");
    EXPECT_EQ(ReadText(main + "/lessons/lesson-1.txt"), "Loop it.");
    EXPECT_EQ(server.Targets(), (std::vector<std::string>{"/sampler/?op=getindex", "/sampler/?op=getindexsig",
                                                          "/sampler/?op=getupdate&updatename=sampler11",
                                                          "/sampler/?op=getindex", "/sampler/?op=getindexsig",
                                                          "/sampler/?op=getupdate&updatename=tutorial",
                                                          "/sampler/?op=getindex", "/sampler/?op=getindexsig",
                                                          "/sampler/?op=getupdate&updatename=lessons"}));
    const std::map<std::string, std::string> before = Snapshot(system);

    // Removed through the installed copy's uninstaller, without reasons: nothing is sent anywhere.
    installedCopy.arguments = {};
    const std::vector<std::string> removing = RemoveWalk();
    const WalkResult removed = RunWalk(sandbox, installedCopy, removing);
    ASSERT_EQ(removed.run.exitCode, 0) << removed.run.errors;
    ASSERT_EQ(removed.transcript.size(), removing.size()) << removed.run.errors;

    // What stays of the installation: the running program alone. Beside it only what the system
    // keeps for itself: its registry store without the product's entry, the remembered folders,
    // and the folders that held them.
    const std::string registry = sandbox.Root() + "/var/lib/yregistry";
    const std::string remembered = S(YDirectorySetupPage::GetDefaultPathsFile());
    const std::map<std::string, std::string> after = Snapshot(system);
    std::vector<std::string> added;
    for (const std::string& change : Changed(untouched, after)) {
        const std::string path = change.substr(2);
        EXPECT_EQ(change[0], '+') << change << ": the system had it before the installation";
        if (path.find("olven sampler") != std::string::npos || path.find("Olven Sampler") != std::string::npos)
            ADD_FAILURE() << change << ": the product's entry stays";
        if (after.at(path) != "/" && path.rfind(registry, 0) != 0)
            added.push_back(path);
    }
    std::vector<std::string> documented = {remembered, main + "/setup"};
    std::sort(documented.begin(), documented.end());
    EXPECT_EQ(added, documented);
    EXPECT_FALSE(IsThere(main + "/doc"));
    EXPECT_FALSE(IsThere(main + "/lessons"));
    EXPECT_FALSE(IsThere(banks));
    // The uninstaller removed only what the installation had made.
    const std::string menu = S(YInstallLinks::GetMenuFolder(root ? 1 : 0)) + "/Olven Sampler";
    const std::string entry = registry + "/software/microsoft/windows/currentversion/uninstall/olven sampler";
    for (const std::string& change : Changed(before, after)) {
        const std::string path = change.substr(2);
        const bool installed = path.rfind(main + "/", 0) == 0 || path.rfind(banks, 0) == 0 ||
                               path.rfind(menu, 0) == 0 || path.rfind(entry, 0) == 0;
        EXPECT_TRUE(change[0] == '-' && installed) << change;
    }
    EXPECT_FALSE(IsThere(statePath));
    YRegistryKey uninstallEntry;
    EXPECT_THROW(uninstallEntry.Open(YRegistryKey::LocalMachine,
                                     YString::Concat(YString(IoTexts::UninstallKey), YString("\\Olven Sampler"))),
                 YException);
    EXPECT_FALSE(IsThere(menu));
}

// Root installs for all users whatever its umask. The whole road (installed, installed again without
// the manual, updated by an update installer into a new folder and by the update manager with a
// package into another): everything the runs made (the files, the folders made on the way, the
// installed setup program and its record, the menu entries, the uninstall entry, the remembered
// folders) may be read by everyone and changed by root alone, and a plain user reads and runs what
// was installed.
TEST_F(InstallationLife, RunAsRootWhatTheInstallationMakesIsForEveryoneWhateverTheUmask)
{
    if (YpackPath == nullptr)
        GTEST_SKIP() << "the build does not name the packer";
    if (geteuid() != 0)
        GTEST_SKIP() << "only root installs for all users";
    const std::string main = Chosen("Program");
    const std::string banks = sandbox.Home() + "/Documents/Sampler Banks";
    const std::vector<std::string> system = {sandbox.Root(), sandbox.Home()};
    const std::string remembered = S(YDirectorySetupPage::GetDefaultPathsFile());

    // The publisher's update installer, signed with the key the sample was packed with.
    const std::string publisher = sandbox.Path() + "/publisher/update-setup";
    WriteText(publisher + "/files/plugins/echo.txt", "An echo.");
    WriteText(publisher + "/install.xml",
              "<install name=\"Olven Sampler\"><updateinformation name=\"Sampler plug-ins\" "
              "time=\"2026-06-01 12:00:00\"/><files destination=\"{destination}/plugins/effects\" "
              "src=\"plugins\"><file name=\"echo.txt\" op=\"create\"/></files></install>");
    const std::string updateSetup = sandbox.Path() + "/download/sampler-plugins";
    fs::create_directories(sandbox.Path() + "/download");
    Pack("pack --key " + Quote(SampleDir() + "/publisher.key") + " --program " + Quote(SetupProgram()) + " " +
         Quote(publisher + "/install.xml") + " " + Quote(publisher + "/files") + " " + Quote(updateSetup));

    for (const mode_t mask : {mode_t(0000), mode_t(0022), mode_t(0077)}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        fs::remove(remembered);
        const std::map<std::string, std::string> untouched = Snapshot(system);
        const auto underMask = [mask](ProgramRun run) {
            run.umask = static_cast<int>(mask);
            return run;
        };
        WalkResult walk = RunWalk(sandbox, underMask(SampleRun()), sampletest::Script(true, main, banks));
        ASSERT_EQ(walk.run.exitCode, 0) << walk.run.errors;
        std::vector<std::string> again = sampletest::Script(true, main, banks);
        again.insert(std::find(again.begin(), again.end(), "wait \"YSetupWindow/components\"") + 1,
                     {"click \"YSetupWindow/components/CheckBox1\"",
                      "expect \"YSetupWindow/components/CheckBox1\" unchecked"});
        walk = RunWalk(sandbox, underMask(SampleRun()), again);
        ASSERT_EQ(walk.run.exitCode, 0) << walk.run.errors;
        ASSERT_FALSE(IsThere(main + "/manual"));

        ProgramRun update;
        update.program = updateSetup;
        update.folder = sandbox.Path();
        update.limit = std::chrono::milliseconds(120000);
        walk = RunWalk(sandbox, underMask(update),
                       {"wait \"updateinstaller\"", "advance 100", "click \"updateinstaller/Process\"",
                        "wait \"Information\" 3600000", "advance 100", "click \"Information/Button1\""});
        ASSERT_EQ(walk.run.exitCode, 0) << walk.run.errors;
        ASSERT_EQ(ReadText(main + "/plugins/effects/echo.txt"), "An echo.");

        updatetest::FakeUpdateServer server;
        PointUpdatesAt(main, server);
        ServeIndex(server,
                   Offer(server, "lessons", "lessons",
                         PackItem("lessons",
                                  "<install name=\"lessons\"><files destination=\"{destination}/lessons/"
                                  "basic\"><file name=\"lesson-1.txt\" op=\"create\"/></files></install>",
                                  {{"lesson-1.txt", "Loop it."}}),
                         "time=\"2026-07-02 12:00:00\" package=\"1\""));
        std::vector<std::string> choosing = UpdateWalk();
        choosing.insert(choosing.begin() + 2,
                        {"click \"updateinstaller/settings/PackagesListBox\" at 200 8", "key enter"});
        walk = RunWalk(sandbox, underMask(UpdateManagerRun(main)), choosing);
        ASSERT_EQ(walk.run.exitCode, 0) << walk.run.errors;
        ASSERT_EQ(ReadText(main + "/lessons/basic/lesson-1.txt"), "Loop it.");

        const std::set<std::string> programs = {main + "/sampler", main + "/setup"};
        int checked = 0;
        for (const std::string& change : Changed(untouched, Snapshot(system))) {
            const std::string path = change.substr(2);
            struct stat made
            {
            };
            if (change[0] != '+' || lstat(path.c_str(), &made) != 0 || S_ISLNK(made.st_mode))
                continue;
            // A lock file is its holder's alone.
            const bool lock = path.size() > 5 && path.compare(path.size() - 5, 5, ".lock") == 0;
            const unsigned mode = S_ISDIR(made.st_mode) || programs.count(path) != 0 ? 0755u
                                  : lock                                             ? 0600u
                                                                                     : 0644u;
            EXPECT_EQ(mode, made.st_mode & 07777) << path;
            ++checked;
        }
        EXPECT_GT(checked, 20);

        // A plain user reads the readme and runs the program (the sandbox's own folder let through).
        fs::permissions(sandbox.Path(), fs::perms(0755));
        const pid_t user = fork();
        ASSERT_GE(user, 0);
        if (user == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(3);
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet < 0 || dup2(quiet, 1) < 0)
                _exit(6);
            if (ReadText(main + "/doc/readme.txt").empty())
                _exit(4);
            const std::string sampler = main + "/sampler";
            execl(sampler.c_str(), sampler.c_str(), static_cast<char*>(nullptr));
            _exit(5);
        }
        int status = 0;
        ASSERT_EQ(waitpid(user, &status, 0), user);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        fs::permissions(sandbox.Path(), fs::perms(0700));

        // Removed again, for the next umask.
        const std::vector<std::string> removing = {
            "wait \"uninstaller\"",         "advance 100", "click \"uninstaller/Uninstall\"",
            "wait \"Information\" 3600000", "advance 100", "click \"Information/Button1\""};
        ProgramRun uninstaller = UpdateManagerRun(main);
        uninstaller.arguments = {};
        walk = RunWalk(sandbox, underMask(uninstaller), removing);
        ASSERT_EQ(walk.run.exitCode, 0) << walk.run.errors;
        fs::remove_all(main);
    }
}

// Root under umask 077, started through sudo from a folder only root may read: what setup writes is
// for everyone, but every program setup starts (a closing step's program as root, the desktop's
// opener handed the readme as the user who ran sudo, an update installer's program, the update
// manager's item's program) begins with the umask setup was started with, in the folder of what it
// was handed, with nothing of setup's: no handler, no blocked signal, no descriptor but standard
// input, output and error (the opener cannot read the installer through one).
TEST_F(InstallationLife, EveryProgramSetupStartsBeginsWithItsUmaskAndNothingOfSetupsOwn)
{
    if (YpackPath == nullptr)
        GTEST_SKIP() << "the build does not name the packer";
    if (geteuid() != 0)
        GTEST_SKIP() << "only root sets the modes of an installation for all users";
    const std::string ignoredByCaller = startedtest::OwnStatus("SigIgn");
    // The records lie where the opener, run as nobody, may write them.
    char pattern[] = "/tmp/yumask-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string shared = pattern;
    chmod(shared.c_str(), 0777);
    WriteText(shared + "/bin/xdg-open", startedtest::ProbeProgram(shared + "/opener"));
    chmod((shared + "/bin").c_str(), 0755);
    chmod((shared + "/bin/xdg-open").c_str(), 0755);
    updatetest::FakeUpdateServer server;

    const std::string files = sandbox.Path() + "/probe/files";
    WriteText(files + "/program/probe", startedtest::ProbeProgram(shared + "/program"));
    fs::permissions(files + "/program/probe", fs::perms(0755));
    WriteText(files + "/program/readme.txt", "Read me.");
    WriteText(
        sandbox.Path() + "/probe/install.xml",
        "<install name=\"Probe\" time=\"2026-01-01 12:00:00\" unsignedupdates=\"1\" updateaddress=\"" +
            server.HostPort() +
            "/probe\">\n"
            "  <directory id=\"destination\" name=\"Program\" default=\"{programfiles}/Probe\"/>\n"
            "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n"
            "    <file name=\"probe\" op=\"create\"/><file name=\"readme.txt\" op=\"create\"/></files>\n"
            "  <onsuccess><execute destination=\"{destination}/probe\" wait=\"1\"/>"
            "<execute destination=\"{destination}/readme.txt\" wait=\"1\"/><info "
            "type=\"success\"/></onsuccess>\n"
            "</install>\n");
    // Only root may read the folder of the installers.
    const std::string download = sandbox.Path() + "/download";
    fs::create_directories(download);
    chmod(download.c_str(), 0700);
    const std::string installer = download + "/probe-setup";
    Pack("pack --unsigned --program " + Quote(SetupProgram()) + " " + Quote(sandbox.Path() + "/probe/install.xml") +
         " " + Quote(files) + " " + Quote(installer));

    // An update installer whose item starts a program it installs.
    const std::string updateFiles = sandbox.Path() + "/update/files";
    WriteText(updateFiles + "/probe-update", startedtest::ProbeProgram(shared + "/update"));
    fs::permissions(updateFiles + "/probe-update", fs::perms(0755));
    WriteText(sandbox.Path() + "/update/install.xml",
              "<install name=\"Probe\"><updateinformation name=\"Probe update\" time=\"2026-06-01 12:00:00\" "
              "execute=\"probe-update\"/><files destination=\"{destination}\"><file name=\"probe-update\" "
              "op=\"create\"/></files></install>");
    const std::string updateSetup = download + "/probe-update-setup";
    Pack("pack --unsigned --program " + Quote(SetupProgram()) + " " +
         Quote(sandbox.Path() + "/update/install.xml") + " " + Quote(updateFiles) + " " + Quote(updateSetup));

    // An update of the update manager's whose item does the same.
    const std::string package = PackItem("manager",
                                         "<install name=\"Probe tools\"><files><file name=\"probe-manager\" "
                                         "op=\"create\"/></files></install>",
                                         {{"probe-manager", startedtest::ProbeProgram(shared + "/manager")}});
    server.SetPackage("probetools", updatetest::Ok(package));
    server.SetIndex(
        updatetest::Ok("<index><update name=\"Probe tools\" time=\"2026-07-01 12:00:00\" size=\"" +
                       std::to_string(package.size()) +
                       "\" filename=\"probetools.ypk\" execute=\"probe-manager\"/></index>"));

    const std::string main = Chosen("Probe");
    const auto underMask = [](ProgramRun run) {
        run.umask = 0077;
        return run;
    };
    ProgramRun run;
    run.program = installer;
    run.folder = sandbox.Path();
    run.limit = std::chrono::milliseconds(120000);
    const char* path = std::getenv("PATH");
    run.environment = {"SUDO_UID=65534", "SUDO_GID=65534",
                       "PATH=" + shared + "/bin:" + (path != nullptr ? path : "/usr/bin:/bin")};
    // The opener, as nobody, changes into the readme's folder.
    fs::permissions(sandbox.Path(), fs::perms(0755));
    WalkResult walk =
        RunWalk(sandbox, underMask(run),
                {"wait \"YSetupWindow/components\"", "click \"YSetupWindow/Next\"",
                 "wait \"YSetupWindow/directories\"", "click \"YSetupWindow/directories/destination\"",
                 "key ctrl+a", "type \"" + main + "\"", "click \"YSetupWindow/Next\"",
                 "wait \"YSetupWindow/onsuccess\" 3600000", "advance 100", "click \"YSetupWindow/Exit\""});
    fs::permissions(sandbox.Path(), fs::perms(0700));
    ASSERT_EQ(walk.run.exitCode, 0) << walk.run.errors;
    ProgramRun update = run;
    update.program = updateSetup;
    update.environment = {};
    walk = RunWalk(sandbox, underMask(update), UpdateWalk());
    ASSERT_EQ(walk.run.exitCode, 0) << walk.run.errors;
    walk = RunWalk(sandbox, underMask(UpdateManagerRun(main)), UpdateWalk());
    ASSERT_EQ(walk.run.exitCode, 0) << walk.run.errors;

    const struct
    {
        const char* route;
        const char* record;
        const char* uid;
    } routes[] = {
        {"a closing step's program", "program", "0"},
        {"the opener as the user who ran sudo", "opener", "65534"},
        {"an update installer's program", "update", "0"},
        {"the update manager's item's program", "manager", "0"},
    };
    for (const auto& route : routes) {
        const startedtest::Began began = startedtest::ReadBegan(shared + "/" + route.record);
        EXPECT_EQ(began.uid, route.uid) << route.route;
        EXPECT_EQ(began.folder, main) << route.route;
        EXPECT_EQ(began.Settings(), startedtest::CleanSettings("0077", ignoredByCaller))
            << route.route << ": " << began.targets;
    }
    // What setup wrote itself is for everyone.
    struct stat made
    {
    };
    ASSERT_EQ(stat((main + "/readme.txt").c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0644u);
    ASSERT_EQ(stat(main.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0755u);
    fs::remove_all(shared);
}

// A person installs the sample twice with the same choices and then removes it: what the first
// run made stays recorded, so only the documented leftovers remain.
TEST_F(InstallationLife, InstalledTwiceAndRemovedOnlyTheDocumentedLeftoversRemain)
{
    const bool root = geteuid() == 0;
    const std::string main = Chosen("Program");
    const std::string banks = sandbox.Home() + "/Documents/Sampler Banks";
    const std::vector<std::string> system = {sandbox.Root(), sandbox.Home(), sandbox.Home() + "/chosen"};
    const std::map<std::string, std::string> untouched = Snapshot(system);
    for (int run = 1; run <= 2; ++run) {
        const WalkResult installed = RunWalk(sandbox, SampleRun(), sampletest::Script(root, main, banks));
        ASSERT_EQ(installed.run.exitCode, 0) << "run " << run << ": " << installed.run.errors;
        sampletest::ExpectInstalled(root, main, banks);
    }

    ProgramRun installedCopy = UpdateManagerRun(main);
    installedCopy.arguments = {};
    const std::vector<std::string> removing = {
        "wait \"uninstaller\"",         "advance 100", "click \"uninstaller/Uninstall\"",
        "wait \"Information\" 3600000", "advance 100", "click \"Information/Button1\""};
    const WalkResult removed = RunWalk(sandbox, installedCopy, removing);
    ASSERT_EQ(removed.run.exitCode, 0) << removed.run.errors;

    // What stays: the running program in its folder, the remembered folders, the system's store
    // and menu folder, and the folders above all of them and above the chosen ones.
    const std::string registry = sandbox.Root() + "/var/lib/yregistry";
    const std::string remembered = S(YDirectorySetupPage::GetDefaultPathsFile());
    const std::string menu = S(YInstallLinks::GetMenuFolder(root ? 1 : 0));
    const std::string kept[] = {main, banks, remembered, menu, registry};
    std::vector<std::string> added;
    for (const std::string& change : Changed(untouched, Snapshot(system))) {
        const std::string path = change.substr(2);
        EXPECT_EQ(change[0], '+') << change;
        const bool above = std::any_of(std::begin(kept), std::end(kept), [&](const std::string& folder) {
            return folder.rfind(path + "/", 0) == 0;
        });
        if (!above && path.rfind(registry, 0) != 0 && path != menu)
            added.push_back(path);
    }
    std::vector<std::string> documented = {main, main + "/setup", remembered};
    std::sort(documented.begin(), documented.end());
    EXPECT_EQ(added, documented);
}

// A product of an author's own, written from docs/definition.md's tables and walked with the
// captions and ids of docs/walks.md: packed with the checks, installed as a user where no desktop
// folder exists yet and where the templates folder holds a file of the user's, updated, removed.
TEST_F(InstallationLife, AnotherProductWalkedFromTheDocsLeavesOnlyTheDocumentedLeftovers)
{
    if (YpackPath == nullptr)
        GTEST_SKIP() << "the build does not name the packer";
    const bool root = geteuid() == 0;
    const std::string files = sandbox.Path() + "/quill/files";
    WriteText(files + "/licence.txt", "Use it well.");
    WriteText(files + "/program/quill", "#!/bin/sh\necho quill 1.0\n");
    fs::permissions(files + "/program/quill", fs::perms(0755));
    WriteText(files + "/templates/meeting notes.md", "# Meeting\n");
    std::string papers;
    for (int i = 1; i <= 29; ++i) {
        const std::string name = "paper " + std::to_string(i) + ".txt";
        WriteText(files + "/stationery/Papers and Pads/" + name, name);
        papers += "<file name=\"" + name + "\" op=\"create\"/>";
    }
    WriteText(files + "/stationery/Papers and Pads/Caf\xC3\xA9 menu.txt", "soup");
    papers += "<file name=\"Caf\xC3\xA9 menu.txt\" op=\"create\"/>";
    const std::string definition =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<install name=\"Quill Notes\" id=\"quillnotes\" time=\"2026-04-01 09:00:00\" "
        "updateaddress=\"127.0.0.1:9/quill\">\n"
        "  <onstart><info type=\"introduction\"/></onstart>\n"
        "  <licence name=\"licence.txt\"/>\n"
        "  <directory id=\"destination\" name=\"Program folder\" default=\"{programfiles}/Quill Notes\"/>\n"
        "  <directory id=\"templates\" name=\"Templates\" default=\"{userdocuments}/Quill Notes Templates\"/>\n"
        "  <files name=\"Quill Notes\" required=\"1\" destination=\"{destination}\" src=\"program\">\n"
        "    <file name=\"quill\" op=\"create\"/></files>\n"
        "  <files name=\"Templates\" destination=\"{templates}\" src=\"templates\">\n"
        "    <file name=\"meeting notes.md\" op=\"create\"/></files>\n"
        "  <files name=\"Stationery\" destination=\"{destination}/stationery\" src=\"stationery\">\n"
        "    <dir name=\"Papers and Pads\" op=\"create\">" + papers + "</dir></files>\n"
        "  <shortcutdirectory name=\"Quill Notes\"><shortcut name=\"Uninstall Quill Notes\" preset=\"uninstall\"/>"
        "</shortcutdirectory>\n"
        "  <shortcut name=\"Quill Notes\" destination=\"{destination}/quill\" desktop=\"1\">Notes</shortcut>\n"
        "  <onsuccess><info type=\"success\"/></onsuccess>\n"
        "  <onerror><info type=\"error\"/></onerror>\n"
        "</install>\n";
    WriteText(sandbox.Path() + "/quill/install.xml", definition);
    const std::string installer = sandbox.Path() + "/download/quill-setup";
    fs::create_directories(sandbox.Path() + "/download");
    Pack("pack --program " + Quote(SetupProgram()) + " --key " + Quote(SampleDir() + "/publisher.key") + " " +
         Quote(sandbox.Path() + "/quill/install.xml") + " " + Quote(files) + " " + Quote(installer));

    // The user's templates folder, with a file of the name the product brings; no desktop folder.
    const std::string templates = sandbox.Home() + "/Documents/Quill Notes Templates";
    WriteText(templates + "/meeting notes.md", "the user's notes");
    const std::string desktop = sandbox.Home() + "/Desktop";
    ASSERT_FALSE(IsThere(desktop));
    const std::vector<std::string> system = {sandbox.Root(), sandbox.Home(), sandbox.Home() + "/chosen"};
    const std::map<std::string, std::string> untouched = Snapshot(system);

    const std::string main = Chosen("Quill Notes");
    const std::vector<std::string> installing = {
        "wait \"Quill Notes installer\"",
        "wait \"YSetupWindow/onstart\"",
        "click \"YSetupWindow/Next\"",
        "wait \"YSetupWindow/licence\"",
        "click \"YSetupWindow/licence/licenceagree\"",
        "click \"YSetupWindow/Next\"",
        "wait \"YSetupWindow/components\"",
        "click \"YSetupWindow/Next\"",
        "wait \"YSetupWindow/directories\"",
        "click \"YSetupWindow/directories/destination\"",
        "key ctrl+a",
        "type \"" + main + "\"",
        "click \"YSetupWindow/Next\"",
        "wait \"YSetupWindow/onsuccess\" 3600000",
        "advance 100",
        "click \"YSetupWindow/Exit\"",
    };
    ProgramRun run;
    run.program = installer;
    run.folder = sandbox.Path() + "/download";
    run.limit = std::chrono::milliseconds(120000);
    const WalkResult installed = RunWalk(sandbox, run, installing);
    ASSERT_EQ(installed.run.exitCode, 0) << installed.run.errors;
    ASSERT_EQ(installed.transcript.size(), installing.size()) << installed.run.errors;
    EXPECT_EQ(ReadText(main + "/stationery/Papers and Pads/Caf\xC3\xA9 menu.txt"), "soup");
    EXPECT_EQ(Tree(main + "/stationery/Papers and Pads").size(), 30u);
    EXPECT_EQ(ReadText(templates + "/meeting notes.md"), "# Meeting\n") << "a rewritable group replaces it";
    EXPECT_TRUE(IsThere(desktop + "/Quill Notes.desktop")) << "the desktop folder is made";

    // One update from the server the state names, through the update manager's documented walk.
    updatetest::FakeUpdateServer server;
    PointUpdatesAt(main, server, "quill");
    const std::string quill11 = "#!/bin/sh\necho quill 1.1\n";
    ServeIndex(server, Offer(server, "Quill Notes 1.1", "quill11",
                             PackItem("quill11",
                                      "<install name=\"Quill Notes 1.1\"><files destination=\"{destination}\">"
                                      "<file name=\"quill\" op=\"update\"/></files></install>",
                                      {{"quill", quill11}}),
                             "time=\"2026-05-01 09:00:00\""));
    ProgramRun installedCopy = UpdateManagerRun(main);
    const std::vector<std::string> updating = {"wait \"Quill Notes update manager\"", "advance 100",
                                               "click \"updateinstaller/Process\"",
                                               "wait \"Information\" 3600000",   "advance 100",
                                               "click \"Information/Button1\""};
    const WalkResult updated = RunWalk(sandbox, installedCopy, updating);
    ASSERT_EQ(updated.run.exitCode, 0) << updated.run.errors;
    ASSERT_EQ(updated.transcript.size(), updating.size()) << updated.run.errors;
    EXPECT_EQ(ReadText(main + "/quill"), quill11);

    installedCopy.arguments = {};
    const std::vector<std::string> removing = {"wait \"Quill Notes uninstaller\"", "advance 100",
                                               "click \"uninstaller/Uninstall\"",
                                               "wait \"Information\" 3600000",    "advance 100",
                                               "click \"Information/Button1\""};
    const WalkResult removed = RunWalk(sandbox, installedCopy, removing);
    ASSERT_EQ(removed.run.exitCode, 0) << removed.run.errors;
    ASSERT_EQ(removed.transcript.size(), removing.size()) << removed.run.errors;

    // README's leftovers: the running setup, the folders above the chosen ones, the menu folder,
    // the store's lock file and empty key folders; the user's templates folder stays, the desktop
    // folder that the installation made goes. Nothing else that was there before has changed.
    EXPECT_TRUE(IsThere(templates));
    EXPECT_FALSE(IsThere(templates + "/meeting notes.md"));
    EXPECT_FALSE(IsThere(desktop));
    const std::string registry =
        root ? sandbox.Root() + "/var/lib/yregistry" : sandbox.Home() + "/.local/share/yregistry/machine";
    std::vector<std::string> added;
    for (const std::string& change : Changed(untouched, Snapshot(system))) {
        const std::string path = change.substr(2);
        if (change[0] != '+' || fs::is_directory(path))
            continue;
        if (path.rfind(registry, 0) == 0)
            EXPECT_TRUE(path == registry + ".lock" || fs::path(path).filename() == "values.xml") << path;
        else
            added.push_back(path);
    }
    std::vector<std::string> documented = {S(YDirectorySetupPage::GetDefaultPathsFile()), main + "/setup"};
    std::sort(documented.begin(), documented.end());
    EXPECT_EQ(added, documented);
}

// What docs/walks.md tells of the ends a new user's walk meets, walked as it says: the readme's box
// after Exit as root, the second row of the update manager's packages, and the uninstaller's word
// on where the reasons go.
TEST_F(InstallationLife, AWalkAsTheDocsSayEndsPastTheReadmeChoosesTheSecondPackageAndReadsTheNotice)
{
    const bool root = geteuid() == 0;
    const std::string main = Chosen("Program");
    const std::string banks = Chosen("Banks");
    std::vector<std::string> installing = sampletest::Script(false, main, banks);
    if (root) {
        std::string box = IoTexts::NotOpenedAsAdministrator;
        box.replace(box.find("{0}"), 3, main + "/doc/readme.txt");
        installing.insert(installing.end(),
                          {"wait \"Information\"", "expect \"Information/Info\" text \"" + box + "\"",
                           "click \"Information/Button1\""});
    }
    installing.push_back("wait gone \"YSetupWindow\"");
    const WalkResult installed = RunWalk(sandbox, SampleRun(), installing);
    ASSERT_EQ(installed.run.exitCode, 0) << installed.run.errors;
    ASSERT_EQ(installed.transcript.size(), installing.size()) << installed.run.errors;

    updatetest::FakeUpdateServer server;
    PointUpdatesAt(main, server);
    std::string offers;
    for (const char* name : {"tutorial", "lessons"}) {
        const std::string bytes =
            PackItem(name,
                     "<install name=\"" + std::string(name) + "\"><files destination=\"" +
                         "{destination}\"><file name=\"" + name + ".txt\" op=\"create\"/></files></install>",
                     {{std::string(name) + ".txt", name}});
        offers += Offer(server, name, name, bytes, "time=\"2026-02-01 12:00:00\" package=\"1\"");
    }
    ServeIndex(server, offers);
    std::vector<std::string> choosing = UpdateWalk();
    choosing.insert(choosing.begin() + 2,
                    {"click \"updateinstaller/settings/PackagesListBox\" at 200 8", "key down", "key enter"});
    ProgramRun installedCopy = UpdateManagerRun(main);
    const WalkResult updated = RunWalk(sandbox, installedCopy, choosing);
    ASSERT_EQ(updated.run.exitCode, 0) << updated.run.errors;
    ASSERT_EQ(updated.transcript.size(), choosing.size()) << updated.run.errors;
    EXPECT_FALSE(IsThere(main + "/tutorial.txt"));
    EXPECT_EQ(ReadText(main + "/lessons.txt"), "lessons");

    installedCopy.arguments = {};
    std::vector<std::string> removing = RemoveWalk();
    removing.insert(removing.begin() + 1, std::string("expect \"uninstaller/notice\" text \"") +
                                              InstallerUiTexts::NoticeWithoutHost + "\"");
    const WalkResult removed = RunWalk(sandbox, installedCopy, removing);
    ASSERT_EQ(removed.run.exitCode, 0) << removed.run.errors;
    ASSERT_EQ(removed.transcript.size(), removing.size()) << removed.run.errors;
    EXPECT_FALSE(IsThere(main + "/lessons.txt"));
}

// The example of docs/updates.md, played as a publisher follows it: its package definition packed
// over a new program, its index given the package's size and digest and signed with the sample's
// key, served under the sample's request path; the installed sample takes the update.
TEST_F(InstallationLife, TheDocumentedUpdateExampleUpdatesTheInstalledSample)
{
    if (YpackPath == nullptr)
        GTEST_SKIP() << "the build does not name the packer";
    // The XML block that follows "<!-- example: NAME -->" in the reference.
    const std::string reference = ReadText(std::string(Y_DOCS_DIR) + "/updates.md");
    const auto example = [&](const std::string& name) {
        const size_t mark = reference.find("<!-- example: " + name + " -->");
        EXPECT_NE(mark, std::string::npos) << name;
        const size_t start = reference.find("```xml\n", mark) + 7;
        return reference.substr(start, reference.find("```", start) - start);
    };
    const bool root = geteuid() == 0;
    const std::string main = Chosen("Program");
    const WalkResult installed =
        RunWalk(sandbox, SampleRun(), sampletest::Script(root, main, Chosen("Banks")));
    ASSERT_EQ(installed.run.exitCode, 0) << installed.run.errors;

    updatetest::FakeUpdateServer server;
    const std::string statePath = main + "/setup.state";
    PointUpdatesAt(main, server);

    const std::string sampler = "#!/bin/sh\necho sampler 1.1\n";
    const std::string package = PackItem("fix", example("fix/install.xml"), {{"sampler", sampler}});
    WriteText(sandbox.Path() + "/site/sampler11.ypk", package);
    const std::string digest = Pack("digest " + Quote(sandbox.Path() + "/site/sampler11.ypk")).substr(0, 64);
    std::string index = example("site/index.xml");
    index = std::regex_replace(index, std::regex("size=\"[0-9]+\""),
                               "size=\"" + std::to_string(package.size()) + "\"");
    index = std::regex_replace(index, std::regex("sha256=\"[0-9a-f]{64}\""), "sha256=\"" + digest + "\"");
    WriteText(sandbox.Path() + "/site/index.xml", index);
    Pack("sign " + Quote(sandbox.Path() + "/site/index.xml") + " " + Quote(SampleDir() + "/publisher.key"));
    server.SetIndex(updatetest::Ok(index));
    server.SetIndexSignature(updatetest::Ok(ReadText(sandbox.Path() + "/site/index.xml.sig")));
    server.SetPackage("sampler11", updatetest::Ok(package));

    ProgramRun installedCopy = UpdateManagerRun(main);
    const std::vector<std::string> updating = UpdateWalk();
    const WalkResult walk = RunWalk(sandbox, installedCopy, updating);
    ASSERT_EQ(walk.run.exitCode, 0) << walk.run.errors;
    EXPECT_EQ(walk.transcript.size(), updating.size()) << walk.run.errors;
    EXPECT_EQ(ReadText(main + "/sampler"), sampler);
    EXPECT_NE(ReadText(statePath).find("time=\"2026-03-01 12:00:00\""), std::string::npos)
        << ReadText(statePath);
}

// A person copies the installed folder and updates the copy, then moves the folder, updates it,
// installs the same build again into it and removes it: every run works on the folder its record
// lies in, and the removal leaves only what README names.
TEST_F(InstallationLife, ACopiedOrMovedFolderIsChangedOnlyWhereItsRecordLies)
{
    if (YpackPath == nullptr)
        GTEST_SKIP() << "the build does not name the packer";
    const bool root = geteuid() == 0;
    const std::string main = Chosen("Program");
    const std::string banks = sandbox.Home() + "/Documents/Sampler Banks";
    const std::vector<std::string> system = {sandbox.Root(), sandbox.Home()};
    const std::map<std::string, std::string> untouched = Snapshot(system);
    WalkResult walk = RunWalk(sandbox, SampleRun(), sampletest::Script(root, main, banks));
    ASSERT_EQ(walk.run.exitCode, 0) << walk.run.errors;

    updatetest::FakeUpdateServer server;
    PointUpdatesAt(main, server);
    ServeIndex(server, Offer(server, "Fix 1", "fix1",
                             PackItem("fix1",
                                      "<install name=\"Fix 1\"><files><file name=\"x.txt\" op=\"create\"/>"
                                      "</files></install>",
                                      {{"x.txt", "fixed"}}),
                             "time=\"2026-03-01 12:00:00\""));

    // The copy's record names the original, which is there: refused before the server is asked.
    const std::string copy = Chosen("Copy");
    ASSERT_EQ(std::system(("cp -a " + Quote(main) + " " + Quote(copy)).c_str()), 0);
    const std::vector<std::string> closeTheBox = {
        "wait \"Error\"",
        "expect \"Error/Info\" text \"The installation state names the main folder \\\"" + main +
            "\\\", which is not the folder it lies in: it is not this installation's folder. Nothing was "
            "changed.\"",
        "advance 100", "click \"Error/Button1\""};
    walk = RunWalk(sandbox, UpdateManagerRun(copy), closeTheBox);
    EXPECT_EQ(walk.run.exitCode, 1) << walk.run.errors;
    EXPECT_EQ(walk.transcript.size(), closeTheBox.size()) << walk.run.errors;
    EXPECT_FALSE(IsThere(main + "/x.txt"));
    EXPECT_FALSE(IsThere(copy + "/x.txt"));
    EXPECT_TRUE(server.Targets().empty());
    fs::remove_all(copy);

    // Moved: the update goes where the record lies, and the folder it named is not made again.
    const std::string moved = Chosen("Moved");
    fs::rename(main, moved);
    walk = RunWalk(sandbox, UpdateManagerRun(moved), UpdateWalk());
    ASSERT_EQ(walk.run.exitCode, 0) << walk.run.errors;
    EXPECT_EQ(ReadText(moved + "/x.txt"), "fixed");
    EXPECT_FALSE(IsThere(main));
    EXPECT_NE(ReadText(moved + "/setup.state").find("mainpath=\"" + moved + "\""), std::string::npos);

    // The same build again into the moved folder takes its record as this installation's.
    walk = RunWalk(sandbox, SampleRun(), sampletest::Script(root, moved, banks));
    ASSERT_EQ(walk.run.exitCode, 0) << walk.run.errors;
    sampletest::ExpectInstalled(root, moved, banks);

    ProgramRun uninstaller = UpdateManagerRun(moved);
    uninstaller.arguments = {};
    const std::vector<std::string> removing = {
        "wait \"uninstaller\"",         "advance 100", "click \"uninstaller/Uninstall\"",
        "wait \"Information\" 3600000", "advance 100", "click \"Information/Button1\""};
    walk = RunWalk(sandbox, uninstaller, removing);
    ASSERT_EQ(walk.run.exitCode, 0) << walk.run.errors;

    // What stays: the running program in its folder, the remembered folders, the system's store and
    // menu folder, and the folders above them.
    const std::string registry = sandbox.Root() + "/var/lib/yregistry";
    const std::string remembered = S(YDirectorySetupPage::GetDefaultPathsFile());
    const std::string menu = S(YInstallLinks::GetMenuFolder(root ? 1 : 0));
    const std::string kept[] = {moved, banks, remembered, menu, registry};
    std::vector<std::string> added;
    for (const std::string& change : Changed(untouched, Snapshot(system))) {
        const std::string path = change.substr(2);
        EXPECT_EQ(change[0], '+') << change;
        const bool above = std::any_of(std::begin(kept), std::end(kept), [&](const std::string& folder) {
            return folder.rfind(path + "/", 0) == 0;
        });
        if (!above && path.rfind(registry, 0) != 0 && path != menu)
            added.push_back(path);
    }
    std::vector<std::string> documented = {moved, moved + "/setup", remembered};
    std::sort(documented.begin(), documented.end());
    EXPECT_EQ(added, documented);
}

} // namespace
