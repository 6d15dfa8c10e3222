#pragma once

#include "engine/foundation/TRect.h"
#include "engine/ui/TWindow.h"

#include <cstdint>

namespace Skarvelans
{

class AircraftWeapon;

// One row of the weapon chooser: the weapon's picture, its name and clip size. A press puts the weapon on
// the chooser's hardpoint and closes the chooser.
class AirplaneWeaponSelectItem : public KW50::TWindow
{
public:
    AirplaneWeaponSelectItem();
    ~AirplaneWeaponSelectItem() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    bool OnMouseDown(const KW50::TPoint& point) override;

    // Lays the row out over twice the rectangle's width: the picture frame on the left, the texts on the
    // right.
    void SetUp(int32_t index, const KW50::TRect& rect, const AircraftWeapon& weapon);

    const AircraftWeapon* GetWeapon() const { return m_weapon; }

private:
    const AircraftWeapon* m_weapon = nullptr;
    int32_t m_index = 0;
};

} // namespace Skarvelans
