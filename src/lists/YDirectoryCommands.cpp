// The folder tree's command buttons: Create, Rename and Delete on the selected folder, and over the
// whole computer the place buttons and the Drives menu.
#include <iterator>

#include "controls/YLayoutSide.h"
#include "core/YCharFilter.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/YFile.h"
#include "lists/ListsTexts.h"
#include "lists/YDirectoryTree.h"
#include "lists/YEditTextDialog.h"
#include "lists/YMenu.h"
#include "lists/YMessageDialogWindow.h"
#include "widgets/YButton.h"

namespace {

constexpr uint8_t SingleLineText = 0x18;
// The tag under which a place button keeps its kind.
constexpr uint32_t PlaceKindTag = 0;
// The system folder kind of the home folder.
constexpr int32_t HomeFolderKind = 2;

// A place button's folder kind, owned by the button's tag table.
class PlaceKind : public YObject
{
public:
    explicit PlaceKind(int32_t value) : kind(value) {}
    int32_t kind;
};

struct Place
{
    const char* id;
    const char* caption;
    int32_t kind;
};

const Place Places[] = {
    {"0", ListsTexts::DirectoryRoot, YDirectoryTreeControl::PlaceRoot},
    {"1", ListsTexts::PlaceDocuments, 4},
    {"2", ListsTexts::PlaceHome, HomeFolderKind},
    {"3", ListsTexts::PlaceDesktop, 12},
};

YContent Line(const YString& text)
{
    return YContent::FromText(text, SingleLineText);
}

YString Formatted(const char* text, const YString& argument)
{
    YFormatter message(YTranslate(text));
    message << argument;
    return message.ToString();
}

YString Formatted(const char* text, const YString& first, const YString& second)
{
    YFormatter message(YTranslate(text));
    message << first << second;
    return message.ToString();
}

// The system folder kinds, "data" to "temp"; the place buttons' folders are among them.
constexpr int32_t SystemFolderKinds = 16;

enum class Relation
{
    Apart,
    Same,
    Holds
};

// How the folder at the path stands to another folder, by spelling (case ignored) and, unless the
// path is a symbolic link, by identity.
Relation RelationTo(const YString& path, const YString& folder, bool byIdentity)
{
    if (path.EqualsNoCase(folder) || (byIdentity && YFile::IsSameFile(path, folder))) {
        return Relation::Same;
    }
    for (YString parent = YFile::GetDirectoryPart(folder); !parent.IsEmpty();
         parent = YFile::GetDirectoryPart(parent)) {
        if (parent.EqualsNoCase(path)) {
            return Relation::Holds;
        }
    }
    return byIdentity && YFile::IsBelowFolder(folder, path) ? Relation::Holds : Relation::Apart;
}

} // namespace

YButton* YDirectoryTreeControl::AddCommandButton(YLayout* layout, const char* id, const char* caption,
                                                 bool flat)
{
    auto* button = new YButton(this, YString(id), Line(YTranslate(caption)));
    if (flat) {
        button->SetControlType(static_cast<int32_t>(YControlType::NoBackground));
    }
    // A button a person can click is reached by Tab too.
    layout->AddControl(button);
    return button;
}

void YDirectoryTreeControl::AddCommandButtons(YLayout* layout, bool flat)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // The button rows span the scroll bar's column too: the bar runs beside the folders alone.
    const bool ownLayout = layout == nullptr;
    if (ownLayout) {
        layout = new YLayoutBottom(this);
        MoveLayoutFirst(layout);
    }
    AddCommandButton(layout, ListsTexts::CreateId, ListsTexts::CreateCaption, flat)
        ->OnClick.Connect(this, &YDirectoryTreeControl::OnCreateDirectory);
    AddCommandButton(layout, ListsTexts::RenameId, ListsTexts::RenameCaption, flat)
        ->OnClick.Connect(this, &YDirectoryTreeControl::OnRenameDirectory);
    AddCommandButton(layout, ListsTexts::DeleteId, ListsTexts::DeleteCaption, flat)
        ->OnClick.Connect(this, &YDirectoryTreeControl::OnDeleteDirectory);
    if (!GetRootPath().IsEmpty()) {
        return;
    }
    auto* places = new YLayoutBottom(this);
    MoveLayoutFirst(places);
    if (ownLayout) {
        MoveLayoutFirst(layout);
    }
    for (const Place& place : Places) {
        YButton* button = AddCommandButton(places, place.id, place.caption, flat);
        button->tags.Set(PlaceKindTag, YOwnedRef::KindOwned, new PlaceKind(place.kind));
        button->OnClick.Connect(this, &YDirectoryTreeControl::OnPlaceButton);
    }
    AddCommandButton(places, ListsTexts::DrivesId, ListsTexts::DrivesCaption, flat)
        ->OnClick.Connect(this, &YDirectoryTreeControl::OnDrives);
}

void YDirectoryTreeControl::ShowFailure(const YString& message)
{
    YShowError(Line(message), this, YString());
}

YString YDirectoryTreeControl::GetKeepReason(const YString& path, const YString& topPath)
{
    const YString shown = path.IsEmpty() ? YTranslate(ListsTexts::DirectoryRoot) : path;
    if (path.EqualsNoCase(topPath)) {
        return Formatted(ListsTexts::KeepTopDirectory, shown);
    }
    if (path.IsEmpty()) {
        return Formatted(ListsTexts::KeepHoldingDirectory, shown, YString("/"));
    }
    YList<YString> folders;
    for (int32_t kind = 0; kind < SystemFolderKinds; ++kind) {
        try {
            folders.Add(YFile::GetSystemPath(kind));
        } catch (const YException&) {
            // A kind this system cannot tell protects nothing.
        }
    }
    try {
        YFile::GetUserFolders(folders);
    } catch (const YException&) {
        // Without a home folder there are no user folders to keep.
    }
    const bool byIdentity = !YFile::IsSymbolicLink(path);
    for (const YString& folder : folders) {
        if (RelationTo(path, folder, byIdentity) == Relation::Same) {
            return Formatted(ListsTexts::KeepSystemDirectory, shown);
        }
    }
    if (YFile::GetDirectoryPart(path) == YString("/")) {
        return Formatted(ListsTexts::KeepSystemDirectory, shown);
    }
    for (const YString& folder : folders) {
        if (RelationTo(path, folder, byIdentity) == Relation::Holds) {
            return Formatted(ListsTexts::KeepHoldingDirectory, shown, folder);
        }
    }
    // The hidden folders of the home folder hold settings, keys and data of programs.
    const YString name = YFile::GetFileNamePart(path);
    if (name.GetLength() > 0 && name[0] == u'.') {
        try {
            if (RelationTo(YFile::GetDirectoryPart(path), YFile::GetSystemPath(HomeFolderKind), byIdentity) ==
                Relation::Same) {
                return Formatted(ListsTexts::KeepHiddenDirectory, shown);
            }
        } catch (const YException&) {
            // No home folder: nothing hidden in it to keep.
        }
    }
    return YString();
}

YDirectoryTreeDynamic* YDirectoryTreeControl::GetCommandItem()
{
    YDirectoryTreeDynamic* current = GetSelectedItem();
    if (current == nullptr) {
        YShowInformation(Line(YTranslate(ListsTexts::SelectDirectoryFirst)), this, YString());
    }
    return current;
}

bool YDirectoryTreeControl::MayChange(YDirectoryTreeDynamic* item)
{
    const YString reason = GetKeepReason(GetItemPath(item), GetRootPath());
    if (reason.IsEmpty()) {
        return true;
    }
    ShowFailure(reason);
    return false;
}

void YDirectoryTreeControl::OnCreateDirectory(YOnClickParams&)
{
    YDirectoryTreeDynamic* current = GetCommandItem();
    if (current == nullptr) {
        return;
    }
    YString name;
    if (!YAskForText(Line(YTranslate(ListsTexts::NewDirectoryPrompt)), name, true, this,
                     YTranslate(ListsTexts::NewDirectoryTitle), &YCharFilter::All, false)) {
        return;
    }
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    name.Trim();
    const YString base = GetCurrentItemPath();
    YString path = base;
    try {
        // Nested names make every level; "..", absolute names and control characters are refused.
        if (!name.IsEmpty()) {
            path = YFile::SafeJoin(base, name);
            YFile::CreatePath(path);
        }
    } catch (const YException& failure) {
        ShowFailure(failure.GetMessage());
    }
    LeaveSubtree(current);
    current->DropChildren();
    current->nodeState = 0;
    SelectPath(path, true);
    Actualise();
}

void YDirectoryTreeControl::OnRenameDirectory(YOnClickParams&)
{
    YDirectoryTreeDynamic* current = GetCommandItem();
    if (current == nullptr || !MayChange(current)) {
        return;
    }
    const YString oldName = current->name;
    YString name = oldName;
    if (!YAskForText(Line(Formatted(ListsTexts::RenameDirectoryPrompt, oldName)), name, true, this,
                     YTranslate(ListsTexts::RenameDirectoryTitle), &YCharFilter::All, false)) {
        return;
    }
    name.Trim();
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // The node may have gone while the prompt was open.
    if (GetSelectedItem() != current) {
        return;
    }
    const YString oldPath = GetItemPath(current);
    try {
        // One name only; an existing folder of that name is never replaced.
        const YString newPath =
            YFile::SafeJoin(YFile::GetDirectoryPart(oldPath), name, YFile::NameSeparators::None);
        YFile::Rename(oldPath, newPath);
    } catch (const YException& failure) {
        ShowFailure(failure.GetMessage());
        return;
    }
    // The paths of the node and of everything below it follow from its name.
    current->name = name;
    InvalidateItem(current);
    // A file selector lists the folder again under its new path.
    PostNotify(OnSelectionChanged);
}

void YDirectoryTreeControl::OnDeleteDirectory(YOnClickParams&)
{
    YDirectoryTreeDynamic* current = GetCommandItem();
    if (current == nullptr || !MayChange(current)) {
        return;
    }
    if (!YAskQuestion(Line(Formatted(ListsTexts::DeleteDirectoryQuestion, current->name)), this, false,
                      YString())) {
        return;
    }
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (GetSelectedItem() != current) {
        return;
    }
    try {
        // Never follows a link; "/", the whole computer and the home folder are refused here too.
        YFile::DeleteTree(current->GetPath(), false);
    } catch (const YException& failure) {
        ShowFailure(failure.GetMessage());
        return;
    }
    RemoveItem(current, true);
    Actualise();
    PostNotify(OnSelectionChanged);
}

void YDirectoryTreeControl::OnPlaceButton(YOnClickParams& params)
{
    auto* button = dynamic_cast<YControl*>(params.sender);
    const auto* place =
        button != nullptr ? dynamic_cast<const PlaceKind*>(button->tags.Get(PlaceKindTag)) : nullptr;
    if (place == nullptr) {
        return;
    }
    YString path;
    if (place->kind >= 0) {
        try {
            path = YFile::GetSystemPath(place->kind);
        } catch (const YException& failure) {
            ShowFailure(failure.GetMessage());
            return;
        }
    }
    SetRootPath(path, true);
}

void YDirectoryTreeControl::OnDrives(YOnClickParams&)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_drives.Clear();
    YFile::GetLogicalDrives(m_drives);
    delete m_driveMenu;
    m_driveMenu = new YMenu(this, YString());
    m_driveIcons.clear();
    for (int32_t i = 0; i < m_drives.GetCount(); ++i) {
        m_driveIcons.push_back(std::make_unique<YBitmap>());
        YFile::GetFileIcon(m_drives[i], *m_driveIcons.back(), YDirectoryTreeDynamic::IconSize);
        m_driveMenu->AddItem(new YMenuItem(m_drives[i], m_driveIcons.back().get(), i));
    }
    m_driveMenu->OnClose.Connect(this, &YDirectoryTreeControl::OnDriveChosen);
    m_driveMenu->Show(this);
}

void YDirectoryTreeControl::OnDriveChosen(YOnNotifyParams& params)
{
    ChooseDrive(YMenu::ChosenValueOnClose(params, m_driveMenu));
}

void YDirectoryTreeControl::ChooseDrive(int32_t index)
{
    if (index >= 0 && index < m_drives.GetCount()) {
        SetRootPath(m_drives[index], true);
    }
}
