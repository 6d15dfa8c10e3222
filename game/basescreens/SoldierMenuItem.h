#pragma once

#include "game/widgets/MultiColumnListItem.h"

namespace Skarvelans
{

// A soldier's row in the personnel lists of the equipment screens. So far it is the row class, whose
// create function is the type tag the screens test a row with.
class SoldierMenuItem : public MultiColumnListItem
{
public:
    SoldierMenuItem();
    ~SoldierMenuItem() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
};

// The window when it is a SoldierMenuItem, else null, also for null.
SoldierMenuItem* CastToSoldierMenuItem(KW50::TWindow* window);

} // namespace Skarvelans
