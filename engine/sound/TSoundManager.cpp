/*
 * Keeps the engine's sound instances and drives them from two threads. The sound thread calls
 * Update, which drops finished instances and passes the rest their volume and a tick; the main
 * thread changes volumes and delivers queued notices through UpdateCallBacks. One mutex guards the
 * instance set, the notice queue and writes to the volumes. At a quit the order is StopOutput,
 * deletion of the manager, then WaitForOutputStopped.
 */
#include "engine/sound/TSoundManager.h"

#include "engine/foundation/EngineTrace.h"
#include "engine/foundation/TClock.h"
#include "engine/foundation/TMutex.h"
#include "engine/foundation/TMutexLock.h"
#include "engine/sound/TSoundCallBack.h"
#include "engine/sound/TSoundCallBackRecord.h"
#include "engine/sound/TSoundInstance.h"
#include "engine/sound/TSoundManagerData.h"
#include "engine/sound/TSoundThread.h"

namespace KW50
{

namespace
{
TSoundManager* g_soundManager = nullptr;
constexpr int kNormalPriority = 0;
// Notices go out on every second frame.
constexpr uint32_t kCallBackFrames = 2;
// A group that was never set plays at the master volume.
constexpr float kUnsetGroupVolume = 1.0f;
} // namespace

TSoundManager* TSoundManager::GetInstance()
{
    return g_soundManager;
}

TSoundManager::TSoundManager()
{
    g_soundManager = this;
    m_mutex = std::make_unique<TMutex>();
    m_device = std::make_unique<TSoundManagerData>();
    m_thread = std::make_unique<TSoundThread>(this);
    // Started last: the first tick locks the mutex, and a refill finds the manager through
    // GetInstance, so both must be in place by now.
    m_thread->Start(kNormalPriority);
    TraceEngineStep("sound manager created");
}

TSoundManager::~TSoundManager()
{
    TraceEngineStep("sound manager deleted");
    // The thread goes first, so that no tick runs on a half-destroyed manager.
    m_thread.reset();
    // StopGroup locks the mutex, so m_mutex has to outlive this call. Notices still queued are
    // then discarded undelivered.
    StopGroup(kAllGroups);
    while (!m_callBackQueue.empty())
        m_callBackQueue.pop_back();
    m_instances.clear();
    m_device.reset();
    m_mutex.reset();
    g_soundManager = nullptr;
}

float TSoundManager::GetVolume(int32_t group) const
{
    if (group == kMasterGroup)
        return m_masterVolume;
    auto it = m_groupVolumes.find(group);
    // With a master of 0.5 and a group of 0.4 this gives 0.2; a group never set gives 0.5.
    return it == m_groupVolumes.end() ? m_masterVolume : m_masterVolume * it->second;
}

float TSoundManager::GetGroupVolume(int32_t group) const
{
    auto it = m_groupVolumes.find(group);
    return it == m_groupVolumes.end() ? kUnsetGroupVolume : it->second;
}

float TSoundManager::GetMixVolume(int32_t group)
{
    // ApplyVolumes and Update call this with the mutex already held, so the mutex must let its own
    // thread lock it again.
    TMutexLock lock(m_mutex.get());
    auto it = m_groupVolumes.find(group);
    return it == m_groupVolumes.end() ? m_masterVolume : m_masterVolume * it->second;
}

void TSoundManager::SetVolume(int32_t group, float volume)
{
    {
        TMutexLock lock(m_mutex.get());
        // Group -1 gets a map entry like any other here; the master volume changes only through
        // SetMasterVolume.
        m_groupVolumes[group] = volume;
    }
    ApplyVolumes();
}

void TSoundManager::SetMasterVolume(float volume)
{
    {
        // The sound thread reads it for every instance at every tick.
        TMutexLock lock(m_mutex.get());
        m_masterVolume = volume;
    }
    ApplyVolumes();
}

void TSoundManager::ApplyVolumes()
{
    TMutexLock lock(m_mutex.get());
    for (const std::shared_ptr<TSoundInstance>& instance : m_instances)
        instance->SetMixVolume(GetMixVolume(instance->GetGroup()));
}

void TSoundManager::SetSuspended(bool suspend)
{
    // Requests are not counted: one resume undoes two suspends in a row.
    if (suspend == m_suspended)
        return;
    m_suspended = suspend;
    TraceEngineStep(suspend ? "sound paused" : "sound resumed");
    TMutexLock lock(m_mutex.get());
    for (const std::shared_ptr<TSoundInstance>& instance : m_instances)
        instance->SetSuspended(suspend);
}

void TSoundManager::StopOutput()
{
    m_device->StopOutput();
    // Nothing is heard any more: the thread ends the tick in its hands while the rest shuts down.
    m_thread->RequestStop();
    TraceEngineStep("sound output stopped");
}

void TSoundManager::WaitForOutputStopped()
{
    TSoundManagerData::WaitForOutputStopped();
}

void TSoundManager::AddInstance(const std::shared_ptr<TSoundInstance>& instance)
{
    TMutexLock lock(m_mutex.get());
    // The set compares pointers, so adding an instance twice keeps one entry. Null must not be
    // added, since the loops dereference every element.
    m_instances.insert(instance);
}

void TSoundManager::StopGroup(int32_t group)
{
    TMutexLock lock(m_mutex.get());
    for (auto it = m_instances.begin(); it != m_instances.end();)
    {
        if (group == kAllGroups || (*it)->GetGroup() == group)
        {
            (*it)->Stop(0.0f);
            // The instance is stopped before this, as the set may hold its last reference. erase
            // answers the next element, so only the other branch advances.
            it = m_instances.erase(it);
        }
        else
            ++it;
    }
}

void TSoundManager::Update()
{
    TMutexLock lock(m_mutex.get());
    // An instance that finishes during its own Update stays in the set, and in GetInstanceCount,
    // until the next tick.
    for (auto it = m_instances.begin(); it != m_instances.end();)
    {
        // Only the set's reference goes; an owner's keeps the instance, which is no longer updated.
        if ((*it)->IsDonePlaying())
        {
            it = m_instances.erase(it);
            continue;
        }
        (*it)->SetMixVolume(GetMixVolume((*it)->GetGroup()));
        (*it)->Update();
        ++it;
    }
}

size_t TSoundManager::GetInstanceCount()
{
    TMutexLock lock(m_mutex.get());
    return m_instances.size();
}

void TSoundManager::QueueCallBack(const TSoundCallBackRecord& record)
{
    TMutexLock lock(m_mutex.get());
    m_callBackQueue.push_back(std::make_unique<TSoundCallBackRecord>(record));
}

void TSoundManager::RunCallBacks()
{
    m_mutex->Lock();
    // Limits the pass to the notices present now. With A, B and C queued, A not due and B's
    // callback queuing D, three rounds leave A and D for the next pass.
    size_t remaining = m_callBackQueue.size();
    while (remaining > 0 && !m_callBackQueue.empty())
    {
        --remaining;
        std::unique_ptr<TSoundCallBackRecord> record = std::move(m_callBackQueue.front());
        m_callBackQueue.pop_front();
        m_mutex->Unlock();

        // Callbacks run without the mutex: they may make sounds, attach callbacks or stop sounds.
        bool notDue = false;
        // A record without instance, sound or callback is dropped. A dueMs of 0 means a next-sound
        // notice; a dueMs of 1500 waits while the instance's clock shows 1480 and is delivered
        // from 1500 on.
        if (record->instance && record->instance->GetSound() && record->callBack)
        {
            if (record->dueMs == 0)
                record->callBack->OnNextSound(record->instance);
            else if (record->dueMs > static_cast<uint32_t>(record->instance->GetClock()->GetTime()))
                notDue = true;
            else
                record->callBack->OnSoundEnded(record->instance);
        }

        // Freed while the mutex is released, so that nothing the record lets go of is destroyed
        // under the lock.
        if (!notDue)
            record.reset();
        m_mutex->Lock();
        if (record)
            m_callBackQueue.push_back(std::move(record));
    }
    m_mutex->Unlock();
}

void TSoundManager::UpdateCallBacks()
{
    // The first call counts to 1 and returns; the second reaches 2, resets the counter and
    // delivers.
    if (++m_callBackFrame < kCallBackFrames)
        return;
    m_callBackFrame = 0;
    RunCallBacks();
}

void TSoundManager::RemoveCallBack(TSoundCallBack* callBack)
{
    TMutexLock lock(m_mutex.get());
    for (const std::shared_ptr<TSoundInstance>& instance : m_instances)
        if (instance->GetCallBack() == callBack)
            instance->SetCallBack(nullptr);
    // These records stay queued with a null callback, and RunCallBacks discards them. Callbacks
    // are held as plain pointers, so one must be removed before it is destroyed.
    for (const std::unique_ptr<TSoundCallBackRecord>& record : m_callBackQueue)
        if (record->callBack == callBack)
            record->callBack = nullptr;
}

void TSoundManager::RebindSound(const std::shared_ptr<TSoundInstance>& instance,
                                const std::shared_ptr<TSound>& sound)
{
    instance->RebindSound(sound);
}

} // namespace KW50
