// The folders an installation may have and the removal may work in, and whether a record and its
// folder may be trusted when run as root: the rules every run mode and the packer share.
#include "installer/YInstallationFolders.h"

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "installer/InstallerTexts.h"
#include "installer/ThreadTexts.h"
#include "installer/YInstallDefinition.h"
#include "installer/YInstallEngine.h"
#include "installer/YPathMacros.h"
#include "io/YFile.h"

namespace {

using Def = YInstallDefinition;
namespace T = ThreadTexts;

} // namespace

void YInstallationFolders::CheckFolder(const YString& path)
{
    if (WhyNoMainFolder(path) == nullptr)
        return;
    YFormatter formatter(YTranslate(YString(T::StateFolderRefused), YString::Empty));
    formatter << path;
    throw YException(YString::Empty, formatter.ToString(), 0);
}

const char* YInstallationFolders::WhyNoMainFolder(const YString& path)
{
    // Absolute, at least two levels deep, with no "." or ".." step and no empty step.
    if (path.GetLength() <= 1 || path[0] != u'/' || path[path.GetLength() - 1] == u'/')
        return path == "/" ? T::FolderIsSystemFolder : T::FolderNotFullPath;
    YList<YString> parts;
    path.Mid(1, path.GetLength() - 1).Split(u'/', parts);
    for (int32_t i = 0; i < parts.GetCount(); ++i) {
        if (!YFile::IsSafeName(parts[i]))
            return T::FolderNotFullPath;
    }
    // Neither a system folder nor one that holds one (the home folder among them).
    if (const char* why = WhySystemFolder(path))
        return why;
    return parts.GetCount() < 2 ? T::FolderBelowRoot : nullptr;
}

const char* YInstallationFolders::WhySystemFolder(const YString& folder)
{
    const YList<YString> locations = SystemLocations();
    for (const YString& location : locations) {
        if (location == folder)
            return T::FolderIsSystemFolder;
    }
    for (const YString& location : locations) {
        if (YInstallEngine::IsAtOrBelow(location, folder))
            return T::FolderHoldsSystemFolder;
    }
    return nullptr;
}

const char* YInstallationFolders::WhyNotRemovable(const YString& folder, const YString& mainPath)
{
    if (!RemovalBase(folder, mainPath).IsEmpty())
        return nullptr;
    if (folder.IsEmpty() || folder[0] != u'/' || !(YInstallEngine::NormalizeFolder(folder) == folder))
        return T::FolderNotFullPath;
    if (const char* why = WhySystemFolder(folder))
        return why;
    YString home;
    try {
        home = YFile::GetSystemPath(HomeFolder);
    } catch (const YException&) {
    }
    if (!home.IsEmpty() && YInstallEngine::IsAtOrBelow(folder, home) &&
        folder.GetLength() > home.GetLength() + 1 && folder[home.GetLength() + 1] == u'.')
        return folder.Find(u'/', home.GetLength() + 1) < 0 ? T::FolderHiddenInHome
                                                           : T::FolderInsideHiddenInHome;
    return T::FolderOutside;
}

const char* YInstallationFolders::WhyNoPackageFolder(const YString& written, const YPathMacros& macros)
{
    YString path = written;
    path.ReplaceChar(u'\\', YString("/"));
    if (!path.IsEmpty() && path[0] == u'{') {
        const int32_t end = path.Find(u'}');
        if (end < 0)
            return nullptr;
        YList<YString> parts;
        path.Mid(end + 1, path.GetLength() - end - 1).Split(u'/', parts);
        int32_t depth = 0;
        for (int32_t i = 0; i < parts.GetCount(); ++i) {
            if (parts[i].IsEmpty() || parts[i] == ".")
                continue;
            depth += parts[i] == ".." ? -1 : 1;
            if (depth < 0)
                return T::FolderClimbsAboveMacro;
        }
        // A folder of the product's own lies where its user chose.
        YPathMacros system;
        system.CreatePathMacros();
        if (!system.HasMacro(path.Mid(1, end - 1)))
            return nullptr;
    }
    YString folder;
    try {
        folder = YInstallEngine::NormalizeFolder(macros.ExpandFullPath(written));
    } catch (const YException&) {
        return nullptr; // refused as no full path or for its unknown macro
    }
    if (folder == "/")
        return T::FolderIsSystemFolder;
    // As a group's folder in no main folder: what is left depends on the folders chosen.
    const char* why = WhyNotRemovable(folder, YString("/"));
    return why == T::FolderOutside ? nullptr : why;
}

bool YInstallationFolders::IsRemovableFolder(const YString& folder, const YString& mainPath)
{
    return !RemovalBase(folder, mainPath).IsEmpty();
}

YString YInstallationFolders::RemovalBase(const YString& folder, const YString& mainPath)
{
    if (folder.IsEmpty() || folder[0] != u'/' || !(YInstallEngine::NormalizeFolder(folder) == folder))
        return YString();
    if (YInstallEngine::IsAtOrBelow(folder, mainPath))
        return mainPath;
    const YList<YString> locations = SystemLocations();
    for (const YString& location : locations) {
        if (YInstallEngine::IsAtOrBelow(location, folder))
            return YString();
    }
    YString home;
    try {
        home = YFile::GetSystemPath(HomeFolder);
    } catch (const YException&) {
        // No home folder: nothing below it to accept.
    }
    YString base;
    for (const YString& location : locations) {
        if (!YInstallEngine::IsAtOrBelow(folder, location))
            continue;
        // The home folder's hidden folders hold the user's settings and keys: a definition
        // reaches the ones it may use through their own macros.
        if (location == home && folder[location.GetLength() + 1] == u'.')
            continue;
        // The innermost: a system folder may itself be a link that the system set up.
        if (location.GetLength() > base.GetLength())
            base = location;
    }
    return base;
}

YString YInstallationFolders::RemovalBaseOfRun(const YString& folder, const YString& mainPath)
{
    const YString base = RemovalBase(folder, mainPath);
    if (base.IsEmpty())
        return base;
    // Another user could turn the way to a folder of someone else's: what is there stays.
    return YInstallEngine::IsRefusedTargetFolder(folder) ? YString() : base;
}

YList<YString> YInstallationFolders::SystemLocations()
{
    YList<YString> locations;
    const auto add = [&locations](const YString& folder) {
        const YString location = YInstallEngine::NormalizeFolder(folder);
        if (!location.IsEmpty() && location[0] == u'/')
            locations.Add(location);
    };
    for (int32_t kind = 0; kind < SystemFolderKinds; ++kind) {
        try {
            // The folder the macro names, and the system's own where a user's stands in for it.
            const YString named = YPathMacros::GetSystemFolder(kind);
            const YString system = YFile::GetSystemPath(kind);
            add(named);
            if (!(named == system))
                add(system);
        } catch (const YException&) {
            // A kind this system does not have: nothing is below it.
        }
    }
    return locations;
}

bool YInstallationFolders::IsTrustedState(const YString& folder)
{
    if (!YFile::IsRunningAsRoot())
        return true;
    const YString real = TrustedFolder(folder);
    return !real.IsEmpty() && IsOwnedAndProtected(Def::GetStatePath(real));
}

bool YInstallationFolders::IsTrustedFolder(const YString& folder)
{
    return !YFile::IsRunningAsRoot() || !TrustedFolder(folder).IsEmpty();
}

YString YInstallationFolders::WhyNotTrustedFolder(const YString& folder)
{
    const YString owner = OtherOwner(folder);
    const bool usersOwn = !owner.IsEmpty() && OtherOwner(Def::GetStatePath(folder)) == owner;
    YFormatter formatter(
        YTranslate(YString(usersOwn ? InstallerTexts::UsersInstallation : InstallerTexts::UntrustedFolder),
                   YString::Empty));
    formatter << folder;
    if (usersOwn)
        formatter << owner;
    return formatter.ToString();
}

YString YInstallationFolders::TrustedFolder(const YString& folder)
{
    // A main folder reached through a link counts when only the administrator could have laid the
    // way to it; then the folder it leads to is the one checked.
    YString real = folder;
    if (YFile::IsSymbolicLink(folder)) {
        if (!YInstallEngine::IsAdministratorsFolder(YInstallEngine::NormalizeFolder(folder)))
            return YString();
        real = RealFolder(folder);
        if (real.IsEmpty())
            return YString();
    }
    return IsOwnedAndProtected(real) ? real : YString();
}
