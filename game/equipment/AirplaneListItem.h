#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TWindow.h"

#include <cstdint>

namespace Skarvelans
{

class Airplane;
class ScalingText;

// One row of the aircraft screen's list: a framed picture of the craft, its name and bars for fuel,
// ammunition and hull; or, without a craft, the purchase row, whose selection opens the purchase panel.
// The row only points at its craft, which the list outlives never: the list is rebuilt whenever craft
// come or go.
class AirplaneListItem : public KW50::TWindow
{
public:
    static constexpr char kPurchaseRow[] = "empty";

    AirplaneListItem();
    ~AirplaneListItem() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // Lays the row out for the width it already has; an empty name takes the craft's key.
    void SetAirplane(Airplane* airplane, const KW50::str& name);
    // Colours the name; selecting the purchase row opens the purchase panel over the list's screen.
    void SetSelected(bool selected);

    Airplane* GetAirplane() const { return m_airplane; }
    // The row's height for a width.
    static int32_t HeightFor(int32_t width);

private:
    void AddBar(const char* caption, int32_t top, int32_t value);

    Airplane* m_airplane = nullptr;
    ScalingText* m_nameLabel = nullptr;
};

// The window when it is an AirplaneListItem, else null, also for null.
AirplaneListItem* CastToAirplaneListItem(KW50::TWindow* window);

} // namespace Skarvelans
