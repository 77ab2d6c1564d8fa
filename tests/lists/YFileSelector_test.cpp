// The file selector over a sandbox folder: the list following the tree with its index kept by
// number, a folder that vanishes, new filters, the root created when missing, the parts by option,
// the events it re-raises, its saved state and the loader's element.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FileListTestSupport.h"
#include "controls/YWindow.h"
#include "lists/ListsTexts.h"
#include "lists/YDirectoryTree.h"
#include "lists/YFileSelector.h"
#include "widgets/YSplitter.h"
#include "widgets/YXmlLoader.h"
#include "xml/YXmlItem.h"

namespace {

namespace fs = std::filesystem;
using filetest::Filters;
using filetest::Y;
using Strings = std::vector<std::string>;

// A shown window filled by one selector.
class SelectorWindow : public YWindow
{
public:
    // The window becomes the parent of the selector and the selector its client control. The
    // filter list is handed on as a pointer and GetFilters later returns that same pointer, so a
    // test declares its Filters before the window and lets them outlive it.
    SelectorWindow(const std::string& root, const YFileFilterList* filters, uint16_t options)
        : YWindow(nullptr, YString("selectorwindow"), YString("Files"), 1)
    {
        // Held to the end of the constructor, so that creating the selector, sizing it and making
        // it the client control happen as one change to the control tree. The guard gives the lock
        // back when it goes out of scope.
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        autoSaveState = false;
        selector = new YFileSelector(this, YString("selector"), Y(root), filters, options);
        selector->minimalClientWidth = 400;
        selector->minimalClientHeight = 240;
        SetClientControl(selector);
    }
    // Belongs to the window as its child; the pointer must not be used once the window is gone.
    YFileSelector* selector;
};

// Runs each test over a fresh small tree whose folders hold three, two and no files. The different
// lengths matter: index 2 exists in A, is past the end in B and has no row at all in C.
class FileSelectorTest : public filetest::FileTest
{
protected:
    // A name ending in a slash makes a folder without files, so C is there to be chosen but lists
    // nothing.
    FileSelectorTest() { Make({"A/a.wav", "A/b.wav", "A/c.wav", "B/x.wav", "B/y.wav", "C/", "root.wav"}); }
    // The tree's row of the folder is selected as a click would: with its notification.
    void ChooseFolder(YFileSelector& selector, const std::string& relative)
    {
        // An empty relative path stands for the root itself and must not leave a slash at the end.
        // The true asks for the notification that makes the list follow; Settle then lets the
        // events arrive before the caller counts them.
        selector.GetTree()->SelectPath(Y(Disk() + (relative.empty() ? "" : "/" + relative)), true);
        Settle();
    }
};

TEST_F(FileSelectorTest, TheListFollowsTheTreeAndKeepsItsIndexByNumber)
{
    SelectorWindow window(Disk(), nullptr, YFileSelector::StandardOptions);
    window.Show(nullptr);
    int32_t directoryEvents = 0;
    int32_t notices = 0;
    // One type serves both events: each instance points to its own counter, so directory changes
    // and general notifications are counted apart.
    struct Counter : YEventTarget
    {
        int32_t* count;
        void Count(YOnNotifyParams&) { ++*count; }
    } directories, notifications;
    directories.count = &directoryEvents;
    notifications.count = &notices;
    window.selector->OnDirectoryChanged.Connect(&directories, &Counter::Count);
    window.selector->OnNotify.Connect(&notifications, &Counter::Count);
    // Showing the window may raise events of its own. They are delivered here and the counters set
    // back to zero, so the checks below see only what the test causes.
    Settle();
    directoryEvents = 0;
    notices = 0;

    // The name is given in capitals and still finds c.wav. This also leaves the index at 2, where
    // the steps below start.
    window.selector->SetDirectory(Y("A"), Y("C.WAV"));
    EXPECT_EQ(Names(*window.selector->GetList()), (Strings{"a.wav", "b.wav", "c.wav"}));
    EXPECT_EQ(window.selector->GetSelectedFileName().ToStdUtf8(), "c.wav") << "found without regard to case";
    // Without this, an event still waiting in the queue would be missed and the check for zero
    // would prove nothing.
    Settle();
    EXPECT_EQ(directoryEvents, 0) << "a folder set by the program is not announced";

    // The steps share one selector and build on each other: the file expected in a step follows
    // from the index the step before left behind, so they cannot be reordered or run alone.
    struct Step
    {
        const char* folder;
        Strings names;
        std::string selected;
    };
    // The index starts at 2 (c.wav). B has two rows, so it becomes 1, y.wav. Back in A, 1 is b.wav
    // and not the c.wav chosen at first. C has no rows and selects nothing, after which A starts
    // again at 0, a.wav, and the root at 0, root.wav.
    const Step steps[] = {
        {"B", {"x.wav", "y.wav"}, "y.wav"}, // index 2 brought back to the last row
        {"A", {"a.wav", "b.wav", "c.wav"}, "b.wav"}, {"C", {}, ""},
        {"A", {"a.wav", "b.wav", "c.wav"}, "a.wav"}, {"", {"root.wav"}, "root.wav"},
    };
    int32_t expectedEvents = 0;
    for (const Step& step : steps) {
        ChooseFolder(*window.selector, step.folder);
        // Each choice must announce the folder exactly once; a second event from the list's own
        // refill would show up here.
        ++expectedEvents;
        EXPECT_EQ(Names(*window.selector->GetList()), step.names) << step.folder;
        EXPECT_EQ(window.selector->GetSelectedFileName().ToStdUtf8(), step.selected) << step.folder;
        EXPECT_EQ(window.selector->GetDirectory().ToStdUtf8(), step.folder);
        // For the root the full directory is the root path alone, without a slash behind it.
        EXPECT_EQ(window.selector->GetFullDirectory().ToStdUtf8(),
                  Disk() + (std::string(step.folder).empty() ? "" : "/" + std::string(step.folder)));
        EXPECT_EQ(directoryEvents, expectedEvents) << step.folder;
    }
    // Only a lower bound, as the general notification may carry more than the folder changes.
    EXPECT_GE(notices, expectedEvents) << "the tree's changes reach the selector's notification";
    EXPECT_EQ(window.selector->GetRootPath().ToStdUtf8(), Disk());
}

// The window is never shown here: filling, emptying and enabling the list work without it being on
// screen.
TEST_F(FileSelectorTest, AFolderThatVanishesDisablesAndEmptiesTheListUntilItIsBack)
{
    SelectorWindow window(Disk(), nullptr, YFileSelector::StandardOptions);
    window.selector->SetDirectory(Y("B"), YString());
    // The reference stays good across the refreshes, since the same list box is emptied and filled
    // again rather than replaced.
    YFileListBox& list = *window.selector->GetList();
    ASSERT_EQ(list.GetItemCount(), 2);
    // The folder is removed behind the selector's back; the checks look at the list only after
    // Refresh has read the disk again.
    fs::remove_all(disk / "B");
    window.selector->Refresh(YString());
    EXPECT_FALSE(list.IsEnabled());
    EXPECT_EQ(list.GetItemCount(), 0);
    // The folder comes back with another file, so the row seen afterwards must have been read from
    // the disk and cannot be left over from before.
    Make({"B/z.wav"});
    // The name passed to Refresh is the file to select once the list is filled.
    window.selector->Refresh(Y("z.wav"));
    EXPECT_TRUE(list.IsEnabled());
    EXPECT_EQ(Names(list), Strings{"z.wav"});
    EXPECT_EQ(window.selector->GetSelectedFileName().ToStdUtf8(), "z.wav");
}

TEST_F(FileSelectorTest, NewFiltersKeepTheSelectedFileOnlyWhileItIsListed)
{
    // Without filters D lists memo.txt, song.wav and take.aif in this order, which puts take.aif
    // at index 2.
    Make({"D/song.wav", "D/take.aif", "D/memo.txt"});
    // The second text of a filter holds its extensions, separated by semicolons.
    const Filters audio{{"Audio", "wav;aif"}};
    const Filters wave{{"Wave", "wav"}};
    struct Case
    {
        const char* name;
        const YFileFilterList* filters;
        Strings names;
        std::string selected;
    };
    // With the audio filter memo.txt drops out and take.aif stays selected, now at index 1. With
    // the wave filter only song.wav is left, so index 2 is brought back to 0. A null filter list
    // shows every file and take.aif keeps its place.
    const Case cases[] = {
        {"still listed", &audio.list, {"song.wav", "take.aif"}, "take.aif"},
        {"no longer listed: the index by number", &wave.list, {"song.wav"}, "song.wav"},
        {"no filters", nullptr, {"memo.txt", "song.wav", "take.aif"}, "take.aif"},
    };
    for (const Case& c : cases) {
        // A new window for each case, so that each one starts from the unfiltered list with
        // take.aif selected.
        SelectorWindow window(Disk(), nullptr, YFileSelector::StandardOptions);
        window.selector->SetDirectory(Y("D"), Y("take.aif"));
        ASSERT_EQ(window.selector->GetSelectedFileName().ToStdUtf8(), "take.aif") << c.name;
        window.selector->SetFilters(c.filters);
        EXPECT_EQ(Names(*window.selector->GetList()), c.names) << c.name;
        EXPECT_EQ(window.selector->GetSelectedFileName().ToStdUtf8(), c.selected) << c.name;
        // Compares pointers, not contents: the selector refers to the caller's list, or to none.
        EXPECT_EQ(window.selector->GetFilters(), c.filters) << c.name;
    }
}

TEST_F(FileSelectorTest, AMissingRootIsCreatedAndOneThatCannotBeIsLeftAlone)
{
    {
        // The folder is checked before any other call, so it is the constructor that creates a
        // missing root, here two levels at once.
        SelectorWindow window(Disk() + "/new/deeper", nullptr, YFileSelector::StandardOptions);
        EXPECT_TRUE(fs::is_directory(disk / "new/deeper"));
        window.selector->Refresh(YString());
        EXPECT_TRUE(window.selector->GetList()->IsEnabled());
    }
    // root.wav is a file, so no folder can be made below it. The constructor has to get through
    // this and leave the file system as it was.
    SelectorWindow window(Disk() + "/root.wav/inside", nullptr, YFileSelector::StandardOptions);
    EXPECT_FALSE(fs::exists(disk / "root.wav/inside"));
    // A root that does not exist is treated like a folder that vanished: the list is disabled and
    // empty.
    window.selector->Refresh(YString());
    EXPECT_FALSE(window.selector->GetList()->IsEnabled());
    EXPECT_EQ(window.selector->GetList()->GetItemCount(), 0);
}

TEST_F(FileSelectorTest, TheOptionsChooseTheParts)
{
    const Filters wave{{"Wave", "wav"}};
    const Filters two{{"Wave", "wav"}, {"AIFF", "aif"}};
    using S = YFileSelector;
    // One set of options and filters with the parts expected from it. The tree caption also
    // decides the list's caption: both are there or both are empty.
    struct Case
    {
        const char* name;
        uint16_t options;
        const YFileFilterList* filters;
        bool splitter, treeShown, treeIcons, listIcons, treeButtons, listButtons;
        const char* treeCaption;
    };
    // The file icons depend on options and filters together. The standard options show them, but
    // drop them when the filters name a single extension, since wav alone gives the icons nothing
    // to tell apart; wav and aif bring them back. FileIcons asks for them regardless of the
    // filters.
    const Case cases[] = {
        {"the dialog's options", S::StandardOptions, nullptr, true, true, true, true, true, true, ""},
        {"one extension in all: no file icons", S::StandardOptions, &wave.list, true, true, true, false, true,
         true, ""},
        {"two extensions: file icons", S::StandardOptions, &two.list, true, true, true, true, true, true, ""},
        {"file icons despite one extension", S::FileIcons, &wave.list, true, true, false, true, false, false,
         ""},
        {"captions", S::Captions, nullptr, true, true, false, false, false, false, "Directory tree"},
        {"files only", S::FilesOnly | S::FileIcons, nullptr, false, false, false, true, false, false, ""},
    };
    for (const Case& c : cases) {
        SelectorWindow window(Disk(), c.filters, c.options);
        YFileSelector& selector = *window.selector;
        EXPECT_EQ(selector.GetSplitter() != nullptr, c.splitter) << c.name;
        // The tree exists with every set of options and is merely hidden for files only, so
        // GetTree can be used without a null check.
        EXPECT_EQ(selector.GetTree()->visible, c.treeShown) << c.name;
        // Without a splitter the list itself fills the selector. The cast gives both branches of
        // the conditional a common type.
        EXPECT_EQ(selector.GetClientControl(),
                  c.splitter ? static_cast<YControl*>(selector.GetSplitter()) : selector.GetList())
            << c.name;
        EXPECT_EQ((selector.GetTree()->GetRootItem()->options & YDirectoryTreeDynamic::LoadIcons) != 0,
                  c.treeIcons)
            << c.name;
        EXPECT_EQ(selector.GetList()->ShowsIcons(), c.listIcons) << c.name;
        // One button stands for the whole set: Child returns null when the part was made without
        // its buttons.
        EXPECT_EQ(Child(selector.GetTree(), ListsTexts::CreateId) != nullptr, c.treeButtons) << c.name;
        EXPECT_EQ(Child(selector.GetList(), ListsTexts::RenameId) != nullptr, c.listButtons) << c.name;
        EXPECT_EQ(selector.GetTree()->GetCaption().ToStdUtf8(), c.treeCaption) << c.name;
        EXPECT_EQ(selector.GetList()->GetCaption().ToStdUtf8(),
                  std::string(c.treeCaption).empty() ? "" : "Available files")
            << c.name;
        // The ids are the same whatever the options, so the parts can be looked up by them in any
        // selector.
        EXPECT_EQ(selector.GetTree()->GetId().ToStdUtf8(), "DirectoryTree") << c.name;
        EXPECT_EQ(selector.GetList()->GetId().ToStdUtf8(), "FileList") << c.name;
    }
    // Files only: the list shows the root's files.
    SelectorWindow window(Disk(), nullptr, S::FilesOnly);
    // With the tree hidden there is no folder to choose, so the list has to fall back on the root.
    window.selector->Refresh(YString());
    EXPECT_EQ(Names(*window.selector->GetList()), Strings{"root.wav"});
}

TEST_F(FileSelectorTest, ClicksOnFilesAreReportedAndADoubleClickActivatesTheFile)
{
    SelectorWindow window(Disk(), nullptr, YFileSelector::StandardOptions);
    window.selector->SetDirectory(Y("A"), YString());
    // The clicks go to points on the screen, so the window has to be shown and its events settled
    // before the rows can be hit.
    window.Show(nullptr);
    Settle();
    std::vector<std::string> heard;
    // Reads the selected file while the event is being handled. The recorded text therefore also
    // proves that the selection is already up to date when the handlers run.
    struct Listener : YEventTarget
    {
        std::vector<std::string>* heard;
        YFileSelector* selector;
        void Clicked(YOnNotifyParams&)
        {
            heard->push_back("clicked " + selector->GetSelectedFileName().ToStdUtf8());
        }
        void Activated(YOnNotifyParams& params)
        {
            // The activation starts in the list but has to arrive with the selector as its sender;
            // the other wording would reveal an event passed on unchanged.
            heard->push_back(
                std::string(params.sender == selector ? "activated by the selector " : "activated ") +
                selector->GetSelectedFileName().ToStdUtf8());
        }
    } listener;
    listener.heard = &heard;
    listener.selector = window.selector;
    window.selector->OnFileClicked.Connect(&listener, &Listener::Clicked);
    window.selector->OnFileActivated.Connect(&listener, &Listener::Activated);
    YFileListBox& list = *window.selector->GetList();
    // Rows count from 0: row 1 is b.wav, row 2 is c.wav.
    ClickAt(RowPoint(list, 1));
    Settle();
    ClickAt(RowPoint(list, 2), 2);
    Settle();
    ASSERT_FALSE(heard.empty());
    // Only the first report is fixed; how many clicks a double click reports is left open.
    EXPECT_EQ(heard.front(), "clicked b.wav");
    // Two counts are needed: the first finds the right activation once, the second matches any
    // text beginning with "activated" and so rules out another one with a different file or
    // sender.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "activated by the selector c.wav"), 1);
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(),
                            [](const std::string& h) { return h.rfind("activated", 0) == 0; }),
              1);
}

TEST_F(FileSelectorTest, SavedStateRestoresTheFolderThenTheFileInIt)
{
    // Declared outside the block, as it is all that is left when the first window is gone.
    YXmlItem state("selector");
    {
        SelectorWindow window(Disk(), nullptr, YFileSelector::StandardOptions);
        window.selector->SetDirectory(Y("A"), Y("b.wav"));
        window.selector->SaveState(state);
    }
    SelectorWindow window(Disk(), nullptr, YFileSelector::StandardOptions);
    // Puts the second selector at the root first, so the folder and file found after LoadState can
    // only come from the saved state.
    window.selector->Refresh(YString());
    ASSERT_EQ(Names(*window.selector->GetList()), Strings{"root.wav"});
    // The folder has to be restored first: b.wav is not among the root's files and can be found
    // only once A is listed.
    window.selector->LoadState(state);
    EXPECT_EQ(window.selector->GetDirectory().ToStdUtf8(), "A");
    EXPECT_EQ(Names(*window.selector->GetList()), (Strings{"a.wav", "b.wav", "c.wav"}));
    EXPECT_EQ(window.selector->GetSelectedFileName().ToStdUtf8(), "b.wav");
    // Loading must leave the tree and the list with their own state saving switched on.
    EXPECT_TRUE(window.selector->GetTree()->enableSaveState);
    EXPECT_TRUE(window.selector->GetList()->enableSaveState);
}

TEST_F(FileSelectorTest, OverTheWholeComputerTheRelativeFolderStartsWithTheRootFolder)
{
    // An empty root path stands for the whole computer.
    SelectorWindow window("", nullptr, YFileSelector::StandardOptions);
    // Selected without a notification, so the list has not been told; the Refresh below makes it
    // read the new folder.
    window.selector->GetTree()->SelectPath(Y(Disk() + "/A"), false);
    window.selector->Refresh(YString());
    // With no root path to take off the front, the relative and the full directory are the same
    // text.
    EXPECT_EQ(window.selector->GetDirectory().ToStdUtf8(), Disk() + "/A");
    EXPECT_EQ(window.selector->GetFullDirectory().ToStdUtf8(), Disk() + "/A");
    EXPECT_EQ(Names(*window.selector->GetList()), (Strings{"a.wav", "b.wav", "c.wav"}));
    window.selector->SetDirectory(Y(Disk() + "/B"), YString());
    EXPECT_EQ(window.selector->GetFullDirectory().ToStdUtf8(), Disk() + "/B");
}

TEST_F(FileSelectorTest, TheLoaderMakesASelectorWithTheDialogsOptionsAndDescribesIt)
{
    YWindow window(nullptr, YString("loaded"), YString("Loaded"), 1);
    YXmlItem holder("window");
    YXmlItem* element = holder.AddSubItem(new YXmlItem(YString("fileselector")));
    element->SetAttribute("id", "picker");
    element->SetAttribute("visible", "0");
    window.LoadChildrenFromXml(holder, false);
    // The cast gives null both when no child has the id and when the child is of another type; the
    // assertion stops the test before the pointer is used.
    auto* selector = dynamic_cast<YFileSelector*>(Child(&window, "picker"));
    ASSERT_NE(selector, nullptr);
    EXPECT_FALSE(selector->visible);
    // The element names no root, which leaves the selector over the whole computer.
    EXPECT_EQ(selector->GetRootPath().ToStdUtf8(), "");
    EXPECT_NE(selector->GetSplitter(), nullptr);
    EXPECT_TRUE(selector->GetList()->ShowsIcons());
    EXPECT_NE(Child(selector->GetList(), ListsTexts::DeleteId), nullptr);
    // Set to 0 beforehand, so the bits found afterwards must come from the call.
    uint8_t directions = 0;
    selector->GetAdaptDirections(directions);
    EXPECT_EQ(directions, 3);
    YXmlItem description("control");
    selector->Describe(description);
    EXPECT_EQ(description.GetAttribute("controlname", YString()).ToStdUtf8(), "File selector");
    EXPECT_EQ(description.GetAttribute("control", YString()).ToStdUtf8(),
              ListsTexts::FileSelectorDescription);
}

} // namespace
