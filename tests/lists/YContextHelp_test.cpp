// Context help: the help text of a control and of its window, the help viewers, the help caption
// button's commands, and "View in web browser", which writes the control's page and opens it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "HelpTestSupport.h"
#include "support/DrawingTestSupport.h"
#include "support/WindowSystemTestSupport.h"
#include "controls/ControlsTexts.h"
#include "controls/YLayout.h"
#include "controls/YPanel.h"
#include "controls/YStatic.h"
#include "core/YEnumNames.h"
#include "io/IoTexts.h"
#include "io/YFile.h"
#include "io/YMessageService.h"
#include "lists/ListsTexts.h"
#include "lists/YContextHelp.h"
#include "lists/YFileDialog.h"
#include "lists/YFileListBox.h"
#include "lists/YListBox.h"
#include "lists/YMenu.h"
#include "lists/YTreeControl.h"
#include "lists/YViewerWindow.h"
#include "styles/YCaptionButton.h"
#include "widgets/YButton.h"
#include "widgets/YScroller.h"
#include "windowing/YBitmap.h"
#include "windowing/YEventProcessor.h"
#include "xml/YXmlItem.h"

namespace {

namespace fs = std::filesystem;
using dialogtest::DialogTest;
using helptest::Described;

// Checks how help text is put together and which window or file it ends up in. Several tests call
// YBuildContextHelp directly and compare its text with a string that the helpers below join from
// the text constants, so they pin the order of the parts. Tests that open a viewer queue their
// steps before the call that shows it, because the results are compared as soon as that call
// returns. The last tests follow the text into page files, messages and screenshots under the
// module's data path or the sandbox.
constexpr int32_t KeyF1 = 0x70;
constexpr int32_t KeyShift = 0x10, KeyControl = 0x11, KeyAlt = 0x12;

// The non-empty texts expected from YBuildContextHelp start with these sets, joined in their
// declared order. A control with neither help nor kind gets an empty string, without them.
std::string Tags()
{
    std::string tags;
    for (const char* tagSet : ListsTexts::HelpTagSets) {
        tags += tagSet;
    }
    return tags;
}

// The separator stands before the text, so the first part has one as well: parts A and B give
// separator, A, separator, B.
std::string Part(const std::string& help)
{
    return ControlsTexts::HelpTextSeparator + help;
}

std::string Heading(const char* title)
{
    return std::string(ListsTexts::HelpHeadingStart) + title + ListsTexts::HelpHeadingEnd;
}

// Expected at the end of the window's help built with mode 1; the mode 0 texts below end without
// it.
std::string Hint()
{
    return std::string(ListsTexts::HelpHintStart) + ListsTexts::HelpHint + ListsTexts::HelpHintEnd;
}

// The heading and the description come first, then one list element for each line in the given
// order, so the single line "Drag." yields one element before UsageEnd.
std::string Usage(const std::string& description, const std::vector<std::string>& lines)
{
    std::string text = Heading(ListsTexts::GeneralControlUsage) + ListsTexts::UsageStart + description;
    for (const std::string& line : lines) {
        text += "<li>" + line + "</li>";
    }
    return text + ListsTexts::UsageEnd;
}

class ContextHelpTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        module.name = YString("Olvenworks Tuner");
    }
    void TearDown() override
    {
        // Both are static and outlive a test, while the lambdas set below capture locals by
        // reference. Without this a later test could call into variables that are gone.
        YControl::SetContextHelpHook(nullptr);
        YFile::SetDocumentOpener(nullptr);
        DialogTest::TearDown();
    }

    // F1 with the pointer over the control.
    void PressF1Over(YControl* control)
    {
        // The pointer move settles before the key goes down, so that F1 finds the control already
        // under the pointer.
        display.MovePointer(Centre(control));
        Settle();
        Key(KeyF1);
        Settle();
    }
    static std::string ViewerText(YViewerWindow* viewer)
    {
        return viewer->GetViewer()->GetStatic()->GetContent()->text.ToStdUtf8();
    }
    // "View in web browser", the first button of the viewer's row, once the viewer shows.
    void ChooseBrowserWhenShown()
    {
        // This merely queues the click, so it has to run before the action that opens the viewer.
        // The button is taken by its position, the front of the row; the test of the row's ids
        // below pins that order.
        Steps({{"viewer shown", Shown<YViewerWindow>(),
                [this] { Click(Find<YViewerWindow>()->GetButtonRow().layout->GetControls().front()); }}});
    }
    std::string DocumentationsFolder()
    {
        return YFile::ResolveRelativePath(module.GetOwnDataPath(), YString(ListsTexts::DocumentationsFolder))
            .ToStdUtf8();
    }
};

TEST_F(ContextHelpTest, FOneOverAControlTakingItsParentsHelpShowsTheFirstAncestorWithItsOwn)
{
    guitest::TestWindow window("Mixer");
    window.SetHelp(YString("<name>Mixer</name> mixes channels."));
    YControl* strip = new Described(&window, "strip", YControlType::Control, "<name>Strip</name> holds one channel.",
                                    YRect{10, 10, 129, 109});
    auto* knob = new Described(strip, "knob", YControlType::Control, nullptr, YRect{10, 10, 49, 49}, "Knob",
                               "Turns a value.", {"Drag up or down.", "Wheel."});
    // Knob and cap both pass the question on, so the search climbs from cap over knob to strip.
    // The knob has no help of its own but describes its kind, and that description is still
    // expected in the text.
    knob->useParentHelp = true;
    auto* cap = new Described(knob, "cap", YControlType::Control, nullptr, YRect{5, 5, 14, 14});
    cap->useParentHelp = true;
    std::vector<YControl*> asked;
    // F1 reports the control under the pointer, not the one whose help is shown: the climb to the
    // strip happens later, in YBuildContextHelp. F1 asks with mode 0; the tests of a whole
    // window's help use mode 1.
    YControl::SetContextHelpHook([&asked](YControl*, int32_t mode, YControl* target) {
        EXPECT_EQ(mode, 0);
        asked.push_back(target);
    });
    Open(window);
    PressF1Over(cap);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], cap) << "the deepest control under the pointer";

    const YContextHelpText help = YBuildContextHelp(0, asked[0]);
    EXPECT_EQ(help.target, strip);
    // The strip's own help, and the knob's kind that the strip does not describe.
    EXPECT_EQ(help.text.ToStdUtf8(), Tags() + Heading(ListsTexts::ControlMeaning) +
                                         Part("<name>Strip</name> holds one channel.") +
                                         ListsTexts::HelpSectionBreak +
                                         Usage("Turns a value.", {"Drag up or down.", "Wheel."}));
}

TEST_F(ContextHelpTest, AWindowsHelpListsItsVisibleChildrenInOrderWithGroupsInPlaceAndTheHint)
{
    guitest::TestWindow window("Mixer");
    window.SetHelp(YString("<name>Mixer</name> mixes."));
    auto pin = std::make_unique<YCaptionButton>(YString("pin"), YContent::FromText(YString("P"), 0), false);
    // The help is set before the button is moved into the window, since pin is null after the
    // move.
    pin->SetHelp(YString("<name>Pin</name> keeps it on top."));
    window.AddCaptionButton(std::move(pin));
    (new YControl(&window, YString("first")))->SetHelp(YString("First."));
    // The group has no help and adds nothing itself; its child's text takes the group's place,
    // between "First." and "Last.". The child "quiet" shows that a control without help leaves no
    // empty part behind.
    auto* group = new YContainer(&window, YString("group"));
    (new YControl(group, YString("inner")))->SetHelp(YString("Inner."));
    (new YControl(group, YString("quiet")));
    YControl* hidden = new YControl(&window, YString("hidden"));
    // It gets a help text so that its invisibility is what keeps it out of the result.
    hidden->SetHelp(YString("Hidden."));
    hidden->SetVisible(false);
    (new YControl(&window, YString("last")))->SetHelp(YString("Last."));

    // The window is never opened here, so the list is built from the controls' own settings. The
    // caption button comes right after the window's own text and before the children, which follow
    // in the order of their creation.
    const YContextHelpText help = YBuildContextHelp(1, &window);
    EXPECT_EQ(help.target, &window);
    EXPECT_EQ(help.text.ToStdUtf8(), Tags() + Part("<name>Mixer</name> mixes.") +
                                         Part("<name>Pin</name> keeps it on top.") + Part("First.") +
                                         Part("Inner.") + Part("Last.") + Hint());
}

TEST_F(ContextHelpTest, TheControlMeaningHeadingStandsOnlyBeforeAKindsUsage)
{
    struct Case
    {
        const char* name;
        const char* help; // nullptr: none
        const char* kind; // nullptr: the kind does not describe itself
        std::string expected;
    };
    const std::string usage = Usage("Turns a value.", {"Drag."});
    // Only the case with both help and kind expects the meaning heading, since there the two
    // sections have to be told apart. Its paragraph break is written out where the first test uses
    // HelpSectionBreak, so this case also pins the characters of that constant.
    const Case cases[] = {
        {"the kind alone", nullptr, "Knob", Tags() + usage},
        {"help and kind", "<name>Gain</name> sets the gain.", "Knob",
         Tags() + Heading(ListsTexts::ControlMeaning) + Part("<name>Gain</name> sets the gain.") + "<p/>" + usage},
        {"help alone", "<name>Gain</name> sets the gain.", nullptr, Tags() + Part("<name>Gain</name> sets the gain.")},
        {"neither", nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        guitest::TestWindow window("Amp");
        // The description is passed even when the kind is null. The expected texts without it show
        // that the kind's name decides whether a usage section appears.
        auto* knob = new Described(&window, "gain", YControlType::Control, c.help, YRect{0, 0, 9, 9}, c.kind,
                                   "Turns a value.",
                                   c.kind != nullptr ? std::vector<const char*>{"Drag."} : std::vector<const char*>{});
        EXPECT_EQ(YBuildContextHelp(0, knob).text.ToStdUtf8(), c.expected) << c.name;
    }
}

TEST_F(ContextHelpTest, WithoutHelpTheButtonApologisesAndFOneShowsNothing)
{
    guitest::TestWindow window("Empty");
    Open(window);
    std::string shown;
    // The text is copied out before the viewer is asked to close, because the comparison runs
    // after the call has returned.
    Steps({{"apology shown", Shown<YViewerWindow>(), [&] {
                YViewerWindow* viewer = Find<YViewerWindow>();
                shown = ViewerText(viewer);
                EXPECT_EQ(viewer->GetId().ToStdUtf8(), ListsTexts::HelpViewerId);
                EXPECT_EQ(viewer->GetCaption().ToStdUtf8(), ListsTexts::InformationTitle);
                EXPECT_EQ(viewer->GetOwner(), &window);
                RequestClose(viewer);
            }}});
    YOnClickParams click{};
    // An explicit request for help gets an answer even when there is none to show, unlike F1
    // further down.
    window.OnHelpButtonClicked(click);
    EXPECT_EQ(shown, ListsTexts::NoHelp);

    bool viewerOpened = false;
    // The second step closes a viewer if one did open, so that a failure is reported by the flag
    // and no window is left waiting.
    Steps({{"F1", nullptr, [&] { PressF1Over(&window); }},
           {"nothing shown", nullptr, [&] {
                if (YViewerWindow* viewer = Find<YViewerWindow>()) {
                    viewerOpened = true;
                    RequestClose(viewer);
                }
            }}});
    Settle();
    EXPECT_FALSE(viewerOpened);
    EXPECT_TRUE(YBuildContextHelp(0, &window).text.IsEmpty());
}

TEST_F(ContextHelpTest, CaptionedListsMenusAndTreesWithoutHelpTextKeepTheirHelpButton)
{
    guitest::TestWindow window("Lists");
    // A menu is a window of its own.
    const auto menu = std::make_unique<YMenu>(&window, YString("menu"));
    struct Case
    {
        const char* name;
        YControl* control;
        bool kept;
    };
    const Case cases[] = {
        {"list box", new YListBox(&window, YString("list")), true},
        {"file list", new YFileListBox(&window, YString("files"), false, false), true},
        {"tree", new YTreeControl(&window, YString("tree")), true},
        {"menu", menu.get(), true},
        {"a plain control", new YControl(&window, YString("plain")), false},
    };
    for (const Case& c : cases) {
        c.control->SetCaption(YString("Caption"), 1);
        // The flag is set before the check runs, so finding it afterwards means it was kept, not
        // added.
        c.control->SetCaptionFlags(YControl::CaptionHelpButton);
        c.control->CheckHelpAvailable();
        EXPECT_EQ((c.control->captionFlags & YControl::CaptionHelpButton) != 0, c.kept) << c.name;
    }
}

TEST_F(ContextHelpTest, TheHelpViewerOffersTheBrowserBeforeOkAndKeepsNoState)
{
    guitest::TestWindow window("Amp");
    window.SetHelp(YString("<name>Amp</name> amplifies."));
    Open(window);
    std::vector<std::string> rowIds;
    Steps({{"viewer shown", Shown<YViewerWindow>(), [&] {
                YViewerWindow* viewer = Find<YViewerWindow>();
                EXPECT_FALSE(viewer->autoSaveState);
                EXPECT_EQ(viewer->minimalClientWidth, ListsTexts::HelpViewerMinimalWidth);
                // The whole row is collected, so the comparison below also fails on an extra
                // button, not just on a wrong order.
                for (YControl* control : viewer->GetButtonRow().layout->GetControls()) {
                    rowIds.push_back(control->GetId().ToStdUtf8());
                }
                RequestClose(viewer);
            }}});
    window.ShowContextHelp(1, &window);
    EXPECT_EQ(rowIds, (std::vector<std::string>{ListsTexts::GenerateId, "okbutton"}));
}

// "View in web browser": the page is written into a folder named after the control's id without
// the maker's name, or a fixed name where the id cannot name a folder, and handed to the opener.
TEST_F(ContextHelpTest, ViewInWebBrowserWritesThePageAndOpensIt)
{
    struct Case
    {
        const char* id;
        const char* name;
    };
    // The second id shows that the maker's name is matched whatever its case. The third leaves
    // nothing once that name is dropped, and a slash or ".." would lead out of the intended
    // folder, so these three fall back to "page".
    const Case cases[] = {
        {"Olvenworks Tuner", "Tuner"},
        {"OLVENWORKS Meter", "Meter"},
        {"Olvenworks ", "page"},
        {"in/out", "page"},
        {"..", "page"},
    };
    std::vector<std::string> opened;
    // Stands in for the real browser and records what it is handed. The page must be opened
    // without waiting for the program that shows it.
    YFile::SetDocumentOpener([&opened](const YString& target, const YString&, bool wait) {
        EXPECT_FALSE(wait);
        opened.push_back(target.ToStdUtf8());
        return 0;
    });
    guitest::TestWindow window("Tuner");
    std::vector<YControl*> controls;
    int32_t top = 5;
    for (const Case& c : cases) {
        // Each control spans top to top + 19 and the next starts 25 lower, 5 to 24 and then 30 to
        // 49, so the pointer at one centre meets no other control.
        controls.push_back(new Described(&window, c.id, YControlType::Control,
                                         "<name>Tuner</name> shows the pitch.", YRect{20, top, 79, top + 19}));
        top += 25;
    }
    Open(window);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Cleared for each case, so the comparison demands exactly one opening with this case's
        // path.
        opened.clear();
        ChooseBrowserWhenShown();
        PressF1Over(controls[i]);
        // The name appears twice, as the folder and as the start of the file: "Tuner" gives
        // Tuner/Tuner_documentation.htm.
        const std::string page = DocumentationsFolder() + "/" + c.name + "/" + c.name + "_documentation.htm";
        EXPECT_EQ(opened, std::vector<std::string>{page}) << c.id;
        EXPECT_TRUE(fs::is_regular_file(page)) << c.id;
    }
}

// Run as root with nobody to hand the page to, nothing opens and a message names the page.
TEST_F(ContextHelpTest, AsRootWithoutAnInvokingUserThePageIsNamedInAMessage)
{
    guitest::TestWindow window("Tuner");
    window.SetHelp(YString("<name>Tuner</name> shows the pitch."));
    Open(window);
    // A guard object, so the decision is reset even when the ASSERT below leaves the test early.
    // Otherwise later tests would run with the forced answer.
    struct AsRoot
    {
        AsRoot() { YFile::ResetRootDecision(0); }
        ~AsRoot() { YFile::ResetRootDecision(); }
    } root;
    // These variables name the user behind a sudo or pkexec call. Any left over from the real
    // environment would supply somebody to hand the page to.
    for (const char* variable : {"SUDO_UID", "SUDO_GID", "PKEXEC_UID"}) {
        sandbox.Unset(variable);
    }
    YScriptedResponder responder;
    YMessageResponderScope scope(responder);
    ChooseBrowserWhenShown();
    window.ShowContextHelp(1, &window);

    const std::string page = DocumentationsFolder() + "/" + window.GetId().ToStdUtf8() + "/" +
                             window.GetId().ToStdUtf8() + "_documentation.htm";
    const std::vector<YMessageRequest> requests = responder.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, YMessageKind::Information);
    // Only the path is looked for, which leaves the wording around it free to change.
    EXPECT_NE(requests[0].text.ToStdUtf8().find(page), std::string::npos) << requests[0].text.ToStdUtf8();
    EXPECT_TRUE(fs::is_regular_file(page));
}

// The help caption button: a click asks for help, or with Ctrl, Alt and Shift for a page file; the
// other buttons take screenshots with the three held, else nothing.
TEST_F(ContextHelpTest, WithCtrlAltAndShiftTheHelpButtonWritesDocumentationAndScreenshots)
{
    guitest::TestWindow window("Tuner");
    window.SetHelp(YString("<name>Tuner</name> shows the pitch."));
    Open(window);
    YScriptedResponder responder;
    YMessageResponderScope scope(responder);
    YFileDialogScript fileDialog;
    const YString documents = YFile::GetSystemPath(4);
    // The folder has to exist for the first request, which is expected to start in it; it is
    // removed later to try the other case.
    fs::create_directories(documents.ToStdUtf8());
    const std::string page = sandbox.Root() + "/manual";
    // The answer has no extension, so the file found as manual.htm shows that the filter's
    // extension was added.
    fileDialog.AnswerPath(YString::FromUtf8(page));
    YOnClickParams click{};

    const std::string data = module.GetOwnDataPath().ToStdUtf8();
    // Numbers have at least two digits: 0 gives Tuner00.png and 1 gives Tuner01.png.
    const auto screenshot = [&](int number) {
        return data + "/Tuner" + (number < 10 ? "0" : "") + std::to_string(number) + ".png";
    };
    window.OnHelpButtonMiddleClicked(click);
    EXPECT_FALSE(fs::exists(screenshot(0))) << "no screenshot without the three keys";

    // The three keys stay down until the end of the test, so all the clicks in between count as
    // made with them held. They settle before the first click so that their state is known by
    // then.
    for (int32_t key : {KeyControl, KeyAlt, KeyShift}) {
        display.PressKey(key);
    }
    Settle();
    window.OnHelpButtonClicked(click);
    const std::vector<YFileDialogRequest> requests = fileDialog.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].saveMode);
    EXPECT_EQ(requests[0].identifier.ToStdUtf8(), ListsTexts::GenerateDocumentationId);
    EXPECT_EQ(requests[0].caption.ToStdUtf8(), ListsTexts::GenerateDocumentation);
    ASSERT_EQ(requests[0].filters.size(), 1u);
    EXPECT_EQ(requests[0].filters[0].name.ToStdUtf8(), ListsTexts::HtmFiles);
    ASSERT_EQ(requests[0].filters[0].extensions.GetCount(), 1);
    EXPECT_EQ(requests[0].filters[0].extensions[0].ToStdUtf8(), ListsTexts::HtmExtension);
    EXPECT_EQ(requests[0].directory, documents) << "it starts in the documents folder";
    EXPECT_TRUE(fs::is_regular_file(page + ".htm")) << "the filter's extension is added";
    EXPECT_TRUE(responder.GetRequests().empty());

    // fs::remove deletes a folder only when it is empty, which holds because the pages go to the
    // sandbox root.
    fs::remove(documents.ToStdUtf8());
    fileDialog.AnswerPath(YString::FromUtf8(page + "2"));
    window.OnHelpButtonClicked(click);
    // The script's list still holds the first request, so the second click brings it to two.
    EXPECT_EQ(fileDialog.GetRequests().size(), 2u) << "no documents folder: the dialog opens all the same";
    EXPECT_TRUE(fs::is_regular_file(page + "2.htm"));

    // Two clicks without a change in between must give two files: the second takes the next number
    // and does not overwrite the first. The check on number 2 shows that a click writes one file.
    window.OnHelpButtonMiddleClicked(click);
    window.OnHelpButtonMiddleClicked(click);
    EXPECT_TRUE(fs::is_regular_file(screenshot(0)));
    EXPECT_TRUE(fs::is_regular_file(screenshot(1)));
    EXPECT_FALSE(fs::exists(screenshot(2)));
    EXPECT_EQ(windows->GetForcedCursor(), -1) << "the wait cursor is gone again";
    YBitmap capture;
    // The window is captured afresh and compared with the saved file, which proves the picture's
    // content and not just that a file exists.
    ASSERT_TRUE(system->CaptureWindowImage(&window, capture));
    YBitmap saved;
    saved.LoadPNGFile(YString::FromUtf8(screenshot(1)));
    drawingtest::ExpectSamePicture(capture, saved, "the second screenshot");
    for (int32_t key : {KeyControl, KeyAlt, KeyShift}) {
        display.ReleaseKey(key);
    }
    Settle();
}

} // namespace
