/*
 * Links a city to its terror mission, the notice and the map markers, and wraps the region and
 * string-table lookups.
 */
#include "game/model/City.h"

#include "game/campaign/FormatLocalizedText.h"
#include "game/model/EarthViewLink.h"
#include "game/shell/QueueTerrorSite.h"

using namespace KW50;

namespace Skarvelans
{

str City::GetLocalizedCountry() const
{
    return GetLocalizedText(country);
}

void City::SetTerrorMission(AlienMission::Mission* mission)
{
    // Stored first, so the marker refresh below runs with the new state.
    terrorMission = mission;
    if (mission)
        QueueTerrorSite(name);
    RefreshCityMarkers();
}

int32_t GetRegionIndexAt(const City& city)
{
    return FindRegionAtMapPoint(city.x, city.y);
}

str GetLocalizedText(const str& label)
{
    return FormatLocalizedText(label);
}

} // namespace Skarvelans
