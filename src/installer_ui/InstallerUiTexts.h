// Exact texts of the installer windows: messages, ids of their parts and the names of the install
// definition's elements and attributes that they read. Shared by code and tests.
#pragma once

namespace InstallerUiTexts {

// The setup wizard. Texts a user sees pass through YTranslate with an empty context, except the
// button texts, which stay as they are.
constexpr const char* WindowId = "YSetupWindow";
constexpr const char* CaptionSuffix = " installer";
constexpr const char* UninstallQuestion = "Setup needs to uninstall following software from your computer.";
constexpr const char* ProceedQuestion = "Do you want to proceed?";
constexpr const char* ExitQuestion = "Are you sure you want to exit the installation.";
constexpr const char* HeaderId = "gradient";
constexpr const char* LeftImageId = "leftimage";
constexpr const char* ButtonRowId = "Buttons";
constexpr const char* PreviousId = "Prev";
constexpr const char* NextId = "Next";
constexpr const char* ExitId = "Exit";
constexpr const char* PreviousText = "< Previous";
constexpr const char* NextText = "Next >";
constexpr const char* ExitText = "Exit";
// The argument that makes an installed setup program remove its installation.
constexpr const char* UninstallArgument = "uninstall";
// The installed setup program of an earlier product, in its folder.
constexpr const char* InstalledProgram = "setup";

// The pages' ids, which are also the definition's elements that ask for them.
constexpr const char* StartPage = "onstart";
constexpr const char* LicencePage = "licence";
constexpr const char* ConfigurationPage = "configuration";
constexpr const char* ComponentsPage = "components";
constexpr const char* DirectoriesPage = "directories";
constexpr const char* ProcessingPage = "processing";
constexpr const char* SuccessPage = "onsuccess";
constexpr const char* AbortPage = "onabort";
constexpr const char* ErrorPage = "onerror";
// A page's header line.
constexpr const char* PageTitleId = "title";

// Titles of the pages ("{0}" the product name), used as they stand.
constexpr const char* IntroductionTitle = "Welcome to {0} installation wizard.";
constexpr const char* SuccessTitle = "Installation successfuly finished.";
constexpr const char* ErrorTitle = "Installation has not been completed.";
constexpr const char* AbortTitle = "Installation has been aborted.";
// The installation page's header, through YTranslate.
constexpr const char* ProcessingHeader = "Setup is now installing the software, please wait.";

// The definition's elements and attributes the window reads itself.
constexpr const char* NameAttribute = "name";
constexpr const char* ExitConfirmAttribute = "exitconfirm";
constexpr const char* UpdateAddressAttribute = "updateaddress";
constexpr const char* UninstallElement = "uninstall";
constexpr const char* TopImageElement = "topimage";
constexpr const char* LeftImageElement = "leftimage";
constexpr const char* LicenceElement = "licence";
constexpr const char* ConfigurationElement = "configuration";
constexpr const char* FilesElement = "files";
constexpr const char* DirectoryElement = "directory";

} // namespace InstallerUiTexts
