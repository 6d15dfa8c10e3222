#pragma once

#include "engine/foundation/TRect.h"
#include "game/equipment/PopupChooser.h"

#include <cstdint>

namespace Skarvelans
{

// The pop-up over an empty vehicle slot that lists every buyable vehicle type with its picture, name and
// price, one row each; a chooser, closed by a press outside it.
class VehicleBuyPanel : public PopupChooser
{
public:
    static constexpr char kWindowName[] = "vehiclebuypanel";
    // The panel is this many anchor widths wide: the picture, then the name and price beside it.
    static constexpr int32_t kWidthInAnchors = 3;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // Places the panel on top of the anchor (the slot, in the parent's coordinates), squeezed towards the
    // anchor's centre when the rows would not fit above it, and adds a row per buyable type.
    void Build(const KW50::TRect& anchor);
};

// The vehicle types of the campaign that can be bought.
int32_t CountBuyableVehicleTypes();

} // namespace Skarvelans
