#pragma once

#include "game/geoscape/MarkerWindow.h"

namespace KW50
{
class TButton;
}

namespace Skarvelans
{

class City;

// A city's marker, named "city:" and the city's localised name. It shows more as the view zooms in (hidden,
// the name, the name and the country) and switches to its terror button while the city is under terror.
class CityDisplay : public MarkerWindow<CityDisplay>
{
public:
    static constexpr char kClassName[] = "CityDisplay";

    void SetValues(const KW50::str& cityName, const KW50::str& countryName, int32_t cityIndex,
                   EarthView* view);
    // 0 hidden, 1 the name, 2 and above the name and the country; a city under terror shows at least 1.
    void SetDetailLevel(int32_t level);
    int32_t GetDetailLevel() const { return m_detailLevel; }
    const KW50::str& GetChooserName() const { return m_cityName; }
    // "buttonT" while the city is under terror, else "button".
    KW50::TButton* GetActiveButton() const;
    int32_t GetCityIndex() const { return m_cityIndex; }
    void Draw() override;

    // The city of the index in the campaign's table; null past it.
    static City* CityAt(int32_t index);

private:
    bool IsUnderTerror() const;

    int32_t m_cityIndex = 0;
    bool m_terrorShown = false;
    KW50::str m_cityName;
    KW50::str m_countryName;
    int32_t m_detailLevel = -1;
};

inline CityDisplay* CastToCityDisplay(KW50::TWindow* window)
{
    return CastToMarker<CityDisplay>(window);
}

} // namespace Skarvelans
