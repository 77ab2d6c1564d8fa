// The install wizard: the top-level window that the wizard runner builds over the opened install
// container. Building it offers to remove earlier products, defines the path macros, makes the
// header, the optional left image, the pages and the row of Previous, Next and Exit, and shows the
// first page; from then on the pages drive it. It keeps what the pages and the install thread
// share: the definition, the product name, the macros and the chosen configuration.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "controls/YControl.h"
#include "core/YString.h"
#include "installer/YInstallerWindows.h"
#include "installer/YPathMacros.h"
#include "installer/YSetupPages.h"
#include "windowing/YBitmap.h"

class YButton;
class YLargeResourceLibrary;
class YLayoutSwitch;
class YSetupPage;
class YStatic;

class YSetupWindow : public YControl, public YSetupWindowFields
{
public:
    // Builds the page of a place: the place's id ("onstart", "licence", "configuration",
    // "components", "directories", "processing", "onsuccess", "onabort", "onerror") and the
    // definition element that asked for it (null when none). Null: the window's own page there.
    using PageFactory =
        std::function<YSetupPage*(YSetupWindow& window, const YString& id, YXmlItem* element)>;

    // Throws YException for a definition without "name", a stored image that is not a TGA image
    // and a page whose construction fails.
    explicit YSetupWindow(YLargeResourceLibrary& container, PageFactory factory = {});
    ~YSetupWindow() override;

    // A wizard that a page closed while it was being built returns that result at once. A close
    // by the system is refused while the current page offers no Exit (the installation runs).
    int32_t ShowModal(YControl* owner) override;

    // The buttons' handlers: the current page's Previous, Next and Exit.
    void OnPreviousClick(YOnClickParams& params);
    void OnNextClick(YOnClickParams& params);
    void OnExitClick(YOnClickParams& params);

    // The modal result of a wizard that went through to its end or ended on a failure.
    static constexpr int32_t FinishedResult = 1;

    // Ends the wizard with the modal result, also before its modal run has begun.
    void CloseWizard(int32_t result);
    // A failure is shown on the error page (or, without one, in its box alone).
    void NoteFailure() noexcept { m_failed = true; }
    // The same, with what happened, which the error page says in place of its usual guess (empty:
    // the guess).
    void NoteFailureThatHappened(const YString& whatHappened)
    {
        m_failed = true;
        m_whatHappened = whatHappened;
    }
    // Exit was answered Yes before the closing page: the run is left, whatever the abort page shows.
    void NoteLeft() noexcept { m_left = true; }
    // What the error page says happened; empty: its usual guess.
    const YString& GetWhatHappened() const noexcept { return m_whatHappened; }
    // How the wizard ended once its modal run has returned: failed when a failure was shown, left
    // through Exit before the closing page or when closed before it, else completed.
    YRunOutcome GetOutcome() const;

    // The install definition and the container, the administrator-rights flag, the path macros
    // and the installed setup program, as the install thread reads and writes them.
    YXmlItem& GetDefinition() override;
    YLargeResourceLibrary& GetContainer() override { return m_container; }
    int32_t GetAdminRights() override { return m_adminRights; }
    YPathMacros& GetPathMacros() override { return m_macros; }
    void SetInstalledSetupPath(const YString& path) override;
    // Empty until the install thread has written the program.
    YString GetInstalledSetupPath() const;

    void CreatePathMacros() { m_macros.CreatePathMacros(); }
    void AddPathMacro(const YString& name, const YString& value) { m_macros.AddPathMacro(name, value); }
    YString ExpandPathMacros(const YString& text) const { return m_macros.ExpandPathMacros(text); }

    // Every page in creation order: the linked pages, then the abort and error pages.
    const std::vector<YSetupPage*>& GetPages() const noexcept { return m_pages; }
    YSetupPage* GetCurrentPage() const noexcept { return m_currentPage; }
    void SetCurrentPage(YSetupPage* page) noexcept { m_currentPage = page; }
    YSetupPage* GetErrorPage() const noexcept { return m_errorPage; }
    YSetupPage* GetAbortPage() const noexcept { return m_abortPage; }
    YButton* GetPreviousButton() const noexcept { return m_previousButton; }
    YButton* GetNextButton() const noexcept { return m_nextButton; }
    YButton* GetExitButton() const noexcept { return m_exitButton; }
    // The button that Return presses when no control takes it: Next where it can be pressed, else
    // Exit on a closing page; null when neither can.
    YButton* GetDefaultButton();
    // Return that no control took goes to the default button.
    bool OnWindowEvent(YSystemEvent& event) override;
    const YString& GetProductName() const noexcept { return m_productName; }
    const YBitmap& GetTopImage() const noexcept { return m_topImage; }
    const YBitmap& GetLeftImage() const noexcept { return m_leftImage; }

    // Set by the configuration page's Next; read by the components page.
    YString chosenConfigurationId;
    // Whether the components page is offered; 1 once the window is built.
    int32_t setupFlag = 0;

private:
    friend class YSetupPage;

    // The error box of a failure has closed: a close asked for meanwhile happens now.
    void FinishFailureReport();
    // The button's operation on the current page; a YException from it is dropped.
    void PressOnCurrentPage(void (YSetupPage::*button)());
    // Asks whether to remove the earlier products the definition names that are installed here,
    // and on Yes starts each one's uninstaller, waiting for it.
    void RemoveEarlierProducts(YXmlItem& root);
    // Whether the folder's installed setup program may be started to remove the product.
    static bool IsRemovableInstallation(const YString& folder);
    // Reads the stored TGA image of the root's element; false without the element.
    bool LoadStoredImage(YXmlItem& root, const char* element, YBitmap& image);
    void BuildHeader(YXmlItem& root, const YString& caption);
    void BuildLeftImage();
    void BuildPages(YXmlItem& root);
    // The factory's page for the place, else the window's own; null leaves the place out.
    YSetupPage* CreatePage(const char* id, YXmlItem* element);
    // The abort or error page: closing, outside the chain.
    YSetupPage* AddClosingPage(const char* id, YXmlItem* element);
    void BuildButtonRow(YLayout* bottom);
    YButton* AddButton(YControl* row, YLayout* layout, const char* id, const char* text,
                       void (YSetupWindow::*handler)(YOnClickParams&));

    YLargeResourceLibrary& m_container;
    PageFactory m_factory;
    YBitmap m_leftImage;
    YBitmap m_topImage;
    std::vector<YSetupPage*> m_pages;
    YLayoutSwitch* m_switch = nullptr;
    YButton* m_exitButton = nullptr;
    YButton* m_nextButton = nullptr;
    YButton* m_previousButton = nullptr;
    YSetupPage* m_errorPage = nullptr;
    YSetupPage* m_abortPage = nullptr;
    YSetupPage* m_currentPage = nullptr;
    YString m_productName;
    YPathMacros m_macros;
    int32_t m_adminRights = 0;
    // The first result a close asked for: kept for a modal run that has not begun, and for the
    // end of a failure report.
    int32_t m_closingResult = 0;
    // Set from showing the error page for a page's failure until its error box has closed.
    bool m_reportingFailure = false;
    bool m_failed = false;
    bool m_left = false;
    YString m_whatHappened;
    // The last page of the chain was passed or closed.
    bool m_chainEnded = false;
    mutable std::mutex m_installedLock;
    YString m_installedSetupPath;
};
