/*
 * Keeps a map marker in step with one aircraft's flight. SetAirplane stores the aircraft, fixes
 * the label and attaches the click action, which only leaves the aircraft's id in the shell. From
 * then on Draw asks flight control afresh whether the flight still exists, and either refreshes
 * the statistics line or queues the marker for deletion. The label is not refreshed there, so a
 * changed squadron shows only after another SetAirplane.
 */
#include "game/geoscape/InterceptorDisplay.h"

#include "engine/foundation/FormatString.h"
#include "engine/foundation/TPoint.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/geoscape/EarthView.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/shell/GameShell.h"

#include <cmath>

namespace Skarvelans
{

namespace
{

// A transfer names its base when the flight's first waypoint lies this near it, in map pixels.
constexpr float kTransferBaseRadius = 10.0f;
constexpr float kPercent = 100.0f;
constexpr char kLineBreak[] = "<br/>";

// The aircraft's control panel opens at the geoscape's next update, whatever the mode.
class OpenICPAction : public EarthView::EarthViewButtonAction
{
public:
    OpenICPAction(EarthView* view, Airplane* airplane) : EarthViewButtonAction(view), m_airplane(airplane) {}
    void Activate(KW50::TButton*) override
    {
        if (m_airplane)
            GetGameShell().iceptorAircraft = m_airplane->id;
    }

private:
    Airplane* m_airplane;
};

} // namespace

void InterceptorDisplay::SetAirplane(Airplane* airplane, EarthView* view)
{
    m_airplane = airplane;
    if (!airplane)
        return;
    FlightControl& flights = GetGameShell().game.flightControl;
    // HasFlight comes first because the flight is looked up only for an aircraft that has one;
    // otherwise the marker takes the aircraft's own name.
    const bool squadron = flights.HasFlight(airplane) && !flights.GetFlight(airplane).squadron.empty();
    m_label = squadron ? flights.GetFlight(airplane).name : airplane->GetDisplayName();
    SetMarkerLabel(*this, m_label, true);
    if (KW50::TButton* button = FindMarkerButton(*this, "button"); button && view)
        view->SetButtonAction(*button, new OpenICPAction(view, airplane));
}

// The aircraft must have a flight, since GetFlight is called without asking; Draw checks this
// beforehand.
KW50::str InterceptorDisplay::StatsText(const Airplane& airplane)
{
    FlightControl& flights = GetGameShell().game.flightControl;
    const FlightControl::Flight& flight = flights.GetFlight(&airplane);
    // Rounded down, so a fraction of 0.567 shows as 56 and 100 needs a full tank.
    const auto fuel = static_cast<int32_t>(std::floor(kPercent * flights.GetLowestFuelFraction(&airplane)));
    if (airplane.status == Airplane::kTransferring)
    {
        // An empty route has no front element to read; the empty text makes Draw leave the
        // previous line standing.
        if (flight.route.empty())
            return KW50::str();
        const KW50::TVec2& first = flight.route.front().point;
        const Base* base = GetGameShell().game.corporation.FindBaseNear(
            KW50::TPoint(static_cast<int32_t>(first.x), static_cast<int32_t>(first.y)), kTransferBaseRadius);
        return base ? FormatLocalizedText("AIRSTATS.TRANSFERRING", base->name) : KW50::str();
    }
    if (flight.squadron.empty())
        return FormatLocalizedText("AIRSTATS.INTERCEPTOR.AIR", KW50::IntToStr(fuel));
    KW50::str names = airplane.GetDisplayName() + kLineBreak;
    for (const Airplane* member : flight.squadron)
        names += member->GetDisplayName() + kLineBreak;
    return FormatLocalizedText("AIRSTATS.INTERCEPTOR.AIR2", names, KW50::IntToStr(fuel));
}

void InterceptorDisplay::Draw()
{
    if (!m_airplane || !GetGameShell().game.flightControl.HasFlight(m_airplane))
    {
        // The marker is still inside its own Draw, so it is queued instead of deleted here, and
        // nothing more may touch the aircraft.
        GetGameShell().deferredDeletes.push_back(this);
        return;
    }
    if (KW50::TText* stats = ShowStatsByZoom(*this))
    {
        const KW50::str text = StatsText(*m_airplane);
        if (!text.IsEmpty())
            stats->SetText(text);
    }
    TWindow::Draw();
}

} // namespace Skarvelans
