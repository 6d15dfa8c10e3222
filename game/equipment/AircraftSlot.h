#pragma once

#include "engine/ui/TWindow.h"

namespace Skarvelans
{

// One entry of the soldier equipment screen's aircraft list: an aircraft and its seats. So far it is the
// window class and the hover flag that the list sets while the mouse is over the entry.
class AircraftSlot : public KW50::TWindow
{
public:
    AircraftSlot();
    ~AircraftSlot() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    void SetHovered(bool hovered) { m_hovered = hovered; }
    bool IsHovered() const { return m_hovered; }

private:
    bool m_hovered = false;
};

// The window when it is an AircraftSlot, else null, also for null.
AircraftSlot* CastToAircraftSlot(KW50::TWindow* window);

} // namespace Skarvelans
