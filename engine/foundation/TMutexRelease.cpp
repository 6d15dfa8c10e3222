/*
 * Unlocks a mutex as often as the calling thread holds it and remembers that number, so that
 * Reacquire or the destructor can restore the same recursion depth.
 */
#include "engine/foundation/TMutexRelease.h"

#include "engine/foundation/TMutex.h"
#include "engine/foundation/ThreadIndex.h"

namespace KW50
{

TMutexRelease::TMutexRelease(TMutex* mutex) : m_mutex(mutex)
{
    // Leaves m_released at 0, so Reacquire never touches a null mutex.
    if (!mutex || mutex->GetOwner() != GetCurrentThreadIndex() || !mutex->IsHeldByCurrentThread())
        return;
    // Read once: the count falls with every release below.
    m_released = mutex->GetLockCount();
    for (int32_t i = 0; i < m_released; ++i)
        mutex->Unlock();
}

TMutexRelease::~TMutexRelease()
{
    Reacquire();
}

void TMutexRelease::Reacquire()
{
    for (int32_t i = 0; i < m_released; ++i)
        m_mutex->Lock(kMutexWaitForever);
    m_released = 0;
}

} // namespace KW50
