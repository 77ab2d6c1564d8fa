// The style configuration windows on the offscreen display with the built-in default style: colour
// changes that every window of the style follows, Cancel putting the opening style back, presets,
// loading and saving a style file, the textured window's style files and size factors, and the
// damaged files that must leave the style as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "controls/YContent.h"
#include "controls/YLayoutGrid.h"
#include "controls/YPanel.h"
#include "controls/YStatic.h"
#include "io/YMemoryStream.h"
#include "io/YMessageService.h"
#include "io/YResourceLibrary.h"
#include "io/YStdFileStream.h"
#include "lists/DialogTestSupport.h"
#include "lists/YDialogResponder.h"
#include "lists/YFileDialog.h"
#include "lists/YFileSelector.h"
#include "lists/YListBox.h"
#include "styles/StylesTexts.h"
#include "styles/YCaptionButton.h"
#include "styles/YStyleConfiguration.h"
#include "styles/YTexturedStyle.h"
#include "support/DrawingTestSupport.h"
#include "support/WindowSystemTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YColorControls.h"
#include "widgets/YValueControls.h"
#include "windowing/YBitmap.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YFontEngine.h"
#include "xml/YValueUnits.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

YString Y(const std::string& text)
{
    return YString::FromUtf8(text);
}

std::string Text(const YString& text)
{
    return text.ToStdUtf8();
}

// A window of the style with a panel and a button, placed by its layouts.
class StyledWindow : public YControl
{
public:
    // The tests open this window beside the configuration window to see whether a style change
    // reaches a window that took no part in it; they compare its picture and the button's
    // minimalHeight.
    StyledWindow() : YControl(nullptr, YString("styled"))
    {
        CreateTopLevelWindow(nullptr, "styled", 1, YPoint{40, 40}, YWindowSize{220, 140}, 0);
        moveToScreenCenter = false;
        autoSaveState = false;
        panel = new YPanel(this, YString("panel"), true);
        button = new YButton(this, YString("button"), YContent::FromText(YString("Apply"), 0));
        auto* layout = new YLayoutGrid(this, 1);
        layout->AddControl(panel);
        layout->AddControl(button);
    }
    YPanel* panel;
    YButton* button;
};

// The style under test is the window system's own, so a change made through a configuration window
// affects the other windows too. Style files live in a folder of the sandbox, and a scripted
// responder answers the file requests and records the messages. Tests compare three views of the
// style: its main colours, its definition written out as bytes, and the pixels of an open window.
class StyleConfigurationTest : public dialogtest::DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The cast is unchecked and relies on the window system having been set up with a textured
        // style. The fixture borrows the pointer and does not delete it.
        style = static_cast<YTexturedStyle*>(windows->GetStyle());
        folder = sandbox.Path() + "/styles";
        fs::create_directories(folder);
        style->SetStylesDirectoryOverride(Y(folder));
        // The definition holds its size factors, as every settings load leaves it: a definition
        // put back is then the same byte for byte.
        YXmlItem settings;
        style->SaveSettings(settings);
        // The call names the base class, so an override in the textured style is not run, unlike
        // in Choose, which goes through the style's own version to pick a file. ParseDefinition
        // follows so that the style works from what was just loaded.
        style->YBaseStyle::LoadSettings(settings);
        style->ParseDefinition(windows);
    }

    // The style file as the style would write it now.
    Bytes Definition()
    {
        // Writes the definition to memory and returns a copy of the bytes, since the block belongs
        // to the local stream. Equal bytes before and after are how the tests show that a refusal,
        // a cancel or a reload left the whole definition alike, beyond the few values they check
        // by name.
        YMemoryStream memory;
        style->SaveDefinition(memory);
        const uint8_t* data = memory.GetSharedBlock().GetData();
        return Bytes(data, data + memory.GetSize());
    }
    // A style file in the folder: the style's own, its definition changed by the edit.
    std::string WriteStyleFile(const std::string& name, const std::function<void(YXmlItem&)>& edit)
    {
        // The style's bytes are read into a separate library and the edit works on that library's
        // root, so the style in use keeps its definition while the file gets a changed one. With
        // an empty edit the file holds the style as it stands.
        const Bytes bytes = Definition();
        YMemoryStream memory;
        memory.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
        // Writing leaves the position at the end; without going back to the start the library
        // would find nothing to read.
        memory.Seek(0, YStream::FromStart);
        YResourceLibrary library;
        library.LoadFromStream(memory);
        edit(library.GetIndexRoot());
        const std::string path = folder + "/" + name;
        YStdFileStream file(Y(path), YStdFileStream::OpenReadWrite | YStdFileStream::OpenCreate);
        library.Save(file);
        return path;
    }
    // Puts raw bytes in the folder, for files that are not a whole style file. The ofstream is a
    // temporary, so it is flushed and closed at the end of its statement and the file is complete
    // when the path is returned.
    std::string WriteBytes(const std::string& name, const Bytes& bytes)
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // A file that cannot be opened yields an empty vector, so a missing save shows up as a failed
    // comparison with the definition.
    static Bytes ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The window's size and pixels as drawn now.
    using Pixels = std::vector<uint32_t>;
    // Runs the display until nothing is left to do and then takes the picture, for use outside a
    // modal run. A scripted step takes PictureNow instead, which handles the pending messages
    // alone.
    Pixels Picture(YControl& window)
    {
        display.RunUntilIdle();
        return PictureNow(window);
    }
    // Inside a step of a modal run: no loop of its own.
    Pixels PictureNow(YControl& window)
    {
        system->ProcessPendingMessages();
        YBitmap picture;
        EXPECT_TRUE(system->CaptureWindowImage(&window, picture));
        // Width and height stand in front of the pixels, so a window whose size changed gives a
        // different vector even when the pixel count agrees, as with 2 by 6 and 3 by 4.
        Pixels pixels{static_cast<uint32_t>(picture.GetWidth()), static_cast<uint32_t>(picture.GetHeight())};
        for (int32_t y = 0; y < picture.GetHeight(); ++y) {
            for (int32_t x = 0; x < picture.GetWidth(); ++x) {
                pixels.push_back(drawingtest::PixelAt(picture, x, y));
            }
        }
        return pixels;
    }
    // Used inside EXPECT_TRUE and EXPECT_FALSE, so a failure reports a boolean and the message
    // beside it instead of listing pixel values.
    static bool Same(const Pixels& a, const Pixels& b) { return a == b; }
    void Open(YControl& window)
    {
        window.Show(nullptr);
        Settle();
    }
    // The text is two hex digits each for red, green, blue and alpha: 30, 30, 220 at full opacity
    // reads "1E1EDCFF".
    std::string MainColor(size_t i) { return Text(style->mainColors[i].ToHexText()); }
    std::vector<std::string> MainColors() { return {MainColor(0), MainColor(1), MainColor(2), MainColor(3)}; }
    // A colour chosen as the colour button would: the button's variable, then its notification.
    static void PostColor(YBaseStyleConfiguration& window, int32_t index, YColor color)
    {
        // The messages have to be handled before the outcome can be seen: ChooseColor settles at
        // once, while scripted steps post here and read the colours in a later step, since a step
        // of a modal run must not start a loop of its own.
        window.GetColorButton(index)->SetColor(YValueRef<YColor>(color));
        window.GetColorButton(index)->PostNotify();
    }
    void ChooseColor(YBaseStyleConfiguration& window, int32_t index, YColor color)
    {
        PostColor(window, index, color);
        Settle();
    }
    // The last message the service was asked to show, "" when none.
    std::string LastError()
    {
        std::string text;
        // Walks the whole record and keeps the latest message, so file open and save requests
        // before or after it do not count.
        for (const YMessageRequest& request : responder.GetRequests()) {
            if (request.type == YMessageRequestType::Message) {
                text = Text(request.text);
            }
        }
        return text;
    }

    YTexturedStyle* style = nullptr;
    std::string folder;
    // Declared before the scope that refers to it: members are built in this order and destroyed
    // in reverse, so the scope ends while the responder still exists.
    YScriptedResponder responder;
    YMessageResponderScope scope{responder};
};

TEST_F(StyleConfigurationTest, TheBaseWindowShowsTheColourButtonsAndItsFourButtons)
{
    YBaseStyleConfiguration window(nullptr, style);
    EXPECT_EQ(Text(window.GetId()), "YBaseStyleConfiguration");
    EXPECT_EQ(Text(window.caption), "Style configuration");
    EXPECT_TRUE(window.autoSaveState);
    EXPECT_FALSE(window.saveSubControlState);

    const char* labels[] = {"General control background", "Control title background", "Background of editors",
                            "Highlight of selectors"};
    for (int32_t i = 0; i < 4; ++i) {
        YColorSelectButton* button = window.GetColorButton(i);
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(Text(button->GetId()), "maincoloreditor" + std::to_string(i));
        EXPECT_EQ(Text(button->caption), "Main color " + std::to_string(i));
        EXPECT_EQ(button->captionType, 2);
        EXPECT_EQ(Text(button->GetHelp()),
                  "<name>Color button</name> shows a color editor to configure particular color.");
        EXPECT_EQ(button->minimalClientHeight, 32);
        EXPECT_FALSE(button->enableSaveState) << "the colours stay out of the window's state file";
        EXPECT_EQ(Text(button->GetColor().ToHexText()), MainColor(static_cast<size_t>(i)));
        // In this window the labels are direct children of the window, so a search one level deep
        // finds them; the match is on the text, and the position does not matter.
        bool found = false;
        for (YControl* child : window.GetChildren()) {
            auto* text = dynamic_cast<YStatic*>(child);
            found = found || (text != nullptr && Text(text->GetContent().GetText()) == labels[i]);
        }
        EXPECT_TRUE(found) << labels[i];
    }

    struct Expected
    {
        const char* id;
        const char* help;
        // Differs from ShowConfiguration's result, which follows whether something changed: in the
        // tests below that is 1 after a cancel with changes and 0 after an untouched ok.
        int32_t modalValue;
    };
    const Expected buttons[] = {
        {"loaddef", "<name>Load definition button</name> loads style resource from a file.", 0},
        {"savedef", "<name>Save definition button</name> saves current style resource into a file.", 0},
        {"ok", "<name><img icon=ok> button</name> accepts the settings and closes the window.", 1},
        {"cancel", "<name><img icon=cancel> button</name> cancels any changes.", 0},
    };
    std::vector<std::string> order;
    for (YControl* child : window.GetChildren()) {
        // Colour buttons pass the cast to YButton as well, so they are filtered out by their own
        // type and the order of the remaining buttons is what gets compared.
        if (dynamic_cast<YButton*>(child) != nullptr && dynamic_cast<YColorButton*>(child) == nullptr) {
            order.push_back(Text(child->GetId()));
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"loaddef", "savedef", "ok", "cancel"}));
    for (const Expected& e : buttons) {
        YButton* button = nullptr;
        for (YControl* child : window.GetChildren()) {
            if (Text(child->GetId()) == e.id) {
                button = dynamic_cast<YButton*>(child);
            }
        }
        ASSERT_NE(button, nullptr) << e.id;
        EXPECT_EQ(Text(button->GetHelp()), e.help) << e.id;
        EXPECT_EQ(button->GetModalValue(), e.modalValue) << e.id;
    }
}

TEST_F(StyleConfigurationTest, CancelAfterSeveralColourChangesPutsTheOpeningColoursBackAndRedrawsTheWindows)
{
    StyledWindow other;
    Open(other);
    // The picture, the colours and the definition are taken before the script starts, as the
    // window changes the style while it is still open.
    const Pixels before = Picture(other);
    const std::vector<std::string> opening = MainColors();
    const Bytes openingDefinition = Definition();

    Pixels changed;
    std::vector<std::string> whileOpen;
    // Returns a step that finds the window when it runs, because the window does not exist yet
    // while the script is being put together. Index and colour are captured by value since the
    // step outlives this call.
    const auto post = [this](int32_t index, YColor color) {
        return [this, index, color] { PostColor(*Find<YBaseStyleConfiguration>(), index, color); };
    };
    // Button 0 is changed twice, to C81E1EFF and then to 1E1EDCFF. Undoing just the last change
    // would leave it red, so the cancel has to go back to the colours the window opened with.
    Steps({{"first red", Shown<YBaseStyleConfiguration>(), post(0, YColor::FromRGBA(200, 30, 30))},
           {"then green", nullptr, post(2, YColor::FromRGBA(20, 160, 40))},
           {"then blue", nullptr, post(0, YColor::FromRGBA(30, 30, 220))},
           {"seen", nullptr,
            [&] {
                whileOpen = MainColors();
                changed = PictureNow(other);
            }},
           {"cancelled", nullptr, [&] {
                for (YControl* child : Find<YBaseStyleConfiguration>()->GetChildren()) {
                    if (Text(child->GetId()) == "cancel") {
                        Click(child);
                    }
                }
            }}});
    // The modal run happens inside this call, so the steps have to be registered first. The result
    // is 1 although the window was cancelled: it reports that there were changes, not which button
    // closed the window.
    EXPECT_EQ(style->ShowConfiguration(nullptr), 1);

    EXPECT_EQ(whileOpen, (std::vector<std::string>{"1E1EDCFF", opening[1], "14A028FF", opening[3]}));
    EXPECT_FALSE(Same(before, changed)) << "the other window follows the colours at once";
    EXPECT_EQ(MainColors(), opening);
    EXPECT_EQ(Definition(), openingDefinition);
    EXPECT_TRUE(Same(before, Picture(other))) << "the other window is drawn as it was";
}

TEST_F(StyleConfigurationTest, APresetSetsTheMainColoursItNamesAndKeepsTheOthers)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> values;
        std::vector<bool> changed;
    };
    const Case cases[] = {
        {"all four",
         {{"value0", "102030FF"}, {"value1", "405060FF"}, {"value2", "708090FF"}, {"value3", "A0B0C0FF"}},
         {true, true, true, true}},
        {"without value2",
         {{"value0", "102030FF"}, {"value1", "405060FF"}, {"value3", "A0B0C0FF"}},
         {true, true, false, true}},
        {"none", {}, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        YBaseStyleConfiguration window(nullptr, style);
        // Taken anew for each case, since the cases share one style: the second case starts with
        // the first case's colours, and its missing value2 has to stay at 708090FF.
        const std::vector<std::string> before = MainColors();
        YXmlItem preset(YString("preset"));
        for (const auto& [name, value] : c.values) {
            preset.SetAttribute(YString(name), YString(value));
        }
        int notified = 0;
        // Connected to the window's OnNotify to prove that one preset gives one notification, not
        // one per colour.
        struct Counter : YEventTarget
        {
            int* count;
            void Count(YOnNotifyParams&) { ++*count; }
        } counter;
        counter.count = &notified;
        window.OnNotify.Connect(&counter, &Counter::Count);
        // An empty preset counts as loaded as well: the call returns true, one notification
        // arrives and the window is marked as changed, though no colour moves.
        EXPECT_TRUE(window.presetManager.LoadPreset(preset, nullptr)) << c.name;
        Settle();
        // The style holds each main colour twice, parsed in mainColors and as text in the
        // definition's root. Both are checked, since the definition is what gets saved.
        for (size_t i = 0; i < 4; ++i) {
            const std::string attribute = "value" + std::to_string(i);
            const std::string expected =
                c.changed[i] ? Text(preset.GetAttribute(Y(attribute), YString())) : before[i];
            EXPECT_EQ(MainColor(i), expected) << c.name << ": main colour " << i;
            EXPECT_EQ(Text(style->RequireResources().GetIndexRoot().GetAttribute(
                          YBaseStyle::GetMainColorName(i), YString())),
                      expected)
                << c.name << ": the definition's main colour " << i;
        }
        EXPECT_EQ(notified, 1) << c.name << ": the preset's change reaches the window's notification";
        EXPECT_EQ(window.GetChanged(), 1) << c.name;
        EXPECT_EQ(Text(window.presetManager.typeWord), "ybasestyleconfiguration");
    }
}

// The preset caption buttons: on the base window's caption, and on the textured window's colour
// panel rather than its caption.
TEST_F(StyleConfigurationTest, ThePresetButtonsSitOnTheCaptionThatHoldsTheColours)
{
    // Caption objects of other types are skipped, so the list holds the names of YCaptionButton
    // objects alone, in caption order.
    const auto names = [](const YControl& control) {
        std::vector<std::string> result;
        for (const auto& object : control.GetCaptionButtons()) {
            if (const auto* button = dynamic_cast<const YCaptionButton*>(object.get())) {
                result.push_back(Text(button->GetName()));
            }
        }
        return result;
    };
    const std::vector<std::string> presetButtons{"presetbutton", "presetprevious", "presetnext"};
    YBaseStyleConfiguration base(nullptr, style);
    EXPECT_EQ(names(base), presetButtons);
    EXPECT_EQ(base.presetManager.presetButton, base.GetCaptionButtons().front().get());

    YTexturedStyleConfiguration textured(nullptr, style);
    EXPECT_TRUE(names(textured).empty());
    // Reaches the panel through a colour button, tying the preset buttons to the place where the
    // colours are.
    YControl* colors = textured.GetColorButton(0)->GetParent();
    ASSERT_NE(colors, nullptr);
    EXPECT_EQ(Text(colors->GetId()), "colors");
    EXPECT_EQ(names(*colors), presetButtons);
}

TEST_F(StyleConfigurationTest, AStoredPresetHoldsTheFourMainColoursAndBringsThemBack)
{
    YBaseStyleConfiguration window(nullptr, style);
    // The last colour has an alpha of 7F, so a store or load that dropped the alpha or filled in
    // FF would show.
    const char* const stored[] = {"102030FF", "405060FF", "708090FF", "A0B0C07F"};
    YXmlItem chosen(YString("preset"));
    for (int i = 0; i < 4; ++i) {
        chosen.SetAttribute(Y("value" + std::to_string(i)), YString(stored[i]));
    }
    ASSERT_TRUE(window.presetManager.LoadPreset(chosen, nullptr));

    YXmlItem preset(YString("preset"));
    // Store writes from the window into the given preset item. The count of four shows that it
    // adds no attribute besides value0 to value3.
    EXPECT_TRUE(YPresetTarget<YBaseStyleConfiguration>::Store(window, preset, 3, &window, false));
    EXPECT_EQ(preset.GetAttributeCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Text(preset.GetAttribute(Y("value" + std::to_string(i)), YString())), stored[i]) << i;
    }

    // Sets every main colour to black in between; without this the final load could do nothing and
    // the comparison would still hold.
    YXmlItem other(YString("preset"));
    for (int i = 0; i < 4; ++i) {
        other.SetAttribute(Y("value" + std::to_string(i)), YString("000000FF"));
    }
    ASSERT_TRUE(window.presetManager.LoadPreset(other, nullptr));
    EXPECT_TRUE(window.presetManager.LoadPreset(preset, nullptr));
    EXPECT_EQ(MainColors(), std::vector<std::string>(std::begin(stored), std::end(stored)));
}

TEST_F(StyleConfigurationTest, SavingThenLoadingTheSameFileGivesTheSameDefinitionThroughOneDialog)
{
    YBaseStyleConfiguration window(nullptr, style);
    ChooseColor(window, 1, YColor::FromRGBA(90, 10, 120));
    const std::vector<std::string> saved = MainColors();
    const std::string first = folder + "/saved.yrf";
    // The answer has to be queued before the handler is called, because the handler asks for the
    // file name while it runs.
    responder.QueueText(Y(first));
    YOnClickParams click{};
    window.OnSaveDefinition(click);
    const Bytes written = ReadBytes(first);
    EXPECT_EQ(written, Definition());

    // Colour 1 was chosen before the save and colour 3 was not; the load must bring both back from
    // the file, not merely undo the last choice.
    ChooseColor(window, 1, YColor::FromRGBA(5, 5, 5));
    ChooseColor(window, 3, YColor::FromRGBA(250, 250, 5));
    responder.QueueText(Y(first));
    window.OnLoadDefinition(click);
    EXPECT_EQ(MainColors(), saved);
    EXPECT_EQ(Definition(), written) << "the loaded file writes back byte for byte";
    EXPECT_EQ(window.GetChanged(), 1);
    EXPECT_EQ(LastError(), "");

    // One request for each handler call, the save and then the open, with no message among them.
    const std::vector<YMessageRequest> requests = responder.GetRequests();
    ASSERT_EQ(requests.size(), 2u);
    const struct
    {
        YMessageRequestType type;
        const char* caption;
    } dialogs[] = {{YMessageRequestType::FileSave, "Save style definition"},
                   {YMessageRequestType::FileOpen, "Load style definition"}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(requests[i].type, dialogs[i].type) << i;
        EXPECT_EQ(Text(requests[i].identifier), "BaseStyleLoadDialog")
            << i << ": one place for folder and file";
        EXPECT_EQ(Text(requests[i].caption), dialogs[i].caption) << i;
        EXPECT_EQ(Text(requests[i].text), "Style definition files|yrf") << i;
    }
}

TEST_F(StyleConfigurationTest, SavingThenLoadingThroughTheFileDialogGivesTheSameDefinition)
{
    // The file dialog keeps its folder and file in a state file, which needs the program's name.
    module.name = "StyleConfigurationTests";
    // Wraps the scripted responder and shows real file dialogs for the file requests, which is why
    // the script below can find a YFileDialog and why the scripted responder has no requests at
    // the end. The scope is local, so it ends before the fixture's own.
    YDialogResponder dialogs(responder);
    YMessageResponderScope dialogScope(dialogs);
    YBaseStyleConfiguration window(nullptr, style);
    ChooseColor(window, 2, YColor::FromRGBA(20, 140, 90));
    const std::vector<std::string> saved = MainColors();
    const std::string file = folder + "/saved.yrf";
    Bytes written;
    struct Seen
    {
        std::string identifier, caption, directory, selected;
        bool save = false;
    };
    std::vector<Seen> opened;
    const auto see = [&](YFileDialog& dialog) {
        // Everything is copied out of the dialog, because it is gone by the time the checks run.
        opened.push_back({Text(dialog.GetId()), Text(dialog.GetCaption()), Text(dialog.GetDirectory()),
                          Text(dialog.GetSelector()->GetSelectedFileName()), dialog.IsSaveMode()});
    };
    // Each step names what must hold before its action runs. The script drives both dialogs in one
    // modal run: save, change two colours, load, accept.
    Steps({{"window", Shown<YBaseStyleConfiguration>(),
            [&] { Click(Child(&window, StylesTexts::SaveDefinitionId)); }},
           {"save dialog", Shown<YFileDialog>(),
            [&] {
                YFileDialog* dialog = Find<YFileDialog>();
                see(*dialog);
                // The path edit is clicked for the focus and emptied first, otherwise the typed
                // folder would be mixed with the text already there. Return makes the dialog go to
                // the folder, and the next step waits until it has arrived.
                Click(dialog->GetPathEdit());
                dialog->GetPathEdit()->SetText(YString());
                TypeText(folder);
                Key(YKeyCodes::Return, u'\r');
            }},
           {"in the folder", [&] { return Text(Find<YFileDialog>()->GetDirectory()) == folder; },
            [&] {
                YFileDialog* dialog = Find<YFileDialog>();
                Click(dialog->GetNameEdit());
                // The name is typed without an extension, yet the file awaited is "saved.yrf": the
                // extension is added on the way.
                TypeText("saved");
                Click(dialog->GetOkButton());
            }},
           {"saved", [&] { return Find<YFileDialog>() == nullptr && fs::exists(file); },
            [&] {
                // Reached when the dialog is gone and the file exists. The two colours are then
                // changed away from the saved ones, so that the load has something to bring back.
                written = ReadBytes(file);
                PostColor(window, 2, YColor::FromRGBA(5, 5, 5));
                PostColor(window, 0, YColor::FromRGBA(250, 250, 5));
            }},
           {"changed", [&] { return MainColors() != saved; },
            [&] { Click(Child(&window, StylesTexts::LoadDefinitionId)); }},
           {"load dialog", Shown<YFileDialog>(),
            [&] {
                YFileDialog* dialog = Find<YFileDialog>();
                see(*dialog);
                // Accepted without typing anything: the load works just because the dialog opens
                // with the folder and file of the save.
                Click(dialog->GetOkButton());
            }},
           {"loaded", [&] { return Find<YFileDialog>() == nullptr && MainColors() == saved; },
            [&] { Click(Child(&window, StylesTexts::OkId)); }}});
    EXPECT_EQ(window.ShowModal(nullptr), 1);
    EXPECT_EQ(written, Definition()) << "the loaded file writes back byte for byte";
    EXPECT_EQ(MainColors(), saved);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].identifier, "BaseStyleLoadDialog");
    EXPECT_EQ(opened[0].caption, "Save style definition");
    EXPECT_TRUE(opened[0].save);
    EXPECT_EQ(opened[1].identifier, "BaseStyleLoadDialog");
    EXPECT_EQ(opened[1].caption, "Load style definition");
    EXPECT_FALSE(opened[1].save);
    EXPECT_EQ(opened[1].directory, folder) << "the folder of the save comes back";
    EXPECT_EQ(opened[1].selected, "saved.yrf") << "and the file saved";
    EXPECT_TRUE(responder.GetRequests().empty()) << "no form went to the responder behind the dialogs";
}

TEST_F(StyleConfigurationTest, ADamagedStyleFileIsRefusedAndTheStyleAndItsWindowsStayAsTheyWere)
{
    StyledWindow other;
    Open(other);
    // Serves as the source of the file that is cut short, and as the state each refusal must
    // leave.
    const Bytes good = Definition();
    // Changes that a half-read file would have left behind: main colours and sizes come first in the
    // definition, the fonts later.
    const auto recoloured = [](YXmlItem& root) {
        root.SetAttribute(YString("maincolor0"), YString("FF0000FF"));
        root.SetAttribute(YString("ResizeX"), YString("1.5"));
    };
    struct Case
    {
        const char* name;
        std::function<std::string()> write;
    };
    // The first two files are whole libraries that lack one block, so reading the library succeeds
    // and the refusal has to come from the missing block. The other three already fail as files:
    // half the bytes, five letters of text, and no file at all.
    const Case cases[] = {
        {"without fonts",
         [&] {
             // The edit takes the block out of the library that WriteStyleFile read for itself,
             // leaving the style's own fonts in place.
             return WriteStyleFile("nofonts.yrf", [&](YXmlItem& root) {
                 recoloured(root);
                 root.FindSubItem("fonts")->Delete();
             });
         }},
        {"without its panel block",
         [&] {
             return WriteStyleFile("nopanel.yrf", [&](YXmlItem& root) {
                 recoloured(root);
                 root.FindSubItem("panel")->Delete();
             });
         }},
        {"cut short",
         [&] { return WriteBytes("short.yrf", Bytes(good.begin(), good.begin() + good.size() / 2)); }},
        {"not a style file",
         [&] {
             return WriteBytes("text.yrf", Bytes{'h', 'e', 'l', 'l', 'o'});
         }},
        {"missing", [&] { return folder + "/missing.yrf"; }},
    };
    for (const Case& c : cases) {
        YBaseStyleConfiguration window(nullptr, style);
        Open(window);
        const Pixels before = Picture(other);
        const std::vector<std::string> colors = MainColors();
        // Kept beside the definition's bytes because the style holds these values in parsed form
        // too; a refusal that put back the definition alone would leave them changed.
        const auto metrics = style->metrics;
        const double resizeX = style->resizeX;
        responder.QueueText(Y(c.write()));
        YOnClickParams click{};
        window.OnLoadDefinition(click);
        Settle();
        EXPECT_EQ(LastError(), "Error loading specified style definition.") << c.name;
        EXPECT_EQ(Definition(), good) << c.name;
        EXPECT_EQ(MainColors(), colors) << c.name;
        EXPECT_EQ(style->metrics, metrics) << c.name;
        EXPECT_EQ(style->resizeX, resizeX) << c.name;
        EXPECT_TRUE(Same(before, Picture(other))) << c.name;
        EXPECT_TRUE(window.IsWindowVisible()) << c.name << ": the window stays open";
        // Closed before the next case, so that each case opens a window of its own on an unchanged
        // style.
        window.CloseWindowNow();
    }
}

TEST_F(StyleConfigurationTest, AFailedSaveSaysSoAndLeavesNoFileBehind)
{
    YBaseStyleConfiguration window(nullptr, style);
    // A folder under the chosen file's name makes the save fail at its target, while the other
    // case fails because the parent folder is missing.
    fs::create_directories(folder + "/taken.yrf");
    struct Case
    {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"in a missing folder", folder + "/none/style.yrf"},
        {"over a folder", folder + "/taken.yrf"},
    };
    for (const Case& c : cases) {
        responder.QueueText(Y(c.path));
        YOnClickParams click{};
        window.OnSaveDefinition(click);
        EXPECT_EQ(LastError(), "Error saving specified style definition.") << c.name;
    }
    std::vector<std::string> left;
    // The listing is recursive and relative to the style folder, so it would also show a "none"
    // folder made on the way or something left inside "taken.yrf".
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        left.push_back(entry.path().lexically_relative(folder).string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"taken.yrf"}) << "no temporary file is left";
}

TEST_F(StyleConfigurationTest, ACancelledFileChoiceChangesNothing)
{
    YBaseStyleConfiguration window(nullptr, style);
    const Bytes before = Definition();
    YOnClickParams click{};
    // Each handler takes one queued answer, so a cancel is queued ahead of each call. A change
    // count of 0 and an empty folder show that neither the window nor the disk was touched.
    responder.QueueCancel();
    window.OnLoadDefinition(click);
    responder.QueueCancel();
    window.OnSaveDefinition(click);
    EXPECT_EQ(Definition(), before);
    EXPECT_EQ(window.GetChanged(), 0);
    EXPECT_TRUE(fs::is_empty(folder));
}

// The textured window over a folder of style files: "Default" as the style is now, "Wide" with a
// marker of its own in its definition. Choosing a file keeps the main colours of the settings.
class TexturedConfigurationTest : public StyleConfigurationTest
{
protected:
    // The base fixture comes first: WriteStyleFile needs the folder and a parsed style to copy
    // from. No style is chosen here, so the tests start on the built-in style with an empty style
    // name.
    void SetUp() override
    {
        StyleConfigurationTest::SetUp();
        WriteStyleFile("Default.yrf", [](YXmlItem&) {});
        WriteStyleFile("Wide.yrf",
                       [](YXmlItem& root) { root.SetAttribute(YString(MarkerName), YString("wide")); });
    }
    // The style as the settings choose it: that file, parsed.
    void Choose(const char* name)
    {
        // Saves the present settings, replaces the style name in them and loads them again, so
        // everything else they hold carries over. The file takes effect when ParseDefinition runs.
        YXmlItem settings;
        style->SaveSettings(settings);
        settings.SetAttribute(YString("Style"), YString(name));
        style->LoadSettings(settings);
        style->ParseDefinition(windows);
    }
    static std::vector<std::string> Items(YTexturedStyleConfiguration& window)
    {
        std::vector<std::string> items;
        auto* list = window.GetStyleList();
        for (int32_t i = 0; i < list->GetItemCount(); ++i) {
            items.push_back(Text(list->GetItem(i)->GetText()));
        }
        return items;
    }
    // The tracker moved to a factor, as a drag would leave it.
    static void MoveTracker(YTracker* tracker, double factor)
    {
        // Maps the factor range 0.8 to 2.0 onto 0 to 1: 0.8 gives 0, 1.4 gives 0.5 and 2.0 gives
        // 1. A factor outside that range would give a position outside 0 to 1.
        tracker->SetNormalizedValue((factor - 0.8) / 1.2, false);
    }

    // Which file the style's definition came from: "wide", or "" for the others.
    std::string Marker()
    {
        // The attribute is read from the definition in use, so it shows which file was really
        // parsed, apart from the style name the style reports.
        return Text(style->RequireResources().GetIndexRoot().GetAttribute(YString(MarkerName), YString()));
    }

    static constexpr const char* MarkerName = "testmarker";
};

TEST_F(TexturedConfigurationTest, TheWindowListsTheStyleFilesAndShowsTheSizesAndColours)
{
    // Neither a style file in a subfolder nor a text file may appear in the list. "black" has to
    // come before "Default", which byte order would reverse, 'D' being 0x44 and 'b' 0x62.
    fs::create_directories(folder + "/sub");
    WriteStyleFile("sub/Other.yrf", [](YXmlItem&) {});
    WriteBytes("notes.txt", Bytes{'x'});
    WriteStyleFile("black.yrf", [](YXmlItem&) {});
    Choose("Wide");
    // Changes the reported name alone after the file has been loaded, so the list has to match
    // "wIDE" to its third entry without regard to case.
    style->SetCurrentStyleName(YString("wIDE"));
    YTexturedStyleConfiguration window(nullptr, style);

    EXPECT_EQ(Text(window.GetId()), "YBaseStyleConfiguration");
    EXPECT_EQ(Text(window.caption), "Style configuration");
    EXPECT_EQ(Text(window.GetStylesFolder()), folder);
    EXPECT_EQ(Items(window), (std::vector<std::string>{"black", "Default", "Wide"}));
    EXPECT_EQ(window.GetStyleList()->GetCurrentIndex(), 2) << "the current style, whatever its case";
    for (int32_t i = 0; i < window.GetStyleList()->GetItemCount(); ++i) {
        // Enabled is a bit among the item's flags, so it is tested with a mask and other flags may
        // be set beside it.
        EXPECT_NE(window.GetStyleList()->GetItemFlags(i) & YListBoxItemBaseWithFeatures::Enabled, 0)
            << "a style name can be chosen: " << i;
    }
    EXPECT_EQ(Text(window.GetStyleList()->caption), "Available styles");
    EXPECT_EQ(window.GetStyleList()->minimalClientWidth, 300);

    auto* warning = dynamic_cast<YStaticMultiLine*>(Child(&window, "warning"));
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->plastic);
    EXPECT_EQ(warning->layoutRatioY, 0);

    auto* size = dynamic_cast<YPanel*>(Child(&window, "size"));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(Text(size->caption), "Size");
    EXPECT_EQ(window.GetResizeXTracker()->GetParent(), size);
    EXPECT_EQ(Text(window.GetResizeXTracker()->GetId()), "resizex");
    EXPECT_EQ(Text(window.GetResizeYTracker()->GetId()), "resizey");
    EXPECT_NE(Child(size, "resizexLabel"), nullptr);

    auto* colors = dynamic_cast<YPanel*>(Child(&window, "colors"));
    ASSERT_NE(colors, nullptr);
    EXPECT_EQ(Text(colors->caption), "Color settings");
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(window.GetColorButton(i)->GetParent(), colors) << i;
    }
    EXPECT_EQ(Text(window.GetColorButton(0)->GetColor().ToHexText()), MainColor(0));

    EXPECT_NE(Child(&window, "ok"), nullptr);
    EXPECT_NE(Child(&window, "cancel"), nullptr);
    // Child gives a null pointer when no control has the id. The textured window picks files from
    // its list and has neither the load nor the save button of the base window.
    EXPECT_EQ(Child(&window, "loaddef"), nullptr);
    EXPECT_EQ(Child(&window, "savedef"), nullptr);
}

TEST_F(TexturedConfigurationTest, MovingASizeTrackerAppliesAtOnceWithTheSelectedStyleFile)
{
    // Starting from "Wide" rather than the built-in style lets the marker show that a new size
    // does not switch the style to another definition.
    Choose("Wide");
    StyledWindow other;
    Open(other);
    // Read once the window is open and settled, so it is the height before the size factors
    // change.
    const int32_t buttonHeight = other.button->minimalHeight;
    YTexturedStyleConfiguration window(nullptr, style);
    Open(window);
    // Filling the list, the trackers and the colour buttons on opening must not count as a change.
    EXPECT_EQ(window.GetChanged(), 0);

    // The tracker stands at (1.5 - 0.8) / 1.2, about 0.583, and the style has to come back with
    // 1.5 itself, within the few units in the last place that EXPECT_DOUBLE_EQ allows.
    MoveTracker(window.GetResizeXTracker(), 1.5);
    MoveTracker(window.GetResizeYTracker(), 1.5);
    Settle();
    EXPECT_DOUBLE_EQ(style->resizeX, 1.5);
    EXPECT_DOUBLE_EQ(style->resizeY, 1.5);
    EXPECT_EQ(style->ScaleX(100), 150);
    EXPECT_EQ(Text(style->GetCurrentStyleName()), "Wide");
    EXPECT_EQ(Marker(), "wide") << "the selected file's definition";
    EXPECT_EQ(window.GetChanged(), 1);
    EXPECT_GT(other.button->minimalHeight, buttonHeight) << "the other window is laid out anew";
    window.CloseWindowNow();
}

TEST_F(TexturedConfigurationTest, ChoosingAStyleFileLoadsItAndCancelPutsTheOpeningStyleBack)
{
    StyledWindow other;
    Open(other);
    const Pixels before = Picture(other);
    const Bytes opening = Definition();
    const std::vector<std::string> colors = MainColors();
    int32_t result = 0;
    std::string chosenMarker;
    double chosenSize = 0;
    Pixels changed;
    Steps({{"the window", Shown<YTexturedStyleConfiguration>(),
            [&] {
                auto* window = Find<YTexturedStyleConfiguration>();
                EXPECT_EQ(Items(*window), (std::vector<std::string>{"Default", "Wide"}));
                // Entry 1 is "Wide". The choice and the tracker are both set in this step and
                // their effect is read in the next one, after the messages have been handled.
                window->GetStyleList()->SetSelected(1, true);
                MoveTracker(window->GetResizeYTracker(), 1.2);
            }},
           {"seen", nullptr,
            [&] {
                chosenMarker = Marker();
                chosenSize = style->resizeY;
                changed = PictureNow(other);
            }},
           {"cancelled", nullptr, [&] { Click(Child(Find<YTexturedStyleConfiguration>(), "cancel")); }}});
    result = style->ShowConfiguration(&other);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(chosenMarker, "wide");
    EXPECT_DOUBLE_EQ(chosenSize, 1.2);
    EXPECT_FALSE(Same(before, changed));

    EXPECT_EQ(Definition(), opening) << "the style the window opened with, not a file read again";
    EXPECT_EQ(MainColors(), colors);
    EXPECT_DOUBLE_EQ(style->resizeY, 1.0);
    // Empty because no file was chosen before the window opened; the cancel has to restore the
    // name along with the definition, the colours and the factor.
    EXPECT_EQ(Text(style->GetCurrentStyleName()), "");
    EXPECT_TRUE(Same(before, Picture(other)));
}

TEST_F(TexturedConfigurationTest, ADamagedStyleFileInTheListIsRefused)
{
    WriteStyleFile("Broken.yrf", [](YXmlItem& root) {
        // A valid red in a file that lacks its fonts: it would show in the colours or the picture
        // if part of the file were applied.
        root.SetAttribute(YString("maincolor0"), YString("FF0000FF"));
        root.FindSubItem("fonts")->Delete();
    });
    // Starting from a file gives the style a name, so the test can tell that it stays "Default"
    // and does not turn into "Broken".
    Choose("Default");
    StyledWindow other;
    Open(other);
    YTexturedStyleConfiguration window(nullptr, style);
    Open(window);
    // Taken after the configuration window is open, so opening it cannot account for a difference.
    const Pixels before = Picture(other);
    const Bytes definition = Definition();
    const std::vector<std::string> colors = MainColors();
    ASSERT_EQ(Items(window), (std::vector<std::string>{"Broken", "Default", "Wide"}));

    window.GetStyleList()->SetSelected(0, true);
    Settle();
    EXPECT_EQ(LastError(), "Error loading specified style definition.");
    EXPECT_EQ(Definition(), definition);
    EXPECT_EQ(MainColors(), colors);
    EXPECT_EQ(Text(style->GetCurrentStyleName()), "Default");
    EXPECT_TRUE(Same(before, Picture(other)));
    window.CloseWindowNow();
}

TEST_F(TexturedConfigurationTest, WithoutStyleFilesTheListHoldsTheBuiltInStyleChosenAndSizesApplyToIt)
{
    // Takes away the files SetUp wrote but puts the folder itself back, so the list is built from
    // a folder that exists and is empty.
    fs::remove_all(folder);
    fs::create_directories(folder);
    YTexturedStyleConfiguration window(nullptr, style);
    Open(window);
    EXPECT_EQ(Items(window), std::vector<std::string>{"Default"});
    EXPECT_EQ(window.GetStyleList()->GetCurrentIndex(), 0) << "the built-in style is the one in use";
    const std::vector<std::string> colors = MainColors();
    const Bytes definition = Definition();
    MoveTracker(window.GetResizeXTracker(), 1.3);
    Settle();
    EXPECT_EQ(LastError(), "");
    EXPECT_DOUBLE_EQ(style->resizeX, 1.3);
    EXPECT_EQ(MainColors(), colors);
    EXPECT_EQ(Text(style->GetCurrentStyleName()), "") << "no file was chosen";
    // The way back to 1.0 goes through the tracker, at about 0.167 of its range, and the
    // definition must again match byte for byte, so the factor has to be written just as it was
    // before.
    MoveTracker(window.GetResizeXTracker(), 1.0);
    Settle();
    EXPECT_EQ(Definition(), definition) << "the built-in definition, sized back";
    window.CloseWindowNow();
}

TEST_F(TexturedConfigurationTest, TheBuiltInStyleIsListedBesideFilesAndChoosingItBringsItBack)
{
    struct Case
    {
        const char* name;
        const char* file;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"a file named after it replaces it", "Default.yrf", {"Default", "Wide"}},
        {"other files keep it", "Aqua.yrf", {"Aqua", "Default", "Wide"}},
    };
    for (const Case& c : cases) {
        // Removes the file from SetUp in the first pass; in the second there is none left and
        // fs::remove just returns false. The case's file is then written from the style in use.
        fs::remove(folder + "/Default.yrf");
        WriteStyleFile(c.file, [](YXmlItem&) {});
        const Bytes builtin = Definition();
        YTexturedStyleConfiguration window(nullptr, style);
        Open(window);
        EXPECT_EQ(Items(window), c.items) << c.name;
        // With a "Default.yrf" in the folder the entry "Default" stands for that file, which the
        // style in use was not loaded from, so the selection on opening is checked for the other
        // case alone.
        const bool listed = std::string(c.file) != "Default.yrf";
        if (listed) {
            EXPECT_EQ(window.GetStyleList()->GetCurrentIndex(), 1) << c.name << ": the style in use";
        }
        // "Wide" is the last entry and "Default" the one before it in both cases: 1 and 0 in the
        // list of two, 2 and 1 in the list of three.
        const int32_t wide = static_cast<int32_t>(c.items.size()) - 1;
        window.GetStyleList()->SetSelected(wide, true);
        Settle();
        EXPECT_EQ(Marker(), "wide") << c.name;
        window.GetStyleList()->SetSelected(wide - 1, true);
        Settle();
        EXPECT_EQ(LastError(), "") << c.name;
        EXPECT_EQ(Marker(), "") << c.name;
        // Both choices are shown as "Default" in the list; the style's name tells them apart,
        // empty for the built-in style and "Default" for the file.
        if (listed) {
            EXPECT_EQ(Definition(), builtin) << c.name << ": the built-in definition again";
            EXPECT_EQ(Text(style->GetCurrentStyleName()), "") << c.name;
        } else {
            EXPECT_EQ(Text(style->GetCurrentStyleName()), "Default") << c.name;
        }
        window.CloseWindowNow();
        // Leaves "Wide.yrf" alone in the folder, so that the next case's list holds no file of
        // this one.
        fs::remove(folder + "/" + c.file);
    }
}

TEST_F(TexturedConfigurationTest, OkKeepsTheChangesAndTellsWhetherThereWereAny)
{
    struct Case
    {
        const char* name;
        bool change;
        uint8_t changed;
    };
    // The untouched case has to come first: it expects the factor 1.0, and an accepted change
    // stays in the style for the cases after it.
    const Case cases[] = {{"untouched", false, 0}, {"a size changed", true, 1}};
    for (const Case& c : cases) {
        display.AdvanceClock(1000);
        Steps({{"the window", Shown<YTexturedStyleConfiguration>(),
                [&] {
                    if (c.change) {
                        // 0.8 is the lower end of the range, so the tracker goes to 0.
                        MoveTracker(Find<YTexturedStyleConfiguration>()->GetResizeXTracker(), 0.8);
                    }
                }},
               {"accepted", nullptr, [&] { Click(Child(Find<YTexturedStyleConfiguration>(), "ok")); }}});
        // An untouched window gives 0 here even though ok closed it, and a changed one gives 1.
        EXPECT_EQ(style->ShowConfiguration(nullptr), c.changed) << c.name;
        EXPECT_DOUBLE_EQ(style->resizeX, c.change ? 0.8 : 1.0) << c.name;
        EXPECT_EQ(Find<YTexturedStyleConfiguration>(), nullptr) << c.name;
    }
}

// The two windows as the default style draws them, at rest with the pointer parked outside.
class StyleConfigurationPictureTest : public TexturedConfigurationTest
{
protected:
    void SetUp() override
    {
        TexturedConfigurationTest::SetUp();
        // The stored pictures contain text, and another FreeType version may rasterise glyphs
        // differently. Skipping in SetUp also keeps the test body from running.
        if (drawingtest::GoldenFreeTypeVersion() != YFontEngine::GetVersionText()) {
            GTEST_SKIP() << "the pictures' text needs FreeType " << drawingtest::GoldenFreeTypeVersion();
        }
        Choose("Default");
    }
    void ExpectPicture(YControl& window, const std::string& golden)
    {
        window.Show(nullptr);
        Settle();
        // The pointer is moved away after the window is shown, since a control under it may be
        // drawn highlighted; the messages that follow are handled before the capture, so the
        // picture is of the window at rest.
        display.MovePointer(YPoint{0, 0});
        display.RunUntilIdle();
        system->ProcessPendingMessages();
        YBitmap picture;
        ASSERT_TRUE(system->CaptureWindowImage(&window, picture));
        drawingtest::ExpectGolden(picture, golden);
        window.CloseWindowNow();
    }
};

TEST_F(StyleConfigurationPictureTest, TheBaseWindow)
{
    YBaseStyleConfiguration window(nullptr, style);
    ExpectPicture(window, "styles/base_style_configuration.png");
}

TEST_F(StyleConfigurationPictureTest, TheTexturedWindow)
{
    YTexturedStyleConfiguration window(nullptr, style);
    ExpectPicture(window, "styles/textured_style_configuration.png");
}

// A style whose lengths come out twice as long.
class DoublingStyle : public guitest::TestStyle
{
public:
    // Both directions return twice the length, so a preview field of 24 must come out 48 pixels
    // wide and high.
    int32_t ScaleX(int32_t length) override { return 2 * length; }
    int32_t ScaleY(int32_t length) override { return 2 * length; }
};

TEST_F(StyleConfigurationTest, APresetsPictureShowsItsFourColoursInEqualFieldsAMissingOneOpaqueBlack)
{
    YXmlItem preset(Y("preset"));
    // The attributes hold red, green, blue and alpha in that order and the bitmap's pixels put
    // alpha on top: "FF000080" becomes 0x80FF0000. Six digits stand for an opaque colour, so
    // "00FF00" becomes 0xFF00FF00, and the absent value2 gives 0xFF000000.
    preset.SetAttribute(Y("value0"), Y("FF000080"));
    preset.SetAttribute(Y("value1"), Y("00FF00"));
    preset.SetAttribute(Y("value3"), Y("0000FF40"));
    const uint32_t fields[] = {0x80FF0000, 0xFF00FF00, 0xFF000000, 0x400000FF};
    // Declared outside the loop, so it outlives each window that borrows it.
    DoublingStyle doubling;
    for (bool doubled : {false, true}) {
        YBaseStyleConfiguration window(nullptr, style);
        if (doubled) {
            window.SetStyle(&doubling);
        }
        const int32_t field = doubled ? 48 : 24;
        YContent content;
        EXPECT_TRUE(window.CreatePresetPreview(preset, content, nullptr));
        // Detaches the local style once the preview is made; the picture is held by the content
        // and stays valid for the checks.
        window.SetStyle(nullptr);
        ASSERT_NE(content->bitmap, nullptr);
        const YBitmap& picture = *content->bitmap;
        ASSERT_EQ(picture.GetWidth(), 4 * field);
        ASSERT_EQ(picture.GetHeight(), field);
        for (int32_t y = 0; y < field; ++y) {
            for (int32_t x = 0; x < 4 * field; ++x) {
                // Pixels lie row by row, 4 * field to a row, and x / field picks the colour: with
                // fields of 24, x = 50 falls in field 2, the missing black one.
                ASSERT_EQ(picture.GetPixels()[y * 4 * field + x], fields[x / field])
                    << "pixel " << x << ", " << y << (doubled ? ", doubled" : "");
            }
        }
    }
}

} // namespace
