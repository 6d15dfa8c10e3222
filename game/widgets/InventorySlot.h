#pragma once

#include "game/widgets/NonUniformScaledImage.h"

#include <memory>

namespace Skarvelans
{

// One cell of an inventory grid ("slot<row>_<column>"). While a dragged item hovers over the grid, the
// cells it would cover light up: white where it fits, red where it is blocked.
class InventorySlot : public NonUniformScaledImage
{
public:
    InventorySlot();
    ~InventorySlot() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    void Draw() override;

    bool blocked = false;
    bool highlighted = false;
    std::shared_ptr<KW50::TTexture> highlightTexture;
};

// The window when it is an InventorySlot, else null, also for null.
InventorySlot* CastToInventorySlot(KW50::TWindow* window);

} // namespace Skarvelans
