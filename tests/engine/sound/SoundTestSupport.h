#pragma once

#include "engine/foundation/EngineTime.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TSettings.h"
#include "engine/sound/SoundDataSources.h"
#include "engine/sound/TSound.h"
#include "engine/sound/TSoundCallBack.h"
#include "engine/sound/TSoundInstance.h"
#include "engine/sound/TSoundInstanceData.h"
#include "engine/sound/TSoundManager.h"
#include "engine/sound/TSoundManagerData.h"
#include "platform/PlatformAudioBuffer.h"
#include "platform/PlatformAudioDevice.h"
#include "tests/support/StrPrinter.h"
#include "tests/support/TempFolder.h"
#include "tools/make-sounds/OggVorbisEncoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace KW50
{

// Bytes of one half of a playback ring.
inline constexpr uint32_t kHalfBytes = TSoundInstanceData::kBufferBytes / 2;

// 16-bit PCM of a sine tone, the same on every channel.
inline std::vector<int16_t> TonePcm(double seconds, int channels, int rate, double frequency,
                                    double amplitude)
{
    const size_t frames = static_cast<size_t>(std::lround(seconds * rate));
    std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
    {
        const double value =
            amplitude * 32767.0 * std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / rate);
        for (int c = 0; c < channels; ++c)
            samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                static_cast<int16_t>(std::lround(value));
    }
    return samples;
}

// The Ogg Vorbis file of a tone, made once per process and kept (memory files point into it).
inline const std::string& ToneOgg(double seconds, int channels, int rate, double frequency = 440.0,
                                  double amplitude = 0.5)
{
    static std::map<std::tuple<double, int, int, double, double>, std::string> files;
    std::string& file = files[{seconds, channels, rate, frequency, amplitude}];
    if (file.empty())
    {
        EXPECT_TRUE(EncodeOggVorbis(TonePcm(seconds, channels, rate, frequency, amplitude), channels, rate,
                                    0.6f, &file));
    }
    return file;
}

// Registers bytes that stay alive for the process as a file of the engine's file layer.
inline void AddFile(const char* name, const std::string& bytes)
{
    AddMemoryFile(name, bytes.data(), static_cast<int32_t>(bytes.size()));
}

// The root mean square of every step-th sample from first on.
inline double Rms(const std::vector<int16_t>& samples, size_t first, size_t count, size_t step = 1)
{
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = first; i < first + count * step && i < samples.size(); i += step, ++n)
        sum += static_cast<double>(samples[i]) * samples[i];
    return n == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(n));
}

// Engine time that only the test moves.
class TFakeEngineTime
{
public:
    TFakeEngineTime() : m_previous(SetMillisecondSource(&Now)) { Value() = 0; }
    ~TFakeEngineTime() { SetMillisecondSource(m_previous); }
    TFakeEngineTime(const TFakeEngineTime&) = delete;
    TFakeEngineTime& operator=(const TFakeEngineTime&) = delete;

    void Advance(int32_t ms) { Value() += ms; }

private:
    static std::atomic<int32_t>& Value()
    {
        static std::atomic<int32_t> now{0};
        return now;
    }
    static int32_t Now() { return Value().load(); }

    TMillisecondSource m_previous;
};

// An empty file layer with the log in a temporary folder, the Ogg builder registered, engine time in the
// test's hands and, unless a test opens a real one, a sound manager on a fake device whose play cursors
// move only when the test advances them. The manager's own thread ticks too; every tick depends only on
// the cursors and the time, so the test's own ticks and the thread's agree.
class SoundTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ClearFileTable();
        ApplyExclusionList("-*", true);
        TSettings::Clear();
        LogInit(m_folder.Path().c_str());
        RegisterOggBuilder();
        PlatformAudioDevice::SetFakeMode(true);
    }
    void TearDown() override
    {
        m_manager.reset();
        PlatformAudioDevice::SetFakeMode(false);
        LogInit(nullptr);
        TSettings::Clear();
        ClearFileTable();
    }

    void StartManager() { m_manager = std::make_unique<TSoundManager>(); }

    // A playing instance of the file, which the test then holds with its sound.
    std::shared_ptr<TSoundInstance> Play(const char* name, bool looping = false, float fadeIn = 0.0f)
    {
        m_sounds.push_back(TSound::Load(name, true));
        EXPECT_NE(m_sounds.back(), nullptr) << name;
        return m_sounds.back() ? m_sounds.back()->CreateInstance(looping, fadeIn) : nullptr;
    }

    // One tick of the sound thread.
    void Tick() { m_manager->Update(); }
    // Plays frames of the output; with out, the mixed stereo samples are appended to it.
    void Advance(uint32_t frames, std::vector<int16_t>* out = nullptr)
    {
        std::vector<int16_t> mixed(static_cast<size_t>(frames) * 2);
        TSoundManagerData::GetDevice()->Advance(frames, mixed.data());
        if (out)
            out->insert(out->end(), mixed.begin(), mixed.end());
    }
    static int32_t DeviceVolume(const std::shared_ptr<TSoundInstance>& instance)
    {
        const PlatformAudioBuffer* buffer = instance->GetData()->GetBuffer();
        EXPECT_NE(buffer, nullptr);
        return buffer ? buffer->GetVolume() : 0;
    }
    static bool DevicePlays(const std::shared_ptr<TSoundInstance>& instance)
    {
        const PlatformAudioBuffer* buffer = instance->GetData()->GetBuffer();
        return buffer && buffer->IsPlaying();
    }
    int CountLogLines(const std::string& text) const
    {
        std::string log = ReadWholeFile(m_folder / "logfile.txt").value_or("");
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++count;
        return count;
    }

    TempFolder m_folder;
    TFakeEngineTime m_time;
    std::unique_ptr<TSoundManager> m_manager;
    std::vector<std::shared_ptr<TSound>> m_sounds;
};

// What the callbacks of a test were told: the instance and whether its sound ended.
using TSoundEvents = std::vector<std::pair<const TSoundInstance*, bool>>;

// A callback that records what it is told where the test can still read it after the callback is gone.
class TRecordingCallBack : public TSoundCallBack
{
public:
    explicit TRecordingCallBack(TSoundEvents* events) : m_events(events) {}
    void OnSoundEvent(const std::shared_ptr<TSoundInstance>& instance, bool ended) override
    {
        m_events->push_back({instance.get(), ended});
    }

private:
    TSoundEvents* m_events;
};

} // namespace KW50
