/*
 * Draws a waypoint marker, setting its text to the aircraft's name on each draw for which
 * ShowStatsByZoom returns a text.
 */
#include "game/geoscape/WaypointDisplay.h"

#include "engine/ui/TText.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/model/Airplane.h"

namespace Skarvelans
{

void WaypointDisplay::Draw()
{
    if (KW50::TText* stats = ShowStatsByZoom(*this); stats && airplane)
        stats->SetText(FormatLocalizedText("AIRSTATS.WAYPOINT", airplane->GetDisplayName()));
    TWindow::Draw();
}

} // namespace Skarvelans
