// The text-entry window driven by injected keys and clicks: the modal prompt's answers, the
// password form, the selected initial text, and the modeless window's text event.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "controls/YPanel.h"
#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "lists/ListsTexts.h"
#include "lists/YEditTextDialog.h"
#include "support/WindowSystemTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YEdit.h"
#include "windowing/YKeyCodes.h"

namespace {

using dialogtest::DialogTest;
namespace K = YKeyCodes;

constexpr uint8_t OneLine = YTextLayout::SingleLine | YTextLayout::CenterV;

enum class Close
{
    ClickOk,
    Enter,
    ClickCancel,
    Escape,
    SystemClose
};

class EditTextDialogTest : public DialogTest
{
protected:
    void Type(const std::string& text)
    {
        for (char ch : text) {
            const int32_t key = std::isalpha(static_cast<unsigned char>(ch)) ? std::toupper(ch) : ch;
            Key(key, static_cast<char16_t>(ch));
        }
    }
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
        int32_t buttons = 0;
        std::string selected;
        Steps({{"the prompt", Shown<YEditTextDialog>(),
                [&] {
                    YEditTextDialog* dialog = Find<YEditTextDialog>();
                    buttons = dialog->GetCancelButton() != nullptr ? 2 : 1;
                    selected = dialog->GetEditor()->HasSelection() ? "selected" : "none";
                    Type("new name");
                }},
               {"closed", nullptr, [&] { Finish(Find<YEditTextDialog>(), c.how); }}});
        const bool answer = YAskForText(YContent::FromText(YString("Name:"), OneLine), text, c.allowCancel,
                                        nullptr, YString("Rename"), nullptr, false);
        EXPECT_EQ(answer, c.answer) << c.name;
        EXPECT_EQ(text.ToStdUtf8(), c.text) << c.name;
        EXPECT_EQ(buttons, c.allowCancel ? 2 : 1) << c.name;
        // Typing replaced the whole of it, below.
        EXPECT_EQ(selected, "selected") << c.name << ": the initial text is selected";
        EXPECT_EQ(Find<YEditTextDialog>(), nullptr) << c.name;
    }
}

TEST_F(EditTextDialogTest, APasswordShowsBlackCirclesAndGivesTheTypedText)
{
    YString text;
    std::u16string shown;
    Steps({{"typed", Shown<YEditTextDialog>(), [&] { Type("secret"); }},
           {"read", nullptr, [&] {
                YEdit* editor = Find<YEditTextDialog>()->GetEditor();
                shown = editor->GetDisplayText().ToStdU16();
                Key(K::Return, u'\r');
            }}});
    EXPECT_TRUE(YAskForText(YContent::FromText(YString("Password:"), OneLine), text, true, nullptr, YString(),
                            nullptr, true));
    EXPECT_EQ(text.ToStdUtf8(), "secret");
    EXPECT_EQ(shown, std::u16string(6, ListsTexts::PasswordChar));
}

TEST_F(EditTextDialogTest, AnEmptyPromptAndTitleLeaveNoInfoNoClientAndNoCaption)
{
    YEditTextDialog bare(nullptr, YContent(), YString("x"), false, YString(), nullptr, false, false);
    EXPECT_EQ(bare.GetInfo(), nullptr);
    EXPECT_EQ(bare.GetClientControl(), nullptr);
    EXPECT_EQ(bare.captionType, 0);
    EXPECT_FALSE(bare.dragByCaption) << "a drag anywhere moves it";
    EXPECT_EQ(bare.GetCancelButton(), nullptr);
    EXPECT_EQ(bare.GetId().ToStdUtf8(), ListsTexts::EditDialogId);
    EXPECT_TRUE(bare.GetContainer()->GetChildren().empty());

    YEditTextDialog full(nullptr, YContent::FromText(YString("Text:"), OneLine), YString(), true,
                         YString("Note"), nullptr, false, true);
    EXPECT_EQ(full.GetId().ToStdUtf8(), ListsTexts::EditDialogMultiLineId);
    ASSERT_NE(full.GetInfo(), nullptr);
    EXPECT_EQ(full.GetInfo()->GetId().ToStdUtf8(), ListsTexts::InfoId);
    EXPECT_NE(full.captionType, 0);
    EXPECT_NE(dynamic_cast<YMultiLineEdit*>(full.GetEditor()), nullptr);
    EXPECT_EQ(full.GetFocusedControl(), full.GetEditor());
}

// Collects the texts the modeless window hands over.
class TextSink : public YEventTarget
{
public:
    void Take(YOnStringParams& params) { texts.push_back(params.text.ToStdUtf8()); }
    std::vector<std::string> texts;
};

TEST_F(EditTextDialogTest, TheModelessWindowFiresItsTextEventOnceAndOnlyOnOk)
{
    guitest::TestWindow owner("Owner");
    owner.Show(nullptr);
    struct Case
    {
        const char* name;
        Close how;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"OK", Close::ClickOk, {"42"}},
        {"Enter", Close::Enter, {"42"}},
        {"Cancel", Close::ClickCancel, {}},
        {"Escape", Close::Escape, {}},
    };
    for (const Case& c : cases) {
        TextSink sink;
        std::unique_ptr<YEditTextDialog> dialog(
            YShowTextDialog(YContent::FromText(YString("Value:"), OneLine), YString("7"), &sink,
                            &TextSink::Take, true, &owner, YString(), nullptr, false));
        display.AdvanceClock(YWindows::InputTimeout);
        display.RunUntilIdle();
        ASSERT_TRUE(dialog->IsWindowVisible()) << c.name << ": open without a modal loop";
        Type("42");
        Finish(dialog.get(), c.how);
        display.RunUntilIdle();
        EXPECT_FALSE(dialog->IsWindowVisible()) << c.name;
        EXPECT_EQ(sink.texts, c.texts) << c.name;
        // Closing does not delete it, and a later close fires nothing again.
        dialog->CloseWindowNow();
        EXPECT_EQ(sink.texts, c.texts) << c.name;
    }
}

} // namespace
