// The message service's forms shown by the framework's windows: the boxes by kind under their
// captions, the prompt, the progress window with a confirmed Cancel and the popup-menu choice as a
// real menu.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "controls/YFormOwner.h"
#include "controls/YStatic.h"
#include "io/IoTexts.h"
#include "io/YMessageService.h"
#include "lists/ListsTexts.h"
#include "lists/MenuTestSupport.h"
#include "lists/YDialogResponder.h"
#include "lists/YEditTextDialog.h"
#include "lists/YMenu.h"
#include "lists/YMessageDialogWindow.h"
#include "lists/YProgressWindow.h"
#include "support/WindowSystemTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YEdit.h"
#include "widgets/YProgressBar.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YKeyCodes.h"

namespace {

using dialogtest::DialogTest;
namespace K = YKeyCodes;

// Sends requests through the message service and lets real windows answer them on the test
// display. The fixture's dialog responder turns requests into windows, and the scripted one behind
// it records what reaches it, so an empty record shows that the windows took everything. Boxes,
// prompts and menus hold the caller until they are answered, so their steps are queued first and
// copy what they see into locals for comparison afterwards. Progress windows do not hold the
// caller and are inspected directly.
class DialogResponderTest : public DialogTest
{
protected:
    DialogResponderTest() : dialogs(fallback), scope(dialogs) {}

    // The order of these three matters: members are built in the order of declaration, and each is
    // needed by the next. Destruction runs backwards, so the scope ends while the responders still
    // exist.
    YScriptedResponder fallback;
    YDialogResponder dialogs;
    YMessageResponderScope scope;
};

TEST_F(DialogResponderTest, MessagesAndQuestionsAreAnsweredByTheBoxes)
{
    struct Case
    {
        const char* name;
        YMessageKind kind;
        int defaultAnswer;
        bool enter; // else Escape, else a click on the second button
        int answer;
        const char* title;
        const char* firstButton;
    };
    // Enter gives the default answer, not the first button: the last case answers No although its
    // first button is Yes. The error case is closed with Escape and still answers Ok, the only
    // answer such a box has here.
    const Case cases[] = {
        {"information", YMessageKind::Information, YAnswerOk, true, YAnswerOk, IoTexts::CaptionInformation,
         ""},
        {"error", YMessageKind::Error, YAnswerOk, false, YAnswerOk, IoTexts::CaptionError, ListsTexts::Close},
        {"warning as the error box", YMessageKind::Warning, YAnswerOk, true, YAnswerOk,
         IoTexts::CaptionWarning, ListsTexts::Close},
        {"question, Yes by default", YMessageKind::Question, YAnswerYes, true, YAnswerYes,
         IoTexts::CaptionQuestion, ListsTexts::Yes},
        {"question, No by default", YMessageKind::Question, YAnswerNo, true, YAnswerNo,
         IoTexts::CaptionQuestion, ListsTexts::Yes},
    };
    for (const Case& c : cases) {
        std::string title;
        std::string button;
        std::string text;
        // The texts are read before the key is sent, since the key closes the box that holds them.
        Steps({{"the box", Shown<YMessageDialogWindow>(), [&] {
                    YMessageDialogWindow* box = Find<YMessageDialogWindow>();
                    title = box->GetCaption().ToStdUtf8();
                    button = box->GetButton(0)->GetContent()->text.ToStdUtf8();
                    text = box->GetInfo()->GetContent()->text.ToStdUtf8();
                    Key(c.enter ? K::Return : K::Escape, c.enter ? u'\r' : u'\x1b');
                }}});
        const int answer =
            YMessageService::ShowMessage(c.kind, YString(), YString("Something happened."), c.defaultAnswer);
        EXPECT_EQ(answer, c.answer) << c.name;
        EXPECT_EQ(title, c.title) << c.name;
        EXPECT_EQ(button, c.firstButton) << c.name;
        EXPECT_EQ(text, "Something happened.") << c.name;
    }
    EXPECT_TRUE(fallback.GetRequests().empty()) << "nothing went behind the windows";
}

TEST_F(DialogResponderTest, ThePromptIsTheTextEntryWindow)
{
    Steps({{"the prompt", Shown<YEditTextDialog>(), [&] {
                YEditTextDialog* dialog = Find<YEditTextDialog>();
                EXPECT_EQ(dialog->GetCaption().ToStdUtf8(), "Checksum");
                EXPECT_EQ(dialog->GetInfo()->GetContent()->text.ToStdUtf8(), "The hash is:");
                dialog->GetEditor()->SetText(YString("copied"));
                Key(K::Return, u'\r');
            }}});
    // The string is both input and output: it goes in as "ABC" and comes back with what the editor
    // held when Enter was pressed.
    YString text("ABC");
    EXPECT_TRUE(YMessageService::PromptText(YString("Checksum"), YString("The hash is:"), text));
    EXPECT_EQ(text.ToStdUtf8(), "copied");
}

TEST_F(DialogResponderTest, ProgressShowsTheWindowAndAConfirmedCancelAnswersFalse)
{
    YMessageService::BeginProgress(YString("Checking"), 2);
    YProgressWindow* window = dialogs.GetProgressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_EQ(window->GetLevelCount(), 2);
    EXPECT_TRUE(YMessageService::ReportProgress(0, 25, 100, YString("Reading")));
    EXPECT_TRUE(YMessageService::ReportProgress(1, 1, 4, YString("Part 1")));
    EXPECT_EQ(window->GetInfo(0)->GetContent()->text.ToStdUtf8(), "Reading");
    EXPECT_EQ(window->GetInfo(1)->GetContent()->text.ToStdUtf8(), "Part 1");
    // The inner level fills part of one unit of the outer: 25 of 100, plus 1 of 4 as a quarter of
    // the next unit, gives 25.25.
    EXPECT_DOUBLE_EQ(window->GetBar(0)->GetPosition(), 25.25);

    // Cancel asks for confirmation first, so the answer is queued before the click. Button 0 is
    // Yes, as the table of boxes above shows.
    Steps({{"the question", Shown<YMessageDialogWindow>(),
            [&] { Click(Find<YMessageDialogWindow>()->GetButton(0)); }}});
    Click(window->GetCancelButton());
    // The confirmed cancel has to be worked off before the next report, which is where the caller
    // learns of it.
    display.RunUntilIdle();
    YGlobalEventProcessor().ExecutePendingEvents();
    EXPECT_FALSE(YMessageService::ReportProgress(0, 30, 100, YString("Reading"))) << "cancelled";
    YMessageService::EndProgress();
    EXPECT_EQ(dialogs.GetProgressWindow(), nullptr);
    // The earlier cancel must not outlast its window, or a later task would be stopped at its
    // first report.
    EXPECT_TRUE(YMessageService::ReportProgress(0, 1, 1, YString())) << "no window: nothing to cancel";
}

TEST_F(DialogResponderTest, ABoxOrPromptBelongsToTheOwnerNamedElseToTheActiveWindow)
{
    guitest::TestWindow presets("Presets");
    guitest::TestWindow main("Main");
    presets.Show(nullptr);
    // Shown last, so it is the active window and thereby the expected owner where none is named.
    main.Show(nullptr);
    display.RunUntilIdle();
    ASSERT_EQ(system->GetForegroundControl(), &main);
    struct Case
    {
        const char* name;
        bool named; // for the preset window
        bool prompt;
    };
    const Case cases[] = {
        {"a question owned by the preset window", true, false},
        {"a question without an owner", false, false},
        {"a prompt owned by the preset window", true, true},
        {"a prompt without an owner", false, true},
    };
    for (const Case& c : cases) {
        YControl* expected = c.named ? static_cast<YControl*>(&presets) : &main;
        YControl* other = c.named ? static_cast<YControl*>(&main) : &presets;
        YControl* owner = nullptr;
        YControl* blocking = nullptr;
        // Starts as non-null, so the later comparison with nullptr fails if the step never ran.
        YControl* blockingOther = &presets;
        YControl* form = nullptr;
        Steps({{"the form",
                [&] {
                    // The condition also stores the form it finds, for the step that follows to
                    // use.
                    form = c.prompt ? static_cast<YControl*>(Find<YEditTextDialog>())
                                    : Find<YMessageDialogWindow>();
                    return form != nullptr;
                },
                [&] {
                    owner = form->GetOwner();
                    blocking = expected->GetBlockingWindow();
                    blockingOther = other->GetBlockingWindow();
                    RequestClose(form);
                }}});
        // The empty owner stands for none named, which leaves the choice to the active window.
        const YMessageOwner named = c.named ? YFormOwner(&presets) : YMessageOwner{};
        if (c.prompt) {
            YString text("mine");
            EXPECT_FALSE(YMessageService::PromptText(YString("Name"), YString("Name:"), text, named))
                << c.name;
        } else {
            // Closing the form counts as a refusal, even though Yes is the default answer here.
            EXPECT_FALSE(YMessageService::AskQuestion(YString("Overwrite?"), YString(), YAnswerYes, named))
                << c.name;
        }
        display.RunUntilIdle();
        EXPECT_EQ(owner, expected) << c.name;
        EXPECT_EQ(blocking, form) << c.name << ": the owner waits for the form";
        EXPECT_EQ(blockingOther, nullptr) << c.name << ": the other window does not";
        EXPECT_EQ(system->GetForegroundControl(), expected) << c.name << ": the owner is active again";
        // A case owned by the preset window leaves that window active, so the main one is
        // activated again for the next case.
        main.Activate();
        display.RunUntilIdle();
    }
    EXPECT_EQ(YFormOwner(&presets).name.ToStdUtf8(), "Presets")
        << "a window goes by its caption";

    YMessageService::BeginProgress(YString("Saving"), 1, YFormOwner(&presets));
    ASSERT_NE(dialogs.GetProgressWindow(), nullptr);
    EXPECT_EQ(dialogs.GetProgressWindow()->GetOwner(), &presets);
    YMessageService::EndProgress();
    // The main window is active at this point, yet the progress window gets no owner. It does not
    // fall back to the active window as boxes and prompts do.
    YMessageService::BeginProgress(YString("Saving"), 1);
    EXPECT_EQ(dialogs.GetProgressWindow()->GetOwner(), nullptr)
        << "a progress window has an owner only when named";
    YMessageService::EndProgress();
}

// A box that names no owner belongs to the window of its thread's run while another program has
// the focus: it stays above that window and takes the keys back when the window is turned to. Before
// the first window and after the last is gone it has none.
TEST_F(DialogResponderTest, ABoxNamingNoOwnerBelongsToTheRunsWindowWhicheverProgramHasTheFocus)
{
    const YWindowHandle terminal = display.AddForeignWindow(YString("Terminal"), YRect{700, 500, 899, 699});
    struct Case
    {
        const char* name;
        bool shown;
        bool gone;
        const char* above;
    };
    const Case cases[] = {
        {"before the first window", false, false, ""},
        {"while another program has the focus", true, false, "Main"},
        {"after the last window is gone", true, true, ""},
    };
    for (const Case& c : cases) {
        guitest::TestWindow main("Main");
        if (c.shown)
            Open(main);
        if (c.gone)
            main.DestroyNativeWindow();
        // Focus leaves the program after the window was opened or destroyed, so the box cannot
        // find its owner by asking which window is active.
        display.MoveFocus(terminal);
        Settle();
        // Neither starting value fits a case without an owner, so a step that never ran shows up
        // in the comparisons.
        std::string above = "no box";
        YControl* owner = &main;
        YMessageDialogWindow* box = nullptr;
        Steps({{"the box", Shown<YMessageDialogWindow>(),
                [&] {
                    box = Find<YMessageDialogWindow>();
                    above = StaysAbove(box);
                    owner = box->GetOwner();
                    // Turned to the run's window, as a click on it does; else to the box itself.
                    display.MoveFocus(
                        system->GetNativeHandle(c.above[0] != 0 ? static_cast<YControl*>(&main) : box));
                }},
               {"the keys with the box",
                [&] { return display.GetForeground() == system->GetNativeHandle(box); },
                [&] { Key(K::Return, u'\r'); }}});
        YMessageService::ShowInformation(YString("readme.txt was not opened."));
        EXPECT_TRUE(steps.IsDone()) << c.name;
        EXPECT_EQ(above, c.above) << c.name;
        EXPECT_EQ(owner, c.above[0] != 0 ? &main : nullptr) << c.name;
        main.DestroyNativeWindow();
        Settle();
    }
}

TEST_F(DialogResponderTest, APopupChoiceIsAnsweredThroughARealMenu)
{
    // The third value is what a choice returns, not the row's index: a click on index 2 answers
    // 30.
    const std::vector<YMessageMenuRow> rows = {
        {YString("First"), 0, 10, true}, {YString("Off"), 0, 20, false}, {YString("Last"), 0, 30, true}};
    const auto escape = [this] {
        display.PressKey(K::Escape);
        display.ReleaseKey(K::Escape);
    };
    struct Case
    {
        const char* name;
        std::function<void(YMenu&)> act;
        int answer;
    };
    const Case cases[] = {
        {"the last row clicked", [this](YMenu& menu) { menutest::ClickItem(display, menu, 2); }, 30},
        {"Escape", [escape](YMenu&) { escape(); }, YMenuDismissed},
        {"a disabled row clicked, then Escape",
         [this, escape](YMenu& menu) {
             // A click on a disabled row neither answers 20 nor closes the menu, so Escape is
             // still needed to end it.
             menutest::ClickItem(display, menu, 1);
             escape();
         },
         YMenuDismissed},
    };
    for (const Case& c : cases) {
        int32_t columns = 0;
        std::vector<bool> enabled;
        Steps({{"the menu", Shown<YMenu>(), [&] {
                    YMenu& menu = *Find<YMenu>();
                    columns = menu.GetColumnCount();
                    for (int32_t i = 0; i < menu.GetItemCount(); ++i) {
                        enabled.push_back(menu.GetItem(i)->IsEnabled());
                    }
                    c.act(menu);
                }}});
        // Gives each case the same pointer position before the menu opens, whatever the case
        // before did with the pointer.
        display.MovePointer(YPoint{200, 200});
        // The second argument is the number of columns, which the step reads back from the menu.
        EXPECT_EQ(YMessageService::ChooseMenuItem(rows, 2), c.answer) << c.name;
        EXPECT_EQ(columns, 2) << c.name;
        EXPECT_EQ(enabled, (std::vector<bool>{true, false, true})) << c.name;
        // The menu must be gone by the time the answer is returned, or the next case could find
        // the old one.
        EXPECT_EQ(Find<YMenu>(), nullptr) << c.name;
    }
    EXPECT_TRUE(fallback.GetRequests().empty()) << "the responder behind is not asked";
}

} // namespace
