// The installation's lock and the checks of its record, shared by every run mode.
#include "installer/YInstallationHold.h"

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "installer/InstallerTexts.h"
#include "installer/ThreadTexts.h"
#include "installer/YInstallDefinition.h"
#include "installer/YInstallEngine.h"
#include "installer/YInstallationFolders.h"
#include "io/YFile.h"
#include "xml/YXmlItem.h"

namespace {

using Def = YInstallDefinition;
namespace I = InstallerTexts;
namespace T = ThreadTexts;

// The path normalised when it is absolute, else as it is (and refused by the folder check).
YString Absolute(const YString& path)
{
    if (path.IsEmpty() || path[0] != u'/')
        return path;
    return YInstallEngine::NormalizeFolder(path);
}

// Moves the attribute's path from the folder to the other when it lies at or below it.
void RebaseAttribute(YXmlItem& element, const char* name, const YString& from, const YString& to)
{
    const YString attribute(name);
    if (!element.HasAttribute(attribute))
        return;
    const YString path = Absolute(element.GetAttribute(attribute, YString()));
    if (YInstallEngine::IsAtOrBelow(path, from))
        element.SetAttribute(
            attribute, YString::Concat(to, path.Mid(from.GetLength(), path.GetLength() - from.GetLength())));
}

} // namespace

void YInstallationHold::Lock(const YString& folder)
{
    m_folder = Absolute(folder);
    m_lockFailure = YString();
    try {
        CheckTrusted(m_folder);
    } catch (const YException& failure) {
        m_lockFailure = failure.GetMessage();
        return;
    }
    try {
        m_lock.TryLock(m_folder, YString(I::LockFileName));
    } catch (const YException& failure) {
        // Refused before anything was written (a folder that cannot be written, the system says why).
        m_lockFailure = YString::Concat(YString::Concat(failure.GetMessage(), YString(" ")),
                                        YTranslate(YString(I::NothingChanged), YString::Empty));
    }
}

void YInstallationHold::CheckRecord(YXmlItem& record, Use use) const
{
    // A copy is not this installation, whoever made the one it was copied from.
    if (IsCopy(record, m_folder))
        Refuse(T::StateMainFolderElsewhere, Absolute(record.GetAttribute(I::MainPathAttribute, YString())));
    // A plain user could change none of it, and could not take its lock either.
    if (Def::NeedsAdministrator(record))
        Refuse(T::AdministratorsInstallation, m_folder);
    CheckHeld();
    CheckRecordFolder(record, m_folder, use);
}

void YInstallationHold::CheckHeld() const
{
    if (!m_lockFailure.IsEmpty())
        throw YException(YString::Empty, m_lockFailure, 0);
    if (!m_lock.IsHeld())
        Refuse(T::InstallationBusy, m_folder);
}

void YInstallationHold::CheckRecordFolder(YXmlItem& record, const YString& folder, Use use)
{
    const YString mainPath = Absolute(folder);
    CheckTrusted(mainPath);
    if (!YInstallationFolders::IsTrustedState(mainPath))
        Refuse(T::StateNotTrusted, Def::GetStatePath(mainPath));
    const YString recorded = Absolute(record.GetRequiredAttribute(I::MainPathAttribute));
    if (use == Use::Removal) {
        YInstallationFolders::CheckFolder(mainPath);
        YInstallationFolders::CheckFolder(recorded);
    }
    if (recorded == mainPath)
        return;
    // Another folder that is there: a copy of the record, or one edited to name it.
    if (!IsRecordOf(record, mainPath))
        Refuse(T::StateMainFolderElsewhere, recorded);
    // A spelling that went (a link removed, the folder moved): the record is this folder's now.
    const bool went = !YFile::IsSameFile(recorded, mainPath);
    if (went || use == Use::Removal)
        Rebase(record, recorded, mainPath);
    if (went)
        record.SetAttribute(YString(I::MainPathAttribute), mainPath);
}

void YInstallationHold::CheckTrusted(const YString& folder)
{
    const YString statePath = Def::GetStatePath(folder);
    if (!YInstallationFolders::IsTrustedFolder(folder))
        throw YException(YString::Empty, YInstallationFolders::WhyNotTrustedFolder(folder), 0);
    if ((YFile::Exists(statePath) || YFile::IsSymbolicLink(statePath)) &&
        !YInstallationFolders::IsTrustedState(folder))
        Refuse(T::StateNotTrusted, statePath);
}

void YInstallationHold::LoadRecord(const YString& folder, YXmlItem& record, const char* notFound)
{
    try {
        Def::LoadTrustedState(folder, record);
    } catch (const YException& failure) {
        // A record that is there says why it was refused: "not found" would send the user looking
        // for a file that is there. One that others could have changed, and one cut short (which
        // reads as a document but names only part of the installation), say so.
        const YString path = Def::GetStatePath(folder);
        if (!YInstallationFolders::IsTrustedFolder(folder) ||
            (YFile::Exists(path) && !YInstallationFolders::IsTrustedState(folder)))
            throw;
        if (YFile::Exists(path) && !Def::IsStateWhole(folder) && Def::IsStateBegun(folder))
            Refuse(I::StateIncomplete, path);
        throw YException(YString::Empty, YTranslate(YString(notFound), YString::Empty), 0);
    }
}

bool YInstallationHold::IsCopy(const YXmlItem& record, const YString& folder)
{
    // A relative main folder is no folder's record at all, refused as such.
    const YString recorded = record.GetAttribute(I::MainPathAttribute, YString());
    return !recorded.IsEmpty() && recorded[0] == u'/' && !IsRecordOf(record, Absolute(folder));
}

std::vector<YString> YInstallationHold::OwnFiles(const YString& mainPath)
{
    std::vector<YString> files;
    for (const YString& name :
         {YString::Concat(YString(T::SetupProgramName), YString(I::ExecutableExtension)),
          YString(I::StateFileName), YString(I::LockFileName)})
        files.push_back(YInstallEngine::NormalizeFolder(YFile::Combine(Absolute(mainPath), name)));
    return files;
}

YString YInstallationHold::FindOwnFile(YXmlItem& definition, const YString& mainPath)
{
    const std::vector<YString> own = OwnFiles(mainPath);
    for (const YInstallEngine::Target& target : YInstallEngine::ListTargets(definition)) {
        const YString path = YInstallEngine::NormalizeFolder(target.path);
        for (const YString& ownFile : own) {
            if (path == ownFile || YFile::IsSameFile(path, ownFile))
                return target.path;
        }
    }
    return YString();
}

void YInstallationHold::Refuse(const char* text, const YString& path)
{
    YFormatter formatter(YTranslate(YString(text), YString::Empty));
    formatter << path;
    throw YException(YString::Empty, formatter.ToString(), 0);
}

void YInstallationHold::Rebase(YXmlItem& element, const YString& from, const YString& to)
{
    RebaseAttribute(element, I::CurrentPathAttribute, from, to);
    if (Def::IsElement(element, I::DirectoryElement))
        RebaseAttribute(element, I::PathAttribute, from, to);
    for (YXmlItem* child : element.GetSubItems())
        Rebase(*child, from, to);
}

bool YInstallationHold::IsRecordOf(const YXmlItem& record, const YString& folder)
{
    const YString recorded = record.GetAttribute(I::MainPathAttribute, YString());
    if (recorded.IsEmpty() || recorded[0] != u'/')
        return false;
    const YString normalized = YInstallEngine::NormalizeFolder(recorded);
    return YFile::IsSameFile(normalized, folder) ||
           (!YFile::Exists(normalized) && !YFile::IsSymbolicLink(normalized));
}
