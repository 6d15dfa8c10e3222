#pragma once

#include <memory>

namespace KW50
{

class TSoundInstance;

// How the owner of a sound instance learns, on the main thread, that its sound has ended (or moved on to
// its next queued sound). Destroying it detaches it from every instance and queued notice.
class TSoundCallBack
{
public:
    TSoundCallBack() = default;
    TSoundCallBack(const TSoundCallBack&) = delete;
    TSoundCallBack& operator=(const TSoundCallBack&) = delete;
    virtual ~TSoundCallBack();

    // ended: true when the sound has ended, false when the instance moved on to its next sound.
    virtual void OnSoundEvent(const std::shared_ptr<TSoundInstance>& instance, bool ended) = 0;
    virtual void OnNextSound(const std::shared_ptr<TSoundInstance>& instance);
    virtual void OnSoundEnded(const std::shared_ptr<TSoundInstance>& instance);
};

} // namespace KW50
