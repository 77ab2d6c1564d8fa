// Started programs begin with SIGPIPE's default action. This process ignores it once a display is
// open (a write to a display that has gone must reach the loss handler, not end the process), and
// an ignored signal stays ignored across exec.
#pragma once

#include <spawn.h>

// Spawn attributes that reset SIGPIPE in the child.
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
