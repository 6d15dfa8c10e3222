/*
 * Hands out PCM bytes from a queue of sources. Fill reads the front source at m_position, a byte
 * offset that belongs to that entry alone, and at its end either starts it again or calls
 * EndFrontEntry. That drops the entry, points the owner at the next sound and queues the notice
 * through the sound manager. The class takes no lock, so its callers must keep calls apart.
 */
#include "engine/sound/TSoundSpooler.h"

#include "engine/sound/TSound.h"
#include "engine/sound/TSoundCallBackRecord.h"
#include "engine/sound/TSoundDataSource.h"
#include "engine/sound/TSoundInstance.h"
#include "engine/sound/TSoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace KW50
{

namespace
{
constexpr uint64_t kSpoolerBytesPerSample = 2;
}

TSoundSpooler::TSoundSpooler(std::shared_ptr<TSound> sound, std::shared_ptr<TSoundDataSource> source)
    : m_first{std::move(sound), std::move(source)}
{
    m_queue.push_back(m_first);
}

TSoundSpooler::~TSoundSpooler() = default;

bool TSoundSpooler::Fill(uint32_t count, uint8_t* destination, uint32_t* written, bool loop)
{
    std::memset(destination, 0, count);
    *written = 0;
    bool finished = m_queue.empty();
    while (count > 0 && !finished)
    {
        TSoundDataSource* source = m_queue.front().source.get();
        // A missing source counts as 0 bytes, so it ends at once and is never read.
        const uint64_t total = source ? source->GetTotalBytes() : 0;
        const uint32_t startedAt = m_position;
        uint32_t n = count;
        bool atEnd = false;
        // With 1000 bytes in total, position 900 and count 200, n becomes 100 and the entry is at
        // its end. Reaching the total exactly also counts as the end; the 64-bit sum cannot wrap.
        if (static_cast<uint64_t>(m_position) + n >= total)
        {
            n = m_position >= total ? 0 : static_cast<uint32_t>(total - m_position);
            atEnd = true;
        }
        if (n > 0)
        {
            const uint32_t got = source->Read(destination + *written, m_position, n);
            if (got < n)
            {
                // A short read ends the entry, whatever total the source gave.
                atEnd = true;
                n = got;
            }
        }
        m_position += n;
        *written += n;
        count -= n;
        if (!atEnd)
            continue;
        if (loop)
        {
            // A source that gives nothing from its start would loop here for ever; it waits for the next
            // fill.
            if (startedAt == 0 && n == 0)
                break;
            m_position = 0;
            continue;
        }
        // If an entry remains, the loop goes on filling the same buffer from it, so there is no
        // gap between sounds.
        finished = EndFrontEntry();
    }
    return !finished;
}

void TSoundSpooler::Rewind()
{
    // Replaces whatever is queued and gives no notices.
    m_queue.assign(1, m_first);
    m_position = 0;
}

void TSoundSpooler::SkipAll()
{
    while (!m_queue.empty())
        EndFrontEntry();
}

bool TSoundSpooler::EndFrontEntry()
{
    m_queue.pop_front();
    m_position = 0;
    const bool finished = m_queue.empty();
    std::shared_ptr<TSoundInstance> owner = m_owner.lock();
    if (!owner)
        return finished;
    if (!finished)
        if (TSoundManager* manager = TSoundManager::GetInstance())
            manager->RebindSound(owner, m_queue.front().sound);
    // Comes after the rebind, so that a next-sound notice finds the owner already on its new
    // sound.
    if (m_callBack)
        NoticeEndOfEntry(owner, !finished);
    return finished;
}

void TSoundSpooler::NoticeEndOfEntry(const std::shared_ptr<TSoundInstance>& owner, bool entriesRemain)
{
    TSoundManager* manager = TSoundManager::GetInstance();
    if (!manager)
        return;
    TSoundCallBackRecord record{owner, m_callBack, 0};
    if (!entriesRemain)
    {
        // An owner whose sound is gone would have the notice dropped at delivery anyway.
        std::shared_ptr<TSound> sound = owner->GetSound();
        if (!sound)
            return;
        // The last bytes are handed over but not yet heard, so the notice carries a due time
        // instead of 0.
        record.dueMs = TSoundCallBackRecord::EndDueMs(sound->GetDuration());
    }
    manager->QueueCallBack(record);
}

float TSoundSpooler::GetTotalDuration() const
{
    // Counts whole entries: the part of the front one already handed over is not subtracted, and
    // ended entries are gone.
    float seconds = 0.0f;
    for (const TSoundSpoolEntry& entry : m_queue)
        if (entry.source)
            seconds += entry.source->GetDuration();
    return seconds;
}

void TSoundSpooler::SetPosition(float seconds)
{
    if (m_queue.empty() || !m_queue.front().source)
        return;
    const TSoundDataSource& source = *m_queue.front().source;
    // Whole frames: a position inside a frame would swap the channels of everything after it.
    const double frames = std::floor(std::max(0.0, static_cast<double>(seconds) * source.GetSampleRate()));
    const double bytes = frames * source.GetChannels() * static_cast<double>(kSpoolerBytesPerSample);
    // Half a second of 44100 Hz stereo is 22050 frames, or 88200 bytes. A time past the end stops
    // at the total, where the next Fill ends or loops the entry.
    m_position = static_cast<uint32_t>(std::min(bytes, static_cast<double>(source.GetTotalBytes())));
}

int32_t TSoundSpooler::GetChannels() const
{
    return m_queue.empty() || !m_queue.front().source ? 0 : m_queue.front().source->GetChannels();
}

int32_t TSoundSpooler::GetSampleRate() const
{
    return m_queue.empty() || !m_queue.front().source ? 0 : m_queue.front().source->GetSampleRate();
}

} // namespace KW50
