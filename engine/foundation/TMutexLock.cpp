/*
 * Locks a mutex for a scope and unlocks it only if the lock succeeded; a null mutex counts as not
 * taken.
 */
#include "engine/foundation/TMutexLock.h"

namespace KW50
{

TMutexLock::TMutexLock(TMutex* mutex, uint32_t timeoutMs)
    : m_mutex(mutex), m_taken(mutex && mutex->Lock(timeoutMs))
{
}

TMutexLock::~TMutexLock()
{
    if (m_taken)
        m_mutex->Unlock();
}

} // namespace KW50
