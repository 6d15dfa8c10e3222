#pragma once

#include <memory>

namespace KW50
{

class PlatformAudioDevice;

// The sound manager's hold on the output device: opens it once and publishes it process-wide for the
// instances' playback rings. Without a device everything else still runs, silently.
class TSoundManagerData
{
public:
    TSoundManagerData();
    TSoundManagerData(const TSoundManagerData&) = delete;
    TSoundManagerData& operator=(const TSoundManagerData&) = delete;
    ~TSoundManagerData();

    // Ends the device's output: the close, which lets the last chunks drain, runs on a thread of its own
    // until WaitForOutputStopped. The device stays published for the rings.
    void StopOutput();
    // Waits for the close StopOutput began, if any: after it no thread of the sound output runs.
    static void WaitForOutputStopped();

    // The published device, or null.
    static std::shared_ptr<PlatformAudioDevice> GetDevice();

private:
    std::shared_ptr<PlatformAudioDevice> m_device;
};

} // namespace KW50
