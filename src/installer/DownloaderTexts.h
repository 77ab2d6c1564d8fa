// Exact texts and names of the web downloader, shared by the code and its tests.
#pragma once

namespace DownloaderTexts {

// Shown to the user; each passes YTranslate with an empty context. "{0}" is filled by YFormatter.
constexpr const char* NoMirrors = "No mirrors are available. Please check your internet connection.";
constexpr const char* NoServer =
    "Could not connect to any download server. Please check your internet connection.";
constexpr const char* Connecting = "Connecting the download server...";
constexpr const char* TitleSuffix = " downloader";
constexpr const char* DownloadingFiles = "Downloading files...";
constexpr const char* CheckingIntegrity = "Checking file integrity...";
constexpr const char* Downloading = "Downloading...";
constexpr const char* Retrying = "Download failed, retrying...";
constexpr const char* Statistics = "Speed: {0}/s\nDownloaded: {1}\nTotal size: {2}";
constexpr const char* RunInstallerQuestion =
    "The software has successfully been downloaded. Do you want to run the installer now?";
constexpr const char* Downloaded = "The software has successfully been downloaded.";
constexpr const char* CouldNotExecute = "Could not execute file \"{0}\".";

// Texts of this system's own checks.
constexpr const char* FileKeepsFailing =
    "The file \"{0}\" was downloaded damaged several times. Please try again later.";
constexpr const char* InvalidPublisherKey = "The download description holds an invalid publisher key.";
constexpr const char* InstallerNotVerified =
    "The downloaded installer does not match its signed index and has not been started.";
constexpr const char* IndexNotSigned =
    "The download server offered an index that is not signed by the publisher. It may have been "
    "tampered with; nothing has been downloaded.";
constexpr const char* RetryingPart = "{0} Trying a download server again (attempt {1} of {2})...";
constexpr const char* DownloadStopped =
    "The download has been stopped. Start the installer again to resume it.";
constexpr const char* ResumeHint = "Start the installer again to resume the download.";
// Our own text: the file that kept failing is downloaded from its start on the next run.
constexpr const char* RestartHint = "Start the installer again to download this file again from its start.";
constexpr const char* PartRefused = "The download server did not deliver the part intact.";
// A server answered every time or some of the times, but never with the index, or never with the
// part intact ("{0}" the file): the connection is not what failed.
constexpr const char* IndexNotDelivered =
    "The download servers were reached, but none of them delivered the index of this download. "
    "Please try again later.";
constexpr const char* PartNotDelivered =
    "The download servers were reached, but none of them delivered the file \"{0}\" intact.";
constexpr const char* UnreadableIndex = "The download index could not be read.";
constexpr const char* FolderNotOwn =
    "The download folder \"{0}\" is a symbolic link or belongs to another user; nothing has been downloaded.";
constexpr const char* LinkInDownloadFolder =
    "\"{0}\" in the download folder is a symbolic link; the download does not write through it.";

// Names in the description, the index and on the mirrors.
constexpr const char* IdAttribute = "ID";
constexpr const char* MirrorElement = "Mirror";
constexpr const char* PublicKeyAttribute = "publickey";
constexpr const char* IndexName = "INDEX.ZIP";
constexpr const char* SignatureName = "INDEX.ZIP.sig";
constexpr const char* StateName = "downloader.dat";
constexpr const char* StateEncoding = "utf-8";
constexpr const char* SizeAttribute = "Size";
constexpr const char* DownloadedAttribute = "Downloaded";
constexpr const char* DownloadedTotalAttribute = "DownloadedTotal";
constexpr const char* DirectoryElement = "Directory";
constexpr const char* FileElement = "File";
constexpr const char* Md5Attribute = "md5";
constexpr const char* FinishedAttribute = "Finished";
constexpr const char* NextPartIndexAttribute = "NextPartIndex";
constexpr const char* NextPartSizeAttribute = "NextPartSize";
constexpr const char* PartElement = "Part";
constexpr const char* PartSuffix = ".zip";
// A program without an extension downloads into its path with this appended.
constexpr const char* FolderSuffix = ".download";
// The downloaded installer's name contains this (without regard to case).
constexpr const char* InstallerNamePart = "setup";

} // namespace DownloaderTexts
