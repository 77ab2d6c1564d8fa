// The removal of an installation on a worker thread, while the uninstaller window shows its
// progress: the installed files and folders, the links, the uninstall entry and "setup.state".
#pragma once

#include <cstdint>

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

    // Removes the links that the installation made for the element below the base folder.
    void RemoveLinks(const YString& base, const YXmlItem& element);

    // What could not be removed: the engine's failed removals, a link tree that could not be
    // removed and a removal that ended early. Read after the finish event.
    int32_t GetErrors() const noexcept { return engine.GetErrors() + m_failures; }

    // Refuses a state whose folders the removal must not work in: relative paths, "/", folders
    // directly below the root, the home folder and those above it. Checks "mainpath" and the
    // "currentpath" of every group and copy that would be removed.
    static void CheckStateFolders(const YXmlItem& state);
    // When running as root: the state's folder and "setup.state" belong to the user the program
    // runs as and nobody else may write them. Always true otherwise.
    static bool IsTrustedState(const YString& folder);

    // Set by the window before it starts the thread.
    YUninstallWindowFields* window = nullptr;
    YInstallEngine engine;
    // "adminrights" of the state: the links were made for all users.
    uint8_t adminRights = 0;

private:
    void Uninstall();
    static void CheckFolder(const YString& path);
    // The platform part of IsTrustedState: owner and mode of one file or folder.
    static bool IsOwnedAndProtected(const YString& path);

    int32_t m_failures = 0;
};
