// The removal of an installation on a worker thread, while the uninstaller window shows its
// progress: the installed files and folders, the links, the uninstall entry and "setup.state".
#pragma once

#include <cstdint>

#include "core/YList.h"
#include "core/YString.h"
#include "core/YThread.h"
#include "installer/YInstallEngine.h"

class YUninstallWindowFields;
class YXmlItem;

class YUninstallThread : public YThread
{
public:
    YUninstallThread();
    // Waits for a running removal to end.
    ~YUninstallThread() override;

    // The removal; always 0. A failure that ends it early counts as an error, so that the window
    // never calls an incomplete removal complete.
    int32_t Run() override;

    // What could not be removed: the engine's failed removals, a link tree that could not be
    // removed and a removal that ended early. Read after the finish event.
    int32_t GetErrors() const noexcept
    {
        return engine.GetErrors() + m_failures + static_cast<int32_t>(m_othersLeft.size());
    }
    // The installation's files and links that stayed, folders not removed from, and the uninstall
    // entry or the record when it stayed. Read after the finish event.
    std::vector<YString> GetLeftovers() const;
    // Why the removal refused the state before it removed anything (an untrusted state or a folder
    // it does not remove from); empty when it did not. Read after the finish event.
    const YString& GetRefusal() const noexcept { return m_refusal; }

    // Whether the removal may work in a group's or copy's folder (normalised): the main path or
    // one inside it, or one strictly inside a system folder that a definition's macros name,
    // but never a system folder itself, one that holds one, or a hidden folder of the home.
    static bool IsRemovableFolder(const YString& folder, const YString& mainPath);
    // The folder that the removal in a removable folder walks down from without following links:
    // the main path, or the innermost system folder that holds the folder. Empty when the folder
    // is not removable.
    static YString RemovalBase(const YString& folder, const YString& mainPath);
    // Why the removal may not work in the folder, as a translatable text; null when it may.
    static const char* WhyNotRemovable(const YString& folder, const YString& mainPath);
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
    // The platform part of IsTrustedState: one file or folder belongs to the user the program
    // runs as and nobody else may write it.
    static bool IsOwnedAndProtected(const YString& path);
    // The folder with every link on its way followed; empty when it cannot be reached.
    static YString RealFolder(const YString& path);

    // Set by the window before it starts the thread.
    YUninstallWindowFields* window = nullptr;
    YInstallEngine engine;
    // "adminrights" of the state: the links were made for all users.
    uint8_t adminRights = 0;

private:
    void Uninstall();
    // Why the folder is no place for an installation as one of the system's folders or one that
    // holds one; null when it is neither.
    static const char* WhySystemFolder(const YString& folder);
    // The normalised locations of the system folders that this system has.
    static YList<YString> SystemLocations();
    // The path normalised when it is absolute, else as it is.
    static YString Absolute(const YString& path);
    // Run as root: the folder that the main folder is (through an administrator's link), when it
    // belongs to root and nobody else may write it; else empty.
    static YString TrustedFolder(const YString& folder);

    static constexpr int32_t SystemFolderKinds = 16;
    static constexpr int32_t HomeFolder = 2;
    static constexpr int32_t UserDataFolder = 1;

    // Cuts the state down to what stayed: the groups' entries that could not be removed, and the
    // links while one of them stayed. False when nothing of the installation stayed.
    bool KeepWhatStayed(YXmlItem& state) const;

    int32_t m_failures = 0;
    YString m_refusal;
    // The files of links that could not be removed.
    std::vector<YString> m_linksLeft;
    // The uninstall entry's folder or the record, when it could not be removed.
    std::vector<YString> m_othersLeft;
    // The link that starts the uninstaller stayed with what stayed of the installation.
    bool m_uninstallLinkKept = false;
};
