/*
 * Gives started programs the default SIGPIPE action, through attributes for posix_spawn or by a
 * direct sigaction call in a forked child.
 */
#include "io/YChildSignals.h"

#include <signal.h>

YChildSpawnAttributes::YChildSpawnAttributes()
{
    posix_spawnattr_init(&m_attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&m_attributes, &defaults);
    // posix_spawn applies the default set only when this flag is present.
    posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGDEF);
}

YChildSpawnAttributes::~YChildSpawnAttributes()
{
    posix_spawnattr_destroy(&m_attributes);
}

void YResetChildSignals()
{
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}
