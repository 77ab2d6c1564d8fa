// The file dialog driven by injected clicks and keys: the name and the path OK gives in save and open
// mode with its refusals and the overwrite question, the filter button and menu, the path line, the
// saved folder, filter and file with the keep flags, Cancel, the scripted answers, the message
// service's file choice, and the dialog's picture.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "FileListTestSupport.h"
#include "io/YMessageService.h"
#include "lists/ListsTexts.h"
#include "lists/YDialogResponder.h"
#include "lists/YDirectoryTree.h"
#include "lists/YFileDialog.h"
#include "lists/YFileSelector.h"
#include "lists/YMenu.h"
#include "support/DrawingTestSupport.h"
#include "windowing/YFontEngine.h"
#include "xml/YXmlItem.h"

namespace {

namespace fs = std::filesystem;
using filetest::Filters;
using filetest::Y;
namespace K = YKeyCodes;

// What ShowModal returns: 1 after OK has accepted a file, 2 after Cancel, which is also the modal
// value of the Cancel button.
constexpr int32_t Chosen = 1;
constexpr int32_t Cancelled = 2;
constexpr uint16_t Options = YFileSelector::StandardOptions;

// Compared in full with the text of the boxes, so a change of wording in the dialog has to be made
// here too.
const char* const SelectAFile = "You have to select a file.";
const char* const NotAccessible = "Sorry, this directory is not accessible.";

// Each test describes the user as a list of moves. The helpers below build them, Run turns them
// into steps and blocks in ShowModal, and the boxes met on the way are collected for comparison
// afterwards.
class FileDialogTest : public filetest::FileTest
{
protected:
    FileDialogTest()
    {
        // Window-state files need a program name for their folder.
        module.name = "FileDialogTests";
        // A trailing slash makes a folder. The names are chosen for the cases: Take.WAV has an
        // upper-case extension, B holds x with two extensions so that the filter decides which one
        // is listed, and E is empty.
        Make({"song.wav", "Take.WAV", "loop.aif", "notes.txt", "docs/", "A/a.wav", "A/b.aif", "B/x.wav",
              "B/x.aif", "E/"});
    }

    // One thing the user does in the dialog, once the condition holds (none: no prompt or box is
    // open); a box it opens is answered with the button given.
    struct Move
    {
        // The defaults and the implicit conversion let a test write a plain action as a move. The
        // box text is kept as a pointer, so the string behind it has to live until Run returns.
        Move(std::function<void(YFileDialog&)> what, const char* expectedBox = nullptr, int32_t answer = 0,
             std::function<bool()> condition = {})
            : act(std::move(what)), box(expectedBox), button(answer), when(std::move(condition))
        {
        }
        std::function<void(YFileDialog&)> act;
        // Run looks only at whether this is null, to decide if a box step is needed. The text
        // itself is checked by the test, through the list of boxes.
        const char* box; // the expected text of the box it opens, none when null
        int32_t button;
        std::function<bool()> when;
    };
    // Runs the dialog with the moves, then cancels it when it is to stay open after them. The
    // result, and every box's text in order into boxes.
    int32_t Run(YFileDialog& dialog, const std::vector<Move>& moves, std::vector<std::string>& boxes,
                bool staysOpen)
    {
        std::vector<YStepEngine::Step> steps;
        for (size_t i = 0; i < moves.size(); ++i) {
            const Move& move = moves[i];
            // Without a condition of its own, a move waits until no prompt or box is open, so it
            // cannot act behind one that the previous move opened.
            std::function<bool()> when = move.when ? move.when : NoPromptOrBox();
            if (i == 0) {
                // Before the dialog opens there is no prompt or box either, so the first move also
                // waits for the dialog. The lambda copies the old condition before the variable is
                // overwritten, so it does not call itself.
                when = [shown = Shown<YFileDialog>(), when] { return shown() && when(); };
            }
            steps.push_back({"move " + std::to_string(i), when, [&dialog, &move] { move.act(dialog); }});
            if (move.box != nullptr) {
                // Placed directly after its move, so the box is answered before the next move's
                // condition can hold. For a refusal followed by a second OK the order is move,
                // box, move, box.
                steps.push_back({"box " + std::to_string(i), Shown<YMessageDialogWindow>(),
                                 [this, &boxes, &move] { boxes.push_back(TakeBox(move.button)); }});
            }
        }
        // A dialog that is expected to refuse the file stays open, and ShowModal would not return
        // without this click.
        if (staysOpen) {
            steps.push_back(
                {"cancel", NoPromptOrBox(), [this, &dialog] { Click(dialog.GetCancelButton()); }});
        }
        Steps(steps);
        return dialog.ShowModal(nullptr);
    }

    // Moves.
    Move Type(const std::string& text)
    {
        return {[this, text](YFileDialog&) { TypeText(text); }};
    }
    // Pass the expected text when OK should bring up a box, together with the button that answers
    // it: for the rewrite question 0 is Yes and 1 is No.
    Move Ok(const char* box = nullptr, int32_t button = 0)
    {
        return {[this](YFileDialog& dialog) { Click(dialog.GetOkButton()); }, box, button};
    }
    // The row is looked up when the move runs and not when it is built, so it is found in the list
    // as the earlier moves have left it. Two clicks make a double click.
    Move ClickRow(const std::string& name, int32_t clicks = 1, const char* box = nullptr, int32_t button = 0)
    {
        return {[this, name, clicks](YFileDialog& dialog) {
                    YFileListBox& list = *dialog.GetSelector()->GetList();
                    ClickAt(RowPoint(list, list.FindItemByName(Y(name))), clicks);
                },
                box, button};
    }
    Move EnterPath(const std::string& path, const char* box = nullptr)
    {
        return {[this, path](YFileDialog& dialog) { TypePath(dialog, path); }, box, 0};
    }
    // The click comes first because typing goes to the focused control, and the line is emptied so
    // that the typed path does not mix with the one shown. Both a path relative to the top folder,
    // such as "A", and a full one are used with it.
    void TypePath(YFileDialog& dialog, const std::string& path)
    {
        Click(dialog.GetPathEdit());
        dialog.GetPathEdit()->SetText(YString());
        TypeText(path);
        Key(K::Return, u'\r');
    }
    // Opens the filter menu, then chooses its row.
    std::vector<Move> ChooseFilter(int32_t index)
    {
        return {{[this](YFileDialog& dialog) { Click(dialog.GetFilterButton()); }},
                {[this, index](YFileDialog&) { ClickAt(RowPoint(*Find<YMenu>(), index)); }, nullptr, 0,
                 Shown<YMenu>()}};
    }
    static std::string Text(const YString& text) { return text.ToStdUtf8(); }
    // The whole content as bytes, so that two states can be compared exactly. A file that does not
    // exist gives an empty string, which the tests use as the sign that nothing was saved.
    std::string StateFile(const std::string& id) const
    {
        std::ifstream in(Text(module.GetOwnDataPath()) + "/" + id + ".winstate", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
};

// Each case opens a new dialog, plays its moves and compares three things: the result, the boxes
// in their order, and the path if a file was chosen.
TEST_F(FileDialogTest, OkChecksTheNameAndGivesThePathOfTheChosenFile)
{
    const Filters wave{{"Wave files", "wav"}};
    struct Case
    {
        const char* name;
        bool save;
        const Filters* filters;
        std::string folder; // below the disk
        std::vector<Move> moves;
        int32_t result;
        std::string path; // below the disk, when chosen
        std::vector<std::string> boxes;
    };
    // The question quotes the full path. The string is declared before the cases because their
    // moves keep pointers into it.
    const std::string rewrite = "Are you sure you want to rewrite file \"" + Disk() + "/song.wav\"?";
    // In save mode a name without the extension gets the filter's: "song" becomes song.wav, while
    // SONG.WAV already matches, regardless of case, and stays. A clicked file is put in the name
    // line without its extension, so Take.WAV comes back as Take.wav. Open mode gives the listed
    // file's own name. In the rewrite case the first answer, 1, keeps the dialog open and the
    // second, 0, closes it, hence two boxes.
    const std::vector<Case> cases{
        {"save: song gives song.wav", true, &wave, "E", {Type("song"), Ok()}, Chosen, "/E/song.wav", {}},
        {"save: song.wav stays song.wav",
         true,
         &wave,
         "E",
         {Type("song.wav"), Ok()},
         Chosen,
         "/E/song.wav",
         {}},
        {"save: SONG.WAV keeps its own extension",
         true,
         &wave,
         "E",
         {Type("SONG.WAV"), Ok()},
         Chosen,
         "/E/SONG.WAV",
         {}},
        {"save: an empty name is no file", true, &wave, "E", {Ok(SelectAFile)}, Cancelled, "", {SelectAFile}},
        {"save without filters: an empty name is the folder",
         true,
         nullptr,
         "E",
         {Ok(SelectAFile)},
         Cancelled,
         "",
         {SelectAFile}},
        {"save: a folder's name is refused",
         true,
         nullptr,
         "",
         {Type("docs"), Ok(SelectAFile)},
         Cancelled,
         "",
         {SelectAFile}},
        {"open: an empty list gives no file",
         false,
         &wave,
         "E",
         {Ok(SelectAFile)},
         Cancelled,
         "",
         {SelectAFile}},
        {"open: OK without a click takes the first file", false, &wave, "", {Ok()}, Chosen, "/song.wav", {}},
        {"open: a clicked file", false, &wave, "", {ClickRow("Take.WAV"), Ok()}, Chosen, "/Take.WAV", {}},
        {"save: Song.WAV clicked gives Song",
         true,
         &wave,
         "",
         {ClickRow("Take.WAV"), Ok()},
         Chosen,
         "/Take.wav",
         {}},
        {"save: rewriting answered No stays, then Yes closes",
         true,
         &wave,
         "",
         {Type("song"), Ok(rewrite.c_str(), 1), Ok(rewrite.c_str(), 0)},
         Chosen,
         "/song.wav",
         {rewrite, rewrite}},
        {"open: a double-clicked file closes at once",
         false,
         &wave,
         "",
         {ClickRow("Take.WAV", 2)},
         Chosen,
         "/Take.WAV",
         {}},
        {"save: a double-clicked file still asks before rewriting",
         true,
         &wave,
         "",
         {ClickRow("song.wav", 2, rewrite.c_str(), 0)},
         Chosen,
         "/song.wav",
         {rewrite}},
        {"an inaccessible path keeps the folder",
         true,
         &wave,
         "E",
         {EnterPath("missing", NotAccessible)},
         Cancelled,
         "",
         {NotAccessible}},
        {"an entered path moves there", false, nullptr, "", {EnterPath("A"), Ok()}, Chosen, "/A/a.wav", {}},
    };
    for (const Case& c : cases) {
        YFileDialog dialog(YString(), c.save, Y("Choose"), c.filters != nullptr ? &c.filters->list : nullptr,
                           Y(Disk()), Options);
        // An empty folder in the table means the top of the disk, where the dialog starts anyway.
        if (!c.folder.empty()) {
            dialog.SetDirectory(Y(c.folder), false);
        }
        std::vector<std::string> boxes;
        // The expected result also tells Run whether to add the closing Cancel: a case that ends
        // as Cancelled is one where the dialog refused and stayed open.
        EXPECT_EQ(Run(dialog, c.moves, boxes, c.result == Cancelled), c.result) << c.name;
        // Comparing the whole list also catches a box too many, for example a question where a
        // case expects none.
        EXPECT_EQ(boxes, c.boxes) << c.name;
        if (c.result == Chosen) {
            EXPECT_EQ(Text(dialog.GetFilePath()), Disk() + c.path) << c.name;
        }
    }
}

// Renames a folder through the tree's button, checks that list and dialog follow, then tries to
// delete the top folder and expects a refusal.
TEST_F(FileDialogTest, TheFolderTreeKeepsItsTopRowAndListsARenamedFolderUnderItsNewName)
{
    const Filters wave{{"Wave files", "wav"}};
    YFileDialog dialog(YString(), false, Y("Choose"), &wave.list, Y(Disk()), Options);
    dialog.SetDirectory(Y("A"), false);
    // Both belong to the dialog's selector, and the dialog outlives the modal call, so the
    // pointers can be used inside the steps and after them.
    YDirectoryTreeControl* tree = dialog.GetSelector()->GetTree();
    YFileListBox* list = dialog.GetSelector()->GetList();
    std::string listed;
    std::vector<std::string> texts;
    std::string refusal;
    // The steps are written out because the third one needs more than a closed prompt: it waits
    // until the list has moved to the folder's new path. Reading the rows earlier could still see
    // the old folder.
    Steps({{"rename", [this] { return Find<YFileDialog>() != nullptr && NoPromptOrBox()(); },
            [&] { Click(Child(tree, ListsTexts::RenameId)); }},
           {"named", Shown<YEditTextDialog>(), [&] { Answer("Alpha"); }},
           {"listed again",
            [&] { return NoPromptOrBox()() && Text(list->GetDirectory()) == Disk() + "/Alpha"; },
            [&] {
                // The dialog gives its folder relative to the top, "Alpha", while the list's own
                // directory, used in the condition, is the full path.
                listed = Text(dialog.GetDirectory());
                texts = Texts(*list);
                // Selects the top row so that the delete button aims at it; the answer has to be a
                // message box, not a deletion.
                tree->SelectPath(Y(Disk()), true);
                Click(Child(tree, ListsTexts::DeleteId));
            }},
           {"refused", Shown<YMessageDialogWindow>(), [&] { refusal = TakeBox(); }},
           {"done", NoPromptOrBox(), [&] { Click(dialog.GetCancelButton()); }}});
    EXPECT_EQ(dialog.ShowModal(nullptr), Cancelled);
    EXPECT_EQ(listed, "Alpha");
    // Only a.wav passes the wave filter, so b.aif is missing, and the row shows the name without
    // its extension.
    EXPECT_EQ(texts, (std::vector<std::string>{"a"}));
    EXPECT_EQ(refusal, "Directory \"" + Disk() +
                           "\" is the top of the tree, so it cannot be renamed or deleted here.");
    // Looks at the disk itself: the folder was renamed together with its content, and the file at
    // the top shows that the refused deletion removed nothing.
    EXPECT_TRUE(fs::exists(disk / "Alpha/a.wav"));
    EXPECT_TRUE(fs::exists(disk / "song.wav"));
}

// Clicks a file, renames it with the list's button and expects the name line to follow without
// another click.
TEST_F(FileDialogTest, TheNameLineShowsARenamedFileByItsNewName)
{
    const Filters wave{{"Wave files", "wav"}};
    YFileDialog dialog(YString(), true, Y("Save"), &wave.list, Y(Disk()), Options);
    YFileListBox* list = dialog.GetSelector()->GetList();
    ASSERT_NE(Child(list, ListsTexts::RenameId), nullptr);
    std::vector<std::string> boxes;
    // The third move waits for the rename prompt, since the default condition cannot hold while
    // one is open. The last move does nothing: its condition holds back the closing Cancel until
    // the renamed file is on the disk.
    const int32_t result = Run(dialog,
                               {ClickRow("song.wav"),
                                {[this, list](YFileDialog&) { Click(Child(list, ListsTexts::RenameId)); }},
                                {[this](YFileDialog&) { Answer("tune"); }, nullptr, 0, Shown<YEditTextDialog>()},
                                {[](YFileDialog&) {}, nullptr, 0,
                                 [&] { return NoPromptOrBox()() && fs::exists(disk / "tune.wav"); }}},
                               boxes, true);
    EXPECT_EQ(result, Cancelled);
    EXPECT_EQ(boxes, std::vector<std::string>{});
    EXPECT_EQ(Text(dialog.GetNameEdit()->GetText()), "tune");
    // Only "tune" was entered, and the file kept its extension. The path is put together from the
    // name line and so can be read even though the dialog was cancelled.
    EXPECT_EQ(Text(dialog.GetFilePath()), Disk() + "/tune.wav");
}

// Checks dialogs that are built but not shown: saving brings the name line, having filters brings
// the filter button, and a second filter is what enables it.
TEST_F(FileDialogTest, PartsByModeAndFilters)
{
    const Filters one{{"Wave files", "wav"}};
    // An empty extension stands for all files; such a filter has no extensions to show in brackets
    // after its name.
    const Filters two{{"Wave files", "wav"}, {"All files", ""}};
    struct Case
    {
        const char* name;
        bool save;
        const Filters* filters;
        bool nameLine, filterButton, filterEnabled;
        std::string filterText;
    };
    const Case cases[] = {
        {"open without filters", false, nullptr, false, false, false, ""},
        {"save with one filter", true, &one, true, true, false, "Wave files (wav)"},
        {"save with two filters", true, &two, true, true, true, "Wave files (wav)"},
    };
    for (const Case& c : cases) {
        YFileDialog dialog(Y("parts"), c.save, Y("Choose"), c.filters != nullptr ? &c.filters->list : nullptr,
                           Y(Disk()), Options);
        EXPECT_EQ(dialog.GetNameEdit() != nullptr, c.nameLine) << c.name;
        EXPECT_EQ(Child(&dialog, ListsTexts::FileNameLabelId) != nullptr, c.nameLine) << c.name;
        // Must stop the test on failure, because the checks below read through the button when one
        // is expected.
        ASSERT_EQ(dialog.GetFilterButton() != nullptr, c.filterButton) << c.name;
        if (c.filterButton) {
            EXPECT_EQ(dialog.GetFilterButton()->IsEnabled(), c.filterEnabled) << c.name;
            EXPECT_EQ(Text(dialog.GetFilterButton()->GetContent()->text), c.filterText) << c.name;
        }
        // Saving starts in the name line, opening in the file list. The cast gives both branches
        // of the condition a common pointer type.
        EXPECT_EQ(dialog.GetFocusedControl(),
                  c.save ? static_cast<YControl*>(dialog.GetNameEdit()) : dialog.GetSelector()->GetList())
            << c.name;
        EXPECT_EQ(Text(dialog.GetCaption()), "Choose") << c.name;
        EXPECT_EQ(dialog.GetOkButton()->GetContent()->imageId, static_cast<int32_t>(YStdIcon::Ok)) << c.name;
        EXPECT_EQ(dialog.GetCancelButton()->GetModalValue(), Cancelled) << c.name;
        EXPECT_EQ(dialog.captionFlags & YControl::CaptionHelpButton, 0) << c.name;
        EXPECT_EQ(Text(dialog.GetPathEdit()->GetHelp()), ListsTexts::PathHelp) << c.name;
        // Asks for the second filter in each case. With one filter or none the index is out of
        // range, and the answer has to be an empty text.
        EXPECT_EQ(Text(dialog.GetFilterText(1)), c.filters == &two ? "All files" : "") << c.name;
    }
}

// Clicks a file, switches the filter through the menu and checks what changes: the list, the
// button and the extension of the result, but not the text in the name line.
TEST_F(FileDialogTest, TheFilterMenuChangesTheListAndTheExtensionAndASingleFilterHasNone)
{
    const Filters two{{"Wave files", "wav"}, {"AIFF files", "aif"}};
    YFileDialog dialog(Y("filters"), true, Y("Save"), &two.list, Y(Disk()), Options);
    std::vector<std::string> rows;
    std::vector<std::string> names;
    // Each step waits for the effect of the one before: the name line filled by the click, the
    // menu open, the new filter in force. Only then is the first row read again.
    Steps({{"shown", Shown<YFileDialog>(),
            [&] {
                names.push_back(Text(dialog.GetSelector()->GetList()->GetItem(0)->name));
                ClickAt(RowPoint(*dialog.GetSelector()->GetList(), 0));
            }},
           {"file taken", [&] { return !dialog.GetNameEdit()->GetText().IsEmpty(); },
            [&] { Click(dialog.GetFilterButton()); }},
           {"menu", Shown<YMenu>(),
            [&] {
                YMenu* menu = Find<YMenu>();
                for (int32_t i = 0; i < menu->GetItemCount(); ++i) {
                    rows.push_back(Text(menu->GetItem(i)->GetContent(menu, 0)->text));
                }
                ClickAt(RowPoint(*menu, 1));
            }},
           {"chosen", [&] { return dialog.GetCurrentFilter() == 1; },
            [&] {
                names.push_back(Text(dialog.GetSelector()->GetList()->GetItem(0)->name));
                // Ends the modal loop without choosing a file; the checks below read the dialog,
                // which is closed but still exists.
                RequestClose(&dialog);
            }}});
    dialog.ShowModal(nullptr);
    EXPECT_EQ(rows, (std::vector<std::string>{"Wave files (wav)", "AIFF files (aif)"}));
    EXPECT_EQ(names, (std::vector<std::string>{"song.wav", "loop.aif"}));
    EXPECT_EQ(Text(dialog.GetFilterButton()->GetContent()->text), "AIFF files (aif)");
    EXPECT_EQ(Text(dialog.GetNameEdit()->GetText()), "song") << "the name line keeps its text";
    // The extension is added when the name is asked for, not stored in the name line: the same
    // "song" gave song.wav before and gives song.aif under the new filter.
    EXPECT_EQ(Text(dialog.GetFileName()), "song.aif");
    // The active filters hold just the chosen one, not the caller's whole list.
    EXPECT_EQ(dialog.GetActiveFilters().GetCount(), 1);
    EXPECT_EQ(Text(dialog.GetActiveFilters()[0]->name), "AIFF files");

    // One filter: the button does nothing and no filter index is kept.
    const Filters one{{"Wave files", "wav"}};
    YFileDialog single(Y("single"), true, Y("Save"), &one.list, Y(Disk()), Options);
    YOnClickParams click;
    // Called directly because the button is disabled with a single filter, so a click would not
    // reach this code.
    single.ShowFilterMenu(click);
    EXPECT_EQ(single.GetFilterMenu(), nullptr);
    YXmlItem state("ControlState");
    single.SaveState(state);
    EXPECT_FALSE(state.HasAttribute(ListsTexts::FilterIndexState));
    // A counter-check of the line above: once set, the attribute is found under this name, so its
    // absence after SaveState means something.
    state.SetIntAttribute(ListsTexts::FilterIndexState, 0);
    EXPECT_TRUE(state.HasAttribute(ListsTexts::FilterIndexState));
}

// Four dialogs in turn share one identifier and thus one state file. Only the first is closed with
// OK, so the three after it all start from the same saved state.
TEST_F(FileDialogTest, TheLastChoiceIsRestoredUnlessCancelledAndKeptValuesWin)
{
    const Filters two{{"Wave files", "wav"}, {"AIFF files", "aif"}};
    const std::string id = "Restore";
    // The first run: folder B, the AIFF filter, the file x.aif rewritten.
    {
        YFileDialog dialog(Y(id), true, Y("Save"), &two.list, Y(Disk()), Options);
        std::vector<std::string> boxes;
        const std::string rewrite = "Are you sure you want to rewrite file \"" + Disk() + "/B/x.aif\"?";
        std::vector<Move> moves{EnterPath("B")};
        // Adds both filter moves between entering the folder and clicking the file.
        for (Move& move : ChooseFilter(1)) {
            moves.push_back(std::move(move));
        }
        moves.push_back(ClickRow("x.aif"));
        // x.aif is not in the list while the wave filter is active, so the click has to wait for
        // filter 1 instead of just for a closed menu.
        moves.back().when = [&dialog] { return dialog.GetCurrentFilter() == 1; };
        // The file exists in B, so OK asks before it accepts; 0 answers Yes.
        moves.push_back(Ok(rewrite.c_str(), 0));
        const int32_t result = Run(dialog, moves, boxes, false);
        EXPECT_EQ(boxes, std::vector<std::string>{rewrite});
        ASSERT_EQ(result, Chosen);
        EXPECT_EQ(Text(dialog.GetFilePath()), Disk() + "/B/x.aif");
    }
    // The bytes written by the accepted dialog, kept to show later that a cancelled one does not
    // touch them.
    const std::string saved = StateFile(id);
    ASSERT_FALSE(saved.empty());

    // Restored, then cancelled: the file stays as it was.
    struct Seen
    {
        std::string path, name, filter, selected;
        // Starts at -1, which is no filter's index, so a look that did not take place cannot pass
        // for filter 0.
        int32_t filterIndex = -1;
    };
    // Called from a move, while the dialog is open, because the saved state has to be in place by
    // then.
    const auto look = [](YFileDialog& dialog) {
        return Seen{Text(dialog.GetPathEdit()->GetText()), Text(dialog.GetNameEdit()->GetText()),
                    Text(dialog.GetFilterButton()->GetContent()->text),
                    Text(dialog.GetSelector()->GetSelectedFileName()), dialog.GetCurrentFilter()};
    };
    Seen restored;
    {
        YFileDialog dialog(Y(id), true, Y("Save"), &two.list, Y(Disk()), Options);
        std::vector<std::string> boxes;
        EXPECT_EQ(Run(dialog, {{[&](YFileDialog& d) { restored = look(d); }}}, boxes, true), Cancelled);
    }
    EXPECT_EQ(restored.path, "B");
    EXPECT_EQ(restored.name, "x");
    EXPECT_EQ(restored.filter, "AIFF files (aif)");
    EXPECT_EQ(restored.selected, "x.aif");
    EXPECT_EQ(restored.filterIndex, 1);
    EXPECT_EQ(StateFile(id), saved) << "Cancel leaves the state file alone";

    // A folder and a file set with keep win over the saved ones; the filter still comes back.
    Seen kept;
    {
        // The values are set before the dialog is shown, and the second argument, keep, decides
        // whether the saved ones may replace them.
        YFileDialog dialog(Y(id), true, Y("Save"), &two.list, Y(Disk()), Options);
        dialog.SetDirectory(Y("A"), true);
        dialog.SetFileName(Y("a.wav"), true);
        std::vector<std::string> boxes;
        EXPECT_EQ(Run(dialog, {{[&](YFileDialog& d) { kept = look(d); }}}, boxes, true), Cancelled);
    }
    EXPECT_EQ(kept.path, "A");
    EXPECT_EQ(kept.name, "a");
    // Keep was given for the folder and the file only, so the filter is still the saved one.
    EXPECT_EQ(kept.filterIndex, 1);

    // Without keep the saved folder and file win.
    Seen replaced;
    {
        // The same two calls as before with keep off: now B and x return, and the values set here
        // are lost.
        YFileDialog dialog(Y(id), true, Y("Save"), &two.list, Y(Disk()), Options);
        dialog.SetDirectory(Y("A"), false);
        dialog.SetFileName(Y("a.wav"), false);
        std::vector<std::string> boxes;
        EXPECT_EQ(Run(dialog, {{[&](YFileDialog& d) { replaced = look(d); }}}, boxes, true), Cancelled);
    }
    EXPECT_EQ(replaced.path, "B");
    EXPECT_EQ(replaced.name, "x");

    // A saved filter index beyond the caller's filters is ignored.
    const Filters one{{"Wave files", "wav"}, {"All", ""}};
    YXmlItem state("ControlState");
    // With two filters the valid indexes are 0 and 1. Index 5 is not cut down to the last filter;
    // the dialog stays on the first.
    state.SetIntAttribute(ListsTexts::FilterIndexState, 5);
    YFileDialog fewer(Y("fewer"), true, Y("Save"), &one.list, Y(Disk()), Options);
    fewer.LoadState(state);
    EXPECT_EQ(fewer.GetCurrentFilter(), 0);
    EXPECT_EQ(Text(fewer.GetFilterButton()->GetContent()->text), "Wave files (wav)");
}

// While the script object exists, ShowModal takes its result from the queued answers and opens no
// window. Each call also leaves a record of what was asked.
TEST_F(FileDialogTest, ScriptedAnswersRecordTheRequestAndNeedNoWindow)
{
    const Filters filters{{"Wave files", "wav;WAVE"}, {"All", ""}};
    YFileDialogScript script;
    script.AnswerPath(Y(Disk() + "/out/song"));
    script.AnswerPath(Y(Disk() + "/out/song.WAV"));
    // Three answers for four cases: the last case finds the queue empty and must come back as
    // cancelled instead of waiting.
    script.AnswerCancel();
    struct Case
    {
        const char* name;
        bool save;
        const YFileFilterList* filters;
        int32_t result;
        std::string path;
    };
    const Filters one{{"Wave files", "wav"}};
    // The order matters, because the answers are used up in the order they were queued. The
    // caption is set to the case's name, which lets the records be matched with the cases below.
    const Case cases[] = {
        {"a path gets the one extension in save mode", true, &one.list, Chosen, Disk() + "/out/song.wav"},
        {"a path that has it keeps it", true, &one.list, Chosen, Disk() + "/out/song.WAV"},
        {"a cancel", false, &filters.list, Cancelled, ""},
        {"nothing queued: a cancel", true, nullptr, Cancelled, ""},
    };
    for (const Case& c : cases) {
        YFileDialog dialog(Y("Scripted"), c.save, Y(c.name), c.filters, Y(Disk()), Options);
        EXPECT_EQ(dialog.ShowModal(nullptr), c.result) << c.name;
        EXPECT_FALSE(dialog.IsWindowVisible()) << c.name;
        if (c.result == Chosen) {
            EXPECT_EQ(Text(dialog.GetFilePath()), c.path) << c.name;
        }
    }
    const std::vector<YFileDialogRequest> requests = script.GetRequests();
    // The call without a queued answer is recorded too, so there are four requests and not three.
    ASSERT_EQ(requests.size(), 4u);
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(Text(requests[i].identifier), "Scripted") << i;
        EXPECT_EQ(requests[i].saveMode, cases[i].save) << i;
        EXPECT_EQ(Text(requests[i].caption), cases[i].name) << i;
    }
    // The third case passed two filters. "wav;WAVE" is split at the semicolon into two extensions
    // with their case kept, and the empty string gives none.
    ASSERT_EQ(requests[2].filters.size(), 2u);
    EXPECT_EQ(Text(requests[2].filters[0].name), "Wave files");
    ASSERT_EQ(requests[2].filters[0].extensions.GetCount(), 2);
    EXPECT_EQ(Text(requests[2].filters[0].extensions[0]), "wav");
    EXPECT_EQ(Text(requests[2].filters[0].extensions[1]), "WAVE");
    EXPECT_EQ(requests[2].filters[1].extensions.GetCount(), 0);
    EXPECT_TRUE(requests[3].filters.empty());
    EXPECT_EQ(script.GetPendingAnswerCount(), 0u);
    // These dialogs had an identifier and two of them ended with a chosen file, yet no state file
    // was written.
    EXPECT_EQ(StateFile("Scripted"), "") << "no window, no state";
}

// Goes through the message service instead of building a dialog. The responder installed by the
// scope opens the real one, and the steps operate it.
TEST_F(FileDialogTest, TheMessageServiceChoosesAFileWithTheDialog)
{
    // The order of these three matters: the dialog responder refers to the one behind it, and the
    // scope to the dialog responder, so they are destroyed in reverse.
    YScriptedResponder behind;
    YDialogResponder dialogs(behind);
    YMessageResponderScope scope(dialogs);
    const Filters wave{{"Wave files", "wav"}};
    struct Case
    {
        const char* name;
        YFileChoiceMode mode;
        bool ok;
        bool chosen;
        std::string path;
    };
    // The cases build on each other. The first one saves folder E under the shared identifier, the
    // second must not disturb that by cancelling, and the third finds take.wav there without
    // entering a path.
    const Case cases[] = {
        {"save: the typed name in the folder entered", YFileChoiceMode::Save, true, true,
         Disk() + "/E/take.wav"},
        {"cancel leaves the path", YFileChoiceMode::Save, false, false, "unchanged"},
        {"open: the saved folder comes back", YFileChoiceMode::Open, true, true, Disk() + "/E/take.wav"},
    };
    for (const Case& c : cases) {
        if (c.mode == YFileChoiceMode::Open) {
            // Created only now: choosing a name does not write the file, and had it existed in the
            // first case, OK would have asked about rewriting it.
            Make({"E/take.wav"});
        }
        std::string identifier;
        std::string caption;
        bool saveMode = false;
        std::vector<YStepEngine::Step> steps{{"shown", Shown<YFileDialog>(), [&] {
                                                  YFileDialog* dialog = Find<YFileDialog>();
                                                  identifier = Text(dialog->GetId());
                                                  caption = Text(dialog->GetCaption());
                                                  saveMode = dialog->IsSaveMode();
                                                  if (!c.ok) {
                                                      Click(dialog->GetCancelButton());
                                                      // After Cancel the dialog is on its way out, so
                                                      // nothing more may be done with it.
                                                      return;
                                                  }
                                                  if (c.mode == YFileChoiceMode::Save) {
                                                      TypePath(*dialog, Disk() + "/E");
                                                  }
                                              }}};
        // Added only when the dialog is still open after the first step; after a cancel there
        // would be none to find.
        if (c.ok) {
            steps.push_back({"named", NoPromptOrBox(), [&] {
                                 YFileDialog* dialog = Find<YFileDialog>();
                                 if (c.mode == YFileChoiceMode::Save) {
                                     Click(dialog->GetNameEdit());
                                     TypeText("take");
                                 }
                                 Click(dialog->GetOkButton());
                             }});
        }
        Steps(steps);
        // A marker that shows whether the call wrote to the path; on a cancel it has to come back
        // as it was.
        YString path = Y("unchanged");
        EXPECT_EQ(YMessageService::ChooseFile(c.mode, Y("PickFile"), Y("Pick a file"), wave.list, path),
                  c.chosen)
            << c.name;
        EXPECT_EQ(Text(path), c.path) << c.name;
        EXPECT_EQ(identifier, "PickFile") << c.name;
        EXPECT_EQ(caption, "Pick a file") << c.name;
        EXPECT_EQ(saveMode, c.mode == YFileChoiceMode::Save) << c.name;
    }
    EXPECT_TRUE(behind.GetRequests().empty()) << "nothing went to the responder behind";

    // With scripted answers set, the service's choice is answered by them.
    YFileDialogScript script;
    // Here the queued path gets the single filter's extension, as in the scripted test above, and
    // the folder need not exist.
    script.AnswerPath(Y("/elsewhere/mix"));
    YString path;
    EXPECT_TRUE(
        YMessageService::ChooseFile(YFileChoiceMode::Save, Y("PickFile"), Y("Pick"), wave.list, path));
    EXPECT_EQ(Text(path), "/elsewhere/mix.wav");
    ASSERT_EQ(script.GetRequests().size(), 1u);
    EXPECT_EQ(Text(script.GetRequests()[0].identifier), "PickFile");
}

// Compares the drawn dialog with a stored picture, using a fixed folder and file name.
TEST_F(FileDialogTest, Picture)
{
    // Puts a plain one-colour icon file at the top of the test disk before the dialog is built, so
    // it is there when the folders are first read.
    YBitmap icon(16, 16, false);
    icon.Fill(YColor::FromRGBA(230, 180, 60));
    icon.SavePNGFile(Y(Disk() + "/.directoryicon"));
    const Filters two{{"Wave files", "wav"}, {"AIFF files", "aif"}};
    YFileDialog dialog(YString(), true, Y("Save recording"), &two.list, Y(Disk()), Options);
    dialog.SetDirectory(Y("A"), false);
    dialog.SetFileName(Y("a.wav"), false);
    // Drawn text differs between versions of FreeType, so with another one the test is skipped
    // instead of failing on the letters.
    if (drawingtest::GoldenFreeTypeVersion() != YFontEngine::GetVersionText()) {
        GTEST_SKIP() << "the picture's text needs FreeType " << drawingtest::GoldenFreeTypeVersion();
    }
    YBitmap picture;
    // An assertion, because without a captured picture there is nothing to compare.
    ASSERT_TRUE(CaptureModal(dialog, picture));
    drawingtest::ExpectGolden(picture, "lists/file_dialog.png");
}

} // namespace
