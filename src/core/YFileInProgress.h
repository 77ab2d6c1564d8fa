// An end of the process that the program cannot put off (its display went) comes between two
// written files, never in the middle of one: a writer holds a YFileInProgress while its file is
// incomplete, and YFileInProgress::EndProcess waits for it.
#pragma once

#include <chrono>

class YFileInProgress
{
public:
    // Waits for ever while the process is ending: no file starts then.
    YFileInProgress();
    ~YFileInProgress();
    YFileInProgress(const YFileInProgress&) = delete;
    YFileInProgress& operator=(const YFileInProgress&) = delete;

    // Ends the process with the code once no other thread has a file in progress, or when the
    // bound has passed (a writer that waits for a lock the ending thread holds). A file of the
    // calling thread is not waited for. Static destructors do not run: other threads still work.
    [[noreturn]] static void EndProcess(int code, std::chrono::milliseconds bound);
};
