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

    // Set by the window before it starts the thread.
    YUninstallWindowFields* window = nullptr;
    YInstallEngine engine;
    // "adminrights" of the state: the links were made for all users.
    uint8_t adminRights = 0;

private:
    void Uninstall();
    // The path normalised when it is absolute, else as it is.
    static YString Absolute(const YString& path);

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
