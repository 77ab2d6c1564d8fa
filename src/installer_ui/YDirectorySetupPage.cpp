// The directories page: its rows, the proposals, the rows in use and the remembered folders.
#include "installer_ui/YDirectorySetupPage.h"

#include "controls/YLayoutGrid.h"
#include "controls/YLayoutSide.h"
#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "core/YEnumNames.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "installer/InstallerTexts.h"
#include "installer/YInstallDefinition.h"
#include "installer/YInstallEngine.h"
#include "installer/YInstallThread.h"
#include "installer/YInstallationFolders.h"
#include "installer/YInstallationHold.h"
#include "installer/YPathMacros.h"
#include "installer_ui/InstallerUiTexts.h"
#include "installer_ui/YSetupWindow.h"
#include "io/YAtomicFile.h"
#include "io/YFile.h"
#include "io/YMessageService.h"
#include "lists/YMessageDialogWindow.h"
#include "widgets/YButton.h"
#include "widgets/YEdit.h"
#include "xml/YXmlItem.h"

namespace {

namespace T = InstallerUiTexts;
namespace I = InstallerTexts;

constexpr uint8_t OneLine = YTextLayout::SingleLine | YTextLayout::CenterV;
constexpr int32_t EditMinimalWidth = 300;
constexpr int32_t LabelMaximalWidth = 200;

bool IsSet(const YXmlItem& item, const char* name, const char* fallback)
{
    return item.GetAttribute(YString(name), YString(fallback)).ToInt64(10) != 0;
}

// Whether the item is enabled and its destination names the macro.
bool UsesMacro(const YXmlItem& item, const YString& macro)
{
    return IsSet(item, I::EnabledAttribute, "0") &&
           item.GetRequiredAttribute(YString(I::DestinationAttribute)).FindNoCase(macro) >= 0;
}

// Why the folder chosen for a row in use cannot be taken; empty when it can. The main folder is
// the first row's.
YString FolderRefusal(const YXmlItem& element, const YString& typed, const YString& folder,
                      const YString& mainFolder)
{
    const YString name = element.GetRequiredAttribute(YString(I::NameAttribute));
    // An empty folder would make its macro vanish and put the files under the root folder.
    if (folder.IsEmpty()) {
        return (YFormatter(YTranslate(T::EmptyDirectory)) << name).ToString();
    }
    // A relative one would land beside wherever the installer was started, and the uninstaller,
    // started elsewhere, would not find it again.
    if (folder[0] != u'/' || YPathMacros::WhyNotFullPath(typed) != nullptr) {
        return (YFormatter(YTranslate(T::RelativeDirectory)) << typed << name).ToString();
    }
    // Nothing is installed where its uninstaller would refuse to remove it.
    const YString normal = YInstallEngine::NormalizeFolder(folder);
    // The rule that refuses it, and only that one.
    const char* why =
        folder == mainFolder
            ? YInstallationFolders::WhyNoMainFolder(normal)
            : YInstallationFolders::WhyNotRemovable(normal, YInstallEngine::NormalizeFolder(mainFolder));
    if (why != nullptr) {
        return (YFormatter(YTranslate(T::UnremovableDirectory))
                << folder << name << YTranslate(YString(why), YString::Empty))
            .ToString();
    }
    // Run as root, a plain user's installation is that user's to change: said as every run mode says it.
    if (folder == mainFolder && YFile::IsRunningAsRoot() &&
        YFile::Exists(YFile::Combine(normal, YString(I::StateFileName))) &&
        !YInstallationFolders::IsTrustedFolder(normal))
        return YInstallationFolders::WhyNotTrustedFolder(normal);
    // The installation would refuse the folder too, once the user can no longer change it.
    try {
        YInstallEngine::CheckTargetFolder(folder);
    } catch (const YException& failure) {
        return failure.GetMessage();
    }
    return YString();
}

// With the rows at the folders chosen, the first of the installation's own names in the main folder
// that the chosen groups and copies would install, and the row that leads there; empty when none.
// The installation refuses the same once the user can no longer change the folder.
YString FindOwnName(const YXmlItem& definition, const YPathMacros& systemMacros,
                    const std::vector<const YXmlItem*>& rows, const std::vector<YString>& folders,
                    size_t& row)
{
    YXmlItem placed;
    placed = definition;
    YPathMacros macros = systemMacros;
    for (size_t i = 0; i < rows.size(); ++i)
        macros.AddPathMacro(rows[i]->GetRequiredAttribute(YString(I::IdAttribute)), folders[i]);
    // One without a folder (packed unchecked) is the installation's to refuse: it names no folder
    // here, and the others are judged.
    const auto place = [&macros](YXmlItem& element) {
        if (element.HasAttribute(YString(I::DestinationAttribute)))
            YInstallThread::SetCurrentPath(element, macros);
        else
            element.SetAttribute(YString(I::CurrentPathAttribute), YString());
    };
    YString own;
    try {
        for (YXmlItem* group : placed.GetSubItems()) {
            if (YString::CompareNoCase(group->name, YString(I::FilesElement)) != 0)
                continue;
            if (IsSet(*group, I::EnabledAttribute, "0"))
                place(*group);
            for (YXmlItem* copy : group->GetSubItems())
                if (YString::CompareNoCase(copy->name, YString(I::CopyElement)) == 0 &&
                    IsSet(*copy, I::EnabledAttribute, "0"))
                    place(*copy);
        }
        own = YInstallationHold::FindOwnFile(placed, folders.front());
    } catch (const YException&) {
        // A folder the installation cannot expand is refused there, with its own text.
        return YString();
    }
    if (own.IsEmpty())
        return own;
    // The row of the longest folder that holds it; of two alike the later, not the main one.
    int32_t longest = 0;
    for (size_t i = 0; i < folders.size(); ++i) {
        const YString folder = YInstallEngine::NormalizeFolder(folders[i]);
        if (YInstallEngine::IsAtOrBelow(own, folder) && folder.GetLength() >= longest) {
            longest = folder.GetLength();
            row = i;
        }
    }
    return own;
}

} // namespace

YDirectorySetupPage::YDirectorySetupPage(YSetupWindow* window, const YString& id) : YSetupPage(window, id)
{
    auto* header = new YStaticHeader(this, YString(T::HeaderPageId), YTranslate(T::DirectoriesHeader));
    (new YLayoutTop(this))->AddControl(header);
    auto* grid = new YLayoutGrid(this, 3);
    YXmlItemIterator directories(&window->GetDefinition(), YString(I::DirectoryElement));
    while (YXmlItem* element = directories.Next()) {
        if (!YInstallDefinition::IsForThisSystem(*element)) {
            continue;
        }
        const YString rowId = element->GetRequiredAttribute(YString(I::IdAttribute));
        auto* label = new YStatic(
            this, YString::Concat(rowId, YString(T::LabelIdSuffix)),
            YContent::FromText(element->GetRequiredAttribute(YString(I::NameAttribute)), OneLine), true);
        label->SetFont(static_cast<int32_t>(YStdFont::Bold));
        // The labels' column is as wide as they are, up to a limit past which a name ends with an
        // ellipsis; the edit fields take the rest for the paths.
        label->layoutRatioX = 0;
        label->LimitTextWidth(LabelMaximalWidth);
        auto* edit = new YEdit(this, rowId, YString(), false);
        edit->minimalClientWidth = EditMinimalWidth;
        auto* browse = new YButton(this, YString::Concat(rowId, YString(T::BrowseIdSuffix)),
                                   YContent::FromText(YTranslate(T::BrowseText), OneLine));
        browse->layoutRatioX = 0;
        browse->OnClick.Connect(this, &YDirectorySetupPage::OnBrowse);
        auto* info = new YStaticMultiLine(this, YString::Concat(rowId, YString(T::InfoIdSuffix)), YString(),
                                          YTextLayout::CenterV);
        YContent description;
        description.Edit().SetSTML(YString::Concat(YString("<i>"), element->text));
        info->SetContent(description);
        info->plastic = true;
        grid->AddControl(label);
        grid->AddControl(edit);
        grid->AddControl(browse);
        grid->SkipCell();
        grid->AddControl(info);
        grid->SetHorizontalSpan(info, 2, true);
        m_rows.push_back({element, edit, browse});
    }
}

YDirectorySetupPage::~YDirectorySetupPage() = default;

bool YDirectorySetupPage::Activate(int32_t)
{
    LoadDirectories();
    return EnableUsedDirectories();
}

YString YDirectorySetupPage::GetDefaultPathsFile()
{
    return YFile::Combine(YFile::GetSystemPath(1), YString(T::DefaultPathsFile));
}

YString YDirectorySetupPage::StoreKey(const YXmlItem& element) const
{
    const YString id = element.GetRequiredAttribute(YString(I::IdAttribute));
    return GetSetupWindow().GetPathMacros().IsX64() ? YString::Concat(id, YString(T::Store64Suffix)) : id;
}

YString YDirectorySetupPage::ExpandedDefault(const YString& text) const
{
    // One that is no full path is proposed as it is, for Next to refuse: completed, it would lie
    // below the folder the installer was started from.
    const YString expanded = GetSetupWindow().ExpandPathMacros(text);
    return YPathMacros::WhyNotFullPath(expanded) != nullptr ? expanded : YFile::NormalizePath(expanded);
}

void YDirectorySetupPage::LoadDirectories()
{
    GetSetupWindow().CreatePathMacros();
    YXmlItem remembered;
    try {
        remembered.LoadFromFile(GetDefaultPathsFile());
    } catch (const YException&) {
        remembered.ClearSubItems();
    }
    for (const Row& row : m_rows) {
        row.edit->SetText(Proposal(*row.element, remembered));
    }
}

YString YDirectorySetupPage::Proposal(const YXmlItem& element, YXmlItem& remembered) const
{
    if (YString::CompareNoCase(element.GetAttribute(YString(I::IdAttribute), YString()),
                               YString(T::DestinationId)) == 0) {
        try {
            YXmlItem& root = GetSetupWindow().GetDefinition();
            const YString name = root.GetRequiredAttribute(YString(I::NameAttribute));
            return YFile::GetSoftwareInstallationPath(
                root.GetAttribute(YString(T::InstallationNameAttribute), name));
        } catch (const YException&) {
        }
    } else if (IsSet(element, T::StoreDefaultsAttribute, "0")) {
        const YXmlItem* path = remembered.FindSubItemByAttribute(YString(T::PathElement),
                                                                 YString(I::IdAttribute), StoreKey(element));
        // An empty text would count as an existing folder.
        if (path != nullptr && !path->text.IsEmpty() && YFile::DirectoryExists(path->text)) {
            return path->text;
        }
    }
    const YString fallback = ExpandedDefault(element.GetRequiredAttribute(YString(T::DefaultAttribute)));
    if (YFile::Exists(fallback)) {
        return fallback;
    }
    std::vector<YString> alternatives;
    for (const YXmlItem* child : element.GetSubItems()) {
        if (YInstallDefinition::IsElement(*child, T::DefaultAttribute)) {
            alternatives.push_back(ExpandedDefault(child->text));
        }
    }
    // An alternative only where it exists: one that does not would be a new folder wherever its
    // parent happens to be.
    for (const YString& alternative : alternatives) {
        if (YFile::Exists(alternative)) {
            return alternative;
        }
    }
    return fallback;
}

bool YDirectorySetupPage::IsInUse(const YXmlItem& element) const
{
    const YString macro =
        (YFormatter(YString("{{{0}}}")) << element.GetRequiredAttribute(YString(I::IdAttribute))).ToString();
    YXmlItemIterator groups(&GetSetupWindow().GetDefinition(), YString(I::FilesElement));
    while (const YXmlItem* group = groups.Next()) {
        if (UsesMacro(*group, macro)) {
            return true;
        }
        for (const YXmlItem* copy : group->GetSubItems()) {
            if (copy->name == YString(I::CopyElement) && UsesMacro(*copy, macro)) {
                return true;
            }
        }
    }
    return false;
}

bool YDirectorySetupPage::EnableUsedDirectories()
{
    bool anyInUse = false;
    for (const Row& row : m_rows) {
        const bool inUse = IsInUse(*row.element);
        row.edit->SetEnabled(inUse);
        row.browse->SetEnabled(inUse);
        anyInUse = anyInUse || inUse;
    }
    return !anyInUse;
}

void YDirectorySetupPage::OnBrowse(YOnClickParams& params)
{
    for (const Row& row : m_rows) {
        if (row.browse != params.sender) {
            continue;
        }
        const YString current = YFile::NormalizePath(row.edit->GetText());
        YString chosen = current;
        const YMessageOwner owner{this, GetId()};
        if (!YMessageService::ChooseFolder(YTranslate(T::SelectDirectoryTitle), chosen, YString(), owner)) {
            return;
        }
        const YString lastName = YFile::GetFileNamePart(current);
        if (!lastName.IsEmpty() && YString::CompareNoCase(YFile::GetFileNamePart(chosen), lastName) != 0) {
            chosen = YFile::Combine(chosen, lastName);
        }
        row.edit->SetText(chosen);
        return;
    }
}

bool YDirectorySetupPage::OnNext()
{
    std::vector<YString> folders;
    for (const Row& row : m_rows) {
        folders.push_back(YFile::NormalizePath(row.edit->GetText()));
        // A row that no component uses cannot be changed here: the installation deals with it.
        const YString refusal = IsInUse(*row.element) ? FolderRefusal(*row.element, row.edit->GetText(),
                                                                      folders.back(), folders.front())
                                                      : YString();
        if (!refusal.IsEmpty()) {
            YShowError(YContent::FromText(refusal, OneLine), this, YString());
            row.edit->SetFocus();
            throw YException(YString(), YString(), 0);
        }
    }
    std::vector<const YXmlItem*> elements;
    for (const Row& row : m_rows)
        elements.push_back(row.element);
    size_t at = 0;
    const YString own = m_rows.empty() ? YString()
                                       : FindOwnName(GetSetupWindow().GetDefinition(),
                                                     GetSetupWindow().GetPathMacros(), elements, folders, at);
    if (!own.IsEmpty()) {
        const Row& row = m_rows[at];
        YShowError(YContent::FromText((YFormatter(YTranslate(T::OwnNameDirectory))
                                       << folders[at]
                                       << row.element->GetRequiredAttribute(YString(I::NameAttribute)) << own)
                                          .ToString(),
                                      OneLine),
                   this, YString());
        row.edit->SetFocus();
        throw YException(YString(), YString(), 0);
    }
    YXmlItem store{YString(T::DefaultPathsElement)};
    const YString file = GetDefaultPathsFile();
    try {
        store.LoadFromFile(file);
    } catch (const YException&) {
        store.ClearSubItems();
        store.name = YString(T::DefaultPathsElement);
    }
    for (size_t i = 0; i < m_rows.size(); ++i) {
        YXmlItem& element = *m_rows[i].element;
        element.SetAttribute(YString(I::PathAttribute), folders[i]);
        if (IsSet(element, T::StoreDefaultsAttribute, "0")) {
            store
                .GetOrAddSubItemByAttribute(YString(T::PathElement), YString(I::IdAttribute),
                                            StoreKey(element))
                ->text = folders[i];
        }
    }
    try {
        // A user's first installation finds no user data folder yet.
        YFile::CreatePath(YFile::GetDirectoryPart(file));
        // A run killed while it saved left its temporary file beside the store.
        YAtomicFile::RemoveStaleTemporariesOf(YFile::GetDirectoryPart(file),
                                              {YFile::GetFileNamePart(file).ToStdUtf8()});
        store.SaveToFile(file, true, YString("utf-8"));
    } catch (const YException&) {
        // Remembering is a convenience; the installation goes on without it.
    }
    return true;
}
