// The installer's run method: mode choice, the checksum tool, the integrity check of "setup.dat",
// the installed copy's modes, the wizard and the downloader.
#include "installer/YSetupApplication.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "installer/InstallerTexts.h"
#include "installer/RunModeTexts.h"
#include "installer/YInstallDefinition.h"
#include "installer/YInstallationFolders.h"
#include "installer/YInstallationHold.h"
#include "installer/YInstallerWindows.h"
#include "installer/YMessageDownloaderView.h"
#include "installer/YProgressDownloaderView.h"
#include "installer/YWebDownloader.h"
#include "installer/YWindowSystemChoice.h"
#include "io/IoTexts.h"
#include "io/YAtomicFile.h"
#include "io/YClipboard.h"
#include "io/YFile.h"
#include "io/YMD5Stream.h"
#include "io/YMessageService.h"
#include "io/YSfx.h"
#include "lists/YDialogResponder.h"
#include "styles/YStyle.h"
#include "widgets/YUIScript.h"
#include "widgets/YUIScriptRunner.h"
#include "windowing/YOffscreenDisplay.h"
#include "windowing/YWindowSystem.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YWindows.h"
#include "xml/YXmlItem.h"

namespace T = RunModeTexts;

namespace {

constexpr int32_t IntegrityBlock = 1048576;

// Ends the progress report however the work between ends.
class ProgressScope
{
public:
    ProgressScope() { YMessageService::BeginProgress(YString(), 1); }
    ~ProgressScope() { Close(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    void Close()
    {
        if (m_open) {
            m_open = false;
            YMessageService::EndProgress();
        }
    }

private:
    bool m_open = true;
};

// Whether an answers file for the message service is named: its answers then serve even while
// windows run, so that scripted console and window runs answer alike.
bool HasMessageScript()
{
    const char* script = std::getenv(IoTexts::MessageScriptVariable);
    return script != nullptr && *script != 0;
}

// Holds the installation whose record lies in the folder, as the uninstaller takes it, for a write
// of its setup program; false, after the message, when this run may not change it.
bool HoldInstallation(YInstallationHold& hold, const YString& folder)
{
    hold.Lock(folder);
    try {
        YXmlItem state;
        YInstallDefinition::LoadTrustedState(hold.GetFolder(), state);
        hold.CheckRecord(state, YInstallationHold::Use::Change);
        return true;
    } catch (const YException& refused) {
        // Nothing of a refused run stays in the folder while its box shows.
        hold.Release();
        YMessageService::ShowError(refused.GetMessage());
        return false;
    }
}

} // namespace

// The global windows object on the chosen window system for the run, deleted at its end; on the
// offscreen system with a walk script, the runner that drives the run from it.
class YSetupApplication::WindowsScope
{
public:
    explicit WindowsScope(YSetupApplication& application) : m_application(application)
    {
        YWindowSystemPick pick = YPickWindowSystem();
        YInstallerWindows::SetDisplayFailure(pick.failure);
        const YWindowSystemChoice choice = pick.choice;
        if (choice == YWindowSystemChoice::Console) {
            return;
        }
        std::vector<YUIScript::Step> steps;
        YUIScriptRunner::Options options;
        const auto walk = choice == YWindowSystemChoice::Offscreen
                              ? YUIScriptRunner::ReadFromEnvironment(steps, options)
                              : YUIScriptRunner::Request::None;
        if (walk == YUIScriptRunner::Request::Refused) {
            m_refused = true;
            return;
        }
        CreateWindows(std::move(pick.system));
        if (m_application.CreatedWindows() &&
            YDialogsServeForms(choice, walk == YUIScriptRunner::Request::Ready, HasMessageScript())) {
            m_dialogs = std::make_unique<YDialogResponder>(YMessageService::Current());
            m_previousResponder = YMessageService::SetResponder(m_dialogs.get());
            m_application.m_dialogsServe = true;
        }
        if (walk == YUIScriptRunner::Request::Ready) {
            StartRunner(std::move(steps), std::move(options));
        }
    }
    ~WindowsScope()
    {
        m_runner.reset();
        if (m_dialogs) {
            m_application.m_dialogsServe = false;
            YMessageService::SetResponder(m_previousResponder);
            m_dialogs.reset();
        }
        m_application.DeleteWindows();
    }
    WindowsScope(const WindowsScope&) = delete;
    WindowsScope& operator=(const WindowsScope&) = delete;

    // The walk script could not be used: nothing may run.
    bool IsRefused() const noexcept { return m_refused; }
    // The run's result, or the walk's when steps were left.
    int32_t Finish(int32_t result) { return m_runner ? m_runner->Finish(result) : result; }

private:
    void CreateWindows(std::unique_ptr<YWindowSystem> system)
    {
        try {
            // No style of its own: the windows take the built-in default style.
            m_application.CreateWindows(nullptr, std::move(system));
        } catch (const YException& failure) {
            // The console forms serve, and the windows' message says why.
            YInstallerWindows::SetDisplayFailure(failure.GetMessage());
        }
    }

    void StartRunner(std::vector<YUIScript::Step> steps, YUIScriptRunner::Options options)
    {
        YWindows* windows = m_application.CreatedWindows() ? YGetWindows() : nullptr;
        auto* offscreen =
            windows != nullptr ? dynamic_cast<YWindowSystemOffscreen*>(windows->GetWindowSystem()) : nullptr;
        if (offscreen == nullptr) {
            // No windows yet: the walk answers the forms on a display of its own.
            m_ownDisplay = std::make_unique<YOffscreenDisplay>();
        }
        m_runner = std::make_unique<YUIScriptRunner>(
            std::move(steps), offscreen != nullptr ? offscreen->GetDisplay() : *m_ownDisplay, options);
        m_runner->Start();
    }

    YSetupApplication& m_application;
    bool m_refused = false;
    std::unique_ptr<YOffscreenDisplay> m_ownDisplay;
    std::unique_ptr<YDialogResponder> m_dialogs;
    YMessageResponder* m_previousResponder = nullptr;
    std::unique_ptr<YUIScriptRunner> m_runner;
};

YSetupApplication::YSetupApplication() : payloadStream(nullptr), archive(nullptr) {}

YSetupApplication::~YSetupApplication() = default;

bool YSetupApplication::IsArgument(const char* word) const
{
    return arguments.GetCount() > 0 && YString::CompareNoCase(arguments[0], YString(word)) == 0;
}

YString YSetupApplication::ProgramFolder() const
{
    return YFile::GetDirectoryPart(path);
}

int32_t YSetupApplication::Run()
{
    // Asked for the usage: nothing else runs, whatever lies beside the program.
    for (const char* word : T::HelpWords) {
        if (IsArgument(word)) {
            std::fputs(T::Usage, stdout);
            return 0;
        }
    }
    // Before anything is written: the remembered folders, the installation, its record and entries.
    YInstallationFolders::UseModesOfAnInstallationForAllUsers();
    WindowsScope windows(*this);
    if (windows.IsRefused())
        return YUIScript::MalformedCode;
    return windows.Finish(RunChosenMode());
}

int32_t YSetupApplication::RunChosenMode()
{
    if (IsArgument(T::Md5Word))
        return RunChecksumTool() ? 0 : FailureCode;
    int32_t result = 0;
    try {
        YFile::SetCurrentDirectory(ProgramFolder());
        m_sfx = std::make_unique<YSfx>(path);
        payloadStream = m_sfx.get();
        const bool hasPayload = payloadStream->IsOpen();
        if (!hasPayload &&
            YFile::Exists(YFile::Combine(ProgramFolder(), YString(InstallerTexts::StateFileName))))
            result = RunInstalledCopy();
        else
            result = RunInstaller(hasPayload);
    } catch (const YException&) {
        // Whatever went wrong, the user can do one thing about it.
        YMessageService::ShowError(YTranslate(T::InstallerCorrupt));
        result = FailureCode;
    }
    archive = nullptr;
    payloadStream = nullptr;
    m_sfx.reset();
    return result;
}

bool YSetupApplication::RunChecksumTool()
{
    try {
        console.WriteLine(YString(T::GenerateMd5));
        const YString file = arguments.GetCount() >= 2 ? arguments[1] : YString(T::SetupDataName);
        console.WriteLine(file);
        YStdFileStream source(file, YStdFileStream::OpenRead);
        console.WriteLine(YString(T::Processing));
        YMD5Stream digest(0);
        {
            ProgressScope progress;
            YMessageService::ReportProgress(0, 0, 1, YTranslate(T::GeneratingMd5));
            source.CopyTo(digest);
            digest.Finish();
        }
        const YString text = digest.GetDigestText();
        console.WriteLine(YString::Concat(YString(T::ResultingHash), text));
        YStdFileStream checksum(YString::Concat(file, YString(T::ChecksumSuffix)),
                                YStdFileStream::OpenCreate | YStdFileStream::OpenReadWrite);
        checksum.WriteLine(text);
        checksum.Close();
        YClipboard::SetText(text);
        YString shown = text;
        YMessageService::PromptText(YTranslate(T::GenerateMd5), YString(T::ResultingMd5HashIs), shown);
    } catch (const YException& failure) {
        YMessageService::ShowError(failure.GetMessage());
        return false;
    }
    return true;
}

bool YSetupApplication::CheckSetupData()
{
    try {
        const YString folder = ProgramFolder();
        YStdFileStream file(YFile::Combine(folder, YString(T::SetupDataChecksumName)),
                            YStdFileStream::OpenRead);
        const YString expected = file.ReadLine();
        file.Open(YFile::Combine(folder, YString(T::SetupDataName)), YStdFileStream::OpenRead);
        const double size = static_cast<double>(file.GetSize());
        const YString info = YTranslate(T::CheckingIntegrity);
        YMD5Stream digest(0);
        {
            ProgressScope progress;
            YMessageService::ReportProgress(0, 0, size, info);
            std::vector<uint8_t> block(IntegrityBlock);
            file.Seek(0, YStream::FromStart);
            for (;;) {
                const int32_t got = file.Read(block.data(), IntegrityBlock);
                if (got <= 0)
                    break;
                digest.Write(block.data(), got);
                YMessageService::ReportProgress(0, static_cast<double>(file.GetPosition()), size, info);
            }
        }
        digest.Finish();
        if (YString::CompareNoCase(digest.GetDigestText(), expected) != 0)
            return YMessageService::AskQuestion(YTranslate(T::CorruptQuestion));
    } catch (const YException&) {
        // No checksum file, an empty one or no "setup.dat": nothing to check against.
    } catch (...) {
        YReportSystemException(YString(T::NoMd5Available));
    }
    return true;
}

int32_t YSetupApplication::RunInstalledCopy()
{
    if (IsArgument(T::UpdateWord)) {
        try {
            return ExitCode(YRunUpdateInstaller());
        } catch (const YException& failure) {
            // The update manager's own failure (no server, a bad index, no usable state), not a
            // damaged installer.
            YMessageService::ShowError(failure.GetMessage());
            return FailureCode;
        }
    }
    if (IsArgument(T::UpdateSetupWord) ||
        YString::CompareNoCase(YFile::GetFileNameWithoutExtension(path), YString(T::UpdateSetupWord)) == 0) {
        return ReplaceOwnSetupProgram() ? 0 : FailureCode;
    }
    try {
        return ExitCode(YInstallerWindows::Current().RunUninstaller());
    } catch (const YException& failure) {
        // A state that names no product or folder: its own message, not a damaged installer.
        YMessageService::ShowError(failure.GetMessage());
        return FailureCode;
    }
}

int32_t YSetupApplication::ExitCode(YRunOutcome outcome)
{
    switch (outcome) {
    case YRunOutcome::Completed:
        return 0;
    case YRunOutcome::Left:
        return CancelCode;
    case YRunOutcome::Failed:
        break;
    }
    return FailureCode;
}

bool YSetupApplication::ReplaceOwnSetupProgram()
{
    const YString target =
        YFile::Combine(ProgramFolder(), YString::Concat(YString(T::SetupProgramName),
                                                        YString(InstallerTexts::ExecutableExtension)));
    YInstallationHold hold;
    if (!HoldInstallation(hold, ProgramFolder()))
        return false;
    YString reason;
    // Bounded: a setup program that stays in the way is reported instead of waited for forever.
    for (int32_t attempt = 1; attempt <= ReplaceAttempts; ++attempt) {
        try {
            YStdFileStream source(path, YStdFileStream::OpenRead);
            ReplaceSetupProgram(source, target);
            return true;
        } catch (const YException& failure) {
            reason = failure.GetMessage();
        }
        if (attempt < ReplaceAttempts)
            Wait(ReplaceWaitMilliseconds);
    }
    YMessageService::ShowError(SetupProgramNotReplaced(target, reason));
    return false;
}

YString YSetupApplication::SetupProgramNotReplaced(const YString& target, const YString& reason)
{
    // The file system's own words for this file ("File "…" could not be replaced: <why>."): said
    // once, of the setup program.
    const YString fileText =
        (YFormatter(YTranslate(YString(IoTexts::FileCouldNotBeReplacedBecause), YString::Empty))
         << target << YString())
            .ToString();
    const int32_t reasonAt = fileText.GetLength() - 1;
    if (reasonAt > 0 && reason.GetLength() > reasonAt &&
        reason.Mid(0, reasonAt) == fileText.Mid(0, reasonAt)) {
        YFormatter message(YTranslate(T::SetupProgramNotReplacedFor));
        message << target << reason.Mid(reasonAt, reason.GetLength() - reasonAt);
        return message.ToString();
    }
    if (reason.ToStdU16().find(target.ToStdU16()) != std::u16string::npos) {
        YFormatter message(YTranslate(T::SetupProgramNotReplacedBecause));
        message << reason;
        return message.ToString();
    }
    YFormatter message(YTranslate(T::SetupProgramNotReplaced));
    message << target << reason;
    return message.ToString();
}

void YSetupApplication::ReplaceSetupProgram(YStream& source, const YString& target)
{
    YAtomicFile file(target, YAtomicFile::Content::Program);
    source.CopyTo(file.GetStream());
    file.Commit();
}

void YSetupApplication::Wait(int32_t milliseconds)
{
    if (sleeper)
        sleeper(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int32_t YSetupApplication::RunInstaller(bool hasPayload)
{
    archive = payloadStream;
    if (!hasPayload) {
        if (!YFile::Exists(YFile::Combine(ProgramFolder(), YString(T::SetupDataName)))) {
            // A plain setup program has nothing to install; one with bytes after its image lost the
            // trailer of its payload (cut short, or something appended).
            YMessageService::ShowError(YTranslate(m_sfx->IsDamaged() ? T::InstallerCorrupt : T::NoProduct));
            return FailureCode;
        }
        if (!CheckSetupData())
            return -1;
        try {
            setupDataStream.Open(YFile::Combine(ProgramFolder(), YString(T::SetupDataName)),
                                 YStdFileStream::OpenRead);
        } catch (const YException&) {
            throw YException(YString::Empty, YTranslate(T::CannotLoadDefinition), 0);
        }
        archive = &setupDataStream;
    }
    try {
        container.Open(*archive);
    } catch (const YException&) {
        // Not a container: a download description.
        archive->Seek(0, YStream::FromStart);
        return RunDownloader(*archive);
    }
    if (container.GetIndexRoot().HasSubItem(YString(T::UpdateInformationElement))) {
        try {
            return ExitCode(RunUpdateSetup());
        } catch (const YException& failure) {
            YMessageService::ShowError(failure.GetMessage());
            return FailureCode;
        }
    }
    try {
        return ExitCode(RunWizard());
    } catch (const YException& failure) {
        // The wizard's own failure, not a damaged installer.
        YMessageService::ShowError(failure.GetMessage());
        return FailureCode;
    }
}

YRunOutcome YSetupApplication::RunWizard()
{
    const YWizardRun wizard = YInstallerWindows::Current().RunSetupWizard(container);
    const YString& installedSetup = wizard.installedSetup;
    YXmlItem& root = container.GetIndexRoot();
    const bool updatesWanted = root.HasAttribute(YString(T::UpdateAddressAttribute)) &&
                               root.GetOrAddSubItem(YString(T::ExecuteUpdateElement))
                                       ->GetAttribute(YString(InstallerTexts::EnabledAttribute), YString("1"))
                                       .ToInt64(10) != 0 &&
                               !installedSetup.IsEmpty();
    if (!updatesWanted)
        return wizard.outcome;
    const YString folder = YFile::GetDirectoryPart(installedSetup);
    // Its uninstaller may have run while the last page showed: no record is no damage to mend.
    if (!YFile::Exists(YFile::Combine(folder, YString(InstallerTexts::StateFileName)))) {
        YMessageService::ShowError(
            (YFormatter(YTranslate(T::InstallationRemovedMeanwhile)) << folder).ToString());
        return wizard.outcome;
    }
    YFile::SetCurrentDirectory(folder);
    // The code tells the installation: a search for updates that failed (no server, a bad index)
    // says so in its own box, and the product is installed all the same.
    try {
        YRunUpdateInstaller();
    } catch (const YException& failure) {
        YMessageService::ShowError(failure.GetMessage());
    }
    return wizard.outcome;
}

int32_t YSetupApplication::RunDownloader(YStream& description)
{
    YWebDownloader::Outcome outcome = YWebDownloader::Outcome::Failed;
    if (m_dialogsServe) {
        YProgressDownloaderView view;
        outcome = YRunWebDownloader(description, path, view);
    } else {
        YMessageDownloaderView view;
        outcome = YRunWebDownloader(description, path, view);
    }
    switch (outcome) {
    case YWebDownloader::Outcome::Downloaded:
        return 0;
    case YWebDownloader::Outcome::Cancelled:
        return CancelCode;
    case YWebDownloader::Outcome::Failed:
        break;
    }
    return FailureCode;
}
