#include "platform/PlatformAudioDevice.h"

#include "platform/PlatformAudioBuffer.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace KW50
{

namespace
{

// Frames per call of the mixer: about 12 ms at the output rate. SDL lets two of them drain when an output
// closes.
constexpr uint16_t kMixChunkFrames = 512;
constexpr int kBytesPerOutputFrame = PlatformAudioDevice::kChannels * static_cast<int>(sizeof(int16_t));
constexpr float kSampleMax = 32767.0f;
constexpr float kSampleMin = -32768.0f;

std::atomic<bool> g_fakeMode{false};

// SDL ends an output only after letting its last chunks drain for two chunk lengths: the closes wait on
// threads of their own, so that whoever closes goes on meanwhile. The next opening waits for them, and so
// does the end of the process; the audio subsystem ends with each of them.
class TPendingCloses
{
public:
    ~TPendingCloses() { WaitForAll(); }

    template <class Close>
    void Add(Close close)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_threads.emplace_back(std::move(close));
    }

    void WaitForAll()
    {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            threads.swap(m_threads);
        }
        for (std::thread& thread : threads)
        {
            thread.join();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

private:
    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
};

TPendingCloses& PendingCloses()
{
    static TPendingCloses closes;
    return closes;
}

} // namespace

// What SDL hands the mixer callback: the device while its output is open, null once the output closes.
// SDL holds the output's lock around every call of the callback, and the link is cut under that lock.
struct PlatformAudioDevice::TOutputLink
{
    PlatformAudioDevice* device = nullptr;
};

struct PlatformAudioDevice::TState
{
    SDL_AudioDeviceID id = 0;
    std::unique_ptr<TOutputLink> link;
    bool fake = false;
    std::vector<PlatformAudioBuffer*> buffers;
    std::vector<float> accumulator;
    std::vector<int16_t> scratch;
};

void PlatformAudioDevice::SetFakeMode(bool fake)
{
    g_fakeMode.store(fake);
}

PlatformAudioDevice::PlatformAudioDevice() : m_state(std::make_unique<TState>()) {}

std::shared_ptr<PlatformAudioDevice> PlatformAudioDevice::Open(std::string* reason)
{
    auto fail = [reason](const char* step)
    {
        if (reason)
            *reason = std::string(step) + ": " + SDL_GetError();
        return nullptr;
    };
    std::shared_ptr<PlatformAudioDevice> device(new PlatformAudioDevice);
    if (g_fakeMode.load())
    {
        device->m_state->fake = true;
        return device;
    }
    // A closing output of an earlier device ends first, with its subsystem.
    PendingCloses().WaitForAll();
    device->m_state->link = std::make_unique<TOutputLink>();
    device->m_state->link->device = device.get();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return fail("the audio system did not start");
    SDL_AudioSpec wanted{};
    wanted.freq = kRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kChannels;
    wanted.samples = kMixChunkFrames;
    wanted.callback = &PlatformAudioDevice::MixCallback;
    wanted.userdata = device->m_state->link.get();
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts our format to whatever the hardware plays.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (id == 0)
    {
        std::shared_ptr<PlatformAudioDevice> none = fail("the output device did not open");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return none;
    }
    device->m_state->id = id;
    SDL_PauseAudioDevice(id, 0);
    return device;
}

PlatformAudioDevice::~PlatformAudioDevice()
{
    Close();
}

void PlatformAudioDevice::Close()
{
    const SDL_AudioDeviceID id = m_state->id;
    if (id == 0)
        return;
    m_state->id = 0;
    // Waits for a running mix to end; no later call reaches this device.
    SDL_LockAudioDevice(id);
    m_state->link->device = nullptr;
    SDL_UnlockAudioDevice(id);
    PendingCloses().Add([id, link = std::move(m_state->link)] { SDL_CloseAudioDevice(id); });
}

bool PlatformAudioDevice::IsFake() const
{
    return m_state->fake;
}

void PlatformAudioDevice::Advance(uint32_t frames, int16_t* out)
{
    if (!m_state->fake)
        return;
    std::lock_guard<std::mutex> lock(m_mixMutex);
    while (frames > 0)
    {
        uint32_t chunk = std::min<uint32_t>(frames, kMixChunkFrames);
        int16_t* target = out;
        if (!target)
        {
            m_state->scratch.resize(static_cast<size_t>(chunk) * kChannels);
            target = m_state->scratch.data();
        }
        Mix(target, chunk);
        frames -= chunk;
        if (out)
            out += static_cast<size_t>(chunk) * kChannels;
    }
}

void PlatformAudioDevice::Attach(PlatformAudioBuffer* buffer)
{
    m_state->buffers.push_back(buffer);
}

void PlatformAudioDevice::Detach(PlatformAudioBuffer* buffer)
{
    std::vector<PlatformAudioBuffer*>& buffers = m_state->buffers;
    buffers.erase(std::remove(buffers.begin(), buffers.end(), buffer), buffers.end());
}

void PlatformAudioDevice::Mix(int16_t* out, uint32_t frames)
{
    std::vector<float>& accumulator = m_state->accumulator;
    accumulator.assign(static_cast<size_t>(frames) * kChannels, 0.0f);
    for (PlatformAudioBuffer* buffer : m_state->buffers)
        if (buffer->m_playing)
            buffer->MixInto(accumulator.data(), frames);
    for (size_t i = 0; i < accumulator.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(accumulator[i], kSampleMin, kSampleMax)));
}

void PlatformAudioDevice::MixCallback(void* link, uint8_t* stream, int bytes)
{
    PlatformAudioDevice* self = static_cast<TOutputLink*>(link)->device;
    if (!self)
    {
        std::memset(stream, 0, static_cast<size_t>(bytes));
        return;
    }
    std::lock_guard<std::mutex> lock(self->m_mixMutex);
    self->Mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(bytes / kBytesPerOutputFrame));
}

} // namespace KW50
