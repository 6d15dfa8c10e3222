#pragma once

#include "game/geoscape/MarkerWindow.h"

namespace Skarvelans
{

class Airplane;

// A crash site's marker, named "cs:" and the crashed craft's name. A click queues the site's notice, or in
// waypoint mode sends the chosen aircraft (with troops aboard) there.
class CSDisplay : public MarkerWindow<CSDisplay>
{
public:
    static constexpr char kClassName[] = "CSDisplay";

    void SetAirplane(Airplane* craft, EarthView* view);
    Airplane* GetAirplane() const { return m_craft; }
    KW50::str GetChooserName() const;
    // The statistics line stays empty.
    void Draw() override;

private:
    Airplane* m_craft = nullptr;
};

inline CSDisplay* CastToCSDisplay(KW50::TWindow* window)
{
    return CastToMarker<CSDisplay>(window);
}

} // namespace Skarvelans
