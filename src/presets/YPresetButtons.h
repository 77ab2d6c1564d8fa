// The caption buttons of the preset managers and of the clipboard manager: how they are made, what
// they show and say, and what their clicks do. Include this where an editor makes them.
#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "controls/YContent.h"
#include "controls/YControl.h"
#include "core/YEnumNames.h"
#include "core/YException.h"
#include "core/YTranslate.h"
#include "lists/YMenu.h"
#include "presets/YClipboardManager.h"
#include "presets/YPresetManager.h"
#include "presets/YPresetWindow.h"
#include "styles/YCaptionButton.h"
#include "windowing/YEvent.h"

namespace YPresetButtonsDetail {

// A push button with the id, the content and the translated help text (none for null), handed to
// the owner, which keeps it.
YCaptionButton* AddButton(YControl& owner, const char* id, const YContent& content, const char* help);
// The standard icon alone, and the translated text beside it or alone on one line.
YContent IconContent(YStdIcon icon);
YContent TextContent(const char* text, YStdIcon icon);
YContent TextContent(const char* text);
// A button that shows text asks the caption bar for the room its content takes in the owner's
// style; an icon alone keeps the style's button size.
void FitToContent(YControl& owner, YCaptionButton& button);
// The caption bar leaves its gap to the right of this button.
void EndGroup(YCaptionButton& button) noexcept;
// Whether Ctrl is held, as the window system reports it now.
bool IsControlHeld();

} // namespace YPresetButtonsDetail

// Adds the Presets button first and then, with labelAndArrows, Previous and Next, and connects
// each to its handler of this manager. The group ends at the last button made: Next with the
// arrows, otherwise the Presets button itself.
template <class T>
YCaptionButton* YPresetManagerT<T>::CreatePresetButtons(YControl* owner, bool labelAndArrows, bool useMenu)
{
    namespace D = YPresetButtonsDetail;
    // The click handlers have no owner of their own and pass this one on. CreateRandomButton sets
    // the same field, so the owner of the later call counts for both.
    buttonOwner = owner;
    YCaptionButton* presets =
        D::AddButton(*owner, PresetTexts::PresetButtonId,
                     labelAndArrows ? D::TextContent(PresetTexts::PresetButton, YStdIcon::Process)
                                    : D::IconContent(YStdIcon::Process),
                     PresetTexts::PresetButtonHelp);
    if (useMenu) {
        presets->OnClick.Connect(this, &YPresetManagerT<T>::OnPresetMenuButton);
    } else {
        presets->OnClick.Connect(this, &YPresetManagerT<T>::OnPresetButton);
    }
    presetButton = presets;
    YCaptionButton* last = presets;
    if (labelAndArrows) {
        YCaptionButton* previous =
            D::AddButton(*owner, PresetTexts::PreviousPresetId, D::IconContent(YStdIcon::Left),
                         PresetTexts::PreviousPresetHelp);
        previous->OnClick.Connect(this, &YPresetManagerT<T>::OnPreviousPreset);
        last = D::AddButton(*owner, PresetTexts::NextPresetId, D::IconContent(YStdIcon::Right),
                            PresetTexts::NextPresetHelp);
        last->OnClick.Connect(this, &YPresetManagerT<T>::OnNextPreset);
    }
    D::EndGroup(*last);
    return presets;
}

template <class T> YCaptionButton* YPresetManagerT<T>::CreateRandomButton(YControl* owner)
{
    namespace D = YPresetButtonsDetail;
    // Set here too, so the Random button works without CreatePresetButtons having been called.
    buttonOwner = owner;
    YCaptionButton* random =
        D::AddButton(*owner, PresetTexts::RandomButtonId, D::TextContent(PresetTexts::RandomButton),
                     PresetTexts::RandomButtonHelp);
    random->OnClick.Connect(this, &YPresetManagerT<T>::OnRandomize);
    // Random closes its own group, so preset buttons added after it form a second one.
    D::EndGroup(*random);
    return random;
}

template <class T> void YPresetManagerT<T>::OnPresetButton(YOnItemParams<YCaptionButton*>&)
{
    // Ctrl is asked for when the click is handled, not when the button was made, so one button
    // serves both actions.
    if (YPresetButtonsDetail::IsControlHeld()) {
        LoadRandomPreset(buttonOwner);
    } else {
        ShowPresetWindow(buttonOwner);
    }
}

template <class T> void YPresetManagerT<T>::OnPresetMenuButton(YOnItemParams<YCaptionButton*>&)
{
    const YString description = YTranslate(PresetTexts::MenuPresetsDescription, YString::Empty);
    const YString closeDescription = YTranslate(PresetTexts::MenuCloseDescription, YString::Empty);
    // Anything but 0 leads to the window: the user picked Presets, or the preset file could not be
    // read. The result -1 cannot come back here, because the Edit entry is left out.
    if (ShowPresetMenu(buttonOwner, false, description, closeDescription) != 0) {
        ShowPresetWindow(buttonOwner);
    }
}

// Reads the preset file afresh, shows its presets with the fixed entries below them and carries
// out the choice. Returns 0 when nothing is left to do, 1 when the caller should open the preset
// window and -1 when Edit was chosen.
template <class T>
int32_t YPresetManagerT<T>::ShowPresetMenu(YControl* owner, bool withEdit, YString description,
                                           YString closeDescription)
{
    namespace P = PresetTexts;
    // Must outlive the menu: the vector below points into this document, and the chosen element is
    // loaded after the menu has closed.
    YXmlItem document;
    try {
        document.LoadFromFile(GetPresetFilePath());
    } catch (const YException&) {
        // Without a readable file no menu appears, and the caller is sent to the preset window
        // instead.
        return 1;
    }
    YMenu menu(nullptr, YString());
    std::vector<YXmlItem*> presets;
    {
        // Only the root's own presets are listed; folders are left to the preset window.
        YXmlItemIterator children(&document, YString(P::PresetElement));
        for (YXmlItem* preset = children.Next(); preset != nullptr; preset = children.Next()) {
            YContent content;
            YPresetWindowDetail::RowContent(*GetTarget(), *preset, content, owner);
            // The entry's value is the preset's position in the vector, taken before the push:
            // three presets get 0, 1 and 2. Keep both statements in this order, since the choice
            // is looked up by that number.
            menu.AddItem(new YMenuItem(content, static_cast<int32_t>(presets.size())));
            presets.push_back(preset);
        }
    }
    const auto fixed = [&menu](const char* title, const YString& text, YStdIcon icon, int32_t value) {
        menu.AddItem(new YMenuItem(YString(title), text, static_cast<int32_t>(icon), value));
    };
    fixed(P::MenuAdd, description, YStdIcon::Add, P::MenuAddValue);
    fixed(P::MenuPresets, description, YStdIcon::Process, P::MenuPresetsValue);
    if (withEdit) {
        fixed(P::MenuEdit, description, YStdIcon::Process, P::MenuEditValue);
    }
    fixed(P::MenuClose, closeDescription, YStdIcon::Close, P::MenuCloseValue);

    // A menu left without a choice counts as NothingChosen, so the chosen value is read only after
    // a real choice.
    const int32_t value =
        menu.ShowModal(owner) == YMenuBase::ResultChosen ? menu.GetChosenValue() : YMenuBase::NothingChosen;
    // Close has the value -1 and ends here, before the value could be used as an index.
    if (value < 0) {
        return 0;
    }
    // Positions are tested before the fixed values: with three presets, 1 loads the second one,
    // while 100000 falls through to Add. The two ranges stay apart for up to 100000 presets, whose
    // last position is 99999.
    if (value < static_cast<int32_t>(presets.size())) {
        LoadPreset(*presets[static_cast<size_t>(value)], owner);
        return 0;
    }
    switch (value) {
    case P::MenuAddValue:
        StoreNewPreset();
        return 0;
    case P::MenuPresetsValue:
        return 1;
    case P::MenuEditValue:
        return -1;
    default:
        return 0;
    }
}

template <class T> void YPresetManagerT<T>::OnPreviousPreset(YOnItemParams<YCaptionButton*>&)
{
    // The sign gives the direction: -1 for the preset before, 1 in OnNextPreset for the one after.
    LoadAdjacentPreset(buttonOwner, -1);
}

template <class T> void YPresetManagerT<T>::OnNextPreset(YOnItemParams<YCaptionButton*>&)
{
    LoadAdjacentPreset(buttonOwner, 1);
}

template <class T> void YPresetManagerT<T>::OnRandomize(YOnItemParams<YCaptionButton*>&)
{
    Randomize();
}

template <class T> int32_t YPresetManagerT<T>::ShowPresetWindow(YControl* owner)
{
    // The new window is built before the earlier one is deleted, so a constructor that throws
    // leaves the earlier one undeleted. Only a window marked as owned is deleted here.
    auto* window = new PresetWindow(this, owner);
    if (presetWindow != nullptr && ownsPresetWindow) {
        delete static_cast<YControl*>(presetWindow);
    }
    // Both fields are set before Show, so code that runs while the window is being shown already
    // finds it here.
    presetWindow = window;
    ownsPresetWindow = true;
    window->Show(owner);
    return 0;
}

// Call this before CreateButtons: it clears the owner control, and without one copy, paste, load
// and save take no lock. The model and the file word are kept as bare pointers and must stay valid
// as long as the manager uses them. The format id is not reset, so attach before the first copy or
// paste registers the format.
template <class T>
void YClipboardManagerT<T>::Attach(T* model, const YString& format, const YString& fileType,
                                   const char* fileWord, const YString& text1, const YString& text2,
                                   bool updateOwner)
{
    target = model;
    formatName = format;
    fileTypeText = fileType;
    fileTypeWord = fileWord;
    fileText1 = text1;
    fileText2 = text2;
    updateOwnerAfterPaste = updateOwner;
    ownerControl = nullptr;
}

template <class T>
void YClipboardManagerT<T>::CreateButtons(YControl* owner, bool withClipboard, bool withFiles)
{
    namespace D = YPresetButtonsDetail;
    // From now on this control supplies the lock, the parent of the file dialogs and the layout
    // update after a paste.
    ownerControl = owner;
    // Follows the button made last: Save when files are wanted, otherwise Paste. With neither
    // asked for it stays null and no group is ended.
    YCaptionButton* last = nullptr;
    if (withClipboard) {
        copyButton =
            D::AddButton(*owner, PresetTexts::CopyButtonId, D::IconContent(YStdIcon::ClipboardCopy), nullptr);
        copyButton->OnClick.Connect(this, &YClipboardManagerT<T>::OnCopy);
        pasteButton = D::AddButton(*owner, PresetTexts::PasteButtonId,
                                   D::IconContent(YStdIcon::ClipboardPaste), nullptr);
        pasteButton->OnClick.Connect(this, &YClipboardManagerT<T>::OnPaste);
        last = pasteButton;
    }
    if (withFiles) {
        loadButton = D::AddButton(*owner, PresetTexts::LoadButtonId, D::IconContent(YStdIcon::Load), nullptr);
        loadButton->OnClick.Connect(this, &YClipboardManagerT<T>::OnLoadFile);
        saveButton = D::AddButton(*owner, PresetTexts::SaveButtonId, D::IconContent(YStdIcon::Save), nullptr);
        saveButton->OnClick.Connect(this, &YClipboardManagerT<T>::OnSaveFile);
        last = saveButton;
    }
    if (last != nullptr) {
        D::EndGroup(*last);
    }
}

// The four click handlers run their operation through Guarded, so no exception reaches the event
// that called them. A copy that fails with a YException ends without a message.
template <class T> void YClipboardManagerT<T>::OnCopy(YOnItemParams<YCaptionButton*>&)
{
    Guarded(PresetTexts::ClipboardCopyPlace, [this] { Copy(); });
}

template <class T> void YClipboardManagerT<T>::OnPaste(YOnItemParams<YCaptionButton*>&)
{
    // A clipboard without data in this format makes Paste throw; when that is a YException, the
    // click simply changes nothing.
    Guarded(PresetTexts::ClipboardPastePlace, [this] { Paste(); });
}

template <class T> void YClipboardManagerT<T>::OnLoadFile(YOnItemParams<YCaptionButton*>&)
{
    // LoadFile itself reports a file it cannot read. Guarded remains for what is thrown outside
    // that try block, such as while the file is being chosen.
    Guarded(PresetTexts::ClipboardLoadFilePlace, [this] { LoadFile(); });
}

template <class T> void YClipboardManagerT<T>::OnSaveFile(YOnItemParams<YCaptionButton*>&)
{
    // As with loading, a YException while writing is shown by SaveFile itself and does not get
    // this far.
    Guarded(PresetTexts::ClipboardSaveFilePlace, [this] { SaveFile(); });
}
