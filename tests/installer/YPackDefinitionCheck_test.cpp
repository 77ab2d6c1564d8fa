// The packer refuses definitions that the installer would refuse or install in the wrong place,
// naming the line and the element, and packs the rest.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "InstallerTestSupport.h"
#include "io/IoTexts.h"
#include "io/YMD5Stream.h"
#include "support/SystemSandbox.h"

namespace {

using namespace installtest;
namespace fs = std::filesystem;

// Runs the packer as a separate process inside a sandbox folder and judges it by its exit status,
// its text and the files it leaves. Most tests put a definition together from Head, Group and
// Tail, hand it to Pack, which writes it, runs one verb and returns the status, and then search
// the captured text. The later tests need old output in place, a signal or a limit, so they start
// the packer themselves and compare the output folder before and after. "install.xml", "out" and
// "ypack.out" are shared by the runs of one test, so a run's results must be read before the next
// run replaces them.
class YPackDefinitionCheckTest : public ::testing::Test
{
protected:
    // A skip raised here keeps the test body from running, so the bodies may use YpackPath without
    // a check of their own. The probe build has its own path and is checked where it is used.
    void SetUp() override
    {
        // YpackPath is null when the build gives no packer. The test must stop before Pack, which
        // would build its command line from that pointer.
        if (YpackPath == nullptr)
            GTEST_SKIP() << "the build does not name the packer";
        // Group names "notes" with the source "program", so the packer looks for
        // "files/program/notes". Without this file even the plain definition of Head, Group and
        // Tail would be refused, and no twin could pack.
        WriteText(At("files/program/notes"), "notes");
    }

    // Only joins the text and creates nothing. The result is the sandbox's path followed by the
    // relative one, and it is also what the tests expect in the packer's messages, because the
    // packer is given the same path on its command line.
    std::string At(const std::string& relative) const { return sandbox.Path() + "/" + relative; }

    // The exit status of the verb over the definition; what it said lands in said.
    int Pack(const std::string& verb, const std::string& definition, std::string& said)
    {
        // The definition has one fixed name for all runs of a test. The packer's messages begin
        // with this path and the line number, which is why the tests search for At("install.xml")
        // followed by ":4: <files>" and the like.
        WriteText(At("install.xml"), definition);
        // The output folder is emptied before the run, so a "setup" or "setup.dat" found
        // afterwards was made by this run. It also means that a test which needs old output in
        // place cannot use this method.
        fs::remove_all(At("out"));
        fs::create_directories(At("out"));
        // The verb goes into the command unquoted, so it must be a plain word; the tests pass
        // "pack" and "dat". The paths are quoted, as they go through a shell.
        std::string command = Quote(YpackPath) + " " + verb + " --unsigned";
        // Only "pack" is given a program file. The packer's own binary serves for it: the tests
        // check that the result exists and can be executed, but do not run it.
        if (verb == "pack")
            command += " --program " + Quote(YpackPath);
        // The last argument differs by verb: "pack" names the file to write, "out/setup", while
        // "dat" names the folder that receives "setup.dat" and "setup.dat.md5".
        command += " " + Quote(At("install.xml")) + " " + Quote(At("files")) + " " +
                   Quote(verb == "pack" ? At("out/setup") : At("out"));
        // Standard output and standard error go to one file, so a message is found whichever of
        // the two it was written to. That file lies beside "out" and not in it, and so does not
        // count as output of the packer.
        const int status = std::system((command + " >" + Quote(At("ypack.out")) + " 2>&1").c_str());
        // The text is read whatever the status was, so that a failed expectation can print what
        // the packer said.
        said = ReadText(At("ypack.out"));
        // The tests expect exactly 0 or 1. A run that did not end by exiting gives -1, which
        // matches neither, so a crash cannot pass for a refusal of the definition.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The product's files that the tables name: pictures, long names, names of the installation's
    // own files, and files in folders.
    void WriteProductFiles()
    {
        // A PNG under a TGA name, and a true TGA picture of one pixel (24-bit, top row first).
        WriteText(At("files/top-png.tga"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        // A TGA header is 18 bytes long. All of them start as zero, so that just the fields that
        // matter for one uncompressed pixel have to be set below.
        std::string tga(18, '\0');
        // Image type 2 is uncompressed true colour, so the pixel data follows the header as plain
        // bytes, without a colour map.
        tga[2] = 2;
        // The width, in two bytes with the low one first: 1 and 0 give 1. The height at 14 and 15
        // is written the same way.
        tga[12] = 1;
        tga[14] = 1;
        tga[16] = 24;
        // Bit 5 of the descriptor byte puts the first row at the top of the picture.
        tga[17] = 0x20;
        // One pixel of 24 bits is three bytes, so the whole file has 18 + 3 = 21 bytes. The string
        // is built with its length, as is the PNG text above, where the zero bytes would otherwise
        // end it early.
        WriteText(At("files/top.tga"), tga + std::string("\x10\x20\x30", 3));
        // The table refuses the name of 240 bytes and packs the one of 231. Both files have to
        // exist: the twin needs its file to pack, and the refusal should rest on the name's length
        // and not on an absent file.
        for (const size_t length : {231, 240})
            WriteText(At("files/program/" + std::string(length, 'n')), "long");
        // Several of these carry names that the installation keeps for itself, such as "setup" and
        // "setup.lock". They exist as product files so that a refusal concerns the place they
        // would be installed in. "x/setup" serves the flattening cases: with its folder ignored it
        // would land as "setup" directly in the group's folder.
        for (const char* file : {"setup", "setup.lock", "bin/tool", "notes.txt", "x/setup", "setup.txt"})
            WriteText(At(std::string("files/program/") + file), "a product's file");
        // Lies directly in the product's folder, for the case that compares a group with "src" set
        // to "." with one that has no "src" at all.
        WriteText(At("files/licence.txt"), "the licence");
    }

    // GoogleTest builds a new fixture for each test, so a test starts with its own sandbox object.
    // Within one test the files and the environment set through it stay from one Pack to the next.
    SystemSandbox sandbox;
};

// A small product that installs; each case below breaks it in one place.
const char* const Head =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<install name=\"Quill Notes\">\n"
    "  <directory id=\"destination\" name=\"Program\" default=\"{programfiles}/Quill Notes\"/>\n";
const char* const Group = "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n"
                          "    <file name=\"notes\" op=\"create\"/>\n"
                          "  </files>\n";
// Kept apart from Group so that elements can be put between the two, and so that one case can
// leave the end tag out and get a document that is never closed.
const char* const Tail = "</install>\n";

// A mistake of a definition, the line that names it, and its twin without the mistake, which packs
// (none where the mistake is one of form). The mistakes that this packer and its earlier builds
// refuse, in one table: none may pack again.
struct Mistake
{
    // Used for the trace alone. It tells which of the many rows failed and has no part in the run.
    const char* name;
    std::string broken;
    // Searched for as a part of the output, so it may stop in the middle of a sentence. A text
    // that ends with a line break also pins the end of the message.
    std::string said; // the line that names the problem, after the definition's path
    // Differs from the broken text as little as the case allows, to show that the refusal comes
    // from that one difference. Where a limit is meant, the two lie close to it: a menu folder
    // name of 256 bytes is refused and one of 255 packs, a link name of 224 is refused and one of
    // 223 packs. A row written with three values leaves this empty, and then no twin is run.
    std::string twin;
};

// Builds the rows from shared pieces, so that a broken text and its twin differ in one argument.
// The parameter is the path of the product's folder, needed because the message about a file that
// is not there quotes it. The packer must be given the very same text for that path, or that row
// no longer matches.
std::vector<Mistake> Mistakes(const std::string& files)
{
    // Copies as std::string, because two string literals cannot be joined with "+". With a string
    // on one side of the first "+", the rest of a row can be written as literals.
    const std::string head = Head;
    const std::string group = Group;
    const std::string tail = Tail;
    const auto groupInto = [](const std::string& destination) {
        return "  <files name=\"Extra\" destination=\"" + destination +
               "\" src=\"program\">\n    <file name=\"notes\" op=\"create\"/>\n  </files>\n";
    };
    // The middle of the message for a refused folder. It begins with a space because it follows
    // the closing bracket of the expanded path. Some rows add the reason after it, and others stop
    // here and leave the reason open.
    const std::string refused = " is one the uninstaller never removes files from";
    const std::string flat = "  <files name=\"Flat\" destination=\"{destination}/flat\" src=\"program\" "
                             "ignoresubdirs=\"1\">\n    <dir name=\"bin\" op=\"create\"><file name=\"tool\" "
                             "op=\"create\"/></dir>\n  </files>\n";
    const std::string copy =
        "  <files name=\"Notes\" destination=\"{destination}/notes\" src=\"program\">\n"
        "    <file name=\"notes.txt\" op=\"create\"/>\n"
        "    <copy destination=\"{destination}/copy\"><extension src=\"txt\" dst=\"md\"/></copy>\n"
        "  </files>\n";
    // One line with one link. The target is inserted as written, so it must not contain a
    // quotation mark or a character that XML treats as markup.
    const auto link = [](const std::string& target) {
        return "  <shortcut name=\"Link\" destination=\"" + target + "\"/>\n";
    };
    const std::string alsoGone = "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n"
                                 "    <file name=\"notes\" op=\"create\"/><file name=\"old\" op=\"delete\"/>"
                                 "<dir name=\"cache\" op=\"delete\"/><file name=\"kept\" op=\"leave\"/>\n"
                                 "  </files>\n";
    const auto mainWith = [](const std::string& alternative) {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<install name=\"Quill Notes\">\n"
               "  <directory id=\"destination\" name=\"Program\" default=\"{programfiles}/Quill Notes\">\n"
               "    <default>" +
               alternative + "</default>\n  </directory>\n";
    };
    const auto notesWith = [](const std::string& alternative) {
        return "  <directory id=\"notes\" name=\"Notes\" default=\"{userdocuments}/Quill Notes\">\n    "
               "<default>" +
               alternative + "</default>\n  </directory>\n";
    };
    const std::string package = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<install name=\"Quill Fix\">\n";
    // Returns a complete document, Tail included, unlike groupInto, which returns a piece. The
    // beginning is captured by value, so the lambda does not depend on the variable outside it.
    const auto packageInto = [package](const std::string& destination) {
        return package + "  <files destination=\"" + destination +
               "\" src=\"program\">\n    <file name=\"notes\" op=\"create\"/>\n  </files>\n" + Tail;
    };
    // Starts with the quotation mark that closes the folder's name and ends with a colon and a
    // space. A row therefore writes the folder without its closing mark in front of it and the
    // reason directly behind it.
    const std::string noInstallation = "\" is one that no installation takes, whatever folders its user "
                                       "chose, so the update manager refuses the package before it writes "
                                       "anything: ";
    // Both names are installed as files. In the path "notes.txt/../notes" the file "notes.txt"
    // stands where a folder is needed, so the path cannot be opened, although it reduces to the
    // installed "notes". The twin names "notes" directly.
    const std::string twoFiles =
        "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n"
        "    <file name=\"notes\" op=\"create\"/><file name=\"notes.txt\" op=\"create\"/>\n"
        "  </files>\n";
    const std::string tidy = "  <files name=\"Tidy\" destination=\"{destination}\">\n"
                             "    <file name=\"notes\" op=\"delete\"/>\n  </files>\n";
    const auto plugins = [](const std::string& op) {
        return "  <files name=\"Plugins\" destination=\"{destination}\">\n    <dir name=\"plugins\" op=\"" +
               op + "\"/>\n  </files>\n";
    };
    const auto hiddenExtra = [](const std::string& shown) {
        return "  <directory id=\"extra\" name=\"Extra\" default=\"{programfiles}/Quill Extra\" windows=\"" +
               shown + "\"/>\n";
    };
    const auto programWith = [](const std::string& flag) {
        return "  <files name=\"Program\" destination=\"{destination}\" src=\"program\" " + flag +
               ">\n    <file name=\"notes\" op=\"create\"/>\n  </files>\n";
    };
    // A group in the folder of the row "extra", with a "windows" value of its own. Used together
    // with hiddenExtra and the same value, it shows that a hidden group does not excuse a hidden
    // row: with "0" for both, the row is still refused.
    const auto extraGroup = [](const std::string& shown) {
        return "  <files name=\"Extra\" destination=\"{extra}\" src=\"program\" windows=\"" + shown +
               "\">\n    <file name=\"notes\" op=\"create\"/>\n  </files>\n";
    };
    return {
        // What the installer cannot read.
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
         ":2: <directory>: The path {progamfiles}/Quill Notes contains the unknown folder {progamfiles}. Did "
         "you mean {programfiles}?\n"},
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
        // What the installation would refuse or get wrong, each with its twin that packs.
        {"a misspelt operation",
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n"
             "    <file name=\"notes\" op=\"craete\"/>\n  </files>\n" +
             Tail,
         ":5: <file>: \"craete\" is not a value of \"op\" that the installer knows: create, update, delete "
         "or leave",
         head + group + Tail},
        {"a misspelt link preset",
         head + group + "  <shortcut name=\"Remove\" preset=\"uninstal\"/>\n" + Tail,
         ":7: <shortcut>: \"uninstal\" is not a value of \"preset\" that the installer knows: uninstall or "
         "update",
         head + group + "  <shortcut name=\"Remove\" preset=\"uninstall\"/>\n" + Tail},
        {"a flag in words",
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\" required=\"yes\">\n"
             "    <file name=\"notes\" op=\"create\"/>\n  </files>\n" +
             Tail,
         ":4: <files>: \"yes\" is not a value of \"required\" that the installer knows",
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\" required=\"1\">\n"
             "    <file name=\"notes\" op=\"create\"/>\n  </files>\n" +
             Tail},
        {"a PNG under a TGA name", head + "  <topimage name=\"top-png.tga\"/>\n" + group + Tail,
         ":4: <topimage>: \"top-png.tga\" is no TGA picture that the wizard can show",
         head + "  <topimage name=\"top.tga\"/>\n" + group + Tail},
        {"a folder without a macro", head + group + groupInto("/etc/brightmoor") + Tail,
         ":7: <files>: the folder \"/etc/brightmoor\"",
         head + group + groupInto("{destination}/brightmoor") + Tail},
        {"a hidden folder reached through ..", head + group + groupInto("{user}/x/../.ssh") + Tail,
         ":7: <files>: the folder \"{user}/x/../.ssh\" (\"/home/user/.ssh\" for a user)" + refused +
             ", so the installation refuses it: it is a hidden folder of the home folder\n",
         head + group + groupInto("{user}/x/ssh") + Tail},
        {"a hidden folder reached from .local", head + group + groupInto("{user}/.local/../.ssh") + Tail,
         ":7: <files>: the folder \"{user}/.local/../.ssh\"",
         head + group + groupInto("{programfiles}/Quill ssh") + Tail},
        {"the folder above a system folder", head + group + groupInto("{programfiles}/..") + Tail,
         ":7: <files>: the folder \"{programfiles}/..\" (\"/home/user/.local\" for a user)" + refused,
         head + group + groupInto("{programfiles}/Quill Tools") + Tail},
        {"a hidden folder of the home folder's own", head + group + groupInto("{user}/.local/bin") + Tail,
         ":7: <files>: the folder \"{user}/.local/bin\" (\"/home/user/.local/bin\" for a user)" + refused +
             ", so the installation refuses it: it lies inside a hidden folder of the home folder\n",
         head + group + groupInto("{userdata}/Quill") + Tail},
        {"a main folder directly below /",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<install name=\"Quill Notes\">\n"
         "  <directory id=\"destination\" name=\"Program\" default=\"/Quill\"/>\n" +
             group + Tail,
         ":3: <directory>: the main folder \"/Quill\" (\"/Quill\" for a user) is one the uninstaller never "
         "removes an installation from: it lies directly below \"/\"\n",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<install name=\"Quill Notes\">\n"
         "  <directory id=\"destination\" name=\"Program\" default=\"/srv/Quill\"/>\n" +
             group + Tail},
        {"a menu folder name too long",
         head + group + "  <shortcutdirectory name=\"" + std::string(256, 'm') + "\"/>\n" + Tail,
         ":7: <shortcutdirectory>: the menu folder's name \"" + std::string(256, 'm') +
             "\" is 256 bytes long, and no file system takes a name of more than 255 bytes\n",
         head + group + "  <shortcutdirectory name=\"" + std::string(255, 'm') + "\"/>\n" + Tail},
        {"a chosen folder beginning with ~",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<install name=\"Quill Notes\">\n"
         "  <directory id=\"destination\" name=\"Program\" default=\"~/Quill Notes\"/>\n" +
             group + Tail,
         ":3: <directory>: the folder \"~/Quill Notes\" is refused for a user: The path \"~/Quill Notes\" is "
         "not a full path",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<install name=\"Quill Notes\">\n"
         "  <directory id=\"destination\" name=\"Program\" default=\"{user}/Quill Notes\"/>\n" +
             group + Tail},
        {"an update address with a scheme",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<install name=\"Quill Notes\" "
         "updateaddress=\"http://127.0.0.1:18808/quill\">\n"
         "  <directory id=\"destination\" name=\"Program\" default=\"{programfiles}/Quill Notes\"/>\n" +
             group + Tail,
         ":2: <install>: the update address \"http://127.0.0.1:18808/quill\" names a scheme",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<install name=\"Quill Notes\" "
         "updateaddress=\"127.0.0.1:18808/quill\">\n"
         "  <directory id=\"destination\" name=\"Program\" default=\"{programfiles}/Quill Notes\"/>\n" +
             group + Tail},
        {"a chosen folder the folders page refuses",
         head + "  <directory id=\"notes\" name=\"Notes\" default=\"{userdocuments}\"/>\n" + group + Tail,
         ":4: <directory>: the folder \"{userdocuments}\" (\"/home/user/Documents\" for a user)" + refused,
         head + "  <directory id=\"notes\" name=\"Notes\" default=\"{userdocuments}/Quill Notes\"/>\n" +
             group + Tail},
        {"a second folder's default inside the chosen main folder",
         head + "  <directory id=\"samples\" name=\"Samples\" default=\"{Destination}/samples\"/>\n" + group +
             Tail,
         ":4: <directory>: the default \"{Destination}/samples\" names the chosen folder \"{destination}\"",
         head +
             "  <directory id=\"samples\" name=\"Samples\" default=\"{programfiles}/Quill "
             "Notes/samples\"/>\n" +
             group + Tail},
        {"a file name too long to be written beside itself",
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n    <file name=\"" +
             std::string(240, 'n') + "\" op=\"create\"/>\n  </files>\n" + Tail,
         ":5: <file>: the name \"" + std::string(240, 'n') + "\" is 240 bytes long",
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n    <file name=\"" +
             std::string(231, 'n') + "\" op=\"create\"/>\n  </files>\n" + Tail},
        {"a file not in the product's folder",
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n"
             "    <file name=\"notse\" op=\"create\"/>\n  </files>\n" +
             Tail,
         ":5: <file>: \"program/notse\" is not a file in the product's folder \"" + files + "\"",
         head + group + Tail},
        {"a file under the name of the installation's lock",
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n"
             "    <file name=\"setup.lock\" op=\"create\"/>\n  </files>\n" +
             Tail,
         ":5: <file>: the file \"setup.lock\" would be installed as \"/home/user/.local/opt/Quill "
         "Notes/setup.lock\" "
         "(for a user), a name the installation keeps",
         head +
             "  <files name=\"Program\" destination=\"{destination}/etc\" src=\"program\">\n"
             "    <file name=\"setup.lock\" op=\"create\"/>\n  </files>\n" +
             Tail},
        {"the setup program's name by another spelling of the main folder",
         head +
             "  <files name=\"Program\" destination=\"{destination}/bin/..\" src=\"program\">\n"
             "    <file name=\"setup\" op=\"create\"/>\n  </files>\n" +
             Tail,
         ":5: <file>: the file \"setup\" would be installed as \"/home/user/.local/opt/Quill Notes/setup\"",
         head +
             "  <files name=\"Program\" destination=\"{destination}/bin\" src=\"program\">\n"
             "    <file name=\"setup\" op=\"create\"/>\n  </files>\n" +
             Tail},
        {"a configuration id given twice",
         head +
             "  <configuration id=\"full\" name=\"Full\"/>\n  <configuration id=\"Full\" name=\"Lean\"/>\n" +
             group + Tail,
         ":5: <configuration>: the configuration id \"Full\" is given on line 4 too",
         head +
             "  <configuration id=\"full\" name=\"Full\"/>\n  <configuration id=\"lean\" name=\"Lean\"/>\n" +
             group + Tail},
        {"a file listed twice",
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n"
             "    <file name=\"notes\" op=\"create\"/>\n    <file name=\"notes\" op=\"create\"/>\n  "
             "</files>\n" +
             Tail,
         ":6: <file>: the file \"notes\" is listed on line 5 too", head + group + Tail},
        {"an information page with neither title nor text",
         head + group + "  <onstart><info/></onstart>\n" + Tail,
         ":7: <info>: an information page with neither a \"title\" nor a text",
         head + group + "  <onstart><info title=\"Welcome\"/></onstart>\n" + Tail},
        {"a link whose name cannot be written with its ending",
         head + group + "  <shortcut name=\"" + std::string(224, 'l') +
             "\" destination=\"{destination}/notes\"/>\n" + Tail,
         ":7: <shortcut>: the link's name \"" + std::string(224, 'l') + "\" is 224 bytes long",
         head + group + "  <shortcut name=\"" + std::string(223, 'l') +
             "\" destination=\"{destination}/notes\"/>\n" + Tail},
        {"a link to a file the definition does not install",
         head + group + "  <shortcut name=\"Notes\" destination=\"{destination}/nots\"/>\n" + Tail,
         ":7: <shortcut>: \"{destination}/nots\" (\"/home/user/.local/opt/Quill Notes/nots\" for a user) "
         "lies in a chosen folder and is nothing the installation makes",
         head + group + "  <shortcut name=\"Notes\" destination=\"{destination}/notes\"/>\n" + Tail},
        {"a closing step that opens a file the definition does not install",
         head + group + "  <onsuccess><execute destination=\"{destination}/program/notes\"/></onsuccess>\n" +
             Tail,
         ":7: <execute>: \"{destination}/program/notes\"",
         head + group + "  <onsuccess><execute destination=\"{destination}\"/></onsuccess>\n" + Tail},
        {"an element closed by another's end tag",
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n"
             "    <file name=\"notes\" op=\"create\"/>\n" +
             Tail,
         ":4: <files>: this element is not closed before the end tag </install> on line 6",
         head + group + Tail},
        // Links and own names, judged by what the installation makes.
        {"a file under its folder in a flattened group",
         head + flat + link("{destination}/flat/bin/tool") + Tail,
         ":7: <shortcut>: \"{destination}/flat/bin/tool\"",
         head + flat + link("{destination}/flat/tool") + Tail},
        {"a copy under its old extension", head + copy + link("{destination}/copy/notes.txt") + Tail,
         ":8: <shortcut>: \"{destination}/copy/notes.txt\"",
         head + copy + link("{destination}/copy/notes.md") + Tail},
        {"the setup program's name through flattening",
         head +
             "  <files name=\"Flat\" destination=\"{destination}\" src=\"program\" ignoresubdirs=\"1\">\n"
             "    <dir name=\"x\" op=\"create\"><file name=\"setup\" op=\"create\"/></dir>\n  </files>\n" +
             Tail,
         ":5: <file>: the file \"setup\" would be installed as \"/home/user/.local/opt/Quill Notes/setup\"",
         head +
             "  <files name=\"Flat\" destination=\"{destination}/bin\" src=\"program\" ignoresubdirs=\"1\">\n"
             "    <dir name=\"x\" op=\"create\"><file name=\"setup\" op=\"create\"/></dir>\n  </files>\n" +
             Tail},
        {"the lock's name through a copy's extension",
         head +
             "  <files name=\"Notes\" destination=\"{destination}/notes\" src=\"program\">\n"
             "    <file name=\"setup.txt\" op=\"create\"/>\n"
             "    <copy destination=\"{destination}\"><extension src=\"txt\" dst=\"lock\"/></copy>\n  "
             "</files>\n" +
             Tail,
         ":5: <file>: the file \"setup.txt\" would be installed as \"/home/user/.local/opt/Quill "
         "Notes/setup.lock\"",
         head +
             "  <files name=\"Notes\" destination=\"{destination}/notes\" src=\"program\">\n"
             "    <file name=\"setup.txt\" op=\"create\"/>\n"
             "    <copy destination=\"{destination}/copy\"><extension src=\"txt\" dst=\"lock\"/></copy>\n  "
             "</files>\n" +
             Tail},
        {"a folder under the setup program's name",
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n"
             "    <dir name=\"setup\" op=\"create\"/>\n  </files>\n" +
             Tail,
         ":5: <dir>: the folder \"setup\" would be made as \"/home/user/.local/opt/Quill Notes/setup\"",
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n"
             "    <dir name=\"setups\" op=\"create\"/>\n  </files>\n" +
             Tail},
        // A link or a closing step to what the installation deletes or leaves as it is, or to a file
        // written as a folder.
        {"a link to a file the definition only deletes", head + alsoGone + link("{destination}/old") + Tail,
         ":7: <shortcut>: \"{destination}/old\" (\"/home/user/.local/opt/Quill Notes/old\" for a user) is "
         "what the \"file\" on line 5 deletes (\"op\"=\"delete\"), so there would be nothing to open",
         head + alsoGone + link("{destination}/notes") + Tail},
        {"a closing step to a folder the definition deletes",
         head + alsoGone + "  <onsuccess><execute destination=\"{destination}/cache\"/></onsuccess>\n" + Tail,
         ":7: <execute>: \"{destination}/cache\"",
         head + alsoGone + "  <onsuccess><execute destination=\"{destination}\"/></onsuccess>\n" + Tail},
        {"a link to a file the definition leaves as it is",
         head + alsoGone + link("{destination}/kept") + Tail, ":7: <shortcut>: \"{destination}/kept\"",
         head + alsoGone + link("{destination}/notes") + Tail},
        {"a link through a file", head + twoFiles + link("{destination}/notes.txt/../notes") + Tail,
         ":7: <shortcut>: \"{destination}/notes.txt/../notes\" (\"/home/user/.local/opt/Quill Notes/notes\" "
         "for a user) passes through \"/home/user/.local/opt/Quill Notes/notes.txt\", which the "
         "installation installs as a file",
         head + twoFiles + link("{destination}/notes") + Tail},
        {"a closing step through a folder the installation does not make",
         head + group +
             "  <onsuccess><execute destination=\"{destination}/nothing/../notes\"/></onsuccess>\n" + Tail,
         ":7: <execute>: \"{destination}/nothing/../notes\" (\"/home/user/.local/opt/Quill Notes/notes\" "
         "for a user) passes through \"/home/user/.local/opt/Quill Notes/nothing\", which the installation "
         "does not make",
         head + group + "  <onsuccess><execute destination=\"{destination}/notes\"/></onsuccess>\n" + Tail},
        {"a link to a file a later group deletes", head + group + tidy + link("{destination}/notes") + Tail,
         ":10: <shortcut>: \"{destination}/notes\" (\"/home/user/.local/opt/Quill Notes/notes\" for a user) "
         "is what the \"file\" on line 8 deletes (\"op\"=\"delete\")",
         head + tidy + group + link("{destination}/notes") + Tail},
        {"a link to a folder only updated",
         head + group + plugins("update") + link("{destination}/plugins") + Tail,
         ":10: <shortcut>: \"{destination}/plugins\" (\"/home/user/.local/opt/Quill Notes/plugins\" for a "
         "user) is what the \"dir\" on line 8 leaves as it finds it (\"op\"=\"update\")",
         head + group + plugins("create") + link("{destination}/plugins") + Tail},
        {"a link to a file written as a folder", head + group + link("{destination}/notes/") + Tail,
         ":7: <shortcut>: \"{destination}/notes/\" (\"/home/user/.local/opt/Quill Notes/notes\" for a user) "
         "is written as a folder, and the installation makes no folder there",
         head + group + link("{destination}/notes") + Tail},
        {"a misspelt page type on a page with a check box",
         head + group +
             "  <onsuccess><info type=\"sucess\"/><execute destination=\"{destination}/notes\">Open the notes"
             "</execute></onsuccess>\n" +
             Tail,
         ":7: <info>: \"sucess\" is not a value of \"type\" that the installer knows: introduction, success, "
         "error or abort",
         head + group +
             "  <onsuccess><info type=\"Success\"/><execute destination=\"{destination}/notes\">Open the "
             "notes"
             "</execute></onsuccess>\n" +
             Tail},
        // What the installation would refuse only at a user's.
        {"a hidden row that a group installs into",
         head +
             "  <directory id=\"extra\" name=\"Extra\" default=\"{programfiles}/Quill Extra\" "
             "windows=\"0\"/>\n" +
             group + groupInto("{extra}") + Tail,
         ":8: <files>: \"{extra}\" names the folder {extra} of the \"directory\" on line 4, whose "
         "\"windows\"=\"0\" hides it",
         head +
             "  <directory id=\"extra\" name=\"Extra\" default=\"{programfiles}/Quill Extra\" "
             "windows=\"1\"/>\n" +
             group + groupInto("{extra}") + Tail},
        {"a hidden row that nothing names", head + hiddenExtra("0") + group + Tail,
         ":4: <directory>: the row \"extra\" is hidden (\"windows\"=\"0\"), and no installation gives a "
         "hidden row a folder",
         head + group + Tail},
        {"a hidden row that only a hidden group names",
         head + hiddenExtra("0") + group + extraGroup("0") + Tail,
         ":4: <directory>: the row \"extra\" is hidden",
         head + hiddenExtra("1") + group + extraGroup("1") + Tail},
        {"a main folder's alternative directly below /", mainWith("/Quill") + group + Tail,
         ":4: <default>: the main folder \"/Quill\" (\"/Quill\" for a user) is one the uninstaller never "
         "removes an installation from: it lies directly below \"/\"\n",
         mainWith("/srv/Quill") + group + Tail},
        {"a second folder's alternative inside a hidden folder of the home folder",
         head + notesWith("{user}/.cache/quill") + group + Tail,
         ":5: <default>: the folder \"{user}/.cache/quill\" (\"/home/user/.cache/quill\" for a user)" +
             refused +
             ", so the installation refuses it: it lies inside a hidden folder of the home folder\n",
         head + notesWith("{user}/Quill Notes") + group + Tail},
        {"a second folder's alternative on another disk", head + notesWith("/mnt/samples") + group + Tail,
         ":5: <default>: the folder \"/mnt/samples\" (\"/mnt/samples\" for a user)" + refused,
         head + notesWith("{userdocuments}/Quill Samples") + group + Tail},
        {"a row named for a system folder's macro",
         head + "  <directory id=\"data\" name=\"Data\" default=\"{programfiles}/Quill Data\"/>\n" + group +
             Tail,
         ":4: <directory>: the id \"data\" is the name of the system's folder macro {data}",
         head + "  <directory id=\"quilldata\" name=\"Data\" default=\"{programfiles}/Quill Data\"/>\n" +
             group + Tail},
        {"a row named for the programs' extension macro",
         head + "  <directory id=\".exe\" name=\"Programs\" default=\"{programfiles}/Quill Programs\"/>\n" +
             group + Tail,
         ":4: <directory>: the id \".exe\" is the name of the system's folder macro {.exe}",
         head + "  <directory id=\"exe\" name=\"Programs\" default=\"{programfiles}/Quill Programs\"/>\n" +
             group + Tail},
        {"a second folder's alternative under the record's name",
         head + notesWith("{programfiles}/Quill Notes/setup.state") + group + groupInto("{notes}") + Tail,
         ":5: <default>: with this alternative proposed in the first \"default\"'s place, the folder "
         "\"{notes}\" would be made as \"/home/user/.local/opt/Quill Notes/setup.state\" (for a user)",
         head + notesWith("{programfiles}/Quill Notes/state") + group + groupInto("{notes}") + Tail},
        {"a main folder's alternative that holds a second folder under the setup program's name",
         mainWith("{programfiles}/Quill") +
             "  <directory id=\"notes\" name=\"Notes\" default=\"{programfiles}/Quill/setup\"/>\n" + group +
             groupInto("{notes}") + Tail,
         ":4: <default>: with this alternative proposed in the first \"default\"'s place, the folder "
         "\"{notes}\" would be made as \"/home/user/.local/opt/Quill/setup\" (for a user)",
         mainWith("{programfiles}/Quill Tools") +
             "  <directory id=\"notes\" name=\"Notes\" default=\"{programfiles}/Quill/setup\"/>\n" + group +
             groupInto("{notes}") + Tail},
        // A folder or a target that is no full path once expanded, which the installation would take
        // below the folder the installer was started from; a "file://" address judged as its path.
        {"a group into ~", head + group + groupInto("~/Quill Extra") + Tail,
         ":7: <files>: the folder \"~/Quill Extra\" is refused for a user: The path \"~/Quill "
         "Extra\" is not a full path: \"~\" and \"$HOME\" are no folders to the installation, which would "
         "take "
         "it below the folder the installer was started from. Write {user} for the home folder.\n",
         head + group + groupInto("{user}/Quill Extra") + Tail},
        {"a group into $HOME", head + group + groupInto("$HOME/Quill") + Tail,
         ":7: <files>: the folder \"$HOME/Quill\" is refused for a user: The path \"$HOME/Quill\" is not a "
         "full path",
         head + group + groupInto("{user}/Quill") + Tail},
        {"a group's folder after a space", head + group + groupInto(" {programfiles}/Quill Tools") + Tail,
         ":7: <files>: the folder \" {programfiles}/Quill Tools\" is refused for a user: The path \" "
         "/home/user/.local/opt/Quill Tools\" is not a full path: it begins with a space",
         head + group + groupInto("{programfiles}/Quill Tools") + Tail},
        {"a link to a relative file", head + group + link("notes") + Tail,
         ":7: <shortcut>: the target \"notes\" is refused for a user: The path \"notes\" is not a full path",
         head + group + link("{destination}/notes") + Tail},
        {"a closing step in the home folder",
         head + group + "  <onsuccess><execute destination=\"~/notes\"/></onsuccess>\n" + Tail,
         ":7: <execute>: the target \"~/notes\" is refused for a user: The path \"~/notes\" is not a full "
         "path",
         head + group + "  <onsuccess><execute destination=\"{destination}/notes\"/></onsuccess>\n" + Tail},
        {"a file address the definition does not install",
         head + group + link("file://{destination}/nots") + Tail,
         ":7: <shortcut>: \"file://{destination}/nots\" (\"/home/user/.local/opt/Quill Notes/nots\" for a "
         "user) "
         "lies in a chosen folder and is nothing the installation makes",
         head + group + link("file://{destination}/notes") + Tail},
        {"a file address of another computer", head + group + link("file://server/srv/notes") + Tail,
         ":7: <shortcut>: the target \"file://server/srv/notes\" is refused for a user: The address "
         "\"file://server/srv/notes\" names a file on the computer \"server\"",
         head + group + link("file://localhost{destination}/notes") + Tail},
        {"a file address that writes a \"/\" with a \"%\"",
         head + group + link("file://{destination}%2Fnotes") + Tail,
         ":7: <shortcut>: the target \"file://{destination}%2Fnotes\" is refused for a user: The address "
         "\"file:///home/user/.local/opt/Quill Notes%2Fnotes\" writes \"%2F\" in its path",
         head + group + link("file://{destination}/n%6Ftes") + Tail},
        {"a file address after a space", head + group + link(" file://{destination}/notes") + Tail,
         ":7: <shortcut>: the target \" file://{destination}/notes\" is refused for a user: The path \" "
         "file:///home/user/.local/opt/Quill Notes/notes\" is not a full path: it begins with a space",
         head + group + link("file://{destination}/notes") + Tail},
        {"a web address inside a path", head + group + link("~/x/http://example.org") + Tail,
         ":7: <shortcut>: the target \"~/x/http://example.org\" is refused for a user: The path "
         "\"~/x/http://example.org\" is not a full path: \"~\"",
         head + group + link("http://example.org") + Tail},
        {"a second folder's default under the record's name",
         head +
             "  <directory id=\"notes\" name=\"Notes\" default=\"{programfiles}/Quill "
             "Notes/setup.state\"/>\n" +
             group + groupInto("{notes}") + Tail,
         ":4: <directory>: the folder \"{notes}\" would be made as \"/home/user/.local/opt/Quill "
         "Notes/setup.state\" (for a user)",
         head + "  <directory id=\"notes\" name=\"Notes\" default=\"{programfiles}/Quill Notes/state\"/>\n" +
             group + groupInto("{notes}") + Tail},
        // The installation's own names, deleted or written by a package into whatever main folder it
        // goes into.
        {"a group that deletes the setup program",
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n"
             "    <file name=\"notes\" op=\"create\"/><file name=\"setup\" op=\"delete\"/>\n  </files>\n" +
             Tail,
         ":5: <file>: the file \"setup\" would delete \"/home/user/.local/opt/Quill Notes/setup\" (for a "
         "user)",
         head + group + Tail},
        {"a package that writes the setup program",
         package +
             "  <files destination=\"{destination}\" src=\"program\">\n"
             "    <file name=\"setup\" op=\"create\"/>\n  </files>\n" +
             Tail,
         ":4: <file>: the file \"setup\" would be installed as \"{destination}/setup\" (in the "
         "installation's main "
         "folder)",
         package +
             "  <files destination=\"{destination}/bin\" src=\"program\">\n"
             "    <file name=\"setup\" op=\"create\"/>\n  </files>\n" +
             Tail},
        {"a package without a folder that writes the lock",
         package + "  <files src=\"program\">\n    <file name=\"setup.lock\" op=\"create\"/>\n  </files>\n" +
             Tail,
         ":4: <file>: the file \"setup.lock\" would be installed as \"{destination}/setup.lock\"",
         package +
             "  <files destination=\"{destination}/etc\" src=\"program\">\n"
             "    <file name=\"setup.lock\" op=\"create\"/>\n  </files>\n" +
             Tail},
        {"a package's folder that is no full path",
         package +
             "  <files destination=\"~/Quill/bin\" src=\"program\">\n    <file name=\"notes\" "
             "op=\"create\"/>\n  </files>\n" +
             Tail,
         ":3: <files>: the folder \"~/Quill/bin\" is refused in an update: The path \"~/Quill/bin\" is not a "
         "full path",
         package +
             "  <files destination=\"{destination}/bin\" src=\"program\">\n    <file name=\"notes\" "
             "op=\"create\"/>\n  </files>\n" +
             Tail},
        // What the update manager refuses for every installation.
        {"a package into a hidden folder of the home", packageInto("{user}/.ssh"),
         ":3: <files>: the folder \"{user}/.ssh" + noInstallation +
             "it is a hidden folder of the home folder",
         packageInto("{user}/Documents/Quill")},
        {"a package into a system folder itself", packageInto("{fonts}"),
         ":3: <files>: the folder \"{fonts}" + noInstallation + "it is one of the system's folders",
         packageInto("{fonts}/Quill")},
        {"a package climbing above the main folder", packageInto("{destination}/../../.."),
         ":3: <files>: the folder \"{destination}/../../.." + noInstallation +
             "it climbs above the folder its macro names",
         packageInto("{destination}/plugins/..")},
        {"a package climbing above the main folder from a folder inside it",
         packageInto("{destination}/plugins/../.."),
         ":3: <files>: the folder \"{destination}/plugins/../.." + noInstallation +
             "it climbs above the folder its macro names",
         packageInto("{destination}/plugins/../lib")},
        {"a package whose two groups write one file",
         package +
             "  <files destination=\"{destination}/bin\" src=\"program/bin\">\n    <file name=\"tool\" "
             "op=\"create\"/>\n  </files>\n  <files destination=\"{destination}\" src=\"program\">\n    <dir "
             "name=\"bin\" op=\"create\"><file name=\"tool\" op=\"update\"/></dir>\n  </files>\n" +
             Tail,
         ":7: <file>: the file \"tool\" (\"{destination}/bin/tool\") is written by the \"file\" on line 4 "
         "too, in "
         "another group",
         package +
             "  <files destination=\"{destination}/bin\" src=\"program/bin\">\n    <file name=\"tool\" "
             "op=\"create\"/>\n  </files>\n  <files destination=\"{destination}\" src=\"program\">\n    <dir "
             "name=\"x\" op=\"create\"><file name=\"setup\" op=\"update\"/></dir>\n  </files>\n" +
             Tail},
        {"a package that deletes the record",
         package +
             "  <files destination=\"{destination}\">\n    <file name=\"setup.state\" op=\"delete\"/>\n"
             "  </files>\n" +
             Tail,
         ":4: <file>: the file \"setup.state\" would delete \"{destination}/setup.state\" (in the "
         "installation's "
         "main folder)",
         package +
             "  <files destination=\"{destination}\">\n    <file name=\"notes\" op=\"delete\"/>\n"
             "  </files>\n" +
             Tail},
        {"a group's folder where another group installs a file",
         head + group + groupInto("{destination}/notes") + tail,
         ":8: <file>: the file \"notes\" (\"/home/user/.local/opt/Quill Notes/notes/notes\" for a user) "
         "would be made where the \"file\" on line 5 makes a file",
         head + group + groupInto("{destination}/more") + tail},
        {"a named copy of a group not for this system, into a folder the installation refuses",
         head +
             "  <files name=\"Other\" destination=\"{destination}/other\" src=\"program\" windows=\"0\">\n"
             "    <file name=\"notes\" op=\"create\"/>\n    <copy name=\"Desk\" destination=\"{desktop}\"/>\n"
             "  </files>\n" +
             tail,
         ":6: <copy>: the folder \"{desktop}\" (\"/home/user/Desktop\" for a user) is one the uninstaller "
         "never "
         "removes files from",
         head +
             "  <files name=\"Other\" destination=\"{destination}/other\" src=\"program\" windows=\"0\">\n"
             "    <file name=\"notes\" op=\"create\"/>\n    <copy destination=\"{desktop}\"/>\n"
             "  </files>\n" +
             tail},
        {"a copy's file where the group makes a folder",
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n"
             "    <dir name=\"x\" op=\"create\"><file name=\"setup\" op=\"create\"/></dir>\n"
             "    <copy destination=\"{destination}/x/setup\" createpath=\"0\"/>\n  </files>\n" +
             tail,
         ":6: <copy>: the file \"setup\" (\"/home/user/.local/opt/Quill Notes/x/setup/x/setup\" for a user) "
         "would be made where the \"file\" on line 5 makes a file",
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n"
             "    <dir name=\"x\" op=\"create\"><file name=\"setup\" op=\"create\"/></dir>\n"
             "    <copy destination=\"{destination}/y\" createpath=\"0\"/>\n  </files>\n" +
             tail},
        {"a copy's file where another group installs a file",
         head + group +
             "  <files name=\"Extra\" destination=\"{destination}/extra\" src=\"program\">\n"
             "    <file name=\"notes\" op=\"create\"/>\n"
             "    <copy destination=\"{destination}/notes\" createpath=\"0\"/>\n  </files>\n" +
             tail,
         ":9: <copy>: the file \"notes\" (\"/home/user/.local/opt/Quill Notes/notes/notes\" for a user) "
         "would be made where the \"file\" on line 5 makes a file",
         head + group +
             "  <files name=\"Extra\" destination=\"{destination}/extra\" src=\"program\">\n"
             "    <file name=\"notes\" op=\"create\"/>\n"
             "    <copy destination=\"{destination}/more\" createpath=\"0\"/>\n  </files>\n" +
             tail},
        {"a link to the folder of a group that neither makes it nor writes into it",
         head + group +
             "  <files name=\"Extra\" destination=\"{destination}/sub/extra\" src=\"program\" "
             "createpath=\"0\">\n    <file name=\"notes\" op=\"leave\"/>\n  </files>\n" +
             link("{destination}/sub/extra") + tail,
         ":10: <shortcut>: \"{destination}/sub/extra\" (\"/home/user/.local/opt/Quill Notes/sub/extra\" for "
         "a user) passes through \"/home/user/.local/opt/Quill Notes/sub\", which the installation does "
         "not make",
         head + group +
             "  <files name=\"Extra\" destination=\"{destination}/sub/extra\" src=\"program\" "
             "createpath=\"0\">\n    <dir name=\"x\" op=\"create\"><file name=\"notes\" "
             "op=\"leave\"/></dir>\n"
             "  </files>\n" +
             link("{destination}/sub/extra") + tail},
        // A text is a web address only where it begins with its scheme and "://".
        {"a misspelt macro in a link before \"://\"",
         head + group + link("{destnation}/doc/ab://y.txt") + tail,
         ":7: <shortcut>: The path {destnation}/doc/ab://y.txt contains the unknown folder {destnation}. Did "
         "you mean {destination}?\n",
         head + group + link("{destination}/notes") + tail},
        {"a misspelt macro in a closing step before \"://\"",
         head + group + "  <onsuccess><execute destination=\"{destnation}/ab://y.txt\"/></onsuccess>\n" +
             tail,
         ":7: <execute>: The path {destnation}/ab://y.txt contains the unknown folder {destnation}.",
         head + group + "  <onsuccess><execute destination=\"https://ab/{destnation}\"/></onsuccess>\n" +
             tail},
        // A flag as the installation reads it.
        {"a flag with a plus sign", head + programWith("windows=\"+1\"") + tail,
         ":4: <files>: \"+1\" is not a value of \"windows\" that the installer knows",
         head + programWith("windows=\"2\"") + tail},
        {"a required flag with a plus sign", head + programWith("required=\"+1\"") + tail,
         ":4: <files>: \"+1\" is not a value of \"required\" that the installer knows",
         head + programWith("required=\"-1\"") + tail},
        {"a required flag read as off", head + programWith("required=\"256\"") + tail,
         ":4: <files>: the installer reads \"256\" as off for \"required\", not as the number written",
         head + programWith("required=\"257\"") + tail},
        // A file address's host as this computer's only in plain letters.
        {"a file address of a host with an accent",
         head + group + link("file://lócalhost{destination}/notes") + tail,
         ":7: <shortcut>: the target \"file://lócalhost{destination}/notes\" is refused for a user: The "
         "address \"file://lócalhost/home/user/.local/opt/Quill Notes/notes\" names a file on the computer "
         "\"lócalhost\"",
         head + group + link("file://LocalHost{destination}/notes") + tail},
        // A group's folder under an own name, whatever the group makes there.
        {"a group that makes nothing in a folder under the setup program's name",
         head + group +
             "  <files name=\"Old\" destination=\"{destination}/setup\" createpath=\"0\">\n"
             "    <file name=\"old\" op=\"delete\"/><file name=\"kept\" op=\"leave\"/>\n  </files>\n" +
             tail,
         ":7: <files>: the folder \"{destination}/setup\" would be made as \"/home/user/.local/opt/Quill "
         "Notes/setup\" (for a user), a name the installation keeps",
         head + group +
             "  <files name=\"Old\" destination=\"{destination}/setups\" createpath=\"0\">\n"
             "    <file name=\"old\" op=\"delete\"/><file name=\"kept\" op=\"leave\"/>\n  </files>\n" +
             tail},
        {"a package's group that makes nothing in a folder under the record's name",
         package +
             "  <files destination=\"{destination}/setup.state\" createpath=\"0\">\n"
             "    <file name=\"old\" op=\"delete\"/>\n  </files>\n" +
             tail,
         ":3: <files>: the folder \"{destination}/setup.state\" would be made as "
         "\"{destination}/setup.state\"",
         package +
             "  <files destination=\"{destination}/state\" createpath=\"0\">\n"
             "    <file name=\"old\" op=\"delete\"/>\n  </files>\n" +
             tail},
        // Texts that say what to write.
        {"a group whose \"src\" is the product's folder itself",
         head +
             "  <files name=\"Program\" destination=\"{destination}\" src=\".\">\n"
             "    <file name=\"licence.txt\" op=\"create\"/>\n  </files>\n" +
             tail,
         ":5: <file>: the group's \"src\"=\".\" makes the file's name \"./licence.txt\", which is not a safe "
         "file name: \"src\" names a subfolder of the product's folder; leave it out for files that lie in "
         "the folder itself\n",
         head +
             "  <files name=\"Program\" destination=\"{destination}\">\n"
             "    <file name=\"licence.txt\" op=\"create\"/>\n  </files>\n" +
             tail},
        {"a web address without \"//\"", head + group + link("https:sorrel.example/handbook") + tail,
         ":7: <shortcut>: the target \"https:sorrel.example/handbook\" is refused for a user: "
         "\"https:sorrel.example/handbook\" begins with \"https:\" as an address does, but it is no web "
         "address and no full path: a web address has \"://\" after its scheme (\"https://example.org/help\")",
         head + group + link("https://sorrel.example/handbook") + tail},
        {"a mail address in a closing step",
         head + group + "  <onsuccess><execute destination=\"mailto:help@sorrel.example\"/></onsuccess>\n" +
             tail,
         ":7: <execute>: the target \"mailto:help@sorrel.example\" is refused for a user: "
         "\"mailto:help@sorrel.example\" begins with \"mailto:\" as an address does, but it is no web "
         "address",
         head + group + "  <onsuccess><execute destination=\"https://sorrel.example/help\"/></onsuccess>\n" +
             tail},
        {"a closing step to an address of a scheme that no step opens",
         head + group + "  <onsuccess><execute destination=\"ftp://sorrel.example/notes\"/></onsuccess>\n" +
             tail,
         ":7: <execute>: \"ftp://sorrel.example/notes\" is a web address that a step does not open",
         head + group + link("ftp://sorrel.example/notes") +
             "  <onsuccess><execute destination=\"HTTPS://sorrel.example/notes\"/></onsuccess>\n" + tail},
        {"a misspelt system macro", head + group + groupInto("{font}/Quill") + tail,
         ":7: <files>: The path {font}/Quill contains the unknown folder {font}. Did you mean {fonts}?\n",
         head + group + groupInto("{fonts}/Quill") + tail},
        // Nothing is installed yet when the start page passes.
        {"a step on the start page that opens an installed file",
         head + group +
             "  <onstart><info type=\"introduction\"/><execute "
             "destination=\"{destination}/notes\"/></onstart>\n" +
             tail,
         ":7: <execute>: \"{destination}/notes\" (\"/home/user/.local/opt/Quill Notes/notes\" for a user) "
         "would be opened on the start page, which passes before anything is installed",
         head + group +
             "  <onsuccess><info type=\"success\"/><execute "
             "destination=\"{destination}/notes\"/></onsuccess>\n" +
             tail},
    };
}

// Runs each row with both verbs, because an installer and a container must be refused for the same
// mistakes. The broken text has to end with status 1 and its message and leave no output; the twin
// has to end with 0. Without the twin a row could pass although the packer refuses something else
// in the same definition.
TEST_F(YPackDefinitionCheckTest, EveryMistakeIsRefusedWithItsLineAndItsTwinPacked)
{
    // The twins name these files, and the packer refuses a definition whose files it cannot find,
    // so they must exist before the first row runs.
    WriteProductFiles();
    // The path given here is the one that Pack passes to the packer, and so the one its message
    // quotes.
    for (const Mistake& mistake : Mistakes(At("files"))) {
        for (const char* verb : {"pack", "dat"}) {
            // The expectations below are the same lines for the whole table. The trace adds the
            // row and the verb to a failure, and a failed expectation does not stop the remaining
            // rows.
            SCOPED_TRACE(std::string(mistake.name) + ", " + verb);
            std::string said;
            // Exactly 1 is the refusal. Testing for "not 0" would also accept a packer that
            // crashed or could not be started.
            EXPECT_EQ(Pack(verb, mistake.broken, said), 1);
            // The path and the expected text are joined without a gap, giving "install.xml:4:
            // <files>: ...". This ties the message to its line and element, and not just to its
            // wording.
            EXPECT_NE(said.find(At("install.xml") + mistake.said), std::string::npos) << said;
            // Both names are tested after either verb: "setup" is what "pack" would write and
            // "setup.dat" what "dat" would. A refused definition must leave neither.
            EXPECT_FALSE(IsThere(At("out/setup")));
            EXPECT_FALSE(IsThere(At("out/setup.dat")));
            // An empty twin marks a mistake of form, which has no second text. Pack empties the
            // output folder first, so this run does not meet anything from the one before.
            if (!mistake.twin.empty())
                EXPECT_EQ(Pack(verb, mistake.twin, said), 0) << said;
        }
    }
}

// The counterpart of the table: unusual but valid definitions that a check drawn too tightly would
// refuse. It covers one large definition with both verbs, the same text in UTF-16, and
// configuration ids in mixed case.
TEST_F(YPackDefinitionCheckTest, WhatTheInstallerReadsIsPacked)
{
    // Collects things that resemble mistakes of the table but are none: a macro in capitals,
    // attributes such as "destinationmac" and "keywords", a group with "windows" set to "0" that
    // has no destination, braces inside a web address, the macro "{.exe}" in a step, and an
    // unknown element inside "updateinformation". Taking one out loses the proof that it is
    // accepted.
    const std::string definition =
        std::string(Head) +
        "  <directory id=\"notes\" name=\"Notes\" "
        "default=\"{USERDOCUMENTS}/Notes\"><default>{user}/Notes</default>"
        "</directory>\n" +
        "  <files name=\"Program\" destination=\"{destination}\" src=\"program\" destinationmac=\"x\" "
        "keywords=\"k\">\n    <file name=\"notes\" op=\"create\"/><dir name=\"old\" op=\"delete\"/>\n    "
        "<copy destination=\"{notes}\"><extension src=\"txt\" dst=\"md\"/></copy>\n  </files>\n  <files "
        "name=\"Elsewhere\" windows=\"0\"/>\n  <shortcutdirectory name=\"Quill\"><shortcut "
        "name=\"Uninstall\" preset=\"uninstall\"/><shortcut name=\"Web\" "
        "destination=\"http://example.com/{x}\"/></shortcutdirectory>\n  <onsuccess><info "
        "type=\"success\"/><execute destination=\"{destination}/notes{.exe}\"/></onsuccess>\n  "
        "<updateinformation name=\"Quill Notes 1.1\" time=\"2026-03-01 12:00:00\"><anything/>"
        "</updateinformation>\n" +
        Tail;
    // The text is printed with the verb when a run fails, since one definition holds many possible
    // reasons for a refusal.
    for (const char* verb : {"pack", "dat"}) {
        std::string said;
        EXPECT_EQ(Pack(verb, definition, said), 0) << verb << ": " << said;
    }
    // The same in UTF-16 with its byte-order mark, without the declaration that names UTF-8.
    std::string utf16 = "\xFF\xFE";
    // The search skips the first line, whose declaration names UTF-8 and would contradict the
    // encoding used here. Each remaining character then becomes two bytes with the low one first,
    // as the mark FF FE announces: "n" becomes 6E 00. This works because the definition is plain
    // ASCII; a character of several UTF-8 bytes would be torn apart.
    for (char ch : definition.substr(definition.find('\n') + 1)) {
        utf16 += ch;
        utf16 += '\0';
    }
    // Declared again because the one above belongs to the loop's body. It is used for both runs
    // that follow.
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
    // The list "FULL,,lite" holds three ids: "FULL" matches "full" whatever its case, the middle
    // one is empty, and "lite" matches as it is. The copy has an empty list. The table holds the
    // opposite cases, where the ids "lite" and "none" belong to no "configuration" element and are
    // refused.
    EXPECT_EQ(Pack("dat", configured, said), 0) << said;
}

// A "windows" that is no number is named as written, once: what it would hide is not said again
// with a value the author did not write.
TEST_F(YPackDefinitionCheckTest, AWindowsValueThatIsNoNumberIsNamedOnceAsWritten)
{
    // " 0" would be a hidden row if the space were skipped, and "false" would be one if unreadable
    // text counted as zero. Neither may happen: both are refused as values, before they can hide
    // anything.
    for (const char* value : {" 0", "false"}) {
        SCOPED_TRACE(value);
        // The group at the end installs into "{extra}". If the bad value were taken for "0", the
        // row and the group would both be reported as hidden as well, which gives the last check
        // below something to catch.
        const std::string definition =
            std::string(Head) +
            "  <directory id=\"extra\" name=\"Extra\" default=\"{programfiles}/Quill Extra\" windows=\"" +
            value + "\"/>\n" + Group +
            "  <files name=\"Extra\" destination=\"{extra}\" src=\"program\">\n    <file name=\"notes\" "
            "op=\"create\"/>\n  </files>\n" +
            Tail;
        std::string said;
        // One verb is enough here: the table above already shows both verbs refusing the hidden
        // rows.
        EXPECT_EQ(Pack("dat", definition, said), 1);
        // The value is expected between quotation marks exactly as it stands in the definition,
        // with its leading space in the first case.
        EXPECT_NE(said.find(":4: <directory>: \"" + std::string(value) + "\" is not a value of \"windows\""),
                  std::string::npos)
            << said;
        // The messages about hidden rows quote "windows"="0". That text must be absent, because
        // the definition contains " 0" or "false" and nobody wrote "0" there.
        EXPECT_EQ(said.find("\"windows\"=\"0\""), std::string::npos) << said;
    }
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
    // The temporary folder of the second round, with the home folder inside it. It lies in the
    // sandbox beside the other files and outside "out", which Pack empties.
    const std::string temporary = sandbox.Path() + "/jobtmp";
    fs::create_directories(temporary + "/home");
    // The round with changed variables must come last: they stay set for the rest of the test, so
    // in the other order both rounds would run with the home folder inside the temporary one.
    for (const bool homeInTemporary : {false, true}) {
        SCOPED_TRACE(homeInTemporary ? "the home folder inside the temporary folder" : "apart");
        if (homeInTemporary) {
            // The packer is started from this process and takes its environment from it. Both
            // variables have to change together, since the case in question is one folder inside
            // the other.
            sandbox.Set("TMPDIR", temporary);
            sandbox.Set("HOME", temporary + "/home");
        }
        std::string said;
        // The two messages below are searched for in the text of this one run, and they have to be
        // the same in both rounds.
        EXPECT_EQ(Pack("pack", hidden, said), 1);
        EXPECT_NE(said.find(":7: <files>: the folder \"{user}/.ssh\""), std::string::npos) << said;
        EXPECT_NE(said.find(":10: <files>: the folder \"{user}/.fonts/quill\""), std::string::npos) << said;
        // A definition that has to pack in both rounds, so that a packer which refuses everything
        // under one of the two arrangements does not pass.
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

// Every shape of link whose target the installation makes: flattened folders, copies renamed by their
// extensions, folders made on the way, the main folder and its setup program.
TEST_F(YPackDefinitionCheckTest, EveryShapeOfLinkToWhatTheInstallationMakesPacks)
{
    // The bodies below install "bin/tool" and "notes.txt", which SetUp does not write.
    WriteProductFiles();
    // The same flattened group as in the table, where a link to "flat/bin/tool" is refused. Here
    // the link goes to "flat/tool", the place where the file lands.
    const std::string flat = "  <files name=\"Flat\" destination=\"{destination}/flat\" src=\"program\" "
                             "ignoresubdirs=\"1\">\n    <dir name=\"bin\" op=\"create\"><file name=\"tool\" "
                             "op=\"create\"/></dir>\n  </files>\n";
    // Names just "doc/manual". The folder "doc" is listed nowhere and comes into being on the way
    // to it, and a link to it must still be accepted.
    const std::string manual =
        "  <files name=\"Manual\" destination=\"{destination}/doc/manual\" src=\"program\">\n"
        "    <file name=\"notes\" op=\"create\"/>\n  </files>\n";
    // The copy holds the file as "notes.md"; the group's own folder holds it as "notes.txt". The
    // case links to the renamed one.
    const std::string copy =
        "  <files name=\"Notes\" destination=\"{destination}/notes\" src=\"program\">\n"
        "    <file name=\"notes.txt\" op=\"create\"/>\n"
        "    <copy destination=\"{destination}/copy\"><extension src=\"txt\" dst=\"md\"/></copy>\n"
        "  </files>\n";
    // The second argument goes directly behind the closing quotation mark of the target, so it
    // must begin with a space or be empty.
    const auto link = [](const std::string& target, const std::string& more = "") {
        return "  <shortcut name=\"Link\" destination=\"" + target + "\"" + more + "/>\n";
    };
    // The name labels a failure. The body is the part between Head and Tail, unlike the table's
    // rows, which are whole documents.
    struct Case
    {
        const char* name;
        std::string body;
    };
    const Case cases[] = {
        {"a flattened file", flat + link("{destination}/flat/tool")},
        {"a folder made on the way", manual + link("{destination}/doc")},
        {"the main folder", std::string(Group) + link("{destination}")},
        {"the installed setup program",
         std::string(Group) + link("{destination}/setup", " arguments=\"uninstall\"")},
        {"a copy renamed by its extension", copy + link("{destination}/copy/notes.md")},
        {"a folder updated with a file made in it",
         std::string(Group) +
             "  <files name=\"Bin\" destination=\"{destination}\" src=\"program\">\n    <dir name=\"bin\" "
             "op=\"update\"><file name=\"tool\" op=\"create\"/></dir>\n  </files>\n" +
             link("{destination}/bin")},
        {"a folder a later group would delete while it holds a file",
         std::string(Group) +
             "  <files name=\"Bin\" destination=\"{destination}\" src=\"program\">\n    <dir name=\"bin\" "
             "op=\"create\"><file name=\"tool\" op=\"create\"/></dir>\n  </files>\n"
             "  <files name=\"Tidy\" destination=\"{destination}\">\n    <dir name=\"bin\" op=\"delete\"/>\n"
             "  </files>\n" +
             link("{destination}/bin/tool") + link("{destination}/bin")},
        {"a file a later group that writes over nothing would delete",
         std::string(Group) +
             "  <files name=\"Tidy\" destination=\"{destination}\" rewritable=\"0\">\n    <file "
             "name=\"notes\" op=\"delete\"/>\n  </files>\n" +
             link("{destination}/notes")},
        {"a file address with a section and one with a query",
         std::string(Group) + link("file://{destination}/notes#install") +
             "  <onsuccess><execute destination=\"file://{destination}/notes?q=start\"/></onsuccess>\n"},
        {"a page with check boxes only",
         std::string(Group) +
             "  <onsuccess><info/><execute destination=\"{destination}/notes\">Open the notes"
             "</execute></onsuccess>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string said;
        // No text is expected from a run that succeeds; it is printed only when the packer refuses
        // the case, to show which rule was too strict.
        EXPECT_EQ(Pack("pack", std::string(Head) + c.body + Tail, said), 0) << said;
    }
}

// A hidden row is refused as such, and a link into it is told that it names a hidden row, not that
// it lies in a chosen folder: the folders page chooses nothing for such a row.
TEST_F(YPackDefinitionCheckTest, AHiddenRowIsNoChosenFolder)
{
    // One run has to give both messages, so the refusal of the row must not keep the link from
    // being checked.
    std::string said;
    EXPECT_EQ(Pack("dat",
                   std::string(Head) +
                       "  <directory id=\"extra\" name=\"Extra\" default=\"{programfiles}/Quill Extra\" "
                       "windows=\"0\"/>\n" +
                       Group + "  <shortcut name=\"Link\" destination=\"{extra}/notes\"/>\n" + Tail,
                   said),
              1);
    EXPECT_NE(said.find(":4: <directory>: the row \"extra\" is hidden"), std::string::npos) << said;
    EXPECT_NE(said.find(":8: <shortcut>: \"{extra}/notes\" names the folder {extra} of the \"directory\" on "
                        "line 4, whose \"windows\"=\"0\" hides it"),
              std::string::npos)
        << said;
    // An ordinary link to something that is not installed is told that it "lies in a chosen
    // folder". That wording must appear nowhere in the output, or the link has been judged by the
    // wrong rule.
    EXPECT_EQ(said.find("chosen folder"), std::string::npos) << said;
}

#ifdef Y_YPACK_HOLD_PROBE
// The build passes the path as a string literal. The program there accepts a first argument that
// selects how it is held or made to fail, and after it the packer's usual arguments.
const char* const YpackHoldProbePath = Y_YPACK_HOLD_PROBE;
#else
// Null tells the tests that this build has no probe. They then skip the cases that need it, and
// the cases that use the ordinary packer still run.
const char* const YpackHoldProbePath = nullptr;
#endif

// The names in the folder, sorted; none when it is not there.
std::vector<std::string> NamesIn(const std::string& folder)
{
    // Lists one level, with files and folders alike by their bare names. A folder in the result
    // therefore looks like a file, which the test with a folder named "setup.dat.md5" relies on.
    std::vector<std::string> names;
    // With an error code the iterator of a folder that cannot be opened is simply at its end, so
    // the result is empty and nothing is thrown. The wait for a temporary file depends on this, as
    // it may look before the packer has made its folder.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    // The order in which a folder is read is not specified. Sorting makes the result comparable
    // with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// In a forked child: runs the program of the first argument with them all.
[[noreturn]] void Exec(std::vector<std::string>& arguments)
{
    // execv takes pointers to writable characters, which is why the arguments come as a reference
    // that is not const. The pointers lead into the caller's strings, so those must stay unchanged
    // until the call.
    std::vector<char*> vector;
    for (std::string& argument : arguments)
        vector.push_back(argument.data());
    // execv finds the end of the list by this null pointer; without it, it would read past the
    // vector.
    vector.push_back(nullptr);
    // On success this does not return, because the new program takes the place of the child. The
    // path is used as it is, without a search through PATH.
    execv(vector[0], vector.data());
    // Reached only when the program could not be started. _exit is used because the child is a
    // copy of the test process: a normal exit would run the test's exit handlers and write out its
    // buffered output a second time. 127 is neither the 1 nor the signal that the tests expect, so
    // they fail.
    _exit(127);
}

// A packer ended by a signal leaves its output whole, the old one or the new one, and no temporary
// of it. A product file that is a pipe nobody writes to holds it while it writes, after its output's
// temporary is made; the test build holds the packer once its (first) output has taken its name,
// "ypack dat" between the renames of "setup.dat" and "setup.dat.md5", until the end has begun. The
// folders "ypack dat" made for its output go again.
TEST_F(YPackDefinitionCheckTest, ASignalLeavesTheOldOutputOrTheNewOneAndNoTemporary)
{
    // Opening a pipe for reading waits until someone opens it for writing, and nothing in this
    // test does. A packer that reaches this file therefore stays there until the signal comes,
    // however fast or slow the machine is.
    ASSERT_EQ(mkfifo(At("files/program/held").c_str(), 0600), 0);
    // Lists the pipe as a file of the product. Only the cases that stop the packer while it writes
    // use this definition.
    const std::string held = std::string(Head) +
                             "  <files name=\"Program\" destination=\"{destination}\" src=\"program\">\n"
                             "    <file name=\"notes\" op=\"create\"/><file name=\"held\" op=\"create\"/>\n"
                             "  </files>\n" +
                             Tail;
    // Does not list the pipe, so the packer gets past its writing and reaches the renames, where
    // the probe holds it.
    const std::string plain = std::string(Head) + Group + Tail;
    // The old checksum is computed from the old data, so the old pair is consistent. One check at
    // the end can then serve for both outcomes: whichever "setup.dat" is there, its checksum file
    // must match it.
    const std::string oldData = "the old container";
    const std::string oldChecksum =
        YMD5Stream::HashBufferToText(oldData.data(), int32_t(oldData.size())).ToStdUtf8() + "\n";
    // Where the packer stands when the signal arrives. The two points lie on either side of the
    // moment that decides between the old output and the new.
    enum class Hold
    {
        Writing, // at the pipe, the temporary made
        Renaming // once the installer, or the pair's first file, has taken its name
    };
    // What the output folder holds before the run. With no folder there is no old output to keep,
    // and the question is whether the folders made by the packer are removed again.
    enum class Before
    {
        OldOutput, // the output of an earlier run
        NoFolder   // the output folder and its parent missing
    };
    // One row is run with each of the three signals.
    struct Case
    {
        const char* verb;
        Hold hold;
        Before before;
        bool newOutput; // else the old one stays, or nothing at all
    };
    // A packer stopped while writing keeps the old output. One stopped after its first rename has
    // to deliver the new one: for "dat" the new "setup.dat" is already in place beside the old
    // checksum, so giving up there would leave a pair that does not match. It must complete the
    // second rename before it ends.
    const Case cases[] = {
        {"pack", Hold::Writing, Before::OldOutput, false},
        {"dat", Hold::Writing, Before::OldOutput, false},
        {"pack", Hold::Renaming, Before::OldOutput, true},
        {"dat", Hold::Renaming, Before::OldOutput, true},
        {"dat", Hold::Writing, Before::NoFolder, false},
    };
    for (const Case& c : cases) {
        // A build with a packer made elsewhere has no test build of it.
        if (c.hold == Hold::Renaming && YpackHoldProbePath == nullptr)
            continue;
        // These three are the usual ways to ask a program to end: a request from outside, Ctrl+C
        // and a closed terminal. Each has to be handled alike, so each gets a complete run.
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            const bool dat = std::string(c.verb) == "dat";
            SCOPED_TRACE(std::string(c.verb) + (c.hold == Hold::Writing ? ", writing" : ", renaming") +
                         (c.before == Before::NoFolder ? ", no folder" : "") + ", signal " +
                         std::to_string(signal));
            // Built anew for each signal, because the run before may have left new output, which
            // would then be taken for the result of this one.
            fs::remove_all(At("out"));
            fs::create_directories(At("out"));
            // The definition decides whether the packer gets stuck: with the pipe in it while
            // writing, and without it when the probe is to do the holding.
            WriteText(At("install.xml"), c.hold == Hold::Writing ? held : plain);
            // Two levels that do not exist, "made" and "dat". Checking that "out" is empty at the
            // end then shows that both were removed, and not just the inner one.
            const std::string folder = c.before == Before::NoFolder ? At("out/made/dat") : At("out");
            // "dat" gets an old pair, "pack" a single old file. In the case without a folder
            // nothing is written, as neither branch applies.
            if (c.before == Before::OldOutput && dat) {
                WriteText(At("out/setup.dat"), oldData);
                WriteText(At("out/setup.dat.md5"), oldChecksum);
            } else if (c.before == Before::OldOutput) {
                WriteText(At("out/setup"), "the old installer");
            }
            // The argument as the verb expects it: a folder for "dat", a file for "pack".
            const std::string output = dat ? folder : At("out/setup");
            // The probe reports through this pipe that it has reached its holding point. The
            // descriptors are left open across execv on purpose, as the probe has to write to the
            // one whose number it is given.
            int report[2] = {-1, -1};
            ASSERT_EQ(pipe(report), 0);
            const pid_t packer = fork();
            ASSERT_GE(packer, 0);
            // From here to Exec only the child runs. Exec does not return, so the child cannot go
            // on into the parent's checks.
            if (packer == 0) {
                // Whatever the test's own caller ignored, the packer meets the signal as a user's would.
                for (const int ending : {SIGTERM, SIGINT, SIGHUP})
                    ::signal(ending, SIG_DFL);
                // The child has no use for the reading end; it keeps the writing one for the
                // probe.
                close(report[0]);
                // The packer's messages are thrown away, because this test looks at how it ended
                // and at the files, not at the text.
                const int quiet = open("/dev/null", O_WRONLY);
                dup2(quiet, 1);
                dup2(quiet, 2);
                std::vector<std::string> arguments;
                // The probe expects the descriptor's number as text before the usual arguments.
                // The ordinary packer starts directly with the verb.
                if (c.hold == Hold::Renaming)
                    arguments = {YpackHoldProbePath, std::to_string(report[1])};
                else
                    arguments = {YpackPath};
                // From here on the command line is the same for both programs and matches what
                // Pack builds: the verb, its options, the definition, the product's folder and the
                // output.
                arguments.insert(arguments.end(), {c.verb, "--unsigned"});
                if (!dat)
                    arguments.insert(arguments.end(), {"--program", YpackPath});
                arguments.insert(arguments.end(), {At("install.xml"), At("files"), output});
                Exec(arguments);
            }
            // The parent must give up its own copy of the writing end. With it open, the read
            // below would wait for ever if the packer died early, because the pipe would not reach
            // its end.
            close(report[1]);
            if (c.hold == Hold::Renaming) {
                // Waits until the probe has written its byte. If the packer ends before that, the
                // read returns 0 and the test stops here with a clear message, without sending a
                // signal to a process that is gone.
                char byte = 0;
                ASSERT_EQ(read(report[0], &byte, 1), 1) << "the packer ended before the renames";
            } else {
                // Once the temporary is there, the packer waits at the pipe.
                const auto temporaryMade = [&] {
                    // The packer's temporary files are recognised by ".tmp-" in their names. They
                    // lie in the output folder itself, so that is where to look, and an absent
                    // folder just means "not yet".
                    for (const std::string& name : NamesIn(folder)) {
                        if (name.find(".tmp-") != std::string::npos)
                            return true;
                    }
                    return false;
                };
                // There is no message to wait for in this case, so the folder is looked at again
                // and again. The signal may come shortly before the packer opens the pipe, which
                // makes no difference: it cannot finish its output without getting past that file.
                while (!temporaryMade()) {
                    int status = 0;
                    // With WNOHANG the result is 0 as long as the packer runs. A packer that has
                    // ended would make no temporary any more, so this check keeps the loop from
                    // running for ever.
                    ASSERT_EQ(waitpid(packer, &status, WNOHANG), 0) << "the packer ended first: " << status;
                    std::this_thread::yield();
                }
            }
            close(report[0]);
            // Sent only when the packer is known to be at its point, writing or renaming. Sending
            // it after a fixed time would hit a different point on each machine.
            ASSERT_EQ(kill(packer, signal), 0);
            int status = 0;
            // Waits without a limit and collects the process, so that the files are looked at only
            // after the packer is completely gone.
            ASSERT_EQ(waitpid(packer, &status, 0), packer);
            // The packer has to end by the signal itself. If it cleaned up and then left with an
            // exit code, a shell or build tool that started it could not tell that it was
            // interrupted.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
            // Neither "made" nor anything in it may be left. The checks below compare with old
            // output, which this case does not have.
            if (c.before == Before::NoFolder) {
                EXPECT_EQ(NamesIn(At("out")), std::vector<std::string>());
                continue;
            }
            if (!dat) {
                // The exact list also shows that no temporary stayed behind, whatever its name.
                EXPECT_EQ(NamesIn(At("out")), std::vector<std::string>{"setup"});
                // A comparison on each side: the file must differ from the old text when a new one
                // is expected and equal it when not.
                EXPECT_EQ(ReadText(At("out/setup")) != "the old installer", c.newOutput);
                // A new installer can be run from the moment it has its name.
                EXPECT_TRUE(!c.newOutput || access(At("out/setup").c_str(), X_OK) == 0);
                continue;
            }
            // Both names have to be there and nothing else, in either outcome.
            EXPECT_EQ(NamesIn(At("out")), (std::vector<std::string>{"setup.dat", "setup.dat.md5"}));
            const std::string data = ReadText(At("out/setup.dat"));
            // The checksum is computed from the "setup.dat" found now. A new container beside an
            // old checksum, or the other way round, fails here even though both files exist.
            EXPECT_EQ(ReadText(At("out/setup.dat.md5")),
                      YMD5Stream::HashBufferToText(data.data(), int32_t(data.size())).ToStdUtf8() + "\n");
            // The check before shows that the pair matches; this one shows which pair it is.
            EXPECT_EQ(data != oldData, c.newOutput);
        }
    }
}

// A checksum that cannot be written leaves the old pair: neither file has taken its name by then.
TEST_F(YPackDefinitionCheckTest, AChecksumThatCannotBeWrittenLeavesTheOldPair)
{
    // Making the checksum's write fail needs the probe, so without it nothing in this test can
    // run.
    if (YpackHoldProbePath == nullptr)
        GTEST_SKIP() << "a build with a packer made elsewhere has no test build of it";
    const std::string oldData = "the old container";
    const std::string oldChecksum =
        YMD5Stream::HashBufferToText(oldData.data(), int32_t(oldData.size())).ToStdUtf8() + "\n";
    // SetUp does not make this folder, and Pack, which would, is not used here because it deletes
    // the old output.
    fs::create_directories(At("out"));
    WriteText(At("out/setup.dat"), oldData);
    WriteText(At("out/setup.dat.md5"), oldChecksum);
    WriteText(At("install.xml"), std::string(Head) + Group + Tail);
    // "fail" in front of the verb is the probe's own argument and makes it fail; the rest is an
    // ordinary "dat" command. The text still goes to "ypack.out", to be printed when the status is
    // wrong.
    const std::string command = Quote(YpackHoldProbePath) + " fail dat --unsigned " +
                                Quote(At("install.xml")) + " " + Quote(At("files")) + " " + Quote(At("out")) +
                                " >" + Quote(At("ypack.out")) + " 2>&1";
    const int status = std::system(command.c_str());
    // An orderly failure is required: the packer must end by itself with 1, and not with 0 or by a
    // signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << ReadText(At("ypack.out"));
    // Both old files and no temporary. Their contents are compared below, because the names alone
    // would be the same for a new pair.
    EXPECT_EQ(NamesIn(At("out")), (std::vector<std::string>{"setup.dat", "setup.dat.md5"}));
    EXPECT_EQ(ReadText(At("out/setup.dat")), oldData);
    EXPECT_EQ(ReadText(At("out/setup.dat.md5")), oldChecksum);
}

// A checksum that cannot take its name (a folder holds that name) leaves "setup.dat" as it was, the
// old one or none: the two take their names only together. So too on a file system that cannot
// exchange two files' names.
TEST_F(YPackDefinitionCheckTest, AChecksumThatCannotTakeItsNameLeavesSetupDatAsItWas)
{
    // No old checksum text is needed in this test: the place of the checksum is taken by a folder.
    const std::string oldData = "the old container";
    WriteText(At("install.xml"), std::string(Head) + Group + Tail);
    // Which "setup.dat" was there before decides what has to be there afterwards, the old text or
    // no such file.
    struct Case
    {
        bool old; // a setup.dat before
        // False runs the probe with "noexchange", which stands for a file system that cannot swap
        // two names in one step.
        bool exchange;
    };
    // Three of the four combinations. The two with the exchange use the ordinary packer and so run
    // in any build that has one.
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
        // A build with a packer made elsewhere has no test build of it.
        if (!c.exchange && YpackHoldProbePath == nullptr)
            continue;
        const bool old = c.old;
        SCOPED_TRACE(std::string(old ? "an old setup.dat" : "no setup.dat before") +
                     (c.exchange ? "" : ", no exchange"));
        fs::remove_all(At("out"));
        // A file cannot be renamed over a folder, so the checksum's rename fails although all
        // writing before it went well. This reaches a later point than the test above, where the
        // checksum is not even written.
        fs::create_directories(At("out/setup.dat.md5"));
        // Makes the folder one that is not empty, so that it cannot be removed as an empty one to
        // make room. The last check looks for this file again.
        WriteText(At("out/setup.dat.md5/kept"), "kept");
        if (old)
            WriteText(At("out/setup.dat"), oldData);
        // The probe takes its extra word before the verb; for the ordinary packer nothing is
        // added. The word must stay outside the quotation marks, or the shell would look for a
        // program of that whole name.
        const std::string packer = c.exchange ? Quote(YpackPath) : Quote(YpackHoldProbePath) + " noexchange";
        const std::string command = packer + " dat --unsigned " + Quote(At("install.xml")) + " " +
                                    Quote(At("files")) + " " + Quote(At("out")) + " >" +
                                    Quote(At("ypack.out")) + " 2>&1";
        const int status = std::system(command.c_str());
        const std::string said = ReadText(At("ypack.out"));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << said;
        // The message has to name the file that could not take its place. It is matched up to the
        // colon; the reason after it is left open.
        EXPECT_NE(said.find("\"" + At("out/setup.dat.md5") + "\" could not be replaced: "), std::string::npos)
            << said;
        // The second name is the folder made above, which NamesIn lists like a file. With no old
        // "setup.dat" the folder must be alone: a new container without its checksum must not be
        // left behind.
        EXPECT_EQ(NamesIn(At("out")), old ? (std::vector<std::string>{"setup.dat", "setup.dat.md5"})
                                          : std::vector<std::string>{"setup.dat.md5"});
        // The name alone would not show whether the old container was kept or a new one put in its
        // place.
        if (old)
            EXPECT_EQ(ReadText(At("out/setup.dat")), oldData);
        EXPECT_EQ(NamesIn(At("out/setup.dat.md5")), std::vector<std::string>{"kept"});
    }
}

// Past a file-size limit ("ulimit -f", which leaves SIGXFSZ at its default action) a write of the
// packer fails like any other: it ends 1 with the reason, its output stays as it was, and neither
// a temporary nor a folder made for the output is left.
TEST_F(YPackDefinitionCheckTest, AFileSizeLimitFailsTheWriteAndLeavesTheOutputAsItWas)
{
    // Larger than the limit even when packed: bytes without a pattern to compress.
    std::string noise(256 * 1024, '\0');
    // The fixed starting value gives the same bytes on each run, so a failure can be repeated.
    uint32_t state = 12345;
    for (char& byte : noise) {
        // The arithmetic is on an unsigned 32-bit number and wraps around, which is well defined;
        // a signed one could not be used this way.
        state = state * 1103515245u + 12345u;
        // Takes the top eight bits. The low ones of such a generator follow short patterns: the
        // lowest merely alternates, since an odd number times an odd one plus an odd one is even,
        // and the next is odd again. A packer could compress that.
        byte = static_cast<char>(state >> 24);
    }
    // Replaces the short file from SetUp under the name that Group already uses, so the plain
    // definition carries the large content.
    WriteText(At("files/program/notes"), noise);
    WriteText(At("install.xml"), std::string(Head) + Group + Tail);
    const std::string oldData = "the old container";
    const std::string oldChecksum =
        YMD5Stream::HashBufferToText(oldData.data(), int32_t(oldData.size())).ToStdUtf8() + "\n";
    struct Case
    {
        const char* verb;
        bool madeFolders; // the output's folder and its parent missing before
    };
    // "dat" runs once over an old pair and once into folders that do not exist; "pack" runs over
    // an old installer.
    for (const Case c : {Case{"dat", false}, Case{"dat", true}, Case{"pack", false}}) {
        const bool dat = std::string(c.verb) == "dat";
        SCOPED_TRACE(std::string(c.verb) + (c.madeFolders ? ", folders made" : ""));
        fs::remove_all(At("out"));
        fs::create_directories(At("out"));
        // With folders to be made nothing is prepared, as they would then exist already.
        if (dat && !c.madeFolders) {
            WriteText(At("out/setup.dat"), oldData);
            WriteText(At("out/setup.dat.md5"), oldChecksum);
        } else if (!dat) {
            WriteText(At("out/setup"), "the old installer");
        }
        // A list of arguments and not a shell command, because the limit has to be set in the
        // child between fork and execv.
        std::vector<std::string> arguments = {YpackPath, c.verb, "--unsigned"};
        if (!dat)
            arguments.insert(arguments.end(), {"--program", YpackPath});
        arguments.insert(arguments.end(),
                         {At("install.xml"), At("files"),
                          dat ? (c.madeFolders ? At("out/made/dat") : At("out")) : At("out/setup")});
        // Opened before the fork, so that a failure is reported by the test itself. It is emptied
        // on opening, so the text of the run before cannot satisfy the searches below. The
        // descriptor closes itself on execv, while the copies made by dup2 stay open.
        const int said = open(At("ypack.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(said, 0);
        const pid_t packer = fork();
        ASSERT_GE(packer, 0);
        // What is set here, the signal's default action and the limit, carries over to the program
        // that Exec starts. The test process keeps its own settings, as the child is a copy.
        if (packer == 0) {
            dup2(said, 1);
            dup2(said, 2);
            ::signal(SIGXFSZ, SIG_DFL);
            // The present limits are read first, because setrlimit sets both values and the hard
            // one is to stay as it is. Only the soft one is lowered.
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            // 65536 bytes, a quarter of the 262144 bytes of noise. As the noise hardly compresses,
            // the output passes the limit while it is being written. The short messages in
            // "ypack.out" stay far below it.
            limit.rlim_cur = 64 * 1024;
            setrlimit(RLIMIT_FSIZE, &limit);
            Exec(arguments);
        }
        // The parent needs no copy of this descriptor; it reads the file by its name after the
        // packer has ended.
        close(said);
        int status = 0;
        ASSERT_EQ(waitpid(packer, &status, 0), packer);
        const std::string told = ReadText(At("ypack.out"));
        // The system's default answer to passing the limit is to kill the process by SIGXFSZ. An
        // exit with 1 therefore shows that the packer got the failed write back as an error and
        // handled it.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << told;
        // The "+" binds more tightly than "?:", so "/setup.dat" is added on the "dat" side alone.
        // The result is the final name of the output, which the message must give in place of the
        // temporary's name.
        const std::string written =
            dat ? (c.madeFolders ? At("out/made/dat") : At("out")) + "/setup.dat" : At("out/setup");
        // The expected text is made from the same message constant that the program uses, so a
        // change of its wording does not break the test.
        EXPECT_NE(told.find(fstest::Message(IoTexts::FileSizeLimitError, written)), std::string::npos)
            << told;
        // The failure is in writing. A message that a file "cannot be read" would send the user to
        // the product's files, which are in order.
        EXPECT_EQ(told.find("cannot be read"), std::string::npos) << told;
        // The folders "made" and "dat" must both be gone, which an empty "out" shows.
        if (c.madeFolders) {
            EXPECT_EQ(NamesIn(At("out")), std::vector<std::string>());
        } else if (dat) {
            // The old pair with its old contents and no temporary beside it. The contents matter
            // here because a container cut off at the limit would have the same name.
            EXPECT_EQ(NamesIn(At("out")), (std::vector<std::string>{"setup.dat", "setup.dat.md5"}));
            EXPECT_EQ(ReadText(At("out/setup.dat")), oldData);
            EXPECT_EQ(ReadText(At("out/setup.dat.md5")), oldChecksum);
        } else {
            // The same for the single file of "pack".
            EXPECT_EQ(NamesIn(At("out")), std::vector<std::string>{"setup"});
            EXPECT_EQ(ReadText(At("out/setup")), "the old installer");
        }
    }
}

} // namespace
