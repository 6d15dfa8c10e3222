#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>

namespace KW50
{

class TMutex;
class TSound;
class TSoundCallBack;
class TSoundInstance;
class TSoundManagerData;
class TSoundThread;
struct TSoundCallBackRecord;

// The engine's one sound manager: owns the output device, keeps every live sound instance until it is
// done, holds the master volume and one volume per sound group, suspends all sounds while the application
// is inactive, and runs the sound thread. Notices for the owners of sounds are delivered on the main
// thread, every second frame. Made by the engine entry; deleted by the facade; GetInstance never makes one.
//
// Lock order: the manager mutex before any instance's data mutex.
class TSoundManager
{
public:
    // The group number that stands for the master volume in GetVolume.
    static constexpr int32_t kMasterGroup = -1;
    // StopGroup's "every group".
    static constexpr int32_t kAllGroups = -1;

    static TSoundManager* GetInstance();

    TSoundManager();
    TSoundManager(const TSoundManager&) = delete;
    TSoundManager& operator=(const TSoundManager&) = delete;
    virtual ~TSoundManager();

    // The effective volume of a group (master × group); -1 is the master volume. Main thread, no lock.
    float GetVolume(int32_t group) const;
    // The same under the mutex, for any thread; here -1 is a group like any other.
    float GetMixVolume(int32_t group);
    // The group's own volume, without the master's share (1.0 for a group never set). Main thread, no lock.
    float GetGroupVolume(int32_t group) const;
    // Both store the volume and apply it to every instance at once.
    void SetVolume(int32_t group, float volume);
    void SetMasterVolume(float volume);

    // Suspends or resumes every instance (while the window is inactive or the device lost).
    void SetSuspended(bool suspend);
    bool IsSuspended() const { return m_suspended; }

    // The quit begins: the output ends now, and drains while the rest of the engine shuts down; the
    // instances stay, silent and no longer updated, until the manager is deleted.
    void StopOutput();
    // The end of the quit: waits until the output has drained and closed (even after the manager is gone).
    static void WaitForOutputStopped();

    void AddInstance(const std::shared_ptr<TSoundInstance>& instance);
    // Stops at once and drops the instances of the group (-1: all).
    void StopGroup(int32_t group);

    // Queues a copy of the record. Any thread.
    void QueueCallBack(const TSoundCallBackRecord& record);
    // Delivers the due notices, with the mutex released. Main thread.
    void RunCallBacks();
    // Called once per frame: delivers the notices every second call.
    void UpdateCallBacks();
    // Detaches the callback from every instance and queued notice.
    void RemoveCallBack(TSoundCallBack* callBack);
    // The instance now refers to that sound. Sound thread, inside a refill.
    void RebindSound(const std::shared_ptr<TSoundInstance>& instance, const std::shared_ptr<TSound>& sound);

    // One tick of the sound thread.
    void Update();

    TMutex* GetMutex() const { return m_mutex.get(); }
    // The number of instances kept.
    size_t GetInstanceCount();

private:
    void ApplyVolumes();

    std::deque<std::unique_ptr<TSoundCallBackRecord>> m_callBackQueue;
    std::unique_ptr<TSoundManagerData> m_device;
    bool m_suspended = false;
    std::unique_ptr<TSoundThread> m_thread;
    float m_masterVolume = 1.0f;
    std::map<int32_t, float> m_groupVolumes;
    std::set<std::shared_ptr<TSoundInstance>> m_instances;
    std::unique_ptr<TMutex> m_mutex;
    uint32_t m_callBackFrame = 0;
};

} // namespace KW50
