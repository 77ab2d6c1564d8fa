// An end of the process that the program cannot put off (its display went, a walk failed, a
// signal asked for it) comes between two written files, never in the middle of one: a writer holds
// a YFileInProgress while its work is incomplete, and YFileInProgress::EndProcess waits for it. A
// long piece of work (an installation's copy) asks IsEnding as it goes, stops and takes back what
// it wrote before it lets go.
#pragma once

#include <chrono>
#include <functional>
#include <string>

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
    // EndProcess from whichever thread asks: on one that holds a file in progress itself (its
    // work's own box), the end goes to a thread of its own and the call returns, so that the work
    // stops and takes back what it wrote before the process ends.
    static void EndProcessOrHandOver(int code, std::chrono::milliseconds bound);
    // Whether an end is waiting: work that holds a YFileInProgress stops at its next step.
    static bool IsEnding() noexcept;
    // Blocks for ever once an end has begun: the thread that ends the process gives its code, and
    // the program's own return must not end it first, with work still being taken back.
    static void StayWhileEnding();
    // Whether the calling thread holds a YFileInProgress: an end it asked for could not wait for it.
    static bool IsHeldByThisThread() noexcept;
    // From now on SIGTERM, SIGINT and SIGHUP (those not ignored when the program started) end the
    // process as EndProcess does, then by the signal itself, so that the caller sees it.
    static void EndOnSignals();
    // EndProcess, ending by the signal's default action instead of an exit code.
    [[noreturn]] static void EndProcessBySignal(int signal, std::chrono::milliseconds bound);
    // The file's device and number, as the end compares them with what the path leads to.
    struct Identity
    {
        unsigned long long device = 0;
        unsigned long long number = 0;

        bool operator==(const Identity& other) const noexcept
        {
            return device == other.device && number == other.number;
        }
    };
    // The file open at the descriptor goes when the process is ended as above, once the work in
    // progress has stopped: a lock file or a temporary held until then would otherwise stay. Only
    // while the path still leads to that file: one removed or renamed meanwhile, and another
    // holder's new file under that name, stays. The end keeps a descriptor of its own open until
    // the file is taken back: no later file can take the identity of one it holds. Gives the
    // file's identity, by which its holder names it to the end from then on.
    static Identity RemoveAtEnd(const std::string& path, int descriptor);
    // Takes that file back from the end; false when the end has removed it already. Another
    // holder's file of the same path in this process stays registered.
    static bool ForgetAtEnd(const std::string& path, Identity identity);
    // Takes it back from the end and removes it now, while the path still leads to it.
    static void RemoveHeldFile(const std::string& path, Identity identity);
    // The folder at the path (made by this run's own mkdir, just now) goes when the process is
    // ended as above, after the files, the one registered last first; only while the path still
    // leads to it and it is empty: a folder put in its place, or one that holds anything by then,
    // stays. It is held open until then, as a file above.
    static void RemoveFolderAtEnd(const std::string& path);
    // The same for the folder open at the descriptor, held from its own mkdir on: the end takes the
    // descriptor over (-1: nothing is registered).
    static void RemoveFolderAtEnd(const std::string& path, int held);
    // Takes the folders of that path back from the end: their maker removes them itself from now.
    static void ForgetFolderAtEnd(const std::string& path);
    // Takes them back and removes the one registered now, while the path still leads to it and it
    // is empty.
    static void RemoveHeldFolder(const std::string& path);
    // Whether the path leads to the file open at the descriptor (not through a link).
    static bool IsStillNamed(const std::string& path, int descriptor) noexcept;
    // The same for a file known by its identity, once its descriptor is closed.
    static bool IsStillNamed(const std::string& path, Identity identity) noexcept;
    // The identity of the file open at the descriptor; a zero number when it cannot be had.
    static Identity IdentityOf(int descriptor) noexcept;

    // While it lives, its call is made once the end has begun (at once, when it has begun already):
    // a thread that waits for what nobody will give any more (an answer to a box) is woken to give
    // up. The call runs on the ending thread and must not wait.
    class Wake
    {
    public:
        explicit Wake(std::function<void()> call);
        ~Wake();
        Wake(const Wake&) = delete;
        Wake& operator=(const Wake&) = delete;

    private:
        std::function<void()> m_call;
    };

private:
    // A descriptor of the end's own for the open file (close-on-exec); -1 when none can be had.
    static int HoldOpen(int descriptor) noexcept;
    // The folder that the path itself leads to (not through a link), held open; else -1.
    static int HoldFolder(const std::string& path) noexcept;
    static void LetGo(int held) noexcept;
    // Removes the file or the empty folder at the path while it is the one held open.
    static void RemoveWhileStillNamed(const std::string& path, int held) noexcept;
    static void RemoveFolderWhileStillNamed(const std::string& path, int held) noexcept;
    // Takes the lock for good once no other thread has work in progress or the bound passed.
    static void WaitForTheEnd(std::chrono::milliseconds bound);
    // Then removes the files and folders registered for the end (RemoveAtEnd, RemoveFolderAtEnd).
    static void RemoveTheHeldFiles();
};
