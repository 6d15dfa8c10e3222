#pragma once

#include "engine/foundation/TRect.h"
#include "engine/ui/TWindow.h"

#include <cstdint>

namespace Skarvelans
{

// One row of the vehicle purchase panel: the type's small picture in a frame, and beside it its name and
// price. A press asks the player to confirm the purchase and closes the panel.
class VehicleBuyItem : public KW50::TWindow
{
public:
    VehicleBuyItem();
    ~VehicleBuyItem() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    bool OnMouseDown(const KW50::TPoint& point) override;

    // The row at the rectangle's top-left, three of its widths wide, for the type at the index of the
    // campaign's vehicle type table.
    void Build(const KW50::TRect& rect, int32_t typeIndex);
    int32_t GetTypeIndex() const { return m_typeIndex; }

private:
    int32_t m_typeIndex = -1;
};

} // namespace Skarvelans
