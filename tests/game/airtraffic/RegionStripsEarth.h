#pragma once

#include "game/campaign/GameConfig.h"
#include "game/model/EarthViewLink.h"

namespace Skarvelans
{

// A map of the standard size that is land everywhere, its width cut into one strip per funding region
// from west to east; registered as the Earth view while it lives.
class RegionStripsEarth : public EarthViewLink
{
public:
    RegionStripsEarth() { RegisterEarthView(this); }
    ~RegionStripsEarth() override { RegisterEarthView(nullptr); }
    RegionStripsEarth(const RegionStripsEarth&) = delete;
    RegionStripsEarth& operator=(const RegionStripsEarth&) = delete;

    void RefreshCityMarkers() override {}
    int32_t FindRegionAtMapPoint(int32_t x, int32_t) override
    {
        return x < 0 || x >= kMapWidth ? -1 : x * kRegionCount / kMapWidth;
    }
    int32_t GetMapWidth() override { return kMapWidth; }
    void RemoveBaseMarker(Base&) override {}
    void RemoveMarkers(Airplane&) override {}

    static constexpr int32_t kMapWidth = 8184;
};

} // namespace Skarvelans
