// The downloader's view over the message service: one progress report with one level.
#include "installer/YMessageDownloaderView.h"

#include "io/YMessageService.h"

// Passes a downloader's progress and messages to the message service, keeping text, range and
// value so that each report sends all three. OpenProgress begins a report, the setters change it,
// and CloseProgress ends it, at destruction at the latest. The answer to a report brings back the
// user's Cancel for IsCancelled.
YMessageDownloaderView::~YMessageDownloaderView()
{
    CloseProgress();
}

void YMessageDownloaderView::OpenProgress(const YString& title, const YString& infoText)
{
    // Ends a report still open, so that each BeginProgress is matched by one EndProgress.
    CloseProgress();
    YMessageService::BeginProgress(title, 1);
    m_open = true;
    m_infoText = infoText;
    m_range = 0;
    m_value = 0;
    Report();
}

void YMessageDownloaderView::SetInfoText(const YString& text)
{
    m_infoText = text;
    Report();
}

void YMessageDownloaderView::SetRange(int64_t maximum)
{
    // Sent with the next report, not at once.
    m_range = maximum;
    if (m_value > m_range)
        m_value = m_range;
}

void YMessageDownloaderView::SetProgress(int64_t value)
{
    // With a range of 100, 150 becomes 100 and -5 becomes 0; until SetRange is called the range is
    // 0 and so is every value.
    m_value = value < 0 ? 0 : (value > m_range ? m_range : value);
    Report();
}

void YMessageDownloaderView::ResetStatisticsBase(int64_t) {}

void YMessageDownloaderView::SetStatistics(const YString&) {}

bool YMessageDownloaderView::IsCancelled()
{
    return m_cancelled;
}

void YMessageDownloaderView::CloseProgress()
{
    if (!m_open)
        return;
    m_open = false;
    YMessageService::EndProgress();
}

void YMessageDownloaderView::ShowError(const YString& message)
{
    YMessageService::ShowError(message);
}

void YMessageDownloaderView::ShowInformation(const YString& message)
{
    YMessageService::ShowInformation(message);
}

bool YMessageDownloaderView::AskQuestion(const YString& question)
{
    return YMessageService::AskQuestion(question);
}

void YMessageDownloaderView::Report()
{
    if (!m_open)
        return;
    // A report answered false is the user's Cancel.
    if (!YMessageService::ReportProgress(0, static_cast<double>(m_value), static_cast<double>(m_range),
                                         m_infoText))
        m_cancelled = true;
}
