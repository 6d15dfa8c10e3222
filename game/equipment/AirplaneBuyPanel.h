#pragma once

#include "engine/foundation/TRect.h"
#include "game/equipment/PopupChooser.h"

namespace Skarvelans
{

// The purchase panel that the aircraft list's purchase row opens over the list: one row per type the
// organisation may buy in the screen's mode.
class AirplaneBuyPanel : public PopupChooser
{
public:
    static constexpr char kWindowName[] = "airplanebuypanel";

    AirplaneBuyPanel();
    ~AirplaneBuyPanel() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // Places the panel above the anchor (the list row's frame shifted two frame widths left, in the
    // aircraft screen's coordinates), three anchor widths wide and one anchor height per offered type,
    // kept inside the management area, and adds a row per type. False, adding nothing, when the mode
    // offers no type: such a panel is not opened.
    bool Fill(const KW50::TRect& anchor, bool interceptors);
};

} // namespace Skarvelans
