// The folder dialog driven by injected clicks and keys: OK and Cancel, the Create, Rename and Delete
// commands with their prompts, refusals and error boxes, the place buttons and the Drives menu, the
// message service's folder choice, and the dialog's picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "controls/YStatic.h"
#include "io/YFile.h"
#include "io/YIconTheme.h"
#include "io/YMessageService.h"
#include "lists/ListsTexts.h"
#include "lists/YDialogResponder.h"
#include "lists/YDirectoryDialog.h"
#include "lists/YDirectoryTree.h"
#include "lists/YEditTextDialog.h"
#include "lists/YMenu.h"
#include "lists/YMessageDialogWindow.h"
#include "support/DrawingTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YEdit.h"
#include "windowing/YBitmap.h"
#include "windowing/YFontEngine.h"
#include "windowing/YKeyCodes.h"

namespace {

namespace fs = std::filesystem;
using dialogtest::DialogTest;
namespace K = YKeyCodes;

// ShowModal returns these two values: 1 after a click on OK and 2 after a click on Cancel.
constexpr int32_t Chosen = 1;
constexpr int32_t Cancelled = 2;

// Gives each test its own small folder tree under the sandbox's temporary directory. The tests
// share one pattern: build the dialog, queue steps, call ShowModal, which runs the steps inside
// its modal loop, and check the results once it has returned.
class DirectoryDialogTest : public DialogTest
{
protected:
    // The environment is changed first and the icon theme reset after it, so nothing looked up
    // under the earlier setting carries over into the test.
    DirectoryDialogTest()
    {
        // No icon theme: the pictures hold nothing the machine happens to have installed.
        sandbox.Set("XDG_DATA_DIRS", sandbox.Temp() + "/no-share");
        YIconTheme::Reset();
        disk = fs::path(sandbox.Temp()) / "disk";
        // create_directories makes the parents too, so these five paths give three top folders:
        // Audio, Presets and Projects. The tests rely on the names and on their order in the tree;
        // the deletion test, for one, expects Presets just before Projects.
        for (const char* folder :
             {"Audio/Loops", "Audio/Takes", "Projects/Demo", "Projects/Live", "Presets"}) {
            fs::create_directories(disk / folder);
        }
    }

    // Resets the theme again, so that the next test does not inherit what was looked up under this
    // test's XDG_DATA_DIRS.
    ~DirectoryDialogTest() override { YIconTheme::Reset(); }

    std::string Disk() const { return disk.string(); }
    static YString Path(const std::string& path) { return YString::FromUtf8(path); }
    // The full path of the tree's current row, not just its name. It can still be asked after
    // ShowModal returns, because the dialog object outlives its modal loop.
    static std::string Selected(YDirectoryTreeControl* tree)
    {
        return tree->GetCurrentItemPath().ToStdUtf8();
    }
    // Answers the open message box with its first button and hands back the text it showed. An
    // empty result in a test therefore means that no error box was taken.
    std::string TakeError() { return TakeBox(0); }
    // Clicks the tree's command button and, inside the modal loop it may open, runs the steps.
    void Command(YDirectoryDialog& dialog, const char* id) { Click(Child(dialog.GetTree(), id)); }
    // Returns a condition for a step to wait on, not its present value. Code that needs the value
    // at once has to call the result as well, hence the Idle()() further down.
    std::function<bool()> Idle() { return NoPromptOrBox(); }

    // Root of the test's folder tree; most dialogs here use it as the root of their tree.
    fs::path disk;
};

TEST_F(DirectoryDialogTest, OkGivesTheSelectedFolderAndCancelTwo)
{
    struct Case
    {
        const char* name;
        bool ok;
        int32_t result;
    };
    // Both runs select the same folder before the dialog is shown. GetDirectory gives that folder
    // even after Cancel, so a caller can tell the two outcomes apart only by the result of
    // ShowModal.
    for (const Case& c : {Case{"OK", true, Chosen}, Case{"Cancel", false, Cancelled}}) {
        YDirectoryDialog dialog(YString(), YString("Choose"), Path(Disk()), true);
        dialog.GetTree()->SelectPath(Path(Disk() + "/Projects/Live"), false);
        // The steps have to be queued before ShowModal, which does not return until one of them
        // has closed the dialog.
        Steps({{"shown", Shown<YDirectoryDialog>(),
                [&] { Click(c.ok ? dialog.GetButtons().first : dialog.GetButtons().second); }}});
        EXPECT_EQ(dialog.ShowModal(nullptr), c.result) << c.name;
        EXPECT_EQ(dialog.GetDirectory().ToStdUtf8(), Disk() + "/Projects/Live") << c.name;
        // A root folder shows the three commands alone.
        EXPECT_NE(Child(dialog.GetTree(), ListsTexts::CreateId), nullptr);
        EXPECT_EQ(Child(dialog.GetTree(), "0"), nullptr) << "no place buttons below a folder";
        EXPECT_EQ(Child(dialog.GetTree(), ListsTexts::DrivesId), nullptr);
    }
}

TEST_F(DirectoryDialogTest, CreateMakesNestedFoldersAndRefusesNamesLeavingTheFolder)
{
    struct Case
    {
        const char* name;
        // Typed into the prompt exactly as written, blanks and tab included, so that trimming and
        // refusing are left to the dialog.
        std::string typed;
        bool refused;
        // Appended to Disk() as text, so it starts with a slash. The entries of made are joined
        // with the path operator instead and must not start with one, since an absolute right-hand
        // side would replace the disk path.
        std::string selected; // below the disk
        std::vector<std::string> made;
    };
    const Case cases[] = {
        {"blanks only: the current folder again", "   ", false, "/Audio", {}},
        {"one name, trimmed", "  Stems ", false, "/Audio/Stems", {"Audio/Stems"}},
        {"nested names make every level", "Mix/Final", false, "/Audio/Mix/Final", {"Audio/Mix/Final"}},
        {"a parent step", "../Outside", true, "/Audio", {}},
        {"an absolute name", "/abs", true, "/Audio", {}},
        {"a control character", "bad\tname", true, "/Audio", {}},
    };
    // The cases share one disk, and folders made by an earlier case stay there. Each case makes
    // different folders, so none of them finds its own result already in place.
    for (const Case& c : cases) {
        YDirectoryDialog dialog(YString(), YString("Choose"), Path(Disk()), true);
        YDirectoryTreeControl* tree = dialog.GetTree();
        // Typed names are taken relative to this selection: "Mix/Final" typed with Audio selected
        // becomes Audio/Mix/Final on the disk.
        tree->SelectPath(Path(Disk() + "/Audio"), false);
        std::string error;
        std::string title;
        std::vector<YStepEngine::Step> steps{
            {"create", Shown<YDirectoryDialog>(), [&] { Command(dialog, ListsTexts::CreateId); }},
            {"named", Shown<YEditTextDialog>(), [&] {
                 // The caption has to be read before the answer, which closes the prompt.
                 title = Find<YEditTextDialog>()->GetCaption().ToStdUtf8();
                 Answer(c.typed);
             }}};
        // The extra step is queued just for the names that must be refused. For the others error
        // stays empty, and the comparison with c.refused further down covers both directions.
        if (c.refused) {
            steps.push_back({"refused", Shown<YMessageDialogWindow>(), [&] { error = TakeError(); }});
        }
        // Waits until neither a prompt nor a message box is open before clicking Cancel, because
        // until then the click would be meant for a dialog that is not the active one.
        steps.push_back({"done", Idle(), [&] { Click(dialog.GetButtons().second); }});
        Steps(steps);
        dialog.ShowModal(nullptr);
        // Cancelling the dialog does not undo the command: the new folder stays selected and stays
        // on the disk. For nested names the innermost one is selected, as with /Audio/Mix/Final.
        EXPECT_EQ(Selected(tree), Disk() + c.selected) << c.name;
        for (const std::string& made : c.made) {
            EXPECT_TRUE(fs::is_directory(disk / made)) << c.name << ": " << made;
        }
        EXPECT_EQ(!error.empty(), c.refused) << c.name << ": " << error;
        EXPECT_EQ(title, ListsTexts::NewDirectoryTitle) << c.name << ": the prompt says what it is for";
        // "../Outside" typed with Audio selected would land at Outside directly on the disk, so
        // this is the place to look for a folder that slipped out.
        EXPECT_FALSE(fs::exists(disk / "Outside")) << c.name;
        EXPECT_FALSE(fs::exists("/abs")) << c.name;
    }
}

TEST_F(DirectoryDialogTest, EveryButtonOfTheDialogIsATabStop)
{
    // The empty root matters here: it gives the tree its place buttons and the Drives button,
    // which a dialog rooted in a folder does not have.
    YDirectoryDialog dialog(YString(), YString("Choose"), YString(), true);
    std::set<std::string> focused;
    std::vector<YStepEngine::Step> steps{
        {"shown", Shown<YDirectoryDialog>(), [&] { Key(YKeyCodes::Tab, u'\t'); }}};
    // Each step notes the focus left by the Tab before it and then sends the next one. Thirty
    // notes leave ample room for the eight buttons checked below and the other stops between them;
    // a set is used because the walk may pass a control more than once.
    for (int i = 0; i < 30; ++i) {
        steps.push_back({"Tab", {}, [&] {
                             // At some moment no control may hold the focus, so the pointer is
                             // tested before its id is read.
                             if (YControl* control = dialog.GetFocusedControl())
                                 focused.insert(control->GetId().ToStdUtf8());
                             Key(YKeyCodes::Tab, u'\t');
                         }});
    }
    steps.push_back({"done", {}, [&] { Click(dialog.GetButtons().second); }});
    Steps(steps);
    dialog.ShowModal(nullptr);
    for (const char* id : {ListsTexts::CreateId, ListsTexts::RenameId, ListsTexts::DeleteId,
                           ListsTexts::DrivesId, "0", "1", "2", "3"})
        EXPECT_EQ(1u, focused.count(id)) << id;
}

// The prompt for a new folder's name stays on a small screen with every section of its on-screen
// keyboard: the keys take less room than they would like.
TEST_F(DirectoryDialogTest, TheCreatePromptFitsTheScreen)
{
    // Each monitor is given as its full area, then its work area, with the last column and row
    // included: the first is 1280 by 1024 pixels and the second 800 by 600. Both work areas end 40
    // rows above the bottom of the screen.
    const YOffscreenDisplay::Monitor screens[] = {{{0, 0, 1279, 1023}, {0, 0, 1279, 983}},
                                                  {{0, 0, 799, 599}, {0, 0, 799, 559}}};
    for (const YOffscreenDisplay::Monitor& screen : screens) {
        // The monitor has to be in place before the dialog is built. If it cannot be set, the test
        // stops, because the measurements would belong to some other screen.
        ASSERT_TRUE(display.SetMonitors({screen}));
        YDirectoryDialog dialog(YString(), YString("Choose"), Path(Disk()), true);
        dialog.GetTree()->SelectPath(Path(Disk() + "/Audio"), false);
        // Filled while the prompt is open and compared after the modal loop has ended, when the
        // prompt can no longer be measured.
        YRect shown{};
        YRect area{};
        std::vector<std::string> cut;
        Steps({{"create", Shown<YDirectoryDialog>(), [&] { Command(dialog, ListsTexts::CreateId); }},
               {"named", Shown<YEditTextDialog>(),
                [&] {
                    YEditTextDialog* prompt = Find<YEditTextDialog>();
                    shown = system->GetRectangle(prompt);
                    area = YControl::GetWorkArea(prompt);
                    YControl* keyboard = Child(prompt, "Keyboard");
                    for (const char* id : {"SpecKeys1", "Letters", "Numbers", "SpecKeys2", "SpecChar"}) {
                        const YControl* section = Child(keyboard, id);
                        // A section counts as cut when it is absent, hidden, starts left of zero
                        // or ends beyond the prompt's width. One starting at 700 and 120 wide ends
                        // at 820 and would be cut in a prompt 790 wide. The test for null comes
                        // first, as the others read the section.
                        if (section == nullptr || !section->visible || section->originX < 0 ||
                            section->originX + section->GetEffectiveWidth() > prompt->GetEffectiveWidth())
                            cut.push_back(id);
                    }
                    // An empty name closes the prompt without making a folder or raising an error
                    // box, so the last step finds the dialog idle.
                    Answer("");
                }},
               {"done", Idle(), [&] { Click(dialog.GetButtons().second); }}});
        dialog.ShowModal(nullptr);
        const std::string what = std::to_string(area.GetWidth()) + " wide";
        // The check covers the left and right edges alone; the height of the prompt is not tested
        // here.
        EXPECT_GE(shown.left, area.left) << what;
        EXPECT_LE(shown.right, area.right) << what;
        // Comparing with an empty list, instead of asking whether the list is empty, makes a
        // failure print the ids of the sections that were cut.
        EXPECT_EQ(cut, std::vector<std::string>{}) << what;
    }
}

TEST_F(DirectoryDialogTest, RenameTakesOneNewNameAndNeverReplacesAFolder)
{
    struct Case
    {
        const char* name;
        std::string typed;
        bool refused;
        // The name of the selected row afterwards: the new name after a rename, still Audio after
        // a refusal.
        const char* selectedName;
    };
    const Case cases[] = {
        {"a new name", "Recordings", false, "Recordings"},
        {"the name of an existing folder", "Projects", true, "Audio"},
        {"a nested name", "x/y", true, "Audio"},
        {"a parent step", "..", true, "Audio"},
    };
    for (const Case& c : cases) {
        // The first case turns Audio into Recordings. Undoing that before each case gives every
        // one an Audio folder with Loops inside, whatever ran earlier.
        fs::remove_all(disk / "Recordings");
        fs::create_directories(disk / "Audio/Loops");
        YDirectoryDialog dialog(YString(), YString("Choose"), Path(Disk()), true);
        YDirectoryTreeControl* tree = dialog.GetTree();
        tree->SelectPath(Path(Disk() + "/Audio"), false);
        std::string prompt;
        std::string error;
        std::vector<YStepEngine::Step> steps{
            {"rename", Shown<YDirectoryDialog>(), [&] { Command(dialog, ListsTexts::RenameId); }},
            {"named", Shown<YEditTextDialog>(), [&] {
                 // The prompt names the folder being renamed. The text is read before the answer
                 // closes the prompt.
                 prompt = Find<YEditTextDialog>()->GetInfo()->GetContent()->text.ToStdUtf8();
                 Answer(c.typed);
             }}};
        if (c.refused) {
            steps.push_back({"refused", Shown<YMessageDialogWindow>(), [&] { error = TakeError(); }});
        }
        steps.push_back({"done", Idle(), [&] { Click(dialog.GetButtons().second); }});
        Steps(steps);
        dialog.ShowModal(nullptr);
        EXPECT_EQ(prompt, "Rename directory \"Audio\" to") << c.name;
        EXPECT_EQ(tree->GetSelectedItem()->name.ToStdUtf8(), c.selectedName) << c.name;
        EXPECT_EQ(!error.empty(), c.refused) << c.name << ": " << error;
        // Loops must still be under Audio exactly when the name was refused. After the rename to
        // Recordings it is found under the new name instead, which the last check of the loop
        // covers.
        EXPECT_EQ(fs::is_directory(disk / "Audio/Loops"), c.refused) << c.name;
        EXPECT_TRUE(fs::is_directory(disk / "Projects/Demo")) << c.name << ": the other folder is whole";
        if (!c.refused) {
            EXPECT_TRUE(fs::is_directory(disk / "Recordings/Loops")) << c.name;
            EXPECT_EQ(Selected(tree), Disk() + "/Recordings") << c.name;
        }
    }
}

// Selects Projects, presses Delete and answers the question in three ways. The disk, the tree's
// rows and a folder reached only through a link are then compared with what the answer should have
// done.
TEST_F(DirectoryDialogTest, DeleteAsksWithNoAsTheDefaultThenRemovesTheTreeButNeverFollowsALink)
{
    // This folder lies beside the disk and not in it, and a link inside Projects/Live points to
    // it. A removal that followed links would delete keep, whereas one that removes the link
    // itself leaves it alone.
    const fs::path outside = fs::path(sandbox.Temp()) / "outside";
    fs::create_directories(outside / "keep");
    fs::create_directory_symlink(outside, disk / "Projects/Live/link");
    // The temporary stream is closed at the end of this statement, so the file is complete on the
    // disk before a dialog opens.
    std::ofstream(disk / "Projects/Live/take.wav") << "mine";
    // Within this test the name hides the fixture's Answer function, which types into a prompt.
    // That function is not needed here, as the question is a message box with buttons.
    enum class Answer
    {
        Yes,
        No,
        Return
    };
    struct Case
    {
        const char* name;
        Answer answer;
        std::string root;     // the dialog's root
        std::string selected; // the folder to delete
        bool refused;
        bool gone;
    };
    // The case that deletes comes last, because the two before it need Projects, and the folders
    // are not built again between cases.
    const Case cases[] = {
        {"No changes nothing", Answer::No, Disk(), Disk() + "/Projects", false, false},
        {"Return answers No", Answer::Return, Disk(), Disk() + "/Projects", false, false},
        {"Yes removes the tree", Answer::Yes, Disk(), Disk() + "/Projects", false, true},
    };
    for (const Case& c : cases) {
        YDirectoryDialog dialog(YString(), YString("Choose"), Path(c.root), true);
        YDirectoryTreeControl* tree = dialog.GetTree();
        tree->SelectPath(Path(c.selected), false);
        std::string question;
        std::string error;
        std::vector<YStepEngine::Step> steps{
            {"delete", Shown<YDirectoryDialog>(), [&] { Command(dialog, ListsTexts::DeleteId); }},
            {"asked", Shown<YMessageDialogWindow>(), [&] {
                 YMessageDialogWindow* box = Find<YMessageDialogWindow>();
                 question = box->GetInfo()->GetContent()->text.ToStdUtf8();
                 // The Return key goes to the box without choosing a button, so it tests which one
                 // is the default. Button 0 is Yes and button 1 is No.
                 if (c.answer == Answer::Return) {
                     Key(K::Return, u'\r');
                 } else {
                     Click(box->GetButton(c.answer == Answer::Yes ? 0 : 1));
                 }
             }}};
        if (c.refused) {
            steps.push_back({"refused",
                             [this, &question] {
                                 YMessageDialogWindow* box = Find<YMessageDialogWindow>();
                                 return box != nullptr &&
                                        box->GetInfo()->GetContent()->text.ToStdUtf8() != question;
                             },
                             [&] { error = TakeError(); }});
        }
        steps.push_back({"done", Idle(), [&] { Click(dialog.GetButtons().second); }});
        Steps(steps);
        dialog.ShowModal(nullptr);
        // The root's name is its path.
        const std::string name = c.selected == c.root ? c.root : fs::path(c.selected).filename().string();
        EXPECT_EQ(question,
                  "Are you sure you want to delete directory \"" + name + "\" with all its files and subdirectories?")
            << c.name;
        // The folder and the file deep inside it are checked separately: after No or Return both
        // must still exist, after Yes neither may.
        EXPECT_EQ(fs::exists(c.selected), !c.gone) << c.name;
        EXPECT_EQ(fs::exists(c.selected + "/Live/take.wav"), !c.gone) << c.name;
        EXPECT_EQ(!error.empty(), c.refused) << c.name << ": " << error;
        EXPECT_TRUE(fs::is_directory(outside / "keep")) << c.name << ": the link's target survives";
        if (c.gone) {
            EXPECT_EQ(tree->FindNode(YString("Projects"), false), nullptr) << c.name;
            // With Audio, Presets and Projects below the root, removing Projects moves the
            // selection up to Presets.
            EXPECT_EQ(Selected(tree), Disk() + "/Presets") << c.name << ": the row before it";
        } else {
            EXPECT_EQ(Selected(tree), c.selected) << c.name;
        }
    }
}

// Tries Rename and Delete on folders that must be kept and expects a refusal before any prompt or
// question. The cases cover the tree's top row, known folders of the user, a folder that holds one
// of them, and a hidden folder in the home folder.
TEST_F(DirectoryDialogTest, RenameAndDeleteLeaveTheTopRowAndTheSystemFoldersAlone)
{
    const std::string home = sandbox.Home();
    const std::string documents = YFile::GetSystemPath(4).ToStdUtf8();
    const std::string desktop = YFile::GetSystemPath(12).ToStdUtf8();
    const std::string data = YFile::GetSystemPath(1).ToStdUtf8();
    const std::string config = home + "/.config";
    const std::string music = home + "/Music";
    const std::string hidden = home + "/.ssh";
    const std::vector<std::string> kept{documents, desktop, data, config, music, hidden};
    // Each kept folder gets a file, so the check after each command would notice a folder that was
    // emptied or moved and not just one that is gone.
    for (const std::string& folder : kept) {
        fs::create_directories(folder);
        std::ofstream(fs::path(folder) / "keep.txt") << "mine";
    }
    // These are beginnings of the explanation, not whole messages; the final comparison ignores
    // whatever follows them.
    const std::string top = "is the top of the tree";
    const std::string system = "is a system directory";
    const std::string holding = "contains the system directory";
    struct Case
    {
        const char* name;
        std::string root;
        const char* place; // a place button clicked first, none when null
        std::string selected;
        std::string reason;
    };
    // The same folder can be refused for different reasons. Home is the top of the tree after its
    // place button has been clicked, but a system directory when the tree starts at its parent.
    const std::vector<Case> cases{
        {"the top row of a folder", Disk(), nullptr, Disk(), top},
        {"Documents after its place button", "", "1", documents, top},
        {"Home after its place button", "", "2", home, top},
        {"Desktop after its place button", "", "3", desktop, top},
        {"the home folder in a tree above it", fs::path(home).parent_path().string(), nullptr, home, system},
        {"the documents folder in the home tree", home, nullptr, documents, system},
        {"the program's data folder", home, nullptr, data, system},
        {"a folder holding the data folder", home, nullptr, home + "/.local", holding + " \"" + data},
        {"the config folder", home, nullptr, config, system},
        {"the music folder", home, nullptr, music, system},
        {"a hidden folder of the home folder", home, nullptr, hidden, "is a hidden directory of the home"},
        {"the whole computer's top row", "", nullptr, "", top},
    };
    // Twelve cases with two commands each give 24 dialogs, all on the same disk. That works only
    // because each command is refused and leaves the folders as they were.
    for (const Case& c : cases) {
        for (const char* command : {ListsTexts::RenameId, ListsTexts::DeleteId}) {
            const std::string label = std::string(c.name) + ", " + command;
            YDirectoryDialog dialog(YString(), YString("Choose"), Path(c.root), true);
            YDirectoryTreeControl* tree = dialog.GetTree();
            std::string told;
            bool asked = false;
            std::vector<YStepEngine::Step> steps;
            if (c.place != nullptr) {
                steps.push_back({"place", Shown<YDirectoryDialog>(), [&] { Click(Child(tree, c.place)); }});
            }
            // A place button makes its folder the new root, so in those cases the root to wait for
            // is the selected folder. In the others it is the root the dialog was built with.
            const std::string root = c.place != nullptr ? c.selected : c.root;
            steps.push_back({"select",
                             [&] {
                                 // Waits for the root to change before selecting, because a
                                 // selection made earlier would be made in the old tree.
                                 return Find<YDirectoryDialog>() != nullptr &&
                                        tree->GetRootPath().ToStdUtf8() == root;
                             },
                             [&] {
                                 tree->SelectPath(Path(c.selected), false);
                                 Command(dialog, command);
                             }});
            // Whatever opens is answered without harm: a prompt cancelled, a question with No.
            steps.push_back({"answered", [&] { return !Idle()(); },
                             [&] {
                                 if (YEditTextDialog* prompt = Find<YEditTextDialog>()) {
                                     asked = true;
                                     Click(prompt->GetCancelButton());
                                     return;
                                 }
                                 YMessageDialogWindow* box = Find<YMessageDialogWindow>();
                                 // Two buttons mean a question, one button a plain refusal. The
                                 // last button is taken either way: index 1, No, for a question
                                 // and index 0 for a refusal.
                                 asked = box->GetButtonCount() == 2;
                                 told = TakeBox(box->GetButtonCount() - 1);
                             }});
            steps.push_back({"done", Idle(), [&] { Click(dialog.GetButtons().second); }});
            Steps(steps);
            dialog.ShowModal(nullptr);
            EXPECT_FALSE(asked) << label << ": refused before asking";
            // The row for the whole computer has an empty path, and the message calls it Root.
            const std::string shown = c.selected.empty() ? "Root" : c.selected;
            // rfind with start position 0 can match only at the very beginning, so the result 0
            // means that the message starts with this text.
            EXPECT_EQ(told.rfind("Directory \"" + shown + "\" " + c.reason, 0), 0u) << label << ": " << told;
            EXPECT_EQ(Selected(tree), c.selected.empty() ? c.root : c.selected) << label;
            for (const std::string& folder : kept) {
                EXPECT_TRUE(fs::exists(fs::path(folder) / "keep.txt")) << label << ": " << folder;
            }
            EXPECT_TRUE(fs::is_directory(disk / "Audio/Loops")) << label;
        }
    }
}

// Asks GetKeepReason directly, without opening a dialog: an empty answer lets the folder change,
// anything else is the reason for refusing.
TEST_F(DirectoryDialogTest, KeptFoldersAreFoundByAnySpellingButALinkMayGo)
{
    const std::string home = sandbox.Home();
    fs::create_directories(home + "/Documents");
    // Gives the home folder a second spelling inside the disk, so that a comparison of plain path
    // text would miss it.
    fs::create_directory_symlink(home, disk / "homelink");
    sandbox.Set("XDG_CACHE_HOME", home + "/.cache");
    sandbox.Set("XDG_STATE_HOME", home + "/.local/state");
    fs::create_directories(home + "/.config");
    // Moves the videos folder to Films, written with $HOME as such files usually are. From then on
    // Films is kept and the default, Videos, is an ordinary folder. It has to be written before
    // the reasons are asked for.
    std::ofstream(home + "/.config/user-dirs.dirs") << "XDG_VIDEOS_DIR=\"$HOME/Films\"\n";
    struct Case
    {
        const char* name;
        std::string path;
        std::string top;
        std::string reason; // empty: the folder may change
    };
    // A link at the end of a path is judged as itself, so disk/homelink may go; one in the middle
    // is followed, so homelink/Documents is kept as the real documents folder. Being or holding a
    // system directory is reported ahead of being hidden: .config and .local get those reasons
    // although their names start with a dot.
    const std::vector<Case> cases{
        {"an ordinary folder", Disk() + "/Audio", Disk(), ""},
        {"the top row", Disk(), Disk(), "is the top of the tree"},
        {"the top row over the whole computer", "", "", "is the top of the tree"},
        {"the root folder", "/", "", "contains the system directory"},
        {"a folder directly below the root", "/etc", "/", "is a system directory"},
        {"the home folder", home, "/", "is a system directory"},
        {"a link to the home folder goes as itself", Disk() + "/homelink", Disk(), ""},
        {"the documents folder through a link", Disk() + "/homelink/Documents", Disk(),
         "is a system directory"},
        {"a folder beside the home folder", fs::path(home).parent_path().string() + "/other", "/", ""},
        {"the music folder", home + "/Music", home, "is a system directory"},
        {"the pictures folder", home + "/Pictures", home, "is a system directory"},
        {"the videos folder named in user-dirs.dirs", home + "/Films", home, "is a system directory"},
        {"the videos folder's default once another is named", home + "/Videos", home, ""},
        {"the downloads folder", home + "/Downloads", home, "is a system directory"},
        {"the templates folder", home + "/Templates", home, "is a system directory"},
        {"the public folder", home + "/Public", home, "is a system directory"},
        {"the config folder", home + "/.config", home, "is a system directory"},
        {"the cache folder", home + "/.cache", "/", "is a system directory"},
        {"the state folder", home + "/.local/state", home, "is a system directory"},
        {"a hidden folder of the home folder", home + "/.ssh", home, "is a hidden directory of the home"},
        {"a folder holding the state folder", home + "/.local", home, "contains the system directory"},
        {"a folder in the config folder", home + "/.config/old", home, ""},
        {"a hidden folder deeper down", Disk() + "/.trash", Disk(), ""},
        {"a visible folder of the home folder", home + "/Projects", home, ""},
    };
    for (const Case& c : cases) {
        const std::string reason =
            YDirectoryTreeControl::GetKeepReason(Path(c.path), Path(c.top)).ToStdUtf8();
        // An empty reason needs its own comparison, since searching for an empty text succeeds in
        // any string and would accept a refusal.
        if (c.reason.empty()) {
            EXPECT_EQ(reason, "") << c.name;
        } else {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
        }
    }
}

TEST_F(DirectoryDialogTest, ARenamedRowAndTheRowsBelowItTakeTheNewPath)
{
    fs::create_directories(disk / "Audio/Loops/Drums");
    YDirectoryDialog dialog(YString(), YString("Choose"), Path(Disk()), true);
    YDirectoryTreeControl* tree = dialog.GetTree();
    // Selecting Drums first opens the rows down to it. With Audio selected afterwards, the rename
    // has loaded rows below it whose paths must change as well.
    tree->SelectPath(Path(Disk() + "/Audio/Loops/Drums"), false);
    tree->SelectPath(Path(Disk() + "/Audio"), false);
    // Counts the notifications sent by the tree's OnSelectionChanged event.
    struct Counter : YEventTarget
    {
        int32_t count = 0;
        void Count(YOnNotifyParams&) { ++count; }
    } selections;
    int32_t& selectionEvents = selections.count;
    Steps({{"rename", Shown<YDirectoryDialog>(),
            [&] {
                // Connected only once the dialog is shown, so the two selections above and
                // whatever is selected during showing are not counted.
                tree->OnSelectionChanged.Connect(&selections, &Counter::Count);
                Command(dialog, ListsTexts::RenameId);
            }},
           {"named", Shown<YEditTextDialog>(), [&] { Answer("Sound"); }},
           {"done", [&] { return Idle()() && selectionEvents > 0; },
            [&] { Click(dialog.GetButtons().first); }}});
    EXPECT_EQ(dialog.ShowModal(nullptr), Chosen);
    EXPECT_EQ(dialog.GetDirectory().ToStdUtf8(), Disk() + "/Sound");
    // The path is given relative to the root and already with the new name: Sound/Loops/Drums
    // below the disk.
    YDirectoryTreeDynamic* drums = tree->FindNode(YString("Sound/Loops/Drums"), false);
    ASSERT_NE(drums, nullptr) << "the open rows below stay";
    EXPECT_EQ(tree->GetItemPath(drums).ToStdUtf8(), Disk() + "/Sound/Loops/Drums");
    EXPECT_TRUE(fs::is_directory(disk / "Sound/Loops/Drums"));
    // Exactly one notification: none would leave a listener with the old path, while a second
    // would report the same change twice.
    EXPECT_EQ(selectionEvents, 1) << "a file selector hears of the new path";
}

// Runs each of the three commands with nothing selected and expects the same message, with no
// prompt or question before it.
TEST_F(DirectoryDialogTest, CommandsWithoutASelectionSayWhatToSelect)
{
    for (const char* command : {ListsTexts::CreateId, ListsTexts::RenameId, ListsTexts::DeleteId}) {
        // The tree selects its top row when it shows; a tree left without rows has nothing to select.
        YDirectoryDialog dialog(YString(), YString("Choose"), Path(Disk()), true);
        std::string told;
        Steps({{"command", Shown<YDirectoryDialog>(),
                [&] {
                    dialog.GetTree()->RemoveItem(dialog.GetTree()->GetRootItem(), true);
                    Command(dialog, command);
                }},
               {"told", Shown<YMessageDialogWindow>(), [&] { told = TakeError(); }},
               {"done", Idle(), [&] { Click(dialog.GetButtons().second); }}});
        dialog.ShowModal(nullptr);
        EXPECT_EQ(told, "Select a directory first.") << command;
        // Audio is still there, so no command fell back on some folder of its own choosing.
        EXPECT_TRUE(fs::is_directory(disk / "Audio")) << command;
    }
}

TEST_F(DirectoryDialogTest, PlaceButtonsAndTheDrivesMenuChangeTheRoot)
{
    YDirectoryDialog dialog(YString(), YString("Choose"), YString(), true);
    YDirectoryTreeControl* tree = dialog.GetTree();
    ASSERT_EQ(tree->GetRootPath().ToStdUtf8(), "");
    struct Case
    {
        const char* id;
        std::string root;
    };
    // The dialog starts with an empty root, so the button that leads back to it comes last. Were
    // it first, the wait for its root would be satisfied before the click had done anything.
    const std::vector<Case> cases{
        {"2", YFile::GetSystemPath(2).ToStdUtf8()},
        {"1", YFile::GetSystemPath(4).ToStdUtf8()},
        {"3", YFile::GetSystemPath(12).ToStdUtf8()},
        {"0", ""},
    };
    std::vector<std::string> roots;
    std::vector<std::string> captions;
    std::vector<std::string> driveRows;
    std::vector<YStepEngine::Step> steps;
    for (const Case& c : cases) {
        // The case is copied into the step, because the step runs inside ShowModal, long after
        // this loop has ended.
        steps.push_back({c.id, Shown<YDirectoryDialog>(), [&, c] {
                             auto* button = static_cast<YButton*>(Child(tree, c.id));
                             captions.push_back(button->GetContent()->text.ToStdUtf8());
                             Click(button);
                         }});
        // A separate step notes the root once it has changed, as the change need not be complete
        // when the click returns.
        steps.push_back({std::string(c.id) + " done",
                         [&, c] { return tree->GetRootPath().ToStdUtf8() == c.root; },
                         [&] { roots.push_back(tree->GetRootPath().ToStdUtf8()); }});
    }
    // The last place button left the root empty. Going home first makes the root non-empty, so the
    // next step can tell that the change is done, and it shows that the Drives button still works
    // below a place.
    steps.push_back({"home again", nullptr, [&] { Click(Child(tree, "2")); }});
    steps.push_back({"drives", [&] { return !tree->GetRootPath().IsEmpty(); },
                     [&] { Click(Child(tree, ListsTexts::DrivesId)); }});
    steps.push_back({"menu", Shown<YMenu>(), [&] {
                         YMenu* menu = Find<YMenu>();
                         for (int32_t i = 0; i < menu->GetItemCount(); ++i) {
                             // Joins a row's value with the drive at the same index, so "0 /"
                             // shows that row 0 carries the value 0 and stands for the drive "/".
                             driveRows.push_back(std::to_string(menu->GetItem(i)->value) + " " +
                                                 tree->GetDrives()[i].ToStdUtf8());
                         }
                         // There is only one row, so a click on the menu as a whole chooses it;
                         // the next step waits for the root that this gives.
                         Click(menu);
                     }});
    steps.push_back({"chosen", [&] { return tree->GetRootPath().ToStdUtf8() == "/"; },
                     [&] { Click(dialog.GetButtons().second); }});
    Steps(steps);
    dialog.ShowModal(nullptr);
    EXPECT_EQ(captions, (std::vector<std::string>{"Home", "Documents", "Desktop", "Root"}));
    EXPECT_EQ(roots, (std::vector<std::string>{cases[0].root, cases[1].root, cases[2].root, ""}));
    EXPECT_EQ(driveRows, std::vector<std::string>{"0 /"});
    EXPECT_EQ(tree->GetDrives().GetCount(), 1);
    EXPECT_EQ(tree->GetRootPath().ToStdUtf8(), "/");
    // The row for "/" is shown as Root, the same caption as the place button for the whole
    // computer.
    EXPECT_EQ(tree->GetRootItem()->GetContent(tree, 0)->text.ToStdUtf8(), "Root");
}

TEST_F(DirectoryDialogTest, TheMessageServiceChoosesAFolderWithTheDialog)
{
    // The scripted responder stands behind the one that opens dialogs and records what reaches it.
    // The scope is declared last and so ends first, before the responders it refers to are
    // destroyed.
    YScriptedResponder fallback;
    YDialogResponder dialogs(fallback);
    YMessageResponderScope scope(dialogs);
    struct Case
    {
        const char* name;
        bool ok;
        std::string start;
        bool answer;
        std::string folder;
    };
    // The folder is the start folder in both cases, since nothing else is selected. Only the
    // returned answer tells OK from Cancel.
    const Case cases[] = {
        {"OK on the start folder", true, Disk() + "/Audio/Takes", true, Disk() + "/Audio/Takes"},
        {"Cancel keeps the folder", false, Disk() + "/Presets", false, Disk() + "/Presets"},
    };
    for (const Case& c : cases) {
        std::string identifier;
        std::string caption;
        Steps({{"shown", Shown<YDirectoryDialog>(), [&] {
                    // The service creates the dialog itself, so the step has to find it, and its
                    // id and caption are read before the click that closes it.
                    YDirectoryDialog* dialog = Find<YDirectoryDialog>();
                    identifier = dialog->GetId().ToStdUtf8();
                    caption = dialog->GetCaption().ToStdUtf8();
                    Click(c.ok ? dialog->GetButtons().first : dialog->GetButtons().second);
                }}});
        // The variable goes in as the start folder and comes back as the chosen one; after Cancel
        // it must be unchanged.
        YString folder = Path(c.start);
        EXPECT_EQ(YMessageService::ChooseFolder(YString("Pick a folder"), folder, YString("PickId")),
                  c.answer)
            << c.name;
        EXPECT_EQ(folder.ToStdUtf8(), c.folder) << c.name;
        EXPECT_EQ(identifier, "PickId") << c.name;
        EXPECT_EQ(caption, "Pick a folder") << c.name;
    }
    EXPECT_TRUE(fallback.GetRequests().empty()) << "nothing went to the responder behind";
}

// Measures the dialog while it is visible, once with the three commands alone and once with the
// place buttons too, and compares the numbers after it has closed.
TEST_F(DirectoryDialogTest, TheDialogGrowsBothWaysAndTheScrollBarEndsAboveTheButtonRows)
{
    struct Case
    {
        const char* name;
        std::string root;
    };
    const Case cases[] = {
        {"below a folder", Disk()},
        {"the whole computer, with the place buttons", ""},
    };
    for (const Case& c : cases) {
        YDirectoryDialog dialog(YString(), YString("Choose"), Path(c.root), true);
        YWindowSize minimal{};
        YWindowSize maximal{};
        int32_t barBottom = 0;
        int32_t buttonsTop = 0;
        Steps({{"shown", [&dialog] { return dialog.IsWindowVisible(); },
                [&] {
                    minimal = YWindowSize{dialog.minimalWidth, dialog.minimalHeight};
                    maximal = dialog.GetMaximumSize();
                    YControl* bar = dialog.GetTree()->GetScrollBar();
                    barBottom = bar->originY + bar->GetEffectiveHeight();
                    buttonsTop = Child(dialog.GetTree(), "create")->originY;
                    for (const char* id : {"0", ListsTexts::DrivesId}) {
                        if (YControl* place = Child(dialog.GetTree(), id)) {
                            // The place buttons exist only for the whole computer, hence the test
                            // for null above. The smallest y is the highest row: a place button at
                            // 260 above a command at 290 gives 260.
                            buttonsTop = std::min(buttonsTop, place->originY);
                        }
                    }
                    // Closes the dialog without OK or Cancel, as neither its result nor its folder
                    // matters here.
                    RequestClose(&dialog);
                }}});
        dialog.ShowModal(nullptr);
        // More than 100 pixels between the smallest and the largest size shows real room to grow
        // in each direction. Had the step not run, both sizes would still be zero and this would
        // fail.
        EXPECT_GT(maximal.width, minimal.width + 100) << c.name;
        EXPECT_GT(maximal.height, minimal.height + 100) << c.name;
        // Guards the next check, which would hold for the initial values, 0 and 0, if nothing had
        // been measured.
        EXPECT_GT(buttonsTop, 0) << c.name;
        EXPECT_LE(barBottom, buttonsTop) << c.name << ": the bar stops above the buttons";
    }
}

// Maximises the open dialog and checks that its contents, and not only its frame, follow the new
// size.
TEST_F(DirectoryDialogTest, MaximisedTheDialogLaysItselfOutAgainOverTheWholeWorkArea)
{
    YDirectoryDialog dialog(YString(), YString("Choose"), Path(Disk()), true);
    int32_t width = 0;
    int32_t height = 0;
    int32_t buttonsBottom = 0;
    int32_t treeRight = 0;
    Steps({{"shown", [&dialog] { return dialog.IsWindowVisible(); }, [&] { dialog.Maximize(); }},
           {"maximised",
            [&dialog] {
                // The state alone is not enough to wait for, since the new width may arrive after
                // it. Measuring starts when both are there.
                return dialog.IsMaximized() &&
                       dialog.GetEffectiveWidth() ==
                           static_cast<int32_t>(YControl::GetWorkArea(&dialog).GetWidth());
            },
            [&] {
                width = dialog.GetEffectiveWidth();
                height = dialog.GetEffectiveHeight();
                YControl* ok = dialog.GetButtons().first;
                // The difference of two screen positions gives the button's place within the
                // dialog, however deeply it is nested. With the dialog at y 0, a button at y 940
                // and 28 high ends at 968.
                buttonsBottom =
                    ok->GetScreenPosition().y - dialog.GetScreenPosition().y + ok->GetEffectiveHeight();
                YControl* tree = dialog.GetTree();
                treeRight =
                    tree->GetScreenPosition().x - dialog.GetScreenPosition().x + tree->GetEffectiveWidth();
                RequestClose(&dialog);
            }}});
    dialog.ShowModal(nullptr);
    const YRect area = YControl::GetWorkArea(&dialog);
    EXPECT_EQ(width, static_cast<int32_t>(area.GetWidth()));
    EXPECT_EQ(height, static_cast<int32_t>(area.GetHeight()));
    // Allows for a margin below the buttons: in a dialog 984 high, the bottom of OK has to lie
    // below 944.
    EXPECT_GT(buttonsBottom, height - 40) << "the buttons move down with the bottom edge";
    EXPECT_GT(treeRight, width - 40) << "the folders take the new width";
}

TEST_F(DirectoryDialogTest, Picture)
{
    // One folder icon for everything below the disk, so the picture holds no theme's icons.
    YBitmap icon(16, 16, false);
    icon.Fill(YColor::FromRGBA(230, 180, 60));
    icon.SavePNGFile(Path(Disk() + "/.directoryicon"));
    // Gives Projects a settings file that asks for a bold font, so the picture covers a row with
    // its own style beside plain ones.
    std::ofstream(disk / "Projects/.dirsettings") << "<dirsettings font=\"bold\"/>";
    // A name longer than its row ends with an ellipsis.
    fs::create_directories(disk / "Audio/Takes of the night session with the whole band and the choir");
    YDirectoryDialog dialog(YString(), YString("Select installation path"), Path(Disk()), true);
    dialog.GetTree()->SelectPath(Path(Disk() + "/Audio/Takes"), false);
    // Other FreeType versions may draw the same text with slightly different pixels, so the stored
    // picture is compared only under the version it was made with. The test is skipped otherwise,
    // not failed.
    if (drawingtest::GoldenFreeTypeVersion() != YFontEngine::GetVersionText()) {
        GTEST_SKIP() << "the picture's text needs FreeType " << drawingtest::GoldenFreeTypeVersion();
    }
    YBitmap picture;
    // Shows the dialog in its modal loop and fills the bitmap. A failed capture ends the test
    // here, so an empty picture is not compared with the stored one.
    ASSERT_TRUE(CaptureModal(dialog, picture));
    drawingtest::ExpectGolden(picture, "lists/directory_dialog.png");
}

} // namespace
