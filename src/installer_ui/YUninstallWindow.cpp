// The uninstaller's window: its form, the note, the start and the end of the removal, and the
// switch to the update manager.
#include "installer_ui/YUninstallWindow.h"

#include "controls/YLayoutOccupyBorder.h"
#include "controls/YLayoutSide.h"
#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "core/YEnumNames.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "installer/InstallerTexts.h"
#include "installer/YInstallDefinition.h"
#include "installer/YInstallationHold.h"
#include "installer/YInstallerWindows.h"
#include "installer/YUninstallThread.h"
#include "installer_ui/WindowTexts.h"
#include "io/YFile.h"
#include "io/YMessageService.h"
#include "io/YSubmitWebFormNote.h"
#include "lists/YMessageDialogWindow.h"
#include "widgets/YButton.h"
#include "widgets/YCheckBox.h"
#include "widgets/YEdit.h"
#include "widgets/YProgressBar.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YWindowSystem.h"

namespace {

namespace T = InstallerUiTexts;
namespace I = InstallerTexts;
using windowtexts::Filled;
using windowtexts::Line;
using windowtexts::Markup;
using windowtexts::MarkupLines;

constexpr int32_t Border = 10;
constexpr int32_t Gap = 10;
// Three lines: room for the question to wrap on a small screen.
constexpr int32_t CommentsMinimalHeight = 44;
// The question's short form takes one line.
constexpr int32_t WindowMinimalWidth = 500;
constexpr uint8_t Wrapping = YTextLayout::CenterV;

YString Translated(const char* text)
{
    return YTranslate(YString(text), YString::Empty);
}

} // namespace

YUninstallWindow::YUninstallWindow()
    : YWindow(nullptr, YString(T::UninstallWindowId), Translated(T::UninstallWindowCaption), 1)
{
    // Held from before the record is read until the window goes: the record shown is the one removed.
    m_hold.Lock(YFile::GetCurrentDirectory());
    if (!LoadInstallationState())
        return;
    m_productName = m_state.GetRequiredAttribute(YString(I::NameAttribute));
    m_state.GetRequiredAttribute(YString(I::MainPathAttribute));
    if (!CheckInstallation())
        return;
    autoSaveState = false;
    const YString title = YString::Concat(m_productName, Translated(T::UninstallHeaderSuffix));
    // The desktop and the task bar name the window as its header does.
    YWindowSystem::SetApplicationClass(m_productName);
    SetCaption(title, captionType);
    AddGradientHeader(Line(title));
    BuildForm();
    minimalClientWidth = WindowMinimalWidth;
    closeOnEscape = false;
    // The installation is the folder its record was read from, whatever spelling the record keeps.
    m_mainPath = m_hold.GetFolder();
}

YUninstallWindow::~YUninstallWindow()
{
    // The removal reads the state, the main path and the controls: it ends before they go.
    m_thread.GetFinishEvent().DisconnectTarget(this);
    m_thread.RequestStop();
    m_thread.Wait(-1);
}

bool YUninstallWindow::LoadInstallationState()
{
    try {
        // Run as root, a state that others may change counts as missing: it names what is deleted.
        YInstallationHold::LoadRecord(YFile::GetCurrentDirectory(), m_state, T::UninstallStateNotFound);
    } catch (const YException& failure) {
        // A run that may not change the installation leaves nothing in its folder, however it ends.
        m_hold.Release();
        YShowError(Line(failure.GetMessage()), nullptr, YString());
        m_outcome = YRunOutcome::Failed;
        return false;
    }
    m_stateLoaded = true;
    return true;
}

bool YUninstallWindow::CheckInstallation()
{
    try {
        // Refused before the first page: a plain user on an administrator's installation, another
        // run changing it, a record that is not this folder's.
        m_hold.CheckRecord(m_state, YInstallationHold::Use::Removal);
        return true;
    } catch (const YException& refused) {
        m_hold.Release();
        YShowError(Line(refused.GetMessage()), nullptr, YString());
    }
    m_stateLoaded = false;
    m_outcome = YRunOutcome::Failed;
    return false;
}

void YUninstallWindow::BuildForm()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    new YLayoutOccupyBorder(this, Border, Border, Border, Border);

    // A long product name wraps the question: it is never cut.
    auto* question = new YStaticMultiLine(
        this, YString(T::QuestionId), Filled(Translated(T::UninstallQuestionText), m_productName), Wrapping);
    question->SetFont(static_cast<int32_t>(YStdFont::Large1));
    question->plastic = true;
    AddTop(question);
    AddGap();

    auto* plea = new YStaticMultiLine(this, YString(T::PleaId), Translated(T::UninstallPlea), Wrapping);
    plea->plastic = true;
    AddTop(plea);
    AddGap();

    for (int32_t i = 0; i < T::ReasonCount; ++i) {
        auto* box = new YCheckBox(this, YString::Concat(YString(T::ReasonIdPrefix), YString::FromInt(i)),
                                  Markup(Translated(T::Reasons[i])), YCheckBox::Off);
        m_reasons[static_cast<size_t>(i)] = box;
        AddTop(box);
    }
    AddGap();

    m_comments = new YMultiLineEdit(this, YString(T::CommentsId), YString(), false);
    m_comments->layoutRatioY = 100;
    m_comments->SetCaption(Translated(T::CommentsCaption), static_cast<int32_t>(YCaptionType::Small));
    m_comments->minimalClientHeight = CommentsMinimalHeight;
    AddTop(m_comments);

    // Where the reasons go, before anything is sent.
    const YString host = YGetNoteHost();
    const YString notice =
        host.IsEmpty() ? Translated(T::NoticeWithoutHost) : Filled(Translated(T::NoticeWithHost), host);
    m_notice = new YStaticMultiLine(this, YString(T::NoticeId), notice, Wrapping);
    m_notice->plastic = true;
    AddTop(m_notice);

    BuildButtons();
    AddGap();
    m_info = new YStatic(this, YString(T::UninstallInfoId), Line(Translated(T::Preparing)), false);
    m_info->layoutRatioX = 100;
    AddTop(m_info);
    AddGap();
    m_progress = new YProgressBar(this, YString(T::UninstallProgressId), 0, 100);
    AddTop(m_progress);
    AddGap();

    m_fields.text.control = m_info;
    m_fields.bar.control = m_progress;
}

void YUninstallWindow::BuildButtons()
{
    auto* bottom = new YLayoutBottom(this);
    m_uninstallButton = new YButton(this, YString(T::UninstallId), Line(Translated(T::UninstallText)), this,
                                    &YUninstallWindow::OnUninstall);
    m_updateButton = new YButton(this, YString(T::UpdateId), Line(Translated(T::UpdateText)), this,
                                 &YUninstallWindow::OnUpdate);
    m_cancelButton = new YButton(this, YString(T::CancelId), Line(Translated(T::CancelText)));
    m_cancelButton->SetModalValue(static_cast<int32_t>(YModalValue::Cancel));
    for (YButton* button : {m_uninstallButton, m_updateButton, m_cancelButton}) {
        button->SetFont(static_cast<int32_t>(YStdFont::Large1));
        bottom->AddControl(button);
    }
}

void YUninstallWindow::AddGap()
{
    new YLayoutOccupyBorder(this, 0, Gap, 0, 0);
}

void YUninstallWindow::AddTop(YControl* control)
{
    (new YLayoutTop(this))->AddControl(control);
}

int32_t YUninstallWindow::ShowModal(YControl* owner)
{
    if (!m_stateLoaded)
        return 1;
    return YWindow::ShowModal(owner);
}

YString YUninstallWindow::GetNoteText()
{
    YString reasons;
    for (int32_t i = 0; i < T::ReasonCount; ++i) {
        if (m_reasons[static_cast<size_t>(i)]->GetCheckState() != YCheckBox::Off) {
            reasons.Append(T::Reasons[i]);
            reasons.Append("\n");
        }
    }
    YString comments = m_comments->GetText();
    comments.Trim();
    if (reasons.IsEmpty() && comments.IsEmpty())
        return YString();
    return YString::Concat(YString::Concat(reasons, YString(T::NoteSeparator)), comments);
}

void YUninstallWindow::OnUninstall(YOnClickParams&)
{
    try {
        SendNote(GetNoteText());
        StartRemoval();
    } catch (const YException&) {
        // Nothing to tell: the form stays as it was.
    } catch (...) {
        YReportUnexpectedException(YString("YUninstallWindow::OnUninstall"));
    }
}

void YUninstallWindow::SendNote(const YString& text)
{
    const YString host = YGetNoteHost();
    if (text.IsEmpty() || host.IsEmpty())
        return;
    try {
        const YString subject = YString::Concat(YString(T::NoteSubjectPrefix), m_productName);
        YSubmitWebFormNote(YGetNoteFormUrl(), subject, YMakeNoteCheckValue(), text, YString(), YString(),
                           YString(), false);
    } catch (const YException&) {
        // An unreachable or refusing form never stops the removal.
    } catch (...) {
        YReportUnexpectedException(YString("YUninstallWindow::OnUninstall"));
    }
}

void YUninstallWindow::StartRemoval()
{
    for (YButton* button : {m_uninstallButton, m_updateButton, m_cancelButton})
        button->SetEnabled(false);
    m_thread.window = &m_fields;
    m_thread.SetEventProcessor(&YGlobalEventProcessor());
    m_thread.GetFinishEvent().Connect(this, &YUninstallWindow::OnFinished);
    m_thread.StartWithQueue(this);
}

void YUninstallWindow::OnUpdate(YOnClickParams&)
{
    Close(1);
    // The uninstaller is gone before the update manager shows, and the update manager holds the
    // installation in its place.
    DestroyNativeWindow();
    m_hold.Release();
    try {
        m_outcome = YRunUpdateInstaller();
    } catch (const YException& failure) {
        // The same box as the update manager's own run shows.
        m_outcome = YRunOutcome::Failed;
        YMessageService::ShowError(failure.GetMessage());
    } catch (...) {
        m_outcome = YRunOutcome::Failed;
        YReportUnexpectedException(YString("YUninstallWindow::OnUpdate"));
    }
}

void YUninstallWindow::OnFinished(YOnThreadNotifyParams&)
{
    try {
        // A refused state removed nothing: the user learns why, not that the removal completed.
        if (!m_thread.GetRefusal().IsEmpty()) {
            m_outcome = YRunOutcome::Failed;
            YShowError(Line(m_thread.GetRefusal()), this, YString());
            Close(1);
            return;
        }
        m_progress->SetRange(0, 1, 1);
        m_outcome = m_thread.GetErrors() < 1 ? YRunOutcome::Completed : YRunOutcome::Failed;
        if (m_thread.GetErrors() < 1)
            YShowInformation(Line(Translated(T::UninstallationCompleted)), this, YString());
        else
            YShowInformation(
                Markup(Filled(Translated(T::UninstallationLeftovers), MarkupLines(m_thread.GetLeftovers()))),
                this, YString());
        Close(1);
    } catch (const YException&) {
        // The removal is over; the box could not be shown.
    } catch (...) {
        YReportUnexpectedException(YString("YUninstallWindow::OnFinished"));
    }
}
