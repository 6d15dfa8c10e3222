#pragma once

#include <cstdint>
#include <deque>
#include <memory>

namespace KW50
{

class TSound;
class TSoundCallBack;
class TSoundDataSource;
class TSoundInstance;

// One queued sound of a spooler: the sound (empty when the instance must not keep it alive) and its source.
struct TSoundSpoolEntry
{
    std::shared_ptr<TSound> sound;
    std::shared_ptr<TSoundDataSource> source;
};

// Pulls the PCM of a playing instance from its queue of sources, looping or moving on at the end of each,
// and queues the owner's notices with the sound manager when a sound has been handed over.
class TSoundSpooler
{
public:
    TSoundSpooler(std::shared_ptr<TSound> sound, std::shared_ptr<TSoundDataSource> source);
    TSoundSpooler(const TSoundSpooler&) = delete;
    TSoundSpooler& operator=(const TSoundSpooler&) = delete;
    virtual ~TSoundSpooler();

    // Writes up to count bytes to the destination (zeroing all count first); *written is what was
    // written. False once the last byte of the last entry has been handed over.
    bool Fill(uint32_t count, uint8_t* destination, uint32_t* written, bool loop);
    // Back to the start of the sound the spooler was made with, as if nothing had been handed over.
    void Rewind();
    // Hands every queued sound over unplayed, with the notices their ends would give (when no device
    // plays them).
    void SkipAll();
    // Seconds of every queued entry together.
    float GetTotalDuration() const;
    // Moves within the front entry, to the frame at that time.
    void SetPosition(float seconds);

    // Of the front entry's source; 0 without one.
    int32_t GetChannels() const;
    int32_t GetSampleRate() const;

    void SetCallBack(TSoundCallBack* callBack) { m_callBack = callBack; }
    TSoundCallBack* GetCallBack() const { return m_callBack; }
    void SetOwner(std::weak_ptr<TSoundInstance> owner) { m_owner = std::move(owner); }

private:
    // Drops the front entry at its end: the owner moves on to the next entry and its notice is queued.
    // True when the queue is now empty.
    bool EndFrontEntry();
    // Queues the owner's notice that its front entry ended: a next-sound notice while entries remain,
    // else an end notice due once the owner's clock reaches the length of its sound.
    void NoticeEndOfEntry(const std::shared_ptr<TSoundInstance>& owner, bool entriesRemain);

    // The sound the spooler was made with, kept so that a restart can play it again after its end.
    TSoundSpoolEntry m_first;
    std::deque<TSoundSpoolEntry> m_queue;
    uint32_t m_position = 0;
    TSoundCallBack* m_callBack = nullptr;
    std::weak_ptr<TSoundInstance> m_owner;
};

} // namespace KW50
