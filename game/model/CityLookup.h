#pragma once

#include "engine/foundation/TVec2.h"
#include "engine/foundation/str.h"

#include <vector>

namespace Skarvelans
{

class City;

// The first city of the list with the name (exact), or null.
City* FindCity(std::vector<City>& cities, const KW50::str& name);
// The first city whose distance from the map point is below the pick distance (10 map pixels), or null.
City* FindCityAt(std::vector<City>& cities, const KW50::TVec2& point);
// The city nearest to the map point, the first one on ties; null for an empty list.
City* FindNearestCity(std::vector<City>& cities, const KW50::TVec2& point);

} // namespace Skarvelans
