#pragma once

#include "engine/foundation/TRect.h"
#include "engine/ui/TWindow.h"

#include <cstdint>

namespace Skarvelans
{

// One row of the aircraft purchase panel: the type's picture in one frame, its name and price in the
// other. A press buys the type at once and closes the panel.
class AirplaneBuyItem : public KW50::TWindow
{
public:
    AirplaneBuyItem();
    ~AirplaneBuyItem() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    bool OnMouseDown(const KW50::TPoint& point) override;

    // Places the row (twice the rectangle's width) and builds its frames for the type at the index of
    // the campaign's aircraft types.
    void SetUp(const KW50::TRect& rect, int32_t typeIndex);
    int32_t GetTypeIndex() const { return m_typeIndex; }

private:
    int32_t m_typeIndex = -1;
};

} // namespace Skarvelans
