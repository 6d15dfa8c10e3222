/*
 * Holds 16-bit samples as a ring and adds them, resampled and folded down to stereo, to a float
 * accumulator. Create checks the format and attaches the buffer to its device; from then on the
 * device's mix mutex guards the samples, cursor, volume and playing flag. Callers see positions in
 * bytes, while the cursor counts frames with a fraction. MixInto moves that cursor and takes no
 * lock itself, so its caller must hold the mutex.
 */
#include "platform/PlatformAudioBuffer.h"

#include "platform/PlatformAudioDevice.h"
#include "platform/PlatformLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace KW50
{

namespace
{

constexpr int kMaxChannels = 8;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;
constexpr int kBytesPerSample = static_cast<int>(sizeof(int16_t));
// Amplitude gain = 10 ^ (hundredths of a decibel / 2000).
constexpr double kHundredthsPerAmplitudeDecade = 2000.0;
constexpr double kDecade = 10.0;
// A centre channel goes to both sides at -3 dB.
constexpr float kCentreShare = 0.70710678f;

// Where each channel of an Ogg Vorbis stream of 1 to 8 channels sits: L left, R right, C centre, M mono
// (both sides at full level), X low-frequency effects (left out of the stereo mix).
constexpr const char* kChannelLayouts[kMaxChannels] = {"M",     "LR",     "LCR",     "LRLR",
                                                       "LCRLR", "LCRLRX", "LCRLRCX", "LCRLRLRX"};

// Each channel's share of the left and right output; each side's shares add up to 1, so a signal at
// full level on every channel stays within range.
void ChannelWeights(int channels, std::vector<float>* left, std::vector<float>* right)
{
    // For three channels, "LCR", the left side starts as 1, 0.707 and 0, which sum to 1.707, and
    // ends as about 0.586, 0.414 and 0.
    left->assign(static_cast<size_t>(channels), 0.0f);
    right->assign(static_cast<size_t>(channels), 0.0f);
    const char* layout = kChannelLayouts[channels - 1];
    for (int c = 0; c < channels; ++c)
    {
        switch (layout[c])
        {
        case 'L':
            (*left)[c] = 1.0f;
            break;
        case 'R':
            (*right)[c] = 1.0f;
            break;
        case 'C':
            (*left)[c] = (*right)[c] = kCentreShare;
            break;
        case 'M':
            (*left)[c] = (*right)[c] = 1.0f;
            break;
        default:
            break;
        }
    }
    // No sum is zero: each layout has an M or both an L and an R. An X channel adds nothing to
    // either side.
    for (std::vector<float>* side : {left, right})
    {
        float sum = 0.0f;
        for (float weight : *side)
            sum += weight;
        for (float& weight : *side)
            weight /= sum;
    }
}

} // namespace

std::unique_ptr<PlatformAudioBuffer>
PlatformAudioBuffer::Create(const std::shared_ptr<PlatformAudioDevice>& device, int channels, int rate,
                            uint32_t bytes)
{
    if (!device)
        return nullptr;
    // std::max keeps the frame size positive for a channel count of zero or less, which the next
    // test then refuses. That test also demands one whole frame, so m_frames is at least 1 and can
    // be used as a divisor.
    const uint32_t frameBytes = static_cast<uint32_t>(std::max(channels, 1) * kBytesPerSample);
    if (channels < 1 || channels > kMaxChannels || rate < kMinRate || rate > kMaxRate || bytes < frameBytes)
    {
        PlatformLog("A sound buffer of %d channels at %d Hz (%u bytes) cannot be played", channels, rate,
                    bytes);
        return nullptr;
    }
    // Bytes beyond the last whole frame are dropped: 1002 bytes of stereo give 250 frames of 4
    // bytes. The buffer is declared before the lock, so if attaching throws, the mutex is free
    // again when the destructor asks for it.
    std::unique_ptr<PlatformAudioBuffer> buffer(
        new PlatformAudioBuffer(device, channels, rate, bytes / frameBytes));
    std::lock_guard<std::mutex> lock(device->m_mixMutex);
    device->Attach(buffer.get());
    return buffer;
}

// The samples start at zero, so unwritten parts are silent. m_step is how many source frames pass
// per output frame: 0.5 for a buffer at half the device's rate.
PlatformAudioBuffer::PlatformAudioBuffer(std::shared_ptr<PlatformAudioDevice> device, int channels, int rate,
                                         uint32_t frames)
    : m_device(std::move(device)), m_channels(channels), m_frames(frames),
      m_size(frames * static_cast<uint32_t>(channels * kBytesPerSample)),
      m_samples(static_cast<size_t>(frames) * static_cast<size_t>(channels), 0),
      m_step(static_cast<double>(rate) / PlatformAudioDevice::kRate)
{
    ChannelWeights(channels, &m_leftWeights, &m_rightWeights);
}

PlatformAudioBuffer::~PlatformAudioBuffer()
{
    // Detaching under the mutex keeps a mix that holds it from reading samples about to be freed.
    // The shared pointer keeps the device, and so the mutex, alive until after this.
    std::lock_guard<std::mutex> lock(m_device->m_mixMutex);
    m_device->Detach(this);
}

void PlatformAudioBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) const
{
    std::lock_guard<std::mutex> lock(m_device->m_mixMutex);
    // The fraction of the cursor is dropped, so the position is the start of a frame. Play and
    // write positions are the same, and either pointer may be null.
    const uint32_t position =
        static_cast<uint32_t>(m_cursor) * static_cast<uint32_t>(m_channels * kBytesPerSample);
    if (play)
        *play = position;
    if (write)
        *write = position;
}

void PlatformAudioBuffer::SetCurrentPosition(uint32_t play)
{
    std::lock_guard<std::mutex> lock(m_device->m_mixMutex);
    // Rounds down to a whole frame and wraps: in stereo, byte 10 gives frame 2, and a position
    // equal to the buffer size gives frame 0.
    m_cursor = static_cast<double>((play / static_cast<uint32_t>(m_channels * kBytesPerSample)) % m_frames);
}

bool PlatformAudioBuffer::Write(uint32_t offset, const void* bytes, uint32_t count)
{
    // Testing offset first keeps the subtraction from wrapping below zero. With 100 bytes, offset
    // 90 and count 20 fail because only 10 are left; a write is not carried round to the start.
    if (offset > m_size || count > m_size - offset)
        return false;
    std::lock_guard<std::mutex> lock(m_device->m_mixMutex);
    std::memcpy(reinterpret_cast<uint8_t*>(m_samples.data()) + offset, bytes, count);
    return true;
}

void PlatformAudioBuffer::Play()
{
    std::lock_guard<std::mutex> lock(m_device->m_mixMutex);
    // The cursor is untouched, here and in Stop, so playing resumes where it stopped.
    m_playing = true;
}

void PlatformAudioBuffer::Stop()
{
    std::lock_guard<std::mutex> lock(m_device->m_mixMutex);
    m_playing = false;
}

bool PlatformAudioBuffer::IsPlaying() const
{
    std::lock_guard<std::mutex> lock(m_device->m_mixMutex);
    return m_playing;
}

void PlatformAudioBuffer::SetVolume(int32_t hundredthsOfDecibel)
{
    const int32_t volume = std::clamp(hundredthsOfDecibel, kSilent, kFullVolume);
    // -600 gives 10 ^ -0.3, about 0.5. kSilent gives exactly zero instead of a tiny gain, which
    // MixInto tests for. The power is computed before the lock to hold the mutex only briefly.
    const float gain = volume == kSilent
                           ? 0.0f
                           : static_cast<float>(std::pow(kDecade, volume / kHundredthsPerAmplitudeDecade));
    std::lock_guard<std::mutex> lock(m_device->m_mixMutex);
    m_volume = volume;
    m_gain = gain;
}

int32_t PlatformAudioBuffer::GetVolume() const
{
    std::lock_guard<std::mutex> lock(m_device->m_mixMutex);
    return m_volume;
}

void PlatformAudioBuffer::MixInto(float* accumulator, uint32_t frames)
{
    const double ringFrames = static_cast<double>(m_frames);
    if (m_gain == 0.0f)
    {
        // Silent buffers still play on: their cursor moves as if they were heard.
        m_cursor = std::fmod(m_cursor + m_step * frames, ringFrames);
        return;
    }
    const size_t channels = static_cast<size_t>(m_channels);
    for (uint32_t f = 0; f < frames; ++f)
    {
        const uint32_t frame = static_cast<uint32_t>(m_cursor);
        // After the last frame comes the first, so the sound loops without a gap, and a ring of
        // one frame blends with itself.
        const uint32_t next = frame + 1 == m_frames ? 0 : frame + 1;
        const float between = static_cast<float>(m_cursor - frame);
        const int16_t* here = &m_samples[frame * channels];
        const int16_t* there = &m_samples[next * channels];
        float left = 0.0f;
        float right = 0.0f;
        for (size_t c = 0; c < channels; ++c)
        {
            // Linear blend between neighbouring frames: at cursor 3.25, samples 100 in frame 3 and
            // 200 in frame 4 give 125.
            const float sample = here[c] + (there[c] - here[c]) * between;
            left += sample * m_leftWeights[c];
            right += sample * m_rightWeights[c];
        }
        // Left and right alternate in the accumulator. Values are added, in the 16-bit scale, so
        // several buffers can sum up there; nothing is clamped here.
        accumulator[2 * f] += left * m_gain;
        accumulator[2 * f + 1] += right * m_gain;
        // One step may pass the whole ring more than once when the ring is shorter than the step.
        m_cursor += m_step;
        // Keeps the cursor below m_frames, which the sample indexing above relies on.
        if (m_cursor >= ringFrames)
            m_cursor = std::fmod(m_cursor, ringFrames);
    }
}

} // namespace KW50
