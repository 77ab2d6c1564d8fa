// The program's entry: prepares the process, creates the module, hands it the arguments, runs it
// and turns its outcome into the exit code.
#pragma once

#include <cstdint>

#include "core/YString.h"
#include "io/YModule.h"

// The arguments are argv[1..] in UTF-8; with none the list holds the program's own path. Gives
// Run's result, or -1 after a failure has been shown.
int32_t YEntryPoint(int argc, const char* const* argv, YModuleFactory factory);

// A YException's message in a warning box with the system's default caption.
void YShowExceptionBox(const YString& message);
// "Fatal exception occurred. Please contact the developer." in the same kind of box.
void YShowFatalErrorBox();
