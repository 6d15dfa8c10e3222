#pragma once

#include "engine/foundation/TVec2.h"
#include "game/geoscape/MarkerWindow.h"

namespace KW50
{
class TButton;
}

namespace Skarvelans
{

class Airplane;

// A waypoint of an aircraft's route, named "waypoint:" and a running number. The Earth view sets its
// aircraft, point and button; it offers nothing to click.
class WaypointDisplay : public MarkerWindow<WaypointDisplay>
{
public:
    static constexpr char kClassName[] = "WaypointDisplay";

    void Draw() override;

    Airplane* airplane = nullptr;
    // Map pixels.
    KW50::TVec2 point;
    KW50::TButton* button = nullptr;
};

inline WaypointDisplay* CastToWaypointDisplay(KW50::TWindow* window)
{
    return CastToMarker<WaypointDisplay>(window);
}

} // namespace Skarvelans
