#pragma once

#include "game/geoscape/MarkerWindow.h"

namespace Skarvelans
{

class Airplane;

// The marker of the organisation's aircraft in flight, named "interceptor:" and the aircraft's name. Its
// statistics line shows the fuel of the flight (or the base a transfer goes to); a click opens the
// aircraft's control panel. An aircraft that no longer flies takes its marker away at the next draw.
class InterceptorDisplay : public MarkerWindow<InterceptorDisplay>
{
public:
    static constexpr char kClassName[] = "InterceptorDisplay";

    // Stores the aircraft; the label shows the squadron's name, or the aircraft's for a lone aircraft.
    void SetAirplane(Airplane* airplane, EarthView* view);
    Airplane* GetAirplane() const { return m_airplane; }
    const KW50::str& GetChooserName() const { return m_label; }
    void Draw() override;

    // The statistics text for the aircraft's flight; empty to keep the text shown.
    static KW50::str StatsText(const Airplane& airplane);

private:
    Airplane* m_airplane = nullptr;
    KW50::str m_label;
};

inline InterceptorDisplay* CastToInterceptorDisplay(KW50::TWindow* window)
{
    return CastToMarker<InterceptorDisplay>(window);
}

} // namespace Skarvelans
