#pragma once

#include "engine/sound/TSoundSpooler.h"

#include <cstdint>
#include <memory>

namespace KW50
{

class PlatformAudioBuffer;
class TClock;
class TMutex;
class TSoundFade;

// The playback side of one sound instance: streams the spooler's PCM through a looping ring of the output
// device, refilling the half that is not playing at every tick of the sound thread, and does the volume
// arithmetic, fades, pause, stop and the detection of the end of the sound. Without a device (or when the
// ring cannot be made) everything still works and nothing is heard.
class TSoundInstanceData
{
public:
    // Bytes of the ring; each half holds about 1.5 s of 44.1 kHz stereo.
    static constexpr uint32_t kBufferBytes = 524288;
    // Device volumes in hundredths of a decibel.
    static constexpr int32_t kDeviceVolumeSilent = -10000;
    static constexpr int32_t kDeviceVolumeRange = 5000;

    // The device volume of a linear factor: -5000 × (1 - v) truncated, a linear ramp from -50 dB to 0 dB,
    // and silence only for exactly 0.
    static int32_t ToDeviceVolume(float volume);

    TSoundInstanceData(bool looping, std::shared_ptr<TSound> sound, std::shared_ptr<TSoundDataSource> source,
                       std::shared_ptr<TClock> clock);
    TSoundInstanceData(const TSoundInstanceData&) = delete;
    TSoundInstanceData& operator=(const TSoundInstanceData&) = delete;
    ~TSoundInstanceData();

    // One refill step (sound thread, manager mutex held); true while playing.
    bool Update(bool force);
    void Play(bool rewind, float fadeIn);
    void Stop(float fade);
    void Pause(bool pause, float fade);
    // Stores the group-and-master factor, advances the fade and sets the device volume.
    void SetMixVolume(float volume);
    void SetInstanceVolume(float volume);
    void SetPosition(float seconds);

    // The spooler's callback and owner, under the mutex.
    void SetCallBack(TSoundCallBack* callBack);
    TSoundCallBack* GetCallBack();
    void SetOwner(std::weak_ptr<TSoundInstance> owner);

    // True once a stop, a fade ending in a stop or the end of a non-looping sound was reached.
    bool IsDone();
    // True once the spooler has handed over the last byte of the sound.
    bool IsExhausted();
    bool IsPlaying();
    // The ring on the device, or null without one.
    const PlatformAudioBuffer* GetBuffer() const { return m_buffer.get(); }
    TMutex* GetMutex() const { return m_mutex.get(); }

private:
    static constexpr int kFirstHalf = 1;
    static constexpr int kSecondHalf = 2;

    // Builds the ring on the device; leaves it null (logged) when that is not possible.
    void CreateBuffer();
    void StartBuffer();
    void StopBuffer();

    TSoundSpooler m_spooler;
    float m_mixVolume = 1.0f;
    float m_instanceVolume = 1.0f;
    std::unique_ptr<TSoundFade> m_fade;
    int m_lastFilledHalf = kSecondHalf;
    // The half into which a fill wrote nothing after the queue ran out; 0 for none.
    int m_endHalf = 0;
    std::unique_ptr<PlatformAudioBuffer> m_buffer;
    uint32_t m_bufferBytes = kBufferBytes;
    bool m_needStart = false;
    bool m_playing = false;
    bool m_done = false;
    bool m_looping;
    bool m_exhausted = false;
    std::unique_ptr<TMutex> m_mutex;
    std::shared_ptr<TClock> m_clock;
};

} // namespace KW50
