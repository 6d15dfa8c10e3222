/*
 * Shows a city's marker with a label that depends on the zoom and a button that depends on terror.
 * SetValues stores the names and index and installs one action on each of the two buttons;
 * SetDetailLevel sets visibility and text, and Draw swaps the buttons when the terror state
 * changes. The city is looked up by index at each use, so no pointer into the campaign's table is
 * kept.
 */
#include "game/geoscape/CityDisplay.h"

#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "game/geoscape/EarthView.h"
#include "game/model/City.h"
#include "game/shell/GameShell.h"
#include "game/shell/NotificationFunctions.h"

namespace Skarvelans
{

namespace
{

// Where the name stands to the right of the button shown.
constexpr int32_t kNameOffset = 35;
constexpr int32_t kTerrorNameOffset = 55;
constexpr int32_t kNameLevel = 1;
constexpr int32_t kCountryLevel = 2;

// The city buttons do nothing in build-base mode. The terror button refuses troop carriers without troops.
class CityButtonAction : public EarthView::EarthViewButtonAction
{
public:
    CityButtonAction(EarthView* view, int32_t index, bool terror)
        : EarthViewButtonAction(view), m_index(index), m_terror(terror)
    {
    }
    void Activate(KW50::TButton*) override
    {
        const City* city = CityDisplay::CityAt(m_index);
        if (!city || m_view->IsBuildBaseMode())
            return;
        if (m_view->IsWaypointMode() && m_view->GetChosenAircraft())
        {
            // The ordinary button sends the aircraft without the troop check. A refusal at the
            // terror button still ends the click, so no intercept dialog opens.
            if (!m_terror || !m_view->RefusesGroundTarget())
                m_view->SendChosenAircraftToCity(city);
            return;
        }
        ShowInterceptDialogForCity(city);
    }

private:
    int32_t m_index;
    bool m_terror;
};

void ShowWindow(KW50::TWindow* window, bool shown)
{
    if (!window)
        return;
    const uint32_t flags = window->GetFlags();
    // Changes the visible bit alone and keeps the window's other flags.
    window->SetFlags(shown ? flags | KW50::TWindow::kFlagVisible : flags & ~KW50::TWindow::kFlagVisible);
}

} // namespace

City* CityDisplay::CityAt(int32_t index)
{
    std::vector<City>& cities = GetGameShell().game.cities;
    // The sign is tested first, because a negative index cast to size_t would become a huge
    // number.
    return index >= 0 && static_cast<size_t>(index) < cities.size() ? &cities[static_cast<size_t>(index)]
                                                                    : nullptr;
}

void CityDisplay::SetValues(const KW50::str& cityName, const KW50::str& countryName, int32_t cityIndex,
                            EarthView* view)
{
    m_cityName = cityName;
    m_countryName = countryName;
    m_cityIndex = cityIndex;
    if (!view)
        return;
    if (KW50::TButton* button = FindMarkerButton(*this, "button"))
        view->SetButtonAction(*button, new CityButtonAction(view, cityIndex, false));
    if (KW50::TButton* terror = FindMarkerButton(*this, "buttonT"))
    {
        view->SetButtonAction(*terror, new CityButtonAction(view, cityIndex, true));
        // Hidden from the start to agree with m_terrorShown, which begins as false; Draw acts on a
        // difference between that flag and the city's state.
        ShowWindow(terror, false);
    }
}

bool CityDisplay::IsUnderTerror() const
{
    const City* city = CityAt(m_cityIndex);
    return city && city->terrorMission;
}

void CityDisplay::SetDetailLevel(int32_t level)
{
    // Raised before the comparison below: level 0 for a city under terror is handled as 1, so the
    // marker stays visible with its name alone.
    if (level < kNameLevel && IsUnderTerror())
        level = kNameLevel;
    // The stored level starts at -1, so a first call with 0 still gets through and hides the
    // marker.
    if (level == m_detailLevel)
        return;
    m_detailLevel = level;
    ShowWindow(this, level > 0);
    if (KW50::TText* name = FindMarkerText(*this, "name"))
        name->SetText(level >= kCountryLevel ? m_cityName + ", " + m_countryName : m_cityName);
}

KW50::TButton* CityDisplay::GetActiveButton() const
{
    return FindMarkerButton(*this, IsUnderTerror() ? "buttonT" : "button");
}

void CityDisplay::Draw()
{
    const bool terror = IsUnderTerror();
    // The swap runs once per change of state and not at each draw.
    if (terror != m_terrorShown)
    {
        KW50::TButton* button = FindMarkerButton(*this, "button");
        KW50::TButton* terrorButton = FindMarkerButton(*this, "buttonT");
        KW50::TWindow* name = FindChild("name", 1);
        ShowWindow(button, !terror);
        ShowWindow(terrorButton, terror);
        KW50::TButton* shown = terror ? terrorButton : button;
        // The name follows the button now shown: with its left edge at 10, the name stands at 45,
        // or at 65 under terror. Its top is kept.
        if (name && shown)
            name->SetPosition(shown->GetRect().left + (terror ? kTerrorNameOffset : kNameOffset),
                              name->GetRect().top);
        m_terrorShown = terror;
    }
    TWindow::Draw();
}

} // namespace Skarvelans
