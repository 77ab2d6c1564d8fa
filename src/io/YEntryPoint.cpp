// The program's entry point and its two failure reports.
#include "io/YEntryPoint.h"

#include "core/YFileInProgress.h"

#include <csignal>

#include "core/YException.h"
#include "core/YGlobals.h"
#include "io/IoTexts.h"
#include "io/YFile.h"
#include "io/YMessageService.h"
#include "io/YProcessorFeatures.h"

void YShowExceptionBox(const YString& message)
{
    // A box without caption text gets the system's default caption.
    YMessageService::ShowMessage(YMessageKind::Warning, IoTexts::CaptionError, message, YAnswerOk);
}

void YShowFatalErrorBox()
{
    YShowExceptionBox(IoTexts::FatalException);
}

namespace {

void FillArguments(YModule& module, int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i)
        module.arguments.Add(YString::FromUtf8(argv[i] != nullptr ? argv[i] : ""));
    if (module.arguments.GetCount() == 0)
        module.arguments.Add(YGetProgramFilePath());
}

} // namespace

int32_t YEntryPoint(int argc, const char* const* argv, YModuleFactory factory)
{
    // The globals were set up before main; asking for their record keeps their start-up linked
    // into every program that has an entry point.
    static_cast<void>(YGlobals::StartupRecord());
    // Past a file-size limit a write fails with its error, which names the file, instead of
    // ending the process half-way through it.
    std::signal(SIGXFSZ, SIG_IGN);
    // A request to end (SIGTERM, SIGINT, SIGHUP) lets the work under way take back what it wrote.
    YFileInProgress::EndOnSignals();
    try {
        // Before anything is written: a mistyped trial root must not reach the real folders.
        YFile::CheckSandboxRoot();
    } catch (const YException& failure) {
        YShowExceptionBox(failure.GetMessage());
        return YUnusableSandboxRootCode;
    }
    try {
        YDetectProcessorFeatures();
        factory();
        YModule* module = YGetModuleInstance();
        if (module == nullptr)
            return -1;
        try {
            FillArguments(*module, argc, argv);
            module->Initialize();
            const int32_t result = module->Run();
            YFileInProgress::StayWhileEnding();
            YReleaseModuleInstance();
            return result;
        } catch (const YException& failure) {
            YShowExceptionBox(failure.GetMessage());
            YReleaseModuleInstance();
            return -1;
        }
    } catch (...) {
        // The module stays as it is: after an unknown failure its destructor is no safer to run.
        YShowFatalErrorBox();
        return -1;
    }
}
