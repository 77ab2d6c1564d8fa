// Exact texts of the install and uninstall threads and of the links of an installation: status
// texts, the uninstall entry of the registry store, and the link elements of the definition.
#pragma once

namespace ThreadTexts {

// Status texts; the uninstaller's pass through the translation hook.
constexpr const char* CreatingShortcuts = "Creating shortcuts...";
constexpr const char* RemovingFiles = "Removing files...";
constexpr const char* Done = "Done.";

// The uninstaller window's completion texts, by the count of files left behind.
constexpr const char* UninstallCompleted = "Uninstallation has been completed.";
constexpr const char* UninstallCompletedWithErrors =
    "<b>Uninstallation has been completed.</b><p><p>Some of the files could not be deleted. You may "
    "delete them manually, but they are completely harmless.";

// Our own: the process was asked to end during the copy.
constexpr const char* InstallationEnded = "The installation was ended before its files were all written.";

// Our own: a group's folder that the installed uninstaller would not remove files from ("{0}"), and
// why ("{1}", one of the reasons below).
constexpr const char* FolderNotRemovable =
    "The folder \"{0}\" cannot be used: the uninstaller would not remove the installation from it, as "
    "{1}. Nothing was installed.";
// Our own: why the uninstaller would not remove an installation from a folder.
constexpr const char* FolderIsSystemFolder = "it is one of the system's folders";
constexpr const char* FolderHoldsSystemFolder = "it holds one of the system's folders";
constexpr const char* FolderHiddenInHome = "it is a hidden folder of the home folder";
constexpr const char* FolderInsideHiddenInHome = "it lies inside a hidden folder of the home folder";
constexpr const char* FolderOutside =
    "it lies outside the main folder and the system's folders (a folder other than the first goes "
    "inside the main folder or inside a folder such as the documents, the programs or the data folder)";
constexpr const char* FolderBelowRoot = "it lies directly below \"/\"";
constexpr const char* FolderClimbsAboveMacro = "it climbs above the folder its macro names";
constexpr const char* FolderNotFullPath = "it is not a full path";

// Our own: another run (an installer, the uninstaller or the update manager) holds the
// installation's main folder ("{0}").
constexpr const char* InstallationBusy =
    "Another run of the setup program is changing the installation in \"{0}\". Nothing was changed: "
    "try again once it has ended.";

// Our own: a plain user's run on an installation made for all users ("{0}" its main folder).
constexpr const char* AdministratorsInstallation =
    "The installation in \"{0}\" was made for all users by the administrator, so only the administrator "
    "can change it: run this program as root (for example with sudo). Nothing was changed.";

// Our own: a step after the files were in place failed ("{0}" the step, "{1}" what it said).
constexpr const char* StepFailed = "The files are installed and recorded, but {0} failed: {1}\n\nThe "
                                   "uninstaller removes what was installed.";
constexpr const char* SavingStateStep = "saving the installation state";
constexpr const char* WritingEntryStep = "writing the uninstall entry";
constexpr const char* CreatingLinksStep = "creating the menu and desktop links";
// Our own: links that could not be made ("{0}" their paths, each on a line of its own).
constexpr const char* LinksNotMade = "These links could not be made:{0}";

// Our own: after a failed installation's message, the files it wrote that could not be deleted
// again ("{0}" their paths, each on a line of its own).
constexpr const char* NotTakenBack = "These files that the installation wrote could not be deleted:{0}";

// The installed setup program, in the main installation folder (with the executable extension).
constexpr const char* SetupProgramName = "setup";

// The uninstall entry: its values, the publisher and the product's name attributes.
constexpr const char* InstallationNameAttribute = "installationname";
constexpr const char* DisplayNameValue = "DisplayName";
constexpr const char* InstallLocationValue = "InstallLocation";
constexpr const char* UninstallStringValue = "UninstallString";
constexpr const char* DisplayIconValue = "DisplayIcon";
constexpr const char* PublisherValue = "Publisher";
constexpr const char* UrlInfoAboutValue = "URLInfoAbout";
constexpr const char* NoModifyValue = "NoModify";
constexpr const char* NoRepairValue = "NoRepair";
constexpr const char* Publisher = "Olvenworks";

// Links of the definition.
constexpr const char* ShortcutElement = "shortcut";
constexpr const char* ShortcutDirectoryElement = "shortcutdirectory";
constexpr const char* PresetAttribute = "preset";
constexpr const char* ArgumentsAttribute = "arguments";
constexpr const char* DesktopAttribute = "desktop";
constexpr const char* UninstallPreset = "uninstall";
constexpr const char* UpdatePreset = "update";
// The one host a "file://" address may name besides none: this computer.
constexpr const char* LocalHost = "localhost";
// The place named by reports of unexpected failures while creating a link.
constexpr const char* LinksPlace = "Links";

// Our own texts. Any failure of the install thread that is not one of the system's own
// ("{0}" what it said, possibly empty).
constexpr const char* InstallationFailedUnexpectedly = "The installation failed unexpectedly. {0}";
// An installation state whose folders the uninstaller will not touch ("{0}" the folder).
constexpr const char* StateFolderRefused =
    "The installation state names the folder \"{0}\", which the uninstaller does not remove from.";
// An installation state that someone other than the administrator may have changed.
constexpr const char* StateNotTrusted =
    "The installation state \"{0}\" may have been changed by another user.";
// An installation state that names another folder, which is there, as its main folder ("{0}").
constexpr const char* StateMainFolderElsewhere =
    "The installation state names the main folder \"{0}\", which is not the folder it lies in: it is "
    "not this installation's folder. Nothing was changed.";

} // namespace ThreadTexts
