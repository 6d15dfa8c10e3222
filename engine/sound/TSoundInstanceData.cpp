#include "engine/sound/TSoundInstanceData.h"

#include "engine/foundation/DeviceErrors.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TClock.h"
#include "engine/foundation/TMutex.h"
#include "engine/foundation/TMutexLock.h"
#include "engine/sound/TSoundFade.h"
#include "engine/sound/TSoundManagerData.h"
#include "platform/PlatformAudioBuffer.h"

#include <algorithm>
#include <vector>

namespace KW50
{

namespace
{

constexpr char kSourceFile[] = ".\\soundinstancedata";
constexpr float kInstanceMsPerSecond = 1000.0f;
constexpr uint32_t kInstanceBytesPerSample = 2;
constexpr uint32_t kHalves = 2;

// The block every fill decodes into. Fills run one at a time: only under the sound manager's mutex.
std::vector<uint8_t>& Scratch()
{
    static std::vector<uint8_t> scratch(TSoundInstanceData::kBufferBytes);
    return scratch;
}

void LogDeviceError(uint32_t code, int line)
{
    LogWrite(FormatDxError(kDeviceErrorLine, GetDxErrorText(code), code, kSourceFile, line));
}

} // namespace

int32_t TSoundInstanceData::ToDeviceVolume(float volume)
{
    if (volume == 0.0f)
        return kDeviceVolumeSilent;
    return static_cast<int32_t>(-static_cast<float>(kDeviceVolumeRange) * (1.0f - volume));
}

TSoundInstanceData::TSoundInstanceData(bool looping, std::shared_ptr<TSound> sound,
                                       std::shared_ptr<TSoundDataSource> source,
                                       std::shared_ptr<TClock> clock)
    : m_spooler(std::move(sound), std::move(source)), m_looping(looping), m_mutex(std::make_unique<TMutex>()),
      m_clock(std::move(clock))
{
    CreateBuffer();
}

TSoundInstanceData::~TSoundInstanceData()
{
    TMutexLock lock(m_mutex.get());
    Stop(0.0f);
    m_buffer.reset();
}

void TSoundInstanceData::CreateBuffer()
{
    // Without a device the sound plays silently; the manager said so once when it started.
    std::shared_ptr<PlatformAudioDevice> device = TSoundManagerData::GetDevice();
    if (!device)
        return;
    const int32_t channels = m_spooler.GetChannels();
    // Halves of whole frames, so that every refill starts on a frame whatever the channel count.
    const uint32_t halvesOfFrames = kHalves * static_cast<uint32_t>(std::max(channels, 1)) * kInstanceBytesPerSample;
    m_bufferBytes = kBufferBytes / halvesOfFrames * halvesOfFrames;
    m_buffer = PlatformAudioBuffer::Create(device, channels, m_spooler.GetSampleRate(), m_bufferBytes);
    if (!m_buffer)
    {
        LogDeviceError(kDeviceErrInvalidCall, __LINE__);
        return;
    }
    m_needStart = true;
}

void TSoundInstanceData::StartBuffer()
{
    if (m_buffer)
        m_buffer->Play();
}

void TSoundInstanceData::StopBuffer()
{
    if (m_buffer)
        m_buffer->Stop();
}

bool TSoundInstanceData::Update(bool force)
{
    TMutexLock lock(m_mutex.get());
    if (!m_buffer)
    {
        // Nothing plays, but the sound still takes its time: a non-looping one ends when that has passed,
        // with its owner told as after a real play, so that fire-and-forget sounds do not pile up and
        // owners waiting for the end go on without a device.
        const bool within =
            static_cast<float>(m_clock->GetTime()) <= m_spooler.GetTotalDuration() * kInstanceMsPerSecond;
        if (!within && !m_looping && !m_done)
        {
            m_done = true;
            m_exhausted = true;
            m_spooler.SkipAll();
        }
        return within;
    }
    if (!m_playing)
        return false;

    uint32_t play = 0;
    uint32_t write = 0;
    m_buffer->GetCurrentPosition(&play, &write);
    const uint32_t half = m_bufferBytes / kHalves;
    int chosen;
    if (m_needStart || force)
        chosen = kFirstHalf;
    else if (write < half)
        chosen = kSecondHalf;
    else if (play <= half)
        return true; // the cursors straddle the middle: nothing is due
    else
        chosen = kFirstHalf;

    if (chosen == m_lastFilledHalf)
    {
        if (m_needStart)
        {
            m_needStart = false;
            StartBuffer();
        }
        return true;
    }
    if (m_exhausted && m_endHalf != 0 && chosen != m_endHalf)
    {
        // The cursor has moved into the silent half: the last data has played.
        m_done = true;
        StopBuffer();
        m_playing = false;
        return false;
    }

    m_lastFilledHalf = chosen;
    std::vector<uint8_t>& scratch = Scratch();
    uint32_t written = 0;
    m_exhausted = !m_spooler.Fill(half, scratch.data(), &written, m_looping);
    if (written == 0)
        m_endHalf = chosen;
    if (!m_buffer->Write(chosen == kFirstHalf ? 0 : half, scratch.data(), half))
    {
        LogDeviceError(kDeviceErrInvalidCall, __LINE__);
        return false;
    }
    if (m_needStart)
    {
        m_needStart = false;
        StartBuffer();
    }
    return true;
}

void TSoundInstanceData::Play(bool rewind, float fadeIn)
{
    TMutexLock lock(m_mutex.get());
    m_fade.reset();
    if (fadeIn > 0.0f)
        m_fade = std::make_unique<TSoundFade>(fadeIn, 0.0f, 1.0f, false, false);
    SetMixVolume(m_mixVolume);
    if (rewind)
    {
        StopBuffer();
        // The sound starts again even when all of it has been handed over (or played) already.
        m_spooler.Rewind();
        SetPosition(0.0f);
        if (m_buffer)
        {
            // Also a ring that was playing starts again: from its first half, refilled from the start of
            // the sound, with the cursor back at its beginning.
            m_buffer->SetCurrentPosition(0);
            m_lastFilledHalf = kSecondHalf;
            m_endHalf = 0;
            m_needStart = true;
            m_playing = true;
        }
    }
    if (m_buffer && !m_playing)
    {
        m_needStart = true;
        m_playing = true;
    }
}

void TSoundInstanceData::Stop(float fade)
{
    TMutexLock lock(m_mutex.get());
    m_fade.reset();
    if (!m_buffer || !m_playing)
        m_done = true;
    else if (fade > 0.0f)
        m_fade = std::make_unique<TSoundFade>(fade, 1.0f, 0.0f, true, false);
    else
    {
        StopBuffer();
        m_playing = false;
        m_done = true;
    }
    m_needStart = true;
}

void TSoundInstanceData::Pause(bool pause, float fade)
{
    TMutexLock lock(m_mutex.get());
    m_fade.reset();
    if (!pause)
    {
        if (m_buffer)
        {
            StartBuffer();
            m_playing = true;
        }
        return;
    }
    if (fade > 0.0f)
    {
        m_fade = std::make_unique<TSoundFade>(fade, 1.0f, 0.0f, false, true);
        return;
    }
    if (m_buffer && m_playing)
    {
        StopBuffer();
        m_playing = false;
    }
}

void TSoundInstanceData::SetMixVolume(float volume)
{
    TMutexLock lock(m_mutex.get());
    m_mixVolume = volume;
    float factor = 1.0f;
    if (m_fade && m_fade->Evaluate(&factor))
    {
        const bool stop = m_fade->StopsAtEnd();
        const bool pause = m_fade->PausesAtEnd();
        m_fade.reset();
        if (stop)
            Stop(0.0f);
        else if (pause)
            Pause(true, 0.0f);
    }
    if (m_buffer)
        m_buffer->SetVolume(ToDeviceVolume(m_mixVolume * factor * m_instanceVolume));
}

void TSoundInstanceData::SetInstanceVolume(float volume)
{
    TMutexLock lock(m_mutex.get());
    m_instanceVolume = std::clamp(volume, 0.0f, 1.0f);
    SetMixVolume(m_mixVolume);
}

void TSoundInstanceData::SetPosition(float seconds)
{
    TMutexLock lock(m_mutex.get());
    m_spooler.SetPosition(seconds);
    m_exhausted = m_spooler.GetTotalDuration() <= seconds;
}

void TSoundInstanceData::SetCallBack(TSoundCallBack* callBack)
{
    TMutexLock lock(m_mutex.get());
    m_spooler.SetCallBack(callBack);
}

TSoundCallBack* TSoundInstanceData::GetCallBack()
{
    TMutexLock lock(m_mutex.get());
    return m_spooler.GetCallBack();
}

void TSoundInstanceData::SetOwner(std::weak_ptr<TSoundInstance> owner)
{
    TMutexLock lock(m_mutex.get());
    m_spooler.SetOwner(std::move(owner));
}

bool TSoundInstanceData::IsDone()
{
    TMutexLock lock(m_mutex.get());
    return m_done;
}

bool TSoundInstanceData::IsExhausted()
{
    TMutexLock lock(m_mutex.get());
    return m_exhausted;
}

bool TSoundInstanceData::IsPlaying()
{
    TMutexLock lock(m_mutex.get());
    return m_playing;
}

} // namespace KW50
