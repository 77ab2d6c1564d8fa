// The installation page: its header, steps and bars, the start of the install thread and its end.
#include "installer_ui/YProcessingSetupPage.h"

#include "controls/YLayoutGrid.h"
#include "controls/YLayoutSide.h"
#include "controls/YPanel.h"
#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "core/YEnumNames.h"
#include "core/YTranslate.h"
#include "installer_ui/InstallerUiTexts.h"
#include "installer_ui/WindowTexts.h"
#include "installer_ui/YSetupWindow.h"
#include "io/YFile.h"
#include "lists/YMessageDialogWindow.h"
#include "widgets/YLabeledControls.h"
#include "widgets/YProgressBar.h"
#include "windowing/YEventProcessor.h"
#include "xml/YXmlItem.h"

namespace {

namespace T = InstallerUiTexts;

constexpr uint8_t OneLine = YTextLayout::SingleLine | YTextLayout::CenterV;
constexpr int32_t SpaceHeight = 24;

YContent Line(const YString& text)
{
    return YContent::FromText(text, OneLine);
}

} // namespace

// Only stores the reference: the page is still being constructed when its m_fields member is
// initialised, so nothing of it may be used here.
YProcessingSetupPage::Fields::Fields(YProcessingSetupPage& page) : m_page(page) {}

YSetupWindowFields& YProcessingSetupPage::Fields::GetWindow()
{
    return m_page.GetSetupWindow();
}

YProcessingSetupPage::YProcessingSetupPage(YSetupWindow* window, const YString& id) : YSetupPage(window, id)
{
    BuildControls();
    // Lets the finish be handled on the GUI thread, where OnInstallFinished may show boxes and
    // change pages. Both this and the connection are made before Activate can start the thread.
    m_thread.SetEventProcessor(&YGlobalEventProcessor());
    m_thread.GetFinishEvent().Connect(this, &YProcessingSetupPage::OnInstallFinished);
    // A starting value, which Activate replaces unless PrepareDirectories returns an empty path.
    m_mainPath = YFile::GetSystemPath(0);
}

YProcessingSetupPage::~YProcessingSetupPage()
{
    // In a destructor the call resolves to this class's own WaitForWork, so the thread is stopped
    // through OnClose while the controls it writes to still exist.
    WaitForWork();
}

void YProcessingSetupPage::BuildControls()
{
    auto* header = new YStaticHeader(this, YString(T::HeaderPageId), YTranslate(T::ProcessingHeader));
    (new YLayoutTop(this))->AddControl(header);
    auto* grid = new YLayoutGrid(this, 2);

    m_info = new YStatic(this, YString(T::ProcessingInfoId), Line(YString()), true);
    m_info->SetFont(static_cast<int32_t>(YStdFont::Bold));
    YAddLabeledControl(this, Line(YTranslate(T::CurrentlyPerforming)), m_info);
    m_fileInfo = new YStatic(this, YString(T::ProcessingFileInfoId), Line(YString()), true);
    YAddLabeledControl(this, Line(YString()), m_fileInfo);

    auto* space = new YContainer(this, YString(T::ProcessingSpaceId));
    space->layoutRatioX = 0;
    space->layoutRatioY = 0;
    space->minimalClientHeight = SpaceHeight;
    grid->AddControl(space);
    grid->SkipCell();

    m_totalBar = new YProgressBar(this, YString(T::TotalProgessId), 0, 100);
    YAddLabeledControl(this, Line(YTranslate(T::TotalProgress)), m_totalBar);
    m_fileBar = new YProgressBar(this, YString(T::OpProgressId), 0, 100);
    YAddLabeledControl(this, Line(YTranslate(T::FileProgress)), m_fileBar);

    // The displays are bound once all four controls exist. The install thread gets m_fields only
    // in Activate, so it meets no unbound display.
    m_fields.m_status.control = m_info;
    m_fields.m_fileInfo.control = m_fileInfo;
    m_fields.m_total.control = m_totalBar;
    m_fields.m_file.control = m_fileBar;
}

// ShowPage calls this before it makes the page visible, and the false result makes it stay here
// instead of passing on to a neighbouring page.
bool YProcessingSetupPage::Activate(int32_t)
{
    // One installation per wizard.
    if (m_started) {
        return false;
    }
    YSetupWindow& window = GetSetupWindow();
    // May throw, which ShowPage turns into the error page. As m_started is still false then, a
    // later activation tries again.
    const YString first = YInstallThread::PrepareDirectories(window);
    // An empty first folder would put the setup program and its state into the current folder.
    if (!first.IsEmpty()) {
        m_mainPath = first;
    } else {
        // The maker's folder under the data folder is not there before its first installation.
        YFile::CreatePath(m_mainPath);
    }
    // The page and both flags are set before the start: the thread works through m_fields, and
    // OnInstallFinished ignores a finish while m_installing is false.
    m_thread.page = &m_fields;
    m_started = true;
    m_installing = true;
    m_thread.StartWithQueue(this);
    return false;
}

bool YProcessingSetupPage::CanGoNext()
{
    // Disables the Next button and also stops OnNextButton, so the page moves on only through
    // OnInstallFinished.
    return false;
}

bool YProcessingSetupPage::CanGoBack()
{
    return false;
}

bool YProcessingSetupPage::CanExit()
{
    return false;
}

void YProcessingSetupPage::OnClose()
{
    // Disconnecting comes first, so that a finish arriving during the wait cannot change pages in
    // a closing wizard. The stop is requested before the wait, which would otherwise last for the
    // whole installation.
    m_thread.GetFinishEvent().DisconnectTarget(this);
    m_thread.RequestStop();
    m_thread.Wait(-1);
    m_installing = false;
}

void YProcessingSetupPage::WaitForWork()
{
    OnClose();
}

void YProcessingSetupPage::OnInstallFinished(YOnThreadNotifyParams&)
{
    // Drops a finish that comes after OnClose or after one already handled.
    if (!m_installing) {
        return;
    }
    // Cleared before a box opens, so IsInstalling is already false while the user reads it.
    m_installing = false;
    YSetupWindow& window = GetSetupWindow();
    if (!m_thread.errorText.IsEmpty()) {
        // The window gets the text only if it says what happened, otherwise an empty string; the
        // box below shows it either way.
        window.NoteFailureThatHappened(m_thread.errorSaysWhatHappened ? m_thread.errorText : YString());
        YShowError(Line(m_thread.errorText), this, YString());
        SetVisible(false);
        window.GetErrorPage()->ShowPage(Forward);
        return;
    }
    // Leftovers do not count as a failure: after the box the wizard goes on to the next page.
    if (!m_thread.leftovers.empty()) {
        // The earlier installation's files that stayed: its record keeps them for the uninstaller.
        YShowInformation(
            windowtexts::Markup(windowtexts::Filled(YTranslate(T::InstallationLeftovers),
                                                    windowtexts::MarkupLines(m_thread.leftovers))),
            this, YString());
    }
    // Changes the page directly, because OnNextButton would return at once while CanGoNext is
    // false.
    SetVisible(false);
    nextPage->ShowPage(Forward);
}
