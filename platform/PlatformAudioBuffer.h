#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{

class PlatformAudioDevice;

// One playback buffer of the output device: a ring of 16-bit signed interleaved PCM in its own channel
// count and rate, written by the engine and played by the device's mixer, which converts it to the output
// format and always plays it as a ring. The play cursor is the byte the mixer reads next; everything
// from it on may be written (the write cursor is the play cursor).
class PlatformAudioBuffer
{
public:
    // Volumes in hundredths of a decibel: 0 is full level, kSilent and below are silence.
    static constexpr int32_t kFullVolume = 0;
    static constexpr int32_t kSilent = -10000;

    // A stopped, silent-filled ring of bytes rounded down to whole frames, at full volume; null (logged)
    // when the device is null or the format is not one the mixer can play.
    static std::unique_ptr<PlatformAudioBuffer> Create(const std::shared_ptr<PlatformAudioDevice>& device,
                                                       int channels, int rate, uint32_t bytes);
    ~PlatformAudioBuffer();
    PlatformAudioBuffer(const PlatformAudioBuffer&) = delete;
    PlatformAudioBuffer& operator=(const PlatformAudioBuffer&) = delete;

    uint32_t GetSize() const { return m_size; }

    // Byte offsets into the ring.
    void GetCurrentPosition(uint32_t* play, uint32_t* write) const;
    // Moves the play cursor (rounded down to a whole frame).
    void SetCurrentPosition(uint32_t play);
    // Copies bytes into the ring at the offset; false when they would not fit before its end.
    bool Write(uint32_t offset, const void* bytes, uint32_t count);
    // Starts the mixer on the ring at the play cursor; Stop holds the cursor where it is.
    void Play();
    void Stop();
    bool IsPlaying() const;
    // Clamped to kSilent..kFullVolume.
    void SetVolume(int32_t hundredthsOfDecibel);
    int32_t GetVolume() const;

private:
    friend class PlatformAudioDevice;

    PlatformAudioBuffer(std::shared_ptr<PlatformAudioDevice> device, int channels, int rate, uint32_t frames);
    // Adds the next frames output frames of the ring to the stereo accumulator and moves the cursor.
    // The device's mixer mutex is held.
    void MixInto(float* accumulator, uint32_t frames);

    std::shared_ptr<PlatformAudioDevice> m_device;
    int m_channels;
    uint32_t m_frames;
    uint32_t m_size;
    std::vector<int16_t> m_samples;
    // Each source channel's share of the left and right output.
    std::vector<float> m_leftWeights;
    std::vector<float> m_rightWeights;
    // The play cursor in source frames; the fraction is the resampler's position between two frames.
    double m_cursor = 0.0;
    double m_step;
    bool m_playing = false;
    int32_t m_volume = kFullVolume;
    float m_gain = 1.0f;
};

} // namespace KW50
