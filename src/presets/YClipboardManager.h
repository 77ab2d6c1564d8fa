// Copy and paste of a model through the clipboard: the model as an XML document under a clipboard
// format of its own, registered on first use, read and replaced under the owner window's lock. The
// same object carries what the load and save buttons of an editor need for the model's files.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

#include "audio/YEnvelope.h"
#include "core/YERWLock.h"
#include "core/YObject.h"
#include "core/YString.h"
#include "io/YClipboard.h"
#include "presets/PresetTexts.h"
#include "presets/YPresetFileCommands.h"
#include "windowing/YEvent.h"
#include "windowing/YEventTarget.h"
#include "xml/YXmlArchive.h"
#include "xml/YXmlItem.h"

class YCaptionButton;
class YControl;

// How the manager writes a model into the clipboard document and reads it back. A model whose
// XML form has another name specialises this.
template <class T> struct YClipboardTarget
{
    static void Store(T& target, YXmlItem& root) { target.Serialize(YXmlArchive{1, &root}); }
    static void Load(T& target, YXmlItem& root) { target.Serialize(YXmlArchive{0, &root}); }
};

// An envelope keeps its own limits unless the document carries limits of its own.
template <> struct YClipboardTarget<YEnvelope>
{
    static void Store(YEnvelope& target, YXmlItem& root) { target.Serialize(YXmlArchive{1, &root}); }
    static void Load(YEnvelope& target, YXmlItem& root);
};

class YClipboardManagerBase : public YEventTarget
{
public:
    YClipboardManagerBase() = default;
    ~YClipboardManagerBase() override;

    // 0 until the first copy or paste registers the format.
    uint32_t formatId = 0;
    // The control whose window's lock guards the target; none: no lock is taken.
    YControl* ownerControl = nullptr;
    // The clipboard format's name, also the name of the document's root element.
    YString formatName;
    // What the load and save buttons of the editor use.
    YString fileTypeText;
    const char* fileTypeWord = nullptr;
    YString fileText1;
    YString fileText2;
    // A paste lays the owner control out again.
    bool updateOwnerAfterPaste = false;
    // Posted after a paste, the target as sender when it is an object.
    YEvent<YOnNotifyParams> changeEvent;
    YCaptionButton* copyButton = nullptr;
    YCaptionButton* pasteButton = nullptr;
    YCaptionButton* loadButton = nullptr;
    YCaptionButton* saveButton = nullptr;

protected:
    // Runs a button's operation: a YException leaves the target as it was and is dropped, anything
    // else is reported from the place.
    static void Guarded(const char* place, const std::function<void()>& operation) noexcept;
    YERWLock* OwnerLock() const noexcept;
    // Registers the format while it has no id yet; a refusal is tried again next time.
    void RegisterFormat();
    // The clipboard's document under the format into the empty root.
    void ReadDocument(YXmlItem& root);
    // The owner's layout when asked, then the change event.
    void AfterPaste(YObject* sender);
    // The file dialog of the load or save command over the owner, its one filter made of the file
    // type text and word; false when it was not answered with OK.
    bool ChooseFile(bool save, YString& path) const;
    // An error box without owner: the translated template filled with the path.
    static void ShowFileError(const char* text, const YString& path);
};

template <class T> class YClipboardManagerT : public YClipboardManagerBase
{
public:
    YClipboardManagerT() = default;
    ~YClipboardManagerT() override = default;

    // Not owned.
    T* target = nullptr;

    // Takes the target and what the file buttons need; the owner control is cleared until
    // CreateButtons names one.
    void Attach(T* model, const YString& format, const YString& fileType, const char* fileWord,
                const YString& text1, const YString& text2, bool updateOwner);
    // The copy and paste buttons and the load and save buttons on the owner, as asked; the last one
    // made ends its group. Defined in presets/YPresetButtons.h.
    void CreateButtons(YControl* owner, bool withClipboard, bool withFiles);
    void OnCopy(YOnItemParams<YCaptionButton*>& params);
    void OnPaste(YOnItemParams<YCaptionButton*>& params);
    void OnLoadFile(YOnItemParams<YCaptionButton*>& params);
    void OnSaveFile(YOnItemParams<YCaptionButton*>& params);

    // The target onto the clipboard.
    void Copy();
    // The target replaced from the clipboard. A clipboard without data in the format, or with data
    // that cannot be read, throws and leaves the target as it was.
    void Paste();
    // The target replaced from a file the user picks, zlib-compressed or plain XML whatever its
    // root's name; a file that cannot be read, or holds no element at all, is reported and leaves
    // the target as it was.
    void LoadFile();
    // The target written to a file the user picks, zlib-compressed under a root of the format name;
    // the file is replaced whole or not at all.
    void SaveFile();

private:
    // What follows a paste or a load, the target as the event's sender when it is an object.
    void Changed()
    {
        if constexpr (std::is_base_of_v<YObject, T>) {
            AfterPaste(target);
        } else {
            AfterPaste(nullptr);
        }
    }
};

template <class T> void YClipboardManagerT<T>::Copy()
{
    YERWLockGuard reading(OwnerLock(), YERWLock::ModeRead);
    RegisterFormat();
    YXmlItem root(formatName);
    YClipboardTarget<T>::Store(*target, root);
    YClipboard::SetXml(formatId, root);
}

template <class T> void YClipboardManagerT<T>::Paste()
{
    YERWLockGuard writing(OwnerLock(), YERWLock::ModeWrite);
    RegisterFormat();
    YXmlItem root;
    ReadDocument(root);
    // Loaded into a copy first: a load that fails half way leaves the target whole.
    T loaded(*target);
    YClipboardTarget<T>::Load(loaded, root);
    *target = loaded;
    Changed();
}

template <class T> void YClipboardManagerT<T>::LoadFile()
{
    YString path;
    if (!ChooseFile(false, path)) {
        return;
    }
    YERWLockGuard writing(OwnerLock(), YERWLock::ModeWrite);
    try {
        YXmlItem root;
        YReadDocumentFile(root, path, true);
        // Loaded into a copy first, as a paste is: a file that fails half way leaves the target whole.
        T loaded(*target);
        loaded.Serialize(YXmlArchive{0, &root});
        *target = loaded;
        Changed();
    } catch (const YException&) {
        ShowFileError(PresetTexts::ErrorLoadingFile, path);
    }
}

template <class T> void YClipboardManagerT<T>::SaveFile()
{
    YString path;
    if (!ChooseFile(true, path)) {
        return;
    }
    YERWLockGuard reading(OwnerLock(), YERWLock::ModeRead);
    try {
        YXmlDocument document(formatName);
        target->Serialize(YXmlArchive{1, &document.GetRoot()});
        document.SaveToZLibFile(path);
    } catch (const YException&) {
        ShowFileError(PresetTexts::ErrorSavingFile, path);
    }
}
