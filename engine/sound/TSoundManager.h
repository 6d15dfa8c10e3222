#pragma once

#include <map>

namespace KW50
{

// The sound manager: master and group volumes and the pause state of every playing sound. There is
// one, made by the engine entry and deleted by the facade; GetInstance never makes one.
class TSoundManager
{
public:
    static TSoundManager* GetInstance();

    TSoundManager();
    TSoundManager(const TSoundManager&) = delete;
    TSoundManager& operator=(const TSoundManager&) = delete;
    virtual ~TSoundManager();

    void SetPaused(bool paused);
    bool IsPaused() const { return m_paused; }
    // Runs, on every second call, the callbacks the sound thread queued for the main thread.
    void RunQueuedCallbacks();
    // The volume of a group; -1 is the master volume.
    float GetVolume(int group) const;
    void SetMasterVolume(float volume);

private:
    bool m_paused = false;
    unsigned m_callbackTurn = 0;
    float m_masterVolume = 1.0f;
    std::map<int, float> m_groupVolumes;
};

} // namespace KW50
