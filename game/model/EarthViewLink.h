#pragma once

#include "engine/foundation/TVec2.h"

#include <cstdint>

namespace Skarvelans
{

class Airplane;
class Base;

// What the strategic model asks of the Earth view. The Earth view registers itself while it exists; the
// free functions below forward to it, and without one each does what a missing map calls for.
class EarthViewLink
{
public:
    virtual ~EarthViewLink() = default;
    // Redraws the city markers after a city's terror mission changed.
    virtual void RefreshCityMarkers() = 0;
    // The index of the first funding region whose mask holds the map point; -1 outside all.
    virtual int32_t FindRegionAtMapPoint(int32_t x, int32_t y) = 0;
    // The Earth map's width in pixels.
    virtual int32_t GetMapWidth() = 0;
    // Removes the base's marker and anything the view keeps of it.
    virtual void RemoveBaseMarker(Base& base) = 0;
    // Removes the route markers of the aircraft.
    virtual void RemoveMarkers(Airplane& airplane) = 0;
    // The terrain id under the map point, from which a crash site's battle map is chosen; 1 unless the
    // view reads its masks.
    virtual int32_t GetTerrainAt(int32_t x, int32_t y);
    // Where the map point is drawn in the view, without wrapping; the point itself unless the view moves.
    virtual KW50::TVec2 MapPointToScreen(const KW50::TVec2& point);
    // The map point under the mouse, and whether the player is placing waypoints, for the route preview.
    virtual KW50::TVec2 GetMouseMapPoint();
    virtual bool IsPlacingWaypoints();
    // Before a save is read: the route, crash-site, aerial-terror and alien-base markers go, since the save
    // asks for its own.
    virtual void RemoveSavedMarkers();
};

// The Earth view registers itself (and null when it goes).
void RegisterEarthView(EarthViewLink* view);
EarthViewLink* GetEarthView();

// Without an Earth view: nothing.
void RefreshCityMarkers();
// Without an Earth view: -1.
int32_t FindRegionAtMapPoint(int32_t x, int32_t y);
// Without an Earth view: the width of the game's Earth map, so that positions keep their scale.
int32_t GetEarthMapWidth();
// Without an Earth view: nothing.
void RemoveBaseMarker(Base& base);
void RemoveRouteMarkers(Airplane& airplane);
// Without an Earth view: 1.
int32_t GetTerrainAt(int32_t x, int32_t y);
// Without an Earth view: nothing.
void RemoveSavedMarkers();

} // namespace Skarvelans
