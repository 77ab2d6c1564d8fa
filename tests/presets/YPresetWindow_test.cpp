// The preset window: what it shows when it opens, the compression of an old file, the restored
// state against the manager's current preset, the list's column, the kept unreadable file and the
// exchange's due date.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PresetWindowTestSupport.h"
#include "audio/YSignalGenerator.h"
#include "core/YDateTime.h"
#include "core/YException.h"
#include "widgets/YColorEditor.h"

namespace {

namespace fs = std::filesystem;
using namespace presetwindowtest;

using NamedManager = YPresetManagerT<NamedTarget>;
using NamedWindow = NamedManager::PresetWindow;

// The example of preset order: root presets Ash and Dogwood, Fir holding Birch and Gum (Cedar),
// Hazel holding Elm. Order: Ash, Dogwood, Birch, Cedar, Elm.
const char* const Forest = R"(<YNamedpresets>
<preset name="Ash" value="1"/>
<Directory Name="Fir"><preset name="Birch" value="3"/><Directory Name="Gum"><preset name="Cedar" value="4"/></Directory></Directory>
<preset name="Dogwood" value="2"/>
<Directory Name="Hazel"><preset name="Elm" value="5"/></Directory>
</YNamedpresets>)";

// Fixture for the tests that open a window on a file. The constructor binds the manager to the
// target under the name "YNamed", and the ids, document names and file contents expected below
// derive from that name.
class PresetWindowOpening : public PresetWindowTest
{
protected:
    PresetWindowOpening() { Bind(manager, target, "YNamed"); }

    // Declared before the manager, so it is destroyed after it; the manager is bound to this
    // object and must not outlive it.
    NamedTarget target;
    NamedManager manager;
};

TEST_F(PresetWindowOpening, WithoutAFileShowsTheRootAloneAndOnlyTheAlwaysUsableButtons)
{
    NamedWindow& window = Open(manager);
    EXPECT_EQ(S(window.GetId()), "YNamedpresets");
    // "presets" appears twice because the document's name is the window's id, "YNamedpresets",
    // with "presets" added once more. The saved file's root element carries the same name.
    EXPECT_EQ(S(window.GetDocument().name), "YNamedpresetspresets");
    auto* tree = window.GetFolderTree();
    EXPECT_EQ(tree->GetFirstItem(), window.GetRootNode());
    EXPECT_EQ(tree->GetNextVisibleItem(window.GetRootNode()), nullptr);
    EXPECT_EQ(tree->GetSelectedItem(), window.GetRootNode());
    EXPECT_TRUE(window.GetRootNode()->name.IsEmpty());
    EXPECT_EQ(window.GetPresetList()->GetItemCount(), 0);
    struct Case
    {
        // Both button rows have an "add" and a "delete", so an id identifies a button only
        // together with its row.
        bool underTree;
        const char* id;
        bool enabled;
    } cases[] = {
        {true, "add", true},    {true, "rename", false},   {true, "delete", false},
        {true, "export", true}, {true, "import", true},    {false, "load", false},
        {false, "add", true},   {false, "replace", false}, {false, "delete", false},
    };
    for (const Case& c : cases) {
        YControl* button = Button(window, c.underTree, c.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->enabled, c.enabled) << (c.underTree ? "tree " : "list ") << c.id;
        EXPECT_FALSE(button->tabStop) << c.id;
    }
    EXPECT_FALSE(fs::exists(FilePath(manager))) << "opening writes nothing";
}

// The order of the cases matters: the first leaves its rewritten file in a variable and the last
// opens that text again, which shows that a compressed file is not rewritten a second time.
TEST_F(PresetWindowOpening, NamedPresetsStoredPlainlyAreCompressedAtOnceUnnamedOnesAreLeft)
{
    struct Case
    {
        const char* name;
        const char* file;
        bool rewritten;
    } cases[] = {
        {"named",
         R"(<YNamedpresets><preset name="Warm" value="3"><Shape kind="saw"/></preset></YNamedpresets>)",
         true},
        {"unnamed", R"(<YNamedpresets><preset value="FF0000FF"/><preset value="00FF00FF"/></YNamedpresets>)",
         false},
        {"already compressed", nullptr, false},
    };
    std::string compressed;
    for (const Case& c : cases) {
        // A null file stands for the text that the "named" case produced; run before that case, it
        // would write an empty file.
        const std::string file = c.file != nullptr ? c.file : compressed;
        WriteText(FilePath(manager), file);
        NamedWindow& window = Open(manager);
        const std::string after = ReadText(FilePath(manager));
        EXPECT_EQ(after != file, c.rewritten) << c.name << ": " << after;
        if (c.rewritten) {
            compressed = after;
            EXPECT_NE(after.find("compressed=\"1\""), std::string::npos) << after;
            EXPECT_NE(after.find("name=\"Warm\""), std::string::npos) << after;
            // Shape was a child element of Warm. The name has to stay readable as an attribute
            // while the settings no longer appear as plain XML.
            EXPECT_EQ(after.find("Shape"), std::string::npos)
                << "the settings are inside the compressed text";
            EXPECT_EQ(Rows(window), "Warm") << c.name;
        }
    }
}

// An absent name and an empty one are different: the first preset gets no row, the second is shown
// as "Unnamed preset". Deep lies in a subfolder and so is not among the root's rows.
TEST_F(PresetWindowOpening, RowsShowNamesAnUnnamedPresetAndLeaveOutPresetsWithoutName)
{
    WriteText(FilePath(manager),
              R"(<r><preset value="1"/><preset name="" value="2"/><preset name="Bell" value="3"/>)"
              R"(<Directory Name="Sub"><preset name="Deep" value="4"/></Directory></r>)");
    NamedWindow& window = Open(manager);
    EXPECT_EQ(Rows(window), "Unnamed preset|Bell");
    // Row and element numbers drift apart once a preset is left out: Bell is row 1 but sub-item 2,
    // since element 0 has no row. Looking up a preset by its row number would hit the wrong one.
    EXPECT_EQ(window.GetPresetList()->GetItem(1)->preset, window.GetDocument().GetSubItem(2))
        << "a row keeps its element";
    EXPECT_EQ(window.GetPresetList()->GetItem(0)->content->textFormat & YTextLayout::SingleLine,
              YTextLayout::SingleLine);
}

TEST_F(PresetWindowOpening, TheCurrentPresetSelectsItsFolderAndRowAndWinsOverTheSavedSelection)
{
    WriteText(FilePath(manager), Forest);
    struct Case
    {
        // Counts through the whole forest, a folder's own presets before those of its subfolders,
        // while the expected row counts within one folder. Index 3 is Cedar, which is row 0 of
        // Gum; Dogwood is 1 although it follows Fir in the file.
        int32_t current;
        const char* folder; // "" the root
        const char* rows;
        int32_t row;
    } cases[] = {
        {0, "", "Ash|Dogwood", 0}, {1, "", "Ash|Dogwood", 1}, {3, "Gum", "Cedar", 0},
        {4, "Hazel", "Elm", 0},    {2, "Fir", "Birch", 0},
    };
    for (const Case& c : cases) {
        // Set before opening, because the window takes its first selection from this index.
        manager.currentPresetIndex = c.current;
        NamedWindow& window = Open(manager);
        EXPECT_EQ(S(window.GetFolderTree()->GetSelectedItem()->name), c.folder) << c.current;
        EXPECT_EQ(Rows(window), c.rows) << c.current;
        EXPECT_EQ(window.GetPresetList()->GetCurrentIndex(), c.row) << c.current;
    }

    // A saved state that selects Hazel: the manager's preset in Fir wins, the tree's saved open
    // states stay.
    manager.currentPresetIndex = 2;
    YXmlItem state("YNamedpresets");
    {
        NamedWindow& window = Open(manager);
        // Only folders become tree nodes, so child 0 is Fir and child 1 is Hazel. The window
        // opened on Fir for index 2; moving to Hazel makes the saved state disagree with the
        // manager.
        window.GetFolderTree()->SetSelectedItem(window.GetRootNode()->children[1], false);
        window.SaveState(state);
    }
    NamedWindow window(&manager, &owner);
    window.LoadState(state);
    EXPECT_EQ(S(window.GetFolderTree()->GetSelectedItem()->name), "Fir");
    EXPECT_EQ(Rows(window), "Birch");

    // Without a current preset in range the saved folder is shown.
    manager.currentPresetIndex = 9;
    // The forest's indexes run from 0 to 4, so 9 matches no preset and the folder in the saved
    // state decides.
    NamedWindow restored(&manager, &owner);
    restored.LoadState(state);
    EXPECT_EQ(S(restored.GetFolderTree()->GetSelectedItem()->name), "Hazel");
    EXPECT_EQ(Rows(restored), "Elm");
}

TEST_F(PresetWindowOpening, TheColumnIsTheWidestRowAndTen)
{
    // The longest name stands in the middle, so a width taken from the first or the last row alone
    // would not pass.
    WriteText(FilePath(manager),
              R"(<r><preset name="i" value="1"/><preset name="A much longer name" value="2"/>)"
              R"(<preset name="mid" value="3"/><Directory Name="Empty"/></r>)");
    NamedWindow& window = Open(manager);
    auto* list = window.GetPresetList();
    int32_t widest = 0;
    {
        YControl::ReleaseDrawer drawer(&window);
        ASSERT_NE(drawer.Get(), nullptr);
        for (int32_t i = 0; i < list->GetItemCount(); ++i) {
            int32_t w = 0;
            int32_t h = 0;
            const YContent content = list->GetItem(i)->content;
            content->Measure(content, *drawer.Get(), w, h);
            widest = std::max(widest, w);
        }
    }
    // Guards the next check: if measuring gave 0 for each row, a column of 10 would match without
    // proving anything.
    EXPECT_GT(widest, 50);
    EXPECT_EQ(list->GetColumnWidth(), widest + 10);

    // An empty folder: no rows, a column of 10, nothing to load, replace or delete.
    window.GetFolderTree()->SetSelectedItem(window.GetRootNode()->children[0], false);
    window.Actualise();
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetColumnWidth(), 10);
    for (const char* id : {"load", "replace", "delete"})
        EXPECT_FALSE(Button(window, false, id)->enabled) << id;
    // These two are disabled while the root is selected, as the first test shows; a selected
    // subfolder enables them even when it is empty.
    for (const char* id : {"rename", "delete"})
        EXPECT_TRUE(Button(window, true, id)->enabled) << id;
}

TEST_F(PresetWindowOpening, AFolderWithoutNameMakesTheOpeningFail)
{
    WriteText(FilePath(manager), R"(<r><Directory Name="A"/><Directory/></r>)");
    try {
        // Built directly so that the exception from the constructor reaches the catch below. The
        // first folder has a name, so it is the second one that stops the opening.
        NamedWindow window(&manager, &owner);
        ADD_FAILURE() << "opened";
    } catch (const YException& error) {
        EXPECT_EQ(S(error.GetMessage()), "Could not find required attribute (Name).");
    }
}

TEST_F(PresetWindowOpening, AnUnreadableFileIsKeptBesideTheFirstSave)
{
    // The text ends inside a tag, so it cannot be parsed.
    const std::string damaged = "<YNamedpresets><preset name=\"Lost\"";
    WriteText(FilePath(manager), damaged);
    NamedWindow& window = Open(manager);
    EXPECT_EQ(Rows(window), "");
    EXPECT_EQ(ReadText(FilePath(manager)), damaged) << "opening leaves it";
    window.SavePresets();
    EXPECT_EQ(ReadText(FilePath(manager) + ".unreadable"), damaged);
    EXPECT_NE(ReadText(FilePath(manager)).find("<YNamedpresetspresets"), std::string::npos);
    EXPECT_EQ(Requests(YMessageRequestType::Message).size(), 1u) << "the user is told once";
    // By now the file on disk is the one just written, so a second save has nothing damaged to set
    // aside.
    window.SavePresets();
    EXPECT_FALSE(fs::exists(FilePath(manager) + ".unreadable2"));
}

TEST(PresetExchangeDueTest, SevenDaysAfterTheLastExchangeOrWithoutAValidStamp)
{
    YDateTime now;
    // A fixed time keeps the result independent of the clock. Seven days earlier is 2026-03-03
    // 12:00:00: exactly that stamp is not yet due, one second older is. A missing, empty or
    // unparsable stamp counts as due.
    now.FromText(YString("2026-03-10 12:00:00"));
    struct Case
    {
        const char* root;
        bool due;
    } cases[] = {
        {R"(<r/>)", true},
        {R"(<r LastOnlineExchange="2026-03-03 12:00:00"/>)", false},
        {R"(<r LastOnlineExchange="2026-03-03 11:59:59"/>)", true},
        {R"(<r LastOnlineExchange="2026-03-09 08:00:00"/>)", false},
        {R"(<r LastOnlineExchange="yesterday"/>)", true},
        {R"(<r LastOnlineExchange=""/>)", true},
    };
    for (const Case& c : cases) {
        YXmlItem root;
        Parse(root, c.root);
        EXPECT_EQ(YPresetManagerDetail::IsExchangeDue(root, 7, now), c.due) << c.root;
    }
}

TEST_F(PresetWindowOpening, AnInvalidExchangeStampDoesNotKeepTheWindowShut)
{
    // With an address set and a stamp that is no date, the exchange has both a target and a reason
    // to run; the window must still open and list its preset. The loopback address keeps any
    // attempt on this machine.
    manager.exchangeAddress = YString("http://127.0.0.1:9/exchange");
    WriteText(FilePath(manager), R"(<r LastOnlineExchange="not a date"><preset name="Kept" value="1"/></r>)");
    NamedWindow& window = Open(manager);
    EXPECT_EQ(Rows(window), "Kept");
}

// Counts its own destruction in the caller's variable, which must therefore outlive the window.
// The destructor overrides a virtual one, so a delete through the base pointer is counted too.
class CountedWindow : public NamedWindow
{
public:
    CountedWindow(NamedManager& manager, YControl& owner, int& deleted)
        : NamedWindow(&manager, &owner), m_deleted(deleted)
    {
    }
    ~CountedWindow() override { ++m_deleted; }

private:
    int& m_deleted;
};

TEST_F(PresetWindowOpening, ManagerDeletesOnlyAWindowItOwns)
{
    int deleted = 0;
    {
        NamedManager other;
        Bind(other, target, "YNamed");
        // The manager takes over this raw pointer; ownership is its default, as the flag is not
        // touched here. Leaving the block destroys the manager and with it the window.
        other.presetWindow = new CountedWindow(other, owner, deleted);
    }
    EXPECT_EQ(deleted, 1);

    // Declared before the window that refers to it, so the window is destroyed first.
    NamedManager other;
    Bind(other, target, "YNamed");
    auto window = std::make_unique<CountedWindow>(other, owner, deleted);
    {
        NamedManager borrowing;
        borrowing.presetWindow = window.get();
        borrowing.ownsPresetWindow = false;
    }
    // Still 1 from the first block: the borrowing manager left the window alone. Had it deleted
    // it, the count would be 2 and the unique_ptr would delete the same window again.
    EXPECT_EQ(deleted, 1);
}

} // namespace
