#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace KW50
{

class str;

// The time-out that waits as long as it takes.
inline constexpr uint32_t kMutexWaitForever = 0xFFFFFFFF;

// The engine's recursive mutex: locking takes a time-out; it keeps its holder's recursion depth and the
// engine thread index of the last thread that took it.
class TMutex
{
public:
    TMutex();
    TMutex(const TMutex&) = delete;
    TMutex& operator=(const TMutex&) = delete;
    virtual ~TMutex();

    // True when taken within the time-out in milliseconds (0 tries once). Each success needs one Unlock.
    bool Lock(uint32_t timeoutMs = kMutexWaitForever);
    void Unlock();

    // True when the calling thread holds the mutex.
    bool IsHeldByCurrentThread() const;
    int32_t GetLockCount() const { return m_lockCount.load(); }
    uint32_t GetOwner() const { return m_owner.load(); }
    const str& GetName() const;

private:
    struct TRecord;

    std::unique_ptr<TRecord> m_record;
    // Both change only while the calling thread holds the mutex.
    std::atomic<int32_t> m_lockCount{0};
    std::atomic<uint32_t> m_owner{0};
    // The real thread that holds the mutex, empty while nobody does. Engine thread indexes alone cannot
    // tell threads apart: every thread made outside TThread has index 0, like the main thread.
    std::atomic<std::thread::id> m_holder{};
};

} // namespace KW50
