#pragma once

#include "engine/foundation/TRect.h"
#include "engine/ui/TWindow.h"

#include <cstdint>

namespace Skarvelans
{

// The pop-up over an empty vehicle slot that lists every buyable vehicle type with its picture, name and
// price, one row each. While it exists it watches every press: one outside it closes it. It closes by
// leaving its parent and going onto the shell's deferred destruction list, never inside the event.
class VehicleBuyPanel : public KW50::TWindow
{
public:
    static constexpr char kWindowName[] = "vehiclebuypanel";
    // The panel is this many anchor widths wide: the picture, then the name and price beside it.
    static constexpr int32_t kWidthInAnchors = 3;

    VehicleBuyPanel();
    ~VehicleBuyPanel() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Only a watched press counts: outside the panel it closes it; inside it is left to the rows.
    bool OnMouseDown(const KW50::TPoint& point) override;

    // Places the panel on top of the anchor (the slot, in the parent's coordinates), squeezed towards the
    // anchor's centre when the rows would not fit above it, and adds a row per buyable type.
    void Build(const KW50::TRect& anchor);
    // Out of its parent and onto the deferred destruction list.
    void Close();
};

// The vehicle types of the campaign that can be bought.
int32_t CountBuyableVehicleTypes();

} // namespace Skarvelans
