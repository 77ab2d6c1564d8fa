#include "core/YFileInProgress.h"

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// Never destroyed: the end may come while static objects go.
struct Files
{
    std::mutex mutex;
    std::condition_variable changed;
    int inProgress = 0;
    bool ending = false;
};

Files& TheFiles()
{
    static Files* files = new Files;
    return *files;
}

thread_local int t_ownInProgress = 0;
std::atomic<bool> g_ending{false};

} // namespace

YFileInProgress::YFileInProgress()
{
    Files& files = TheFiles();
    std::unique_lock<std::mutex> hold(files.mutex);
    if (t_ownInProgress == 0)
        files.changed.wait(hold, [&] { return !files.ending; });
    ++files.inProgress;
    ++t_ownInProgress;
}

YFileInProgress::~YFileInProgress()
{
    Files& files = TheFiles();
    std::lock_guard<std::mutex> hold(files.mutex);
    --files.inProgress;
    --t_ownInProgress;
    files.changed.notify_all();
}

void YFileInProgress::WaitForTheEnd(std::chrono::milliseconds bound)
{
    Files& files = TheFiles();
    std::unique_lock<std::mutex> hold(files.mutex);
    files.ending = true;
    g_ending = true;
    files.changed.wait_for(hold, bound, [&] { return files.inProgress == t_ownInProgress; });
    std::fflush(stderr);
    // The lock stays held: no file starts before the end.
    hold.release();
}

void YFileInProgress::EndProcess(int code, std::chrono::milliseconds bound)
{
    WaitForTheEnd(bound);
    std::_Exit(code);
}

void YFileInProgress::EndProcessBySignal(int signal, std::chrono::milliseconds bound)
{
    WaitForTheEnd(bound);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);
}

bool YFileInProgress::IsEnding() noexcept
{
    return g_ending.load();
}
