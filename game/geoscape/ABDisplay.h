#pragma once

#include "engine/foundation/TPoint.h"
#include "game/geoscape/MarkerWindow.h"

namespace Skarvelans
{

// An alien base's marker, named "ab:x;y" after its map point. A click opens the intercept dialog for the
// base, or in waypoint mode sends the chosen aircraft (with troops aboard) there.
class ABDisplay : public MarkerWindow<ABDisplay>
{
public:
    static constexpr char kClassName[] = "ABDisplay";

    // The marker name of the alien base at the map point.
    static KW50::str NameFor(int32_t x, int32_t y);
    void SetLocation(const KW50::TPoint& location, EarthView* view);
    const KW50::TPoint& GetLocation() const { return m_location; }
    // The statistics line stays empty.
    void Draw() override;

private:
    KW50::TPoint m_location;
};

inline ABDisplay* CastToABDisplay(KW50::TWindow* window)
{
    return CastToMarker<ABDisplay>(window);
}

} // namespace Skarvelans
