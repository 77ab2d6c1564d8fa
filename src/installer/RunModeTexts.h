// Exact texts and names of the setup program's run modes: the checksum tool, the integrity check
// of "setup.dat", the installed copy and the update-setup mode. Shared by code and tests.
#pragma once

namespace RunModeTexts {

// Command-line words, compared without regard to case or accents.
constexpr const char* Md5Word = "md5";
constexpr const char* UpdateWord = "update";
constexpr const char* UpdateSetupWord = "updatesetup";

// Asks for the usage instead of a run.
constexpr const char* HelpWords[2] = {"--help", "-h"};
// The usage, written to standard output as it stands.
constexpr const char* Usage =
    "usage: setup [md5 [FILE] | update | updatesetup | --help]\n"
    "  A program with a packed product (or beside \"setup.dat\") runs its setup wizard; with a\n"
    "  download description it downloads the product from its mirrors and starts its installer.\n"
    "  An installed copy (the \"setup\" beside \"setup.state\" in an installation's main folder):\n"
    "    setup              opens the uninstaller\n"
    "    setup update       opens the update manager, which asks the product's update server\n"
    "    setup updatesetup  replaces the installed setup program with this one\n"
    "  setup md5 [FILE]     writes FILE.md5 with the MD5 digest of FILE (default \"setup.dat\")\n"
    "                       and shows the digest\n"
    "  setup --help         this text\n"
    "Environment: DISPLAY (the X display for the windows), YWINDOW_SYSTEM=offscreen (windows\n"
    "without a display, walked by the script that YUI_SCRIPT names), YMESSAGE_SCRIPT (a file of\n"
    "answers to the messages and questions), YSYSTEM_ROOT (the folder that stands for \"/\" for\n"
    "every system folder: a trial installation).\n";

// Files beside the program.
constexpr const char* SetupDataName = "setup.dat";
constexpr const char* ChecksumSuffix = ".md5";
constexpr const char* SetupDataChecksumName = "setup.dat.md5";
// The installed setup program is this name with the executable extension (none here).
constexpr const char* SetupProgramName = "setup";

// Console lines of the checksum tool, written as they are.
constexpr const char* GenerateMd5 = "Generate MD5";
constexpr const char* Processing = "Processing...";
constexpr const char* ResultingHash = "Resulting hash: ";

// Shown to the user; each but the prompt text passes YTranslate with an empty context.
constexpr const char* GeneratingMd5 = "Generating MD5...";
constexpr const char* ResultingMd5HashIs = "Resulting MD5 hash is";
constexpr const char* CheckingIntegrity = "Checking installer integrity...";
constexpr const char* CorruptQuestion =
    "We are very sorry, but the installer is corrupt. It is strongly recommended to download it "
    "again.\n\nDo you want to try to install the software anyway?";
constexpr const char* InstallerCorrupt = "The installer is corrupt, please download it again.";
constexpr const char* CannotLoadDefinition =
    "Cannot load setup definition. The installer is corrupt. Please download it again or contact support.";
// The report when the integrity check fails for a reason other than a missing or unreadable file.
constexpr const char* NoMd5Available = "No md5 is available.";

// Update-setup mode.
constexpr const char* NoInstallationQuestion = "No installation has been found on this computer. Would "
                                               "you like to select the installation directory manually?";
constexpr const char* SelectInstallationId = "SelectInstallation";
constexpr const char* SelectInstallationTitle = "Select installation path";
constexpr const char* UpdateCancelled = "Update installation has been cancelled.";
constexpr const char* NoInstallationInFolder =
    "Sorry, there is no installation present in specified directory.";

// Names in the install definition (the others are in InstallerTexts).
constexpr const char* UpdateInformationElement = "updateinformation";
constexpr const char* UpdateAddressAttribute = "updateaddress";
constexpr const char* ExecuteUpdateElement = "executeupdate";
constexpr const char* InstallationNameAttribute = "installationname";

// Our own text: a setup program that could not be replaced ("{0}" the setup program, "{1}" the
// reason).
constexpr const char* SetupProgramNotReplaced = "The setup program \"{0}\" could not be replaced. {1}";

} // namespace RunModeTexts
