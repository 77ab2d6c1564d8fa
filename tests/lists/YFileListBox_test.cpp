// The file list over a sandbox folder: order and display texts under the filters, the selected file,
// the saved state by name, the folder icon, and Rename and Delete driven through their buttons, the
// prompt and the question.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "FileListTestSupport.h"
#include "controls/YWindow.h"
#include "lists/ListsTexts.h"
#include "lists/YFileListBox.h"
#include "styles/YBaseStyle.h"
#include "xml/YXmlItem.h"

namespace {

namespace fs = std::filesystem;
using filetest::Filters;
using filetest::Y;
using Strings = std::vector<std::string>;

// A window filled by one file list with its command buttons.
class ListWindow : public YWindow
{
public:
    // The window is made without a parent. The list gets its command buttons here, because
    // RunCommand finds a button as a child of the list by its id and clicks it.
    ListWindow(bool showDirectories, bool showIcons) : YWindow(nullptr, YString("files"), YString("Files"), 1)
    {
        // The guard keeps the tree lock for writing until the constructor returns, so a thread
        // that takes the lock finds the window either untouched or with its list, buttons and
        // client control in place.
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        autoSaveState = false;
        list = new YFileListBox(this, YString("list"), showDirectories, showIcons);
        list->minimalClientWidth = 240;
        list->minimalClientHeight = 160;
        list->AddCommandButtons(nullptr, false);
        SetClientControl(list);
    }
    // A plain pointer for the tests to reach the list. The list is constructed with the window as
    // its first argument, and no test deletes it.
    YFileListBox* list;
};

// Adds the two steps the tests here share to the fixture: running a command button through a modal
// window, and selecting a row by the file's full name.
class FileListTest : public filetest::FileTest
{
protected:
    // Runs the window modally: a click on the command, then the steps given, then the window closes.
    void RunCommand(ListWindow& window, const char* command, std::vector<YStepEngine::Step> then)
    {
        // The first step waits until the list window is up and then presses the button. It holds
        // the window by reference, which is fine because ShowModal below keeps this call, and so
        // the window, alive while the steps run.
        std::vector<YStepEngine::Step> steps{
            {"shown", Shown<ListWindow>(), [&, command] { Click(Child(window.list, command)); }}};
        steps.insert(steps.end(), then.begin(), then.end());
        // Closing waits until no prompt or message box is left. A box that a test did not expect
        // and take therefore holds this step back instead of being closed over.
        steps.push_back({"done", NoPromptOrBox(), [&] { window.Close(2); }});
        // The steps have to be handed over before ShowModal: that call comes back when the window
        // closes, and the closing is itself the last step.
        Steps(steps);
        window.ShowModal(nullptr);
    }
    // Looks up the full name, even where the row shows it without its extension. Case does not
    // matter: the saved state test selects song.wav by asking for "SONG.WAV".
    void Select(YFileListBox& list, const char* name)
    {
        list.SetSelected(list.FindItemByName(Y(name)), false);
    }
};

TEST_F(FileListTest, FilesComeBeforeFoldersAndTheFiltersDecideTextsAndRows)
{
    // A trailing slash makes a folder, the others are files. The mixed case tells a case-blind
    // order from a byte order: by bytes Take.WAV would come before song.wav and Zeta before docs.
    Make({"b.txt", "A.TXT", "song.wav", "Take.WAV", "loop.aif", "noext", "docs/", "Zeta/"});
    struct Case
    {
        const char* name;
        bool directories;
        Filters filters;
        // Tells a null filter pointer from a filter list that is there but empty. The two cases
        // with an empty list or null both expect the files of any extension.
        bool withFilters;
        Strings texts;
        // The full file names, row by row. They differ from the texts where the extension is
        // hidden.
        Strings names;
    };
    // The extension is dropped from the texts when the filters together name exactly one: with
    // "wav" alone, song.wav shows as "song" and Take.WAV as "Take", so neither the match nor the
    // cut looks at case. Two filters of one extension each, or "wav;aif" in a single filter, make
    // two extensions, and then loop.aif and song.wav could not be told apart by kind without them.
    // The file noext appears where no extension is asked for.
    const Case cases[] = {
        {"no filters, folders shown",
         true,
         {},
         false,
         {"A.TXT", "b.txt", "loop.aif", "noext", "song.wav", "Take.WAV", "docs", "Zeta"},
         {"A.TXT", "b.txt", "loop.aif", "noext", "song.wav", "Take.WAV", "docs", "Zeta"}},
        {"one extension in all hides it",
         false,
         {{"Audio", "wav"}},
         true,
         {"song", "Take"},
         {"song.wav", "Take.WAV"}},
        {"two one-extension filters keep extensions",
         false,
         {{"Wave", "wav"}, {"AIFF", "aif"}},
         true,
         {"loop.aif", "song.wav", "Take.WAV"},
         {"loop.aif", "song.wav", "Take.WAV"}},
        {"two extensions in one filter keep them",
         false,
         {{"Audio", "wav;aif"}},
         true,
         {"loop.aif", "song.wav", "Take.WAV"},
         {"loop.aif", "song.wav", "Take.WAV"}},
        {"an empty extension list lists everything",
         false,
         {{"All", ""}},
         true,
         {"A.TXT", "b.txt", "loop.aif", "noext", "song.wav", "Take.WAV"},
         {"A.TXT", "b.txt", "loop.aif", "noext", "song.wav", "Take.WAV"}},
        {"an empty filter list lists everything",
         false,
         {},
         true,
         {"A.TXT", "b.txt", "loop.aif", "noext", "song.wav", "Take.WAV"},
         {"A.TXT", "b.txt", "loop.aif", "noext", "song.wav", "Take.WAV"}},
    };
    for (const Case& c : cases) {
        ListWindow window(c.directories, false);
        window.list->ReadDirectory(Y(Disk()), c.withFilters ? &c.filters.list : nullptr);
        EXPECT_EQ(Texts(*window.list), c.texts) << c.name;
        EXPECT_EQ(Names(*window.list), c.names) << c.name;
        // The directory comes back exactly as it was passed in, with no separator added at its
        // end.
        EXPECT_EQ(window.list->GetDirectory().ToStdUtf8(), Disk()) << c.name;
    }
}

TEST_F(FileListTest, TheSelectedFileIsNamedWithItsExtensionAndAFolderGivesNoFile)
{
    Make({"song.wav", "docs/"});
    // One extension in all, so the row text "song" differs from the file name "song.wav" and a
    // mix-up of the two would show.
    const Filters wave{{"Wave", "wav"}};
    struct Case
    {
        const char* name;
        bool directories;
        const char* select; // null: the list is empty
        std::string fileName, filePath, text;
    };
    // A folder row still has a text, "docs", but gives an empty file name and path. Callers can
    // thus tell from the empty name that no file is selected.
    const Case cases[] = {
        {"a file under one extension", true, "song.wav", "song.wav", Disk() + "/song.wav", "song"},
        {"a folder", true, "docs", "", "", "docs"},
        {"an empty list", false, nullptr, "", "", ""},
    };
    for (const Case& c : cases) {
        ListWindow window(c.directories, false);
        // The case without a selection reads docs, which was made empty, so the list has no rows
        // at all.
        window.list->ReadDirectory(Y(c.select != nullptr ? Disk() : Disk() + "/docs"), &wave.list);
        if (c.select != nullptr) {
            Select(*window.list, c.select);
            // Stops here if the lookup found nothing. Otherwise the folder case would get its
            // empty name and path from a missing selection, not from the folder rule.
            ASSERT_NE(window.list->GetSelectedItem(), nullptr) << c.name;
        } else {
            EXPECT_EQ(window.list->GetSelectedItem(), nullptr) << c.name;
        }
        EXPECT_EQ(window.list->GetSelectedFileName().ToStdUtf8(), c.fileName) << c.name;
        EXPECT_EQ(window.list->GetSelectedFilePath().ToStdUtf8(), c.filePath) << c.name;
        EXPECT_EQ(window.list->GetSelectedItemText().ToStdUtf8(), c.text) << c.name;
    }
}

TEST_F(FileListTest, SavedStateFindsTheFileByItsFullName)
{
    Make({"alpha.wav", "song.wav", "take.wav"});
    const Filters wave{{"Wave", "wav"}};
    ListWindow first(false, false);
    first.list->ReadDirectory(Y(Disk()), &wave.list);
    // Asked for in capitals on purpose: the state checked below must hold the name as it is
    // spelled on disk, not as it was asked for.
    Select(*first.list, "SONG.WAV");
    YXmlItem state("list");
    first.list->SaveState(state);
    // The row shows "song", yet the state keeps "song.wav". A state saved under one filter thus
    // does not depend on whether the extension is hidden.
    EXPECT_EQ(state.GetAttribute("selected", YString()).ToStdUtf8(), "song.wav");

    ListWindow second(false, false);
    second.list->ReadDirectory(Y(Disk()), &wave.list);
    // A fresh reading starts on row 0, alpha.wav. As song.wav is row 1, the check after LoadState
    // can pass only if the state moved the selection.
    EXPECT_EQ(second.list->GetCurrentIndex(), 0);
    second.list->LoadState(state);
    EXPECT_EQ(second.list->GetSelectedFileName().ToStdUtf8(), "song.wav");
}

TEST_F(FileListTest, IconsRaiseTheRowHeightAndAFolderWithoutAnIconShowsTheFolderIcon)
{
    Make({"song.wav", "docs/", "pictured/take.wav", "pictured/sub/"});
    // An icon file gives every entry below its folder a picture of its own.
    YBitmap picture(16, 16, false);
    picture.Fill(YColor::FromRGBA(200, 40, 40));
    // The icon file lies in the folder pictured itself, so the listing of that folder further down
    // has it as an ordinary file row too.
    picture.SavePNGFile(Y(Disk() + "/pictured/.directoryicon"));
    // Rows lower than icon rows, and higher ones.
    auto* style = dynamic_cast<YBaseStyle*>(windows->GetStyle());
    ASSERT_NE(style, nullptr);
    // A reference into the style in use: each assignment changes the metric for the windows built
    // afterwards, so the old value is kept and put back after the loop.
    int32_t& styleHeight = style->metrics[static_cast<size_t>(YStyleMetric::DefaultListBoxItemHeight)];
    const int32_t defaultHeight = styleHeight;
    for (const int32_t height : {12, 24}) {
        styleHeight = height;
        ListWindow plain(false, false);
        ListWindow icons(false, true);
        EXPECT_EQ(plain.list->GetRawItemHeight(), height);
        // A list with icons takes the larger of the style's height and IconRowHeight: the icon
        // never gets a row too low for it, and a higher style row is not cut down.
        EXPECT_EQ(icons.list->GetRawItemHeight(), std::max(height, YFileListBox::IconRowHeight));
    }
    styleHeight = defaultHeight;
    ListWindow plain(true, false);
    ListWindow icons(true, true);

    plain.list->ReadDirectory(Y(Disk()), nullptr);
    // Asserted, not just expected, since the calls below address rows by number: 0 is the file
    // song.wav and 1 the folder docs.
    ASSERT_EQ(Names(*plain.list), (Strings{"song.wav", "docs", "pictured"}));
    const YContent file = plain.list->GetItemContent(0, 0);
    const YContent folder = plain.list->GetItemContent(1, 0);
    EXPECT_EQ(file->text.ToStdUtf8(), "song.wav");
    EXPECT_EQ(file->flags & YContentData::HasImage, 0) << "a file without an icon shows its text alone";
    EXPECT_EQ(folder->text.ToStdUtf8(), "docs");
    // This list was built with icons off, and the folder row has a picture all the same. The icons
    // switch decides about files and row height, not about marking folders.
    EXPECT_EQ(folder->imageKind, YContentData::ImageStdIcon);
    EXPECT_EQ(folder->imageId, static_cast<int32_t>(YStdIcon::Directory));
    EXPECT_EQ(folder->alignment, 1) << "left, centred vertically";

    icons.list->ReadDirectory(Y(Disk() + "/pictured"), nullptr);
    // The name with the leading dot is listed like any other file and sorts first. The folder sub
    // follows the files, which makes it row 2.
    ASSERT_EQ(Names(*icons.list), (Strings{".directoryicon", "take.wav", "sub"}));
    // The icon file marks folders; the files find no icon of the (absent) theme.
    const YContent sub = icons.list->GetItemContent(2, 0);
    EXPECT_NE(sub->flags & YContentData::HasImage, 0);
    EXPECT_EQ(sub->imageKind, YContentData::ImageBitmap);
    // Compared by address. The content points into the item, so it is good only as long as that
    // item lives.
    EXPECT_EQ(sub->bitmap, &icons.list->GetItem(2)->icon) << "the item's own icon, not a copy";
    EXPECT_EQ(icons.list->GetItem(2)->icon.GetWidth(), YFileListBox::IconSize);
    // Row 1 is take.wav. It lies beside the icon file but gets no picture from it.
    EXPECT_EQ(icons.list->GetItemContent(1, 0)->flags & YContentData::HasImage, 0);
}

TEST_F(FileListTest, AFolderIsReadWithoutTheTreeLockAndShowsWhatItHoldsNow)
{
    Make({"b.txt", "a.txt", "docs/"});
    ListWindow window(true, true);
    // The lock is fetched once, before the hook is set, so that the hook can ask it for the holds
    // of the thread that is listing.
    YERWLock* lock = window.GetTreeLock();
    // Each listing of the folder (its folders, then its files) notes the holds the reader has.
    std::vector<int32_t> holds;
    // The hook serves as a probe here: it makes a note at each listing and returns 0, which lets
    // the file operation go on as usual.
    YFile::SetFaultHook([&](YFile::FaultPoint point, const YString&) {
        if (point == YFile::FaultPoint::List) {
            const YERWLock::Holds held = lock->GetThreadHolds();
            // Read and write holds are added up, so a hold of either kind makes the note differ
            // from 0.
            holds.push_back(held.read + held.write);
        }
        return 0;
    });
    window.list->ReadDirectory(Y(Disk()), nullptr);
    // Two entries, one for each listing, and both 0. The check stands before the second reading,
    // which adds notes of its own.
    EXPECT_EQ(holds, (std::vector<int32_t>{0, 0})) << "other threads may read the window meanwhile";
    EXPECT_EQ(Names(*window.list), (Strings{"a.txt", "b.txt", "docs"}));
    EXPECT_EQ(window.list->GetDirectory().ToStdUtf8(), Disk());
    // A second reading replaces the items by what the folder holds then.
    Make({"c.txt"});
    // One file is added and one removed, so a stale row and a missing row would both be noticed.
    fs::remove(disk / "a.txt");
    // The same path again: the list must go back to the disk even though its directory does not
    // change.
    window.list->ReadDirectory(Y(Disk()), nullptr);
    EXPECT_EQ(Names(*window.list), (Strings{"b.txt", "c.txt", "docs"}));
}

TEST_F(FileListTest, RenameTakesOneNewNameKeepsTheHiddenExtensionAndNeverReplacesAFile)
{
    struct Case
    {
        const char* name;
        bool withFilter;
        const char* selected;
        const char* typed; // null: the prompt is cancelled
        // True if a message box has to follow the prompt. It decides whether a step is added to
        // take that box.
        bool refused;
        // What is on disk afterwards, including notes.txt, which the wav filter keeps out of the
        // rows.
        Strings files;
        Strings texts;
        // The text of the selected row afterwards: the new name after a rename, the old one after
        // a refusal or a cancel.
        const char* current;
    };
    // The typed text is trimmed, then the hidden extension is added: "  alpha " becomes alpha.wav,
    // and its row moves above beat and stays selected. The check for a bad name applies to the
    // result, so ".." is refused without filters but gives "...wav" under the filter. Typing just
    // the hidden extension is refused in any case of letters, as " .WAV" shows, and so is a name
    // with a slash. An existing beat.wav is left alone.
    const Case cases[] = {
        {"one extension: song to tune",
         true,
         "song.wav",
         "tune",
         false,
         {"beat.wav", "notes.txt", "tune.wav"},
         {"beat", "tune"},
         "tune"},
        {"blanks around are trimmed",
         true,
         "song.wav",
         "  alpha ",
         false,
         {"alpha.wav", "beat.wav", "notes.txt"},
         {"alpha", "beat"},
         "alpha"},
        {"an existing name is refused",
         true,
         "song.wav",
         "beat",
         true,
         {"beat.wav", "notes.txt", "song.wav"},
         {"beat", "song"},
         "song"},
        {"a parent step is refused",
         false,
         "notes.txt",
         "..",
         true,
         {"beat.wav", "notes.txt", "song.wav"},
         {"beat.wav", "notes.txt", "song.wav"},
         "notes.txt"},
        {"two dots and the hidden extension make a name",
         true,
         "song.wav",
         "..",
         false,
         {"...wav", "beat.wav", "notes.txt"},
         {"..", "beat"},
         ".."},
        {"the extension alone is refused",
         true,
         "song.wav",
         ".wav",
         true,
         {"beat.wav", "notes.txt", "song.wav"},
         {"beat", "song"},
         "song"},
        {"the extension alone in capitals is refused",
         true,
         "song.wav",
         " .WAV",
         true,
         {"beat.wav", "notes.txt", "song.wav"},
         {"beat", "song"},
         "song"},
        {"a nested name is refused",
         true,
         "song.wav",
         "x/y",
         true,
         {"beat.wav", "notes.txt", "song.wav"},
         {"beat", "song"},
         "song"},
        {"cancel changes nothing",
         true,
         "song.wav",
         nullptr,
         false,
         {"beat.wav", "notes.txt", "song.wav"},
         {"beat", "song"},
         "song"},
        {"without filters the whole name is typed",
         false,
         "notes.txt",
         "memo.txt",
         false,
         {"beat.wav", "memo.txt", "song.wav"},
         {"beat.wav", "memo.txt", "song.wav"},
         "memo.txt"},
    };
    const Filters wave{{"Wave", "wav"}};
    for (const Case& c : cases) {
        // Each case starts from the same three files. The folder itself is removed too, so Make
        // has to come next to bring it back before the list reads it.
        fs::remove_all(disk);
        Make({"song.wav", "beat.wav", "notes.txt"});
        ListWindow window(false, false);
        window.list->ReadDirectory(Y(Disk()), c.withFilter ? &wave.list : nullptr);
        Select(*window.list, c.selected);
        std::string prompt;
        std::string initial;
        std::string error;
        // The prompt and its initial text are read before the answer is given, because the dialog
        // is gone afterwards. They are checked once the window has closed.
        std::vector<YStepEngine::Step> steps{{"prompt", Shown<YEditTextDialog>(), [&] {
                                                  YEditTextDialog* dialog = Find<YEditTextDialog>();
                                                  prompt = dialog->GetInfo()->GetContent()->text.ToStdUtf8();
                                                  initial = dialog->GetEditor()->GetText().ToStdUtf8();
                                                  if (c.typed != nullptr) {
                                                      Answer(c.typed);
                                                  } else {
                                                      Click(dialog->GetCancelButton());
                                                  }
                                              }}};
        if (c.refused) {
            steps.push_back({"refused", Shown<YMessageDialogWindow>(), [&] { error = TakeBox(); }});
        }
        RunCommand(window, ListsTexts::RenameId, steps);
        // The dialog speaks of the file as the row shows it. The cases with the filter all select
        // song.wav, hence the fixed "song"; a filtered case with another file would need its own
        // text here.
        const std::string shown = c.withFilter ? "song" : c.selected;
        EXPECT_EQ(prompt, "Rename file \"" + shown + "\" to") << c.name;
        EXPECT_EQ(initial, shown) << c.name;
        EXPECT_EQ(FilesIn(), c.files) << c.name;
        // The test does not read the folder again, so these rows show that the command itself
        // brought the list up to date.
        EXPECT_EQ(Texts(*window.list), c.texts) << c.name;
        EXPECT_EQ(window.list->GetSelectedItemText().ToStdUtf8(), c.current) << c.name;
        EXPECT_EQ(!error.empty(), c.refused) << c.name << ": " << error;
    }
}

TEST_F(FileListTest, DeleteAsksFirstAndAFailureKeepsTheRow)
{
    struct Case
    {
        const char* name;
        bool yes;
        int fault; // an error number for the unlink, 0 for none
        Strings files;
        Strings texts;
        bool error;
    };
    const Case cases[] = {
        {"No keeps the file", false, 0, {"beat.wav", "song.wav"}, {"beat", "song"}, false},
        {"Yes deletes it", true, 0, {"beat.wav"}, {"beat"}, false},
        {"a failing delete keeps the row", true, EACCES, {"beat.wav", "song.wav"}, {"beat", "song"}, true},
    };
    const Filters wave{{"Wave", "wav"}};
    for (const Case& c : cases) {
        fs::remove_all(disk);
        Make({"song.wav", "beat.wav"});
        // Only the unlink is given the error number; other file operations get 0 and work. The
        // delete can thus fail without touching the rights of the folder.
        YFile::SetFaultHook([&c](YFile::FaultPoint point, const YString&) {
            return point == YFile::FaultPoint::Unlink ? c.fault : 0;
        });
        ListWindow window(false, false);
        window.list->ReadDirectory(Y(Disk()), &wave.list);
        Select(*window.list, "song.wav");
        std::string question;
        std::string error;
        // Button 0 of the question is Yes and button 1 is No. The text of the box is kept both for
        // the check and for telling the next box from this one.
        std::vector<YStepEngine::Step> steps{
            {"asked", Shown<YMessageDialogWindow>(), [&] { question = TakeBox(c.yes ? 0 : 1); }}};
        if (c.error) {
            // The question and the error are windows of the same class. Waiting for a text other
            // than the question keeps this step from taking the question for the error.
            steps.push_back({"error",
                             [&] {
                                 YMessageDialogWindow* box = Find<YMessageDialogWindow>();
                                 return box != nullptr &&
                                        box->GetInfo()->GetContent()->text.ToStdUtf8() != question;
                             },
                             [&] { error = TakeBox(); }});
        }
        RunCommand(window, ListsTexts::DeleteId, steps);
        // The hook is taken out once the command has run; the next case sets one with its own
        // error number.
        YFile::SetFaultHook(nullptr);
        // The question names the file by its row text, without the hidden extension.
        EXPECT_EQ(question, "Are you sure you want to delete file \"song\"?") << c.name;
        EXPECT_EQ(FilesIn(), c.files) << c.name;
        EXPECT_EQ(Texts(*window.list), c.texts) << c.name;
        EXPECT_EQ(!error.empty(), c.error) << c.name << ": " << error;
    }
}

TEST_F(FileListTest, ABlankNameOrTheExtensionAloneIsRefusedWithTheRenameMessage)
{
    struct Case
    {
        const char* name;
        // Null stands for no filters, as ReadDirectory takes it.
        const Filters* filters;
        const char* selected;
        const char* typed;
        const char* target; // in the message, below the disk
    };
    const Filters wave{{"Wave", "wav"}};
    const Filters sounds{{"Wave", "wav"}, {"Audio", "aif"}};
    // The target in the message is what the trimmed text leads to. Three blanks become nothing,
    // and with the hidden extension ".wav". Without filters nothing is added, so the target is the
    // bare folder path. With two extensions none is hidden or added, but " .aif " trims to one of
    // them and is refused although the selected file is a wav.
    const Case cases[] = {
        {"blanks under one extension", &wave, "song.wav", "   ", "/.wav"},
        {"nothing under one extension", &wave, "song.wav", "", "/.wav"},
        {"blanks without filters", nullptr, "notes.txt", "  ", ""},
        {"one of the filters' extensions alone", &sounds, "song.wav", " .aif ", "/.aif"},
    };
    for (const Case& c : cases) {
        fs::remove_all(disk);
        Make({"song.wav", "beat.wav", "notes.txt"});
        ListWindow window(false, false);
        window.list->ReadDirectory(Y(Disk()), c.filters != nullptr ? &c.filters->list : nullptr);
        // Taken before the command, so that the later comparison covers the order of the rows as
        // well as their texts.
        const Strings texts = Texts(*window.list);
        Select(*window.list, c.selected);
        std::string error;
        RunCommand(window, ListsTexts::RenameId,
                   {{"prompt", Shown<YEditTextDialog>(), [&] { Answer(c.typed); }},
                    {"refused", Shown<YMessageDialogWindow>(), [&] { error = TakeBox(); }}});
        // Unlike the prompt, this message gives both names as full paths with their extensions.
        EXPECT_EQ(error, "Could not rename file \"" + Disk() + "/" + c.selected + "\" to \"" + Disk() +
                             c.target + "\".")
            << c.name;
        EXPECT_EQ(FilesIn(), (Strings{"beat.wav", "notes.txt", "song.wav"})) << c.name;
        EXPECT_EQ(Texts(*window.list), texts) << c.name;
        EXPECT_EQ(window.list->GetSelectedFileName().ToStdUtf8(), c.selected) << c.name;
    }
}

TEST_F(FileListTest, CommandsWithoutASelectedFileSayWhatToSelect)
{
    // The top folder holds nothing but folders, so its first row is a folder; the folder named
    // empty has no rows.
    Make({"docs/", "empty/"});
    struct Case
    {
        const char* name;
        const char* folder;
        const char* command;
    };
    const Case cases[] = {
        {"Rename on a folder row", "", ListsTexts::RenameId},
        {"Delete on a folder row", "", ListsTexts::DeleteId},
        {"Rename in an empty list", "empty", ListsTexts::RenameId},
        {"Delete in an empty list", "empty", ListsTexts::DeleteId},
    };
    for (const Case& c : cases) {
        ListWindow window(true, false);
        // Nothing is selected by hand after this: the command meets the row the list starts on,
        // which is a folder, or no row at all.
        window.list->ReadDirectory(Y(Disk() + "/" + c.folder), nullptr);
        std::string told;
        // The single step expects the message straight after the click. The text check below would
        // fail if the box were the delete question.
        RunCommand(window, c.command, {{"told", Shown<YMessageDialogWindow>(), [&] { told = TakeBox(); }}});
        EXPECT_EQ(told, "Select a file first.") << c.name;
        EXPECT_TRUE(fs::is_directory(disk / "docs")) << c.name;
    }
}

TEST_F(FileListTest, TheCommandButtonsAreFlatWhenAskedAndNeverTabStops)
{
    for (const bool flat : {false, true}) {
        ListWindow window(false, false);
        // The window's own list already got normal buttons in the constructor, so a second list is
        // needed to try both values of flat.
        auto* other = new YFileListBox(&window, YString("other"), false, false);
        other->AddCommandButtons(nullptr, flat);
        for (const char* id : {ListsTexts::RenameId, ListsTexts::DeleteId}) {
            auto* button = dynamic_cast<YButton*>(Child(other, id));
            // A missing child and a child that is no button both give null here, and the test ends
            // before the pointer is used.
            ASSERT_NE(button, nullptr) << id;
            EXPECT_EQ(button->controlType,
                      static_cast<int32_t>(flat ? YControlType::NoBackground : YControlType::Button))
                << id;
            EXPECT_FALSE(button->tabStop) << id;
        }
        // The static cast relies on the loop above, which has already proved both children to be
        // buttons.
        EXPECT_EQ(static_cast<YButton*>(Child(other, ListsTexts::RenameId))->GetContent()->text.ToStdUtf8(),
                  "Rename");
        EXPECT_EQ(static_cast<YButton*>(Child(other, ListsTexts::DeleteId))->GetContent()->text.ToStdUtf8(),
                  "Delete");
    }
}

} // namespace
