#include "engine/sound/TSoundManagerData.h"

#include "engine/foundation/Log.h"
#include "platform/PlatformAudioDevice.h"

#include <mutex>
#include <string>
#include <thread>

namespace KW50
{

namespace
{

// Set and cleared on the main thread; read wherever an instance is made.
std::mutex g_publishedMutex;
std::shared_ptr<PlatformAudioDevice> g_published;
// The output's close, which lets the last chunks drain (tens of milliseconds); main thread only.
std::thread g_closing;

void Publish(std::shared_ptr<PlatformAudioDevice> device)
{
    std::lock_guard<std::mutex> lock(g_publishedMutex);
    g_published = std::move(device);
}

} // namespace

TSoundManagerData::TSoundManagerData()
{
    std::string reason;
    m_device = PlatformAudioDevice::Open(&reason);
    if (!m_device)
    {
        // Said once here; the sounds then play silently without a word each.
        LogWrite(str::Format("no sound output: %s; the game runs without sound", reason.c_str()));
        return;
    }
    Publish(m_device);
}

TSoundManagerData::~TSoundManagerData()
{
    // The device closes once the last ring still playing on it is gone.
    Publish(nullptr);
}

void TSoundManagerData::StopOutput()
{
    if (!m_device || g_closing.joinable())
        return;
    // The thread holds the device, so that the manager may go before the close has ended.
    g_closing = std::thread([device = m_device] { device->Close(); });
}

void TSoundManagerData::WaitForOutputStopped()
{
    if (g_closing.joinable())
        g_closing.join();
}

std::shared_ptr<PlatformAudioDevice> TSoundManagerData::GetDevice()
{
    std::lock_guard<std::mutex> lock(g_publishedMutex);
    return g_published;
}

} // namespace KW50
