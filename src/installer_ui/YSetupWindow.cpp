// Building the install wizard: earlier products, path macros, header, left image, pages and buttons.
#include "installer_ui/YSetupWindow.h"

#include <memory>
#include <string_view>

#include "controls/YLayoutOccupyBorder.h"
#include "controls/YLayoutSide.h"
#include "controls/YLayoutSwitch.h"
#include "controls/YPanelGradient.h"
#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "core/YEnumNames.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "installer/InstallerTexts.h"
#include "installer/RunModeTexts.h"
#include "installer/YInstallDefinition.h"
#include "installer/YInstallationFolders.h"
#include "installer_ui/InstallerUiTexts.h"
#include "installer_ui/YComponentSetupPage.h"
#include "installer_ui/YConfigurationSetupPage.h"
#include "installer_ui/YDirectorySetupPage.h"
#include "installer_ui/YInfoSetupPage.h"
#include "installer_ui/YLicenceSetupPage.h"
#include "installer_ui/YProcessingSetupPage.h"
#include "installer_ui/YSetupPage.h"
#include "io/YFile.h"
#include "io/YLargeResourceLibrary.h"
#include "lists/YMessageDialogWindow.h"
#include "widgets/YButton.h"
#include "widgets/YColorControls.h"
#include "windowing/YKeyCodes.h"
#include "windowing/YWindowSystem.h"
#include "xml/YXmlItem.h"

namespace {

namespace T = InstallerUiTexts;
namespace I = InstallerTexts;
namespace R = RunModeTexts;

constexpr uint8_t OneLine = YTextLayout::SingleLine | YTextLayout::CenterV;
constexpr int32_t PageMinimalWidth = 400;
constexpr int32_t WindowMinimalWidth = 750;
constexpr int32_t WindowMinimalHeight = 400;

// One helper builds this path for both the check in IsRemovableInstallation and the start in
// RemoveEarlierProducts, so the program that was checked is the one that is run.
YString InstalledProgram(const YString& folder)
{
    return YFile::Combine(folder, YString(T::InstalledProgram));
}

} // namespace

// The container is kept by reference and has to outlive the window. The steps depend on one
// another: the definition is read first, the native window is created before children are added,
// and pages and buttons exist before the first page is shown. An exception from any step that does
// not catch it leaves the constructor, so no half-built wizard is ever run.
YSetupWindow::YSetupWindow(YLargeResourceLibrary& container, PageFactory factory)
    : YControl(nullptr, YString(T::WindowId)), m_container(container), m_factory(std::move(factory))
{
    YXmlItem& root = GetDefinition();
    // What a record notes comes from the runs alone, never from the product's definition.
    YInstallDefinition::RemoveRunNotes(root);
    // Runs before the wizard has a window, which is why its question box gets a null owner. It
    // returns only after the started uninstallers have ended, so the wizard appears after them.
    RemoveEarlierProducts(root);
    m_macros.CreatePathMacros();
    // Run as root the installation is made for all users, else for the user alone.
    m_adminRights = YFile::IsRunningAsRoot() ? 1 : 0;
    m_productName = root.GetRequiredAttribute(YString(I::NameAttribute));
    const YString caption = YString::Concat(m_productName, YTranslate(T::CaptionSuffix));
    YWindowSystem::SetApplicationClass(m_productName);

    // 1 by 1 is only a starting size; BuildPages sets the real minimum for the client area.
    CreateTopLevelWindow(nullptr, caption, 1, YPoint{0, 0}, YWindowSize{1, 1}, 0);
    {
        // The lock is held to the end of this inner block, so the whole tree is built under it.
        // Moving ShowPage inside the block would keep the tree locked while a page waits for an
        // answer.
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        SetCaptionType(0);
        SetCaptionFlags(0);
        autoSaveState = false;
        // The window moves when it is dragged anywhere that no child takes.
        dragByCaption = false;
        windowBorders = true;

        BuildHeader(root, caption);
        auto* bottom = new YLayoutBottom(this);
        if (LoadStoredImage(root, T::LeftImageElement, m_leftImage)) {
            BuildLeftImage();
        }
        new YLayoutOccupyBorder(this, 8, 8, 8, 0);
        m_switch = new YLayoutSwitch(this);
        BuildPages(root);
        BuildButtonRow(bottom);
        closeOnEscape = false;
        setupFlag = 1;
    }
    // Outside the lock: showing the page may ask questions in boxes of their own.
    m_pages.front()->ShowPage(YSetupPage::Forward);
}

YSetupWindow::~YSetupWindow()
{
    // The pages go with the control tree, after the members that their threads use.
    for (YSetupPage* page : m_pages) {
        // Every page is asked, not just the current one, since a page that was already left may
        // still have work running. This has to stay in the destructor's body: the macros, the
        // mutex and the installed path are destroyed right after it.
        page->WaitForWork();
    }
}

YXmlItem& YSetupWindow::GetDefinition()
{
    return m_container.GetIndexRoot();
}

void YSetupWindow::SetInstalledSetupPath(const YString& path)
{
    std::lock_guard<std::mutex> guard(m_installedLock);
    m_installedSetupPath = path;
}

// Returns a copy made while the lock is held. A reference would let the caller read the string
// while the install thread is writing it.
YString YSetupWindow::GetInstalledSetupPath() const
{
    std::lock_guard<std::mutex> guard(m_installedLock);
    return m_installedSetupPath;
}

// Zero stands for "no result" here and in CloseWizard. For example, a result of 1 is returned at
// once, while 0 is returned only if there is no current page or the page allows Exit; otherwise
// the loop opens the window again.
int32_t YSetupWindow::ShowModal(YControl* owner)
{
    if (m_closingResult != 0) {
        return m_closingResult;
    }
    for (;;) {
        const int32_t result = YControl::ShowModal(owner);
        // The system's close ends the run without a result; a page that cannot be left, such as
        // the installation while it runs, refuses it and the wizard opens again.
        if (result != 0 || m_currentPage == nullptr || m_currentPage->CanExit()) {
            return result;
        }
    }
}

// The first non-zero result wins: after CloseWizard(1), a later CloseWizard(2) still closes with
// 1. A zero is not remembered, so before the modal run it has no effect.
void YSetupWindow::CloseWizard(int32_t result)
{
    if (result == FinishedResult && !m_failed) {
        m_chainEnded = true;
    }
    if (m_closingResult == 0) {
        m_closingResult = result;
    }
    // Before the modal run, the run returns the result at once. While a failure is reported the
    // close waits for its box: a box that the window owns clears the window's result as it ends.
    if (RunsModally() && !m_reportingFailure) {
        Close(m_closingResult);
    }
}

// The order of the tests sets the priority: a failure outranks leaving, and leaving outranks
// completion. A run that failed and was then left through Exit therefore counts as failed.
YRunOutcome YSetupWindow::GetOutcome() const
{
    if (m_failed) {
        return YRunOutcome::Failed;
    }
    if (m_left) {
        return YRunOutcome::Left;
    }
    // The abort and error pages are closing pages too, so they are excluded by name. A system
    // close on the success page counts as completed even though CloseWizard never set
    // m_chainEnded; the same close on a licence page counts as left.
    const bool closingPage = m_currentPage != nullptr && m_currentPage->closing != 0 &&
                             m_currentPage != m_abortPage && m_currentPage != m_errorPage;
    return m_chainEnded || closingPage ? YRunOutcome::Completed : YRunOutcome::Left;
}

void YSetupWindow::FinishFailureReport()
{
    // The flag must be cleared first, or CloseWizard would put the close off again and the window
    // would stay open.
    m_reportingFailure = false;
    if (m_closingResult != 0) {
        CloseWizard(m_closingResult);
    }
}

void YSetupWindow::OnPreviousClick(YOnClickParams&)
{
    PressOnCurrentPage(&YSetupPage::OnPreviousButton);
}

void YSetupWindow::OnNextClick(YOnClickParams&)
{
    PressOnCurrentPage(&YSetupPage::OnNextButton);
}

void YSetupWindow::OnExitClick(YOnClickParams&)
{
    PressOnCurrentPage(&YSetupPage::OnExitButton);
}

void YSetupWindow::PressOnCurrentPage(void (YSetupPage::*button)())
{
    // No page is current until the first one has been shown.
    if (m_currentPage == nullptr) {
        return;
    }
    try {
        (m_currentPage->*button)();
    } catch (const YException&) {
        // A page that refuses by throwing (after its own box) keeps the wizard where it is; the
        // posted click must not carry the failure out of the window's loop.
    }
}

// Works in two passes so that a single question covers all products: the first collects names for
// the text and folders for the start, the second runs the uninstallers. A definition without
// matching entries, or a No, changes nothing and the wizard goes on.
void YSetupWindow::RemoveEarlierProducts(YXmlItem& root)
{
    YList<YString> names;
    std::vector<YString> folders;
    YXmlItemIterator entries(&root, YString(T::UninstallElement));
    while (YXmlItem* entry = entries.Next()) {
        YString folder;
        try {
            folder = YFile::GetSoftwareInstallationPath(entry->text);
        } catch (const YException&) {
            // A product whose installation path cannot be found is treated as not installed.
            continue;
        }
        // Filtered before the question, so the user is asked only about products whose folder
        // passed the check.
        if (!IsRemovableInstallation(folder)) {
            continue;
        }
        names.Add(entry->text);
        folders.push_back(folder);
    }
    if (names.IsEmpty()) {
        return;
    }
    // For products A and B the text is the question, an empty line, A and B on a line each,
    // another empty line and the request to proceed.
    const YString question =
        YString::Concat(YString::Concat(YString::Concat(YTranslate(T::UninstallQuestion), YString("\n\n")),
                                        YString::Concat(names.Join(YString("\n")), YString("\n\n"))),
                        YTranslate(T::ProceedQuestion));
    if (!YAskQuestion(YContent::FromText(question, OneLine), nullptr, true, YString())) {
        return;
    }
    YList<YString> arguments;
    arguments.Add(YString(T::UninstallArgument));
    for (const YString& folder : folders) {
        const YString program = InstalledProgram(folder);
        // What cannot be started as a program is passed over, never opened as a document.
        if (!YFile::IsProgramFile(program)) {
            continue;
        }
        try {
            // The last argument makes the call wait, so the uninstallers run one after another and
            // never side by side.
            YFile::Execute(program, &arguments, YString(), true);
        } catch (const YException&) {
            // An uninstaller that cannot be started is passed over without a message.
        }
    }
}

bool YSetupWindow::IsRemovableInstallation(const YString& folder)
{
    // Run as root, only a record and a program that nobody but root may have written is acted on.
    if (!YInstallationFolders::IsTrustedState(folder)) {
        return false;
    }
    // A plain user's run is decided by the folder's state alone; the program's ownership is
    // examined only when running as root.
    return !YFile::IsRunningAsRoot() || YInstallationFolders::IsOwnedAndProtected(InstalledProgram(folder));
}

// False means only that the definition has no such element, and callers then do without the image.
// An element whose image cannot be read throws instead, which ends the building of the wizard.
bool YSetupWindow::LoadStoredImage(YXmlItem& root, const char* element, YBitmap& image)
{
    YXmlItem* item = root.FindSubItem(YString(element));
    if (item == nullptr) {
        return false;
    }
    try {
        std::unique_ptr<YLargeResourceLibraryStream> stream = m_container.OpenEntry(*item);
        image.LoadTGA(*stream, false);
    } catch (const YException& failure) {
        // The reader's reason alone does not say which of the installer's files it was.
        YFormatter message(YTranslate(YString(T::PictureUnreadable), YString::Empty));
        message << item->GetAttribute(YString(I::NameAttribute), YString()) << failure.GetMessage();
        throw YException(YString::Empty, message.ToString(), 0);
    }
    return true;
}

void YSetupWindow::BuildHeader(YXmlItem& root, const YString& caption)
{
    // The condition is evaluated first and fills m_topImage, so the bitmap is used only after it
    // has loaded; without a stored image the caption takes its place.
    const YContent content = LoadStoredImage(root, T::TopImageElement, m_topImage)
                                 ? YContent::FromBitmap(&m_topImage, 0)
                                 : YContent::FromText(caption, OneLine);
    auto* header = new YPanelGradientBlack(this, YString(T::HeaderId), content, true);
    header->SetFont(static_cast<int32_t>(YStdFont::Large3));
    (new YLayoutTop(this))->AddControl(header);
}

void YSetupWindow::BuildLeftImage()
{
    auto* left = new YLayoutLeft(this);
    YContent content = YContent::FromBitmap(&m_leftImage, 0);
    content.Edit().SetMargins(0, 0);
    left->AddControl(new YStatic(this, YString(T::LeftImageId), content, false));
}

void YSetupWindow::BuildPages(YXmlItem& root)
{
    struct Place
    {
        const char* id;
        const char* element; // the root's child that the page reads
        bool always;         // else only when the root has that child
    };
    // The order of the rows is the order of the wizard. A definition with only the licence and
    // files elements gives licence, components, processing and success.
    static constexpr Place places[] = {
        {T::StartPage, T::StartPage, false},
        {T::LicencePage, T::LicenceElement, false},
        {T::ConfigurationPage, T::ConfigurationElement, false},
        {T::ComponentsPage, I::FilesElement, false},
        {T::DirectoriesPage, I::DirectoryElement, false},
        {T::ProcessingPage, nullptr, true},
        {T::SuccessPage, T::SuccessPage, true},
    };
    for (const Place& place : places) {
        YXmlItem* element = place.element != nullptr ? root.FindSubItem(YString(place.element)) : nullptr;
        // Processing has no element to look up and success may lack its own, yet both are made;
        // their pages can therefore receive a null element.
        if (element == nullptr && !place.always) {
            continue;
        }
        if (YSetupPage* page = CreatePage(place.id, element)) {
            m_pages.push_back(page);
        }
    }
    // The list cannot be empty, because CreatePage has a page of its own for processing and
    // success. This must come before the abort and error pages are appended, while the last entry
    // is still the end of the chain.
    m_pages.back()->closing = 1;
    // Links each page to its neighbours in both directions; the first keeps a null previousPage
    // and the last a null nextPage.
    for (size_t i = 0; i < m_pages.size(); ++i) {
        YSetupPage* page = m_pages[i];
        if (i > 0) {
            m_pages[i - 1]->nextPage = page;
            page->previousPage = m_pages[i - 1];
        }
        page->minimalClientWidth = PageMinimalWidth;
        page->minimalClientHeight = 0;
        m_switch->AddControl(page);
    }
    m_switch->Select(m_pages.front(), true);
    minimalClientWidth = WindowMinimalWidth;
    minimalClientHeight = WindowMinimalHeight;
    m_abortPage = AddClosingPage(T::AbortPage, root.FindSubItem(YString(T::AbortPage)));
    m_errorPage = AddClosingPage(T::ErrorPage, root.FindSubItem(YString(T::ErrorPage)));
}

YSetupPage* YSetupWindow::CreatePage(const char* id, YXmlItem* element)
{
    // The factory is asked first for every place, including abort and error; an empty factory or a
    // null answer falls through to the window's own pages.
    if (m_factory) {
        if (YSetupPage* page = m_factory(*this, YString(id), element)) {
            return page;
        }
    }
    // A string_view compares the characters; comparing the plain pointers would depend on where
    // the texts are stored.
    const std::string_view place(id);
    if (place == T::StartPage || place == T::AbortPage || place == T::ErrorPage) {
        return new YInfoSetupPage(this, YString(id), element, false);
    }
    if (place == T::LicencePage) {
        // The dereference relies on BuildPages, which skips the licence place when its element is
        // absent.
        return new YLicenceSetupPage(this, YString(id), *element);
    }
    if (place == T::ConfigurationPage) {
        return new YConfigurationSetupPage(this, YString(id));
    }
    if (place == T::ComponentsPage) {
        return new YComponentSetupPage(this, YString(id));
    }
    if (place == T::DirectoriesPage) {
        return new YDirectorySetupPage(this, YString(id));
    }
    if (place == T::SuccessPage) {
        const bool updateOffer = GetDefinition().HasAttribute(YString(R::UpdateAddressAttribute));
        return new YInfoSetupPage(this, YString(id), element, updateOffer);
    }
    if (place == T::ProcessingPage) {
        return new YProcessingSetupPage(this, YString(id));
    }
    // Reached only for an id that matches none of the places above. BuildPages accepts null, but
    // AddClosingPage uses the result unchecked, so the ids passed there must have a page here.
    return nullptr;
}

// Called after the chain has been linked: a page appended earlier would be joined to the success
// page and become reachable through Next.
YSetupPage* YSetupWindow::AddClosingPage(const char* id, YXmlItem* element)
{
    YSetupPage* page = CreatePage(id, element);
    page->closing = 1;
    m_pages.push_back(page);
    m_switch->AddControl(page);
    return page;
}

// Fills the three button pointers, which GetDefaultButton and the pages use without building them,
// so the row has to exist before the first page is shown.
void YSetupWindow::BuildButtonRow(YLayout* bottom)
{
    auto* row = new YColorBox(this, YString(T::ButtonRowId));
    row->SetColorId(YStdColor::Dark);
    row->layoutRatioY = 0;
    bottom->AddControl(row);
    auto* buttons = new YLayoutHorizontal(row);
    buttons->SetDefaultBorders(4, 4);
    m_previousButton =
        AddButton(row, buttons, T::PreviousId, T::PreviousText, &YSetupWindow::OnPreviousClick);
    m_nextButton = AddButton(row, buttons, T::NextId, T::NextText, &YSetupWindow::OnNextClick);
    m_nextButton->SetFocus();
    m_exitButton = AddButton(row, buttons, T::ExitId, T::ExitText, &YSetupWindow::OnExitClick);
}

YButton* YSetupWindow::GetDefaultButton()
{
    if (m_nextButton->CanTakeFocus()) {
        return m_nextButton;
    }
    // Without the closing test, Return would press Exit on an ordinary page whose Next is
    // disabled, and a stray key could leave the wizard.
    if (m_currentPage != nullptr && m_currentPage->closing != 0 && m_exitButton->CanTakeFocus()) {
        return m_exitButton;
    }
    return nullptr;
}

// The page sees the key first, then the default button, and the base class gets what remains.
// Return also reaches the base when no default button is available.
bool YSetupWindow::OnWindowEvent(YSystemEvent& event)
{
    if (m_currentPage != nullptr && m_currentPage->OnPageKey(event)) {
        return true;
    }
    // Both halves of the key press are passed on, so the button sees the release as well as the
    // press.
    const bool enter = event.key == YKeyCodes::Return &&
                       (event.type == YSystemEvent::KeyDown || event.type == YSystemEvent::KeyUp);
    if (enter) {
        if (YButton* button = GetDefaultButton()) {
            return button->OnWindowEvent(event);
        }
    }
    return YControl::OnWindowEvent(event);
}

YButton* YSetupWindow::AddButton(YControl* row, YLayout* layout, const char* id, const char* text,
                                 void (YSetupWindow::*handler)(YOnClickParams&))
{
    // The texts are not translated.
    auto* button = new YButton(row, YString(id), YContent::FromLiteral(text, OneLine));
    // The handler belongs to the window, not to a page, so the connection stays the same while the
    // current page changes.
    button->OnClick.Connect(this, handler);
    button->SetFont(static_cast<int32_t>(YStdFont::Large1));
    layout->AddControl(button);
    return button;
}
