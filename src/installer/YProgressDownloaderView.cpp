// The downloader's view over the progress window: one level, Cancel, the statistics text and base.
#include "installer/YProgressDownloaderView.h"

#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "lists/YMessageDialogWindow.h"
#include "lists/YProgressWindow.h"

namespace {

YContent OneLine(const YString& text)
{
    return YContent::FromText(text, YTextLayout::SingleLine | YTextLayout::CenterV);
}

// A line that may be long, such as a retry with its reason and attempt: wrapped, so that it shows
// whole within the window's width.
YContent Wrapped(const YString& text)
{
    return YContent::FromText(text, YTextLayout::CenterV);
}

} // namespace

YProgressDownloaderView::YProgressDownloaderView() = default;

YProgressDownloaderView::~YProgressDownloaderView()
{
    CloseProgress();
}

void YProgressDownloaderView::OpenProgress(const YString& title, const YString& infoText)
{
    CloseProgress();
    m_cancelled = false;
    // Until the size is known the range is 0 to 1 at 0: an empty range would draw a full bar.
    m_window = std::make_unique<YProgressWindow>(OneLine(infoText), nullptr, 0, 1, 0, true, 1, title);
    // The downloader polls the flag and tidies up itself.
    m_window->throwOnCancel = false;
    // Room for a retry's reason and attempt on three lines.
    m_window->GetInfo(0)->minimalClientHeight = 3 * m_window->GetInfo(0)->minimalClientHeight / 2;
    m_window->ShowAndUpdate();
}

void YProgressDownloaderView::SetInfoText(const YString& text)
{
    if (m_window) {
        m_window->SetText(0, Wrapped(text));
    }
}

void YProgressDownloaderView::SetRange(int64_t maximum)
{
    if (m_window) {
        m_window->SetRange(0, static_cast<double>(maximum), 0);
    }
}

void YProgressDownloaderView::SetProgress(int64_t value)
{
    if (m_window) {
        m_window->SetProgress(static_cast<double>(value), 0);
    }
}

void YProgressDownloaderView::ResetStatisticsBase(int64_t value)
{
    if (m_window) {
        m_window->SetProgress(static_cast<double>(value), 0);
        m_window->MarkStatisticsBase();
    }
}

void YProgressDownloaderView::SetStatistics(const YString& text)
{
    if (m_window) {
        m_window->customStatistics = text;
        m_window->UpdateStatistics();
    }
}

bool YProgressDownloaderView::IsCancelled()
{
    return m_window ? m_window->cancelled : m_cancelled;
}

void YProgressDownloaderView::KeepAnswering()
{
    if (m_window) {
        m_window->ProcessMessages();
    }
}

void YProgressDownloaderView::CloseProgress()
{
    if (!m_window) {
        return;
    }
    m_cancelled = m_window->cancelled;
    // Hidden without asking the loops to quit: a box may follow while no other window is open.
    m_window->DestroyNativeWindow();
    m_window.reset();
}

void YProgressDownloaderView::ShowError(const YString& message)
{
    YShowError(OneLine(message), m_window.get(), YString());
}

void YProgressDownloaderView::ShowInformation(const YString& message)
{
    YShowInformation(OneLine(message), m_window.get(), YString());
}

bool YProgressDownloaderView::AskQuestion(const YString& question)
{
    return YAskQuestion(OneLine(question), m_window.get(), true, YString());
}
