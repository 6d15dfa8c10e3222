#pragma once

#include <cstdint>

namespace KW50
{

class TMutex;

// Gives up every hold the calling thread has on a TMutex for a scope and takes them all again when the
// scope ends: a thread waiting for another thread that needs the mutex brackets the wait with it.
class TMutexRelease
{
public:
    explicit TMutexRelease(TMutex* mutex);
    TMutexRelease(const TMutexRelease&) = delete;
    TMutexRelease& operator=(const TMutexRelease&) = delete;
    ~TMutexRelease();

    // Takes back the holds given up, without time-out; a second call takes nothing.
    void Reacquire();

private:
    TMutex* m_mutex;
    int32_t m_released = 0;
};

} // namespace KW50
