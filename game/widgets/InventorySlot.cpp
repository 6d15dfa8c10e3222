/*
 * Draws a grid cell's picture and, over it, a drop marker. The slot decides nothing itself:
 * InventoryContainer sets and resets highlighted and blocked as a dragged item moves, and the next
 * Draw shows the result. The marker texture is fetched once, in the constructor.
 */
#include "game/widgets/InventorySlot.h"

#include "engine/render/TTexture.h"
#include "game/geoscape/GetModTexture.h"
#include "game/widgets/DrawStretchedTexture.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kHighlightPicture[] = "uitextures/droptarget/highlight";
const TColor kFreeCell(1.0f, 1.0f, 1.0f, 1.0f);
const TColor kBlockedCell(1.0f, 0.0f, 0.0f, 1.0f);
} // namespace

InventorySlot::InventorySlot() : highlightTexture(GetModTexture(str(kHighlightPicture))) {}

InventorySlot::~InventorySlot() = default;

TWindow* InventorySlot::Create()
{
    return new InventorySlot;
}

TWindow::TTypeTag InventorySlot::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&InventorySlot::Create);
}

const char* InventorySlot::GetClassName() const
{
    return "InventorySlot";
}

bool InventorySlot::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || NonUniformScaledImage::IsKindOf(tag);
}

bool InventorySlot::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void InventorySlot::Draw()
{
    NonUniformScaledImage::Draw();
    // Drawn after the base picture, which would otherwise cover it. blocked matters only while
    // highlighted is set, and without a texture no marker appears.
    if (highlighted && highlightTexture)
        DrawStretchedTexture(*highlightTexture, GetWidth(), GetHeight(), blocked ? kBlockedCell : kFreeCell);
}

InventorySlot* CastToInventorySlot(TWindow* window)
{
    return window && window->IsKindOf(InventorySlot::GetCreateFn()) ? static_cast<InventorySlot*>(window)
                                                                    : nullptr;
}

} // namespace Skarvelans
