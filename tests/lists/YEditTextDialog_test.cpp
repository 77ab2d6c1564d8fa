// The text-entry window driven by injected keys and clicks: the modal prompt's answers, the
// password form, the selected initial text, the modeless window's text event, and a frequency
// value's entry with the piano in the window's panel.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "controls/YPanel.h"
#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "lists/ListsTexts.h"
#include "lists/YEditTextDialog.h"
#include "support/WindowSystemTestSupport.h"
#include "widgets/WalkTestSupport.h"
#include "widgets/WidgetsTexts.h"
#include "widgets/YButton.h"
#include "widgets/YControlValue.h"
#include "widgets/YEdit.h"
#include "widgets/YPiano.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YKeyCodes.h"
#include "xml/YValueNumber.h"
#include "xml/YValueUnits.h"

namespace {

using dialogtest::DialogTest;
namespace K = YKeyCodes;

// Layout flags for the prompt texts built below: a single line, centred vertically.
constexpr uint8_t OneLine = YTextLayout::SingleLine | YTextLayout::CenterV;

// The ways a test ends an entry window; Finish turns each into input. In the tables below ClickOk
// and Enter accept the text, and the other three dismiss it.
enum class Close
{
    ClickOk,
    Enter,
    ClickCancel,
    Escape,
    SystemClose
};

// Drives one entry window in two manners. For a modal prompt, Type and Finish are called from
// steps queued before the blocking call; for a modeless window the test calls them directly and
// has to run the display's queue itself.
class EditTextDialogTest : public DialogTest
{
protected:
    // Sends one key per char, so the text has to be plain ASCII: a character of several UTF-8
    // bytes would arrive as several wrong characters. The keys carry no target and go to the
    // focused control.
    void Type(const std::string& text)
    {
        for (char ch : text) {
            // Letters use their upper-case code as the key, while the character sent keeps its
            // case: 's' goes out as key 'S' with character 's', and '4' as key '4' with character
            // '4'. The cast to unsigned char is needed because isalpha is undefined for a negative
            // char.
            const int32_t key = std::isalpha(static_cast<unsigned char>(ch)) ? std::toupper(ch) : ch;
            Key(key, static_cast<char16_t>(ch));
        }
    }
    // Only the clicks and the system close use the pointer; Enter and Escape go to whatever has
    // the focus. ClickCancel needs a window made with Cancel allowed, because GetCancelButton is
    // null otherwise.
    void Finish(YEditTextDialog* dialog, Close how)
    {
        switch (how) {
        case Close::ClickOk:
            Click(dialog->GetOkButton());
            break;
        case Close::Enter:
            Key(K::Return, u'\r');
            break;
        case Close::ClickCancel:
            Click(dialog->GetCancelButton());
            break;
        case Close::Escape:
            Key(K::Escape, 27);
            break;
        case Close::SystemClose:
            RequestClose(dialog);
            break;
        }
    }
};

// Runs one modal prompt per case and checks both results, the returned answer and the string
// passed in. That string is the initial text as well as the output, so "old" coming back shows
// that a dismissed prompt leaves it alone.
TEST_F(EditTextDialogTest, ThePromptGivesTheTypedTextOnlyOnOk)
{
    struct Case
    {
        const char* name;
        bool allowCancel;
        Close how;
        bool answer;
        const char* text;
    };
    // The last row takes the Cancel button away but still presses Escape: the answer is false
    // there too, so allowCancel decides about the button and not about whether the prompt can be
    // dismissed.
    const Case cases[] = {
        {"OK clicked", true, Close::ClickOk, true, "new name"},
        {"Enter", true, Close::Enter, true, "new name"},
        {"Cancel clicked", true, Close::ClickCancel, false, "old"},
        {"Escape", true, Close::Escape, false, "old"},
        {"closed by the system", true, Close::SystemClose, false, "old"},
        {"Escape without Cancel", false, Close::Escape, false, "old"},
    };
    for (const Case& c : cases) {
        display.AdvanceClock(1000);
        YString text("old");
        // These two are filled while the prompt is open and checked afterwards, because the window
        // can no longer be found once the call has returned.
        int32_t buttons = 0;
        std::string selected;
        Steps({{"the prompt", Shown<YEditTextDialog>(),
                [&] {
                    YEditTextDialog* dialog = Find<YEditTextDialog>();
                    // OK is counted without a look; only the presence of Cancel makes the
                    // difference between 1 and 2.
                    buttons = dialog->GetCancelButton() != nullptr ? 2 : 1;
                    selected = dialog->GetEditor()->HasSelection() ? "selected" : "none";
                    // Typed over the selected "old", this leaves exactly "new name". Without the
                    // selection the old letters would remain in the text and the comparison after
                    // the call would fail.
                    Type("new name");
                }},
               {"closed", nullptr, [&] { Finish(Find<YEditTextDialog>(), c.how); }}});
        // Blocks until the second step has closed the prompt, so the steps must be queued before
        // this call.
        const bool answer = YAskForText(YContent::FromText(YString("Name:"), OneLine), text, c.allowCancel,
                                        nullptr, YString("Rename"), nullptr, false);
        EXPECT_EQ(answer, c.answer) << c.name;
        EXPECT_EQ(text.ToStdUtf8(), c.text) << c.name;
        EXPECT_EQ(buttons, c.allowCancel ? 2 : 1) << c.name;
        // Typing replaced the whole of it, below.
        EXPECT_EQ(selected, "selected") << c.name << ": the initial text is selected";
        // A window left over here would also be the one found by the next case's steps.
        EXPECT_EQ(Find<YEditTextDialog>(), nullptr) << c.name;
    }
}

// The masked text exists only while the window is open, so it is read in a step of its own, after
// the typing step and before Return closes the prompt.
TEST_F(EditTextDialogTest, APasswordShowsBlackCirclesAndGivesTheTypedText)
{
    YString text;
    std::u16string shown;
    Steps({{"typed", Shown<YEditTextDialog>(), [&] { Type("secret"); }},
           {"read", nullptr, [&] {
                YEdit* editor = Find<YEditTextDialog>()->GetEditor();
                // GetDisplayText is what the edit draws, as opposed to the text it holds, which
                // comes back through the call's string.
                shown = editor->GetDisplayText().ToStdU16();
                Key(K::Return, u'\r');
            }}});
    EXPECT_TRUE(YAskForText(YContent::FromText(YString("Password:"), OneLine), text, true, nullptr, YString(),
                            nullptr, true));
    EXPECT_EQ(text.ToStdUtf8(), "secret");
    // Six typed letters give six mask characters, one for each, while the returned text is the
    // plain "secret".
    EXPECT_EQ(shown, std::u16string(6, ListsTexts::PasswordChar));
}

// Compares two windows that are built but not shown: one given neither prompt nor title, one given
// both. The parts have to exist or be absent right after construction.
TEST_F(EditTextDialogTest, AnEmptyPromptAndTitleLeaveNoInfoNoClientAndNoCaption)
{
    // The fourth argument withholds the Cancel button, and the last one selects the single-line
    // edit, which also decides the window's id.
    YEditTextDialog bare(nullptr, YContent(), YString("x"), false, YString(), nullptr, false, false);
    EXPECT_EQ(bare.GetInfo(), nullptr);
    EXPECT_EQ(bare.GetClientControl(), nullptr);
    EXPECT_EQ(bare.captionType, 0);
    EXPECT_FALSE(bare.dragByCaption) << "a drag anywhere moves it";
    EXPECT_EQ(bare.GetCancelButton(), nullptr);
    EXPECT_EQ(bare.GetId().ToStdUtf8(), ListsTexts::EditDialogId);
    // The panel itself is there even when it has no children; a frequency entry puts its piano
    // into it.
    EXPECT_TRUE(bare.GetContainer()->GetChildren().empty());

    YEditTextDialog full(nullptr, YContent::FromText(YString("Text:"), OneLine), YString(), true,
                         YString("Note"), nullptr, false, true);
    EXPECT_EQ(full.GetId().ToStdUtf8(), ListsTexts::EditDialogMultiLineId);
    ASSERT_NE(full.GetInfo(), nullptr);
    EXPECT_EQ(full.GetInfo()->GetId().ToStdUtf8(), ListsTexts::InfoId);
    EXPECT_NE(full.captionType, 0);
    // The multi-line flag changes the class of the edit and not just the id, hence the cast as the
    // check.
    EXPECT_NE(dynamic_cast<YMultiLineEdit*>(full.GetEditor()), nullptr);
    // The edit has the focus before the window is shown, so typing needs no click first.
    EXPECT_EQ(full.GetFocusedControl(), full.GetEditor());
}

// Collects the texts the modeless window hands over.
class TextSink : public YEventTarget
{
public:
    // Keeps each text as a string of its own, so that a test can tell an event fired twice from
    // one fired once, and an event with an empty text from none.
    void Take(YOnStringParams& params) { texts.push_back(params.text.ToStdUtf8()); }
    std::vector<std::string> texts;
};

// The window is opened without a modal loop, so the test owns it, pumps the queue itself and can
// still look at it after it has closed.
TEST_F(EditTextDialogTest, TheModelessWindowFiresItsTextEventOnceAndOnlyOnOk)
{
    guitest::TestWindow owner("Owner");
    owner.Show(nullptr);
    struct Case
    {
        const char* name;
        Close how;
        // An empty list means that the event must not fire, which differs from firing with an
        // empty text.
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"OK", Close::ClickOk, {"42"}},
        {"Enter", Close::Enter, {"42"}},
        {"Cancel", Close::ClickCancel, {}},
        {"Escape", Close::Escape, {}},
    };
    for (const Case& c : cases) {
        // Declared before the window that is connected to it, so it is destroyed after that
        // window.
        TextSink sink;
        std::unique_ptr<YEditTextDialog> dialog(
            YShowTextDialog(YContent::FromText(YString("Value:"), OneLine), YString("7"), &sink,
                            &TextSink::Take, true, &owner, YString(), nullptr, false));
        // No step engine runs here. The clock is moved on by InputTimeout and the queue is drained
        // before the first key is injected.
        display.AdvanceClock(YWindows::InputTimeout);
        display.RunUntilIdle();
        ASSERT_TRUE(dialog->IsWindowVisible()) << c.name << ": open without a modal loop";
        Type("42");
        Finish(dialog.get(), c.how);
        // The injected close takes effect when the queue runs, so visibility and the collected
        // texts are checked only after this.
        display.RunUntilIdle();
        EXPECT_FALSE(dialog->IsWindowVisible()) << c.name;
        EXPECT_EQ(sink.texts, c.texts) << c.name;
        // Closing does not delete it, and a later close fires nothing again.
        dialog->CloseWindowNow();
        EXPECT_EQ(sink.texts, c.texts) << c.name;
    }
}

// A value control in an open window whose entry opens the text-entry window.
class ValueEntryTest : public EditTextDialogTest
{
protected:
    // The owner is a member and thus complete before this body runs; showing it here means the
    // controls a test creates lie in an open window.
    ValueEntryTest() { owner.Show(nullptr); }

    // Drains the display first and the event processor second, so that events posted while the
    // input was handled are delivered before the test looks at the result.
    void Settle()
    {
        display.RunUntilIdle();
        YGlobalEventProcessor().ExecutePendingEvents();
    }
    // Opens the control's entry window and returns while it is still open. The pointer comes from
    // the control: the tests go on reading it after the window has closed but do not delete it. It
    // is null when no window was opened, so callers check it first.
    YEditTextDialog* Enter(YControlValue& control)
    {
        control.EnterValue(false);
        display.AdvanceClock(YWindows::InputTimeout);
        Settle();
        return control.GetEntryDialog();
    }
    // Null stands for three things: an empty panel, more than one child, or a single child of
    // another type. A test that expects no piano therefore checks the panel's children directly.
    static YValueFrequencyTextEditorPiano* PianoOf(YEditTextDialog* dialog)
    {
        const auto& children = dialog->GetContainer()->GetChildren();
        return children.size() == 1 ? dynamic_cast<YValueFrequencyTextEditorPiano*>(children[0]) : nullptr;
    }
    // A press on the upper zone of a key of the sixth octave (from C at 0 to B at 11).
    void PressKeyOfSixthOctave(YPiano& piano, int32_t keyInOctave, int32_t column)
    {
        const YRect client = piano.GetClientRectangle();
        // Five whole octaves lie left of the sixth; the scroll offset then turns a position on the
        // keyboard into one in the visible part. With left 0 and no scrolling, column 86 is x = 5
        // * OctaveWidth + 86.
        const int32_t x = client.left + 5 * YPiano::OctaveWidth + column - piano.GetScrollOffset();
        const YControl* window = piano.GetWindow();
        // Adds the window's position and the control's origin in it to the local point, since the
        // pointer is moved in display coordinates. Two pixels below the top is within the upper
        // zone.
        const YPoint point{window->x + piano.originX + x, window->y + piano.originY + client.top + 2};
        // Confirms the geometry before anything is pressed: keyInOctave 9 has to be key 5 * 12 + 9
        // = 69. A failure leaves only this helper, without a press, and the calling test runs on
        // to its own checks.
        ASSERT_EQ(piano.GetKeyAt(x, client.top + 2), 5 * 12 + keyInOctave);
        display.MovePointer(point);
        display.PressButton(YOffscreenDisplay::Button::Left, point);
        display.ReleaseButton(YOffscreenDisplay::Button::Left, point);
        Settle();
    }

    guitest::TestWindow owner{"Owner"};
};

// Counts the notifications a control posted.
class Notices : public YEventTarget
{
public:
    void Notified(YOnNotifyParams&) { ++count; }
    int count = 0;
};

// Checks which values get a piano and which key it starts on. Both the class of the value and its
// range decide.
TEST_F(ValueEntryTest, AFrequencyEntryOpensTheWindowWithThePianoOnTheNearestKey)
{
    struct Case
    {
        const char* name;
        // A factory and not a ready value, so that each value is created only when its case runs
        // and goes straight into that case's control.
        std::function<YValue*()> make;
        int32_t key; // -1: no piano
    };
    // Key 57 is 4 * 12 + 9, the A of 440 Hz. 1000 Hz lies 12 * log2(1000 / 440) = 14.2 keys
    // higher, so the nearest is 71, and the logarithm 3 stands for the same 1000 Hz. Ranges that
    // merely touch 20 kHz or 20 Hz with one end get no piano. The last row has the number of the
    // first but is no frequency class.
    const Case cases[] = {
        {"440 Hz", [] { return new YValueFrequency(YValueRef<double>(440), 20, 20000); }, 57},
        {"1 kHz, shown in kilohertz", [] { return new YValueFrequency(YValueRef<double>(1000), 20, 20000); },
         71},
        {"a logarithm of 1 kHz",
         [] { return new YValueFrequencyLog(YValueRef<double>(3), std::log10(20.0), std::log10(20000.0)); },
         71},
        {"a linear 440 Hz", [] { return new YValueFrequencyLinear(YValueRef<double>(440), 0, 22050); }, 57},
        {"a range wholly above 20 kHz",
         [] { return new YValueFrequency(YValueRef<double>(30000), 20000, 40000); }, -1},
        {"a range wholly below 20 Hz", [] { return new YValueFrequency(YValueRef<double>(10), 1, 20); }, -1},
        {"not a frequency", [] { return new YValueDouble(YValueRef<double>(440), 0, 20000); }, -1},
    };
    for (const Case& c : cases) {
        YControlValue control(&owner, "value", c.make(), true);
        YEditTextDialog* dialog = Enter(control);
        ASSERT_NE(dialog, nullptr) << c.name;
        ASSERT_TRUE(dialog->IsWindowVisible()) << c.name;
        YValueFrequencyTextEditorPiano* piano = PianoOf(dialog);
        if (c.key < 0) {
            EXPECT_TRUE(dialog->GetContainer()->GetChildren().empty()) << c.name << ": the panel stays empty";
            continue;
        }
        ASSERT_NE(piano, nullptr) << c.name;
        // The key is derived from the text in the edit, so the message shows that text when the
        // two disagree.
        EXPECT_EQ(piano->GetValue(), c.key)
            << c.name << " from " << dialog->GetEditor()->GetText().ToStdUtf8();
        EXPECT_TRUE(piano->visible) << c.name;
        // The piano is shown whole inside the window, under the edit.
        EXPECT_GT(piano->GetEffectiveWidth(), YPiano::OctaveWidth) << c.name;
        // Together with the last check this brackets the piano: its top is not above the lower
        // edge of the edit, and its bottom is not below the window's.
        EXPECT_GE(piano->originY, dialog->GetEditor()->originY + dialog->GetEditor()->GetEffectiveHeight())
            << c.name;
        EXPECT_LE(piano->originY + piano->GetEffectiveHeight(), dialog->height) << c.name;
    }
}

// A full keyboard's window, widened and closed, keeps its size in the window-state file; an integer's
// entry opens at a size of its own, with a title, offering neither a sign nor a point.
TEST_F(ValueEntryTest, AnIntegersNumberPadHasASizeOfItsOwnATitleAndOnlyTheKeysItsRangeAllows)
{
    // A named module keeps window-state files, in the sandbox.
    module.name = "ValueEntryTests";
    TextSink sink;
    std::unique_ptr<YEditTextDialog> full(YShowTextDialog(YContent::FromText(YString("Name:"), OneLine),
                                                          YString("x"), &sink, &TextSink::Take, true, &owner,
                                                          YString(), nullptr, false));
    display.AdvanceClock(YWindows::InputTimeout);
    Settle();
    // The right and bottom edges are the last pixels inside, so height - 1 keeps the height and
    // width + 199 makes the window 200 pixels wider.
    full->SetWindowRectangle(YRect{full->x, full->y, full->x + full->width + 199, full->y + full->height - 1});
    Settle();
    // Read back after the change, so the later comparison uses the width the window really has.
    const int32_t fullWidth = full->width;
    Finish(full.get(), Close::ClickOk);
    Settle();
    ASSERT_FALSE(full->IsWindowVisible());

    int32_t count = 5;
    // The value is bound to count, which is declared first and so outlives the control. The range
    // starts at 0 and the type is whole numbers, which is why neither "-" nor "." can be of use.
    YControlValue control(&owner, "count", new YValueInt32(YValueRef<int32_t>::Bind(count), 0, 1000000), true);
    YEditTextDialog* dialog = Enter(control);
    ASSERT_NE(dialog, nullptr);
    EXPECT_LT(dialog->width, fullWidth) << "not the full keyboard's size";
    EXPECT_EQ(dialog->GetCaption().ToStdUtf8(), WidgetsTexts::EnterNewValue);
    // The buttons are found by ids equal to their characters. They have to be present and
    // disabled, not left out.
    for (const char* key : {"-", "."}) {
        auto* button = dynamic_cast<YButton*>(walktest::FindById(*dialog, YString(key)));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_FALSE(button->IsEnabled()) << key << " is offered";
    }
    // The counter-check: the keys above are disabled for what they are, not because the whole pad
    // is.
    auto* seven = dynamic_cast<YButton*>(walktest::FindById(*dialog, YString("7")));
    ASSERT_NE(seven, nullptr);
    EXPECT_TRUE(seven->IsEnabled());
}

// A pick on the piano changes the edit only. The bound number and the notification have to wait
// for OK or Enter, and neither may happen on Cancel or Escape.
TEST_F(ValueEntryTest, APickedKeyIsWrittenIntoTheEditAndOkAloneSetsTheValue)
{
    struct Case
    {
        const char* name;
        Close how;
        double value;
        int notices;
    };
    const Case cases[] = {
        {"OK", Close::ClickOk, 880, 1},
        {"Enter", Close::Enter, 880, 1},
        {"Cancel", Close::ClickCancel, 440, 0},
        {"Escape", Close::Escape, 440, 0},
    };
    for (const Case& c : cases) {
        double hertz = 440;
        YControlValue control(&owner, "value", new YValueFrequency(YValueRef<double>::Bind(hertz), 20, 20000),
                              true);
        Notices seen;
        // Connected before the entry opens, so a notification sent too early would be counted as
        // well.
        control.OnNotify.Connect(&seen, &Notices::Notified);
        YEditTextDialog* dialog = Enter(control);
        ASSERT_NE(dialog, nullptr) << c.name;
        YValueFrequencyTextEditorPiano* piano = PianoOf(dialog);
        ASSERT_NE(piano, nullptr) << c.name;
        // A in the sixth octave: the upper zone's columns 84 to 90.
        PressKeyOfSixthOctave(*piano, 9, 86);
        EXPECT_EQ(piano->GetValue(), 69) << c.name;
        // Key 69 is twelve keys above key 57, one octave up, so 440 Hz doubles to 880; the edit
        // shows it with four decimals.
        EXPECT_EQ(dialog->GetEditor()->GetText().ToStdUtf8(), "880.0000") << c.name;
        EXPECT_EQ(hertz, 440) << c.name << ": nothing is set before the window closes";
        Finish(dialog, c.how);
        Settle();
        EXPECT_FALSE(dialog->IsWindowVisible()) << c.name;
        EXPECT_EQ(hertz, c.value) << c.name;
        // One notification covers the whole entry: the pick adds none of its own.
        EXPECT_EQ(seen.count, c.notices) << c.name;
    }
}

TEST_F(ValueEntryTest, ThePianoTakesTheKeyOfTheTypedKilohertz)
{
    struct Case
    {
        const char* typed;
        int32_t key;
    };
    // The unit is read with or without the space and in either case, so both spellings mean 1000
    // Hz and key 71. Text without a number falls back to the lowest key, 0.
    const Case cases[] = {{"1 kHz", 71}, {"1khz", 71}, {"440", 57}, {"abc", 0}};
    for (const Case& c : cases) {
        YEditTextDialog dialog(&owner, YContent::FromText(YString("Value:"), OneLine), YString(), true,
                               YString(), nullptr, false, false);
        dialog.Show(&owner);
        display.AdvanceClock(YWindows::InputTimeout);
        Settle();
        // Typed before the piano is added, because the piano takes its first key from the text
        // present at that moment.
        Type(c.typed);
        Settle();
        dialog.AddFrequencyPiano(20, 20000);
        Settle();
        YValueFrequencyTextEditorPiano* piano = PianoOf(&dialog);
        ASSERT_NE(piano, nullptr) << c.typed;
        EXPECT_EQ(piano->GetValue(), c.key) << c.typed;
        // Choosing the nearest key must not rewrite the entry: key 71 sounds at about 987.8 Hz,
        // yet "1 kHz" stays as typed.
        EXPECT_EQ(dialog.GetEditor()->GetText().ToStdUtf8(), c.typed) << c.typed << ": the text stays";
        EXPECT_EQ(piano->GetLowestHz(), 20) << c.typed;
        EXPECT_EQ(piano->GetHighestHz(), 20000) << c.typed;
        EXPECT_GT(piano->GetEffectiveHeight(), 20) << c.typed << ": the open window makes room for it";
        EXPECT_LE(piano->originY + piano->GetEffectiveHeight(), dialog.height) << c.typed;
        // The window is a local object here, so it is closed before it goes out of scope.
        dialog.CloseWindowNow();
    }
}

} // namespace
