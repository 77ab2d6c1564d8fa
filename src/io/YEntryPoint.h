// The program's entry: prepares the process, creates the module, hands it the arguments, runs it
// and turns its outcome into the exit code.
#pragma once

#include <cstdint>

#include "core/YString.h"
#include "io/YModule.h"

// A system root that is no absolute path of a folder: the run is refused, as a mode refuses what
// it cannot work on, before anything runs.
inline constexpr int32_t YUnusableSandboxRootCode = 1;

// The arguments are argv[1..] in UTF-8; with none the list holds the program's own path. Gives
// Run's result, YUnusableSandboxRootCode after its refusal, or -1 after a failure has been shown.
int32_t YEntryPoint(int argc, const char* const* argv, YModuleFactory factory);

// A YException's message in a warning box with the system's default caption.
void YShowExceptionBox(const YString& message);
// "Fatal exception occurred. Please contact the developer." in the same kind of box.
void YShowFatalErrorBox();
