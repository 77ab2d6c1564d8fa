// Presets during an installation: existing preset files are merged with a backup kept, and old
// preset files and data folders move from the folder above into the user data folder.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InstallerTestSupport.h"
#include "core/YException.h"
#include "installer/YInstallEngine.h"
#include "io/YFile.h"
#include "io/YMessageService.h"
#include "support/SystemSandbox.h"
#include "xml/YXmlItem.h"

namespace {

using namespace installtest;

// The names of the presets at one level of a preset file, "Directory" elements as "[Name]".
std::vector<std::string> Names(const std::string& path)
{
    // The result is a flat list of one level in document order, so tests can compare order as well
    // as content. A preset without an ExchangeIndex shows "-": `name="P"` alone gives "P:-", one
    // with index 0 gives "R:0", and a folder gives "[Folder]" without its children.
    YXmlItem root;
    root.LoadFromFile(Y(path));
    std::vector<std::string> names;
    for (const YXmlItem* item : root.GetSubItems()) {
        if (YString::CompareNoCase(item->name, YString("Directory")) == 0)
            names.push_back("[" + S(item->GetAttribute("Name", YString())) + "]");
        else
            names.push_back(S(item->GetAttribute("name", YString())) + ":" +
                            S(item->GetAttribute("ExchangeIndex", YString("-"))));
    }
    return names;
}

// Installs a packed payload into the sandbox's user data folder with scripted answers to messages.
// The member order matters: the sandbox is built first and destroyed last, so the others live
// inside it, and the responder must outlive the scope that refers to it.
class YPresetInstallationTest : public ::testing::Test
{
protected:
    // The skip here also keeps the test body from running, so no test packs anything without the
    // packer. The folder paths are asked for here, once the sandbox member exists.
    void SetUp() override
    {
        if (YpackPath == nullptr)
            GTEST_SKIP() << "the build does not name the packer";
        userData = S(YFile::GetSystemPath(1));
        oldFolder = S(YFile::GetDirectoryPart(Y(userData)));
    }

    // The file entries are relative to currentpath, the user data folder. With rewritable="0" an
    // ordinary file that is already there is kept, which sets the merging of preset files apart
    // from plain overwriting.
    void PackAndInstall(const std::string& files, const std::map<std::string, std::string>& sources)
    {
        payload.Pack(sandbox.Path() + "/pack",
                     "<install name=\"Test\"><files enabled=\"1\" rewritable=\"0\" currentpath=\"" +
                         userData + "\">" + files + "</files></install>",
                     sources);
        Install();
    }

    // Needs a payload packed before. Called again by itself, it repeats the installation over the
    // files the first run left.
    void Install()
    {
        engine.ProcessFiles(payload.Definition(), &payload.Library(), nullptr, nullptr, nullptr, nullptr,
                            false);
    }

    SystemSandbox sandbox;
    YScriptedResponder responder;
    YMessageResponderScope scope{responder};
    PackedPayload payload;
    YInstallEngine engine;
    std::string userData;
    std::string oldFolder;
};

const char* const ExistingPresets = R"(<?xml version="1.0" encoding="utf-8"?>
<Ytestpresets>
	<preset name="P" value="1"/>
	<preset name="Q" value="2"/>
	<Directory Name="Folder"><preset name="A" value="3"/></Directory>
</Ytestpresets>
)";

// "p", "FOLDER" and "a" differ from the existing names only in case and count as present. New are
// both "R" presets, "B" inside the folder, and "New" with its preset.
const char* const StoredPresets = R"(<Ytestpresets>
  <preset name="p" value="10"/><preset name="R" value="11"/><preset name="R" value="12"/>
  <Directory Name="FOLDER"><preset name="a"/><preset name="B"/></Directory>
  <Directory Name="New"><preset name="C" ExchangeIndex="7"/></Directory>
</Ytestpresets>)";

TEST_F(YPresetInstallationTest, ExistingPresetFileIsMergedWithBackup)
{
    const std::string file = userData + "/Ytestpresets.xml";
    WriteText(file, ExistingPresets);
    WriteText(userData + "/other.xml", "mine");
    PackAndInstall(R"(<file name="Ytestpresets.xml" op="create"/><file name="other.xml" op="create"/>)",
                   {{"Ytestpresets.xml", StoredPresets}, {"other.xml", "theirs"}});

    // Existing entries keep their places and attributes, and additions follow in the package's
    // order. Both "R" presets arrive, so a stored preset is matched against what the file held
    // before, not against its twin from the package.
    EXPECT_EQ(Names(file), (std::vector<std::string>{"P:-", "Q:-", "[Folder]", "R:0", "R:0", "[New]"}));
    EXPECT_EQ(ReadText(file + "backup"), ExistingPresets);
    EXPECT_EQ(ReadText(userData + "/other.xml"), "mine") << "not rewritable and no preset file";
    // The merge's lock goes with it.
    const std::vector<std::string> left{"Ytestpresets.xml", "Ytestpresets.xmlbackup", "other.xml"};
    EXPECT_EQ(Tree(userData), left);
    YXmlItem merged;
    merged.LoadFromFile(Y(file));
    const YXmlItem* folder = merged.GetSubItem(2);
    // The folders match without regard to case and are merged inside: "a" meets "A", so only "B"
    // is added.
    ASSERT_EQ(folder->GetSubItemCount(), 2);
    EXPECT_EQ(S(folder->GetSubItem(1)->GetAttribute("name", YString())), "B");
    // An added preset gets index 0 even inside a new folder: the package's 7 is not kept.
    EXPECT_EQ(S(merged.GetSubItem(5)->GetSubItem(0)->GetAttribute("ExchangeIndex", YString())), "0");

    // A second installation adds nothing: the file and its backup stay byte for byte.
    const std::string first = ReadText(file);
    // Every stored name is now present. Were the file written again, the backup would hold the
    // merged text and the user's original would be lost.
    Install();
    EXPECT_EQ(ReadText(file), first);
    EXPECT_EQ(ReadText(file + "backup"), ExistingPresets);
    EXPECT_EQ(Tree(userData), left);
}

TEST_F(YPresetInstallationTest, MergeThatTheReaderWouldRefuseLeavesTheFileAsItWas)
{
    // 99,991 elements, nine under the reader's cap; the package adds ten presets.
    std::string existing = "<Ytestpresets>";
    // The root, 990 folders and 990 * 100 presets make 99,991 elements. Ten more give 100,001, one
    // above the cap of 100,000.
    for (int folder = 0; folder < 990; ++folder) {
        existing += "<Directory Name=\"F" + std::to_string(folder) + "\">";
        for (int preset = 0; preset < 100; ++preset)
            existing += "<preset name=\"p" + std::to_string(preset) + "\"/>";
        existing += "</Directory>";
    }
    existing += "</Ytestpresets>";
    const std::string file = userData + "/Ytestpresets.xml";
    WriteText(file, existing);
    std::string stored = "<Ytestpresets>";
    for (int preset = 0; preset < 10; ++preset)
        stored += "<preset name=\"new" + std::to_string(preset) + "\"/>";
    stored += "</Ytestpresets>";
    PackAndInstall(R"(<file name="Ytestpresets.xml" op="create"/>)", {{"Ytestpresets.xml", stored}});

    // Compared as a bool, so a failure does not print two texts of about 2 MB each.
    EXPECT_TRUE(ReadText(file) == existing) << "the file changed";
    EXPECT_FALSE(IsThere(file + "backup"));
}

TEST_F(YPresetInstallationTest, UnnamedPresetFileStaysUntouched)
{
    const std::string file = userData + "/Ytestpresets.xml";
    // The preset has a value but no name to match by. The stored presets are not added either, and
    // no message is shown.
    const std::string existing = "<Ytestpresets><preset value=\"1\"/></Ytestpresets>";
    WriteText(file, existing);
    PackAndInstall(R"(<file name="Ytestpresets.xml" op="create"/>)", {{"Ytestpresets.xml", StoredPresets}});
    EXPECT_EQ(ReadText(file), existing);
    EXPECT_FALSE(IsThere(file + "backup"));
    EXPECT_TRUE(responder.GetRequests().empty());
}

TEST_F(YPresetInstallationTest, UnreadablePresetFileIsSetAsideAndReplaced)
{
    const std::string file = userData + "/Ytestpresets.xml";
    const std::string broken = "<Ytestpresets><preset name=\"P\"";
    WriteText(file, broken);
    // The first name for the set-aside file is taken, so the broken file must go to the numbered
    // one and leave the earlier copy alone.
    WriteText(file + ".unreadable", "an earlier one");
    PackAndInstall(R"(<file name="Ytestpresets.xml" op="create"/>)", {{"Ytestpresets.xml", StoredPresets}});

    // Nothing is merged here: the packaged text arrives byte for byte.
    EXPECT_EQ(ReadText(file), StoredPresets);
    EXPECT_EQ(ReadText(file + ".unreadable"), "an earlier one");
    EXPECT_EQ(ReadText(file + ".unreadable2"), broken);
    const std::vector<YMessageRequest> requests = responder.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, YMessageKind::Warning);
    EXPECT_EQ(S(requests[0].text), "The preset file \"" + file +
                                       "\" could not be read. It has been kept as \"" + file +
                                       ".unreadable2\" and a new file takes its place.");
    EXPECT_EQ(engine.GetDoneEntries(), 1);
}

TEST_F(YPresetInstallationTest, OldPresetFilesMoveIntoTheUserDataFolder)
{
    WriteText(oldFolder + "/Yfoopresets.xml", "foo");
    WriteText(oldFolder + "/yBarpresets.active", "bar");
    // The only one of these names without a leading "Y"; it gains one on the move.
    WriteText(oldFolder + "/StepSequencepresets.xml", "steps");
    WriteText(oldFolder + "/Other.xml", "other");
    // The same name in both folders: the copy in the user data folder wins, and the old one stays
    // where it is.
    WriteText(oldFolder + "/Ynewerpresets.xml", "older");
    WriteText(userData + "/Ynewerpresets.xml", "newer");
    WriteText(oldFolder + "/YTexturedStyles/a.txt", "a");
    WriteText(oldFolder + "/Olvenworks IR/b.ir", "b");
    // The package holds no preset at all, so the move does not depend on its contents.
    PackAndInstall(R"(<file name="readme.txt" op="create"/>)", {{"readme.txt", "r"}});

    struct Case
    {
        const char* path;
        const char* content; // null: absent
    } cases[] = {
        {"/Yfoopresets.xml", "foo"},
        {"/yBarpresets.active", "bar"},
        {"/YStepSequencepresets.xml", "steps"},
        {"/Other.xml", nullptr},
        {"/Ynewerpresets.xml", "newer"},
        {"/YTexturedStyles/a.txt", "a"},
        {"/Olvenworks IR/b.ir", "b"},
        {"/readme.txt", "r"},
    };
    for (const Case& c : cases) {
        if (c.content == nullptr)
            EXPECT_FALSE(IsThere(userData + c.path)) << c.path;
        else
            EXPECT_EQ(ReadText(userData + c.path), c.content) << c.path;
    }
    EXPECT_EQ(ReadText(oldFolder + "/Ynewerpresets.xml"), "older") << "a newer file is never replaced";
    EXPECT_EQ(ReadText(oldFolder + "/Other.xml"), "other");
    // Files and folders are moved, not copied: nothing stays behind under the old names.
    EXPECT_FALSE(IsThere(oldFolder + "/Yfoopresets.xml"));
    EXPECT_FALSE(IsThere(oldFolder + "/StepSequencepresets.xml"));
    EXPECT_FALSE(IsThere(oldFolder + "/YTexturedStyles"));
    EXPECT_FALSE(IsThere(oldFolder + "/Olvenworks IR"));
}

} // namespace
