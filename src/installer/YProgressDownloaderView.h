// The web downloader's view while windows run: the framework's progress window with its
// statistics, and the framework's message boxes.
#pragma once

#include <cstdint>
#include <memory>

#include "core/YString.h"
#include "installer/YWebDownloader.h"

class YProgressWindow;

class YProgressDownloaderView : public YDownloaderView
{
public:
    YProgressDownloaderView();
    ~YProgressDownloaderView() override;

    void OpenProgress(const YString& title, const YString& infoText) override;
    void SetInfoText(const YString& text) override;
    void SetRange(int64_t maximum) override;
    void SetProgress(int64_t value) override;
    // The statistics count the work from the present position on.
    void ResetStatisticsBase(int64_t value) override;
    void SetStatistics(const YString& text) override;
    // The window's cancelled flag: the user confirmed Cancel.
    bool IsCancelled() override;
    // The window's messages: paints, the elapsed time's timer, the Cancel button and its question.
    void KeepAnswering() override;
    void CloseProgress() override;

    void ShowError(const YString& message) override;
    void ShowInformation(const YString& message) override;
    bool AskQuestion(const YString& question) override;

    // The open window, null when none.
    YProgressWindow* GetWindow() const noexcept { return m_window.get(); }

private:
    std::unique_ptr<YProgressWindow> m_window;
    bool m_cancelled = false;
};
