// Exact texts of the installer windows: messages, ids of their parts and the names of the install
// definition's elements and attributes that they read. Shared by code and tests.
#pragma once

#include "installer/InstallerTexts.h"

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
constexpr const char* SuccessTitle = "Installation successfully finished.";
constexpr const char* ErrorTitle = "Installation has not been completed.";
constexpr const char* AbortTitle = "Installation has been aborted.";
// The built-in texts of the information pages' known types ("{0}" and "{1}" the product name),
// used as they stand. The introduction's text is our own; the success text ends with the maker's
// web address.
constexpr const char* IntroductionText =
    "<p>This wizard installs {0} on your computer.<p>Click Next to continue, or Exit to leave the "
    "installation of {1}.";
constexpr const char* SuccessTextStart =
    "<p>Thank you for choosing {0}. For more information about Olvenworks products see <cred>";
constexpr const char* SuccessTextEnd = "</cred>.";
constexpr const char* ErrorText = "An error occurred during installation. It is usually caused by corrupt "
                                  "installation files or insufficient rights.";
constexpr const char* AbortText =
    "You have aborted the installation. Launch the installation wizard again to install the software.";
// The success page's offer, through YTranslate.
constexpr const char* UpdateOffer = "<b>Search for updates</b><p>The software supports automatic update "
                                    "management. It is highly recommended to update it now.";
// The known "type" values of "info" steps.
constexpr const char* IntroductionType = "introduction";
constexpr const char* SuccessType = "success";
constexpr const char* ErrorType = "error";
constexpr const char* AbortType = "abort";
// The information page's text.
constexpr const char* InformationId = "info";
// What scrolls an information page's text when it is taller than its room.
constexpr const char* InformationScrollerId = "infoscroll";
// The closing page's "Search for updates" box.
constexpr const char* UpdateOfferId = "searchupdates";
// The licence page: its header and the agreement box's label through YTranslate, the ids of its
// parts, and the code page of an agreement text that is not UTF-8.
constexpr const char* LicenceHeader =
    "Please read the following Licence Agreement. Use the scrollbar to view the rest of the agreement.";
constexpr const char* LicenceAgreement = "I agree to the licence terms.";
constexpr const char* HeaderPageId = "header";
constexpr const char* LicenceEditId = "licenceedit";
constexpr const char* LicenceAgreeId = "licenceagree";
constexpr const char* LicenceFallbackEncoding = "windows-1252";
// The configuration page: its header and refusal through YTranslate, and the markup of a box's label
// ("{0}" the name, "{1}" the description).
constexpr const char* ConfigurationHeader = "Click the type of setup you prefer, then click Next.";
constexpr const char* ConfigurationLabel = "<b>{0}</b><justify>{1}";
constexpr const char* No64BitSystem = "This configuration does not support 32-bit operating system.";
// The components page: its header through YTranslate, the ids of its list and boxes (the box's
// number follows), and the markup of a component ("{0}" the name, "{1}" the description).
constexpr const char* ComponentsHeader = "Select components you want to install, then click Next.";
constexpr const char* ComponentListId = "componentpanel";
constexpr const char* ComponentBoxId = "CheckBox";
constexpr const char* ComponentLabel = "<b>{0}</b><justify>{1}";
// The directories page: its header, the Browse button, the folder dialog's title and the refusal of an empty
// folder ("{0}" the row's name) through YTranslate, the ends of its rows' ids and the remembered folders'
// file.
constexpr const char* DirectoriesHeader = "Specify installation directories, then click Next.";
constexpr const char* BrowseText = "Browse";
constexpr const char* SelectDirectoryTitle = "Select directory";
constexpr const char* EmptyDirectory = "Please specify a folder for \"{0}\".";
// Our own: a stored picture of the wizard that cannot be read ("{0}" its name, "{1}" the reason).
constexpr const char* PictureUnreadable = "The installer's picture \"{0}\" could not be read. {1}";
// Our own: a folder that the uninstaller would not remove files from ("{0}" the folder, "{1}" the
// row's name).
constexpr const char* RelativeDirectory =
    "The folder \"{0}\" for \"{1}\" is not a full path: please give the whole path from \"/\".";
constexpr const char* UnremovableDirectory =
    "The folder \"{0}\" for \"{1}\" cannot be used: the uninstaller would not remove the installation "
    "from it, as {2}.";
// Our own: a chosen folder that would put a file or folder of the product under one of the names the
// installation keeps in its main folder ("{0}" the folder, "{1}" the row's name, "{2}" the name).
constexpr const char* OwnNameDirectory =
    "The folder \"{0}\" for \"{1}\" cannot be used: the product would be installed as \"{2}\", a name the "
    "installation keeps for its own files in the main folder (its setup program, its record or its lock).";
constexpr const char* LabelIdSuffix = "label";
constexpr const char* BrowseIdSuffix = "browse";
constexpr const char* InfoIdSuffix = "info";
constexpr const char* DefaultPathsFile = InstallerTexts::DefaultPathsFile;
constexpr const char* DefaultPathsElement = "DefaultPaths";
constexpr const char* PathElement = "Path";
constexpr const char* DestinationId = "destination";
constexpr const char* InstallationNameAttribute = "installationname";
constexpr const char* DefaultAttribute = "default";
constexpr const char* StoreDefaultsAttribute = "StoreSystemDefaults";
constexpr const char* Store64Suffix = "64";
// The installation page: its header and labels through YTranslate (the labels of the bars are the
// update manager's TotalProgress and FileProgress), and the ids of its parts.
constexpr const char* ProcessingHeader = "Setup is now installing the software, please wait.";
constexpr const char* CurrentlyPerforming = "Currently performing";
constexpr const char* ProcessingInfoId = "Info";
constexpr const char* ProcessingFileInfoId = "FileInfo";
constexpr const char* ProcessingSpaceId = "space";
constexpr const char* TotalProgessId = "TotalProgess";
constexpr const char* OpProgressId = "OpProgress";

// The definition's elements and attributes that the windows read, beside the engine's
// (installer/InstallerTexts.h) and the run modes' (installer/RunModeTexts.h).
constexpr const char* ExitConfirmAttribute = "exitconfirm";
constexpr const char* UninstallElement = "uninstall";
constexpr const char* TopImageElement = "topimage";
constexpr const char* LeftImageElement = "leftimage";
constexpr const char* LicenceElement = "licence";
constexpr const char* ConfigurationElement = "configuration";
constexpr const char* InfoElement = "info";
constexpr const char* ExecuteElement = "execute";
constexpr const char* TypeAttribute = "type";
constexpr const char* TitleAttribute = "title";
constexpr const char* WaitAttribute = "wait";
constexpr const char* AgreeTextAttribute = "agreetext";
constexpr const char* SetupAttribute = "setup";
constexpr const char* X64Attribute = "x64";
constexpr const char* RequiredAttribute = "required";
constexpr const char* ConfigurationsAttribute = "configurations";

// The update manager. Texts a user sees pass through YTranslate with an empty context unless
// marked as used as they stand.
constexpr const char* UpdateWindowId = "updateinstaller";
constexpr const char* UpdateWindowCaption = "Update installer";
constexpr const char* UpdateHeaderSuffix = " update manager";
constexpr const char* ProcessId = "Process";
constexpr const char* InstallText = "Install";
constexpr const char* DownloadAndInstallText = "Download and install";
constexpr const char* SettingsPanelId = "settings";
constexpr const char* ProcessingPanelId = "processing";
constexpr const char* UpdateInfoId = "info";
constexpr const char* FileInfoId = "fileinfo";
constexpr const char* TotalProgressId = "totalprogress";
constexpr const char* FileProgressId = "opprogress";
constexpr const char* UpdatesListId = "UpdatesListBox";
constexpr const char* PackagesListId = "PackagesListBox";
// Used as they stand.
constexpr const char* AvailableUpdates = "Available updates";
constexpr const char* AvailablePackages = "Available packages";
constexpr const char* ProcessingFiles = "Processing files...";
constexpr const char* TotalProgress = "Total progress";
constexpr const char* FileProgress = "File progress";
constexpr const char* PackageIntroduction =
    "<justify>You are going to install a package with following information:<p><p>";
constexpr const char* UpdateIntroduction =
    "<justify>You are going to install an update with following information:<p><p>";
// Used as it stands ("{0}" the name, "{1}" the description).
constexpr const char* UpdateDescription = "<b>{0}</b><p><p>{1}";
constexpr const char* ReinstallQuestion =
    "<b>The update has already been installed. Do you want to reinstall it anyway?</b><p><p>Reinstalling "
    "existing update may help if you experience problems or if you accidentally destroyed the software "
    "files. However note that this may be dangerous, so it is always advised to use the newest installer "
    "instead.";
constexpr const char* UpdatesInstalled = "Updates have been successfully installed.";
constexpr const char* TerminateQuestion = "Are you sure you want to terminate the installation?";
constexpr const char* TerminateNotice = "Program will terminate as soon as current update is installed.";
constexpr const char* CloseQuestion = "Are you sure you want to close the application?";
constexpr const char* StateNotFound =
    "Software definition file has not been found. Please reinstall the application.";
constexpr const char* NoAutomaticUpdates = "Sorry. This software does not support automatic updates.";
constexpr const char* NothingOffered = "No updates or packages are available at the moment.";
// "{0}" the maker's web address.
constexpr const char* NoUpdateServer = "Could not connect to the update server. The computer probably does "
                                       "not have internet access. Please check {0} for potential updates.";
// Our own: an update server on this computer or its own network ("{0}" its host and port) that did
// not answer; the internet is not to blame.
constexpr const char* NoLocalUpdateServer = "Could not connect to the update server at {0}.";
constexpr const char* DownloadFailed = "Could not download a file from the update server.";
constexpr const char* IndexUnreadable = "Could not connect the server. Please try again later.";
// Our own: signed updates.
constexpr const char* IndexNotSigned = "The update index is not signed correctly.";
constexpr const char* UpdateNotSigned = "The update is not signed correctly.";
// Our own: an index item whose time is no date and time ("{0}" the item's name, "{1}" its time),
// an index that offers one file twice ("{0}" the file name) or more items than the cap ("{0}").
constexpr const char* IndexTimeInvalid =
    "The update index gives \"{0}\" the time \"{1}\", which is not a date and time.";
constexpr const char* IndexItemRepeated = "The update index offers \"{0}\" more than once.";
constexpr const char* IndexTooLarge = "The update index offers more than {0} items.";
constexpr const char* UnsignedUpdatesAsRoot =
    "The updates of this product are not signed, so they are not installed with administrator rights.";
constexpr const char* NotDownloadedCorrectly =
    "The update has not been downloaded correctly. Please try again.";
// "{0}" the item's name; the first is markup.
constexpr const char* InstallingStep = "<b>Installing {0}...";
constexpr const char* DownloadingFile = "Downloading {0}...";
// "{0}" the item's name; the first is markup.
constexpr const char* InstallingPackageStep = "<b>Installing <i>{0}</i>...";
constexpr const char* InstallingFile = "Installing {0}...";
// Used as they stand.
constexpr const char* UpdatingInstallationState = "Updating installation state...";
constexpr const char* IncompleteInstallationLog = "Installation log is not complete. Please download and use "
                                                  "the newest installer. There is no need to remove current "
                                                  "installation.";
constexpr const char* RestartNotice =
    "The update requires the installer to exit. Please run the update installer again later.";
// Our own: a package's group whose folder lies outside the installation ("{0}" the folder).
constexpr const char* PackageFolderRefused =
    "The package names the folder \"{0}\", which is not part of the installation.";
// Our own: a package's group in a folder that no installation takes ("{0}" the folder as the
// package writes it, "{1}" why).
constexpr const char* PackageFolderNeverTaken = "The package names the folder \"{0}\", which no installation "
                                                "takes: {1}. Nothing was changed.";
// Our own: an update's entry that could not be written beside its target ("{0}" the target, or
// the entry's name when it was refused; "{1}" why).
constexpr const char* UpdateEntryFailed =
    "The update's file \"{0}\" could not be installed: {1} Nothing of the installation was changed.";
// Our own: the update run on its own installed and recorded its files, but its last write (the
// setup program) failed ("{0}" that failure, with its full stop).
constexpr const char* UpdateInstalledButLastWriteFailed =
    "{0} The update's files have been installed and recorded in the installation.";
// Our own: the update manager's window cannot open without a window system.
constexpr const char* UpdateManagerNeedsDisplay = "The update manager needs a display to show its window.";
// Our own: the setup wizard cannot open without a window system.
constexpr const char* WizardNeedsDisplay = "The setup wizard needs a display to show its window.";
// Used as they stand: a row of a list ("{0}" size, "{1}" time, "{2}" name, "{3}" description),
// and the summary, which passes YTranslate.
constexpr const char* UpdateRow = "<tr><td valign=center width=140><center>{0}<center><i>{1}</i></td><td>"
                                  "<justify><b>{2}</b></justify>{3}</td></tr>";
constexpr const char* UpdateSummary =
    "<tr><td><p>Number of updates: {0}<p>Size: {1}</td><td><p>Number of packages: {2} of {3}<p>Size: "
    "{4}</td><td valign=center><p><b>To download: <cred>{5}</cred></b>";
// The uninstaller. Texts a user sees pass through YTranslate with an empty context; the reasons go
// into the note as they stand, markup included.
constexpr const char* UninstallWindowId = "uninstaller";
constexpr const char* UninstallWindowCaption = "Uninstaller";
constexpr const char* UninstallHeaderSuffix = " uninstaller";
// "{0}" the product name.
constexpr const char* UninstallQuestionText = "Are you sure you want to uninstall {0}?";
constexpr const char* UninstallPlea =
    "If you are certain you want to remove the software from your computer, please help us improve it by "
    "selecting the reasons you are doing so. We would appreciate any information that would help us make our "
    "software better. Thank you!";
constexpr int ReasonCount = 7;
constexpr const char* Reasons[ReasonCount] = {
    "I like it, I will install it again.",
    "It is too complicated for me.",
    "It is too slow.",
    "I just don't like it.",
    "It does not work... <i>(please specify what it does)</i>",
    "I use another software... <i>(please specify)</i>",
    "Something else... <i>(please specify)</i>",
};
constexpr const char* QuestionId = "top";
constexpr const char* PleaId = "top2";
constexpr const char* ReasonIdPrefix = "option";
constexpr const char* CommentsId = "details";
constexpr const char* CommentsCaption = "Comments";
constexpr const char* UninstallId = "Uninstall";
constexpr const char* UninstallText = "Uninstall";
constexpr const char* UpdateId = "Update";
constexpr const char* UpdateText = "Update";
constexpr const char* CancelId = "Cancel";
constexpr const char* CancelText = "Cancel";
constexpr const char* UninstallInfoId = "info";
constexpr const char* Preparing = "Preparing...";
constexpr const char* UninstallProgressId = "progress";
constexpr const char* UninstallStateNotFound = "Sorry. The software definition file has not been found.";
constexpr const char* UninstallationCompleted = "Uninstallation has been completed.";
// Our own: after an installation over an earlier one, the earlier files it could not delete
// ("{0}", one a line).
constexpr const char* InstallationLeftovers =
    "<b>Installation has been completed.</b><p><p>Some files of the earlier installation could not be "
    "deleted. The uninstaller will try again; you may also delete them manually.<p><p>{0}";
// "{0}" the files that stayed, one a line.
constexpr const char* UninstallationLeftovers =
    "<b>Uninstallation has been completed.</b><p><p>Some of the files could not be deleted. You may delete "
    "them manually, but they are completely harmless.<p><p>{0}<p><p>They stay recorded: the uninstaller, run "
    "again, removes them once they can be deleted.";
// The note: its subject before the product name, and the text between the reasons and the comments.
constexpr const char* NoteSubjectPrefix = "UNINSTALLATION - ";
constexpr const char* NoteSeparator = "\n\n";
// Our own: where the reasons go, below the comments ("{0}" the note host), and the uninstaller's
// need of a display.
constexpr const char* NoticeId = "notice";
constexpr const char* NoticeWithHost =
    "Your reasons and comments are sent to {0} without encryption when you click Uninstall.";
constexpr const char* NoticeWithoutHost = "Your reasons and comments are not sent anywhere.";
constexpr const char* UninstallerNeedsDisplay = "The uninstaller needs a display to show its window.";

// The requests to the update server: the path of the default host ("{0}" the product id, encoded)
// and the queries.
constexpr const char* DefaultUpdatePath = "/downloadupdate/?name={0}&";
constexpr const char* IndexQuery = "op=getindex";
constexpr const char* IndexSignatureQuery = "op=getindexsig";
constexpr const char* UpdateQuery = "op=getupdate&updatename=";
// The state's and the index's names.
constexpr const char* UpdateElement = "update";
constexpr const char* PackageElement = "package";
constexpr const char* PackageAttribute = "package";
constexpr const char* SizeAttribute = "size";
constexpr const char* TimeAttribute = "time";
constexpr const char* FileNameAttribute = "filename";
constexpr const char* ShowInfoAttribute = "showinfo";
constexpr const char* Sha256Attribute = "sha256";
constexpr const char* UnsignedUpdatesAttribute = "unsignedupdates";
constexpr const char* RestartAttribute = "restart";
constexpr const char* ExecuteAttribute = "execute";
constexpr const char* RemoveLastFileAttribute = "removelastfilefrompath";

} // namespace InstallerUiTexts
