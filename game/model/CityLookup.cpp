/*
 * Finds cities in the campaign's list by name or map point; the pointers returned lead into the
 * vector and last until it reallocates.
 */
#include "game/model/CityLookup.h"

#include "game/model/City.h"

namespace Skarvelans
{

namespace
{

// How close (in map pixels) a point must come to a city to pick it.
constexpr float kCityPickDistance = 10.0f;

float DistanceTo(const City& city, const KW50::TVec2& point)
{
    return KW50::TVec2(static_cast<float>(city.x) - point.x, static_cast<float>(city.y) - point.y).Length();
}

} // namespace

City* FindCity(std::vector<City>& cities, const KW50::str& name)
{
    for (City& city : cities)
    {
        if (city.name == name)
            return &city;
    }
    return nullptr;
}

City* FindCityAt(std::vector<City>& cities, const KW50::TVec2& point)
{
    for (City& city : cities)
    {
        // List order decides, not closeness: a city 9 pixels away wins over a later one at 2.
        // Exactly 10 is too far.
        if (DistanceTo(city, point) < kCityPickDistance)
            return &city;
    }
    return nullptr;
}

City* FindNearestCity(std::vector<City>& cities, const KW50::TVec2& point)
{
    City* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (City& city : cities)
    {
        const float distance = DistanceTo(city, point);
        // The first city is taken at any distance. Of distances 12, 5 and 5, the second city
        // stays.
        if (!nearest || distance < nearestDistance)
        {
            nearest = &city;
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace Skarvelans
