/*
 * Connects an alien craft's marker on the Earth view with the craft it stands for. SetAirplane
 * labels the marker and gives its button an OpenUFOAction, which asks the view for its mode at
 * each click.
 */
#include "game/geoscape/UFODisplay.h"

#include "engine/ui/TButton.h"
#include "game/geoscape/EarthView.h"
#include "game/model/Airplane.h"
#include "game/shell/NotificationFunctions.h"
#include "game/shell/NotifyFlightEvents.h"

namespace Skarvelans
{

OpenUFOAction::OpenUFOAction(EarthView* view, Airplane* craft) : EarthViewButtonAction(view), m_craft(craft)
{
}

void OpenUFOAction::Activate(KW50::TButton*)
{
    if (!m_craft)
        return;
    // The chosen aircraft matters only in waypoint mode; without one the click falls through to
    // the intercept dialog.
    if (!m_view->IsWaypointMode())
        NotifyUfoDetected(*m_craft);
    else if (m_view->GetChosenAircraft())
        m_view->SendChosenAircraftToCraft(m_craft);
    else
        ShowInterceptDialog(m_craft);
}

// "A.B.Medium" gives "Medium"; a key that ends in a dot gives an empty name.
KW50::str UFODisplay::TypeNameOf(const KW50::str& typeKey)
{
    const std::string key = typeKey.CStr();
    const size_t dot = key.rfind('.');
    return dot == std::string::npos ? typeKey : KW50::str(key.substr(dot + 1).c_str());
}

void UFODisplay::SetAirplane(Airplane* craft, EarthView* view)
{
    m_craft = craft;
    // Without a craft the previous type name, label and button action stay.
    if (!craft)
        return;
    m_typeName = TypeNameOf(craft->typeName);
    SetMarkerLabel(*this, craft->GetName(), false);
    if (KW50::TButton* button = FindMarkerButton(*this, "button"); button && view)
        view->SetButtonAction(*button, new OpenUFOAction(view, craft));
}

KW50::str UFODisplay::GetChooserName() const
{
    return m_craft ? m_craft->GetName() : KW50::str();
}

} // namespace Skarvelans
