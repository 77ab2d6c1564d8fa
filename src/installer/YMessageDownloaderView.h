// The web downloader's progress window and message boxes through the message service, for the
// run modes until the framework's own progress window exists.
#pragma once

#include <cstdint>

#include "core/YString.h"
#include "installer/YWebDownloader.h"

class YMessageDownloaderView : public YDownloaderView
{
public:
    ~YMessageDownloaderView() override;

    void OpenProgress(const YString& title, const YString& infoText) override;
    void SetInfoText(const YString& text) override;
    void SetRange(int64_t maximum) override;
    void SetProgress(int64_t value) override;
    void ResetStatisticsBase(int64_t value) override;
    void SetStatistics(const YString& text) override;
    bool IsCancelled() override;
    void CloseProgress() override;

    void ShowError(const YString& message) override;
    void ShowInformation(const YString& message) override;
    bool AskQuestion(const YString& question) override;

private:
    void Report();

    bool m_open = false;
    bool m_cancelled = false;
    YString m_infoText;
    int64_t m_range = 0;
    int64_t m_value = 0;
};
