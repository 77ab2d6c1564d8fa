// The text-entry window: an optional prompt above a single-line or multi-line edit, OK and an
// optional Cancel, and an empty panel where a value adds an editor of its own. YAskForText runs it
// modally; YShowTextDialog opens it without a modal loop and hands the text to a handler on OK.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/YContent.h"
#include "controls/YControl.h"
#include "core/YCharFilter.h"
#include "lists/YMessageDialogWindow.h"
#include "windowing/YEvent.h"
#include "xml/YValueTextEditor.h"

class YButton;
class YContainer;
class YEdit;
class YStatic;

class YEditTextDialog : public YControl, public YValueTextEditor
{
public:
    YEditTextDialog(YControl* owner, const YContent& prompt, const YString& text, bool allowCancel,
                    const YString& title, const YCharFilter::Interface* filter, bool password,
                    bool multiLine);

    // Fires OnClose; after a close with OK, the text event with the edit's text.
    void OnClosed() override;

    // A piano at the top of the panel on the key nearest the edit's frequency; a picked key writes
    // its frequency into the edit.
    void AddFrequencyPiano(double lowestHz, double highestHz) override;
    // No wider than the work area.
    void ComputeLayoutSize() override;

    YStatic* GetInfo() const noexcept { return m_info; }
    YEdit* GetEditor() const noexcept { return m_editor; }
    YButton* GetOkButton() const noexcept { return m_ok; }
    YButton* GetCancelButton() const noexcept { return m_cancel; }
    // Where a value puts its own editor.
    YContainer* GetContainer() const noexcept { return m_container; }

    // Fired at once, on the closing thread, with the edit's text.
    YEvent<YOnStringParams> OnText;

private:
    YStatic* m_info = nullptr;
    YButton* m_ok = nullptr;
    YButton* m_cancel = nullptr;
    YContainer* m_container = nullptr;
    YEdit* m_editor = nullptr;
};

// True, with the edited text in text, when the user confirmed with OK; otherwise the text stays.
bool YAskForText(const YContent& prompt, YString& text, bool allowCancel, YControl* owner,
                 const YString& title, const YCharFilter::Interface* filter, bool password);

// Opens the window without a modal loop; the target's member gets the text when the user confirms
// with OK. The caller owns the window and deletes it.
template <class T, class C, class R>
YEditTextDialog* YShowTextDialog(const YContent& prompt, const YString& text, T* target,
                                 R (C::*member)(YOnStringParams&), bool allowCancel, YControl* owner,
                                 const YString& title, const YCharFilter::Interface* filter, bool password)
{
    YCursorOverrideGuard cursor;
    auto dialog =
        std::make_unique<YEditTextDialog>(owner, prompt, text, allowCancel, title, filter, password, false);
    dialog->OnText.Connect(target, member);
    dialog->Show(owner);
    return dialog.release();
}
