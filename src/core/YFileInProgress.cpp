#include "core/YFileInProgress.h"

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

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

// The wakes to call when the end begins; a wake's end waits for its call under way.
struct Wakes
{
    std::mutex mutex;
    std::set<const std::function<void()>*> calls;
};

Wakes& TheWakes()
{
    static Wakes* wakes = new Wakes;
    return *wakes;
}

// What the end removes, each held open: an identity that no later file or folder can take.
struct Held
{
    YFileInProgress::Identity identity;
    int descriptor = -1;
};

// The files the end removes, each with the file its path led to when it was registered; then the
// folders, in the order they were registered.
struct Removals
{
    std::mutex mutex;
    std::multimap<std::string, Held> files;
    std::vector<std::pair<std::string, int>> folders;
};

Removals& TheRemovals()
{
    static Removals* removals = new Removals;
    return *removals;
}

void CallTheWakes()
{
    Wakes& wakes = TheWakes();
    std::lock_guard<std::mutex> hold(wakes.mutex);
    for (const std::function<void()>* call : wakes.calls)
        (*call)();
}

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
    hold.unlock();
    CallTheWakes();
    hold.lock();
    files.changed.wait_for(hold, bound, [&] { return files.inProgress == t_ownInProgress; });
    std::fflush(stderr);
    // The lock stays held: no file starts before the end.
    hold.release();
}

void YFileInProgress::RemoveTheHeldFiles()
{
    Removals& removals = TheRemovals();
    std::lock_guard<std::mutex> hold(removals.mutex);
    for (const auto& [path, held] : removals.files)
        RemoveWhileStillNamed(path, held.descriptor);
    removals.files.clear();
    // A folder made inside another goes first.
    for (auto folder = removals.folders.rbegin(); folder != removals.folders.rend(); ++folder)
        RemoveFolderWhileStillNamed(folder->first, folder->second);
    removals.folders.clear();
}

void YFileInProgress::EndProcess(int code, std::chrono::milliseconds bound)
{
    WaitForTheEnd(bound);
    RemoveTheHeldFiles();
    std::_Exit(code);
}

void YFileInProgress::EndProcessOrHandOver(int code, std::chrono::milliseconds bound)
{
    if (IsHeldByThisThread()) {
        std::thread([code, bound] { EndProcess(code, bound); }).detach();
        return;
    }
    EndProcess(code, bound);
}

void YFileInProgress::EndProcessBySignal(int signal, std::chrono::milliseconds bound)
{
    WaitForTheEnd(bound);
    RemoveTheHeldFiles();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);
}

void YFileInProgress::StayWhileEnding()
{
    if (!g_ending.load())
        return;
    // The ending thread holds this lock until the process ends.
    Files& files = TheFiles();
    std::unique_lock<std::mutex> hold(files.mutex);
    for (;;)
        files.changed.wait(hold);
}

namespace {

// The registration of that file under that path; end() when there is none.
std::multimap<std::string, Held>::iterator Find(Removals& removals, const std::string& path,
                                                YFileInProgress::Identity identity)
{
    const auto [first, last] = removals.files.equal_range(path);
    for (auto at = first; at != last; ++at) {
        if (at->second.identity == identity)
            return at;
    }
    return removals.files.end();
}

} // namespace

YFileInProgress::Identity YFileInProgress::RemoveAtEnd(const std::string& path, int descriptor)
{
    const Identity identity = IdentityOf(descriptor);
    // Without a descriptor of its own the end could not tell the file from a later one: it stays.
    const int held = HoldOpen(descriptor);
    if (held < 0)
        return identity;
    Removals& removals = TheRemovals();
    std::lock_guard<std::mutex> hold(removals.mutex);
    removals.files.emplace(path, Held{identity, held});
    return identity;
}

bool YFileInProgress::ForgetAtEnd(const std::string& path, Identity identity)
{
    Removals& removals = TheRemovals();
    std::lock_guard<std::mutex> hold(removals.mutex);
    const auto found = Find(removals, path, identity);
    if (found == removals.files.end())
        return false;
    LetGo(found->second.descriptor);
    removals.files.erase(found);
    return true;
}

void YFileInProgress::RemoveHeldFile(const std::string& path, Identity identity)
{
    Removals& removals = TheRemovals();
    std::lock_guard<std::mutex> hold(removals.mutex);
    const auto found = Find(removals, path, identity);
    if (found == removals.files.end())
        return;
    RemoveWhileStillNamed(path, found->second.descriptor);
    LetGo(found->second.descriptor);
    removals.files.erase(found);
}

void YFileInProgress::RemoveFolderAtEnd(const std::string& path)
{
    RemoveFolderAtEnd(path, HoldFolder(path));
}

void YFileInProgress::RemoveFolderAtEnd(const std::string& path, int held)
{
    if (held < 0)
        return;
    Removals& removals = TheRemovals();
    std::lock_guard<std::mutex> hold(removals.mutex);
    removals.folders.emplace_back(path, held);
}

namespace {

// Takes the folders of the path back from the end; the one registered last stays open for the
// caller (-1: none), the others are let go.
int TakeFolders(Removals& removals, const std::string& path, void (*letGo)(int) noexcept)
{
    int last = -1;
    std::erase_if(removals.folders, [&](const auto& folder) {
        if (folder.first != path)
            return false;
        if (last >= 0)
            letGo(last);
        last = folder.second;
        return true;
    });
    return last;
}

} // namespace

void YFileInProgress::ForgetFolderAtEnd(const std::string& path)
{
    Removals& removals = TheRemovals();
    std::lock_guard<std::mutex> hold(removals.mutex);
    LetGo(TakeFolders(removals, path, &LetGo));
}

void YFileInProgress::RemoveHeldFolder(const std::string& path)
{
    Removals& removals = TheRemovals();
    std::lock_guard<std::mutex> hold(removals.mutex);
    const int held = TakeFolders(removals, path, &LetGo);
    RemoveFolderWhileStillNamed(path, held);
    LetGo(held);
}

bool YFileInProgress::IsHeldByThisThread() noexcept
{
    return t_ownInProgress > 0;
}

bool YFileInProgress::IsEnding() noexcept
{
    return g_ending.load();
}

YFileInProgress::Wake::Wake(std::function<void()> call) : m_call(std::move(call))
{
    Wakes& wakes = TheWakes();
    std::lock_guard<std::mutex> hold(wakes.mutex);
    wakes.calls.insert(&m_call);
    // Made after the ending thread called the others: nobody else will call this one.
    if (g_ending.load())
        m_call();
}

YFileInProgress::Wake::~Wake()
{
    Wakes& wakes = TheWakes();
    std::lock_guard<std::mutex> hold(wakes.mutex);
    wakes.calls.erase(&m_call);
}
