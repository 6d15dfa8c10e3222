/*
 * Picks random map points through the Earth view, falling back to the map origin when there is
 * none.
 */
#include "game/airtraffic/MissionPoints.h"

#include "game/geoscape/EarthView.h"

using namespace KW50;

namespace Skarvelans
{

namespace AlienMission
{

TVec2 PointNear(const TVec2& centre, float radius)
{
    const EarthView* view = FindEarthView();
    return view ? RandomMapPointNear(*view, &centre, radius, false) : TVec2();
}

} // namespace AlienMission

} // namespace Skarvelans
