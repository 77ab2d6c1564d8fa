// The preset window's commands, each checked by the file it leaves: loading, adding, replacing and
// deleting presets, adding, renaming and deleting folders, a file that cannot be written, a file
// changed by another writer meanwhile; and the window's pictures for two families.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "PresetWindowTestSupport.h"
#include "audio/EnvelopeGraphTestSupport.h"
#include "audio/YEnvelopeGraph.h"
#include "audio/YSignalGenerator.h"
#include "io/YFile.h"
#include "lists/YFileDialog.h"
#include "presets/YPresetMerge.h"
#include "support/DrawingTestSupport.h"
#include "widgets/YColorEditor.h"
#include "windowing/YFontEngine.h"

namespace {

namespace fs = std::filesystem;
using namespace presetwindowtest;

using NamedManager = YPresetManagerT<NamedTarget>;
using NamedWindow = NamedManager::PresetWindow;

// The presets of the file in preset order, each as "folder/name=value" (expanded when compressed).
std::string Listing(const std::string& path)
{
    // The document is read from disk again, so the result shows what a command really saved and
    // not what the window holds. Only the innermost folder is named: Cedar in Fir/Gum appears as
    // "Gum/Cedar=4".
    YXmlItem document;
    document.LoadFromFile(Y(path));
    return ListPresets(document, "-", [](YXmlItem&, YXmlItem& plain) {
        return "=" + S(plain.GetAttribute("value", YString()));
    });
}

bool IsFolder(const YXmlItem& item)
{
    return YString::CompareNoCase(item.name, YString("Directory")) == 0;
}

// The folders of the file, depth-first, as "A(B C) D"; a folder without a name shows as "''".
std::string Folders(const YXmlItem& item)
{
    std::string text;
    for (const YXmlItem* child : item.GetSubItems()) {
        if (!IsFolder(*child))
            continue;
        const std::string name = S(child->GetAttribute("Name", YString()));
        // Parentheses depend on subfolders alone. Hazel holds a preset but no folder, so Garden
        // gives "Fir(Gum) Hazel".
        const bool inner = std::any_of(child->GetSubItems().begin(), child->GetSubItems().end(),
                                       [](const YXmlItem* sub) { return IsFolder(*sub); });
        text += (text.empty() ? "" : " ") + (name.empty() ? "''" : name) +
                (inner ? "(" + Folders(*child) + ")" : "");
    }
    return text;
}
std::string FileFolders(const std::string& path)
{
    YXmlItem document;
    document.LoadFromFile(Y(path));
    return Folders(document);
}

// Preset order takes a folder's own presets before those of its subfolders, which differs from the
// order in the text: Dogwood stands after Fir here but comes second. The indexes are Ash 0,
// Dogwood 1, Birch 2, Oak 3, Pine 4, Yew 5, Cedar 6 and Elm 7. The expected values of
// currentPresetIndex below rest on this.
const char* const Garden = R"(<YNamedpresets>
<preset name="Ash" value="1"/>
<Directory Name="Fir"><preset name="Birch" value="3"/><preset name="Oak" value="6"/><preset name="Pine" value="7"/>
<preset name="Yew" value="8"/><Directory Name="Gum"><preset name="Cedar" value="4"/></Directory></Directory>
<preset name="Dogwood" value="2"/>
<Directory Name="Hazel"><preset name="Elm" value="5"/></Directory>
</YNamedpresets>)";

class PresetCommands : public PresetWindowTest
{
protected:
    PresetCommands()
    {
        Bind(manager, target, "YNamed");
        // The file must be there before a test opens the window. The tests that write Garden again
        // do so before opening for the same reason.
        WriteText(FilePath(manager), Garden);
    }
    // The hook is set through a static function and would otherwise stay in force for later tests.
    // Clearing it here also covers a test that an ASSERT ends early.
    ~PresetCommands() override { YFile::SetFaultHook(nullptr); }

    std::string Path() { return FilePath(manager); }
    // Walks down from the root by folder names. An empty path gives the root. For "Fir/Gum" the
    // first turn cuts out "Fir" and sets start to 4, the second finds no slash, takes "Gum" and
    // sets start to 7, the length, which ends the loop. Each part must name an existing folder;
    // among siblings of the same name the last one is taken.
    NamedManager::PresetTree* Folder(NamedWindow& window, const std::string& path)
    {
        NamedManager::PresetTree* node = window.GetRootNode();
        size_t start = 0;
        while (start < path.size()) {
            const size_t end = path.find('/', start);
            const std::string name =
                path.substr(start, end == std::string::npos ? std::string::npos : end - start);
            NamedManager::PresetTree* found = nullptr;
            for (auto* child : node->children) {
                if (S(child->name) == name)
                    found = child;
            }
            EXPECT_NE(found, nullptr) << name;
            node = found;
            start = end == std::string::npos ? path.size() : end + 1;
        }
        return node;
    }
    // The window showing the folder with the row selected (-1: none).
    void Show(NamedWindow& window, const std::string& folder, int32_t row)
    {
        // The order matters: the row number counts within the chosen folder, so the folder is
        // selected and the window brought up to date before a row is picked.
        window.GetFolderTree()->SetSelectedItem(Folder(window, folder), false);
        window.Actualise();
        window.GetPresetList()->SetSelected(row, false);
    }
    bool IsShown(YControl& window) { return system->IsVisible(&window); }

    NamedTarget target;
    NamedManager manager;
};

TEST_F(PresetCommands, ADoubleClickLoadsTheRowAndTheWindowStaysOpen)
{
    NamedWindow& window = Open(manager);
    Show(window, "Fir", -1);
    auto* list = window.GetPresetList();
    const YRect row = list->GetItemRectangle(2);
    const YPoint at = list->GetScreenPosition();
    // The row's rectangle is relative to the list, while the display takes screen coordinates, so
    // the list's screen position is added to the middle of the row.
    const YPoint point{at.x + (row.left + row.right) / 2, at.y + (row.top + row.bottom) / 2};
    // Two presses and releases at the same point, with nothing settled in between, make up the
    // double-click.
    for (int i = 0; i < 2; ++i) {
        display.PressButton(YOffscreenDisplay::Button::Left, point);
        display.ReleaseButton(YOffscreenDisplay::Button::Left, point);
    }
    Settle();
    EXPECT_EQ(target.loaded, std::vector<std::string>{"7"}) << "Pine";
    EXPECT_EQ(target.contexts, std::vector<void*>{&window});
    EXPECT_EQ(manager.currentPresetIndex, 4) << "Ash Dogwood Birch Oak Pine";
    EXPECT_TRUE(IsShown(window));
}

TEST_F(PresetCommands, AddingANamedPresetProposesTheNextNumberAndAsksAgainForAnEmptyName)
{
    NamedWindow& window = Open(manager);
    Show(window, "Fir", 0);
    const std::string before = ReadText(Path());

    // The empty answer is not accepted and leads to a second prompt, which the queued cancel then
    // ends. Both must be queued beforehand, because OnAddPreset runs through to its end in one
    // call.
    responder.QueueText(YString());
    responder.QueueCancel();
    window.OnAddPreset();
    EXPECT_EQ(Requests(YMessageRequestType::Prompt),
              (std::vector<std::string>{"Enter name of the new preset=", "Enter name of the new preset="}));
    // Fir holds four presets of its own, so the proposal is number 5; Cedar in the subfolder Gum
    // does not count. The second prompt proposes the empty text that was just entered.
    EXPECT_EQ(responder.proposals, (std::vector<std::string>{"Preset 5", ""}));
    EXPECT_EQ(ReadText(Path()), before) << "cancelled: nothing written";
    EXPECT_EQ(Rows(window), "Birch|Oak|Pine|Yew");
    // Sub-item 1 of the document is Fir, with four presets and the folder Gum. A sixth child would
    // mean that the cancelled preset's element had been left behind.
    EXPECT_EQ(window.GetDocument().GetSubItem(1)->GetSubItemCount(), 5) << "the element is gone again";
    EXPECT_TRUE(IsShown(window));

    // The new preset takes the target's value at the time of the command, so 42 must turn up in
    // the file.
    target.value = 42;
    responder.QueueText(YString("Rowan"));
    window.OnAddPreset();
    EXPECT_EQ(Listing(Path()),
              "/Ash=1 /Dogwood=2 Fir/Birch=3 Fir/Oak=6 Fir/Pine=7 Fir/Yew=8 Fir/Rowan=42 Gum/Cedar=4 "
              "Hazel/Elm=5");
    // Listing expands compressed presets and so cannot tell how they were stored; the raw text is
    // searched for that.
    EXPECT_NE(ReadText(Path()).find(R"(<preset compressed="1" name="Rowan">)"), std::string::npos)
        << ReadText(Path());
    // Two presets at the root and four in Fir come before Rowan, while Cedar in Gum follows it.
    EXPECT_EQ(manager.currentPresetIndex, 6);
    EXPECT_FALSE(IsShown(window));
    EXPECT_EQ(window.GetModalResult(), 2);
}

TEST_F(PresetCommands, AColourPresetIsAddedWithoutAQuestionAfterTheFoldersSubFolders)
{
    YControl host(nullptr, YString("host"));
    host.CreateTopLevelWindow(nullptr, YString("host"), 1, YPoint{0, 0}, YWindowSize{600, 500}, 0);
    auto* editor =
        new YColorEditor(&host, YString("editor"), YValueRef<YColor>(YColor::FromRGBA(0x12, 0x34, 0x56)));
    YPresetManagerT<YColorEditor> colours;
    Bind(colours, *editor, "ycolor");
    // Warm holds one preset and then one folder, so an element appended at the end must land
    // behind Deep, at position 2.
    WriteText(FilePath(colours), R"(<ycolorpresets><Directory Name="Warm"><preset value="FF0000FF"/>)"
                                 R"(<Directory Name="Deep"/></Directory></ycolorpresets>)");
    auto& window = Open(colours);
    window.GetFolderTree()->SetSelectedItem(window.GetRootNode()->children[0], false);
    window.Actualise();
    window.OnAddPreset();
    // Neither a prompt nor a message may appear, in contrast to the named family above, which asks
    // for a name.
    EXPECT_TRUE(responder.GetRequests().empty());
    YXmlItem document;
    document.LoadFromFile(Y(FilePath(colours)));
    const YXmlItem* warm = document.GetSubItem(0);
    ASSERT_EQ(warm->GetSubItemCount(), 3);
    EXPECT_EQ(S(warm->GetSubItem(1)->name), "Directory");
    // The editor's colour was made from three components, and the stored text has FF as its
    // fourth.
    EXPECT_EQ(S(warm->GetSubItem(2)->GetAttribute("value", YString())), "123456FF");
    // The folder Deep stands between the two colours but is not counted: the red preset is 0 and
    // the new one 1, although its element is the third child.
    EXPECT_EQ(colours.currentPresetIndex, 1);
    EXPECT_EQ(window.GetModalResult(), 2);
    EXPECT_FALSE(IsShown(window));
}

TEST_F(PresetCommands, ReplacingKeepsNameAndPlaceAndStoresCompressedAgain)
{
    NamedWindow& window = Open(manager);
    Show(window, "Fir", 1);
    // The target is changed before the question is answered, so after No an Oak that still holds 6
    // shows that nothing was stored.
    target.value = 99;
    responder.QueueAnswer(YAnswerNo);
    window.OnReplacePreset();
    EXPECT_NE(Listing(Path()).find("Fir/Oak=6"), std::string::npos) << "No changes nothing";
    EXPECT_TRUE(IsShown(window));

    responder.QueueAnswer(YAnswerYes);
    window.OnReplacePreset();
    EXPECT_EQ(Requests(YMessageRequestType::Message),
              (std::vector<std::string>{"Are you sure you want to replace selected preset?",
                                        "Are you sure you want to replace selected preset?"}));
    EXPECT_EQ(Listing(Path()),
              "/Ash=1 /Dogwood=2 Fir/Birch=3 Fir/Oak=99 Fir/Pine=7 Fir/Yew=8 Gum/Cedar=4 Hazel/Elm=5");
    // Oak was plain text in Garden. After replacing it is compressed but still has its name and
    // its place between Birch and Pine.
    EXPECT_NE(ReadText(Path()).find(R"(<preset compressed="1" name="Oak">)"), std::string::npos);
    EXPECT_TRUE(Requests(YMessageRequestType::Prompt).empty()) << "silent";
    // Ash, Dogwood and Birch come before Oak, so the replaced preset becomes the current one at
    // index 3.
    EXPECT_EQ(manager.currentPresetIndex, 3);
    EXPECT_EQ(window.GetModalResult(), 2);
}

TEST_F(PresetCommands, DeletingAPresetBeforeTheCurrentOneLeavesTheIndex)
{
    // Set before the window opens, so that the deletion below meets a current preset that lies
    // behind the deleted one.
    manager.currentPresetIndex = 4; // Pine
    NamedWindow& window = Open(manager);
    Show(window, "Fir", 0);
    responder.QueueAnswer(YAnswerNo);
    window.OnDeletePreset();
    EXPECT_EQ(Rows(window), "Birch|Oak|Pine|Yew");
    responder.QueueAnswer(YAnswerYes);
    window.OnDeletePreset();
    EXPECT_EQ(Listing(Path()), "/Ash=1 /Dogwood=2 Fir/Oak=6 Fir/Pine=7 Fir/Yew=8 Gum/Cedar=4 Hazel/Elm=5");
    EXPECT_EQ(Rows(window), "Oak|Pine|Yew");
    // Without Birch, Oak moves to 2, Pine to 3 and Yew to 4. The index is not moved along with
    // Pine, so the same number now means another preset.
    EXPECT_EQ(manager.currentPresetIndex, 4) << "now Yew";
    EXPECT_TRUE(IsShown(window));
    EXPECT_EQ(Requests(YMessageRequestType::Message).back(),
              "Are you sure you want to delete selected preset?");
}

TEST_F(PresetCommands, DeletingAFolderTakesEverythingBelowAndSelectsTheParent)
{
    NamedWindow& window = Open(manager);
    Show(window, "Fir", -1);
    responder.QueueAnswer(YAnswerYes);
    window.OnDeleteFolder();
    EXPECT_EQ(Requests(YMessageRequestType::Message).back(),
              "Are you sure you want to delete selected folder including all presets and subfolders?");
    // Cedar was in Gum below Fir and must be gone together with Fir's own four presets.
    EXPECT_EQ(Listing(Path()), "/Ash=1 /Dogwood=2 Hazel/Elm=5");
    EXPECT_EQ(FileFolders(Path()), "Hazel");
    // The selected node went away with the folder, so the selection has to move to a node that
    // still exists. The list follows it and shows the root's presets.
    EXPECT_EQ(window.GetFolderTree()->GetSelectedItem(), window.GetRootNode());
    EXPECT_EQ(window.GetRootNode()->children.GetCount(), 1);
    EXPECT_EQ(Rows(window), "Ash|Dogwood");
    EXPECT_FALSE(Button(window, true, "delete")->enabled) << "the root now";

    // The root itself is never deleted, whatever calls the command.
    responder.QueueAnswer(YAnswerYes);
    // The root is selected at this point. The queued Yes makes sure that a question, if one came,
    // would be agreed to, so the refusal cannot be owed to the answer.
    window.OnDeleteFolder();
    EXPECT_EQ(FileFolders(Path()), "Hazel");
}

TEST_F(PresetCommands, FoldersAreAddedAndRenamedEvenWithEmptyNames)
{
    NamedWindow& window = Open(manager);
    Show(window, "Hazel", -1);
    // Cancelling and entering an empty name are different things here: the first adds nothing, the
    // second adds a folder whose name is empty. For presets an empty name brings the prompt back
    // instead.
    responder.QueueCancel();
    window.OnAddFolder();
    EXPECT_EQ(FileFolders(Path()), "Fir(Gum) Hazel");

    responder.QueueText(YString());
    window.OnAddFolder();
    EXPECT_EQ(FileFolders(Path()), "Fir(Gum) Hazel('')") << "an empty name";
    // The new folder becomes the selected one, which is why the rename below needs no selection of
    // its own.
    auto* added = window.GetFolderTree()->GetSelectedItem();
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->name.IsEmpty());
    EXPECT_EQ(S(added->parent->name), "Hazel");
    EXPECT_EQ(Rows(window), "");

    responder.QueueText(YString("Nuts"));
    window.OnRenameFolder();
    EXPECT_EQ(FileFolders(Path()), "Fir(Gum) Hazel(Nuts)");
    // The same node is used after the rename: renaming changes the name in place and does not
    // build the tree again, as an import does.
    EXPECT_EQ(S(added->name), "Nuts");

    Show(window, "Fir", -1);
    responder.QueueText(YString());
    window.OnRenameFolder();
    EXPECT_EQ(FileFolders(Path()), "''(Gum) Hazel(Nuts)");
    EXPECT_EQ(Requests(YMessageRequestType::Prompt),
              (std::vector<std::string>{"Enter name of the new folder=New folder ",
                                        "Enter name of the new folder=", "Enter new name of the folder=Nuts",
                                        "Enter new name of the folder="}));
    // Adding proposes a fixed text that ends with a blank, renaming proposes the current name.
    // That name is empty for the folder just added and "Fir" for the last command.
    EXPECT_EQ(responder.proposals, (std::vector<std::string>{"New folder ", "New folder ", "", "Fir"}));
}

TEST_F(PresetCommands, AFileThatCannotBeWrittenShowsTheStreamErrorAndTheChangeStays)
{
    NamedWindow& window = Open(manager);
    Show(window, "", -1);
    const std::string before = ReadText(Path());
    // Every new file beside the preset file fails to open; the file itself still reads.
    const YString file = Y(Path());
    // A non-zero result makes the operation fail with that error, and 0 lets it go on. The path is
    // captured by value, so the hook does not depend on this function's variables while it stays
    // installed until the fixture is destroyed.
    YFile::SetFaultHook([file](YFile::FaultPoint point, const YString& path) {
        return point == YFile::FaultPoint::Open && path != file ? EACCES : 0;
    });
    // The expected text comes from a save that fails in the same way under the same hook, so the
    // test does not spell out an error text that may vary with the system.
    std::string expected;
    try {
        window.GetDocument().SaveToFile(Y(Path()), false, YString("utf-8"));
    } catch (const YException& error) {
        expected = S(error.GetMessage());
    }
    ASSERT_FALSE(expected.empty());

    responder.QueueText(YString("Kept"));
    window.OnAddFolder();
    // The temporary file's name differs from one attempt to the next.
    const auto withoutNumbers = [](std::string text) {
        // For example, a name part "tmp-812-3" becomes "tmp", so the messages of two attempts can
        // be compared.
        return std::regex_replace(text, std::regex("tmp-[0-9]+-[0-9]+"), "tmp");
    };
    const std::vector<std::string> messages = Requests(YMessageRequestType::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(withoutNumbers(messages[0]), withoutNumbers(expected));
    EXPECT_EQ(ReadText(Path()), before);
    // Garden has two folders at the root, and the third is the one whose saving failed. The window
    // keeps the change although the file on disk is untouched.
    EXPECT_EQ(window.GetRootNode()->children.GetCount(), 3) << "the new folder is still shown";
    EXPECT_TRUE(IsShown(window));
}

TEST_F(PresetCommands, APresetStoredElsewhereWhileTheWindowIsOpenSurvivesItsNextCommand)
{
    NamedWindow& window = Open(manager);
    Show(window, "Fir/Gum", 0);
    // The manager stores a preset at the root, as a preset menu does.
    target.value = 11;
    responder.QueueText(YString("Menu"));
    // This writes the file without the window's doing, so the document the window read on opening
    // no longer matches it.
    manager.StoreNewPreset();

    responder.QueueAnswer(YAnswerYes);
    // The message expected next is the only one, so the check for an outside change comes before
    // the question whether to delete.
    window.OnDeletePreset();
    EXPECT_EQ(Requests(YMessageRequestType::Message),
              std::vector<std::string>{"The presets were changed outside this window and have been read "
                                       "again. Please repeat the command."});
    EXPECT_NE(Listing(Path()).find("/Menu=11"), std::string::npos);
    EXPECT_NE(Listing(Path()).find("Gum/Cedar=4"), std::string::npos) << "the command was not applied";
    EXPECT_EQ(S(window.GetFolderTree()->GetSelectedItem()->name), "Gum") << "the same folder by its names";
    EXPECT_EQ(Rows(window), "Cedar");

    // Repeated on the fresh list, it runs and keeps the preset stored meanwhile.
    window.GetPresetList()->SetSelected(0, false);
    responder.QueueAnswer(YAnswerYes);
    window.OnDeletePreset();
    // Only Cedar is missing and Menu is still there. Had the window saved its first document, Menu
    // would have been lost.
    EXPECT_EQ(Listing(Path()),
              "/Ash=1 /Dogwood=2 /Menu=11 Fir/Birch=3 Fir/Oak=6 Fir/Pine=7 Fir/Yew=8 Hazel/Elm=5");
}

TEST_F(PresetCommands, AFileWrittenElsewhereWhileACommandAsksIsNotWrittenOver)
{
    const std::string elsewhere = R"(<YNamedpresets><preset name="Other" value="9"/></YNamedpresets>)";
    struct Case
    {
        const char* name;
        // A pointer to a member function lets one loop run the three commands, which all ask for a
        // name before they save.
        void (NamedWindow::*command)();
        const char* folder;
    };
    const Case cases[] = {
        {"adding a preset", &NamedWindow::OnAddPreset, "Fir"},
        {"adding a folder", &NamedWindow::OnAddFolder, "Fir"},
        {"renaming a folder", &NamedWindow::OnRenameFolder, "Fir/Gum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The round before leaves the other writer's text in the file, so each round starts from
        // Garden and a newly opened window.
        WriteText(Path(), Garden);
        NamedWindow& window = Open(manager);
        Show(window, c.folder, 0);
        // The responder keeps its requests over all rounds, so the messages are counted against
        // this number and not against zero.
        const size_t messages = Requests(YMessageRequestType::Message).size();
        // The file changes while the prompt is open, after the command has started. A check made
        // only at the start would miss this, so the command must look again before it saves.
        responder.duringPrompt = [&] { WriteText(Path(), elsewhere); };
        responder.QueueText(YString("Rowan"));
        (window.*c.command)();
        responder.duringPrompt = nullptr;

        EXPECT_EQ(ReadText(Path()), elsewhere);
        const std::vector<std::string> shown = Requests(YMessageRequestType::Message);
        ASSERT_EQ(shown.size(), messages + 1);
        EXPECT_EQ(shown.back(),
                  "The presets were changed outside this window and have been read again. Please "
                  "repeat the command.");
        EXPECT_EQ(Folders(window.GetDocument()), "") << "the window shows the file read again";
        // The folder that was selected does not exist in the new file, and the list shows the
        // root's preset instead.
        EXPECT_EQ(Rows(window), "Other");
        EXPECT_TRUE(IsShown(window));
    }
}

// ---- Folder files -----------------------------------------------------------------------------------

// Export and import of folders, answered through the file dialog's script.
class PresetFolderFiles : public PresetCommands
{
protected:
    std::string FileIn(const char* name) { return sandbox.Root() + "/" + name; }
    // The error boxes shown, as "owner: text".
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const YMessageRequest& request : responder.GetRequests()) {
            // Questions are messages too, so the kind is tested as well; otherwise an import's
            // request for confirmation would count as an error.
            if (request.type == YMessageRequestType::Message && request.kind == YMessageKind::Error)
                errors.push_back(S(request.owner) + ": " + S(request.text));
        }
        return errors;
    }
    // Exports the folder of the window to the file through the script.
    void Export(NamedWindow& window, const std::string& folder, const std::string& path)
    {
        Show(window, folder, -1);
        // The answer must be waiting before ExportFolder asks for a path.
        dialogs.AnswerPath(Y(path));
        window.ExportFolder();
    }

    YFileDialogScript dialogs;
};

TEST_F(PresetFolderFiles, WithoutASelectedFolderNeitherCommandAsks)
{
    NamedWindow& window = Open(manager);
    // A null selection differs from selecting the root, which is a folder that can be exported, as
    // the next test shows.
    window.GetFolderTree()->SetSelectedItem(nullptr, false);
    window.ExportFolder();
    window.ImportFolder();
    EXPECT_TRUE(dialogs.GetRequests().empty());
    EXPECT_TRUE(responder.GetRequests().empty());
}

TEST_F(PresetFolderFiles, TheRootExportsTheWholeDocumentAndAFolderItsDirectoryElement)
{
    NamedWindow& window = Open(manager);
    struct Case
    {
        const char* folder;
        const char* root;       // the exported file's root element and its "Name"
        const char* listing;    // its presets, expanded, as "folder/name=value"
        const char* subFolders; // its folders
    };
    const Case cases[] = {
        {"", "YNamedpresets ",
         "/Ash=1 /Dogwood=2 Fir/Birch=3 Fir/Oak=6 Fir/Pine=7 Fir/Yew=8 Gum/Cedar=4 Hazel/Elm=5", "Fir(Gum) Hazel"},
        {"Fir", "Directory Fir", "Fir/Birch=3 Fir/Oak=6 Fir/Pine=7 Fir/Yew=8 Gum/Cedar=4", "Gum"},
        {"Fir/Gum", "Directory Gum", "Gum/Cedar=4", ""},
    };
    for (const Case& c : cases) {
        // The name already ends with the filter's extension: nothing is added.
        const std::string path = FileIn("a.ypresets");
        Export(window, c.folder, path);
        const std::string text = ReadText(path);
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the text begins with the declaration.
        EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", 0), 0u) << c.folder << text;
        EXPECT_NE(text.find("\n\t<"), std::string::npos) << c.folder << ": indented";
        YXmlItem file;
        file.LoadFromFile(Y(path));
        // The document's root has no "Name", which leaves the blank at the end of "YNamedpresets
        // ". An exported folder keeps its own element and name.
        EXPECT_EQ(S(file.name) + " " + S(file.GetAttribute("Name", YString())), c.root) << c.folder;
        EXPECT_EQ(Listing(path), c.listing) << c.folder;
        EXPECT_EQ(Folders(file), c.subFolders) << c.folder;
    }
    const std::vector<YFileDialogRequest> requests = dialogs.GetRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(S(requests[0].identifier), "ExportPresets");
    EXPECT_TRUE(requests[0].saveMode);
    EXPECT_EQ(S(requests[0].caption), "Export preset directory");
    ASSERT_EQ(requests[0].filters.size(), 1u);
    EXPECT_EQ(S(requests[0].filters[0].name), "Preset directories");
    ASSERT_EQ(requests[0].filters[0].extensions.GetCount(), 1);
    EXPECT_EQ(S(requests[0].filters[0].extensions[0]), "ypresets");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PresetFolderFiles, AnImportedFolderTakesTheFilesContentsAndKeepsItsName)
{
    NamedWindow& window = Open(manager);
    // Answered without the extension, the save gets it.
    Export(window, "Hazel", FileIn("hazel"));
    const std::string path = FileIn("hazel.ypresets");
    ASSERT_TRUE(fs::exists(path));
    // Kept to show at the end that importing does not alter the file it reads.
    const std::string exported = ReadText(path);

    // A row is selected as well, but the import concerns the folder: all of Fir's contents are
    // replaced, not just Pine.
    Show(window, "Fir", 2);
    dialogs.AnswerPath(Y(path));
    responder.QueueAnswer(YAnswerYes);
    window.ImportFolder();
    EXPECT_EQ(Requests(YMessageRequestType::Message),
              std::vector<std::string>{"This function will replace remove all presets in selected directory and "
                                       "replace them with presets loaded from the file. Are you sure you want "
                                       "to continue?"});
    EXPECT_EQ(S(responder.GetRequests().back().owner), "Presets");
    // The file's root is a folder named Hazel, yet the folder in the tree is still called Fir.
    // Only the children are taken over.
    EXPECT_EQ(Listing(Path()), "/Ash=1 /Dogwood=2 Fir/Elm=5 Hazel/Elm=5");
    EXPECT_EQ(FileFolders(Path()), "Fir Hazel") << "Gum went with Fir's former contents";
    EXPECT_NE(ReadText(Path()).find(R"(<preset compressed="1" name="Elm">)"), std::string::npos)
        << "saved as the window saves";
    EXPECT_EQ(ReadText(path), exported);

    // The tree is made again from the document, the root selected.
    NamedManager::PresetTree* root = window.GetRootNode();
    EXPECT_EQ(window.GetFolderTree()->GetSelectedItem(), root);
    ASSERT_EQ(root->children.GetCount(), 2);
    EXPECT_EQ(S(root->children[0]->name), "Fir");
    EXPECT_TRUE(root->children[0]->children.IsEmpty());
    // A tree node refers to the element in the window's own document. Position 1 is Fir, because
    // Ash comes before it.
    EXPECT_EQ(root->children[0]->folder, window.GetDocument().GetSubItem(1));
    EXPECT_EQ(Rows(window), "Ash|Dogwood");
    Show(window, "Fir", -1);
    EXPECT_EQ(Rows(window), "Elm");

    // A folder file's root is not looked at: a whole document goes into a folder as well.
    WriteText(FileIn("other.ypresets"), R"(<anything Name="x" ExchangeIndex="3"><preset name="Larch" value="9"/>)"
                                        R"(<Directory Name="Deep"><preset name="Lime" value="10"/></Directory>)"
                                        R"(</anything>)");
    Show(window, "Hazel", -1);
    dialogs.AnswerPath(Y(FileIn("other.ypresets")));
    responder.QueueAnswer(YAnswerYes);
    window.ImportFolder();
    EXPECT_EQ(Listing(Path()), "/Ash=1 /Dogwood=2 Fir/Elm=5 Hazel/Larch=9 Deep/Lime=10");
    EXPECT_EQ(FileFolders(Path()), "Fir Hazel(Deep)");
    // The attributes of the file's root, here a name and an exchange index, are not carried into
    // the folder.
    EXPECT_EQ(ReadText(Path()).find("ExchangeIndex"), std::string::npos);
    EXPECT_EQ(S(window.GetRootNode()->children[1]->children[0]->name), "Deep");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PresetFolderFiles, NoToTheQuestionOrACancelledDialogChangesNothing)
{
    NamedWindow& window = Open(manager);
    const std::string before = ReadText(Path());
    WriteText(FileIn("in.ypresets"), R"(<x><preset name="Larch" value="9"/></x>)");
    Show(window, "Fir", -1);
    dialogs.AnswerPath(Y(FileIn("in.ypresets")));
    responder.QueueAnswer(YAnswerNo);
    window.ImportFolder();
    dialogs.AnswerCancel();
    window.ImportFolder();
    dialogs.AnswerCancel();
    window.ExportFolder();
    // Three dialogs were opened: an import answered No at the question, a cancelled import and a
    // cancelled export. Only the first of them got as far as a question.
    EXPECT_EQ(dialogs.GetRequests().size(), 3u);
    EXPECT_EQ(Requests(YMessageRequestType::Message).size(), 1u) << "the question only";
    EXPECT_EQ(ReadText(Path()), before);
    // The file, the window's document and the visible rows are checked separately, since a command
    // could change one of them and leave the others.
    EXPECT_EQ(FileFolders(S(window.GetFilePath())), "Fir(Gum) Hazel");
    YXmlItem shown;
    shown = window.GetDocument();
    EXPECT_EQ(Folders(shown), "Fir(Gum) Hazel");
    EXPECT_EQ(Rows(window), "Birch|Oak|Pine|Yew");
    EXPECT_FALSE(fs::exists(FileIn("out.ypresets")));
}

TEST_F(PresetFolderFiles, AFileThatCannotBeImportedShowsTheReadersMessageAndChangesNothing)
{
    NamedWindow& window = Open(manager);
    const std::string before = ReadText(Path());
    struct Case
    {
        const char* name;
        const char* text; // null: no file
        const char* message; // null: whatever the reader says, not empty
    };
    const Case cases[] = {
        {"empty", "", "The XML does not contain any elements."},
        {"blanks only", " \n\t", "The XML does not contain any elements."},
        {"declaration only", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", "The XML does not contain any elements."},
        {"cut short", "<x><preset name=\"Larch\"", nullptr},
        {"missing", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const std::string path = FileIn("bad.ypresets");
        // All cases share one path, so the file of the case before must go. Otherwise the case
        // "missing" would read the text that was cut short.
        std::remove(path.c_str());
        if (c.text != nullptr)
            WriteText(path, c.text);
        Show(window, "Fir", -1);
        const size_t shown = Errors().size();
        dialogs.AnswerPath(Y(path));
        window.ImportFolder();
        ASSERT_EQ(Errors().size(), shown + 1) << c.name;
        if (c.message != nullptr)
            EXPECT_EQ(Errors().back(), std::string("Presets: ") + c.message) << c.name;
        else
            EXPECT_GT(Errors().back().size(), std::string("Presets: ").size()) << c.name;
        // As many messages as errors means that no question was asked: the file is read first, and
        // confirmation is sought only for contents that can be imported.
        EXPECT_TRUE(Requests(YMessageRequestType::Message).size() == Errors().size()) << c.name << ": no question";
        EXPECT_EQ(ReadText(Path()), before) << c.name;
        EXPECT_EQ(Folders(window.GetDocument()), "Fir(Gum) Hazel") << c.name;
    }
}

TEST_F(PresetFolderFiles, AnImportThatWouldNotBeReadBackIsRefusedAndTheFileStays)
{
    // 62 folders one inside the other around a preset: the folder file itself nests 64 levels.
    std::string deep = R"(<preset name="Core" value="1"/>)";
    // The root x is level 1, the folders take levels 2 to 63 and the preset is at 64. Inside Fir,
    // itself at level 2, everything moves one level down and the preset reaches 65. Imported into
    // the root, the contents take the place of the root's own and stay at 64.
    for (int i = 0; i < 62; ++i)
        deep = R"(<Directory Name="d">)" + deep + "</Directory>";
    deep = "<x>" + deep + "</x>";
    // With its root, 99,999 elements.
    std::string many = "<x>";
    // In Fir these 99,998 presets are joined by the document's root, Ash, Dogwood, Fir, Hazel and
    // Elm: 100,004 elements, over the limit although the imported file alone stays under it.
    for (int i = 0; i < 99998; ++i)
        many += R"(<preset value="1"/>)";
    many += "</x>";
    struct Case
    {
        const char* name;
        // A reference, so that the long texts are not copied into the table. The strings must
        // therefore outlive the cases.
        const std::string& text;
        const char* folder;
        bool refused;
    };
    const Case cases[] = {
        {"62 nested folders into a folder", deep, "Fir", true},
        {"62 nested folders into the root", deep, "", false},
        {"99,998 presets into a folder", many, "Fir", true},
    };
    const std::string refusal = "Presets: The presets do not fit into the preset file \"" + Path() +
                                "\", which may hold at most 100000 elements nested at most 64 levels deep. "
                                "Nothing has been changed.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(Path(), Garden);
        NamedWindow& window = Open(manager);
        const std::string before = ReadText(Path());
        const std::string path = FileIn("big.ypresets");
        WriteText(path, c.text);
        const size_t shown = Errors().size();
        Show(window, c.folder, -1);
        dialogs.AnswerPath(Y(path));
        responder.QueueAnswer(YAnswerYes);
        window.ImportFolder();

        // Checked for both outcomes: whether the import was refused or carried out, the preset
        // file must still be one that the manager can read.
        YXmlItem readBack;
        EXPECT_EQ(YPresetManagerDetail::ReadFamilyFile(Y(Path()), YString("YNamed"), readBack),
                  YPresetManagerDetail::FileState::Read);
        if (c.refused) {
            EXPECT_EQ(ReadText(Path()), before);
            ASSERT_EQ(Errors().size(), shown + 1);
            EXPECT_EQ(Errors().back(), refusal);
            EXPECT_EQ(Folders(window.GetDocument()), "Fir(Gum) Hazel") << "the window shows the file";
            // After a refusal the selection is still on Fir, whereas a completed import selects
            // the root.
            EXPECT_EQ(S(window.GetFolderTree()->GetSelectedItem()->name), "Fir");
        } else {
            EXPECT_EQ(Errors().size(), shown);
            // Exactly the permitted depth, which shows that the limit itself is still allowed.
            EXPECT_EQ(YMeasureXmlTree(readBack).depth, 64);
        }
    }
}

TEST_F(PresetFolderFiles, AnExportThatCannotWriteShowsTheFileLayersMessage)
{
    NamedWindow& window = Open(manager);
    // The directory does not exist, so no file can be created in it. The same path is saved
    // directly first to learn the message that the export has to show.
    const std::string path = FileIn("no such folder/a.ypresets");
    std::string expected;
    try {
        window.GetDocument().SaveToFile(Y(path), false, YString("utf-8"));
    } catch (const YException& error) {
        expected = S(error.GetMessage());
    }
    ASSERT_FALSE(expected.empty());
    Export(window, "Fir", path);
    const auto withoutNumbers = [](std::string text) {
        return std::regex_replace(text, std::regex("tmp-[0-9]+-[0-9]+"), "tmp");
    };
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(withoutNumbers(errors[0]), "Presets: " + withoutNumbers(expected));
}

// ---- Pictures ------------------------------------------------------------------------------------

class PresetWindowPicture : public PresetWindowTest
{
protected:
    void SetUp() override
    {
        // Letter shapes can differ between FreeType versions, so a picture is compared only under
        // the version its golden file was made with. A skip in SetUp keeps the test body from
        // running.
        if (drawingtest::GoldenFreeTypeVersion() != YFontEngine::GetVersionText())
            GTEST_SKIP() << "the pictures' text needs FreeType " << drawingtest::GoldenFreeTypeVersion();
    }
    template <class W> void Expect(W& window, const char* golden)
    {
        // The right and bottom edges belong to the rectangle, hence the -1: 20 to 479 is 460
        // pixels wide and 20 to 419 is 400 high. The fixed size keeps the picture independent of
        // the window's default.
        window.SetWindowRectangle(YRect{20, 20, 20 + 460 - 1, 20 + 400 - 1});
        Settle();
        // The corner lies outside the window, which starts at 20, so no highlight under the
        // pointer gets into the picture. The second settling lets the window react to the move
        // before it is captured.
        display.MovePointer(YPoint{0, 0});
        Settle();
        system->ProcessPendingMessages();
        YBitmap picture;
        ASSERT_TRUE(system->CaptureWindowImage(&window, picture));
        drawingtest::ExpectGolden(picture, golden);
    }
};

TEST_F(PresetWindowPicture, AnEnvelopeFamilyShowsPreviewRows)
{
    YEnvelopeGraph graph;
    YPresetManagerT<YEnvelopeGraph> envelopes;
    envelopes.Attach(&graph, nullptr);
    YXmlItem document(YString("yenvelopepresets"));
    const std::initializer_list<std::initializer_list<envelopetest::PointSpec>> shapes = {
        {{0, 0}, {0.5, 1}, {1, 0}},
        {{0, 0}, {0.2, 1}, {0.6, 0.4}, {1, 0}},
        {{0, 1}, {1, 0}},
    };
    YXmlItem* folder = document.AddSubItem(new YXmlItem(YString("Directory")));
    folder->SetAttribute(YString("Name"), YString("Plucks"));
    for (const auto& shape : shapes) {
        // One graph serves for all three presets: its envelope is given the next shape and then
        // stored into a new element, so the order of these two calls matters.
        envelopetest::SetPoints(*graph.envelope, shape);
        graph.StorePreset(*document.AddSubItem(new YXmlItem(YString("preset"))));
    }
    // The directory must exist before the document can be saved into it.
    YFile::CreatePath(YFile::GetDirectoryPart(Y(FilePath(envelopes))));
    document.SaveToFile(Y(FilePath(envelopes)), false, YString("utf-8"));
    auto& window = Open(envelopes);
    Expect(window, "presets/envelope_preset_window.png");
}

TEST_F(PresetWindowPicture, ASignalGeneratorFamilyShowsNameRows)
{
    YSignalGenerator generator;
    YPresetManagerT<YSignalGenerator> signals;
    Bind(signals, generator, "YSignalGenerator");
    // The empty name gives a row without text, and Sub inside Basses gives the tree a second
    // level.
    WriteText(FilePath(signals),
              R"(<YSignalGeneratorpresets><preset name="Soft saw"/><preset name=""/>)"
              R"(<preset name="Bright square"/><Directory Name="Basses"><Directory Name="Sub"/>)"
              R"(</Directory><Directory Name="Leads"/></YSignalGeneratorpresets>)");
    // Index 2 is "Bright square", since the empty name counts as a preset too. It is set before
    // the window opens.
    signals.currentPresetIndex = 2;
    auto& window = Open(signals);
    Expect(window, "presets/signal_generator_preset_window.png");
}

} // namespace
