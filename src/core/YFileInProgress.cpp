#include "core/YFileInProgress.h"

#include <condition_variable>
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

} // namespace

YFileInProgress::YFileInProgress()
{
    Files& files = TheFiles();
    std::unique_lock<std::mutex> hold(files.mutex);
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

void YFileInProgress::EndProcess(int code, std::chrono::milliseconds bound)
{
    Files& files = TheFiles();
    std::unique_lock<std::mutex> hold(files.mutex);
    files.ending = true;
    files.changed.wait_for(hold, bound, [&] { return files.inProgress == t_ownInProgress; });
    std::fflush(stderr);
    // With the lock still held: no file starts before the end.
    std::_Exit(code);
}
