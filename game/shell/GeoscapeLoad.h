#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{
class TAsset;
}

namespace Skarvelans
{

// The geoscape's screen, made behind the main menu. At the start its pictures and masks go on the
// background loader and the main menu shows at once; the screen is built once everything it loads is in,
// or at once when the player starts or loads a campaign before that: then only what is not in yet is
// waited for, and the Earth view shows its loading text until its map is in. Main thread.
class GeoscapeLoad
{
public:
    // Queues everything the screen of a window of the height loads; the screen itself comes later.
    void Start(int32_t screenHeight);
    // Once a frame: puts some of what the loader has decoded on the device, and builds the screen once
    // everything queued is in.
    void Serve();
    // Builds the screen now, if the start asked for it later and it is not built yet. False when the
    // screen is still missing afterwards (no window system, or a screen script that made none).
    bool BuildNow();
    // The screen is built and the Earth view's map is loaded: nothing is left to wait for.
    bool IsReady() const;
    // Lets go of everything queued and forgets the screen (the engine's shutdown).
    void End();

private:
    void FinishSome();
    // Loaded and on the device, or given up.
    bool IsEverythingIn() const;

    std::vector<std::shared_ptr<KW50::TAsset>> m_queued;
    bool m_waiting = false;
};

} // namespace Skarvelans
