#pragma once

#include "engine/foundation/TRect.h"
#include "engine/ui/TWindow.h"

namespace Skarvelans
{

// The purchase panel that the aircraft list's purchase row opens over the list: one row per type the
// organisation may buy in the screen's mode. It watches every press while it exists and closes at one
// outside itself; it closes by leaving its parent for the shell's deferred deletions, never by deleting
// itself inside an event.
class AirplaneBuyPanel : public KW50::TWindow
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
    // A watched press outside the panel closes it.
    bool OnMouseDown(const KW50::TPoint& point) override;

    // Places the panel above the anchor (the list row's frame shifted two frame widths left, in the
    // aircraft screen's coordinates), three anchor widths wide and one anchor height per offered type,
    // kept inside the management area, and adds a row per type. False, adding nothing, when the mode
    // offers no type: such a panel is not opened.
    bool Fill(const KW50::TRect& anchor, bool interceptors);
    // Leaves the parent for the deferred deletions.
    void Close();
};

} // namespace Skarvelans
