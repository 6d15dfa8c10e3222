#include "game/model/EarthViewLink.h"

namespace Skarvelans
{

namespace
{
// The width in pixels of the bundled Earth map, which every map point of the game is measured on.
constexpr int32_t kEarthMapWidth = 8184;
constexpr int32_t kNoRegion = -1;
// The terrain id a crash site takes when no map can be asked.
constexpr int32_t kDefaultTerrain = 1;

EarthViewLink* g_earthView = nullptr;
} // namespace

int32_t EarthViewLink::GetTerrainAt(int32_t, int32_t)
{
    return kDefaultTerrain;
}

KW50::TVec2 EarthViewLink::MapPointToScreen(const KW50::TVec2& point)
{
    return point;
}

KW50::TVec2 EarthViewLink::GetMouseMapPoint()
{
    return KW50::TVec2();
}

bool EarthViewLink::IsPlacingWaypoints()
{
    return false;
}

void EarthViewLink::RemoveSavedMarkers() {}

void RegisterEarthView(EarthViewLink* view)
{
    g_earthView = view;
}

EarthViewLink* GetEarthView()
{
    return g_earthView;
}

void RefreshCityMarkers()
{
    if (g_earthView)
        g_earthView->RefreshCityMarkers();
}

int32_t FindRegionAtMapPoint(int32_t x, int32_t y)
{
    return g_earthView ? g_earthView->FindRegionAtMapPoint(x, y) : kNoRegion;
}

int32_t GetEarthMapWidth()
{
    return g_earthView ? g_earthView->GetMapWidth() : kEarthMapWidth;
}

void RemoveBaseMarker(Base& base)
{
    if (g_earthView)
        g_earthView->RemoveBaseMarker(base);
}

void RemoveRouteMarkers(Airplane& airplane)
{
    if (g_earthView)
        g_earthView->RemoveMarkers(airplane);
}

void RemoveSavedMarkers()
{
    if (g_earthView)
        g_earthView->RemoveSavedMarkers();
}

int32_t GetTerrainAt(int32_t x, int32_t y)
{
    return g_earthView ? g_earthView->GetTerrainAt(x, y) : kDefaultTerrain;
}

} // namespace Skarvelans
