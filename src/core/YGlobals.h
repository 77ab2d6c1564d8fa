// The framework's globals are set up in one fixed order before the program's entry point and taken
// down in the reverse order of registration after it returns.
#pragma once

#include <vector>

namespace YGlobals {

using ExitStep = void (*)();

// The names of the start-up steps in the order they ran.
const std::vector<const char*>& StartupRecord() noexcept;

// Registers a step that runs at exit before every step registered earlier. Only start-up steps
// register: a subsystem's teardown joins at its own place in the start-up order.
void RegisterExitStep(const char* name, ExitStep step);

// Called with each exit step's name just before the step runs; lets a test watch the exit.
void SetExitObserver(void (*observer)(const char* name)) noexcept;

} // namespace YGlobals
