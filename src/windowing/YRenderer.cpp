#include "windowing/YRenderer.h"

YLock& YRendererLock() noexcept
{
    // Never destroyed: controls may be invalidated while the exit order runs.
    static YLock* lock = new YLock;
    return *lock;
}
