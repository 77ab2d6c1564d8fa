// The installer's module. One program is setup wizard, uninstaller, update manager, update setup,
// web downloader and checksum tool: Run chooses the mode from the arguments, from the payload
// appended to the program file and from what lies beside it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/YString.h"
#include "installer/YInstallerWindows.h"
#include "io/YLargeResourceLibrary.h"
#include "io/YModule.h"
#include "io/YStdFileStream.h"
#include "windowing/YWindowsModule.h"

class YSfx;
class YStream;

class YSetupApplication : public YWindowsModule
{
public:
    // Attempts at replacing the setup program before the failure is reported, and the wait
    // between two of them.
    static constexpr int32_t ReplaceAttempts = 10;
    static constexpr int32_t ReplaceWaitMilliseconds = 1000;

    YSetupApplication();
    ~YSetupApplication() override;

    // The exit code of a mode that failed and said why: an installation that failed, no display
    // for the mode's window, no product, an update that was refused or failed, a download that
    // ended on a failure.
    static constexpr int32_t FailureCode = 1;
    // The exit code of a mode that the user left (Exit, Cancel) before its work completed: nothing
    // failed, but nothing was done either.
    static constexpr int32_t CancelCode = 2;

    // The exit code: 0 when the mode's work completed, FailureCode when it failed, CancelCode when
    // the user left it first, -1 when the user declines to install from a damaged "setup.dat".
    int32_t Run() override;

    // The wizard, and the update manager after it when the definition asks for updates.
    YRunOutcome RunWizard();
    // Installs an update into an existing installation and replaces its setup program.
    YRunOutcome RunUpdateSetup();
    // The web downloader on a download description; 0 once every file is there, FailureCode when
    // the download failed, CancelCode when the user cancelled it.
    int32_t RunDownloader(YStream& description);

    // Writes the source's bytes as the setup program at the target: the old file is replaced
    // only once the new one is complete, and the result may be run.
    static void ReplaceSetupProgram(YStream& source, const YString& target);
    // What the user is told when the setup program could not be replaced, its path named once.
    static YString SetupProgramNotReplaced(const YString& target, const YString& reason);

    // Tests: the wait between replacement attempts. Empty: the thread sleeps.
    std::function<void(int32_t milliseconds)> sleeper;

    YSfx* payloadStream;
    YStdFileStream setupDataStream;
    YStream* archive;
    YLargeResourceLibrary container;

private:
    class WindowsScope;

    // The mode the arguments and the files beside the program choose, and its result.
    int32_t RunChosenMode();
    bool IsArgument(const char* word) const;
    YString ProgramFolder() const;
    // The checksum tool of "md5 [file]"; false, after the box, when the file could not be read or
    // its checksum file written.
    bool RunChecksumTool();
    // False when "setup.dat" does not match its checksum file and the user declines to go on.
    bool CheckSetupData();
    // The installed copy: uninstaller, update manager or replacement of the setup program; the
    // exit code.
    int32_t RunInstalledCopy();
    static int32_t ExitCode(YRunOutcome outcome);
    // False, after the box, when the setup program could not be replaced.
    bool ReplaceOwnSetupProgram();
    // Gives -1 when the user declined a damaged "setup.dat", and the downloader's result.
    int32_t RunInstaller(bool hasPayload);
    // The folder of the installation to update, asked of the user when none is found.
    YString FindInstallation(const YString& productName);
    // The mode's final step: the installation's setup program becomes this program without payload.
    // Throws, with the reason, when it could not.
    void ReplaceInstalledSetup(const YString& installation);
    void Wait(int32_t milliseconds);

    std::unique_ptr<YSfx> m_sfx;
    // The framework's dialogs answer the message service's forms in this run.
    bool m_dialogsServe = false;
};
