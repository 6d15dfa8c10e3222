/*
 * Sets and reads the calling thread's name through pthreads, cutting it first because the system
 * refuses longer names instead of shortening them.
 */
#include "platform/ThreadName.h"

#include <pthread.h>

namespace KW50
{

void SetCurrentThreadName(const char* name)
{
    if (!name)
        return;
    const std::string cut = std::string(name).substr(0, kMaxThreadNameLength);
    pthread_setname_np(pthread_self(), cut.c_str());
}

std::string GetCurrentThreadName()
{
    char name[kMaxThreadNameLength + 1] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0)
        return {};
    return name;
}

} // namespace KW50
