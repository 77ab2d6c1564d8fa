// What every program this process starts begins with. Signals this process ignores itself
// (SIGXFSZ from the entry point, so a file-size limit takes the disk-full path; SIGPIPE once a
// display is open) get their default action back, since an ignored signal stays ignored across
// exec; those its own caller had ignored (nohup, trap "") stay ignored, as the caller chose. No
// handler of this program runs in the child on the way (a signal there takes its default action),
// and the program begins with the signal mask this program was started with and with standard
// input, output and error as its only descriptors. The variables of a walk and the message
// service's script stay behind: the started program is no part of this program's walk, and
// offscreen without its script nobody could answer its windows, so it chooses its own window
// system. A program that sets its own umask for what it writes (root's installation for all users)
// starts others with the umask it was started with.
#pragma once

#include <sys/types.h>

#include <initializer_list>
#include <vector>

// Sets the umask of what this program writes itself; the programs it starts keep the one it was
// started with.
void YSetOwnUmask(mode_t mask);

// Another user a started program runs as: groups, then group, then user, so that none of root's
// rights is left.
struct YChildUser
{
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;
};

// Whether this process waits for a started program: one left to run is no child of this process,
// so that it never stays behind as a zombie once it ends.
enum class YChildEnd
{
    Waited,
    LeftToRun
};

// Starts the program (searched on PATH when `search`) in the folder (none: this one) with the
// signals above and the umask this program was started with, as the user when one is given. Gives
// the error number of the start, or 0 with the program's id in pid.
int YSpawnChild(pid_t& pid, const char* program, bool search, char* const arguments[],
                char* const environment[], const char* folder, const YChildUser* user = nullptr,
                YChildEnd end = YChildEnd::Waited);

// This process's environment for a started program, null-terminated: without the variables of a
// walk, nor those named. The entries point into the environment.
std::vector<char*> YChildEnvironment(std::initializer_list<const char*> alsoLeftOut = {});
