/*
 * Binds a marker to an alien craft, whose name becomes the label and whose button gets the same
 * action class as UFO markers.
 */
#include "game/geoscape/ATDisplay.h"

#include "engine/ui/TButton.h"
#include "game/geoscape/EarthView.h"
#include "game/geoscape/UFODisplay.h"
#include "game/model/Airplane.h"

namespace Skarvelans
{

void ATDisplay::SetAirplane(Airplane* craft, EarthView* view)
{
    m_craft = craft;
    // Null only clears the craft; the label and button keep their last state.
    if (!craft)
        return;
    SetMarkerLabel(*this, craft->GetName(), false);
    if (KW50::TButton* button = FindMarkerButton(*this, "button"); button && view)
        view->SetButtonAction(*button, new OpenUFOAction(view, craft));
}

KW50::str ATDisplay::GetChooserName() const
{
    return m_craft ? m_craft->GetName() : KW50::str();
}

} // namespace Skarvelans
