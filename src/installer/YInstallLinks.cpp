// Link creation and removal over the definition's link tree.
#include "installer/YInstallLinks.h"

#include <algorithm>

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "installer/InstallerTexts.h"
#include "installer/ThreadTexts.h"
#include "installer/YInstallDefinition.h"
#include "installer/YInstallEngine.h"
#include "installer/YPathMacros.h"
#include "io/IoTexts.h"
#include "io/YAtomicFile.h"
#include "io/YFile.h"
#include "xml/YXmlItem.h"

namespace {

using Def = YInstallDefinition;
namespace T = ThreadTexts;

constexpr int32_t CommonPrograms = 9;
constexpr int32_t UserPrograms = 10;
constexpr int32_t CommonDesktop = 11;
constexpr int32_t UserDesktop = 12;

bool HasControlChar(const YString& text)
{
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        if (text[i] < 0x20 || text[i] == 0x7F)
            return true;
    }
    return false;
}

// Link files are line-based: a control character in a value would add lines of its own.
void RefuseControlChars(const YString& text)
{
    if (HasControlChar(text))
        throw YException(
            YString::Empty,
            (YFormatter(YTranslate(YString(IoTexts::UnsafeName), YString::Empty)) << text).ToString(), 0);
}

// The file a link of that name is written to (a web address's is written whole, with no temporary).
std::string LinkFileName(const YString& name)
{
    return name.ToStdUtf8() + ".desktop";
}

// The menu and the desktop are shared with other programs: an ended run's temporaries are swept
// only for the links that this element writes in the folder.
void SweepLinkTemporaries(const YString& folder, const YXmlItem& element)
{
    std::vector<std::string> names;
    for (const YXmlItem* child : element.GetSubItems()) {
        if (Def::IsElement(*child, T::ShortcutElement) && !Def::IsOn(*child, T::DesktopAttribute, false))
            names.push_back(LinkFileName(child->GetAttribute(InstallerTexts::NameAttribute, YString())));
    }
    YAtomicFile::RemoveStaleTemporariesOf(folder, names);
}

} // namespace

YInstallLinks::YInstallLinks(const YString& mainPath, const YPathMacros* macros, int32_t adminRights)
    : m_mainPath(mainPath), m_macros(macros), m_adminRights(adminRights)
{
}

YString YInstallLinks::GetMenuFolder(int32_t adminRights)
{
    return YFile::GetSystemPath(adminRights != 0 ? CommonPrograms : UserPrograms);
}

YString YInstallLinks::GetDesktopFolder(int32_t adminRights)
{
    return YFile::GetSystemPath(adminRights != 0 ? CommonDesktop : UserDesktop);
}

void YInstallLinks::CreateLinks(const YString& base, YXmlItem& element, std::vector<YString>* notMade,
                                std::vector<YString>* made) const
{
    // Links that an ended run was writing would keep the folder from being removed.
    SweepLinkTemporaries(base, element);
    for (YXmlItem* child : element.GetSubItems()) {
        if (Def::IsElement(*child, T::ShortcutElement))
            CreateLink(base, *child, notMade, made);
    }
    for (YXmlItem* child : element.GetSubItems()) {
        if (!Def::IsElement(*child, T::ShortcutDirectoryElement))
            continue;
        const YString folder =
            YFile::SafeJoin(base, child->GetRequiredAttribute(InstallerTexts::NameAttribute));
        std::vector<YString> madeNow;
        YFile::CreatePath(folder, &madeNow);
        // Noted once this run's mkdir has made it: one that another process made meanwhile is theirs.
        if (std::find(madeNow.begin(), madeNow.end(), folder) != madeNow.end()) {
            child->SetAttribute(InstallerTexts::FolderMadeAttribute, YString("1"));
            if (m_onFolderMade)
                m_onFolderMade();
        }
        CreateLinks(folder, *child, notMade, made);
    }
}

void YInstallLinks::CreateLink(const YString& base, YXmlItem& shortcut, std::vector<YString>* notMade,
                               std::vector<YString>* made) const
{
    YString target;
    YString arguments;
    YString section;
    const YString preset = shortcut.GetAttribute(T::PresetAttribute, YString::Empty);
    if (!preset.IsEmpty()) {
        // Only the installed setup program has presets; any other word would give a link to nothing.
        if (!preset.EqualsNoCase(YString(T::UninstallPreset)) &&
            !preset.EqualsNoCase(YString(T::UpdatePreset)))
            return;
        target =
            YFile::Combine(m_mainPath, YString::ConcatLiteral(T::SetupProgramName,
                                                              YString(InstallerTexts::ExecutableExtension)));
        arguments = preset;
    } else {
        target = shortcut.GetRequiredAttribute(InstallerTexts::DestinationAttribute);
        section = YPathMacros::AddressSection(target);
        // The install thread refused a target that is no full path before it wrote anything.
        if (m_macros != nullptr) {
            try {
                target = m_macros->ExpandFullPath(target, true);
            } catch (const YException&) {
                return;
            }
        }
        arguments = shortcut.GetAttribute(T::ArgumentsAttribute, YString::Empty);
    }
    const bool webAddress = YPathMacros::IsWebAddress(target);
    // An empty target would count as existing (the whole computer) and link to nothing.
    if (target.IsEmpty() || (!webAddress && !YFile::Exists(target)))
        return;
    const YString name = shortcut.GetRequiredAttribute(InstallerTexts::NameAttribute);
    try {
        const YString description = shortcut.GetText();
        RefuseControlChars(target);
        RefuseControlChars(section);
        RefuseControlChars(arguments);
        RefuseControlChars(description);
        const bool desktop = Def::IsOn(shortcut, T::DesktopAttribute, false);
        const YString folder = desktop ? GetDesktopFolder(m_adminRights) : base;
        const YString link = YFile::SafeJoin(folder, name);
        if (desktop)
            YInstallEngine::CheckTargetFolder(folder);
        // A fresh account or a server has no desktop folder yet; the record says who made it, once
        // this run's mkdir has: one that another process made meanwhile is theirs.
        bool madeNow = false;
        if (desktop && !YFile::Exists(folder)) {
            std::vector<YString> folders;
            YFile::CreatePath(folder, &folders);
            madeNow = std::find(folders.begin(), folders.end(), folder) != folders.end();
            // The last of its links to go takes the folder with it.
            m_desktopMadeBefore = m_desktopMadeBefore || madeNow;
        } else if (desktop) {
            YAtomicFile::RemoveStaleTemporariesOf(folder, {LinkFileName(name)});
        }
        if (desktop && m_desktopMadeBefore)
            shortcut.SetAttribute(InstallerTexts::FolderMadeAttribute, YString("1"));
        if (madeNow && m_onFolderMade)
            m_onFolderMade();
        YFile::CreateLink(target, link, arguments, description, section);
        if (made != nullptr)
            made->push_back(link);
    } catch (const YException&) {
        // One link that cannot be made does not stop the others; it is named, not taken for made.
        if (notMade != nullptr) {
            const bool desktop = Def::IsOn(shortcut, T::DesktopAttribute, false);
            const YString folder = desktop ? GetDesktopFolder(m_adminRights) : base;
            notMade->push_back(
                YFile::Combine(folder, shortcut.GetAttribute(InstallerTexts::NameAttribute, YString())));
        }
    } catch (...) {
        YReportUnexpectedException(YString(T::LinksPlace));
    }
}

bool YInstallLinks::IsDesktopMade(const YXmlItem& root)
{
    YList<YXmlItem*> shortcuts;
    root.FindDescendants(YString(T::ShortcutElement), shortcuts);
    for (const YXmlItem* shortcut : shortcuts) {
        if (Def::IsOn(*shortcut, T::DesktopAttribute, false) &&
            Def::IsOn(*shortcut, InstallerTexts::FolderMadeAttribute, false))
            return true;
    }
    return false;
}

void YInstallLinks::ListLinks(const YString& base, const YXmlItem& element, std::vector<YString>& links,
                              const char* preset) const
{
    for (YXmlItem* child : element.GetSubItems()) {
        try {
            if (Def::IsElement(*child, T::ShortcutElement)) {
                if (preset != nullptr &&
                    !child->GetAttribute(T::PresetAttribute, YString::Empty).EqualsNoCase(YString(preset)))
                    continue;
                const bool desktop = Def::IsOn(*child, T::DesktopAttribute, false);
                links.push_back(YFile::SafeJoin(desktop ? GetDesktopFolder(m_adminRights) : base,
                                                child->GetRequiredAttribute(InstallerTexts::NameAttribute)));
            } else if (Def::IsElement(*child, T::ShortcutDirectoryElement)) {
                ListLinks(YFile::SafeJoin(base, child->GetRequiredAttribute(InstallerTexts::NameAttribute)),
                          *child, links, preset);
            }
        } catch (const YException&) {
            // A link that cannot be named is not made either.
        }
    }
}

void YInstallLinks::RemoveLinks(const YString& base, const YXmlItem& element,
                                const std::vector<YString>* kept, std::vector<YString>* stayed) const
{
    const auto isKept = [kept](const YString& link) {
        return kept != nullptr && std::find(kept->begin(), kept->end(), link) != kept->end();
    };
    SweepLinkTemporaries(base, element);
    for (YXmlItem* child : element.GetSubItems()) {
        if (!Def::IsElement(*child, T::ShortcutElement))
            continue;
        try {
            const bool desktop = Def::IsOn(*child, T::DesktopAttribute, false);
            const YString name = child->GetRequiredAttribute(InstallerTexts::NameAttribute);
            const YString folder = desktop ? GetDesktopFolder(m_adminRights) : base;
            // What is there stays, and a link of that name is named as not removed.
            const bool refused = desktop && YInstallEngine::IsRefusedTargetFolder(folder);
            if (desktop && !refused)
                YAtomicFile::RemoveStaleTemporariesOf(folder, {LinkFileName(name)});
            const YString link = YFile::SafeJoin(folder, name);
            if (isKept(link))
                continue;
            try {
                if (!refused)
                    YFile::DeleteLink(link);
            } catch (const YException&) {
                // Gone already (another record of the same link took it): its folder may still go.
            }
            // A link file still there could not be removed: it is named, not taken for done.
            for (const char* extension : {".desktop", ".url"}) {
                const YString file = YString::Concat(link, YString(extension));
                if (stayed != nullptr && (YFile::Exists(file) || YFile::IsSymbolicLink(file)))
                    stayed->push_back(file);
            }
            // Only a desktop folder that the installation made goes, and only when it is empty.
            if (desktop && !refused && Def::IsOn(*child, InstallerTexts::FolderMadeAttribute, false))
                YFile::RemoveDirectory(folder);
        } catch (const YException&) {
            // Missing links are the usual case after the user tidied the menu.
        }
    }
    for (YXmlItem* child : element.GetSubItems()) {
        if (!Def::IsElement(*child, T::ShortcutDirectoryElement))
            continue;
        const YString folder =
            YFile::SafeJoin(base, child->GetRequiredAttribute(InstallerTexts::NameAttribute));
        RemoveLinks(folder, *child, kept, stayed);
        // A folder that was there before the installation stays, empty or not. Earlier records do
        // not say: their folders count as made.
        if (!Def::IsOn(*child, InstallerTexts::FolderMadeAttribute, true))
            continue;
        try {
            YFile::RemoveDirectory(folder);
        } catch (const YException&) {
            // The folder keeps what the user put into it.
        }
    }
}
