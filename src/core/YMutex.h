// A kernel mutex: recursive for its owner, and a mutex whose owner ended without releasing it counts
// as acquired by the next locker.
#pragma once

#include <cstdint>

#include "core/YLock.h"

class YMutex : public YSynchronizer
{
public:
    YMutex();
    ~YMutex();

    // 0 when acquired (also when the previous owner ended without Unlock), 1 after the time-out or a
    // failure. A negative time-out waits without limit. A mutex without a handle locks as a no-op.
    int32_t Lock(int32_t timeout) override;
    void Unlock() override;

private:
    struct Handle;
    Handle* m_handle;
};
