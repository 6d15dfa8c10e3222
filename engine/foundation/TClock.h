#pragma once

#include <cstdint>
#include <memory>

namespace KW50
{

// The engine's stopwatch: engine milliseconds that can be started, paused, resumed, stopped and reset to
// any value. Always held through a shared pointer (made by Create), so owners can hand it on.
class TClock : public std::enable_shared_from_this<TClock>
{
public:
    // A type tag: the address of a class's ClassId function.
    using TTypeTag = void (*)();

    static std::shared_ptr<TClock> Create();
    static TTypeTag ClassId();

    TClock(const TClock&) = delete;
    TClock& operator=(const TClock&) = delete;
    virtual ~TClock() = default;

    virtual const char* GetClassName() const;
    virtual bool IsKindOf(TTypeTag tag) const;

    // Runs a paused clock on from its held time; the first start counts from 0.
    virtual void Start();
    // Holds the current time. Answers true, changing nothing, when the clock was already paused.
    virtual bool Pause();
    // Reset to 0 and paused.
    virtual void Stop();
    virtual int32_t GetTime() const;
    // Whether the clock holds its time: made so, and after Pause or Stop.
    bool IsPaused() const { return m_paused; }
    // Sets the time to ms, keeping the clock running or paused as it was.
    virtual void Reset(int32_t ms);

protected:
    TClock() = default;

private:
    // The time a running clock shows, with the paused total as it stands.
    int32_t RunningTime() const;

    bool m_paused = true;
    bool m_started = false;
    int32_t m_startMark = 0;   // engine milliseconds at the last reset
    int32_t m_base = 0;        // the clock's time at the last reset
    int32_t m_heldTime = 0;    // the clock's time while paused
    int32_t m_pausedTotal = 0; // milliseconds spent paused since the last reset
};

} // namespace KW50
