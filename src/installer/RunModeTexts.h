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
    "usage: setup [md5 [FILE] | uninstall | update | updatesetup | --help]\n"
    "  A program with a packed product (or beside \"setup.dat\") runs its setup wizard, or its\n"
    "  update setup when the product is an update of an installed one; with a download\n"
    "  description it downloads the product from its mirrors and starts its installer.\n"
    "  An installed copy (the \"setup\" beside \"setup.state\" in an installation's main folder):\n"
    "    setup              opens the uninstaller (as the menu entry's \"setup uninstall\" does)\n"
    "    setup update       opens the update manager, which asks the product's update server\n"
    "    setup updatesetup  replaces the installed setup program with this one\n"
    "  setup md5 [FILE]     writes FILE.md5 with the MD5 digest of FILE (default \"setup.dat\")\n"
    "                       and shows the digest\n"
    "  setup --help         this text\n"
    "Exit codes: 0 done, 1 failed (and said why), 2 left by the user before the end:\n"
    "  mode            0                         1                                  2\n"
    "  setup wizard    installed                 installation failed, no display,   Exit\n"
    "                                            no product, a damaged installer\n"
    "  update setup    update installed          refused or failed, no display      Exit\n"
    "  downloader      product downloaded        download failed                    Cancel\n"
    "  uninstall       removed                   a file stayed, refused, no display Cancel\n"
    "  update          updates installed, or     a package or the index refused or  Exit\n"
    "                  none to install           failed, no server, no display\n"
    "  updatesetup     setup program replaced    it could not be replaced           -\n"
    "  md5             digest written            the file could not be read         -\n"
    "  255: the user declined to install from a damaged \"setup.dat\"; 100, 101, 102: a walk\n"
    "  (YUI_SCRIPT) failed, was left idle or could not be read.\n"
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
constexpr const char* NoProduct = "This program holds no product: pack one into it with \"ypack pack\", or "
                                  "put \"setup.dat\" beside it.";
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
// reason), and the same where the reason names the setup program itself ("{0}" the reason).
constexpr const char* SetupProgramNotReplaced = "The setup program \"{0}\" could not be replaced. {1}";
constexpr const char* SetupProgramNotReplacedBecause = "The setup program could not be replaced. {0}";
// "{1}" the system's reason, with its full stop.
constexpr const char* SetupProgramNotReplacedFor = "The setup program \"{0}\" could not be replaced: {1}";
// Our own: the installation was removed between the wizard's last page and its search for updates
// ("{0}" its folder).
constexpr const char* InstallationRemovedMeanwhile =
    "The installation in \"{0}\" has been removed meanwhile: there is nothing to search updates for.";

} // namespace RunModeTexts
