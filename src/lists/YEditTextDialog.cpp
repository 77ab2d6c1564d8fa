// The text-entry window and the modal prompt over it.
#include "lists/YEditTextDialog.h"

#include <algorithm>

#include "controls/YLayoutSide.h"
#include "controls/YPanel.h"
#include "controls/YStatic.h"
#include "core/YEnumNames.h"
#include "lists/ListsTexts.h"
#include "widgets/YButton.h"
#include "widgets/YEdit.h"
#include "widgets/YKeyboardControl.h"
#include "widgets/YPiano.h"

namespace {

// Asks the user for text in a top-level window. The constructor builds the whole window: prompt,
// edit, optional keyboard, an empty panel for extra editors and the buttons, in a single-line or a
// multi-line layout. The buttons carry modal values and no click handlers, so the modal result is
// what tells confirmed text from dropped text. OnClosed reads that result before it fires OnText,
// and YAskForText reads it before it copies the edit's text to the caller.
constexpr int32_t WholeText = 0x7FFFFFFF;

YContent IconOnly(YStdIcon icon)
{
    return YContent::FromStdIcon(static_cast<int32_t>(icon), 0);
}

// The window state file is named by the id, so a number pad does not open at a full keyboard's size.
const char* DialogId(const YCharFilter::Interface* filter, bool multiLine)
{
    if (multiLine) {
        return ListsTexts::EditDialogMultiLineId;
    }
    // Both letter bits are tested, so a filter that admits just one of the two kinds still gets
    // the general id. A null filter restricts nothing and gets the general id too.
    constexpr uint8_t letters = YKeyboardControl::KindLetters | YKeyboardControl::KindLowerLetters;
    const bool numbersOnly = filter != nullptr && (filter->GetKind() & letters) == 0;
    return numbersOnly ? ListsTexts::EditDialogNumbersId : ListsTexts::EditDialogId;
}

} // namespace

YEditTextDialog::YEditTextDialog(YControl* owner, const YContent& prompt, const YString& text,
                                 bool allowCancel, const YString& title, const YCharFilter::Interface* filter,
                                 bool password, bool multiLine)
    : YControl(nullptr, YString(DialogId(filter, multiLine)))
{
    const YRect area = GetWorkArea(this);
    // The edges are inclusive, hence the + 1: a work area from 0 to 1919 gives a starting width of
    // 1920 / 4 = 480.
    CreateTopLevelWindow(owner, title, 1, YPoint{0, 0}, YWindowSize{(area.right - area.left + 1) / 4, 1}, 0);
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    saveSubControlState = false;
    autoDetectMinimalSize = false;
    layoutSizesDone = false;
    if (title.IsEmpty()) {
        SetCaptionType(0);
        dragByCaption = false;
    }
    // Created before the other bottom strips, so the buttons take the first place at that edge.
    // The single-line layout then adds keyboard, panel and edit in that order.
    auto* buttons = new YLayoutBottom(this);
    const bool hasPrompt = !prompt.IsNull() && !prompt->IsEmpty(prompt);
    if (multiLine) {
        auto* column = new YLayoutVertical(this);
        if (hasPrompt) {
            m_info = new YStatic(this, YString(ListsTexts::InfoId), prompt, false);
            m_info->layoutBorderX = 5;
            m_info->layoutBorderY = 10;
            // The vertical ratio of 0 on prompt, keyboard and panel leaves the column's spare
            // height to the edit.
            m_info->layoutRatioY = 0;
            column->AddControl(m_info);
        }
        m_editor = new YMultiLineEdit(this, YString(ListsTexts::EditorId), text, false);
        m_editor->SetCharFilter(filter);
        m_editor->layoutBorderX = 5;
        m_editor->layoutBorderY = 5;
        m_editor->minimalClientWidth = 200;
        m_editor->minimalClientHeight = 200;
        column->AddControl(m_editor);
        if (YControl* keyboard = m_editor->CreateKeyboard(this)) {
            keyboard->layoutRatioY = 0;
            column->AddControl(keyboard);
        }
        m_container = new YContainer(this, YString(ListsTexts::ContainerId));
        m_container->layoutRatioY = 0;
        column->AddControl(m_container);
    } else {
        if (hasPrompt) {
            m_info = new YStatic(this, YString(ListsTexts::InfoId), prompt, false);
            m_info->layoutBorderX = 5;
            m_info->layoutBorderY = 10;
            SetClientControl(m_info);
        }
        m_editor = new YEdit(this, YString(ListsTexts::EditorId), text, false);
        m_editor->SetCharFilter(filter);
        m_editor->layoutBorderX = 5;
        m_editor->layoutBorderY = 5;
        // With the whole old text selected, the first key typed replaces it.
        m_editor->SetSelection(0, WholeText);
        if (YControl* keyboard = m_editor->CreateKeyboard(this)) {
            (new YLayoutBottom(this))->AddControl(keyboard);
        }
        m_container = new YContainer(this, YString(ListsTexts::ContainerId));
        m_container->layoutRatioY = 0;
        (new YLayoutBottom(this))->AddControl(m_container);
        (new YLayoutBottom(this))->AddControl(m_editor);
    }
    if (password) {
        m_editor->SetShowChar(ListsTexts::PasswordChar);
    }
    m_ok = new YButton(this, YString(ListsTexts::OkId), IconOnly(YStdIcon::Ok));
    m_ok->SetModalValue(static_cast<int32_t>(YModalValue::Ok));
    m_ok->MakeDefault();
    buttons->AddControl(m_ok);
    // Without allowCancel, m_cancel stays null, and GetCancelButton returns null.
    if (allowCancel) {
        m_cancel = new YButton(this, YString(ListsTexts::CancelId), IconOnly(YStdIcon::Cancel));
        m_cancel->SetModalValue(static_cast<int32_t>(YModalValue::Cancel));
        buttons->AddControl(m_cancel);
    }
    m_editor->SetFocus();
}

void YEditTextDialog::ComputeLayoutSize()
{
    YControl::ComputeLayoutSize();
    // On a screen narrower than the keys would like, they take less, down to what they need.
    const auto areaWidth = static_cast<int32_t>(std::min<int64_t>(GetWorkArea(this).GetWidth(), INT32_MAX));
    // The base call has already set the width, so this can only reduce it: 2000 on a work area of
    // 1920 becomes 1920, with the height unchanged.
    if (width > areaWidth) {
        ApplySize(areaWidth, height);
    }
}

void YEditTextDialog::OnClosed()
{
    // The base call comes first, so OnClose handlers run before the text is handed out.
    YControl::OnClosed();
    if (GetModalResult() == static_cast<int32_t>(YModalValue::Ok)) {
        OnText.Fire(YOnStringParams{nullptr, this, m_editor->GetText()});
    }
}

void YEditTextDialog::AddFrequencyPiano(double lowestHz, double highestHz)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    new YValueFrequencyTextEditorPiano(*m_editor, *m_container, lowestHz, highestHz);
    // An open window makes room for it; a hidden one is laid out when it is shown.
    if (IsWindowVisible()) {
        // Cleared before UpdateLayout so that the sizes are worked out again with the piano in the
        // panel.
        layoutSizesDone = false;
        UpdateLayout();
    }
}

bool YAskForText(const YContent& prompt, YString& text, bool allowCancel, YControl* owner,
                 const YString& title, const YCharFilter::Interface* filter, bool password)
{
    YCursorOverrideGuard cursor;
    YEditTextDialog dialog(owner, prompt, text, allowCancel, title, filter, password, false);
    if (dialog.ShowModal(owner) != static_cast<int32_t>(YModalValue::Ok)) {
        return false;
    }
    // Copied while the dialog still exists, since the edit goes with it when the function returns.
    text = dialog.GetEditor()->GetText();
    return true;
}
