/*
 * Sizes the vehicle purchase pop-up and fills it with rows. Build first fits the panel into the
 * space above the anchor, then walks the campaign's vehicle type table and adds a VehicleBuyItem
 * per buyable type. CountBuyableVehicleTypes fixes the row height, so its test and the loop's test
 * have to stay the same.
 */
#include "game/equipment/VehicleBuyPanel.h"

#include "game/campaign/Game.h"
#include "game/equipment/VehicleBuyItem.h"
#include "game/model/VehicleType.h"
#include "game/shell/GameShell.h"

#include <cmath>
#include <vector>

using namespace KW50;

namespace Skarvelans
{

int32_t CountBuyableVehicleTypes()
{
    int32_t count = 0;
    for (const VehicleType& type : GetGameShell().game.vehicleTypes)
        count += type.buyable ? 1 : 0;
    return count;
}

TWindow* VehicleBuyPanel::Create()
{
    return new VehicleBuyPanel;
}

TWindow::TTypeTag VehicleBuyPanel::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&VehicleBuyPanel::Create);
}

const char* VehicleBuyPanel::GetClassName() const
{
    return "VehicleBuyPanel";
}

bool VehicleBuyPanel::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || PopupChooser::IsKindOf(tag);
}

bool VehicleBuyPanel::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void VehicleBuyPanel::Build(const TRect& anchor)
{
    SetName(str(kWindowName));
    const int32_t rows = CountBuyableVehicleTypes();
    int32_t left = anchor.left;
    int32_t right = anchor.right;
    const int32_t height = anchor.bottom - anchor.top;
    const int32_t stack = rows * height;
    // No buyable type or a flat anchor leaves nothing to list; this also keeps zero rows out of
    // the division below.
    if (stack <= 0)
        return;
    int32_t top = anchor.top - stack;
    if (top < 0)
    {
        // Too little room above the slot: the rows shrink to what there is, and the panel with them.
        const float share = static_cast<float>(anchor.top) / static_cast<float>(stack);
        // An anchor from 100 to 200, with its top at 60 and three rows of 40, gives a share of 60
        // / 120 = 0.5: the rows become 50 wide, from 125 to 175, and 20 high.
        const int32_t width = right - left;
        const int32_t narrowed = static_cast<int32_t>(std::floor(static_cast<float>(width) * share));
        left += (width - narrowed) / 2;
        right = left + narrowed;
        top = 0;
    }
    const int32_t rowWidth = right - left;
    SetPosition(left, top);
    SetSize(kWidthInAnchors * rowWidth, anchor.top - top);
    const int32_t rowHeight = (anchor.top - top) / rows;

    const std::vector<VehicleType>& types = GetGameShell().game.vehicleTypes;
    int32_t y = 0;
    for (size_t index = 0; index < types.size(); ++index)
    {
        if (!types[index].buyable)
            continue;
        auto* row = new VehicleBuyItem;
        // The row gets the index in the whole table, not its place in the panel.
        row->Build(TRect(0, y, rowWidth, y + rowHeight), static_cast<int32_t>(index));
        AddChild(row, true);
        y += rowHeight;
    }
}

} // namespace Skarvelans
