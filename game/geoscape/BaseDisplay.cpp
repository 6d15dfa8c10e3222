/*
 * Draws a base's marker and answers clicks on it. The action recovers the base's name from the
 * marker window's name, then opens the base or sends the chosen aircraft home, depending on the
 * view's mode.
 */
#include "game/geoscape/BaseDisplay.h"

#include "engine/ui/TButton.h"
#include "game/geoscape/NavigationBar.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/shell/GameShell.h"

namespace Skarvelans
{

namespace
{
// Length of "xbase:", which NameFor puts first: "xbase:Alpha" gives "Alpha". Change both together.
constexpr size_t kBasePrefixLength = 6;
} // namespace

void OpenBaseAction::Activate(KW50::TButton* button)
{
    const KW50::TWindow* marker = button ? button->GetParent() : nullptr;
    if (!marker || !m_view)
        return;
    const std::string markerName = marker->GetName().CStr();
    const KW50::str baseName(
        markerName.size() > kBasePrefixLength ? markerName.substr(kBasePrefixLength).c_str() : "");
    if (!m_view->IsWaypointMode())
    {
        if (NavigationBar* bar = FindNavigationBar())
            bar->OpenBase(baseName);
        return;
    }
    // Waypoint mode: the aircraft goes back to its own home base, whichever base was clicked. Intercept
    // mode (no aircraft chosen) ignores the click.
    Airplane* chosen = m_view->GetChosenAircraft();
    // Both checks come before the launch, so an ignored click leaves the aircraft and the modes as
    // they were.
    if (!chosen || !GetGameShell().game.corporation.FindBase(baseName))
        return;
    m_view->LaunchChosenAircraft();
    GetGameShell().game.flightControl.ReturnHome(chosen);
    m_view->CancelModes();
}

KW50::str BaseDisplay::NameFor(const KW50::str& baseName)
{
    return KW50::str("xbase:") + baseName;
}

void BaseDisplay::SetBase(const KW50::str& baseName)
{
    m_baseName = baseName;
    if (const Base* base = GetGameShell().game.corporation.FindBase(baseName))
        SetMarkerLabel(*this, base->name, false);
}

void BaseDisplay::Draw()
{
    if (!GetGameShell().game.corporation.FindBase(m_baseName))
    {
        // Queued instead of deleted here, because the marker is still inside its own Draw.
        GetGameShell().deferredDeletes.push_back(this);
        return;
    }
    TWindow::Draw();
}

} // namespace Skarvelans
