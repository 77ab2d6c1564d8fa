// The web downloader: reads a download description (mirrors and a product ID), fetches the
// product's index from a mirror, downloads every listed file in parts checked by MD5, keeps its
// progress in "downloader.dat" so that an interrupted download resumes, and finally offers to
// start the downloaded installer. With a publisher key in the description the index must carry
// a valid Ed25519 signature, and only a file that the signed index lists, with the digest it
// lists, is started.
//
// Entry for the run modes: YSetupApplication::RunDownloader (stream) calls YRunWebDownloader with
// the program's path and its progress window and message boxes behind a YDownloaderView.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/YString.h"

class YProgramLauncher;
class YStream;
class YXmlItem;

// What the downloader shows: one modeless progress window with a Cancel button, and the message
// boxes. Every text arrives translated.
class YDownloaderView
{
public:
    virtual ~YDownloaderView() = default;

    // Shows the window: the title, the info text, one level with range 0 to 0, Cancel.
    virtual void OpenProgress(const YString& title, const YString& infoText) = 0;
    virtual void SetInfoText(const YString& text) = 0;
    virtual void SetRange(int64_t maximum) = 0;
    virtual void SetProgress(int64_t value) = 0;
    // The value from which elapsed and remaining time are measured.
    virtual void ResetStatisticsBase(int64_t value) = 0;
    virtual void SetStatistics(const YString& text) = 0;
    // True once the user has confirmed Cancel.
    virtual bool IsCancelled() = 0;
    // Called over and over while the network is waited for: lets the window handle its messages
    // (paint, timers, the Cancel button). A view without a window has nothing to do.
    virtual void KeepAnswering() {}
    // Closes the window; called also when it is not open.
    virtual void CloseProgress() = 0;

    virtual void ShowError(const YString& message) = 0;
    virtual void ShowInformation(const YString& message) = 0;
    // True for Yes.
    virtual bool AskQuestion(const YString& question) = 0;
};

class YWebDownloader
{
public:
    // How a run ended.
    enum class Outcome
    {
        Downloaded, // every file is there (whether the installer was started or not)
        Cancelled,  // the user confirmed Cancel
        Failed,     // the failure was shown
    };

    // How often a file whose parts all matched but whose whole digest did not is fetched anew.
    static constexpr int32_t WholeFileAttempts = 3;
    // Attempts for one part, each on the next mirror after a failure.
    static constexpr int32_t PartAttempts = 10;
    // Before attempt n + 1 of a part the downloader pauses n times this long, so that a mirror
    // that is restarting gets a few seconds in all to come back.
    static constexpr int32_t RetryPauseStepMilliseconds = 100;
    // While the network is waited for, the window answers at least this often.
    static constexpr int32_t AnswerSliceMilliseconds = 100;

    YWebDownloader(const YString& programPath, YDownloaderView& view, YProgramLauncher& launcher);
    ~YWebDownloader();
    YWebDownloader(const YWebDownloader&) = delete;
    YWebDownloader& operator=(const YWebDownloader&) = delete;

    // Reads the description from the stream (zlib-compressed or plain XML) and downloads. A
    // stream that is no description throws; every later failure is shown through the view and
    // ends the download, with the state saved where it helps a later run. A download folder that
    // this run made and left empty is removed.
    Outcome Run(YStream& description);

    // The folder the program downloads into: its path without the extension, or, for a program
    // without one, its path with ".download" appended.
    static YString GetDownloadFolder(const YString& programPath);

    // Tests: the millisecond counter that picks the start mirror and times the parts.
    void SetTickSource(std::function<uint32_t()> ticks) { m_ticks = std::move(ticks); }
    // Tests: the pause between two attempts at a part. Empty: the thread waits, the window answering.
    void SetPause(std::function<void(int32_t milliseconds)> pause) { m_pause = std::move(pause); }

private:
    void Download(const YXmlItem& description);
    void ReadMirrors(const YXmlItem& description);
    void LoadOrFetchIndex();
    // The stored state, with the signed copy of the index verified when a key is set.
    void LoadState();
    void FetchIndex();
    // The index from one mirror, its signature checked when a key is set; throws when it fails.
    void FetchIndexFrom(const YString& mirror);
    // The body of a GET on the address; false when the request failed or answered no 2xx. A reply
    // of any status sets m_serverAnswered.
    bool FetchBody(const YString& url, int32_t redirectBudget, int64_t limit, std::string& body);
    void CreateDirectories();
    // The name joined below the download folder; refuses a symbolic link at any step below it.
    YString JoinBelow(const YString& name) const;
    // Creates the folder of a "Directory" entry step by step, never through a link.
    void CreateFolderBelow(const YString& name);
    // A folder itself (no link) that belongs to the user the program runs as.
    static bool IsOwnFolder(const YString& path);
    void ChooseStartMirror();
    // Throws Cancelled when the user cancelled.
    void DownloadFile(YXmlItem& file);
    // The body of a part whose digest matched, trying mirror after mirror; false after the last
    // attempt failed.
    bool FetchPart(const YString& fileId, const YXmlItem& part, std::string& body);
    void SaveProgress(YXmlItem& file, int32_t partIndex, int64_t partSize);
    // Lets the window answer; throws Cancelled once the user confirmed Cancel.
    void KeepAnswering();
    void Pause(int32_t milliseconds);
    void RemoveFolderIfEmpty();
    void SaveState();
    void ReportSpeed(int64_t bytes, uint32_t startTicks, int64_t storedSoFar);
    void OfferInstaller();
    // The program to start: the first suitable file in the download folder, or empty.
    YString FindInstaller(const YXmlItem* signedIndex) const;
    // The index as the mirror signed it, read from the copy kept beside the state and verified
    // again; throws when it does not verify.
    void LoadSignedIndex(YXmlItem& index) const;
    // The entry of the signed index that names the file, or null.
    static const YXmlItem* FindListedFile(const YXmlItem& signedIndex, const YString& name);
    // Whether the file's digest is still the one the signed index lists.
    bool MatchesSignedDigest(const YXmlItem& signedIndex, const YString& name) const;

    [[noreturn]] static void Fail(const char* text);
    [[noreturn]] static void Fail(const char* text, const YString& argument);
    YString Translate(const char* text) const;
    uint32_t Ticks() const;

    YString m_programPath;
    YDownloaderView& m_view;
    YProgramLauncher& m_launcher;
    std::function<uint32_t()> m_ticks;
    std::function<void(int32_t)> m_pause;

    YString m_id;
    std::string m_publicKey; // empty: no signature is asked for
    std::vector<YString> m_mirrors;
    YString m_folder;
    YString m_statePath;
    std::unique_ptr<YXmlItem> m_state;
    size_t m_mirror;
    int64_t m_size;
    int64_t m_downloaded;
    double m_speedSum;
    int32_t m_speedCount;
    // The download folder did not exist before this run.
    bool m_madeFolder;
    // Files are being downloaded: a later run resumes from what is stored.
    bool m_resumable;
    // A part or a file kept failing on the servers: starting again later may well succeed.
    bool m_serversFailed;
    // The file that kept failing was set back to its first part: nothing of it is resumed.
    bool m_fileRestarts = false;
    // A server sent a reply since the last reset: a failure since then is no lost connection.
    bool m_serverAnswered = false;
};

// Downloads as described by the stream (positioned at its start) into the download folder of the
// program at programPath, and starts the installer with the system's launcher. A stream that is
// no description throws YException; every later failure is shown through the view.
YWebDownloader::Outcome YRunWebDownloader(YStream& description, const YString& programPath,
                                          YDownloaderView& view);
