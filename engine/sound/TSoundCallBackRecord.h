#pragma once

#include <cstdint>
#include <memory>

namespace KW50
{

class TSoundCallBack;
class TSoundInstance;

// A notice for a sound's owner, queued by the sound thread (or by a late SetCallBack) and delivered on the
// main thread by the sound manager.
struct TSoundCallBackRecord
{
    std::shared_ptr<TSoundInstance> instance;
    // Cleared when the callback is destroyed; the record is then dropped unread.
    TSoundCallBack* callBack = nullptr;
    // 0: a next-sound notice, delivered at once. Otherwise an end notice, delivered once the instance's
    // clock reads at least this many milliseconds.
    uint32_t dueMs = 0;

    // The due time of the end notice of a sound of that length. Never 0, which would make even the end of
    // a sound shorter than a millisecond a next-sound notice.
    static uint32_t EndDueMs(float seconds)
    {
        constexpr float kMillisecondsPerSecond = 1000.0f;
        const float ms = seconds * kMillisecondsPerSecond;
        return ms >= 1.0f ? static_cast<uint32_t>(ms) : 1u;
    }
};

} // namespace KW50
