#include "platform/ThreadPriority.h"

#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace KW50
{

namespace
{

// Nice values of the priorities one step away from normal; idle uses the idle scheduling class.
constexpr int kNiceAboveNormal = -5;
constexpr int kNiceBelowNormal = 5;

// On Linux each thread has its own nice value, addressed by its kernel thread id.
bool SetCurrentThreadNice(int nice)
{
    return setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice) == 0;
}

} // namespace

bool SetCurrentThreadPriority(TThreadPriority priority)
{
    switch (priority)
    {
    case TThreadPriority::Idle:
    {
        sched_param param{};
        param.sched_priority = 0;
        return pthread_setschedparam(pthread_self(), SCHED_IDLE, &param) == 0;
    }
    case TThreadPriority::BelowNormal:
        return SetCurrentThreadNice(kNiceBelowNormal);
    case TThreadPriority::AboveNormal:
        return SetCurrentThreadNice(kNiceAboveNormal);
    case TThreadPriority::Normal:
        break;
    }
    return true;
}

TThreadPriority GetCurrentThreadPriority()
{
    int policy = SCHED_OTHER;
    sched_param param{};
    if (pthread_getschedparam(pthread_self(), &policy, &param) == 0 && policy == SCHED_IDLE)
        return TThreadPriority::Idle;
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    if (errno != 0 || nice == 0)
        return TThreadPriority::Normal;
    return nice < 0 ? TThreadPriority::AboveNormal : TThreadPriority::BelowNormal;
}

} // namespace KW50
