// The packer refuses definitions that the installer would refuse or install in the wrong place,
// naming the line and the element, and packs the rest.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InstallerTestSupport.h"
#include "support/SystemSandbox.h"

namespace {

using namespace installtest;
namespace fs = std::filesystem;

class YPackDefinitionCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (YpackPath == nullptr)
            GTEST_SKIP() << "the build does not name the packer";
        WriteText(At("files/program/notes"), "notes");
    }

    std::string At(const std::string& relative) const { return sandbox.Path() + "/" + relative; }

    // The exit status of the verb over the definition; what it said lands in said.
    int Pack(const std::string& verb, const std::string& definition, std::string& said)
    {
        WriteText(At("install.xml"), definition);
        fs::remove_all(At("out"));
        fs::create_directories(At("out"));
        std::string command = Quote(YpackPath) + " " + verb + " --unsigned";
        if (verb == "pack")
            command += " --program " + Quote(YpackPath);
        command += " " + Quote(At("install.xml")) + " " + Quote(At("files")) + " " +
                   Quote(verb == "pack" ? At("out/setup") : At("out"));
        const int status = std::system((command + " >" + Quote(At("ypack.out")) + " 2>&1").c_str());
        said = ReadText(At("ypack.out"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    SystemSandbox sandbox;
};

// A small product that installs; each case below breaks it in one place.
const char* const Head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                         "<install name=\"Quill Notes\">\n"
                         "  <directory id=\"destination\" name=\"Program\" default=\"{programfiles}/Quill Notes\"/>\n";
const char* const Group = "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n"
                          "    <file name=\"notes\" op=\"create\"/>\n"
                          "  </files>\n";
const char* const Tail = "</install>\n";

TEST_F(YPackDefinitionCheckTest, BrokenDefinitionsAreRefusedWithLineAndName)
{
    struct Case
    {
        const char* name;
        std::string definition;
        std::string said; // the line that names the problem, after the definition's path
    };
    const std::string head = Head;
    const std::string group = Group;
    const std::string tail = Tail;
    const Case cases[] = {
        {"a misspelt attribute",
         head +
             "  <files name=\"Program\" destinaton=\"{destination}\" src=\"program\">\n"
             "    <file name=\"notes\" op=\"create\"/>\n  </files>\n" +
             tail,
         ":4: <files>: the installer does not read the attribute \"destinaton\" here"},
        {"a missing required attribute",
         head +
             "  <files name=\"Program\" destinaton=\"{destination}\" src=\"program\">\n"
             "    <file name=\"notes\" op=\"create\"/>\n  </files>\n" +
             tail,
         ":4: <files>: Could not find required attribute (destination)."},
        {"a file without its operation",
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n"
             "    <file name=\"notes\"/>\n  </files>\n" +
             tail,
         ":5: <file>: Could not find required attribute (op)."},
        {"an unknown macro",
         "<install name=\"Quill Notes\">\n"
         "  <directory id=\"destination\" name=\"Program\" default=\"{progamfiles}/Quill Notes\"/>\n" +
             group + tail,
         ":2: <directory>: The path {progamfiles}/Quill Notes contains the unknown folder {progamfiles}."},
        {"an unknown element", head + group + "  <shortcuts name=\"Notes\"/>\n" + tail,
         ":7: <shortcuts>: an element the installer"},
        {"markup inside a description",
         head + group + "  <onstart><info title=\"Hello\">A <b>bold</b> word</info></onstart>\n" + tail,
         ":7: <b>: an element the installer"},
        {"a link without a target", head + group + "  <shortcut name=\"Notes\"/>\n" + tail,
         ":7: <shortcut>: Could not find required attribute (destination)."},
        {"a document not closed", head + group,
         ":2: <install>: the document ends before this element is closed"},
        {"a second root", head + group + tail + "<install name=\"Other\"/>\n",
         ":8: <install>: a second root element"},
        {"an update without its name",
         head + group + "  <updateinformation time=\"2026-03-01 12:00:00\"/>\n" + tail,
         ":7: <updateinformation>: Could not find required attribute (name)."},
        {"an update without its time",
         head + group + "  <updateinformation name=\"Quill Notes 1.1\"/>\n" + tail,
         ":7: <updateinformation>: Could not find required attribute (time)."},
        {"an unknown configuration id",
         head +
             "  <configuration id=\"full\" name=\"Full\"/>\n"
             "  <files name=\"Program\" destination=\"{destination}\" configurations=\"full,lite\">\n"
             "    <file name=\"notes\" op=\"create\"/>\n  </files>\n" +
             tail,
         ":5: <files>: no \"configuration\" element has the id \"lite\""},
        {"an update time out of range",
         head + group + "  <updateinformation name=\"Quill Notes 1.1\" time=\"2026-99-99 99:99:99\"/>\n" +
             tail,
         ":7: <updateinformation>: \"2026-99-99 99:99:99\" is not a date and time"},
        {"a build time that is no time",
         "<install name=\"Quill Notes\" time=\"garbage\">\n" +
             std::string("  <directory id=\"destination\" name=\"Program\" default=\"{programfiles}/Quill "
                         "Notes\"/>\n") +
             group + tail,
         ":1: <install>: \"garbage\" is not a date and time"},
        {"a destination in a hidden folder of the home folder",
         head +
             "  <files name=\"Fonts\" destination=\"{user}/.fonts/Fernleaf\">\n"
             "    <file name=\"notes\" op=\"create\"/>\n  </files>\n" +
             tail,
         ":4: <files>: the folder \"{user}/.fonts/Fernleaf\" (\"/home/user/.fonts/Fernleaf\" for a user)"
         " is one the uninstaller never removes files from"},
        {"a copy into a system folder itself",
         head +
             "  <files name=\"Program\" destination=\"{destination}\">\n"
             "    <file name=\"notes\" op=\"create\"/>\n    <copy destination=\"{desktop}\"/>\n  </files>\n" +
             tail,
         ":6: <copy>: the folder \"{desktop}\" (\"/home/user/Desktop\" for a user)"
         " is one the uninstaller never removes files from"},
        {"a configuration id without configurations",
         head +
             "  <files name=\"Program\" destination=\"{destination}\" configurations=\"none\">\n"
             "    <file name=\"notes\" op=\"create\"/>\n  </files>\n" +
             tail,
         ":4: <files>: no \"configuration\" element has the id \"none\""},
    };
    for (const Case& c : cases) {
        for (const char* verb : {"pack", "dat"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + verb);
            std::string said;
            EXPECT_EQ(Pack(verb, c.definition, said), 1);
            EXPECT_NE(said.find(At("install.xml") + c.said), std::string::npos) << said;
            EXPECT_FALSE(IsThere(At("out/setup")));
            EXPECT_FALSE(IsThere(At("out/setup.dat")));
        }
    }
}

TEST_F(YPackDefinitionCheckTest, WhatTheInstallerReadsIsPacked)
{
    const std::string definition =
        std::string(Head) +
        "  <directory id=\"notes\" name=\"Notes\" default=\"{USERDOCUMENTS}/Notes\"><default>{user}/Notes</default>"
        "</directory>\n" +
        "  <files name=\"Program\" destination=\"{destination}\" src=\"program\" destinationmac=\"x\" keywords=\"k\">\n"
        "    <file name=\"notes\" op=\"create\"/><dir name=\"old\" op=\"delete\"/>\n"
        "    <copy destination=\"{notes}\"><extension src=\"txt\" dst=\"md\"/></copy>\n"
        "  </files>\n"
        "  <files name=\"Elsewhere\" windows=\"0\"/>\n"
        "  <shortcutdirectory name=\"Quill\"><shortcut name=\"Uninstall\" preset=\"uninstall\"/>"
        "<shortcut name=\"Web\" destination=\"http://example.com/{x}\"/></shortcutdirectory>\n"
        "  <onsuccess><info type=\"success\"/><execute destination=\"{destination}/notes{.exe}\"/></onsuccess>\n"
        "  <updateinformation name=\"Quill Notes 1.1\" time=\"2026-03-01 12:00:00\"><anything/>"
        "</updateinformation>\n" +
        Tail;
    for (const char* verb : {"pack", "dat"}) {
        std::string said;
        EXPECT_EQ(Pack(verb, definition, said), 0) << verb << ": " << said;
    }
    // The same in UTF-16 with its byte-order mark, without the declaration that names UTF-8.
    std::string utf16 = "\xFF\xFE";
    for (char ch : definition.substr(definition.find('\n') + 1)) {
        utf16 += ch;
        utf16 += '\0';
    }
    std::string said;
    EXPECT_EQ(Pack("dat", utf16, said), 0) << said;
    // Configuration ids in any letter case, and the empty id of a wizard without configurations.
    const std::string configured =
        std::string(Head) +
        "  <configuration id=\"full\" name=\"Full\"/><configuration id=\"lite\" name=\"Lite\"/>\n"
        "  <files name=\"Program\" destination=\"{destination}\" src=\"program\"\n"
        "         configurations=\"FULL,,lite\">\n"
        "    <file name=\"notes\" op=\"create\"/>\n"
        "    <copy name=\"Copy\" destination=\"{destination}/copy\" configurations=\"\"/>\n"
        "  </files>\n" +
        Tail;
    EXPECT_EQ(Pack("dat", configured, said), 0) << said;
}

// Values the installation does not know, pictures it cannot show, folders it refuses and files
// that are not there: each refused with its line and element, and its corrected twin packed.
// The folder rule gives the same answer wherever the packer runs: with its home folder inside its
// temporary folder, as in many build jobs, or elsewhere. An empty link preset, which the installer
// reads as none, packs.
TEST_F(YPackDefinitionCheckTest, TheFolderRuleDoesNotDependOnThePackersOwnFolders)
{
    const std::string hidden =
        std::string(Head) + Group +
        "  <files name=\"Keys\" destination=\"{user}/.ssh\" src=\"program\">\n"
        "    <file name=\"notes\" op=\"create\"/>\n  </files>\n"
        "  <files name=\"Fonts\" destination=\"{user}/.fonts/quill\" src=\"program\">\n"
        "    <file name=\"notes\" op=\"create\"/>\n  </files>\n" +
        Tail;
    const std::string temporary = sandbox.Path() + "/jobtmp";
    fs::create_directories(temporary + "/home");
    for (const bool homeInTemporary : {false, true}) {
        SCOPED_TRACE(homeInTemporary ? "the home folder inside the temporary folder" : "apart");
        if (homeInTemporary) {
            sandbox.Set("TMPDIR", temporary);
            sandbox.Set("HOME", temporary + "/home");
        }
        std::string said;
        EXPECT_EQ(Pack("pack", hidden, said), 1);
        EXPECT_NE(said.find(":7: <files>: the folder \"{user}/.ssh\""), std::string::npos) << said;
        EXPECT_NE(said.find(":10: <files>: the folder \"{user}/.fonts/quill\""), std::string::npos) << said;
        EXPECT_EQ(Pack("pack",
                       std::string(Head) + Group +
                           "  <shortcut name=\"Plain\" preset=\"\" "
                           "destination=\"{destination}/notes\"/>\n" +
                           Tail,
                       said),
                  0)
            << said;
    }
}

TEST_F(YPackDefinitionCheckTest, WhatTheInstallationWouldGetWrongIsRefusedAndItsTwinPacked)
{
    // A PNG under a TGA name, and a true TGA picture of one pixel (24-bit, top row first).
    WriteText(At("files/top-png.tga"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = 1;
    tga[14] = 1;
    tga[16] = 24;
    tga[17] = 0x20;
    WriteText(At("files/top.tga"), tga + std::string("\x10\x20\x30", 3));
    for (const size_t length : {231, 240})
        WriteText(At("files/program/" + std::string(length, 'n')), "long");
    for (const char* own : {"setup", "setup.lock"})
        WriteText(At("files/program/") + own, "a product's file");
    struct Case
    {
        const char* name;
        std::string broken;
        std::string twin;
        std::string said;
    };
    const std::string head = Head;
    const std::string group = Group;
    const auto groupInto = [](const std::string& destination) {
        return "  <files name=\"Extra\" destination=\"" + destination +
               "\" src=\"program\">\n    <file name=\"notes\" op=\"create\"/>\n  </files>\n";
    };
    const std::string refused = " is one the uninstaller never removes files from";
    const Case cases[] = {
        {"a misspelt operation",
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n"
             "    <file name=\"notes\" op=\"craete\"/>\n  </files>\n" +
             Tail,
         head + group + Tail,
         ":5: <file>: \"craete\" is not a value of \"op\" that the installer knows: create, update, delete "
         "or leave"},
        {"a misspelt link preset",
         head + group + "  <shortcut name=\"Remove\" preset=\"uninstal\"/>\n" + Tail,
         head + group + "  <shortcut name=\"Remove\" preset=\"uninstall\"/>\n" + Tail,
         ":7: <shortcut>: \"uninstal\" is not a value of \"preset\" that the installer knows: uninstall or "
         "update"},
        {"a flag in words",
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\" required=\"yes\">\n"
             "    <file name=\"notes\" op=\"create\"/>\n  </files>\n" +
             Tail,
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\" required=\"1\">\n"
             "    <file name=\"notes\" op=\"create\"/>\n  </files>\n" +
             Tail,
         ":4: <files>: \"yes\" is not a value of \"required\" that the installer knows"},
        {"a PNG under a TGA name", head + "  <topimage name=\"top-png.tga\"/>\n" + group + Tail,
         head + "  <topimage name=\"top.tga\"/>\n" + group + Tail,
         ":4: <topimage>: \"top-png.tga\" is no TGA picture that the wizard can show"},
        {"a folder without a macro", head + group + groupInto("/etc/brightmoor") + Tail,
         head + group + groupInto("{destination}/brightmoor") + Tail,
         ":7: <files>: the folder \"/etc/brightmoor\""},
        {"a hidden folder reached through ..", head + group + groupInto("{user}/x/../.ssh") + Tail,
         head + group + groupInto("{user}/x/ssh") + Tail,
         ":7: <files>: the folder \"{user}/x/../.ssh\" (\"/home/user/.ssh\" for a user)" + refused +
             ", so the installation refuses it: it is a hidden folder of the home folder\n"},
        {"a hidden folder reached from .local", head + group + groupInto("{user}/.local/../.ssh") + Tail,
         head + group + groupInto("{programfiles}/Quill ssh") + Tail,
         ":7: <files>: the folder \"{user}/.local/../.ssh\""},
        {"the folder above a system folder", head + group + groupInto("{programfiles}/..") + Tail,
         head + group + groupInto("{programfiles}/Quill Tools") + Tail,
         ":7: <files>: the folder \"{programfiles}/..\" (\"/home/user/.local\" for a user)" + refused},
        {"a hidden folder of the home folder's own", head + group + groupInto("{user}/.local/bin") + Tail,
         head + group + groupInto("{userdata}/Quill") + Tail,
         ":7: <files>: the folder \"{user}/.local/bin\" (\"/home/user/.local/bin\" for a user)" + refused +
             ", so the installation refuses it: it lies inside a hidden folder of the home folder\n"},
        {"a main folder directly below /",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<install name=\"Quill Notes\">\n"
         "  <directory id=\"destination\" name=\"Program\" default=\"/Quill\"/>\n" +
             group + Tail,
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<install name=\"Quill Notes\">\n"
         "  <directory id=\"destination\" name=\"Program\" default=\"/srv/Quill\"/>\n" +
             group + Tail,
         ":3: <directory>: the main folder \"/Quill\" (\"/Quill\" for a user) is one the uninstaller never "
         "removes an installation from: it lies directly below \"/\"\n"},
        {"a menu folder name too long",
         head + group + "  <shortcutdirectory name=\"" + std::string(256, 'm') + "\"/>\n" + Tail,
         head + group + "  <shortcutdirectory name=\"" + std::string(255, 'm') + "\"/>\n" + Tail,
         ":7: <shortcutdirectory>: the menu folder's name \"" + std::string(256, 'm') +
             "\" is 256 bytes long, and no file system takes a name of more than 255 bytes\n"},
        {"a chosen folder beginning with ~",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<install name=\"Quill Notes\">\n"
         "  <directory id=\"destination\" name=\"Program\" default=\"~/Quill Notes\"/>\n" +
             group + Tail,
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<install name=\"Quill Notes\">\n"
         "  <directory id=\"destination\" name=\"Program\" default=\"{user}/Quill Notes\"/>\n" +
             group + Tail,
         ":3: <directory>: the folder \"~/Quill Notes\" is not a full path"},
        {"an update address with a scheme",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<install name=\"Quill Notes\" "
         "updateaddress=\"http://127.0.0.1:18808/quill\">\n"
         "  <directory id=\"destination\" name=\"Program\" default=\"{programfiles}/Quill Notes\"/>\n" +
             group + Tail,
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<install name=\"Quill Notes\" "
         "updateaddress=\"127.0.0.1:18808/quill\">\n"
         "  <directory id=\"destination\" name=\"Program\" default=\"{programfiles}/Quill Notes\"/>\n" +
             group + Tail,
         ":2: <install>: the update address \"http://127.0.0.1:18808/quill\" names a scheme"},
        {"a chosen folder the folders page refuses",
         head + "  <directory id=\"notes\" name=\"Notes\" default=\"{userdocuments}\"/>\n" + group + Tail,
         head + "  <directory id=\"notes\" name=\"Notes\" default=\"{userdocuments}/Quill Notes\"/>\n" +
             group + Tail,
         ":4: <directory>: the folder \"{userdocuments}\" (\"/home/user/Documents\" for a user)" + refused},
        {"a second folder's default inside the chosen main folder",
         head + "  <directory id=\"samples\" name=\"Samples\" default=\"{Destination}/samples\"/>\n" + group +
             Tail,
         head +
             "  <directory id=\"samples\" name=\"Samples\" default=\"{programfiles}/Quill "
             "Notes/samples\"/>\n" +
             group + Tail,
         ":4: <directory>: the default \"{Destination}/samples\" names the chosen folder \"{destination}\""},
        {"a file name too long to be written beside itself",
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n    <file name=\"" +
             std::string(240, 'n') + "\" op=\"create\"/>\n  </files>\n" + Tail,
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n    <file name=\"" +
             std::string(231, 'n') + "\" op=\"create\"/>\n  </files>\n" + Tail,
         ":5: <file>: the name \"" + std::string(240, 'n') + "\" is 240 bytes long"},
        {"a file not in the product's folder",
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n"
             "    <file name=\"notse\" op=\"create\"/>\n  </files>\n" +
             Tail,
         head + group + Tail,
         ":5: <file>: \"program/notse\" is not a file in the product's folder \"" + At("files") + "\""},
        {"a file under the name of the installation's lock",
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n"
             "    <file name=\"setup.lock\" op=\"create\"/>\n  </files>\n" +
             Tail,
         head +
             "  <files name=\"Program\" destination=\"{destination}/etc\" src=\"program\">\n"
             "    <file name=\"setup.lock\" op=\"create\"/>\n  </files>\n" +
             Tail,
         ":5: <file>: the file \"setup.lock\" would be installed as \"/home/user/.local/opt/Quill "
         "Notes/setup.lock\" "
         "(for a user), a name the installation keeps"},
        {"the setup program's name by another spelling of the main folder",
         head +
             "  <files name=\"Program\" destination=\"{destination}/bin/..\" src=\"program\">\n"
             "    <file name=\"setup\" op=\"create\"/>\n  </files>\n" +
             Tail,
         head +
             "  <files name=\"Program\" destination=\"{destination}/bin\" src=\"program\">\n"
             "    <file name=\"setup\" op=\"create\"/>\n  </files>\n" +
             Tail,
         ":5: <file>: the file \"setup\" would be installed as \"/home/user/.local/opt/Quill Notes/setup\""},
        {"a configuration id given twice",
         head +
             "  <configuration id=\"full\" name=\"Full\"/>\n  <configuration id=\"Full\" name=\"Lean\"/>\n" +
             group + Tail,
         head +
             "  <configuration id=\"full\" name=\"Full\"/>\n  <configuration id=\"lean\" name=\"Lean\"/>\n" +
             group + Tail,
         ":5: <configuration>: the configuration id \"Full\" is given on line 4 too"},
        {"a file listed twice",
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n"
             "    <file name=\"notes\" op=\"create\"/>\n    <file name=\"notes\" op=\"create\"/>\n  "
             "</files>\n" +
             Tail,
         head + group + Tail, ":6: <file>: the file \"notes\" is listed on line 5 too"},
        {"an information page with neither title nor text",
         head + group + "  <onstart><info/></onstart>\n" + Tail,
         head + group + "  <onstart><info title=\"Welcome\"/></onstart>\n" + Tail,
         ":7: <info>: an information page with neither a \"title\" nor a text"},
        {"a link whose name cannot be written with its ending",
         head + group + "  <shortcut name=\"" + std::string(224, 'l') +
             "\" destination=\"{destination}/notes\"/>\n" + Tail,
         head + group + "  <shortcut name=\"" + std::string(223, 'l') +
             "\" destination=\"{destination}/notes\"/>\n" + Tail,
         ":7: <shortcut>: the link's name \"" + std::string(224, 'l') + "\" is 224 bytes long"},
        {"a link to a file the definition does not install",
         head + group + "  <shortcut name=\"Notes\" destination=\"{destination}/nots\"/>\n" + Tail,
         head + group + "  <shortcut name=\"Notes\" destination=\"{destination}/notes\"/>\n" + Tail,
         ":7: <shortcut>: \"{destination}/nots\" (\"/home/user/.local/opt/Quill Notes/nots\" for a user) "
         "lies in "
         "a chosen folder and is no file or folder that the definition installs"},
        {"a closing step that opens a file the definition does not install",
         head + group + "  <onsuccess><execute destination=\"{destination}/program/notes\"/></onsuccess>\n" +
             Tail,
         head + group + "  <onsuccess><execute destination=\"{destination}\"/></onsuccess>\n" + Tail,
         ":7: <execute>: \"{destination}/program/notes\""},
        {"an element closed by another's end tag",
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n"
             "    <file name=\"notes\" op=\"create\"/>\n" +
             Tail,
         head + group + Tail,
         ":4: <files>: this element is not closed before the end tag </install> on line 6"},
    };
    for (const Case& c : cases) {
        for (const char* verb : {"pack", "dat"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + verb);
            std::string said;
            EXPECT_EQ(Pack(verb, c.broken, said), 1);
            EXPECT_NE(said.find(At("install.xml") + c.said), std::string::npos) << said;
            EXPECT_EQ(Pack(verb, c.twin, said), 0) << said;
        }
    }
}

// A link or an own name is judged by what the installation makes: flattened folders, copies
// renamed by their extensions, folders made on the way, the main folder and its setup program.
TEST_F(YPackDefinitionCheckTest, LinksAndOwnNamesAreJudgedByWhatTheInstallationMakes)
{
    for (const char* file : {"bin/tool", "notes.txt", "x/setup", "setup.txt"})
        WriteText(At(std::string("files/program/") + file), "a product's file");
    const std::string flat = "  <files name=\"Flat\" destination=\"{destination}/flat\" src=\"program\" "
                             "ignoresubdirs=\"1\">\n    <dir name=\"bin\" op=\"create\"><file name=\"tool\" "
                             "op=\"create\"/></dir>\n  </files>\n";
    const std::string manual =
        "  <files name=\"Manual\" destination=\"{destination}/doc/manual\" src=\"program\">\n"
        "    <file name=\"notes\" op=\"create\"/>\n  </files>\n";
    const std::string copy =
        "  <files name=\"Notes\" destination=\"{destination}/notes\" src=\"program\">\n"
        "    <file name=\"notes.txt\" op=\"create\"/>\n"
        "    <copy destination=\"{destination}/copy\"><extension src=\"txt\" dst=\"md\"/></copy>\n"
        "  </files>\n";
    const auto link = [](const std::string& target, const std::string& more = "") {
        return "  <shortcut name=\"Link\" destination=\"" + target + "\"" + more + "/>\n";
    };
    struct Case
    {
        const char* name;
        std::string body;
        std::string said; // empty: packs
    };
    const std::string head = Head;
    const Case cases[] = {
        {"a flattened file", flat + link("{destination}/flat/tool"), ""},
        {"a folder made on the way", manual + link("{destination}/doc"), ""},
        {"the main folder", std::string(Group) + link("{destination}"), ""},
        {"the installed setup program",
         std::string(Group) + link("{destination}/setup", " arguments=\"uninstall\""), ""},
        {"a copy renamed by its extension", copy + link("{destination}/copy/notes.md"), ""},
        {"a file under its folder in a flattened group", flat + link("{destination}/flat/bin/tool"),
         ":7: <shortcut>: \"{destination}/flat/bin/tool\""},
        {"a copy under its old extension", copy + link("{destination}/copy/notes.txt"),
         ":8: <shortcut>: \"{destination}/copy/notes.txt\""},
        {"the setup program's name through flattening",
         "  <files name=\"Flat\" destination=\"{destination}\" src=\"program\" ignoresubdirs=\"1\">\n"
         "    <dir name=\"x\" op=\"create\"><file name=\"setup\" op=\"create\"/></dir>\n  </files>\n",
         ":5: <file>: the file \"setup\" would be installed as \"/home/user/.local/opt/Quill Notes/setup\""},
        {"the lock's name through a copy's extension",
         "  <files name=\"Notes\" destination=\"{destination}/notes\" src=\"program\">\n"
         "    <file name=\"setup.txt\" op=\"create\"/>\n"
         "    <copy destination=\"{destination}\"><extension src=\"txt\" dst=\"lock\"/></copy>\n  </files>\n",
         ":5: <file>: the file \"setup.txt\" would be installed as \"/home/user/.local/opt/Quill "
         "Notes/setup.lock\""},
        {"a folder under the setup program's name",
         "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n"
         "    <dir name=\"setup\" op=\"create\"/>\n  </files>\n",
         ":5: <dir>: the folder \"setup\" would be made as \"/home/user/.local/opt/Quill Notes/setup\""},
        {"a page with check boxes only",
         std::string(Group) +
             "  <onsuccess><info/><execute destination=\"{destination}/notes\">Open the notes"
             "</execute></onsuccess>\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string said;
        EXPECT_EQ(Pack("pack", head + c.body + Tail, said), c.said.empty() ? 0 : 1) << said;
        if (!c.said.empty())
            EXPECT_NE(said.find(At("install.xml") + c.said), std::string::npos) << said;
    }
}

} // namespace
