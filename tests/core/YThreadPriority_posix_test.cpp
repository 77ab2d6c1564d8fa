// Thread priorities as Linux sees them: lowered before the work begins, never raised.
#include "core/YThread.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

class PolicyProbe : public YThread
{
public:
    ~PolicyProbe() override { Wait(-1); }
    int32_t Run() override
    {
        policy = sched_getscheduler(0);
        nice = getpriority(PRIO_PROCESS, 0);
        return 0;
    }
    int policy = -1;
    int nice = 0;
};

} // namespace

TEST(YThreadPriority, IsSetBeforeTheWorkBegins)
{
    struct Case
    {
        YThread::Priority priority;
        int policy;
        int niceIncrement; // over the process's own
    };
    const Case cases[] = {
        {YThread::Priority::Idle, SCHED_IDLE, 0},      {YThread::Priority::Lowest, SCHED_OTHER, 2},
        {YThread::Priority::Low, SCHED_OTHER, 1},      {YThread::Priority::Normal, SCHED_OTHER, 0},
        {YThread::Priority::Critical, SCHED_OTHER, 0},
    };
    const int processNice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    for (const Case& c : cases) {
        PolicyProbe probe;
        probe.SetPriority(c.priority);
        probe.Start();
        ASSERT_TRUE(probe.Wait(-1));
        const int priority = static_cast<int>(c.priority);
        EXPECT_EQ(c.policy, probe.policy) << "priority " << priority;
        if (c.policy == SCHED_OTHER) {
            // The system keeps niceness at 19 at most, so a niced test run sees the ceiling.
            EXPECT_EQ(std::min(processNice + c.niceIncrement, 19), probe.nice) << "priority " << priority;
        }
    }
}
