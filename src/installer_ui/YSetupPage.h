// The wizard's pages and their navigation: each page is a panel in the setup window's page switch,
// linked to its neighbours; seven operations let a page be skipped, hold the user or apply its
// choices, and the base turns them into the behaviour of the Previous, Next and Exit buttons.
#pragma once

#include <cstdint>

#include "controls/YPanel.h"

class YException;
class YSetupWindow;
class YStaticHeader;

class YSetupPage : public YPanel
{
public:
    // Directions of travel.
    static constexpr int32_t Forward = 0;
    static constexpr int32_t Backward = 1;

    // A hidden, unlinked page centred in the window's page area.
    YSetupPage(YSetupWindow* window, const YString& id);

    // Called before the page is shown; true asks to skip it.
    virtual bool Activate(int32_t direction);
    // Whether Next and Previous are enabled and Exit shown on the page.
    virtual bool CanGoNext();
    virtual bool CanGoBack();
    virtual bool CanExit();
    // Leaving the page forward applies its choices; false keeps the wizard on it.
    virtual bool OnNext();
    virtual bool OnPrevious();
    // The wizard is being left from this page through Exit.
    virtual void OnClose();
    // The window is going: work that the page runs on other threads ends before the window's
    // members do. The base has none.
    virtual void WaitForWork();
    // A key that no control of the window took; true when the page used it. The base uses none.
    virtual bool OnPageKey(YSystemEvent& event);

    // By place in the window's page list.
    bool IsFirstPage() const;
    bool IsLastPage() const;
    // The three buttons for this page.
    void UpdateButtons();
    // Makes this page, or the first in the direction that does not ask to be skipped, the current
    // page. A failure shows the error page and an error box; it goes no further.
    void ShowPage(int32_t direction);
    // What the window's buttons do on the current page.
    void OnNextButton();
    void OnPreviousButton();
    void OnExitButton();

    YSetupWindow& GetSetupWindow() const noexcept { return *m_setupWindow; }

    // Not owned: every page is a child of the window.
    YSetupPage* nextPage = nullptr;
    YSetupPage* previousPage = nullptr;
    // Non-zero on the pages that end the wizard: success, abort and error.
    int32_t closing = 0;

private:
    // The page is hidden already.
    void ReportFailure(const YException& failure);
    // Next when it can be pressed, else the page's first control that takes the focus.
    void FocusFirstStep();

    YSetupWindow* m_setupWindow;
};

// A page with a header line and nothing to do: it is shown whenever it is reached and keeps the
// base behaviour of every operation. The window puts one in each place whose own page is not
// there.
class YPlainSetupPage : public YSetupPage
{
public:
    YPlainSetupPage(YSetupWindow* window, const YString& id, const YString& title);

    YStaticHeader* GetHeader() const noexcept { return m_header; }

private:
    YStaticHeader* m_header = nullptr;
};
