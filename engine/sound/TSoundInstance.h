#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <memory>

namespace KW50
{

class TClock;
class TSound;
class TSoundCallBack;
class TSoundInstanceData;

// One playing (or paused, or finished) use of a sound. Made playing by TSound::CreateInstance and kept by
// the sound manager until it is done; owners steer it through pause, stop, volume and position. Owner
// calls run on the main thread; Update runs on the sound thread.
class TSoundInstance : public std::enable_shared_from_this<TSoundInstance>
{
public:
    TSoundInstance(const std::shared_ptr<TSound>& sound, bool looping);
    TSoundInstance(const TSoundInstance&) = delete;
    TSoundInstance& operator=(const TSoundInstance&) = delete;
    virtual ~TSoundInstance();

    // Tells the playback side which instance it serves (once the instance is held by a shared reference).
    void BindOwner();

    // (Re)starts from the beginning, fading in over fadeIn seconds when it is above 0.
    void Play(float fadeIn);
    // Final: stops now (fade 0) or fades out and then stops.
    void Stop(float fade);
    // Pauses through a fade-out, or resumes.
    void SetPaused(bool pause, float fade);
    // The manager's pause without fade while the application is inactive.
    void SetSuspended(bool suspend);
    // The instance's own factor, clamped to 0..1.
    void SetVolume(float volume);
    // The group-and-master factor; the manager's.
    void SetMixVolume(float volume);
    void SetPosition(float seconds);
    void SetCallBack(TSoundCallBack* callBack);
    TSoundCallBack* GetCallBack() const;

    bool IsDonePlaying();
    bool IsLooping() const { return m_looping; }
    // The group of the sound when it is still known, else the instance's own.
    int32_t GetGroup() const;
    // Possibly null once the sound has been released.
    std::shared_ptr<TSound> GetSound() const;
    // Now refers to that sound (the manager's RebindSound).
    void RebindSound(const std::shared_ptr<TSound>& sound);
    // One refill step; sound thread only.
    bool Update();

    // The audible playing time in milliseconds.
    const std::shared_ptr<TClock>& GetClock() const { return m_clock; }
    TSoundInstanceData* GetData() const { return m_data.get(); }

private:
    bool m_paused = false;
    bool m_suspended = false;
    bool m_stopping = false;
    bool m_looping;
    int32_t m_group;
    // "warnondeadsound", read once when the instance is made: then the instance holds its sound weakly,
    // so that releasing the sound shows up as a warning instead of being hidden by the instance.
    bool m_warnOnDeadSound;
    std::shared_ptr<TClock> m_clock;
    std::weak_ptr<TSound> m_weakSound;
    str m_soundName;
    std::shared_ptr<TSound> m_sound;
    std::unique_ptr<TSoundInstanceData> m_data;
};

} // namespace KW50
