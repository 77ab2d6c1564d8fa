// Updates and packages installed by the update manager into the installation: the files in the
// folders that the installation chose, the record in "setup.state", the note, the restart and
// the program of an item, the cut of a last file name from a folder, groups the package does not
// have, damaged and hostile packages, a failure between two items, and package bodies held to
// their size.
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UpdateTestSupport.h"
#include "core/YFileInProgress.h"
#include "core/YSettings.h"
#include "installer/InstallerTexts.h"
#include "installer/ThreadTestSupport.h"
#include "installer/YInstallThread.h"
#include "installer/YUninstallThread.h"
#include "installer_ui/InstallerUiTexts.h"
#include "io/IoTexts.h"
#include "io/YMessageService.h"
#include "io/YStdFileStream.h"
#include "widgets/YButton.h"
#include "widgets/YProgressBar.h"
#include "xml/YXmlItem.h"

namespace {

namespace fs = std::filesystem;
namespace T = InstallerUiTexts;
using updatetest::Index;
using updatetest::ReadText;
using updatetest::S;
using updatetest::UpdateTest;
using updatetest::WriteText;
using updatetest::Y;

using Files = std::map<std::string, std::string>;

constexpr const char* Installed = "2013-09-16 07:05:03";

class PackageInstallationThreads : public UpdateTest
{
protected:
    ~PackageInstallationThreads() override { YFile::SetFaultHook(nullptr); }

    // Packs a package of the groups and the stored files and serves it under the update name.
    void ServePackage(const std::string& updateName, const std::string& groups, const Files& files)
    {
        Pack("name=\"" + updateName + "\"", groups, files);
        ServeBody(updateName, ReadText(payload->Path()));
    }

    // A package's group of the entries for the folder "program" in the installation's folder.
    std::string ProgramGroup(const std::string& entries) const
    {
        return "<files destination=\"" + folder + "/program\">" + entries + "</files>";
    }

    // The state installed at the usual time with the groups, kept to compare with later.
    void Install(const std::string& groups)
    {
        WriteServedState(Installed, groups);
        stateBefore = ReadText(folder + "/setup.state");
    }

    std::unique_ptr<YXmlItem> State() const
    {
        auto state = std::make_unique<YXmlItem>();
        state->LoadFromFile(Y(folder + "/setup.state"));
        return state;
    }
    static std::string Attribute(const YXmlItem& item, const char* name)
    {
        return S(item.GetAttribute(Y(name), YString()));
    }
    // The "currentpath" of the state's groups and their copies, in document order.
    std::vector<std::string> CurrentPaths() const
    {
        std::vector<std::string> paths;
        const std::unique_ptr<YXmlItem> state = State();
        for (const YXmlItem* group : state->GetSubItems()) {
            if (S(group->name) != "files")
                continue;
            paths.push_back(Attribute(*group, "currentpath"));
            for (const YXmlItem* copy : group->GetSubItems())
                if (S(copy->name) == "copy")
                    paths.push_back(Attribute(*copy, "currentpath"));
        }
        return paths;
    }

    // Each group of the state as "<folder>:" followed by " <path>=<filesize>" for each of its files,
    // in document order.
    std::vector<std::string> Records() const
    {
        std::vector<std::string> records;
        std::function<void(const YXmlItem&, const std::string&, std::string&)> walk =
            [&](const YXmlItem& item, const std::string& prefix, std::string& record) {
                for (const YXmlItem* entry : item.GetSubItems()) {
                    const std::string path = prefix + Attribute(*entry, "name");
                    if (S(entry->name) == "file")
                        record += " " + path + "=" + Attribute(*entry, "filesize");
                    else if (S(entry->name) == "dir")
                        walk(*entry, path + "/", record);
                }
            };
        const std::unique_ptr<YXmlItem> state = State();
        for (const YXmlItem* group : state->GetSubItems()) {
            if (S(group->name) != "files")
                continue;
            std::string record = Attribute(*group, "currentpath") + ":";
            walk(*group, "", record);
            records.push_back(record);
        }
        return records;
    }

    // Waits for the box whose text begins with the start and clicks its first button.
    YStepEngine::Step AnswerStartingWith(const std::string& start)
    {
        return {"a box beginning \"" + start + "\"", [this, start] {
                    const std::string shown = ShownBox();
                    return !shown.empty() && shown.rfind(start, 0) == 0;
                },
                [this] {
                    KeepBox(ShownBox());
                    Click(Find<YMessageDialogWindow>()->GetButton(0));
                }};
    }

    // The list mode with the packages' rows checked, answering the boxes as the steps say.
    void RunAll(std::vector<YStepEngine::Step> after, std::vector<int32_t> checked = {})
    {
        YUpdateInstallerWindow window(nullptr);
        Process(window, checked, std::move(after));
        result = window.GetModalResult();
        exitCode = window.GetProcessingThread().GetExitCode();
    }

    // Runs the uninstaller over the record, as a user's installation; how many files or links stayed.
    int32_t Uninstall() const
    {
        std::string record = ReadText(folder + "/setup.state");
        record.replace(record.find(" name=\"Demo\""), 0, " adminrights=\"0\"");
        WriteText(folder + "/setup.state", record);
        threadtest::FakeUninstallWindow uninstaller(folder);
        YUninstallThread removal;
        removal.window = &uninstaller;
        threadtest::RunToFinish(removal);
        return removal.GetErrors();
    }

    std::string stateBefore;
    int32_t result = -1;
    int32_t exitCode = -1;
};

TEST_F(PackageInstallationThreads, TwoUpdatesAndACheckedPackageLandInTheChosenFoldersAndAreRecorded)
{
    const std::string program = folder + "/program";
    const std::string data = sandbox.Path() + "/data";
    Install("<directory id=\"destination\" path=\"" + program + "\"/><directory id=\"store\" path=\"" + data +
            "\"/><files enabled=\"1\" destination=\"{destination}\" currentpath=\"" + program +
            "\"><file name=\"old.txt\" op=\"create\"/></files><files enabled=\"1\" destination=\"{store}\" "
            "currentpath=\"" +
            data + "\"/>");
    ServePackage("Alpha", "<files destination=\"{destination}\"><file name=\"a.txt\" op=\"create\"/></files>",
                 {{"a.txt", "alpha"}});
    ServePackage(
        "Beta",
        "<files destination=\"{destination}\"><file name=\"a.txt\" op=\"create\" src=\"a2.txt\"/><dir "
        "name=\"docs\" op=\"create\"><file name=\"b.txt\" op=\"create\" src=\"b.txt\"/></dir></files><files "
        "destination=\"{store}\"><file name=\"d.txt\" op=\"create\"/></files>",
        {{"a2.txt", "alpha 2"}, {"b.txt", "beta"}, {"d.txt", "data"}});
    // The package's program writes where it runs, the main folder, and is waited for; it is no part
    // of the walk of the program that installs it.
    sandbox.Set(IoTexts::WalkScriptVariable, sandbox.Path() + "/walk");
    sandbox.Set(IoTexts::WindowSystemVariable, "offscreen");
    const std::string tool = "#!/bin/sh\necho \"ran${YUI_SCRIPT+ YUI_SCRIPT}${YWINDOW_SYSTEM+ "
                             "YWINDOW_SYSTEM}\" >\"$PWD/ran.txt\"\n";
    ServePackage("Gamma",
                 "<files destination=\"{destination}\"><file name=\"tool.sh\" op=\"create\"/></files>",
                 {{"tool.sh", tool}});
    server.SetIndex(updatetest::Ok(Index({
        SizedItem("Alpha", "2014-01-01 00:00:00", "showinfo=\"&lt;b&gt;Restart the synth.&lt;/b&gt;\""),
        SizedItem("Beta", "2014-02-01 00:00:00"),
        SizedItem("Gamma", "2014-03-01 00:00:00", "package=\"1\" execute=\"program/tool.sh\"", "The tool."),
    })));
    RunAll({OnProcessing({Answer("<b>Restart the synth.</b>", 0)}), Answer(T::UpdatesInstalled, 0)}, {0});
    EXPECT_EQ(boxes, (std::vector<std::string>{"<b>Restart the synth.</b>", T::UpdatesInstalled}));
    EXPECT_EQ(ReadText(program + "/a.txt"), "alpha 2");
    EXPECT_EQ(ReadText(program + "/docs/b.txt"), "beta");
    EXPECT_EQ(ReadText(data + "/d.txt"), "data");
    EXPECT_EQ(ReadText(folder + "/ran.txt"), "ran\n");
    EXPECT_EQ(fs::status(program + "/tool.sh").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    const std::unique_ptr<YXmlItem> state = State();
    EXPECT_EQ(Attribute(*state, "time"), "2014-02-01 00:00:00");
    // The groups keep what they had and record each file written into them once, with its newest
    // entry; the package is recorded with its attributes.
    EXPECT_EQ(Records(), (std::vector<std::string>{program + ": old.txt= a.txt=7 docs/b.txt=4 tool.sh=" +
                                                       std::to_string(tool.size()),
                                                   data + ": d.txt=4"}));
    const YXmlItem* package = state->GetSubItem(state->GetSubItemCount() - 1);
    EXPECT_EQ(S(package->name), "package");
    EXPECT_EQ(Attribute(*package, "time"), "2014-03-01 00:00:00");
    EXPECT_EQ(Attribute(*package, "execute"), "program/tool.sh");
    EXPECT_EQ(S(package->text), "The tool.");
    // The record is written as the installer writes it, for its owner alone.
    EXPECT_NE(ReadText(folder + "/setup.state").find("\n\t<files"), std::string::npos);
    EXPECT_EQ(fs::status(folder + "/setup.state").permissions() &
                  (fs::perms::group_write | fs::perms::others_write),
              fs::perms::none);
    EXPECT_EQ(result, 1);
}

// A package the user added through the update manager stays, recorded, when a newer full
// installer of the product that does not provide it is installed over the installation.
TEST_F(PackageInstallationThreads, APackageTheUserAddedSurvivesANewerFullInstaller)
{
    Install("<directory id=\"destination\" name=\"Folder\" path=\"" + folder +
            "\"/><files name=\"Main\" enabled=\"1\" destination=\"{destination}\" currentpath=\"" + folder +
            "\"><file name=\"program\" op=\"create\"/></files>");
    installtest::WriteText(folder + "/program", "old program");
    ServePackage(
        "Night style",
        "<files destination=\"{destination}/styles\"><file name=\"night.style\" op=\"create\"/></files>",
        {{"night.style", "night"}});
    server.SetIndex(
        updatetest::Ok(Index({SizedItem("Night style", "2014-03-01 00:00:00", "package=\"1\"")})));
    RunAll({Answer(T::UpdatesInstalled, 0)}, {0});
    ASSERT_EQ(ReadText(folder + "/styles/night.style"), "night");

    threadtest::PackedInstaller full;
    full.Pack(
        sandbox.Path() + "/full",
        "<install name=\"Demo\"><directory id=\"destination\" name=\"Folder\" path=\"" + folder +
            "\"/><files name=\"Main\" enabled=\"1\" destination=\"{destination}\"><file name=\"program\" "
            "op=\"create\"/></files></install>",
        {{"program", "new program"}});
    threadtest::FakeSetupWindow setup(full.Library(), 0);
    threadtest::FakeProcessingPage page(setup);
    page.mainPath = YInstallThread::PrepareDirectories(setup);
    YInstallThread thread;
    thread.page = &page;
    thread.SetProgramPath(Y(full.Path()));
    threadtest::RunToFinish(thread);
    ASSERT_EQ(S(thread.errorText), "");
    EXPECT_EQ(ReadText(folder + "/program"), "new program");
    EXPECT_EQ(ReadText(folder + "/styles/night.style"), "night") << "the package the user added stays";
    const std::string record = ReadText(folder + "/setup.state");
    EXPECT_NE(record.find("night.style"), std::string::npos) << "recorded, for the uninstaller";
    EXPECT_NE(record.find("<package"), std::string::npos) << "and recorded as installed";
}

TEST_F(PackageInstallationThreads, AnItemThatAsksForARestartSaysSoAndEndsTheProcessing)
{
    Install("<files enabled=\"1\" currentpath=\"" + folder + "/program\"/>");
    // The program waits for its go until the test gives it, and answers through a second pipe: the
    // processing must not wait for it, and the test waits for it without a clock.
    const std::string go = folder + "/go";
    const std::string done = folder + "/done";
    ASSERT_EQ(mkfifo(go.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(done.c_str(), 0600), 0);
    ServePackage("Alpha", ProgramGroup("<file name=\"tool.sh\" op=\"create\"/>"),
                 {{"tool.sh", "#!/bin/sh\nread word <\"$PWD/go\"\necho \"$word\" >\"$PWD/done\"\n"}});
    ServePackage("Beta", ProgramGroup("<file name=\"b.txt\" op=\"create\"/>"), {{"b.txt", "beta"}});
    server.SetIndex(updatetest::Ok(
        Index({SizedItem("Alpha", "2014-01-01 00:00:00", "restart=\"1\" execute=\"program/tool.sh\""),
               SizedItem("Beta", "2014-02-01 00:00:00")})));
    RunAll({OnProcessing({Answer(T::RestartNotice, 0)}), Answer(T::UpdatesInstalled, 0)});
    EXPECT_EQ(boxes, (std::vector<std::string>{T::RestartNotice, T::UpdatesInstalled}));
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(Downloads(), std::vector<std::string>{"/?op=getupdate&updatename=Alpha"});
    EXPECT_FALSE(fs::exists(folder + "/program/b.txt"));
    EXPECT_EQ(Attribute(*State(), "time"), "2014-01-01 00:00:00");
    // The program still runs, started without waiting: each open waits for the program's side.
    const int writer = open(go.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0) << "the program is not waiting for its go";
    EXPECT_EQ(write(writer, "go\n", 3), 3);
    close(writer);
    EXPECT_EQ(ReadText(done), "go\n");
}

TEST_F(PackageInstallationThreads, ALastFileNameIsCutFromTheFoldersOfEnabledGroupsAndCopies)
{
    const std::string a = folder + "/a";
    struct Case
    {
        const char* name;
        std::string groups;
        std::string destination;        // of the package's group
        std::vector<std::string> paths; // the state's group and copy folders afterwards
    };
    const Case cases[] = {
        {"a last part with a dot", "<files enabled=\"1\" currentpath=\"" + a + "/synth.so\"/>", a, {a}},
        {"a last part without a dot",
         "<files enabled=\"1\" currentpath=\"" + a + "/synth\"/>",
         a + "/synth",
         {a + "/synth"}},
        {"a disabled group with enabled and disabled copies",
         "<files enabled=\"0\" currentpath=\"" + a + "/g.so\"><copy enabled=\"1\" currentpath=\"" + a +
             "/c1/x.so\"/><copy currentpath=\"" + a + "/c2/y.so\"/></files>",
         a + "/g.so",
         {a + "/g.so", a + "/c1", a + "/c2/y.so"}},
    };
    for (const Case& c : cases) {
        Install(c.groups);
        ServePackage("Fix",
                     "<files removelastfilefrompath=\"1\" destination=\"" + c.destination +
                         "\"><file name=\"x.txt\" op=\"create\"/></files>",
                     {{"x.txt", "x"}});
        server.SetIndex(updatetest::Ok(Index({SizedItem("Fix", "2014-01-01 00:00:00")})));
        boxes.clear();
        RunAll({Answer(T::UpdatesInstalled, 0)});
        EXPECT_EQ(CurrentPaths(), c.paths) << c.name;
        EXPECT_EQ(boxes, std::vector<std::string>{T::UpdatesInstalled}) << c.name;
    }
    // The file went to the cut folders that are in use.
    EXPECT_EQ(ReadText(a + "/c1/x.txt"), "x");
    EXPECT_FALSE(fs::exists(a + "/c2/y.so/x.txt"));
}

TEST_F(PackageInstallationThreads, GroupsBeyondThePackagesKeepTheirFilesAndRecords)
{
    const std::string second = folder + "/second";
    WriteText(second + "/kept.txt", "kept");
    Install("<files enabled=\"1\" currentpath=\"" + folder +
            "/first\"><file name=\"old.txt\" op=\"create\" "
            "filestart=\"0\" filesize=\"3\"/></files><files enabled=\"1\" currentpath=\"" +
            second + "\"><file name=\"kept.txt\" op=\"create\" filestart=\"0\" filesize=\"4\"/></files>");
    ServePackage("Fix",
                 "<files destination=\"" + folder + "/first\"><file name=\"new.txt\" op=\"create\"/></files>",
                 {{"new.txt", "new"}});
    server.SetIndex(updatetest::Ok(Index({SizedItem("Fix", "2014-01-01 00:00:00")})));
    RunAll({Answer(T::UpdatesInstalled, 0)});
    EXPECT_EQ(ReadText(folder + "/first/new.txt"), "new");
    // The second group's file is neither written again from the package nor forgotten.
    EXPECT_EQ(ReadText(second + "/kept.txt"), "kept");
    const std::unique_ptr<YXmlItem> state = State();
    const YXmlItem* group = state->GetSubItem(1);
    ASSERT_EQ(group->GetSubItemCount(), 1);
    EXPECT_EQ(Attribute(*group->GetSubItem(0), "name"), "kept.txt");
}

TEST_F(PackageInstallationThreads, EachPackageGroupGoesToTheGroupOfItsFolder)
{
    const std::string program = folder + "/program";
    const std::string data = sandbox.Path() + "/data";
    const std::string outside = sandbox.Path() + "/outside";
    const std::vector<std::string> installed = {program + ": a.txt=1 doc/readme.txt=1", data + ": d.txt=1",
                                                program + "/manual: m.txt=1"};
    struct Case
    {
        const char* name;
        std::string groups; // of the package
        Files files;
        std::vector<std::string> records; // the state's groups afterwards
        std::string box;
    };
    const Case cases[] = {
        {"the second group alone",
         "<files destination=\"{store}\"><file name=\"e.txt\" op=\"create\"/></files>",
         {{"e.txt", "ee"}},
         {installed[0], data + ": d.txt=1 e.txt=2", installed[2]},
         T::UpdatesInstalled},
        {"more groups in another order, one of them in a new folder",
         "<files destination=\"{destination}/manual\"><file name=\"m.txt\" op=\"create\"/></files>"
         "<files destination=\"{store}\"><file name=\"d.txt\" op=\"create\"/></files>"
         "<files destination=\"{destination}\"><dir name=\"doc\" op=\"create\"><file name=\"readme.txt\" "
         "op=\"create\"/><file name=\"more.txt\" op=\"create\"/></dir></files>"
         "<files destination=\"{destination}/lessons\"><file name=\"l.txt\" op=\"create\"/></files>",
         {{"m.txt", "mmm"},
          {"d.txt", "ddd"},
          {"doc/readme.txt", "rrr"},
          {"doc/more.txt", "ooo"},
          {"l.txt", "lll"}},
         {program + ": a.txt=1 doc/readme.txt=3 doc/more.txt=3", data + ": d.txt=3",
          program + "/manual: m.txt=3", program + "/lessons: l.txt=3"},
         T::UpdatesInstalled},
        {"a group without a destination: the main folder",
         "<files><file name=\"x.txt\" op=\"create\"/></files>",
         {{"x.txt", "x"}},
         {installed[0], installed[1], installed[2], folder + ": x.txt=1"},
         T::UpdatesInstalled},
        {"a folder outside the installation",
         "<files destination=\"" + outside + "\"><file name=\"o.txt\" op=\"create\"/></files>",
         {{"o.txt", "o"}},
         installed,
         "The package names the folder \"" + outside + "\", which is not part of the installation."},
        // What no installation takes, whatever its folders: even where this one's folder lies.
        {"a climb above the folder of its macro, back into the installation",
         "<files destination=\"{destination}/../program/manual\"><file name=\"m.txt\" "
         "op=\"create\"/></files>",
         {{"m.txt", "mmm"}},
         installed,
         "The package names the folder \"{destination}/../program/manual\", which no installation takes: it "
         "climbs above the folder its macro names. Nothing was changed."},
        {"a hidden folder of the home",
         "<files destination=\"{user}/.ssh\"><file name=\"o.txt\" op=\"create\"/></files>",
         {{"o.txt", "o"}},
         installed,
         "The package names the folder \"{user}/.ssh\", which no installation takes: it is a hidden folder "
         "of "
         "the home folder. Nothing was changed."},
    };
    for (const Case& c : cases) {
        Install("<directory id=\"destination\" path=\"" + program + "\"/><directory id=\"store\" path=\"" +
                data + "\"/><files enabled=\"1\" destination=\"{destination}\" currentpath=\"" + program +
                "\"><file name=\"a.txt\" op=\"create\" filesize=\"1\"/><dir name=\"doc\" op=\"create\"><file "
                "name=\"readme.txt\" op=\"create\" filesize=\"1\"/></dir></files><files enabled=\"1\" "
                "destination=\"{store}\" currentpath=\"" +
                data +
                "\"><file name=\"d.txt\" op=\"create\" filesize=\"1\"/></files><files enabled=\"1\" "
                "destination=\"{destination}/manual\" currentpath=\"" +
                program + "/manual\"><file name=\"m.txt\" op=\"create\" filesize=\"1\"/></files>");
        ServePackage("Fix", c.groups, c.files);
        server.SetIndex(updatetest::Ok(Index({SizedItem("Fix", "2014-01-01 00:00:00")})));
        boxes.clear();
        RunAll({AnswerStartingWith("")});
        EXPECT_EQ(boxes, std::vector<std::string>{c.box}) << c.name;
        EXPECT_EQ(Records(), c.records) << c.name;
        EXPECT_FALSE(fs::exists(outside)) << c.name;
        EXPECT_FALSE(fs::exists(sandbox.Home() + "/.ssh")) << c.name;
    }
    // The files went where their groups' records say.
    EXPECT_EQ(ReadText(data + "/e.txt"), "ee");
    EXPECT_EQ(ReadText(program + "/manual/m.txt"), "mmm");
    EXPECT_EQ(ReadText(data + "/d.txt"), "ddd");
    EXPECT_EQ(ReadText(program + "/doc/more.txt"), "ooo");
    EXPECT_EQ(ReadText(program + "/lessons/l.txt"), "lll");
    EXPECT_EQ(ReadText(folder + "/x.txt"), "x");
}

// A package's groups in new folders two levels deep record the folders they made, as the
// installer's groups do, so that the uninstaller takes every one of them; a folder macro the
// installation does not define is refused before anything is written, the box naming it.
TEST_F(PackageInstallationThreads, APackagesNewFoldersGoWithTheUninstallAndAnUnknownMacroIsRefused)
{
    const std::string program = folder + "/program";
    const std::string documents = sandbox.Home() + "/Documents";
    const std::string library = documents + "/Library";
    WriteText(program + "/a.txt", "a");
    WriteText(library + "/l.txt", "l");
    const std::string groups =
        "<directory id=\"destination\" path=\"" + program + "\" foldermade=\"1\"/><directory id=\"library\" path=\"" +
        library + "\" foldermade=\"1\"/><files enabled=\"1\" destination=\"{destination}\" currentpath=\"" + program +
        "\"><file name=\"a.txt\" op=\"create\" filesize=\"1\"/></files><files enabled=\"1\" "
        "destination=\"{library}\" currentpath=\"" +
        library + "\"><file name=\"l.txt\" op=\"create\" filesize=\"1\"/></files>";

    Install(groups);
    ServePackage("Misspelt", "<files destination=\"{libary}/Kits\"><file name=\"k.txt\" op=\"create\"/></files>",
                 {{"k.txt", "k"}});
    server.SetIndex(updatetest::Ok(Index({SizedItem("Misspelt", "2014-01-01 00:00:00")})));
    boxes.clear();
    RunAll({AnswerStartingWith("")});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("{libary}"), std::string::npos) << boxes[0];
    EXPECT_EQ(ReadText(folder + "/setup.state"), stateBefore);
    EXPECT_FALSE(fs::exists(folder + "/{libary}"));
    EXPECT_FALSE(fs::exists(program + "/{libary}"));

    ServePackage("Kits",
                 "<files destination=\"{destination}/extras/kits\"><file name=\"k.txt\" op=\"create\"/></files>"
                 "<files destination=\"{library}/Kits/Vintage\"><file name=\"v.txt\" op=\"create\"/></files>",
                 {{"k.txt", "k"}, {"v.txt", "v"}});
    server.SetIndex(updatetest::Ok(Index({SizedItem("Kits", "2014-01-01 00:00:00")})));
    boxes.clear();
    RunAll({AnswerStartingWith("")});
    ASSERT_EQ(boxes, std::vector<std::string>{T::UpdatesInstalled});
    ASSERT_EQ(ReadText(program + "/extras/kits/k.txt"), "k");
    ASSERT_EQ(ReadText(library + "/Kits/Vintage/v.txt"), "v");

    EXPECT_EQ(0, Uninstall());
    EXPECT_FALSE(fs::exists(program)) << "extras/kits and the folder above it";
    EXPECT_FALSE(fs::exists(library)) << "Kits/Vintage and the folders above it";
    EXPECT_TRUE(fs::is_directory(documents));
}

// A package's run killed once it made its new folders, then run again to its end: the folders are
// still the installation's, and its uninstaller takes them.
TEST_F(PackageInstallationThreads, AFolderOfARunKilledHalfWayGoesWithTheUninstallAfterTheRunIsDoneAgain)
{
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
    GTEST_SKIP() << "the thread checker ends a forked child that starts threads";
#endif
#endif
    struct Case
    {
        const char* name;
        std::string group;
        std::string folder; // made by the package
        std::string stored; // the file's path in the package
    };
    const std::string program = folder + "/program";
    const Case cases[] = {
        {"a group's folder",
         "<files destination=\"{destination}/plugins\"><file name=\"p.txt\" op=\"create\"/></files>",
         program + "/plugins", "p.txt"},
        {"a folder of a group",
         "<files destination=\"{destination}\"><dir name=\"plugins\" op=\"create\"><file name=\"p.txt\" "
         "op=\"create\"/></dir></files>",
         program + "/plugins", "plugins/p.txt"},
        {"a group's folder below a new one",
         "<files destination=\"{destination}/extras/plugins\"><file name=\"p.txt\" op=\"create\"/></files>",
         program + "/extras", "p.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(program);
        WriteText(program + "/a.txt", "a");
        Install("<directory id=\"destination\" path=\"" + program +
                "\" foldermade=\"1\"/><files enabled=\"1\" "
                "destination=\"{destination}\" currentpath=\"" +
                program + "\"><file name=\"a.txt\" op=\"create\" filesize=\"1\"/></files>");
        ServePackage("Plugins", c.group, {{c.stored, "p"}});
        server.SetIndex(updatetest::Ok(Index({SizedItem("Plugins", "2014-01-01 00:00:00")})));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            YFile::SetFaultHook([](YFile::FaultPoint point, const YString& path) {
                if (point == YFile::FaultPoint::Open && S(path).find("/p.txt") != std::string::npos)
                    raise(SIGKILL);
                return 0;
            });
            RunAll({AnswerStartingWith("")});
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        ASSERT_TRUE(fs::is_directory(c.folder));

        boxes.clear();
        RunAll({AnswerStartingWith("")});
        ASSERT_EQ(boxes, std::vector<std::string>{T::UpdatesInstalled});
        ASSERT_EQ(ReadText(c.folder + (c.folder == program + "/extras" ? "/plugins" : "") + "/p.txt"), "p");

        EXPECT_EQ(0, Uninstall());
        EXPECT_FALSE(fs::exists(c.folder));
        EXPECT_FALSE(fs::exists(program));
    }
}

TEST_F(PackageInstallationThreads, AnUpdateBringsEveryInstalledCopyOfAFileToTheNewVersion)
{
    const std::string program = folder + "/program";
    const std::string plugins = sandbox.Path() + "/plugins";
    const std::string copy = program + "/legacy";
    struct Case
    {
        const char* name;
        bool groupChosen;
    };
    const Case cases[] = {{"a named copy installed without its group", false},
                          {"the group and its copy", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove_all(plugins, ignored);
        fs::remove_all(program, ignored);
        const std::string group =
            c.groupChosen ? "enabled=\"1\" currentpath=\"" + plugins + "\"" : "enabled=\"0\"";
        Install(
            "<directory id=\"destination\" path=\"" + program + "\"/><directory id=\"plugins\" path=\"" +
            plugins + "\"/><files name=\"Plug-ins\" destination=\"{plugins}\" " + group +
            "><file name=\"brassica.so\" op=\"create\" filesize=\"3\"/><copy name=\"Legacy\" enabled=\"1\" "
            "destination=\"{destination}/legacy\" currentpath=\"" +
            copy + "\"><extension src=\"so\" dst=\"plug\"/></copy></files>");
        WriteText(copy + "/brassica.plug", "1.0");
        if (c.groupChosen)
            WriteText(plugins + "/brassica.so", "1.0");
        ServePackage("Brassica 1.2",
                     "<files destination=\"{plugins}\"><file name=\"brassica.so\" op=\"update\"/></files>",
                     {{"brassica.so", "1.2"}});
        server.SetIndex(updatetest::Ok(Index({SizedItem("Brassica 1.2", "2014-01-01 00:00:00")})));
        boxes.clear();
        RunAll({Answer(T::UpdatesInstalled, 0)});
        EXPECT_EQ(boxes, std::vector<std::string>{T::UpdatesInstalled});
        EXPECT_EQ(ReadText(copy + "/brassica.plug"), "1.2");
        // The folder of a group the user did not choose gets nothing.
        if (c.groupChosen)
            EXPECT_EQ(ReadText(plugins + "/brassica.so"), "1.2");
        else
            EXPECT_FALSE(fs::exists(plugins));
        // One group, as installed, records the file for its copy's uninstallation.
        const std::unique_ptr<YXmlItem> state = State();
        int groups = 0;
        for (const YXmlItem* item : state->GetSubItems())
            groups += S(item->name) == "files" ? 1 : 0;
        EXPECT_EQ(groups, 1);
        const YXmlItem* recorded = state->FindSubItem(Y("files"));
        ASSERT_NE(recorded, nullptr);
        EXPECT_EQ(Attribute(*recorded, "enabled"), c.groupChosen ? "1" : "0");
        YList<YXmlItem*> files;
        recorded->FindDescendants(Y("file"), files);
        ASSERT_EQ(files.GetCount(), 1);
        EXPECT_EQ(Attribute(*files[0], "op"), "update");
    }
}

// Three components each install one plug-in into one folder; an update of that folder replaces
// one plug-in and adds another. It follows the user's choice whatever the order of the groups:
// the plug-in of a component left out is not written, the new one goes with the chosen
// components, and the uninstaller removes it.
TEST_F(PackageInstallationThreads, AnUpdateOfAFolderOfSeveralComponentsFollowsTheUsersChoice)
{
    const std::string plugins = folder + "/plugins";
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, bool>> components; // in document order, chosen or not
    };
    const Case cases[] = {
        {"all chosen", {{"echo", true}, {"reverb", true}, {"chorus", true}}},
        {"the first left out", {{"echo", false}, {"reverb", true}, {"chorus", true}}},
        {"the last left out", {{"reverb", true}, {"chorus", true}, {"echo", false}}},
        // No component of the folder chosen: nothing of the update is for this installation.
        {"all left out", {{"echo", false}, {"reverb", false}, {"chorus", false}}},
    };
    // The package's group in the plug-ins' folder, or in the main folder reaching it through a folder.
    const std::string entries =
        "<file name=\"echo.so\" op=\"update\"/><file name=\"flanger.so\" op=\"create\"/>";
    const std::string spellings[] = {
        "<files destination=\"{destination}/plugins\">" + entries + "</files>",
        "<files destination=\"{destination}\"><dir name=\"plugins\" op=\"update\">" + entries +
            "</dir></files>"};
    for (const Case& c : cases)
        for (const std::string& spelling : spellings) {
            SCOPED_TRACE(std::string(c.name) + ", " + spelling);
            std::error_code ignored;
            fs::remove_all(plugins, ignored);
            std::string groups = "<directory id=\"destination\" path=\"" + folder + "\"/>";
            bool echoChosen = false;
            bool anyChosen = false;
            for (const auto& [plugin, chosen] : c.components) {
                groups += "<files name=\"" + plugin +
                          "\" destination=\"{destination}/plugins\" foldermade=\"1\" " +
                          (chosen ? "enabled=\"1\" currentpath=\"" + plugins + "\"" : "enabled=\"0\"") +
                          "><file name=\"" + plugin + ".so\" op=\"create\" filesize=\"3\"/></files>";
                if (chosen)
                    WriteText(plugins + "/" + plugin + ".so", "1.0");
                echoChosen = echoChosen || (plugin == "echo" && chosen);
                anyChosen = anyChosen || chosen;
            }
            Install(groups);
            ServePackage("Quire 1.1", spelling,
                         {{"echo.so", "1.1"},
                          {"flanger.so", "new"},
                          {"plugins/echo.so", "1.1"},
                          {"plugins/flanger.so", "new"}});
            server.SetIndex(updatetest::Ok(Index({SizedItem("Quire 1.1", "2014-01-01 00:00:00")})));
            boxes.clear();
            RunAll({AnswerStartingWith("")});
            EXPECT_EQ(boxes, std::vector<std::string>{T::UpdatesInstalled});
            if (anyChosen)
                EXPECT_EQ(ReadText(plugins + "/flanger.so"), "new");
            else
                EXPECT_FALSE(fs::exists(plugins));
            if (echoChosen)
                EXPECT_EQ(ReadText(plugins + "/echo.so"), "1.1");
            else
                EXPECT_FALSE(fs::exists(plugins + "/echo.so")) << "the plug-in the user left out";
            EXPECT_EQ(Attribute(*State(), "time"), "2014-01-01 00:00:00");
            // Each file is recorded once, the new one with a chosen component.
            const std::string record = ReadText(folder + "/setup.state");
            EXPECT_EQ(record.find("flanger.so"), record.rfind("flanger.so"));
            EXPECT_EQ(0, Uninstall());
            EXPECT_FALSE(fs::exists(plugins)) << "every plug-in the update wrote goes with the uninstall";
        }
}

// A group that does not make its folder wrote nothing there, so the installation did not make it;
// an update writing there makes it, and the uninstaller removes it again with the folder above it.
TEST_F(PackageInstallationThreads, AnUpdateIntoAFolderNoGroupMadeRemovesItWithTheUninstall)
{
    const std::string docs = folder + "/docs";
    // The record of such a group has no note, or one that says the folder was not made; a folder of
    // the user's that was there before the update stays.
    const std::pair<const char*, bool> cases[] = {{"", false}, {" foldermade=\"0\"", false}, {"", true}};
    for (const auto& [note, usersFolder] : cases) {
        SCOPED_TRACE(std::string(note) + (usersFolder ? ", the user's folder" : ""));
        std::error_code ignored;
        fs::remove_all(docs, ignored);
        if (usersFolder)
            fs::create_directories(docs + "/en");
        Install("<directory id=\"destination\" path=\"" + folder +
                "\"/><files name=\"Manual\" enabled=\"1\" createpath=\"0\" "
                "destination=\"{destination}/docs/en\" currentpath=\"" +
                docs + "/en\"" + note + "/>");
        ServePackage("Manual 1.1",
                     "<files destination=\"{destination}/docs/en\">"
                     "<file name=\"manual.txt\" op=\"create\"/></files>",
                     {{"manual.txt", "1.1"}});
        server.SetIndex(updatetest::Ok(Index({SizedItem("Manual 1.1", "2014-01-01 00:00:00")})));
        boxes.clear();
        RunAll({AnswerStartingWith("")});
        ASSERT_EQ(boxes, std::vector<std::string>{T::UpdatesInstalled});
        ASSERT_EQ(ReadText(docs + "/en/manual.txt"), "1.1");
        EXPECT_EQ(0, Uninstall());
        EXPECT_FALSE(fs::exists(docs + "/en/manual.txt"));
        EXPECT_EQ(fs::exists(docs + "/en"), usersFolder);
        EXPECT_EQ(fs::exists(docs), usersFolder) << "the folder made above the update's folder";
    }
}

// The installation wrote its factory presets where the user had none; an update adds to them.
// Merged as a file of the user's would be, they keep any preset stored since, but no backup of
// "the user's file as it was" is made: there was none, and nothing of the update stays behind.
TEST_F(PackageInstallationThreads, AnUpdateOfFactoryPresetsKeepsNoBackupWhereTheUserHadNoFile)
{
    const std::string presets = folder + "/presets";
    const std::string file = presets + "/Quirepresets.xml";
    const std::string factory = "<Quirepresets><preset name=\"Warm\" cutoff=\"0.4\"/></Quirepresets>";
    Install(
        "<directory id=\"destination\" path=\"" + folder +
        "\"/><files name=\"Presets\" enabled=\"1\" rewritable=\"0\" destination=\"{destination}/presets\" "
        "currentpath=\"" +
        presets + "\"><file name=\"Quirepresets.xml\" op=\"create\" filesize=\"" +
        std::to_string(factory.size()) + "\"/></files>");
    WriteText(file, factory);
    ServePackage("Quire presets 1.1",
                 "<files destination=\"{destination}/presets\"><file name=\"Quirepresets.xml\" "
                 "op=\"update\"/></files>",
                 {{"Quirepresets.xml", "<Quirepresets><preset name=\"Warm\" cutoff=\"0.5\"/><preset "
                                       "name=\"Bright\" cutoff=\"0.9\"/></Quirepresets>"}});
    server.SetIndex(updatetest::Ok(Index({SizedItem("Quire presets 1.1", "2014-01-01 00:00:00")})));
    RunAll({AnswerStartingWith("")});
    EXPECT_EQ(boxes, std::vector<std::string>{T::UpdatesInstalled});
    const std::string merged = ReadText(file);
    EXPECT_NE(merged.find("Bright"), std::string::npos) << merged;
    EXPECT_NE(merged.find("0.4"), std::string::npos) << "a preset there is never changed: " << merged;
    EXPECT_FALSE(fs::exists(file + "backup"));

    EXPECT_EQ(0, Uninstall());
    EXPECT_TRUE(fs::exists(file)) << "a group's files that are not rewritable stay";
    EXPECT_FALSE(fs::exists(file + "backup"));
}

TEST_F(PackageInstallationThreads, APackageThatWouldReplaceOrDeleteTheInstallationsOwnFilesIsRefused)
{
    const std::string setup = "#!/bin/sh\nexit 0\n";
    std::error_code ec;
    struct Case
    {
        const char* name;
        std::string entry;
        std::string target;
        std::string destination = "{destination}"; // the package group's folder
    };
    const Case cases[] = {
        {"deleting setup", "<file name=\"setup\" op=\"delete\"/>", folder + "/setup"},
        {"replacing setup", "<file name=\"setup\" op=\"update\" src=\"p.txt\"/>", folder + "/setup"},
        {"deleting setup.state", "<file name=\"setup.state\" op=\"delete\"/>", folder + "/setup.state"},
        {"replacing setup.state", "<file name=\"setup.state\" op=\"create\" src=\"p.txt\"/>",
         folder + "/setup.state"},
        // A folder of the installation that is a link to its main folder: another spelling of setup.
        {"replacing setup through a linked folder", "<file name=\"setup\" op=\"update\" src=\"p.txt\"/>",
         folder + "/linked/setup", "{destination}/linked"},
        {"deleting setup.state through a linked folder", "<file name=\"setup.state\" op=\"delete\"/>",
         folder + "/linked/setup.state", "{destination}/linked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Install("<directory id=\"destination\" path=\"" + folder +
                "\"/><files enabled=\"1\" "
                "destination=\"{destination}\" currentpath=\"" +
                folder + "\"/>");
        WriteText(folder + "/setup", setup);
        if (!fs::is_symlink(folder + "/linked", ec))
            fs::create_directory_symlink(folder, folder + "/linked");
        ServePackage("Fix",
                     "<files destination=\"" + c.destination +
                         "\"><file name=\"ok.txt\" op=\"create\" src=\"p.txt\"/>" + c.entry + "</files>",
                     {{"p.txt", "hostile"}});
        server.SetIndex(updatetest::Ok(Index({SizedItem("Fix", "2014-01-01 00:00:00")})));
        boxes.clear();
        // Refused before the record is saved: a run ended before it puts the record back leaves no
        // record that names the installation's own files as the package's.
        std::atomic<int> recordSaves{0};
        YFile::SetFaultHook([&](YFile::FaultPoint point, const YString& path) {
            if (point == YFile::FaultPoint::Rename && S(path).rfind(folder + "/setup.state", 0) == 0)
                ++recordSaves;
            return 0;
        });
        RunAll({AnswerStartingWith("")});
        YFile::SetFaultHook(nullptr);
        EXPECT_EQ(recordSaves.load(), 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind("The update's file \"" + c.target + "\" could not be installed: ", 0), 0u)
            << boxes[0];
        EXPECT_NE(boxes[0].find("Nothing of the installation was changed."), std::string::npos) << boxes[0];
        EXPECT_EQ(ReadText(folder + "/setup"), setup);
        EXPECT_EQ(ReadText(folder + "/setup.state"), stateBefore);
        EXPECT_FALSE(fs::exists(folder + "/ok.txt"));
    }
}

TEST_F(PackageInstallationThreads, DamagedAndHostilePackagesChangeNothingOutsideTheInstallation)
{
    const std::string outside = sandbox.Path() + "/outside";
    struct Case
    {
        const char* name;
        std::string groups; // empty: the body is no container
        std::string more;   // further attributes of the item
        std::string message;
        bool recorded; // the state records the item (a failure after the save)
    };
    const Case cases[] = {
        {"no container", "", "", T::NotDownloadedCorrectly, false},
        {"a parent name", "<files><file name=\"../../outside/p.txt\" op=\"create\" src=\"p.txt\"/></files>",
         "", "", false},
        {"an absolute name",
         "<files><file name=\"" + outside + "/a.txt\" op=\"create\" src=\"p.txt\"/></files>", "", "", false},
        {"a parent folder",
         "<files><dir name=\"..\" op=\"create\"><file name=\"d.txt\" op=\"create\" "
         "src=\"p.txt\"/></dir></files>",
         "", "", false},
        {"a program above the main folder", "<files><file name=\"ok.txt\" op=\"create\" src=\"p.txt\"/></files>",
         "execute=\"../x\"", "Could not execute file \"../x\".", true},
    };
    fs::create_directories(outside);
    WriteText(sandbox.Path() + "/x", "#!/bin/sh\necho ran >\"$PWD/ran.txt\"\n");
    fs::permissions(sandbox.Path() + "/x", fs::perms::owner_all);
    for (const Case& c : cases) {
        Install("<files enabled=\"1\" currentpath=\"" + folder + "/program\"/>");
        if (c.groups.empty())
            ServeBody("Fix", "<html>Not found</html>");
        else
            ServePackage("Fix", c.groups, {{"p.txt", "hostile"}});
        server.SetIndex(updatetest::Ok(Index({SizedItem("Fix", "2014-01-01 00:00:00", c.more)})));
        boxes.clear();
        RunAll({AnswerStartingWith(c.message)});
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_NE(boxes[0], T::UpdatesInstalled) << c.name;
        EXPECT_TRUE(fs::is_empty(outside)) << c.name;
        EXPECT_FALSE(fs::exists(sandbox.Path() + "/p.txt")) << c.name;
        EXPECT_FALSE(fs::exists(sandbox.Path() + "/ran.txt")) << c.name;
        EXPECT_FALSE(fs::exists(folder + "/ran.txt")) << c.name;
        if (c.recorded)
            EXPECT_EQ(Attribute(*State(), "time"), "2014-01-01 00:00:00") << c.name;
        else
            EXPECT_EQ(ReadText(folder + "/setup.state"), stateBefore) << c.name;
    }
}

TEST_F(PackageInstallationThreads, AnUpdateWithADamagedOrRefusedEntryChangesNoFileAndNamesTheEntry)
{
    const std::string program = folder + "/program";
    const std::string entries =
        "<file name=\"a.txt\" op=\"update\"/>MIDDLE<file name=\"c.txt\" op=\"update\"/>"
        "<file name=\"gone.txt\" op=\"delete\"/>";
    const std::string newGroup =
        "<files destination=\"{destination}/added\"><file name=\"n.txt\" op=\"create\"/></files>";
    // Bytes that do not compress, so that the damage lands inside the stored stream.
    std::string noise(300000, ' ');
    uint32_t seed = 12345;
    for (char& byte : noise) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<char>(seed >> 24);
    }
    const Files files = {{"a.txt", "new a"}, {"b.txt", noise}, {"c.txt", "new c"}, {"n.txt", "n"}};
    const auto filled2 = [](std::string message, const std::string& first, const std::string& second) {
        message.replace(message.find("{0}"), 3, first);
        return message.replace(message.find("{1}"), 3, second);
    };
    const auto filled = [&](const std::string& entry, const std::string& cause) {
        return filled2(T::UpdateEntryFailed, entry, cause);
    };
    struct Case
    {
        const char* name;
        std::string middle;
        bool damage; // the middle entry's stored bytes are damaged
        std::string message;
    };
    const Case cases[] = {
        {"a damaged entry", "<file name=\"b.txt\" op=\"update\"/>", true,
         filled(program + "/b.txt", filled2(InstallerTexts::EntryUnreadable, program + "/b.txt",
                                             IoTexts::InvalidCompressedContent))},
        {"a parent name", "<file name=\"../x\" op=\"update\" src=\"b.txt\"/>", false, ""},
        {"a parent folder",
         "<dir name=\"..\" op=\"create\"><file name=\"b.txt\" op=\"update\" src=\"b.txt\"/></dir>", false,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Install("<directory id=\"destination\" path=\"" + program +
                "\"/><files enabled=\"1\" currentpath=\"" + program +
                "\"><file name=\"a.txt\" op=\"create\" filesize=\"5\"/><file name=\"b.txt\" "
                "op=\"create\" filesize=\"5\"/><file name=\"c.txt\" op=\"create\" filesize=\"5\"/><file "
                "name=\"gone.txt\" op=\"create\" filesize=\"5\"/></files>");
        for (const char* name : {"a.txt", "b.txt", "c.txt", "gone.txt"})
            WriteText(program + "/" + name, "old " + std::string(name));
        std::string groups = ProgramGroup(entries) + newGroup;
        groups.replace(groups.find("MIDDLE"), 6, c.middle);
        Pack("name=\"Fix\"", groups, files);
        if (c.damage) {
            YList<YXmlItem*> stored;
            payload->Definition().FindDescendants(Y("file"), stored);
            const int64_t start = stored[1]->GetRequiredAttribute(Y("filestart")).ToInt64();
            std::fstream container(payload->Path(), std::ios::in | std::ios::out | std::ios::binary);
            container.seekp(start + 20000);
            container.put('\x5a');
        }
        ServeBody("Fix", ReadText(payload->Path()));
        server.SetIndex(updatetest::Ok(Index({SizedItem("Fix", "2014-01-01 00:00:00")})));
        boxes.clear();
        RunAll({AnswerStartingWith("")});
        ASSERT_EQ(boxes.size(), 1u);
        if (!c.message.empty()) {
            EXPECT_EQ(boxes[0], c.message);
        } else {
            EXPECT_EQ(boxes[0].rfind("The update's file \"", 0), 0u) << boxes[0];
            EXPECT_NE(boxes[0].find("Nothing of the installation was changed."), std::string::npos)
                << boxes[0];
        }
        std::vector<std::string> left;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
            left.push_back(fs::relative(entry.path(), folder).string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, std::vector<std::string>({"program", "program/a.txt", "program/b.txt",
                                                  "program/c.txt", "program/gone.txt", "setup.state"}));
        for (const char* name : {"a.txt", "b.txt", "c.txt", "gone.txt"})
            EXPECT_EQ(ReadText(program + "/" + name), "old " + std::string(name));
        EXPECT_EQ(ReadText(folder + "/setup.state"), stateBefore);
    }
}

TEST_F(PackageInstallationThreads, AFailureBetweenTwoItemsLeavesTheStateAsAfterTheFirst)
{
    Install("<files enabled=\"1\" currentpath=\"" + folder + "/program\"/>");
    ServePackage("Alpha", ProgramGroup("<file name=\"a.txt\" op=\"create\"/>"), {{"a.txt", "alpha"}});
    ServePackage("Beta", ProgramGroup("<file name=\"b.txt\" op=\"create\"/>"), {{"b.txt", "beta"}});
    server.SetIndex(updatetest::Ok(
        Index({SizedItem("Alpha", "2014-01-01 00:00:00"), SizedItem("Beta", "2014-02-01 00:00:00")})));
    // The second item's first save of the state (the record of what it may write, before it
    // writes) cannot write its new file: each item saves the state before and after its files.
    int saves = 0;
    const std::string temporary = folder + "/setup.state.";
    YFile::SetFaultHook([&saves, temporary](YFile::FaultPoint point, const YString& path) {
        if (point != YFile::FaultPoint::Open || S(path).rfind(temporary, 0) != 0)
            return 0;
        return ++saves == 3 ? EIO : 0;
    });
    RunAll({AnswerStartingWith("")});
    YFile::SetFaultHook(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0], T::UpdatesInstalled);
    EXPECT_EQ(ReadText(folder + "/program/a.txt"), "alpha");
    EXPECT_FALSE(fs::exists(folder + "/program/b.txt"));
    EXPECT_EQ(Attribute(*State(), "time"), "2014-01-01 00:00:00");
    EXPECT_EQ(saves, 3);
}

// An update records what it may write before it writes: files it put in place before a failure
// (or before the process ended) stay named by the record, so the uninstaller removes them.
TEST_F(PackageInstallationThreads, FilesPutInPlaceBeforeAFailureStayRecorded)
{
    Install("<files enabled=\"1\" currentpath=\"" + folder + "/program\"/>");
    ServePackage("Alpha",
                 ProgramGroup("<file name=\"a.txt\" op=\"create\"/><file name=\"b.txt\" op=\"create\"/>"),
                 {{"a.txt", "alpha"}, {"b.txt", "beta"}});
    server.SetIndex(updatetest::Ok(Index({SizedItem("Alpha", "2014-01-01 00:00:00")})));
    // The second file cannot take its place once the first has taken its own.
    const std::string second = folder + "/program/b.txt.";
    YFile::SetFaultHook([second](YFile::FaultPoint point, const YString& path) {
        return point == YFile::FaultPoint::Rename && S(path).rfind(second, 0) == 0 ? EIO : 0;
    });
    RunAll({AnswerStartingWith("")});
    YFile::SetFaultHook(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0], T::UpdatesInstalled);
    ASSERT_EQ(ReadText(folder + "/program/a.txt"), "alpha");
    EXPECT_NE(Records().front().find("a.txt"), std::string::npos) << "the file in place is recorded";
}

// Another process's file put under the temporary name of a file the package wrote is not put in
// place: the update fails and its item is not recorded as installed.
TEST_F(PackageInstallationThreads, AFileSwappedInBeforeItTakesItsPlaceFailsTheUpdate)
{
    Install("<files enabled=\"1\" currentpath=\"" + folder + "/program\"/>");
    ServePackage("Alpha", ProgramGroup("<file name=\"a.txt\" op=\"create\"/>"), {{"a.txt", "alpha"}});
    server.SetIndex(updatetest::Ok(Index({SizedItem("Alpha", "2014-01-01 00:00:00")})));
    const std::string timeBefore = Attribute(*State(), "time");
    WriteText(folder + "/other", "another writer's");
    const std::string temporary = folder + "/program/a.txt.part-";
    std::string swapped;
    YFile::SetFaultHook([&](YFile::FaultPoint point, const YString& path) {
        if (point == YFile::FaultPoint::Rename && swapped.empty() && S(path).rfind(temporary, 0) == 0) {
            swapped = S(path);
            fs::rename(folder + "/other", swapped);
        }
        return 0;
    });
    RunAll({AnswerStartingWith("")});
    YFile::SetFaultHook(nullptr);
    ASSERT_FALSE(swapped.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(IoTexts::WrittenFileTakenOver), std::string::npos) << boxes[0];
    EXPECT_FALSE(fs::exists(folder + "/program/a.txt"));
    EXPECT_EQ(ReadText(swapped), "another writer's");
    EXPECT_EQ(Attribute(*State(), "time"), timeBefore);
}

// An end of the process waits for the record as well as the files: put back after an update that
// changed nothing, naming the item after one that landed. What an update ended in the middle of a
// save left beside the record is swept.
TEST_F(PackageInstallationThreads, AnEndWaitsForTheRecordAndDeadSavesBesideItAreSwept)
{
    Install("<files enabled=\"1\" currentpath=\"" + folder + "/program\"/>");
    ServePackage("Alpha",
                 ProgramGroup("<file name=\"a.txt\" op=\"create\"/><file name=\"b.txt\" op=\"create\"/>"),
                 {{"a.txt", "alpha"}, {"b.txt", "beta"}});
    server.SetIndex(updatetest::Ok(Index({SizedItem("Alpha", "2014-01-01 00:00:00")})));
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    const std::string deadSave = folder + "/setup.state.tmp-" + std::to_string(dead) + "-1";
    const std::string save = folder + "/setup.state.tmp-";
    const std::string second = folder + "/program/b.txt";
    for (const bool failing : {true, false}) {
        SCOPED_TRACE(failing ? "b.txt cannot be written" : "both written");
        WriteText(deadSave, "<install name=");
        std::vector<bool> heldAtSaves;
        YFile::SetFaultHook([&](YFile::FaultPoint point, const YString& path) {
            if (point != YFile::FaultPoint::Open)
                return 0;
            if (S(path).rfind(save, 0) == 0)
                heldAtSaves.push_back(YFileInProgress::IsHeldByThisThread());
            return failing && S(path).rfind(second, 0) == 0 ? EIO : 0;
        });
        // No to trying b.txt again.
        YScriptedResponder answers;
        YMessageResponderScope answering(answers);
        answers.QueueAnswer(YAnswerNo);
        RunAll({AnswerStartingWith("")});
        YFile::SetFaultHook(nullptr);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0] == T::UpdatesInstalled, !failing) << boxes[0];
        EXPECT_EQ(answers.GetRequests().size(), failing ? 1u : 0u);
        boxes.clear();
        EXPECT_EQ(fs::exists(folder + "/program/a.txt"), !failing);
        if (failing)
            EXPECT_EQ(ReadText(folder + "/setup.state"), stateBefore);
        // The save before the files, then the one that puts it back or names the item.
        EXPECT_EQ(heldAtSaves, std::vector<bool>(2, true));
        EXPECT_FALSE(fs::exists(deadSave));
    }
}

TEST_F(PackageInstallationThreads, TheTotalBarCountsTheItemsAndEndsAtTheirNumber)
{
    const std::string program = folder + "/program";
    const std::string data = sandbox.Path() + "/data";
    const std::string installed =
        "<directory id=\"destination\" path=\"" + program + "\"/><directory id=\"store\" path=\"" + data +
        "\"/><files enabled=\"1\" destination=\"{destination}\" currentpath=\"" + program +
        "\"/><files enabled=\"1\" destination=\"{store}\" currentpath=\"" + data + "\"/>";
    // Sound banks in two components: ten raw files of ten bytes, so few bytes that one more than
    // the item's files would show as a whole percent.
    Files banks;
    std::string components[2];
    for (int bank = 1; bank <= 10; ++bank) {
        const std::string name = "bank-" + std::to_string(bank) + ".raw";
        banks[name] = std::string(10, static_cast<char>('a' + bank));
        components[bank <= 5 ? 0 : 1] += "<file name=\"" + name + "\" op=\"create\"/>";
    }
    const std::string groups =
        "<files name=\"Factory banks\" destination=\"{destination}/banks\">" + components[0] +
        "</files><files name=\"Extra banks\" destination=\"{store}\">" + components[1] + "</files>";
    struct Case
    {
        const char* name;
        double items;
        std::function<void(std::unique_ptr<YUpdateInstallerWindow>&)> run;
    };
    const Case cases[] = {
        {"an update installer", 1,
         [&](std::unique_ptr<YUpdateInstallerWindow>& window) {
             Pack("name=\"Banks\"", groups, banks);
             YXmlItem information;
             information.name = Y("updateinformation");
             information.SetAttribute(Y("name"), Y("Banks"));
             information.SetAttribute(Y("time"), Y("2014-01-01 00:00:00"));
             YStdFileStream archive(Y(payload->Path()), YStdFileStream::OpenRead);
             window = std::make_unique<YUpdateInstallerWindow>(&information);
             Steps({When(
                        "shown", [&] { return Find<YUpdateInstallerWindow>() != nullptr; },
                        [&] { Click(window->GetProcessButton()); }),
                    Answer(T::UpdatesInstalled, 0)});
             window->RunSetupMode(archive);
         }},
        {"the update manager with two updates", 2,
         [&](std::unique_ptr<YUpdateInstallerWindow>& window) {
             ServePackage("Alpha", groups, banks);
             ServePackage("Beta", groups, banks);
             server.SetIndex(updatetest::Ok(Index(
                 {SizedItem("Alpha", "2014-01-01 00:00:00"), SizedItem("Beta", "2014-02-01 00:00:00")})));
             window = std::make_unique<YUpdateInstallerWindow>(nullptr);
             Process(*window, {}, {Answer(T::UpdatesInstalled, 0)});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Install(installed);
        boxes.clear();
        std::unique_ptr<YUpdateInstallerWindow> window;
        c.run(window);
        EXPECT_EQ(boxes, std::vector<std::string>{T::UpdatesInstalled});
        EXPECT_EQ(ReadText(program + "/banks/bank-1.raw"), banks["bank-1.raw"]);
        EXPECT_EQ(ReadText(data + "/bank-10.raw"), banks["bank-10.raw"]);
        YProgressBar* total = window->GetTotalBar();
        EXPECT_EQ(total->GetMaximum(), c.items);
        EXPECT_EQ(total->GetPosition(), c.items);
        EXPECT_EQ(YProgressBar::ToPercent(total->GetRelativeCurrentPosition()), 100);
    }
}

TEST_F(PackageInstallationThreads, PackageBodiesOtherThanTheirSizeAreRefusedBeforeTheyAreOpened)
{
    struct Case
    {
        const char* name;
        int64_t sizeDelta; // the item's "size" against the package's
        std::function<void(updatetest::Answer&)> change;
        bool requested; // the package is asked for
        bool installed;
    };
    const Case cases[] = {
        {"the size", 0, [](updatetest::Answer&) {}, true, true},
        {"the size without a Content-Length", 0, [](updatetest::Answer& a) { a.noLength = true; }, true, true},
        {"a Content-Length other than the size", 0, [](updatetest::Answer& a) { a.lengthDelta = 5; }, true, false},
        {"a body longer than the size",
         0,
         [](updatetest::Answer& a) {
             a.fillBytes = 100000;
             a.lengthDelta = -100000;
         },
         true,
         false},
        {"a longer body without a Content-Length",
         0,
         [](updatetest::Answer& a) {
             a.fillBytes = 100000;
             a.noLength = true;
         },
         true,
         false},
        {"a body shorter than the size", 10, [](updatetest::Answer& a) { a.lengthDelta = 10; }, true, false},
        {"a size above the ceiling", YSettings::MaxPackageBytes, [](updatetest::Answer&) {}, false, false},
    };
    for (const Case& c : cases) {
        Install("<files enabled=\"1\" currentpath=\"" + folder + "/program\"/>");
        fs::remove_all(folder + "/program");
        Pack("name=\"Fix\"", ProgramGroup("<file name=\"a.txt\" op=\"create\"/>"), {{"a.txt", "alpha"}});
        updatetest::Answer answer = updatetest::Ok(ReadText(payload->Path()));
        const int64_t size = static_cast<int64_t>(answer.body.size()) + c.sizeDelta;
        c.change(answer);
        server.SetPackage("Fix", answer);
        std::string item = updatetest::Item("Fix", "2014-01-01 00:00:00");
        item.replace(item.find("size=\"1000\""), 11, "size=\"" + std::to_string(size) + "\"");
        server.SetIndex(updatetest::Ok(Index({item})));
        const size_t asked = server.Targets().size();
        boxes.clear();
        RunAll({AnswerStartingWith("")});
        EXPECT_EQ(boxes, std::vector<std::string>{c.installed ? T::UpdatesInstalled : T::NotDownloadedCorrectly})
            << c.name;
        EXPECT_EQ(fs::exists(folder + "/program/a.txt"), c.installed) << c.name;
        if (!c.installed)
            EXPECT_EQ(ReadText(folder + "/setup.state"), stateBefore) << c.name;
        // The index, then the package unless its size alone refuses it.
        EXPECT_EQ(server.Targets().size() - asked, c.requested ? 2u : 1u) << c.name;
    }
}

} // namespace
