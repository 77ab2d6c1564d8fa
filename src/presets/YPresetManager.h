// The preset manager that every editable model carries: loads a preset of the family's file into
// its target, steps to the next or previous one, picks one at random, stores the target's current
// settings as a new preset and mixes presets into new random settings. Also the folder nodes of
// the preset window's tree and the positions of an element in its file.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "controls/YContent.h"
#include "controls/YWindow.h"
#include "core/YEnumNames.h"
#include "core/YList.h"
#include "core/YObject.h"
#include "core/YString.h"
#include "lists/YListBoxItems.h"
#include "presets/PresetTexts.h"
#include "presets/YPresetExchange.h"
#include "presets/YPresetFile.h"
#include "widgets/YButton.h"
#include "windowing/YEvent.h"
#include "windowing/YEventTarget.h"
#include "xml/YXmlArchive.h"
#include "xml/YXmlItem.h"

class YCaptionButton;
class YControl;
class YEnvelopeGraph;
class YLayout;
template <class T> class YListBoxT;
template <class T> class YTreeControlT;
struct YDateTime;

// A row of the preset window's list: the preset's caption or preview, and the preset element it
// shows (not owned).
class YPresetRow : public YListBoxItem
{
public:
    using YListBoxItem::YListBoxItem;
    YXmlItem* preset = nullptr;
};

// The two operations of a target that the manager calls. Stores the target's settings into a new,
// empty preset element (false: nothing is stored) and loads them back from a plain preset element
// (false: not applied). A target whose operations have other names specialises this.
template <class T> struct YPresetTarget
{
    static bool Store(T& target, YXmlItem& preset, int32_t index, YControl* owner, bool silent)
    {
        return target.StorePreset(preset, index, owner, silent);
    }
    static bool Load(T& target, YXmlItem& preset, void* context)
    {
        return target.LoadPreset(preset, context);
    }
};

class YPresetManagerBase : public YEventTarget
{
public:
    YPresetManagerBase() = default;
    ~YPresetManagerBase() override = default;

    // Set by the owner right after constructing the manager. The type word names the family's
    // file; the target (not owned) is the object whose settings the presets hold; the owner
    // control (optional, not owned) is laid out again after a preset is applied.
    YString typeWord;
    YObject* target = nullptr;
    YControl* ownerControl = nullptr;

protected:
    // The owner control's layout once a preset has been applied; nothing without one.
    void UpdateOwnerLayout();
};

// Appends the presets below the item in preset order: its own "preset" children in document
// order, then those of each "Directory" child, depth-first. The list points into the document.
void YCollectPresets(YXmlItem& item, YList<YXmlItem*>& presets);

// The caption of a preset: its name, or "Unnamed preset" for an empty one; false (caption left as
// it is) when the element has no "name".
bool YGetPresetCaption(YXmlItem& preset, YString& caption);
// The same caption as the text of the content; the content is left as it is when there is none.
bool YGetPresetCaption(YXmlItem& preset, YContent& content);

// Asks for the name of a new preset, proposing "Preset " and index + 1, and sets "name". An empty
// answer is asked again with an empty text. False when cancelled; true at once when silent.
bool YAskPresetName(YXmlItem& preset, int32_t index, YControl* owner, bool silent);

// The folder of an element: the element itself or its nearest "Directory" ancestor, else the
// document root.
YXmlItem* YGetPresetFolder(YXmlItem& element);
// The element's row in its folder's preset list: the number of "preset" elements before it among
// the folder's children; -1 when it is not one of them (a folder itself).
int32_t YGetPresetPlaceInFolder(YXmlItem& element);
// The element's index in the preset order of the document, -1 when it is none of its presets.
int32_t YGetPresetOrderIndex(YXmlItem& root, const YXmlItem& element);

namespace YPresetManagerDetail {

enum class FileState
{
    Read,
    Missing,
    Unreadable // exists, but holds no document that can be read
};

// Reads the family's file into the document. When it cannot be read the document is empty and
// named after the family, as a file that never existed.
FileState ReadFamilyFile(const YString& path, const YString& typeWord, YXmlItem& document);
// Reads the file and collects its presets; false when it cannot be read or holds none.
bool ReadPresets(const YString& path, const YString& typeWord, YXmlItem& document, YList<YXmlItem*>& presets);
// The current index moved by the step and wrapped into 0 .. count - 1.
int32_t AdjacentIndex(int32_t current, int32_t step, int32_t count);
// A random index in 0 .. count - 1 from the shared random state.
int32_t RandomIndex(int32_t count);
// Compresses the named presets and writes the document whole, setting an unreadable file aside
// first so that it is never lost. The caller holds the file's lock; a document that would not be
// read back is refused with the file left as it was.
void SaveNewPreset(YXmlItem& document, const YString& path, FileState state);
// Appends the preset at the root of the family's file, reading and writing it under its lock.
void AppendPreset(const YString& path, const YString& typeWord, std::unique_ptr<YXmlItem> preset);
// How many presets are mixed into the base: count^0.3333 limited to 1 .. 5, or count / 2 limited
// to 1 .. 8 when mixing heavily.
int32_t MixCount(int32_t count, bool heavy);
// Builds a random mix of the family's presets into base, marked as edited. Gives 0 when there is
// nothing to apply, else the number of presets chosen from (squared when mixing heavily).
int32_t MakeRandomPreset(const YString& path, const YString& typeWord, YXmlItem& base);
void SerializeIndex(const YXmlArchive& archive, int32_t& index);
// How a file looked: existence, size, modification time and digest of its bytes.
struct FileStamp
{
    bool exists = false;
    int64_t size = 0;
    int64_t modified = 0;
    YString digest;
    bool operator==(const FileStamp&) const = default;
};
FileStamp ReadFileStamp(const YString& path);
// Whether the online exchange is due: no valid "LastOnlineExchange" on the root (an unreadable one
// counts as none), or one more than the interval in days before now.
bool IsExchangeDue(YXmlItem& root, int32_t intervalDays, const YDateTime& now);
// The names of the folders from below the root down to the node, and the node they lead to in
// another tree: the deepest one found.
template <class Node> std::vector<YString> FolderPath(const Node* node)
{
    std::vector<YString> names;
    for (; node != nullptr && node->parent != nullptr; node = node->parent)
        names.insert(names.begin(), node->name);
    return names;
}
template <class Node> Node* FindFolderPath(Node* root, const std::vector<YString>& names)
{
    Node* node = root;
    for (const YString& name : names) {
        Node* found = nullptr;
        for (Node* child : node->children) {
            if (child->name == name) {
                found = child;
                break;
            }
        }
        if (found == nullptr)
            break;
        node = found;
    }
    return node;
}
// What the folder tree shows for a folder: its name on one line, or for the root "Default" in the
// italic standard font.
YContent FolderContent(const YString& name, bool root);

} // namespace YPresetManagerDetail

template <class T> class YPresetManagerT : public YPresetManagerBase
{
public:
    class PresetTree;

    // The window that lists the family's presets, opened by the preset button: the folders of the
    // family's file on the left, the presets of the selected folder on the right. It works on its
    // own copy of the file and writes it back after every change. Built in presets/YPresetWindow.h.
    class PresetWindow : public YWindow
    {
    public:
        using FolderTree = YTreeControlT<PresetTree>;
        using PresetList = YListBoxT<YPresetRow>;

        // Reads the family's file, compressing it at once when it holds uncompressed named presets,
        // and selects the manager's current preset. Not shown yet.
        PresetWindow(YPresetManagerT* manager, YControl* owner);
        ~PresetWindow() override;

        void UpdateGeometry() override;
        // Rebuilds the preset list of the selected folder; also the folder tree's selection handler.
        void Actualise() override;
        // The saved folder first, then the list's own state; the manager's current preset wins.
        void LoadState(YXmlItem& item) override;

        // Compresses the named presets and writes the whole document, holding the file. When the
        // file changed since the window last read or wrote it, nothing is written: the window
        // reads it again, tells the user and gives false. A document that would not be read back
        // is refused with the file as it was, the window showing the file again. Stream failures
        // pass on.
        bool SavePresets();
        // Selects the folder of the element and its row.
        void SelectPreset(YXmlItem& preset);
        // The element's place in preset order becomes the manager's current index (-1: none).
        void UpdateActivePreset(YXmlItem& preset);

        // The commands behind the buttons and the list's double click and Enter. Each one shows
        // the message of an error it meets and stops there.
        void OnLoadPreset();
        void OnAddPreset();
        void OnReplacePreset();
        void OnDeletePreset();
        void OnAddFolder();
        void OnRenameFolder();
        void OnDeleteFolder();
        // The selected folder with everything below it written to a "ypresets" file; the
        // selected folder's contents replaced by those of such a file, after a question.
        void ExportFolder();
        void ImportFolder();

        YXmlItem& GetDocument() noexcept { return m_presets; }
        const YString& GetFilePath() const noexcept { return m_path; }
        FolderTree* GetFolderTree() const noexcept { return m_tree; }
        PresetList* GetPresetList() const noexcept { return m_list; }
        PresetTree* GetRootNode() const noexcept { return m_root; }

    private:
        template <void (PresetWindow::*Command)()> void OnClicked(YOnClickParams&) { (this->*Command)(); }
        template <void (PresetWindow::*Command)()> void OnNotified(YOnNotifyParams&) { (this->*Command)(); }
        YButton* AddButton(YControl* host, YLayout* row, const char* id, const char* caption, YStdIcon icon,
                           void (PresetWindow::*handler)(YOnClickParams&));
        // Reads the file into the document, noting whether it could be read and how it looked.
        void ReadFile();
        // The first read, holding the file while plainly stored named presets are compressed.
        void ReadFileFirst();
        // Compresses and writes the document, the file held by the caller.
        void WriteFile();
        // Reads the file again and selects the same folder by its names when it is still there.
        void Reload();
        // Reload, then tells the user that the file changed outside the window.
        void ReloadAndTell();
        // Builds the folder nodes of the document under a new root node.
        PresetTree* BuildFolders();
        PresetTree* FindFolderNode(PresetTree* node, const YXmlItem* folder);
        // When the file changed since it was last read or written: reads it again, selects the
        // same folder by its names when it is still there, tells the user and gives true.
        bool ReloadWhenChanged();
        // The steps of a command; a YException is shown in an error box over the window.
        template <class Steps> void RunCommand(Steps steps);
        // The family's store operation into the element; false when the user cancelled.
        bool StoreInto(YXmlItem& preset, bool silent);
        // The preset of the selected row; null when no row is selected.
        YXmlItem* GetSelectedPreset();
        // Refreshes the tree and the list after a folder command.
        void RefreshFolders();
        // The file dialog of the folder commands over the window; false unless answered with OK.
        bool ChooseFolderFile(bool save, YString& path);
        // The folder nodes below the root made again from the document, the root selected.
        void RebuildFolders();

        YXmlItem m_presets;
        YString m_path;
        PresetTree* m_root = nullptr;
        FolderTree* m_tree = nullptr;
        YButton* m_renameFolderButton = nullptr;
        YButton* m_deleteFolderButton = nullptr;
        YButton* m_exportButton = nullptr;
        YButton* m_importButton = nullptr;
        YButton* m_loadButton = nullptr;
        YButton* m_replaceButton = nullptr;
        YButton* m_deletePresetButton = nullptr;
        YPresetManagerT* m_manager;
        YXmlItem* m_pendingPreset = nullptr;
        PresetList* m_list = nullptr;
        YButtonRow m_closeRow;
        // Whether the file could be read, and how it looked when last read or written.
        YPresetManagerDetail::FileState m_fileState = YPresetManagerDetail::FileState::Missing;
        YPresetManagerDetail::FileStamp m_stamp;
    };

    // A folder of the preset window's tree: the tree control's item (flags, links, depth, owned
    // children), then the folder's name and its element in the window's document (not owned).
    class PresetTree
    {
    public:
        PresetTree() = default;
        PresetTree(const PresetTree&) = delete;
        PresetTree& operator=(const PresetTree&) = delete;
        // The children go with the node, each with its own children.
        ~PresetTree() = default;

        // The folder's name; the tree's saved state and lookups go by it.
        YString GetText(YControl* /*tree*/) const { return name; }
        // One line of the name; the root, whatever its name, shows as "Default" in italic.
        YContent GetContent(YControl* /*tree*/, uint32_t /*drawFlags*/) const
        {
            return YPresetManagerDetail::FolderContent(name, parent == nullptr);
        }

        // 0x03 check state, 0x04 enabled, 0x10 open, 0x20 has a check box.
        uint8_t flags = 0x34;
        PresetTree* parent = nullptr;
        PresetTree* nextSibling = nullptr;
        PresetTree* previousSibling = nullptr;
        int32_t depth = 0;
        YList<PresetTree, 2> children;
        YString name;
        YXmlItem* folder = nullptr;

        // Takes the element as this node's folder and adds a child node for each of its
        // "Directory" elements, with theirs below. A "Directory" without "Name" throws the
        // required-attribute error; the nodes made until then stay in the tree.
        void AddFolders(YXmlItem& element)
        {
            folder = &element;
            YXmlItemIterator directories(&element, PresetTexts::DirectoryElement);
            for (YXmlItem* directory = directories.Next(); directory != nullptr;
                 directory = directories.Next()) {
                auto child = std::make_unique<PresetTree>();
                child->name = directory->GetRequiredAttribute(PresetTexts::DirectoryName);
                child->parent = this;
                child->depth = depth + 1;
                if (!children.IsEmpty()) {
                    child->previousSibling = children[children.GetCount() - 1];
                    child->previousSibling->nextSibling = child.get();
                }
                children.Add(child.get());
                child.release()->AddFolders(*directory);
            }
        }
    };

    YPresetManagerT() = default;
    ~YPresetManagerT() override
    {
        if (ownsPresetWindow && presetWindow != nullptr) {
            // Through the control: the window's own members are built only where a family's
            // window is instantiated.
            delete static_cast<YControl*>(presetWindow);
            presetWindow = nullptr;
        }
    }

    // Binds the envelope editors' manager: their family, the graph and the editor to lay out.
    void Attach(T* graph, YControl* owner)
    {
        typeWord = YString(PresetTexts::EnvelopeTypeWord);
        target = graph;
        ownerControl = owner;
    }

    T* GetTarget() const noexcept { return static_cast<T*>(target); }
    YString GetPresetFileName() const { return YPresetFile::GetFileName(typeWord); }
    YString GetPresetFilePath() const { return YPresetFile::GetFilePath(typeWord); }

    // Applies one preset element, expanded first when compressed, and posts the change event.
    // The context goes to the target's load operation unchanged. False when the target refused it.
    bool LoadPreset(YXmlItem& preset, void* context)
    {
        if (!preset.HasAttribute(PresetTexts::Compressed))
            return Apply(preset, context);
        YXmlItem expanded;
        YExpandPreset(preset, expanded);
        return Apply(expanded, context);
    }

    // Loads the preset that many places after the current one in preset order, wrapping around.
    // False, with the index unchanged, when the file cannot be read or holds no preset.
    bool LoadAdjacentPreset(void* context, int32_t step)
    {
        YXmlItem document;
        YList<YXmlItem*> presets;
        if (!YPresetManagerDetail::ReadPresets(GetPresetFilePath(), typeWord, document, presets))
            return false;
        const int32_t index =
            YPresetManagerDetail::AdjacentIndex(currentPresetIndex, step, presets.GetCount());
        LoadPreset(*presets[index], context);
        currentPresetIndex = index;
        return true;
    }

    bool LoadRandomPreset(void* context)
    {
        YXmlItem document;
        YList<YXmlItem*> presets;
        if (!YPresetManagerDetail::ReadPresets(GetPresetFilePath(), typeWord, document, presets))
            return false;
        const int32_t index = YPresetManagerDetail::RandomIndex(presets.GetCount());
        LoadPreset(*presets[index], context);
        currentPresetIndex = index;
        return true;
    }

    // Appends the target's settings as a new preset at the root of the family's file. Nothing is
    // written when the target's store operation declines (a cancelled name prompt). The settings
    // are taken first, so that no prompt waits while the file is held.
    void StoreNewPreset()
    {
        const YString path = GetPresetFilePath();
        auto preset = std::make_unique<YXmlItem>(YString(PresetTexts::PresetElement));
        if (!YPresetTarget<T>::Store(*GetTarget(), *preset, 0, nullptr, false))
            return;
        YPresetManagerDetail::AppendPreset(path, typeWord, std::move(preset));
    }

    // Applies a random mix of the family's presets; 0 when nothing was applied, else the number
    // of presets it chose from (squared when mixing heavily). The current index stays.
    int32_t Randomize()
    {
        YXmlItem base;
        const int32_t result = YPresetManagerDetail::MakeRandomPreset(GetPresetFilePath(), typeWord, base);
        if (result == 0 || !Apply(base, nullptr))
            return 0;
        return result;
    }

    // Handlers of plain buttons; the click's sender is the load operations' context.
    void OnNextPreset(YOnClickParams& params) { LoadAdjacentPreset(params.sender, 1); }
    void OnPreviousPreset(YOnClickParams& params) { LoadAdjacentPreset(params.sender, -1); }
    void OnRandomize(YOnClickParams& /*params*/) { Randomize(); }

    // The caption buttons on the owner, defined in presets/YPresetButtons.h. The Presets button,
    // with the previous and next arrows when asked; the last one made ends its group.
    YCaptionButton* CreatePresetButtons(YControl* owner, bool labelAndArrows, bool useMenu);
    // "Random", a group of its own.
    YCaptionButton* CreateRandomButton(YControl* owner);
    // Ctrl held loads a random preset; otherwise the preset window opens.
    void OnPresetButton(YOnItemParams<YCaptionButton*>& params);
    void OnPresetMenuButton(YOnItemParams<YCaptionButton*>& params);
    // The arrows, with the buttons' owner as the load operations' context.
    void OnPreviousPreset(YOnItemParams<YCaptionButton*>& params);
    void OnNextPreset(YOnItemParams<YCaptionButton*>& params);
    void OnRandomize(YOnItemParams<YCaptionButton*>& params);
    // A new preset window over the owner; the one opened before is deleted.
    int32_t ShowPresetWindow(YControl* owner);
    // A pop-up menu of the presets at the top of the file, then Add, Presets, Edit when asked and
    // Close. 1 for Presets or a file that cannot be read (no menu shown), -1 for Edit, else 0 after
    // the chosen preset was applied or the settings stored as a new preset.
    int32_t ShowPresetMenu(YControl* owner, bool withEdit, YString description, YString closeDescription);

    // One online exchange of the family's presets with the server at the address, a progress
    // report owned by the parent: received presets of new names are merged into the file and the
    // user's own named presets that never took part are sent. Gives the number added; a server that
    // cannot be used throws "Could not access the preset exchange server.".
    int32_t RunOnlineExchange(const YString& address, YControl* parent)
    {
        return YPresetExchange::Run(GetPresetFilePath(), typeWord, address, parent);
    }

    // Stores the current index as "CurrentPresetIndex", or loads it when the item has one.
    void SerializeCurrentPresetIndex(const YXmlArchive& archive)
    {
        YPresetManagerDetail::SerializeIndex(archive, currentPresetIndex);
    }

    // Address of the online exchange (none runs while empty) and the days between two exchanges.
    YString exchangeAddress;
    int32_t exchangeInterval = 7;
    // Posted to the global event processor after a preset was applied; the target is the sender.
    YEvent<YOnNotifyParams> changeEvent;
    // Made by the preset buttons; owned by their window.
    YCaptionButton* presetButton = nullptr;
    // Position in preset order of the preset last loaded; -1 when the preset window selected an
    // element that is not in its list.
    int32_t currentPresetIndex = 0;
    PresetWindow* presetWindow = nullptr;
    bool ownsPresetWindow = true;
    // The control whose caption holds the buttons made last; not owned.
    YControl* buttonOwner = nullptr;

private:
    bool Apply(YXmlItem& preset, void* context)
    {
        if (!YPresetTarget<T>::Load(*GetTarget(), preset, context))
            return false;
        changeEvent.Post(&YGlobalEventProcessor(), YOnNotifyParams{nullptr, target});
        UpdateOwnerLayout();
        return true;
    }
};

// The manager held by the envelope editors.
class YEnvelopeGraphPresetManager : public YPresetManagerT<YEnvelopeGraph>
{
public:
    YEnvelopeGraphPresetManager() = default;
    ~YEnvelopeGraphPresetManager() override;
};
