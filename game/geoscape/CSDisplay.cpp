/*
 * Labels a crash site's marker and installs its click action on the Earth view. The marker and the
 * action each hold a plain pointer to the same craft, which neither of them deletes.
 */
#include "game/geoscape/CSDisplay.h"

#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "game/geoscape/EarthView.h"
#include "game/model/Airplane.h"
#include "game/shell/NotifyFlightEvents.h"

namespace Skarvelans
{

namespace
{

class CrashSiteAction : public EarthView::EarthViewButtonAction
{
public:
    CrashSiteAction(EarthView* view, Airplane* craft) : EarthViewButtonAction(view), m_craft(craft) {}
    void Activate(KW50::TButton*) override
    {
        if (!m_craft)
            return;
        // Waypoint mode without a chosen aircraft falls through to the site's notice.
        if (m_view->IsWaypointMode() && m_view->GetChosenAircraft())
        {
            if (!m_view->RefusesGroundTarget())
                m_view->SendChosenAircraftToCraft(m_craft);
            // Returns after a refusal too, so a refused order doesn't open the notice instead.
            return;
        }
        NotifyCrashSite(*m_craft);
    }

private:
    Airplane* m_craft;
};

} // namespace

void CSDisplay::SetAirplane(Airplane* craft, EarthView* view)
{
    m_craft = craft;
    // A null craft leaves the old label and button action in place.
    if (!craft)
        return;
    SetMarkerLabel(*this, craft->GetName(), false);
    if (KW50::TButton* button = FindMarkerButton(*this, "button"); button && view)
        view->SetButtonAction(*button, new CrashSiteAction(view, craft));
}

KW50::str CSDisplay::GetChooserName() const
{
    return m_craft ? m_craft->GetName() : KW50::str();
}

void CSDisplay::Draw()
{
    if (KW50::TText* stats = ShowStatsByZoom(*this))
        stats->SetText(KW50::str());
    TWindow::Draw();
}

} // namespace Skarvelans
