#pragma once

#include "engine/ui/TWindow.h"

namespace Skarvelans
{

// One weapon hand of the soldier equipment screen; the one named "primary" is the right hand. So far it is
// the window class, whose type the drag code tests.
class WeaponSlot : public KW50::TWindow
{
public:
    WeaponSlot();
    ~WeaponSlot() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
};

// The window when it is a WeaponSlot, else null, also for null.
WeaponSlot* CastToWeaponSlot(KW50::TWindow* window);

} // namespace Skarvelans
