#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

namespace AlienMission
{
class Mission;
}

// A city on the map, held by value in the campaign's table; alien terror missions pick cities.
class City
{
public:
    KW50::str GetName() const { return name; }
    // The string table's text of the country label.
    KW50::str GetLocalizedCountry() const;
    // Stores the terror mission at the city (null when it ends). A mission that starts outside the load
    // of a save queues the terror notice; the map's city markers are refreshed either way.
    void SetTerrorMission(AlienMission::Mission* mission);

    // The key of its localised name.
    KW50::str name;
    // The string-table label of its country.
    KW50::str country;
    int32_t population = 0;
    int32_t x = 0;
    int32_t y = 0;
    float popupDistance = 0.0f;
    float detailDistance = 0.0f;
    // The terror mission under way at the city, or null.
    AlienMission::Mission* terrorMission = nullptr;
};

// The funding region that holds the city's map point; -1 outside all of them or while there is no map.
int32_t GetRegionIndexAt(const City& city);
// The string table's text of the label, without arguments.
KW50::str GetLocalizedText(const KW50::str& label);

} // namespace Skarvelans
