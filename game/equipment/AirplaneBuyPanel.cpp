/*
 * Builds the list of aircraft types on offer in the chosen mode, one AirplaneBuyItem per type.
 * Fill counts the types first, because the count sets the panel's height, then places the panel
 * and stacks the rows from the top down.
 */
#include "game/equipment/AirplaneBuyPanel.h"

#include "game/campaign/BuyableAircraftType.h"
#include "game/campaign/Game.h"
#include "game/equipment/AirplaneBuyItem.h"
#include "game/model/AircraftType.h"
#include "game/shell/GameShell.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
// The panel is three anchor widths wide: the rows fill its left two thirds.
constexpr int32_t kPanelWidths = 3;
} // namespace

AirplaneBuyPanel::AirplaneBuyPanel() = default;

AirplaneBuyPanel::~AirplaneBuyPanel() = default;

TWindow* AirplaneBuyPanel::Create()
{
    return new AirplaneBuyPanel;
}

TWindow::TTypeTag AirplaneBuyPanel::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&AirplaneBuyPanel::Create);
}

const char* AirplaneBuyPanel::GetClassName() const
{
    return "AirplaneBuyPanel";
}

bool AirplaneBuyPanel::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool AirplaneBuyPanel::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

bool AirplaneBuyPanel::Fill(const TRect& anchor, bool interceptors)
{
    const Game& game = GetGameShell().game;
    const int32_t offered = game.CountBuyableHumanAircraftTypes(interceptors);
    // The rows share the height: without an offered type there is nothing to divide it by.
    if (offered < 1)
        return false;
    // Reached only when there's something to offer, so a panel for which Fill returned false has
    // neither this name nor any rows.
    SetName(str(kWindowName));

    int32_t width = 0;
    int32_t row = 0;
    // Fills in width and row, the size of one anchor-wide column and of one line, which the rows
    // below are built from.
    PlaceAbove(anchor, offered, kPanelWidths, width, row);
    const int32_t humanTypes = game.GetFirstNonHumanAircraftTypeIndex();
    int32_t y = 0;
    for (int32_t index = 0; index < humanTypes; ++index)
    {
        // This test has to accept the same types that were counted above; otherwise the rows
        // wouldn't fill the height that the panel was given.
        if (!IsBuyableHumanAircraftType(game.aircraftTypes[static_cast<size_t>(index)], interceptors))
            continue;
        auto* item = new AirplaneBuyItem;
        // Passes the index within all aircraft types, not the row's number, since that's what
        // BuyAirplane expects. With rows 40 high, the third row starts at y 80.
        item->SetUp(TRect(0, y, width, y + row), index);
        AddChild(item, true);
        y += row;
    }
    return true;
}

} // namespace Skarvelans
