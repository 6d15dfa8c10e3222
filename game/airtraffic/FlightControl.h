#pragma once

#include "engine/foundation/str.h"

#include <functional>
#include <memory>

namespace KW50
{
class TTexture;
}

namespace Skarvelans
{

// The flights of the geoscape: every aircraft and alien craft in the air with its orders. For now it
// carries what the campaign object calls; the flights come with the air traffic.
class FlightControl
{
public:
    // Moves the flights by the game minutes of this tick (the clock's date is still the old one).
    void Update(float minutes);
    // Releases what the flights hold shared, when the campaign's tables are cleared at shutdown; the route
    // texture goes too, while the renderer still stands.
    void Clear();
    // Takes the texture the route lines are drawn with, from the highest priority mod that has it.
    void LoadRouteTexture(const KW50::str& name);

    std::shared_ptr<KW50::TTexture> routeTexture;

    // Hears every call above by name ("Update", "Clear", "LoadRouteTexture") with its minutes (0 for Clear),
    // so that the order of the campaign's calls can be watched.
    std::function<void(const char* call, float minutes)> probe;
};

} // namespace Skarvelans
