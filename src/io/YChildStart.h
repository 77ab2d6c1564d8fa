// What every program this process starts begins with. Signals this process ignores itself
// (SIGXFSZ from the entry point, so a file-size limit takes the disk-full path; SIGPIPE once a
// display is open) get their default action back, since an ignored signal stays ignored across
// exec; those its own caller had ignored (nohup, trap "") stay ignored, as the caller chose. The
// variables of a walk and the message service's script stay behind: the started program is no
// part of this program's walk, and offscreen without its script nobody could answer its windows,
// so it chooses its own window system.
#pragma once

#include <spawn.h>

#include <initializer_list>
#include <vector>

// Spawn attributes that give the child the default action of every signal this process ignores.
class YChildSpawnAttributes
{
public:
    YChildSpawnAttributes();
    ~YChildSpawnAttributes();
    YChildSpawnAttributes(const YChildSpawnAttributes&) = delete;
    YChildSpawnAttributes& operator=(const YChildSpawnAttributes&) = delete;

    const posix_spawnattr_t* Get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

// The same in a forked child before exec; async-signal-safe.
void YResetChildSignals();

// This process's environment for a started program, null-terminated: without the variables of a
// walk, nor those named. The entries point into the environment.
std::vector<char*> YChildEnvironment(std::initializer_list<const char*> alsoLeftOut = {});
