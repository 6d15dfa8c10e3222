#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace KW50
{

class PlatformAudioBuffer;

// The one sound output: 16-bit signed stereo at 44100 Hz, played by SDL2 on its audio thread. Our own mixer
// fills it from the playback buffers attached to it (PlatformAudioBuffer). A device stays open while any
// reference to it lives, the buffers' included, so a buffer never outlives its mixer.
class PlatformAudioDevice
{
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    // Opens the output; null when the system has no usable sound output, with the system's reason in
    // *reason when that is given. Logs nothing: the caller says it once in its own words.
    static std::shared_ptr<PlatformAudioDevice> Open(std::string* reason = nullptr);
    // For tests: while on, Open makes a device that plays nothing by itself; its mixer runs only when the
    // test calls Advance, so the buffers' play cursors move exactly as far as the test says.
    static void SetFakeMode(bool fake);

    ~PlatformAudioDevice();
    PlatformAudioDevice(const PlatformAudioDevice&) = delete;
    PlatformAudioDevice& operator=(const PlatformAudioDevice&) = delete;

    bool IsFake() const;
    // Ends the output once SDL has let its last chunks drain (two chunks of about 12 ms); the buffers stay
    // usable and play nothing more. Nothing for a fake device or a second time; the destructor closes a
    // device still open.
    void Close();
    // Fake device only: mixes the next frames output frames, moving the cursor of every playing buffer;
    // the mixed stereo samples go to out (2 per frame) when it is not null.
    void Advance(uint32_t frames, int16_t* out);

private:
    friend class PlatformAudioBuffer;
    struct TState;
    struct TOutputLink;

    PlatformAudioDevice();
    // Both with the mixer mutex held.
    void Attach(PlatformAudioBuffer* buffer);
    void Detach(PlatformAudioBuffer* buffer);
    // Mixes every playing buffer into out (stereo frames).
    void Mix(int16_t* out, uint32_t frames);
    static void MixCallback(void* link, uint8_t* stream, int bytes);

    // Guards the buffers' rings, cursors and settings against the mixer.
    std::mutex m_mixMutex;
    std::unique_ptr<TState> m_state;
};

} // namespace KW50
