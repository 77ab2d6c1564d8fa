// The update manager's window: building it in either mode, the runners, Process and Exit, the
// processing thread and the end of the processing.
#include "installer_ui/YUpdateInstallerWindow.h"

#include "controls/YLayoutGrid.h"
#include "controls/YLayoutSide.h"
#include "controls/YLayoutSwitch.h"
#include "controls/YPanel.h"
#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "core/CoreTexts.h"
#include "core/YEnumNames.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "installer/InstallerTexts.h"
#include "installer/ThreadTexts.h"
#include "installer/YInstallDefinition.h"
#include "installer_ui/InstallerUiTexts.h"
#include "installer_ui/WindowTexts.h"
#include "io/YFile.h"
#include "lists/YMessageDialogWindow.h"
#include "widgets/YButton.h"
#include "widgets/YLabeledControls.h"
#include "widgets/YProgressBar.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YMessageCore.h"
#include "windowing/YWindowSystem.h"
#include "windowing/YWindows.h"

namespace {

namespace T = InstallerUiTexts;
namespace I = InstallerTexts;

using windowtexts::Line;
using windowtexts::Markup;
using windowtexts::OneLine;
using windowtexts::ShortenedLine;
constexpr uint8_t Wrapping = YTextLayout::CenterV;
constexpr int32_t SettingsMinimalHeight = 200;
constexpr int32_t ClientMinimalWidth = 400;
constexpr int32_t DescriptionMinimalWidth = 600;
// The summary's three columns side by side, each on its lines.
constexpr int32_t SummaryMinimalWidth = 536;
constexpr int32_t FinishPollMilliseconds = 100;

} // namespace

YUpdateInstallerWindow::YProcessingThread::~YProcessingThread()
{
    // The window's members outlive the work: the thread is joined here, never cut off.
    RequestStop();
    Wait(-1);
}

int32_t YUpdateInstallerWindow::YProcessingThread::RunWithQueue()
{
    return window != nullptr ? window->ProcessAll() : 0;
}

YUpdateInstallerWindow::YUpdateInstallerWindow(YXmlItem* definition)
    : YWindow(nullptr, YString(T::UpdateWindowId), YTranslate(T::UpdateWindowCaption), 1),
      m_definition(definition)
{
    autoSaveState = false;
    closeOnEscape = false;
    LoadInstallationState();
    const YString name = m_state.GetRequiredAttribute(YString(I::NameAttribute));
    const YString title = YString::Concat(name, YTranslate(T::UpdateHeaderSuffix));
    // The desktop and the task bar name the window as its header does.
    YWindowSystem::SetApplicationClass(name);
    SetCaption(title, captionType);
    AddGradientHeader(Line(title));
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    BuildButtons();
    m_switch = new YLayoutSwitch(this);
    m_settingsPanel = new YContainer(this, YString(T::SettingsPanelId));
    m_settingsPanel->minimalClientHeight = SettingsMinimalHeight;
    m_processingPanel = new YContainer(this, YString(T::ProcessingPanelId));
    m_switch->AddControl(m_settingsPanel);
    m_switch->AddControl(m_processingPanel);
    BuildSettings();
    auto* client = new YPanel(this, YString(T::UpdateInfoId), false);
    client->minimalClientWidth = ClientMinimalWidth;
    SetClientControl(client);
    BuildProcessing();
    m_switch->Select(m_settingsPanel, true);
    ReadInstalledTime();
}

YUpdateInstallerWindow::~YUpdateInstallerWindow() = default;

void YUpdateInstallerWindow::LoadInstallationState()
{
    // Held from before the record is read until the window goes: the updates go into the
    // installation that was read, and no other run changes it meanwhile.
    m_hold.Lock(YFile::GetCurrentDirectory());
    // Refused for the uninstaller's reason: a reinstall over a record cut short or others may
    // change is refused too. A refusal lets go of the hold before its box, as the window goes.
    YInstallationHold::LoadRecord(m_hold.GetFolder(), m_state, T::StateNotFound);
    if (!m_state.HasAttribute(YString(I::MainPathAttribute)))
        throw YException(YString::Empty, YTranslate(T::StateNotFound), 0);
    // Refused before the first page: a plain user on an administrator's installation, another run
    // changing it, a record that is not this folder's. The installation is the folder its record
    // lies in, whatever the record spells.
    m_hold.CheckRecord(m_state, YInstallationHold::Use::Change);
    m_mainPath = m_hold.GetFolder();
}

void YUpdateInstallerWindow::BuildButtons()
{
    auto* bottom = new YLayoutBottom(this);
    const YString processText = YTranslate(IsListMode() ? T::DownloadAndInstallText : T::InstallText);
    m_processButton =
        new YButton(this, YString(T::ProcessId), Line(processText), this, &YUpdateInstallerWindow::OnProcess);
    m_processButton->MakeDefault();
    m_processButton->SetFont(static_cast<int32_t>(YStdFont::Large1));
    bottom->AddControl(m_processButton);
    m_exitButton = new YButton(this, YString(T::ExitId), Line(YTranslate(T::ExitText)), this,
                               &YUpdateInstallerWindow::OnExit);
    m_exitButton->SetFont(static_cast<int32_t>(YStdFont::Large1));
    bottom->AddControl(m_exitButton);
}

void YUpdateInstallerWindow::BuildSettings()
{
    if (!IsListMode()) {
        const bool package = YInstallDefinition::IsOn(*m_definition, T::PackageAttribute, false);
        YString markup = YTranslate(package ? T::PackageIntroduction : T::UpdateIntroduction);
        markup.Append((YFormatter(YString(T::UpdateDescription))
                       << m_definition->GetAttribute(YString(I::NameAttribute), YString())
                       << m_definition->text)
                          .ToString());
        auto* description =
            new YStaticMultiLine(m_settingsPanel, YString(T::UpdateInfoId), YString(), Wrapping);
        description->SetContent(Markup(markup));
        description->layoutRatioX = 100;
        description->layoutRatioY = 100;
        description->minimalClientWidth = DescriptionMinimalWidth;
        description->plastic = true;
        m_settingsPanel->SetClientControl(description);
        return;
    }
    auto* column = new YLayoutVertical(m_settingsPanel);
    auto* updatesLabel = new YStatic(m_settingsPanel, YString(), Line(YString(T::AvailableUpdates)), false);
    updatesLabel->layoutRatioY = 0;
    column->AddControl(updatesLabel);
    m_updatesList = new ListBoxType(m_settingsPanel, YString(T::UpdatesListId), m_offeredUpdates);
    column->AddControl(m_updatesList);
    column->AddControl(new YSpacer(m_settingsPanel, YString(), YWindowSize{8, 8}));
    auto* packagesLabel = new YStatic(m_settingsPanel, YString(), Line(YString(T::AvailablePackages)), false);
    packagesLabel->layoutRatioY = 0;
    column->AddControl(packagesLabel);
    m_packagesList = new ListBoxType(m_settingsPanel, YString(T::PackagesListId), m_offeredPackages);
    m_packagesList->SetListFlag(YListBoxBase::ItemChecks, true);
    m_packagesList->OnItemCheckChanged.Connect(this, &YUpdateInstallerWindow::OnPackageCheckChanged);
    column->AddControl(m_packagesList);
    m_summary = new YStaticMultiLine(m_settingsPanel, YString(T::UpdateInfoId), YString(), 8);
    m_summary->layoutRatioY = 0;
    m_summary->plastic = true;
    m_summary->minimalClientWidth = SummaryMinimalWidth;
    column->AddControl(m_summary);
    UpdateSummary();
}

void YUpdateInstallerWindow::BuildProcessing()
{
    m_stepText = new YStaticMultiLine(m_processingPanel, YString(T::UpdateInfoId),
                                      YTranslate(T::ProcessingFiles), OneLine);
    m_stepText->SetFont(static_cast<int32_t>(YStdFont::Bold));
    m_stepText->plastic = true;
    (new YLayoutTop(m_processingPanel))->AddControl(m_stepText);
    new YLayoutGrid(m_processingPanel, 2);
    m_totalBar = new YProgressBar(m_processingPanel, YString(T::TotalProgressId), 0, 100);
    YAddLabeledControl(m_processingPanel, Line(YTranslate(T::TotalProgress)), m_totalBar);
    // The file line takes the row's width: its texts change while it shows.
    m_fileInfo =
        new YStatic(m_processingPanel, YString(T::FileInfoId), Line(YTranslate(T::ProcessingFiles)), true);
    YAddLabeledControl(m_processingPanel, Line(YString()), m_fileInfo);
    m_fileBar = new YProgressBar(m_processingPanel, YString(T::FileProgressId), 0, 100);
    YAddLabeledControl(m_processingPanel, Line(YTranslate(T::FileProgress)), m_fileBar);
    m_fileInfoView.control = m_fileInfo;
    m_fileBarView.control = m_fileBar;
    m_totalBarView.control = m_totalBar;
}

void YUpdateInstallerWindow::ShowStep(const YString& markup)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_stepText->SetContent(Markup(markup));
    // A longer name takes more lines: the panel places its rows again.
    m_processingPanel->UpdateLayout();
}

void YUpdateInstallerWindow::ShowFileLine(const YString& text)
{
    m_fileInfo->SetContent(ShortenedLine(text));
}

void YUpdateInstallerWindow::ReadInstalledTime()
{
    try {
        m_installedTime.FromText(m_state.GetRequiredAttribute(YString(T::TimeAttribute)));
    } catch (const YException&) {
        // No usable time: every update counts as newer.
        m_installedTime = YDateTime(0);
    }
}

YRunOutcome YUpdateInstallerWindow::RunListMode()
{
    OpenWindow();
    RequestIndex();
    if (!m_offeredUpdates.empty() || !m_offeredPackages.empty()) {
        RunModally();
    }
    return GetOutcome();
}

YRunOutcome YUpdateInstallerWindow::GetOutcome() const noexcept
{
    if (m_refused || !m_errorText.IsEmpty()) {
        return YRunOutcome::Failed;
    }
    if (!IsListMode()) {
        return m_installed.load() ? YRunOutcome::Completed : YRunOutcome::Left;
    }
    if (m_offeredUpdates.empty() && m_offeredPackages.empty()) {
        return YRunOutcome::Completed;
    }
    return m_finished && !m_terminated ? YRunOutcome::Completed : YRunOutcome::Left;
}

int32_t YUpdateInstallerWindow::RunSetupMode(YStream& archive, std::function<void()> lastWrite)
{
    m_archive = &archive;
    m_lastWrite = std::move(lastWrite);
    return RunModally();
}

int32_t YUpdateInstallerWindow::RunModally()
{
    int32_t result = ShowModal(nullptr);
    // A close by the system ends a modal run at once, also while the processing runs, whose thread
    // works on this window: that close is an Exit, and the window stays until the processing ends.
    // A quit request ends the run for good: asking and opening again would only meet the next one.
    while (m_thread.HasSystemThread() && !m_finished && !WasModalRunQuit()) {
        YOnClickParams params;
        OnExit(params);
        result = ShowModal(nullptr);
    }
    return result;
}

void YUpdateInstallerWindow::OnProcess(YOnClickParams&)
{
    if (m_thread.HasSystemThread()) {
        return;
    }
    m_switch->Select(m_processingPanel, true);
    m_processButton->SetEnabled(false);
    if (!IsListMode()) {
        m_exitButton->SetEnabled(false);
        if (!IsUpdateUsable(*m_definition)) {
            Close(2);
            return;
        }
    }
    m_thread.window = this;
    m_thread.SetEventProcessor(&YGlobalEventProcessor());
    m_thread.GetFinishEvent().Connect(this, &YUpdateInstallerWindow::OnProcessingFinished);
    m_thread.StartWithQueue(this);
    // The finish event is posted without waking the loop: the next tick runs it.
    StartTimer(FinishPollMilliseconds);
}

void YUpdateInstallerWindow::OnTimer() {}

bool YUpdateInstallerWindow::IsUpdateUsable(YXmlItem& item)
{
    try {
        if (YInstallDefinition::IsOn(item, T::PackageAttribute, false)) {
            return true;
        }
        YDateTime time;
        time.FromText(item.GetRequiredAttribute(YString(T::TimeAttribute)));
        if (time.ToMicroseconds() > m_installedTime.ToMicroseconds()) {
            return true;
        }
        return YAskQuestion(Markup(YTranslate(T::ReinstallQuestion)), this, false, YString());
    } catch (const YException&) {
        return true;
    } catch (...) {
        YReportUnexpectedException(YString("YUpdateInstallerWindow::IsUpdateUsable"));
        return true;
    }
}

int32_t YUpdateInstallerWindow::ProcessAll()
{
    try {
        if (!IsListMode()) {
            // The one item.
            m_totalBar->SetRange(0, 1, 0);
            if (m_archive != nullptr) {
                InstallPackage(*m_definition, *m_archive);
                m_installed = true;
                // Nothing is said to be done before the setup program is in place.
                if (m_lastWrite)
                    WriteLast();
                FinishItem(*m_definition);
            }
            return 0;
        }
        m_totalBar->SetRange(0, m_itemsToProcess.load(), 0);
        for (YXmlItem* update : m_offeredUpdates) {
            if (m_thread.IsStopRequested()) {
                return 0;
            }
            if (DownloadAndInstall(*update)) {
                return 1;
            }
        }
        for (size_t i = 0; i < m_offeredPackages.size(); ++i) {
            if (m_thread.IsStopRequested()) {
                return 0;
            }
            if (!m_packagesList->IsRowChecked(static_cast<int32_t>(i))) {
                continue;
            }
            if (DownloadAndInstall(*m_offeredPackages[i])) {
                return 1;
            }
        }
    } catch (const YException& failure) {
        m_errorText = failure.GetMessage();
    } catch (...) {
        // Anything else still ends with the error box, never with the success box.
        m_errorText =
            (YFormatter(YString(CoreTexts::SystemException)) << YString("YUpdateInstallerWindow::ProcessAll"))
                .ToString();
    }
    return 0;
}

void YUpdateInstallerWindow::WriteLast()
{
    try {
        m_lastWrite();
    } catch (const YException& failure) {
        // The files are in and recorded: the user is told so beside what failed.
        throw YException(
            YString::Empty,
            (YFormatter(YTranslate(T::UpdateInstalledButLastWriteFailed)) << failure.GetMessage()).ToString(),
            0);
    }
}

void YUpdateInstallerWindow::OnProcessingFinished(YOnThreadNotifyParams&)
{
    m_finished = true;
    StopTimer();
    if (!m_errorText.IsEmpty()) {
        YShowError(Line(m_errorText), this, YString());
    } else {
        YShowInformation(Line(YTranslate(T::UpdatesInstalled)), this, YString());
    }
    Close(1);
}

void YUpdateInstallerWindow::OnExit(YOnClickParams&)
{
    if (m_thread.HasSystemThread()) {
        if (YAskQuestion(Line(YTranslate(T::TerminateQuestion)), this, false, YString())) {
            m_terminated = true;
            m_thread.RequestStop();
            YShowInformation(Line(YTranslate(T::TerminateNotice)), this, YString());
        }
        return;
    }
    if (YAskQuestion(Line(YTranslate(T::CloseQuestion)), this, false, YString())) {
        Close(1);
    }
}

bool YUpdateInstallerWindow::QueryClose()
{
    if (!m_thread.HasSystemThread() || m_finished) {
        return YWindow::QueryClose();
    }
    YOnClickParams params;
    OnExit(params);
    return false;
}
