// The caption buttons of the preset and clipboard managers on a window of the offscreen display:
// what each maker adds, shows, says and marks as the end of its group, what the Presets button,
// its menu and the arrows load or open, and the envelope files of the file buttons.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "audio/YEnvelope.h"
#include "core/YRandom.h"
#include "core/YTranslate.h"
#include "io/FileSystemTestSupport.h"
#include "io/YMessageService.h"
#include "lists/YFileDialog.h"
#include "lists/YMenu.h"
#include "presets/PresetTexts.h"
#include "presets/YPresetButtons.h"
#include "support/DefaultStyleWindowTest.h"
#include "support/SystemSandbox.h"
#include "windowing/YMessage.h"
#include "windowing/YWindowSystem.h"
#include "windowing/YWindows.h"
#include "xml/YXmlItem.h"

namespace {

using fstest::S;
using fstest::WriteText;
namespace P = PresetTexts;

// A model whose presets carry one attribute "v"; records what it loads.
class Target : public YObject
{
public:
    // Writes a fixed word that no preset file in these tests contains, so a preset made by Add can
    // be told from those written by the test.
    bool StorePreset(YXmlItem& preset, int32_t, YControl*, bool)
    {
        preset.SetAttribute("v", "stored");
        return true;
    }
    // Fills both vectors together, so loads[i] and contexts[i] belong to the same call. A preset
    // without "v" is recorded as an empty string.
    bool LoadPreset(YXmlItem& preset, void* context)
    {
        loads.push_back(S(preset.GetAttribute("v", YString())));
        contexts.push_back(context);
        return true;
    }
    std::vector<std::string> loads;
    std::vector<void*> contexts;
};

using Manager = YPresetManagerT<Target>;

// Keeps the order of the caption bar, so comparing the result checks the order of the buttons as
// well as their presence.
std::vector<std::string> Names(const YControl& control)
{
    std::vector<std::string> names;
    for (const auto& object : control.GetCaptionButtons()) {
        if (const auto* button = dynamic_cast<const YCaptionButton*>(object.get())) {
            names.push_back(S(button->GetName()));
        }
    }
    return names;
}

// Returns the first button with the name, or null when there is none. The clipboard test relies on
// the null to check the fields of buttons that were not asked for.
YCaptionButton* Button(const YControl& control, const char* name)
{
    for (const auto& object : control.GetCaptionButtons()) {
        auto* button = dynamic_cast<YCaptionButton*>(object.get());
        if (button != nullptr && S(button->GetName()) == name) {
            return button;
        }
    }
    return nullptr;
}

// The names of the buttons that end a group.
std::vector<std::string> GroupEnds(const YControl& control)
{
    // GapBefore is the flag that marks the end of a group; the names come out in caption order.
    std::vector<std::string> names;
    for (const auto& object : control.GetCaptionButtons()) {
        const auto* button = dynamic_cast<const YCaptionButton*>(object.get());
        if (button != nullptr && (button->flags & YCaptionButton::GapBefore) != 0) {
            names.push_back(S(button->GetName()));
        }
    }
    return names;
}

// Ties one manager to the recording target and gives it a window to put buttons on. Message
// requests go to the scripted responder, where the tests can count and read them.
class PresetButtons : public defaultwindowtest::DefaultStyleWindowTest
{
protected:
    PresetButtons()
    {
        // Both fields are filled before a test body runs, since the tests ask for the preset file
        // path and click buttons without setting them again.
        manager.typeWord = "YTest";
        manager.target = &target;
    }

    // Writes to the path the manager itself reports, so the tests do not depend on how that path
    // is formed.
    void WriteFile(const std::string& text) const { WriteText(S(manager.GetPresetFilePath()), text); }
    // The button's click as the caption bar fires it, with the posted events run afterwards.
    void Click(YCaptionButton* button)
    {
        // A failed assertion here returns from Click only; the calling test is marked as failed
        // but carries on with its next line.
        ASSERT_NE(button, nullptr);
        button->OnClick.Fire(YOnItemParams<YCaptionButton*>{nullptr, button, 0});
        Settle();
    }
    size_t Messages() const
    {
        // Counts requests of the Message type alone; other kinds of request to the responder do
        // not add to it.
        size_t count = 0;
        for (const YMessageRequest& request : responder.GetRequests()) {
            count += request.type == YMessageRequestType::Message ? 1 : 0;
        }
        return count;
    }

    // The order of these members matters, because they are destroyed from the last to the first.
    // The scope refers to the responder and the manager points to the target, so each must be
    // declared after what it uses.
    SystemSandbox sandbox;
    YScriptedResponder responder;
    YMessageResponderScope scope{responder};
    Target target;
    Manager manager;
    defaultwindowtest::Window window{300, 200};
};

TEST_F(PresetButtons, TheLabelledFormAddsPresetsAndBothArrowsAndEndsTheGroupWithNext)
{
    // The second argument asks for the labelled form with arrows, the third for menu mode, where a
    // click shows the preset menu first.
    YCaptionButton* presets = manager.CreatePresetButtons(&window, true, false);
    EXPECT_EQ(Names(window), (std::vector<std::string>{P::PresetButtonId, P::PreviousPresetId, P::NextPresetId}));
    EXPECT_EQ(GroupEnds(window), std::vector<std::string>{P::NextPresetId});
    // The returned pointer is the very button in the caption bar, not a copy.
    EXPECT_EQ(presets, Button(window, P::PresetButtonId));
    EXPECT_EQ(manager.presetButton, presets) << "the manager keeps the Presets button";

    const YContent content = presets->GetContent();
    EXPECT_EQ(S(content->text), "Presets");
    EXPECT_EQ(content->imageKind, YContentData::ImageStdIcon);
    EXPECT_EQ(content->imageId, static_cast<int32_t>(YStdIcon::Process));
    EXPECT_EQ(Button(window, P::PreviousPresetId)->GetContent()->imageId, static_cast<int32_t>(YStdIcon::Left));
    EXPECT_EQ(Button(window, P::NextPresetId)->GetContent()->imageId, static_cast<int32_t>(YStdIcon::Right));
    EXPECT_TRUE(Button(window, P::NextPresetId)->GetContent()->text.IsEmpty());

    EXPECT_EQ(S(presets->GetHelp()), P::PresetButtonHelp);
    EXPECT_EQ(S(Button(window, P::PreviousPresetId)->GetHelp()), P::PreviousPresetHelp);
    EXPECT_EQ(S(Button(window, P::NextPresetId)->GetHelp()), P::NextPresetHelp);
    for (const auto& object : window.GetCaptionButtons()) {
        const auto* button = dynamic_cast<const YCaptionButton*>(object.get());
        EXPECT_FALSE(button->IsChecked()) << S(button->GetName());
        EXPECT_EQ(button->flags & YCaptionButton::Switchable, 0) << S(button->GetName()) << " is a push button";
    }
}

TEST_F(PresetButtons, TheUnlabelledFormHasOnlyThePresetsIconMarkedAsGroupEnd)
{
    // Without the label the menu mode makes no difference to what is added, so both values must
    // give the same result. Each round has its own window, so the lists hold that round's button
    // alone.
    for (const bool useMenu : {false, true}) {
        defaultwindowtest::Window owner(200, 100);
        YCaptionButton* presets = manager.CreatePresetButtons(&owner, false, useMenu);
        EXPECT_EQ(Names(owner), std::vector<std::string>{P::PresetButtonId}) << useMenu;
        EXPECT_EQ(GroupEnds(owner), std::vector<std::string>{P::PresetButtonId}) << useMenu;
        EXPECT_TRUE(presets->GetContent()->text.IsEmpty()) << useMenu;
        EXPECT_EQ(presets->GetContent()->imageId, static_cast<int32_t>(YStdIcon::Process)) << useMenu;
        // The owner window ends with this round, so the manager must not carry its button into the
        // next one.
        manager.presetButton = nullptr;
    }
}

TEST_F(PresetButtons, TheRandomButtonIsAGroupOfItsOwnWithTextOnly)
{
    // The caption order follows the order of the calls: Random is made first and stands before the
    // preset group.
    YCaptionButton* random = manager.CreateRandomButton(&window);
    manager.CreatePresetButtons(&window, true, false);
    EXPECT_EQ(Names(window), (std::vector<std::string>{P::RandomButtonId, P::PresetButtonId, P::PreviousPresetId,
                                                       P::NextPresetId}));
    EXPECT_EQ(GroupEnds(window), (std::vector<std::string>{P::RandomButtonId, P::NextPresetId}));
    EXPECT_EQ(S(random->GetContent()->text), "Random");
    // A bitmap kind with a null bitmap means that there is no picture, which leaves the text
    // alone.
    EXPECT_EQ(random->GetContent()->imageKind, YContentData::ImageBitmap);
    EXPECT_EQ(random->GetContent()->bitmap, nullptr);
    EXPECT_EQ(S(random->GetHelp()), P::RandomButtonHelp);
}

TEST_F(PresetButtons, PresetsWithCtrlLoadsARandomPresetAndOpensNoWindow)
{
    WriteFile("<r><preset v=\"a\"/><preset v=\"b\"/><preset v=\"c\"/></r>");
    manager.CreatePresetButtons(&window, true, false);
    // The random state is shared, so setting it just before the click makes the manager's choice
    // predictable.
    YRandomState.Set(7);
    // The draw the manager's random choice takes: state 7 advanced once, modulo 3.
    const uint32_t draw = YRandom32::Advance(7) >> 16;
    // The remainder is 0, 1 or 2 and picks the preset at that position, so a remainder of 2
    // expects "c".
    const std::string expected = std::string(1, static_cast<char>('a' + draw % 3));
    // Ctrl has to be down while the click is handled, so the key is held around the whole of Click
    // and released before the second click.
    display.PressKey(VK_CONTROL);
    Click(manager.presetButton);
    display.ReleaseKey(VK_CONTROL);
    EXPECT_EQ(target.loads, std::vector<std::string>{expected});
    EXPECT_EQ(target.contexts, std::vector<void*>{&window}) << "the owner is the load's context";
    EXPECT_EQ(manager.presetWindow, nullptr);

    // The load count stays at the 1 left by the Ctrl click, which shows that this click added
    // none.
    Click(manager.presetButton);
    EXPECT_EQ(target.loads.size(), 1u) << "without Ctrl nothing is loaded";
    EXPECT_NE(manager.presetWindow, nullptr) << "without Ctrl the preset window opens";
}

// The manager keeps one window: each click makes a new one and deletes the one before (a window
// left behind shows as a leak in the sanitizer runs).
TEST_F(PresetButtons, TwoClicksOnPresetsLeaveOneWindow)
{
    manager.CreatePresetButtons(&window, true, false);
    Click(manager.presetButton);
    ASSERT_NE(manager.presetWindow, nullptr);
    Click(manager.presetButton);
    EXPECT_NE(manager.presetWindow, nullptr);
    // The flag still holds after the second click, so the manager owns the replacement window too.
    EXPECT_TRUE(manager.ownsPresetWindow);
    EXPECT_TRUE(target.loads.empty());
}

// The preset menu runs modally; its steps find it as the foreground window, note its rows and
// choose a row by position, or close it without a choice for a negative position.
class PresetMenus : public PresetButtons
{
protected:
    // One noted menu row: the value that identifies the entry and the text it shows.
    struct Row
    {
        int32_t value;
        std::string text;
    };

    // Gives null when the foreground control is not a menu or the menu is not visible. It serves
    // both as the condition a step waits for and as the check that no menu is open.
    static YMenu* OpenMenu()
    {
        YWindowSystem* system = YGetWindows()->GetWindowSystem();
        auto* menu = dynamic_cast<YMenu*>(system->GetForegroundControl());
        return menu != nullptr && menu->IsWindowVisible() ? menu : nullptr;
    }
    // Answers the next menu with the row at the position; rows are noted in seen.
    void Answer(int32_t position)
    {
        // Answer has to be called before the menu is shown, because showing it does not return
        // until the menu closes. It only prepares the step, and clearing the list here drops the
        // rows of the menu before.
        seen.clear();
        Steps({{"menu shown", [] { return OpenMenu() != nullptr; },
                [this, position] {
                    YMenu* menu = OpenMenu();
                    // The rows are noted before the choice is made, since choosing or cancelling
                    // ends the menu.
                    for (int32_t i = 0; i < menu->GetItemCount(); ++i) {
                        const YContent content = menu->GetItem(i)->GetContent(menu, 0);
                        // A row without content is noted with an empty text, so its value still
                        // keeps its place in the list.
                        seen.push_back({menu->GetItem(i)->value, content.IsNull() ? std::string() : S(content->text)});
                    }
                    // Positions count from zero over all rows, fixed entries included. With one
                    // preset, 0 is the preset, 1 is Add, 2 is Presets and 3 is Close.
                    if (position < 0) {
                        menu->Cancel();
                    } else {
                        // ChooseCurrent acts on the selected row, so the selection must be set
                        // first.
                        menu->SetSelected(position, false);
                        menu->ChooseCurrent();
                    }
                }}});
    }
    std::vector<int32_t> Values() const
    {
        std::vector<int32_t> values;
        for (const Row& row : seen) {
            values.push_back(row.value);
        }
        return values;
    }
    // Returns 0 when nothing more is to be opened, 1 when the preset window is wanted and -1 for
    // Edit. Settle runs what the choice has posted, so the loads can be checked straight after the
    // call.
    int32_t Show(bool withEdit = false)
    {
        const int32_t result = manager.ShowPresetMenu(&window, withEdit, YString("about"), YString("closing"));
        Settle();
        return result;
    }

    // Holds the rows of the last answered menu; the step prepared by Answer fills it while the
    // menu is open.
    std::vector<Row> seen;
};

// The fixed entries have values far above the presets, which are numbered 0, 1, 2 and so on. Close
// has the value -1.
constexpr int32_t AddValue = 100000;
constexpr int32_t PresetsValue = 100001;
constexpr int32_t EditValue = 100002;

TEST_F(PresetMenus, PresetsOnlyInsideFoldersLeaveTheFixedEntries)
{
    // The only preset lies in a folder, so the menu has no preset rows, yet it still opens with
    // Add, Presets and Close.
    WriteFile("<r><Directory Name=\"d\"><preset v=\"a\"/></Directory></r>");
    Answer(-1);
    EXPECT_EQ(Show(), 0);
    EXPECT_EQ(Values(), (std::vector<int32_t>{AddValue, PresetsValue, -1}));
    EXPECT_TRUE(target.loads.empty());
}

TEST_F(PresetMenus, TheChosenEntryListsAndAppliesTheRootsOwnPresets)
{
    // Folders before and between the root's presets; a preset inside a folder is not listed.
    WriteFile("<r><Directory Name=\"d\"><preset name=\"in\" v=\"in\"/></Directory>"
              "<preset name=\"one\" v=\"a\"/><Directory Name=\"e\"/><PRESET name=\"two\" v=\"b\"/></r>");
    // Position 1 is the second preset of the root, "two" with the value "b". Its element is
    // written PRESET, so the match does not depend on case, and the preset inside folder "d" takes
    // up no position.
    Answer(1);
    EXPECT_EQ(Show(), 0);
    // An assertion rather than an expectation, because the lines below index the first two rows.
    ASSERT_EQ(Values(), (std::vector<int32_t>{0, 1, AddValue, PresetsValue, -1}));
    EXPECT_EQ(seen[0].text, "one") << "named families show the caption";
    EXPECT_EQ(seen[1].text, "two");
    EXPECT_EQ(target.loads, std::vector<std::string>{"b"});
    EXPECT_EQ(target.contexts, std::vector<void*>{&window}) << "the owner is the load's context";
}

TEST_F(PresetMenus, EachAnswerGivesItsResult)
{
    // One answer to the menu: the row chosen, the result ShowPresetMenu must return and the row
    // values the menu must have had.
    struct Case
    {
        const char* name;
        bool withEdit;
        int32_t position;
        int32_t result;
        std::vector<int32_t> values;
    };
    const std::vector<int32_t> plain{0, AddValue, PresetsValue, -1};
    // Edit goes in before Close and moves it from position 3 to 4, so position 3 means Close in
    // the plain menu and Edit in this one.
    const std::vector<int32_t> edit{0, AddValue, PresetsValue, EditValue, -1};
    const Case cases[] = {
        {"no choice", false, -1, 0, plain},  {"Close", false, 3, 0, plain},
        {"Presets", false, 2, 1, plain},     {"Edit between Presets and Close", true, 3, -1, edit},
        {"Close after Edit", true, 4, 0, edit},
    };
    for (const Case& c : cases) {
        // The file is written afresh for each case and compared at the end, which shows that none
        // of these answers changes it.
        WriteFile("<r><preset v=\"a\"/></r>");
        Answer(c.position);
        EXPECT_EQ(Show(c.withEdit), c.result) << c.name;
        EXPECT_EQ(Values(), c.values) << c.name;
        // The list is not cleared between cases, so a load in an earlier case would show up in the
        // later ones as well.
        EXPECT_TRUE(target.loads.empty()) << c.name;
        EXPECT_EQ(fstest::ReadText(S(manager.GetPresetFilePath())), "<r><preset v=\"a\"/></r>") << c.name;
    }
}

TEST_F(PresetMenus, AddStoresTheSettingsAsANewPreset)
{
    WriteFile("<r><preset v=\"a\"/></r>");
    // Row 0 is the preset "a" from the file, so row 1 is Add.
    Answer(1);
    EXPECT_EQ(Show(), 0);
    YXmlItem document;
    // Reads the file back from disk, so the check covers the saving and not just the manager's
    // state in memory.
    document.LoadFromFile(manager.GetPresetFilePath());
    std::vector<std::string> stored;
    YXmlItemIterator presets(&document, YString(P::PresetElement));
    for (YXmlItem* preset = presets.Next(); preset != nullptr; preset = presets.Next()) {
        stored.push_back(S(preset->GetAttribute("v", YString())));
    }
    // The new preset goes after the existing one; its value is the word that Target::StorePreset
    // writes.
    EXPECT_EQ(stored, (std::vector<std::string>{"a", "stored"}));
    EXPECT_TRUE(target.loads.empty());
}

TEST_F(PresetMenus, AFileThatCannotBeReadShowsNoMenu)
{
    // The missing file must come first, since the second round leaves a file behind. No answer is
    // prepared, because no menu is expected to open.
    for (const char* file : {static_cast<const char*>(nullptr), "\x01 not a document"}) {
        if (file != nullptr) {
            WriteFile(file);
        }
        // The same result as choosing Presets, so a caller in menu mode goes on to open the preset
        // window in both cases.
        EXPECT_EQ(Show(), 1) << (file == nullptr ? "missing" : "not XML");
        EXPECT_EQ(OpenMenu(), nullptr);
    }
}

// A family that draws pictures gets its preview operation called for each entry.
class PictureTarget : public Target
{
public:
    // Puts the preset's value in the text, so a row made here reads "picture a" and cannot be
    // mistaken for a caption. The control passed in is noted for each call.
    bool CreatePresetPreview(YXmlItem& preset, YContent& content, YControl* showing)
    {
        content = YContent::FromText(YString::Concat(YString("picture "), preset.GetAttribute("v", YString())), 0);
        owners.push_back(showing);
        return true;
    }
    std::vector<YControl*> owners;
};

TEST_F(PresetMenus, FamiliesWithPicturesShowThemInsteadOfCaptions)
{
    PictureTarget pictures;
    YPresetManagerT<PictureTarget> pictureManager;
    pictureManager.typeWord = "YPicture";
    pictureManager.target = &pictures;
    WriteText(S(pictureManager.GetPresetFilePath()), "<r><preset name=\"n\" v=\"a\"/><preset v=\"b\"/></r>");
    // The step looks for the foreground menu and not for a certain manager, so it also answers the
    // menu of this second one.
    Answer(-1);
    EXPECT_EQ(pictureManager.ShowPresetMenu(&window, false, YString("about"), YString("closing")), 0);
    Settle();
    ASSERT_GE(seen.size(), 2u);
    // This preset has the name "n", yet the row shows the picture's text: the preview takes the
    // place of the caption.
    EXPECT_EQ(seen[0].text, "picture a");
    EXPECT_EQ(seen[1].text, "picture b");
    // One call for each of the two presets, both given the menu's owner; the fixed entries ask for
    // no preview.
    EXPECT_EQ(pictures.owners, (std::vector<YControl*>{&window, &window}));
}

// Menu mode: Presets in the menu or a file the menu cannot read opens the preset window; a preset,
// Add or Close opens nothing.
TEST_F(PresetMenus, MenuModeOpensThePresetWindowOnlyWhenTheMenuAsks)
{
    struct Case
    {
        const char* name;
        const char* file;
        int32_t position; // no menu: ignored
        bool window;
        std::vector<std::string> loads;
    };
    const Case cases[] = {
        {"a preset", "<r><preset v=\"a\"/></r>", 0, false, {"a"}},
        {"Add", "<r><preset v=\"a\"/></r>", 1, false, {}},
        {"Presets", "<r><preset v=\"a\"/></r>", 2, true, {}},
        {"Close", "<r><preset v=\"a\"/></r>", 3, false, {}},
        {"no file", nullptr, 0, true, {}},
    };
    for (const Case& c : cases) {
        defaultwindowtest::Window owner(200, 100);
        // Removes the file of the round before, so that the last case really finds none. In the
        // first round there is nothing to remove and the failed call is ignored.
        std::remove(S(manager.GetPresetFilePath()).c_str());
        if (c.file != nullptr) {
            WriteFile(c.file);
            // An answer is prepared only when there is a file. Without one no menu opens, and the
            // step would be left waiting.
            Answer(c.position);
        }
        // Loads and window pointer are reset so that the checks below see only what this case's
        // click did.
        target.loads.clear();
        manager.presetWindow = nullptr;
        manager.CreatePresetButtons(&owner, true, true);
        Click(manager.presetButton);
        EXPECT_EQ(manager.presetWindow != nullptr, c.window) << c.name;
        EXPECT_EQ(target.loads, c.loads) << c.name;
        if (manager.presetWindow != nullptr) {
            // The window is deleted while its owner still exists, and the pointer is cleared so
            // that the manager does not use or delete it again in the next round.
            delete static_cast<YControl*>(manager.presetWindow);
            manager.presetWindow = nullptr;
        }
        manager.presetButton = nullptr;
    }
}

TEST_F(PresetButtons, TheArrowsWrapAroundThePresetOrder)
{
    WriteFile("<r><preset v=\"a\"/><preset v=\"b\"/><preset v=\"c\"/></r>");
    manager.CreatePresetButtons(&window, true, false);
    YCaptionButton* previous = Button(window, P::PreviousPresetId);
    YCaptionButton* next = Button(window, P::NextPresetId);
    // The index starts at 0. Previous wraps to 2 and loads "c", then the three Next clicks go to
    // 0, 1 and 2 and load "a", "b" and "c".
    Click(previous);
    Click(next);
    Click(next);
    Click(next);
    EXPECT_EQ(target.loads, (std::vector<std::string>{"c", "a", "b", "c"}))
        << "previous on the first loads the last, next on the last the first";
    EXPECT_EQ(manager.currentPresetIndex, 2);
    EXPECT_EQ(target.contexts.front(), &window);
}

TEST_F(PresetButtons, AnEmptyOrUnreadableFileMakesTheArrowsDoNothing)
{
    struct Case
    {
        const char* name;
        const char* file; // null: no file
    };
    // The case without a file has to stay first: the loop removes nothing, so the file of one case
    // remains until the next overwrites it. The second case has a readable document whose only
    // element is a folder.
    const Case cases[] = {{"no file", nullptr}, {"no presets", "<r><Directory Name=\"x\"/></r>"},
                          {"not XML", "\x01\x02 not a document"}};
    for (const Case& c : cases) {
        defaultwindowtest::Window owner(200, 100);
        if (c.file != nullptr) {
            WriteFile(c.file);
        }
        manager.currentPresetIndex = 0;
        manager.CreatePresetButtons(&owner, true, false);
        Click(Button(owner, P::PreviousPresetId));
        Click(Button(owner, P::NextPresetId));
        EXPECT_TRUE(target.loads.empty()) << c.name;
        // With no presets there is no range to wrap around in, so both arrows must leave the index
        // as it was.
        EXPECT_EQ(manager.currentPresetIndex, 0) << c.name;
        EXPECT_EQ(Messages(), 0u) << c.name << ": nothing is shown";
        EXPECT_EQ(manager.presetWindow, nullptr) << c.name;
    }
}

TEST_F(PresetButtons, TheClipboardButtonsAreMadeAsAskedAndTheLastEndsTheGroup)
{
    struct Case
    {
        const char* name;
        bool clipboard, files;
        std::vector<std::string> names;
        std::vector<std::string> ends;
    };
    // The last button made ends the group: Paste when the clipboard pair stands alone, Save as
    // soon as the file buttons follow. With neither pair the window gets no buttons.
    const Case cases[] = {
        {"neither", false, false, {}, {}},
        {"clipboard", true, false, {P::CopyButtonId, P::PasteButtonId}, {P::PasteButtonId}},
        {"files", false, true, {P::LoadButtonId, P::SaveButtonId}, {P::SaveButtonId}},
        {"both", true, true, {P::CopyButtonId, P::PasteButtonId, P::LoadButtonId, P::SaveButtonId}, {P::SaveButtonId}},
    };
    for (const Case& c : cases) {
        defaultwindowtest::Window owner(200, 100);
        YEnvelope envelope;
        // Declared after the window and the envelope, so it is destroyed before both while its
        // owner and target still exist.
        YClipboardManagerT<YEnvelope> clipboard;
        clipboard.Attach(&envelope, YString("Envelope"), YString("Envelope"), "yenvelope", YString(), YString(), true);
        clipboard.CreateButtons(&owner, c.clipboard, c.files);
        EXPECT_EQ(Names(owner), c.names) << c.name;
        EXPECT_EQ(GroupEnds(owner), c.ends) << c.name;
        EXPECT_EQ(clipboard.ownerControl, &owner) << c.name;
        // For a pair that was not asked for, Button gives null, so these four lines also check
        // that the matching field is null.
        EXPECT_EQ(clipboard.copyButton, Button(owner, P::CopyButtonId)) << c.name;
        EXPECT_EQ(clipboard.pasteButton, Button(owner, P::PasteButtonId)) << c.name;
        EXPECT_EQ(clipboard.loadButton, Button(owner, P::LoadButtonId)) << c.name;
        EXPECT_EQ(clipboard.saveButton, Button(owner, P::SaveButtonId)) << c.name;
        for (const std::string& name : c.names) {
            EXPECT_TRUE(Button(owner, name.c_str())->GetHelp().IsEmpty()) << c.name << " " << name;
        }
    }
}

TEST_F(PresetButtons, AttachTakesTheFileTextsAndClearsTheOwner)
{
    YEnvelope envelope;
    YClipboardManagerT<YEnvelope> clipboard;
    // Set to a window first, so that the null at the end shows that Attach cleared it. Buttons
    // must therefore be created after Attach, as CreateButtons is what sets the owner.
    clipboard.ownerControl = &window;
    clipboard.Attach(&envelope, YString("Envelope"), YString("Envelope files"), "yenvelope", YString("three"),
                     YString("four"), true);
    EXPECT_EQ(clipboard.target, &envelope);
    EXPECT_EQ(S(clipboard.formatName), "Envelope");
    EXPECT_EQ(S(clipboard.fileTypeText), "Envelope files");
    EXPECT_STREQ(clipboard.fileTypeWord, "yenvelope");
    EXPECT_EQ(S(clipboard.fileText1), "three");
    EXPECT_EQ(S(clipboard.fileText2), "four");
    EXPECT_TRUE(clipboard.updateOwnerAfterPaste);
    EXPECT_EQ(clipboard.ownerControl, nullptr);
}

// The file buttons of an envelope's clipboard manager, answered through the file dialog's script.
class EnvelopeFiles : public PresetButtons
{
protected:
    EnvelopeFiles()
    {
        // Attach comes before CreateButtons because it resets the owner control that CreateButtons
        // fills in.
        clipboard.Attach(&envelope, YString("Envelope"), YString("Envelope"), "yenvelope", YString(), YString(),
                         true);
        clipboard.CreateButtons(&window, false, true);
        // Three points and a MaxY of 3.0 are the known state; the failing loads are checked
        // against it.
        envelope.points.Add(Point(0.0, 0.25));
        envelope.points.Add(Point(0.4, 0.9));
        envelope.points.Add(Point(1.0, 0.5));
        envelope.MaxY = 3.0;
    }
    static YEnvelopePoint* Point(double x, double y)
    {
        auto* point = new YEnvelopePoint();
        point->X = x;
        point->Y = y;
        return point;
    }
    // Copies the coordinates out, so a list taken before a load stays valid and can be compared
    // with the envelope afterwards.
    static std::vector<std::pair<double, double>> Points(const YEnvelope& e)
    {
        std::vector<std::pair<double, double>> points;
        for (int32_t i = 0; i < e.points.GetCount(); ++i) {
            points.emplace_back(e.points[i]->X, e.points[i]->Y);
        }
        return points;
    }
    // Only names the folder; a test that saves into it has to create it first.
    std::string Folder() const { return sandbox.Root() + "/files"; }
    // Gathers the error messages in the order they were requested, so the last element is the
    // newest. They add up over the whole test.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> texts;
        for (const YMessageRequest& request : responder.GetRequests()) {
            if (request.type == YMessageRequestType::Message && request.kind == YMessageKind::Error) {
                texts.push_back(S(request.text));
            }
        }
        return texts;
    }

    // Each click on a file button needs its answer queued beforehand, as the dialog takes it from
    // this script.
    YFileDialogScript dialogs;
    YEnvelope envelope;
    YClipboardManagerT<YEnvelope> clipboard;
};

TEST_F(EnvelopeFiles, ASavedEnvelopeLoadsBackEqualAndTheDialogsAreNamedByTheFormat)
{
    // A save into a folder that does not exist ends in an error message, so the folder is made
    // first.
    std::filesystem::create_directories(Folder());
    const auto saved = Points(envelope);
    // A name without the filter's extension gets it.
    dialogs.AnswerPath(fstest::Y(Folder() + "/env"));
    Click(clipboard.saveButton);
    const std::string path = Folder() + "/env.yenvelope";
    const std::string bytes = fstest::ReadText(path);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x78) << "the file is a zlib stream";

    YEnvelope other;
    // The load goes into a fresh, empty envelope, so the points found there can only come from the
    // file.
    clipboard.target = &other;
    int32_t changes = 0;
    // A local struct cannot use the test's local variables directly, so it is given a pointer to
    // the counter.
    struct Counter : YEventTarget
    {
        int32_t* count;
        void On(YOnNotifyParams&) { ++*count; }
    } counter;
    counter.count = &changes;
    // Connected after the save, so the count of 1 belongs to the load alone.
    clipboard.changeEvent.Connect(&counter, &Counter::On);
    dialogs.AnswerPath(fstest::Y(path));
    Click(clipboard.loadButton);
    // The doubles are compared exactly, so values such as 0.4 and 0.9 must come through the file
    // without any rounding.
    EXPECT_EQ(Points(other), saved);
    EXPECT_EQ(changes, 1) << "a load posts the change event as a paste does";
    EXPECT_TRUE(Errors().empty());

    const std::vector<YFileDialogRequest> requests = dialogs.GetRequests();
    // The requests are in the order of the clicks: the save is at 0 and the load at 1.
    ASSERT_EQ(requests.size(), 2u);
    for (const YFileDialogRequest& request : requests) {
        EXPECT_EQ(S(request.identifier), "Envelopeio");
        ASSERT_EQ(request.filters.size(), 1u);
    }
    EXPECT_TRUE(requests[0].saveMode);
    EXPECT_EQ(S(requests[0].caption), "Save");
    EXPECT_FALSE(requests[1].saveMode);
    EXPECT_EQ(S(requests[1].caption), "Load");
}

TEST_F(EnvelopeFiles, PlainXmlUnderAnyRootLoads)
{
    const std::string path = sandbox.Root() + "/plain.xml";
    // The file is neither compressed nor named after the format at its root, so the loader must
    // accept both. The two points replace the fixture's three, and MaxY goes from 3 to 2.
    WriteText(path, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Anything MaxY=\"2\">"
                    "<Point X=\"0\" Y=\"0.5\"/><Point X=\"1\" Y=\"0.75\"/></Anything>");
    dialogs.AnswerPath(fstest::Y(path));
    Click(clipboard.loadButton);
    EXPECT_EQ(Points(envelope), (std::vector<std::pair<double, double>>{{0.0, 0.5}, {1.0, 0.75}}));
    EXPECT_EQ(envelope.MaxY, 2.0);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(EnvelopeFiles, AFileThatCannotBeReadIsReportedAndLeavesTheEnvelope)
{
    // The flag tells a missing file from an empty one, as both have an empty text.
    struct Case
    {
        const char* name;
        bool exists;
        std::string text;
    };
    // The "cut short" text breaks off inside a point. The zlib text is given its length of 8
    // because it contains zero bytes; without the length the string would end after the first
    // three.
    const Case cases[] = {{"missing", false, ""},
                          {"not XML", true, "\x01\x02 nothing"},
                          {"cut short", true, "<Envelope><Point X=\"0\""},
                          {"empty", true, ""},
                          {"blanks only", true, " \r\n"},
                          {"a declaration only", true, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"},
                          // python3: zlib.compress(b"", 9)
                          {"zlib of nothing", true, std::string("\x78\xda\x03\x00\x00\x00\x00\x01", 8)}};
    const auto before = Points(envelope);
    for (const Case& c : cases) {
        const std::string path = sandbox.Root() + "/bad.yenvelope";
        // All cases share one path, so the file of the case before is removed; otherwise "missing"
        // would depend on its place in the list.
        std::remove(path.c_str());
        if (c.exists) {
            WriteText(path, c.text);
        }
        // Errors add up over the cases, so each is checked as exactly one more than before. The
        // assertion also makes sure that the list has a last element to read.
        const size_t shown = Errors().size();
        dialogs.AnswerPath(fstest::Y(path));
        Click(clipboard.loadButton);
        ASSERT_EQ(Errors().size(), shown + 1) << c.name;
        EXPECT_EQ(Errors().back(), "Error loading file \"" + path + "\".") << c.name;
        // A failed load must change neither the points nor MaxY, even when the text has the
        // beginning of an envelope.
        EXPECT_EQ(Points(envelope), before) << c.name;
        EXPECT_EQ(envelope.MaxY, 3.0) << c.name;
    }
}

TEST_F(EnvelopeFiles, ACancelledDialogDoesNothing)
{
    // One answer is queued for each click, and the two requests counted below show that both
    // dialogs were really opened.
    dialogs.AnswerCancel();
    Click(clipboard.saveButton);
    dialogs.AnswerCancel();
    Click(clipboard.loadButton);
    EXPECT_EQ(dialogs.GetRequests().size(), 2u);
    // Looks at all requests and not just errors, so a cancelled dialog may not ask or tell the
    // user anything.
    EXPECT_TRUE(responder.GetRequests().empty());
    EXPECT_EQ(envelope.points.GetCount(), 3);
}

TEST_F(EnvelopeFiles, ASaveThatCannotWriteIsReported)
{
    // The folder is not created, so the file cannot be opened for writing. The name already has
    // the extension, so the path in the message is the one given to the dialog.
    const std::string path = sandbox.Root() + "/no such folder/env.yenvelope";
    dialogs.AnswerPath(fstest::Y(path));
    Click(clipboard.saveButton);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Error saving file \"" + path + "\"."});
}

} // namespace
