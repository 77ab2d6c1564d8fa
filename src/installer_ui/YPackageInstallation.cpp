// Installing one update or package into the installation: its container's file groups merged
// into the installation's groups by position, the files written by the install engine into the
// folders that the installation chose, the item recorded in "setup.state", then its note, its
// restart notice and its program.
#include <algorithm>
#include <vector>

#include "controls/YStatic.h"
#include "core/YTranslate.h"
#include "installer/InstallerTexts.h"
#include "installer/YInstallDefinition.h"
#include "installer_ui/InstallerUiTexts.h"
#include "installer_ui/UpdateWindowTexts.h"
#include "installer_ui/YUpdateInstallerWindow.h"
#include "io/IoTexts.h"
#include "io/YFile.h"
#include "io/YLargeResourceLibrary.h"
#include "lists/YMessageDialogWindow.h"
#include "widgets/YProgressBar.h"

namespace {

namespace T = InstallerUiTexts;
namespace I = InstallerTexts;
using Def = YInstallDefinition;
using updatewindow::Fail;
using updatewindow::Filled;
using updatewindow::Line;
using updatewindow::Markup;

std::vector<YXmlItem*> FileGroups(const YXmlItem& root)
{
    std::vector<YXmlItem*> groups;
    for (YXmlItem* child : root.GetSubItems()) {
        if (Def::IsElement(*child, I::FilesElement))
            groups.push_back(child);
    }
    return groups;
}

// An enabled group or copy whose folder ends in a file name (a last part with a dot) is moved to
// the folder above it.
void CutLastFileFromPath(YXmlItem& element)
{
    if (!Def::IsOn(element, I::EnabledAttribute, false))
        return;
    const YString path = element.GetRequiredAttribute(YString(I::CurrentPathAttribute));
    if (YFile::GetFileNamePart(path).Find(u'.') >= 0)
        element.SetAttribute(YString(I::CurrentPathAttribute), YFile::GetDirectoryPart(path));
}

void RemoveChildren(YXmlItem& parent, const char* first, const char* second = nullptr)
{
    std::vector<YXmlItem*> doomed;
    for (YXmlItem* child : parent.GetSubItems()) {
        if (Def::IsElement(*child, first) || (second != nullptr && Def::IsElement(*child, second)))
            doomed.push_back(child);
    }
    for (YXmlItem* child : doomed)
        child->Delete();
}

} // namespace

bool YUpdateInstallerWindow::InstallPackage(YXmlItem& item, YStream& stream)
{
    const bool package = Def::IsOn(item, T::PackageAttribute, false);
    const YString name = item.GetRequiredAttribute(YString(I::NameAttribute));
    m_stepText->SetContent(Markup(Filled(YTranslate(T::InstallingPackageStep), name)));
    YLargeResourceLibrary container;
    try {
        stream.Seek(0, YStream::FromStart);
        container.Open(stream);
    } catch (const YException&) {
        Fail(YTranslate(T::NotDownloadedCorrectly));
    }
    m_fileInfo->SetContent(Line(Filled(YTranslate(T::InstallingFile), name)));
    YXmlItem merged(m_state.name);
    MergeGroups(container.GetIndexRoot(), merged);
    m_engine.ProcessFiles(merged, &container, nullptr, &m_fileInfoView, &m_fileBarView, &m_totalBarView, false);
    m_fileInfo->SetContent(Line(YString(T::UpdatingInstallationState)));
    RecordItem(item, package);
    m_totalBar->Advance(1);
    // These boxes are the processing thread's own: owned by the window, the GUI thread would walk
    // them while this thread destroys them.
    if (item.HasAttribute(YString(T::ShowInfoAttribute))) {
        YShowInformation(Markup(item.GetCachedAttribute()), nullptr, YString());
    }
    const bool restart = Def::IsOn(item, T::RestartAttribute, false);
    if (restart && IsListMode()) {
        YShowInformation(Line(YTranslate(T::RestartNotice)), nullptr, YString());
    }
    if (item.HasAttribute(YString(T::ExecuteAttribute))) {
        RunProgram(item.GetCachedAttribute(), !restart);
    }
    return restart;
}

void YUpdateInstallerWindow::MergeGroups(YXmlItem& packageRoot, YXmlItem& merged)
{
    const std::vector<YXmlItem*> installedGroups = FileGroups(m_state);
    const std::vector<YXmlItem*> packageGroups = FileGroups(packageRoot);
    const size_t count = std::min(installedGroups.size(), packageGroups.size());
    for (size_t i = 0; i < count; ++i) {
        YXmlItem& installed = *installedGroups[i];
        YXmlItem& offered = *packageGroups[i];
        if (Def::IsOn(offered, T::RemoveLastFileAttribute, false)) {
            try {
                CutLastFileFromPath(installed);
                for (YXmlItem* copy : installed.GetSubItems()) {
                    if (Def::IsElement(*copy, I::CopyElement))
                        CutLastFileFromPath(*copy);
                }
            } catch (const YException&) {
                Fail(YString(T::IncompleteInstallationLog));
            }
        }
        RemoveChildren(installed, I::FileElement, I::DirElement);
        RemoveChildren(offered, I::CopyElement);
        installed.CopyChildrenFrom(offered, installed.GetParent(), installed.GetDepth());
        // The engine sees the merged groups alone: the others' entries lie in another container.
        YXmlItem* group = merged.AddSubItem(new YXmlItem());
        *group = installed;
    }
}

void YUpdateInstallerWindow::RecordItem(YXmlItem& item, bool package)
{
    if (package) {
        YXmlItem* record = m_state.AddSubItem(new YXmlItem(YString(T::PackageElement)));
        *record = item;
        record->name = YString(T::PackageElement);
    } else {
        m_state.SetAttribute(YString(T::TimeAttribute), item.GetRequiredAttribute(YString(T::TimeAttribute)));
    }
    m_state.SaveToFile(Def::GetStatePath(YFile::GetCurrentDirectory()), true, YString(I::StateEncoding));
}

void YUpdateInstallerWindow::RunProgram(const YString& relative, bool wait)
{
    YString program;
    try {
        // The name comes from the server: it may not lead out of the installation.
        program = YFile::SafeJoin(m_mainPath, relative, YFile::NameSeparators::SlashOrBackslash);
    } catch (const YException&) {
        Fail(Filled(YTranslate(YString(IoTexts::CouldNotExecuteFile), YString::Empty), relative));
    }
    YFile::MakeProgramExecutable(program);
    YFile::Execute(program, nullptr, m_mainPath, wait);
}
