/*
 * Steers one use of a sound for its owner and leaves the playing to TSoundInstanceData. The
 * owner's pause and the manager's suspension are separate flags, so that ending one does not undo
 * the other in the playback data. Stopping overrides both. The clock is shared with the playback
 * side, which reads it on the sound thread, so it is started and paused here under that side's
 * mutex.
 */
#include "engine/sound/TSoundInstance.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TClock.h"
#include "engine/foundation/TMutexLock.h"
#include "engine/foundation/TSettings.h"
#include "engine/sound/TSound.h"
#include "engine/sound/TSoundCallBackRecord.h"
#include "engine/sound/TSoundInstanceData.h"
#include "engine/sound/TSoundManager.h"

namespace KW50
{

TSoundInstance::TSoundInstance(const std::shared_ptr<TSound>& sound, bool looping)
    : m_looping(looping), m_group(sound ? sound->GetGroup() : 0),
      m_warnOnDeadSound(IsSettingEnabled("warnondeadsound")), m_clock(TClock::Create()), m_sound(sound)
{
    if (m_warnOnDeadSound)
    {
        m_weakSound = m_sound;
        if (sound)
            m_soundName = sound->GetName();
        m_sound.reset();
    }
    // In warning mode m_sound is null by now, so the playback side gets no reference that would
    // keep the sound alive, but it still gets the data source.
    m_data = std::make_unique<TSoundInstanceData>(looping, m_sound, sound ? sound->GetDataSource() : nullptr,
                                                  m_clock);
}

TSoundInstance::~TSoundInstance() = default;

void TSoundInstance::BindOwner()
{
    m_data->SetOwner(weak_from_this());
}

void TSoundInstance::Play(float fadeIn)
{
    TSoundManager* manager = TSoundManager::GetInstance();
    SetSuspended(manager && manager->IsSuspended());
    if (!m_suspended)
        m_data->Play(true, fadeIn);
    m_paused = false;
    TMutexLock lock(m_data->GetMutex());
    m_clock->Stop();
    m_clock->Start();
}

void TSoundInstance::Stop(float fade)
{
    // Not cleared again: from here on pausing and suspending can only cut the sound off.
    m_stopping = true;
    m_data->Stop(fade);
}

void TSoundInstance::SetPaused(bool pause, float fade)
{
    if (m_stopping)
    {
        // An ordinary pause would discard the running fade and with it the stop at its end, so the
        // sound is ended at once instead.
        if (pause)
            Stop(0.0f);
        return;
    }
    if (pause == m_paused)
        return;
    m_paused = pause;
    // Only the wish is recorded while suspended; SetSuspended looks at it when the suspension
    // ends.
    if (m_suspended)
        return;
    m_data->Pause(pause, fade);
    TMutexLock lock(m_data->GetMutex());
    if (pause)
        m_clock->Pause();
    else
        m_clock->Start();
}

void TSoundInstance::SetSuspended(bool suspend)
{
    if (m_stopping)
    {
        if (suspend)
            Stop(0.0f);
        return;
    }
    if (suspend == m_suspended)
        return;
    m_suspended = suspend;
    // A sound paused by its owner is left alone, both when the suspension begins and when it ends.
    if (!m_paused)
        m_data->Pause(suspend, 0.0f);
    TMutexLock lock(m_data->GetMutex());
    if (suspend)
        m_clock->Pause();
    else
        m_clock->Start();
}

void TSoundInstance::SetVolume(float volume)
{
    m_data->SetInstanceVolume(volume);
}

void TSoundInstance::SetMixVolume(float volume)
{
    m_data->SetMixVolume(volume);
}

void TSoundInstance::SetPosition(float seconds)
{
    m_data->SetPosition(seconds);
}

void TSoundInstance::SetCallBack(TSoundCallBack* callBack)
{
    TSoundManager* manager = TSoundManager::GetInstance();
    // Manager first, then data: the sound thread's refill takes them in the same order, and the
    // reverse could deadlock.
    TMutexLock managerLock(manager ? manager->GetMutex() : nullptr);
    // Held across the check and the change, so that the sound cannot run out in between and its
    // end go unreported. The calls below lock it again, so the mutex has to be re-entrant.
    TMutexLock dataLock(m_data->GetMutex());
    // The whole sound has already gone to the device: the owner is told of its end all the same, once the
    // instance has played that long.
    if (manager && callBack && m_data->IsExhausted())
    {
        // A sound of 2.5 s makes a notice due when the instance's clock reads 2500.
        std::shared_ptr<TSound> sound = GetSound();
        std::shared_ptr<TSoundInstance> self = weak_from_this().lock();
        if (sound && self)
            manager->QueueCallBack(
                TSoundCallBackRecord{self, callBack, TSoundCallBackRecord::EndDueMs(sound->GetDuration())});
    }
    m_data->SetCallBack(callBack);
}

TSoundCallBack* TSoundInstance::GetCallBack() const
{
    return m_data->GetCallBack();
}

bool TSoundInstance::IsDonePlaying()
{
    // A one-shot in group 0 may outlive its sound and simply plays out; a looping or grouped one
    // is stopped once the sound is gone.
    if ((GetGroup() != 0 || m_looping) && m_warnOnDeadSound && m_weakSound.expired())
    {
        LogWrite(str::Format("TSoundInstance[%p:%s]::IsDonePlaying() notices no owner - calls Kill.",
                             static_cast<const void*>(this), m_soundName.CStr()));
        Stop(0.0f);
        return true;
    }
    return m_data->IsDone();
}

int32_t TSoundInstance::GetGroup() const
{
    std::shared_ptr<TSound> sound = GetSound();
    return sound ? sound->GetGroup() : m_group;
}

std::shared_ptr<TSound> TSoundInstance::GetSound() const
{
    return m_warnOnDeadSound ? m_weakSound.lock() : m_sound;
}

void TSoundInstance::RebindSound(const std::shared_ptr<TSound>& sound)
{
    // Changes only this instance's reference; the playback side keeps the sound and source it was
    // built with.
    if (m_warnOnDeadSound)
        m_weakSound = sound;
    else
        m_sound = sound;
}

bool TSoundInstance::Update()
{
    // Unforced, so a half of the ring is refilled only when it is due.
    return m_data->Update(false);
}

} // namespace KW50
