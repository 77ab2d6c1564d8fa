// An end of the process that the program cannot put off (its display went, a walk failed, a
// signal asked for it) comes between two written files, never in the middle of one: a writer holds
// a YFileInProgress while its work is incomplete, and YFileInProgress::EndProcess waits for it. A
// long piece of work (an installation's copy) asks IsEnding as it goes, stops and takes back what
// it wrote before it lets go.
#pragma once

#include <chrono>

class YFileInProgress
{
public:
    // Waits for ever while the process is ending: no file starts then (unless the thread holds one
    // already: its work finishes what it began).
    YFileInProgress();
    ~YFileInProgress();
    YFileInProgress(const YFileInProgress&) = delete;
    YFileInProgress& operator=(const YFileInProgress&) = delete;

    // Ends the process with the code once no other thread has a file in progress, or when the
    // bound has passed (a writer that waits for a lock the ending thread holds). A file of the
    // calling thread is not waited for. Static destructors do not run: other threads still work.
    [[noreturn]] static void EndProcess(int code, std::chrono::milliseconds bound);
    // Whether an end is waiting: work that holds a YFileInProgress stops at its next step.
    static bool IsEnding() noexcept;
    // From now on SIGTERM, SIGINT and SIGHUP (those not ignored when the program started) end the
    // process as EndProcess does, then by the signal itself, so that the caller sees it.
    static void EndOnSignals();
    // EndProcess, ending by the signal's default action instead of an exit code.
    [[noreturn]] static void EndProcessBySignal(int signal, std::chrono::milliseconds bound);

private:
    // Takes the lock for good once no other thread has work in progress or the bound passed.
    static void WaitForTheEnd(std::chrono::milliseconds bound);
};
