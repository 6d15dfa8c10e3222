#pragma once

#include "game/geoscape/MarkerWindow.h"

namespace Skarvelans
{

class Airplane;

// The marker of an alien craft on an aerial terror run, named "at:" and the craft's name.
class ATDisplay : public MarkerWindow<ATDisplay>
{
public:
    static constexpr char kClassName[] = "ATDisplay";

    void SetAirplane(Airplane* craft, EarthView* view);
    Airplane* GetAirplane() const { return m_craft; }
    KW50::str GetChooserName() const;

private:
    Airplane* m_craft = nullptr;
};

inline ATDisplay* CastToATDisplay(KW50::TWindow* window)
{
    return CastToMarker<ATDisplay>(window);
}

} // namespace Skarvelans
