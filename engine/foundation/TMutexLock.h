#pragma once

#include "engine/foundation/TMutex.h"

namespace KW50
{

// Holds a TMutex for a scope, when it could be taken within the time-out.
class TMutexLock
{
public:
    explicit TMutexLock(TMutex* mutex, uint32_t timeoutMs = kMutexWaitForever);
    TMutexLock(const TMutexLock&) = delete;
    TMutexLock& operator=(const TMutexLock&) = delete;
    ~TMutexLock();

    bool IsTaken() const { return m_taken; }

private:
    TMutex* m_mutex;
    bool m_taken;
};

} // namespace KW50
