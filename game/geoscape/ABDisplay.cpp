/*
 * Labels an alien base's marker and ties its button to an action that remembers the base's map
 * point. The action asks the Earth view for its mode at the click, so one action serves both
 * modes.
 */
#include "game/geoscape/ABDisplay.h"

#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "game/geoscape/EarthView.h"
#include "game/shell/NotificationFunctions.h"

namespace Skarvelans
{

namespace
{

constexpr char kAlienBaseLabel[] = "Alien Base";

class OpenABAction : public EarthView::EarthViewButtonAction
{
public:
    OpenABAction(EarthView* view, const KW50::TPoint& location)
        : EarthViewButtonAction(view), m_location(location)
    {
    }
    void Activate(KW50::TButton*) override
    {
        // Waypoint mode without a chosen aircraft still opens the dialog. With one, a refused
        // ground target ends the click with neither a flight nor a dialog.
        if (m_view->IsWaypointMode() && m_view->GetChosenAircraft())
        {
            if (!m_view->RefusesGroundTarget())
                m_view->SendChosenAircraftToAlienBase(m_location.x, m_location.y);
            return;
        }
        ShowInterceptDialogForAlienBase(m_location.x, m_location.y);
    }

private:
    KW50::TPoint m_location;
};

} // namespace

KW50::str ABDisplay::NameFor(int32_t x, int32_t y)
{
    // The point (120, 45) gives "ab:120;45".
    return KW50::str::Format("ab:%d;%d", x, y);
}

void ABDisplay::SetLocation(const KW50::TPoint& location, EarthView* view)
{
    m_location = location;
    SetMarkerLabel(*this, KW50::str(kAlienBaseLabel), false);
    if (KW50::TButton* button = FindMarkerButton(*this, "button"); button && view)
        view->SetButtonAction(*button, new OpenABAction(view, location));
}

void ABDisplay::Draw()
{
    // Cleared before the window draws, so no old text appears in this frame.
    if (KW50::TText* stats = ShowStatsByZoom(*this))
        stats->SetText(KW50::str());
    TWindow::Draw();
}

} // namespace Skarvelans
