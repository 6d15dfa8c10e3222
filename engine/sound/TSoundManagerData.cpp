#include "engine/sound/TSoundManagerData.h"

#include "engine/foundation/DeviceErrors.h"
#include "engine/foundation/Log.h"
#include "platform/PlatformAudioDevice.h"

#include <mutex>

namespace KW50
{

namespace
{

constexpr char kManagerSourceFile[] = ".\\soundmanagerdata";

// Set and cleared on the main thread; read wherever an instance is made.
std::mutex g_publishedMutex;
std::shared_ptr<PlatformAudioDevice> g_published;

void Publish(std::shared_ptr<PlatformAudioDevice> device)
{
    std::lock_guard<std::mutex> lock(g_publishedMutex);
    g_published = std::move(device);
}

} // namespace

TSoundManagerData::TSoundManagerData() : m_device(PlatformAudioDevice::Open())
{
    if (!m_device)
    {
        LogWrite(FormatDxError(kDeviceErrorLine, GetDxErrorText(kDeviceErrNotAvailable),
                               kDeviceErrNotAvailable, kManagerSourceFile, __LINE__));
        return;
    }
    Publish(m_device);
}

TSoundManagerData::~TSoundManagerData()
{
    // The device closes once the last ring still playing on it is gone.
    Publish(nullptr);
}

std::shared_ptr<PlatformAudioDevice> TSoundManagerData::GetDevice()
{
    std::lock_guard<std::mutex> lock(g_publishedMutex);
    return g_published;
}

} // namespace KW50
