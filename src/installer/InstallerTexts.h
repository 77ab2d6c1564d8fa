// Exact texts of the installer engine: messages, the names of the install definition's elements
// and attributes, and the names of the installer windows' fields. Shared by code and tests.
#pragma once

namespace InstallerTexts {

// Status texts of the engine, and its entry texts: "{0}" the full target path, "{1}" and "{2}"
// the entries done and the entries in all. Shown unchanged by the translation hook.
constexpr const char* CheckingInstallation = "Checking installation...";
constexpr const char* CopyingFiles = "Copying files...";
constexpr const char* CreatingDirectory = "creating directory {0} ({1} of {2})";
constexpr const char* DeletingDirectory = "deleting directory {0} ({1} of {2})";
constexpr const char* CreatingFile = "creating file {0} ({1} of {2})";
constexpr const char* DeletingFile = "deleting file {0} ({1} of {2})";

// The question when a file cannot be written; passed through YTranslate, "{0}" the target.
constexpr const char* CouldNotRewriteFile = "Could not rewrite file {0}. Do you want to try again? If you "
                                            "select \"No\", the installation will abort.";

// Our own texts. A stored file whose entry gives another number of bytes than "filesize"
// ("{0}" the target, "{1}" the bytes expected).
constexpr const char* EntrySizeMismatch = "The stored file for {0} does not hold the expected {1} bytes.";
// Our own: an update's entry aimed at the installation's setup program or its record ("{0}").
constexpr const char* ProtectedFile =
    "The file {0} is the installation's own: no package may replace or delete it.";
// Our own: a product's definition that installs a file under a name the installation keeps for
// itself ("{0}" the file).
constexpr const char* OwnFileInDefinition =
    "The product installs \"{0}\", a name the installation keeps for its own files (its setup program, "
    "its record or its lock). Nothing was installed.";
// The stored file for a target could not be read ("{0}" the target, "{1}" the reason).
constexpr const char* EntryUnreadable = "The stored file for {0} could not be read. {1}";
// Path macros that keep expanding ("{0}" the text being expanded).
constexpr const char* MacroExpansionEndless = "The path {0} contains a folder that refers to itself.";
// A name in braces that no macro stands for ("{0}" the expanded path, "{1}" the name).
constexpr const char* UnknownMacro = "The path {0} contains the unknown folder {1}.";
// Our own: an expanded path that is no full path, which the system would take below the folder
// the installer was started from ("{0}" the path): why, and what to write instead.
constexpr const char* PathFromHome =
    "The path \"{0}\" is not a full path: \"~\" and \"$HOME\" are no folders to the installation, "
    "which would take it below the folder the installer was started from. Write {{user}} for the home "
    "folder.";
constexpr const char* PathWithSpace =
    "The path \"{0}\" is not a full path: it begins with a space, so the installation would take it "
    "below the folder the installer was started from. Write it without the space.";
constexpr const char* PathOfAnotherSystem =
    "The path \"{0}\" is not a full path: it begins as another system's paths do, so the installation "
    "would take it below the folder the installer was started from. Begin it with \"/\" or a folder macro "
    "such as {{programfiles}}, and write \"/\" between the folders.";
constexpr const char* PathNotFull =
    "The path \"{0}\" is not a full path: the installation would take it below the folder the installer "
    "was started from. Begin it with \"/\" or a folder macro such as {{programfiles}}.";
// Our own: a "file://" address that names no file of this computer ("{0}" the address, "{1}" the
// computer it names) or that writes a character of its path wrongly ("{1}" the "%" and what
// follows).
constexpr const char* AddressOfAnotherComputer =
    "The address \"{0}\" names a file on the computer \"{1}\": only a file of this computer is installed. "
    "Write \"file:///\" or \"file://localhost/\" before its full path.";
constexpr const char* AddressWithBadEscape =
    "The address \"{0}\" writes \"{1}\" in its path: a \"%\" comes before two hexadecimal digits of a "
    "character of a file name, never of a control character, \"/\" or \"\\\".";
// A name below a target folder that leads through a symbolic link ("{0}" the path).
constexpr const char* PathThroughLink = "The path \"{0}\" leads through a symbolic link.";
// Run as root, a target folder that another user could turn elsewhere ("{0}" the folder).
constexpr const char* ForeignFolder =
    "The folder \"{0}\" cannot be used: it, a folder above it or a folder that a link on the way "
    "leads to belongs to another user, or lets other users put a folder of their own on the way, and "
    "the installation runs with administrator rights.";

// Places that reports of unexpected exceptions name.
constexpr const char* CreatingPathMacrosPlace = "Creating path macros";
constexpr const char* RenamePresetBackupPlace = "Rename current preset as backup";
constexpr const char* MergePresetsPlace = "Merge presets";
constexpr const char* MovePresetFilesPlace = "Move preset files";
constexpr const char* MoveStandardFolderPlace = "Move standard folder";

// Path macros: the system folders in the order of their kinds, the executable extension and
// the template of a macro name.
constexpr const char* SystemFolderMacros[16] = {"data",
                                                "userdata",
                                                "user",
                                                "documents",
                                                "userdocuments",
                                                "programfiles",
                                                "components",
                                                "startmenu",
                                                "userstartmenu",
                                                "startmenuprograms",
                                                "userstartmenuprograms",
                                                "desktop",
                                                "userdesktop",
                                                "system",
                                                "fonts",
                                                "temp"};
// The folder of a user's own fonts in the user's data folder, where the font configuration looks.
constexpr const char* UserFontsFolder = "fonts";
constexpr const char* ExecutableMacro = ".exe";
// Executables carry no extension on this system.
constexpr const char* ExecutableExtension = "";
constexpr const char* MacroNameTemplate = "{{{0}}}";
// Removed from system folders for 64-bit configurations.
constexpr const char* X86Suffix = " (x86)";

// Elements of the install definition and of "setup.state".
constexpr const char* InstallElement = "install";
constexpr const char* FilesElement = "files";
constexpr const char* CopyElement = "copy";
constexpr const char* ExtensionElement = "extension";
constexpr const char* FileElement = "file";
constexpr const char* DirElement = "dir";
constexpr const char* DirectoryElement = "directory";
constexpr const char* ExecuteElement = "execute";
// The information pages' sections, whose steps open their targets.
constexpr const char* StepSections[4] = {"onstart", "onsuccess", "onerror", "onabort"};

// Attributes.
constexpr const char* NameAttribute = "name";
constexpr const char* PathAttribute = "path";
constexpr const char* OpAttribute = "op";
constexpr const char* FileStartAttribute = "filestart";
constexpr const char* FileSizeAttribute = "filesize";
// Set by the packer on a "file" whose source could be run: it is installed as a program.
constexpr const char* ExecutableAttribute = "executable";
constexpr const char* EnabledAttribute = "enabled";
constexpr const char* CurrentPathAttribute = "currentpath";
constexpr const char* DestinationAttribute = "destination";
constexpr const char* RequiredAttribute = "required";
constexpr const char* RewritableAttribute = "rewritable";
constexpr const char* UninstallAttribute = "uninstall";
constexpr const char* CreatePathAttribute = "createpath";
constexpr const char* IgnoreSubdirsAttribute = "ignoresubdirs";
constexpr const char* WindowsAttribute = "windows";
constexpr const char* SourceAttribute = "src";
constexpr const char* TargetAttribute = "dst";
constexpr const char* IdAttribute = "id";
constexpr const char* MainPathAttribute = "mainpath";
constexpr const char* AdminRightsAttribute = "adminrights";
// Written by the installation: on "files", "copy" and "dir", 1 when it made the folder and 0 when
// the folder was there before; on a desktop "shortcut", 1 when it made the desktop folder.
constexpr const char* FolderMadeAttribute = "foldermade";
// Written by the installation on "files" and "copy": how many folders above the group's folder it
// made on the way (absent: none). An uninstaller removes them with the folder while they are empty.
constexpr const char* MadeAboveAttribute = "madeabove";
// Written by the update manager on the "file" entries that an optional package added: the
// package's name. A full installer that does not install the file itself keeps it, recorded.
constexpr const char* PackageEntryAttribute = "package";
// The record's element of a package that the update manager installed.
constexpr const char* PackageElement = "package";
// Written by a run over an earlier installation on the groups and links of the earlier record that
// it still has to remove (or could not remove): 1. An uninstaller removes them as any other.
constexpr const char* EarlierAttribute = "earlier";

// Values of "op".
constexpr const char* OpCreate = "create";
constexpr const char* OpUpdate = "update";
constexpr const char* OpDelete = "delete";
constexpr const char* OpLeave = "leave";

// The folders the user chose, remembered in the user data folder (the folders page writes it).
constexpr const char* DefaultPathsFile = "DefaultPaths.xml";

// The installation state file, in the main installation folder, and its encoding.
constexpr const char* StateFileName = "setup.state";
// Our own: the lock file in the main folder that one run at a time holds; gone when let go.
constexpr const char* LockFileName = "setup.lock";
// Our own: run as root, a state that others than root may change is not used ("{0}" its folder).
constexpr const char* UntrustedState = "The installation state in \"{0}\" may be changed by other users.";
// Our own: run as root, a main folder that belongs to another user or that others may change ("{0}").
constexpr const char* UntrustedFolder =
    "The folder \"{0}\" belongs to another user or may be changed by other users, so it cannot hold an "
    "installation for all users: the administrator installs only into a folder that nobody else may "
    "change. Nothing was changed.";
// Our own: run as root, the installation of a plain user ("{0}" its main folder, "{1}" the user).
constexpr const char* UsersInstallation =
    "The installation in \"{0}\" belongs to the user \"{1}\", who installed it for themselves: that user "
    "runs its setup program, not the administrator. Nothing was changed.";
// Our own: said after a refusal that came before anything was written.
constexpr const char* NothingChanged = "Nothing was changed.";
constexpr const char* StateEncoding = "utf-8";
// Our own: a state file cut short ("{0}" its path): it names only part of what is installed.
constexpr const char* StateIncomplete =
    "The installation state \"{0}\" is incomplete: it ends before its last element, so it does not name "
    "everything that was installed. Nothing was removed or changed.";

// Preset installation: the part of a path that marks a preset file, the backup suffix, the old
// preset file names that move and the standard data folders that move with them.
constexpr const char* PresetPathMark = "presets.";
constexpr const char* PresetBackupSuffix = "backup";
constexpr const char* OldPresetFilePrefix = "Y";
constexpr const char* OldPresetFileMarks[2] = {"presets.xml", "presets.active"};
constexpr const char* StepSequencePresetFile = "StepSequencepresets.xml";
constexpr const char* StandardDataFolders[2] = {"YTexturedStyles", "Olvenworks IR"};

// The fields of the installer windows, as their layouts name them.
constexpr const char* StatusField = "Info";
constexpr const char* FileInfoField = "FileInfo";
constexpr const char* TotalProgressField = "TotalProgess";
constexpr const char* FileProgressField = "OpProgress";

} // namespace InstallerTexts
