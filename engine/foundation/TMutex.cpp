#include "engine/foundation/TMutex.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/ThreadIndex.h"
#include "engine/foundation/str.h"

#include <chrono>
#include <mutex>

namespace KW50
{

struct TMutex::TRecord
{
    str name;
    std::recursive_timed_mutex mutex;
};

TMutex::TMutex() : m_record(std::make_unique<TRecord>())
{
    auto address = static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_record.get()));
    m_record->name = str::Format("KilnWorksMutex.%08x", address);
}

TMutex::~TMutex()
{
    // Destroying a standard mutex that is still held is undefined, so the destroying thread gives back
    // the holds it still has.
    while (IsHeldByCurrentThread())
        Unlock();
}

bool TMutex::Lock(uint32_t timeoutMs)
{
    std::recursive_timed_mutex& mutex = m_record->mutex;
    bool taken;
    if (timeoutMs == kMutexWaitForever)
    {
        mutex.lock();
        taken = true;
    }
    else if (timeoutMs == 0)
        taken = mutex.try_lock();
    else
        taken = mutex.try_lock_for(std::chrono::milliseconds(timeoutMs));
    if (!taken)
        return false;
    m_holder.store(std::this_thread::get_id());
    m_owner.exchange(GetCurrentThreadIndex());
    m_lockCount.fetch_add(1);
    return true;
}

void TMutex::Unlock()
{
    // Releasing a standard mutex that this thread does not hold is undefined; refuse and say so.
    if (!IsHeldByCurrentThread())
    {
        LogWrite(str("Unlock of a mutex this thread does not hold: ") + m_record->name);
        return;
    }
    if (m_lockCount.fetch_sub(1) == 1)
        m_holder.store(std::thread::id());
    m_record->mutex.unlock();
}

bool TMutex::IsHeldByCurrentThread() const
{
    return m_holder.load() == std::this_thread::get_id();
}

const str& TMutex::GetName() const
{
    return m_record->name;
}

} // namespace KW50
