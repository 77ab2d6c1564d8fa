// Thread ids and priorities on Linux. Priorities are only ever lowered (raising one needs a
// privilege), and a refusal leaves the thread as it is.
#include "core/YThread.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

int32_t YThread::CurrentNativeId()
{
    return static_cast<int32_t>(syscall(SYS_gettid));
}

void YThread::LowerNativePriority(int32_t nativeId, Priority priority)
{
    if (priority == Priority::Idle) {
        sched_param parameters{};
        parameters.sched_priority = 0;
        sched_setscheduler(nativeId, SCHED_IDLE, &parameters);
        return;
    }
    int increment = 0;
    if (priority == Priority::Lowest) {
        increment = 2;
    } else if (priority == Priority::Low) {
        increment = 1;
    } else {
        return; // Normal and above: no change could be a lowering
    }
    // Relative to the process, so that setting the same priority twice does not lower it twice.
    const int target = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid())) + increment;
    const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(nativeId));
    if (target > current) {
        setpriority(PRIO_PROCESS, static_cast<id_t>(nativeId), target);
    }
}
