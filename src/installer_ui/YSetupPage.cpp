// The wizard's navigation: showing a page with skipping, the buttons for a page and what Previous,
// Next and Exit do; and the plain page.
#include "installer_ui/YSetupPage.h"

#include <functional>

#include "controls/YLayoutSide.h"
#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "core/YException.h"
#include "core/YTranslate.h"
#include "installer_ui/InstallerUiTexts.h"
#include "installer_ui/YSetupWindow.h"
#include "lists/YMessageDialogWindow.h"
#include "widgets/YButton.h"
#include "xml/YXmlItem.h"

namespace {

namespace T = InstallerUiTexts;

constexpr uint8_t OneLine = YTextLayout::SingleLine | YTextLayout::CenterV;
// The modal results: the wizard ran its course, or the user left it from a closing page.
constexpr int32_t Finished = YSetupWindow::FinishedResult;
constexpr int32_t Left = 2;

} // namespace

YSetupPage::YSetupPage(YSetupWindow* window, const YString& id)
    : YPanel(window, id, false), m_setupWindow(window)
{
    // Centred both ways in the page area.
    layoutPlacement = 0;
    SetVisible(false);
}

bool YSetupPage::Activate(int32_t)
{
    return false;
}

bool YSetupPage::CanGoNext()
{
    return true;
}

bool YSetupPage::CanGoBack()
{
    return true;
}

bool YSetupPage::CanExit()
{
    return true;
}

bool YSetupPage::OnNext()
{
    return true;
}

bool YSetupPage::OnPrevious()
{
    return true;
}

void YSetupPage::OnClose() {}

bool YSetupPage::OnPageKey(YSystemEvent&)
{
    return false;
}

void YSetupPage::WaitForWork() {}

bool YSetupPage::IsFirstPage() const
{
    const std::vector<YSetupPage*>& pages = m_setupWindow->GetPages();
    return !pages.empty() && pages.front() == this;
}

bool YSetupPage::IsLastPage() const
{
    const std::vector<YSetupPage*>& pages = m_setupWindow->GetPages();
    if (pages.empty()) {
        return true;
    }
    return pages.back() == this;
}

void YSetupPage::UpdateButtons()
{
    YSetupWindow& window = *m_setupWindow;
    window.GetNextButton()->SetVisible(closing == 0);
    window.GetPreviousButton()->SetVisible(closing == 0);
    window.GetNextButton()->SetEnabled(!IsLastPage() && CanGoNext());
    window.GetPreviousButton()->SetEnabled(!IsFirstPage() && CanGoBack());
    window.GetExitButton()->SetVisible(CanExit());
}

void YSetupPage::ShowPage(int32_t direction)
{
    try {
        if (Activate(direction)) {
            YSetupPage* target = direction == Backward ? previousPage : nextPage;
            if (target == nullptr) {
                m_setupWindow->CloseWizard(Finished);
                return;
            }
            // A skipped page still applies its choices, whichever way the user goes.
            OnNext();
            SetVisible(false);
            target->ShowPage(direction);
            return;
        }
        m_setupWindow->SetCurrentPage(this);
        SetVisible(true);
        UpdateButtons();
        FocusFirstStep();
    } catch (const YException& failure) {
        SetVisible(false);
        ReportFailure(failure);
    }
}

void YSetupPage::FocusFirstStep()
{
    // Return goes on through the wizard, ends it from a closing page, or goes to what the page asks
    // first; the focus never stays on a button that the page has just disabled or hidden.
    if (YButton* button = m_setupWindow->GetDefaultButton()) {
        button->SetFocus();
        return;
    }
    const std::function<YControl*(YControl*)> first = [&first](YControl* control) -> YControl* {
        for (YControl* child : control->GetChildren()) {
            if (child->CanTakeFocus()) {
                return child;
            }
            if (YControl* inner = first(child)) {
                return inner;
            }
        }
        return nullptr;
    };
    if (YControl* control = first(this)) {
        control->SetFocus();
    }
}

void YSetupPage::ReportFailure(const YException& failure)
{
    YSetupWindow& window = *m_setupWindow;
    window.NoteFailure();
    YSetupPage* errorPage = window.GetErrorPage();
    if (this != errorPage && errorPage != nullptr) {
        window.m_reportingFailure = true;
        errorPage->ShowPage(Forward);
        YShowError(YContent::FromText(failure.GetMessage(), OneLine), this, YString());
        window.FinishFailureReport();
        return;
    }
    // The error page cannot be shown: showing it again would fail again, so the wizard ends. The
    // failure that led here has a box of its own.
    if (!window.m_reportingFailure) {
        YShowError(YContent::FromText(failure.GetMessage(), OneLine), this, YString());
    }
    window.CloseWizard(Finished);
}

void YSetupPage::OnNextButton()
{
    if (IsLastPage() || !CanGoNext() || !OnNext()) {
        return;
    }
    if (nextPage == nullptr) {
        m_setupWindow->CloseWizard(Finished);
        return;
    }
    SetVisible(false);
    nextPage->ShowPage(Forward);
}

void YSetupPage::OnPreviousButton()
{
    if (IsFirstPage() || !CanGoBack() || !OnPrevious()) {
        return;
    }
    if (previousPage != nullptr) {
        SetVisible(false);
        previousPage->ShowPage(Backward);
    }
}

void YSetupPage::OnExitButton()
{
    YSetupWindow& window = *m_setupWindow;
    if (closing != 0) {
        OnClose();
        window.CloseWizard(Left);
        return;
    }
    YXmlItem& root = window.GetDefinition();
    // The definition's own question stands as it is written.
    const YString question = root.HasAttribute(YString(T::ExitConfirmAttribute))
                                 ? root.GetCachedAttribute()
                                 : YTranslate(YString(T::ExitQuestion), YString::Empty);
    if (!YAskQuestion(YContent::FromText(question, OneLine), this, true, YString())) {
        return;
    }
    window.NoteLeft();
    OnClose();
    SetVisible(false);
    window.GetAbortPage()->ShowPage(Forward);
}

YPlainSetupPage::YPlainSetupPage(YSetupWindow* window, const YString& id, const YString& title)
    : YSetupPage(window, id)
{
    m_header = new YStaticHeader(this, YString(T::PageTitleId), title);
    (new YLayoutTop(this))->AddControl(m_header);
}
