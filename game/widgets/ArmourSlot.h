#pragma once

#include "engine/ui/TImage.h"

namespace Skarvelans
{

// The soldier equipment screen's armour picture: armour dropped on it is shown and put on the soldier.
// The drag is left to the release handler to end.
class ArmourSlot : public KW50::TImage
{
public:
    ArmourSlot();
    ~ArmourSlot() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    bool OnMouseUp(const KW50::TPoint& point) override;
};

} // namespace Skarvelans
