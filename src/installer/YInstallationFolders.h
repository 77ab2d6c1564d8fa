// The folders an installation may have and the removal may work in, and whether a record and its
// folder may be trusted when run as root: the rules every run mode and the packer share.
#pragma once

#include <cstdint>

#include "core/YList.h"
#include "core/YString.h"

class YPathMacros;

class YInstallationFolders
{
public:
    // Whether the removal may work in a group's or copy's folder (normalised): the main path or
    // one inside it, or one strictly inside a system folder that a definition's macros name,
    // but never a system folder itself, one that holds one, or a hidden folder of the home.
    static bool IsRemovableFolder(const YString& folder, const YString& mainPath);
    // The folder that the removal in a removable folder walks down from without following links:
    // the main path, or the innermost system folder that holds the folder. Empty when the folder
    // is not removable.
    static YString RemovalBase(const YString& folder, const YString& mainPath);
    // The removal's own check: RemovalBase, and run as root also empty for a folder that the
    // installation would refuse to write into (YInstallEngine::CheckTargetFolder).
    static YString RemovalBaseOfRun(const YString& folder, const YString& mainPath);
    // Why the removal may not work in the folder, as a translatable text; null when it may.
    static const char* WhyNotRemovable(const YString& folder, const YString& mainPath);
    // Why no installation takes a package's group into the folder, whatever folders its user chose,
    // as a translatable text; null when that depends on them. The folder as the package writes it,
    // expanded with the macros: a climb above the folder its first macro names and, for a folder
    // written in full or from a system folder's macro, a system folder itself, one that holds one
    // and a hidden folder of the home folder. The update manager and the packer both ask it.
    static const char* WhyNoPackageFolder(const YString& written, const YPathMacros& macros);
    // Why no installation may have the main folder (normalised), as a translatable text; null when
    // one may.
    static const char* WhyNoMainFolder(const YString& path);
    // Refuses a main path that no installation can have: relative, "/", directly below the
    // root, a system folder (the home folder among them) or one that holds one.
    static void CheckFolder(const YString& path);
    // When running as root: the state's folder and "setup.state" belong to the user the program
    // runs as and nobody else may write them. Always true otherwise.
    static bool IsTrustedState(const YString& folder);
    // The folder part of IsTrustedState: what the installer checks before the record is there.
    static bool IsTrustedFolder(const YString& folder);
    // Why IsTrustedFolder refused the folder, as the user is told: a plain user's own installation
    // is that user's to run; any other folder may not hold an installation for all users.
    static YString WhyNotTrustedFolder(const YString& folder);
    // The platform part of IsTrustedState: one file or folder belongs to the user the program
    // runs as and nobody else may write it.
    static bool IsOwnedAndProtected(const YString& path);
    // The folder with every link on its way followed; empty when it cannot be reached.
    static YString RealFolder(const YString& path);
    // The name of the user that the file or folder belongs to when that is not the one running
    // (the number where the user has no name); empty when it is the one running or not there.
    static YString OtherOwner(const YString& path);
    // Run as root, the installation is for all users: what any run mode writes from now on may be
    // read by everyone and changed by root alone (folders 0755, files 0644, programs 0755),
    // whatever root's umask. A user's own umask holds for their installation.
    static void UseModesOfAnInstallationForAllUsers();

private:
    // Why the folder is no place for an installation as one of the system's folders or one that
    // holds one; null when it is neither.
    static const char* WhySystemFolder(const YString& folder);
    // The normalised locations of the system folders that this system has.
    static YList<YString> SystemLocations();
    // Run as root: the folder that the main folder is (through an administrator's link), when it
    // belongs to root and nobody else may write it; else empty.
    static YString TrustedFolder(const YString& folder);

    static constexpr int32_t SystemFolderKinds = 16;
    static constexpr int32_t HomeFolder = 2;
};
