// The uninstall thread: files, links, the uninstall entry and the state, in that order.
#include "installer/YUninstallThread.h"

#include <algorithm>

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "installer/InstallerTexts.h"
#include "installer/ThreadTexts.h"
#include "installer/YInstallDefinition.h"
#include "installer/YInstallLinks.h"
#include "installer/YInstallThread.h"
#include "installer/YInstallationFolders.h"
#include "installer/YInstallationHold.h"
#include "installer/YSetupPages.h"
#include "io/IoTexts.h"
#include "io/YAtomicFile.h"
#include "io/YFile.h"
#include "io/YRegistryKey.h"
#include "xml/YXmlItem.h"

namespace {

using Def = YInstallDefinition;
namespace I = InstallerTexts;
namespace T = ThreadTexts;

void Show(YInstallTextView* view, const char* text)
{
    if (view != nullptr)
        view->SetText(YTranslate(YString(text), YString::Empty));
}

} // namespace

YUninstallThread::YUninstallThread() = default;

YUninstallThread::~YUninstallThread()
{
    // Run uses the engine and the window: the thread ends before they go.
    RequestStop();
    Wait(-1);
}

int32_t YUninstallThread::Run()
{
    m_failures = 0;
    m_refusal = YString();
    m_othersLeft.clear();
    try {
        Uninstall();
    } catch (const YException&) {
        ++m_failures;
    } catch (...) {
        ++m_failures;
        throw;
    }
    return 0;
}

void YUninstallThread::Uninstall()
{
    YXmlItem& state = window->GetState();
    // The installation is the folder that the record lies in, whatever spelling the record keeps.
    // The window holds it from before it read the record: no other run changes it meanwhile.
    const YString mainPath = Absolute(window->GetMainPath());
    // Held to the end of the removal, by the window or else here.
    YInstallationHold hold;
    try {
        // The window checked the record as it took the installation; the record is taken in the
        // folder it lies in all the same.
        if (window->HoldsInstallation()) {
            YInstallationHold::CheckRecordFolder(state, mainPath, YInstallationHold::Use::Removal);
        } else {
            hold.Lock(mainPath);
            hold.CheckRecord(state, YInstallationHold::Use::Removal);
        }
    } catch (const YException& refused) {
        // Nothing is removed: the window says why rather than calling the removal complete.
        m_refusal = refused.GetMessage();
        throw;
    }
    adminRights = static_cast<uint8_t>(state.GetRequiredAttribute(I::AdminRightsAttribute).ToInt64());

    Show(window->GetMessageText(), T::RemovingFiles);
    // What a run that was ended left of the setup program and the record it was writing.
    YAtomicFile::RemoveStaleTemporariesOf(mainPath,
                                          {std::string(T::SetupProgramName) + I::ExecutableExtension,
                                           YFile::GetFileNamePart(Def::GetStatePath(mainPath)).ToStdUtf8()});
    engine.SetRemovalCheck([mainPath](const YString& folder) {
        return YInstallationFolders::RemovalBaseOfRun(folder, mainPath);
    });
    engine.SetMarkingLeftovers(true);
    engine.ProcessFiles(state, nullptr, nullptr, nullptr, nullptr, window->GetProgressBar(), true);

    m_linksLeft.clear();
    m_uninstallLinkKept = false;
    // The menu is the one folder the links were made in.
    const auto removeLinks = [this, &state](const std::vector<YString>* kept) {
        try {
            YInstallLinks(YString(), nullptr, adminRights)
                .RemoveLinks(YInstallLinks::GetMenuFolder(adminRights), state, kept, &m_linksLeft);
            return true;
        } catch (const YException&) {
            return false;
        }
    };
    // The link that starts the uninstaller goes last: while anything of the installation stays
    // recorded, the uninstaller, run again from it, finishes the work.
    std::vector<YString> uninstallLinks;
    YInstallLinks(YString(), nullptr, adminRights)
        .ListLinks(YInstallLinks::GetMenuFolder(adminRights), state, uninstallLinks, T::UninstallPreset);
    if (!removeLinks(&uninstallLinks))
        ++m_failures;
    else if (GetErrors() == 0 && m_linksLeft.empty())
        removeLinks(nullptr);
    else
        m_uninstallLinkKept = !uninstallLinks.empty();
    // A link that an earlier build's record names too is one file, named once.
    std::sort(m_linksLeft.begin(), m_linksLeft.end(),
              [](const YString& a, const YString& b) { return YString::Compare(a, b) < 0; });
    m_linksLeft.erase(std::unique(m_linksLeft.begin(), m_linksLeft.end()), m_linksLeft.end());
    m_failures += static_cast<int32_t>(m_linksLeft.size());

    // What stayed stays recorded, with the entry that finds it: the uninstaller run again
    // finishes the work.
    if (GetErrors() > 0 && KeepWhatStayed(state)) {
        Def::SaveState(state, mainPath);
        return;
    }

    // An installation that ended before its entry was written has none to delete.
    const YString keyName = YInstallThread::UninstallKeyName(state);
    if (YInstallThread::HasUninstallEntry(keyName)) {
        YString entryFolder;
        try {
            YRegistryKey uninstall;
            uninstall.Open(YRegistryKey::LocalMachine, YString(IoTexts::UninstallKey));
            {
                // What an ended writer left of the entry's values would keep its key from going.
                YRegistryKey product;
                product.Open(uninstall.GetHandle(), keyName);
                entryFolder = YRegistryKey::GetKeyFolder(product.GetHandle());
                YAtomicFile::RemoveStaleTemporariesOf(entryFolder, {YRegistryKey::ValuesFileName});
            }
            YRegistryKey::Delete(uninstall.GetHandle(), keyName);
        } catch (const YException&) {
            // The entry stays named, and with it the record it finds: run again, the uninstaller
            // finishes.
            m_othersLeft.push_back(entryFolder.IsEmpty() ? keyName : entryFolder);
            return;
        }
    }
    // What ended writers left beside the files that stay: the store's list of entries and the
    // remembered folders.
    try {
        YRegistryKey uninstall;
        uninstall.Open(YRegistryKey::LocalMachine, YString(IoTexts::UninstallKey));
        YAtomicFile::RemoveStaleTemporariesOf(YRegistryKey::GetKeyFolder(uninstall.GetHandle()),
                                              {YRegistryKey::ValuesFileName});
        // Run as root, a data folder that another user could turn elsewhere is not root's to tidy.
        const YString userData = YFile::GetSystemPath(UserDataFolder);
        YInstallEngine::CheckTargetFolder(userData);
        YAtomicFile::RemoveStaleTemporariesOf(userData, {I::DefaultPathsFile});
    } catch (const YException&) {
        // No store or no data folder, or not root's: nothing of this run's was left there.
    }

    try {
        YFile::Delete(Def::GetStatePath(mainPath));
    } catch (const YException&) {
        m_othersLeft.push_back(Def::GetStatePath(mainPath));
        return;
    }
    Show(window->GetMessageText(), T::Done);
}

std::vector<YString> YUninstallThread::GetLeftovers() const
{
    std::vector<YString> left = engine.GetLeftovers();
    left.insert(left.end(), m_linksLeft.begin(), m_linksLeft.end());
    left.insert(left.end(), m_othersLeft.begin(), m_othersLeft.end());
    return left;
}

bool YUninstallThread::KeepWhatStayed(YXmlItem& state) const
{
    bool any = !m_linksLeft.empty();
    std::vector<YXmlItem*> gone;
    for (YXmlItem* item : state.GetSubItems()) {
        if (Def::IsElement(*item, I::FilesElement)) {
            // A group whose folder the removal refused was never the installation's to remove.
            if (YInstallEngine::KeepLeftEntries(*item))
                any = true;
            else
                gone.push_back(item);
        } else if (m_linksLeft.empty() && !m_uninstallLinkKept &&
                   (Def::IsElement(*item, T::ShortcutElement) ||
                    Def::IsElement(*item, T::ShortcutDirectoryElement))) {
            gone.push_back(item);
        }
    }
    for (YXmlItem* item : gone)
        item->Delete();
    return any;
}

YString YUninstallThread::Absolute(const YString& path)
{
    // A relative main path stays relative and is refused; the rest is checked normalised.
    if (path.IsEmpty() || path[0] != u'/')
        return path;
    return YInstallEngine::NormalizeFolder(path);
}
