/*
 * Carries an item from the press that picks it up to the release that drops it, in state kept by
 * the one GameShell. The two ways to begin differ in who owns the object, the model or the shell
 * through a shared copy, and a flag remembers which. While a drag runs, the frame code draws the
 * object's picture at the mouse. The release reads the flag to decide whether the item returns to
 * a base's stores, and only then clears the state.
 */
#include "game/shell/DragState.h"

#include "engine/foundation/TPlatform.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TWindow.h"
#include "game/basescreens/ManagementBar.h"
#include "game/campaign/Game.h"
#include "game/model/Base.h"
#include "game/model/Equipable.h"
#include "game/model/Weapon.h"
#include "game/shell/GameShell.h"

#include <utility>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr float kOpaque = 1.0f;
constexpr float kUnscaledIcon = 1.0f;

void StoreDrag(GameShell& shell, TWindow* source, int32_t iconWidth, int32_t iconHeight, Draggable* object)
{
    shell.dragged = object;
    if (object)
        ++object->refCount;
    shell.dragIconWidth = iconWidth;
    shell.dragIconHeight = iconHeight;
    shell.dragSource = source;
    shell.dragSourceParent = source ? source->GetParent() : nullptr;
    if (!shell.IsBattleRunning())
        ShowHardwareCursor(false);
}

// The base whose soldier equipment view the management screen shows, where a dropped item goes back.
Base* FindEquipmentViewBase()
{
    ManagementBar* bar = FindOpenSoldierEquipment();
    return bar ? bar->base : nullptr;
}

} // namespace

void BeginDrag(TWindow* source, int32_t iconWidth, int32_t iconHeight, Draggable* object)
{
    GameShell& shell = GetGameShell();
    shell.draggedCopy.reset();
    shell.dragFromStores = false;
    StoreDrag(shell, source, iconWidth, iconHeight, object);
}

void BeginDrag(TWindow* source, int32_t iconWidth, int32_t iconHeight, std::shared_ptr<Draggable> copy)
{
    GameShell& shell = GetGameShell();
    // Read before the move below, which leaves the parameter empty.
    Draggable* object = copy.get();
    shell.draggedCopy = std::move(copy);
    shell.dragFromStores = true;
    StoreDrag(shell, source, iconWidth, iconHeight, object);
}

void FinishDragOnMouseUp()
{
    GameShell& shell = GetGameShell();
    if (!shell.IsBattleRunning())
        ShowHardwareCursor(true);
    // Must come before the pointer is cleared, since the item's name and clip are read through it.
    if (shell.dragged && !shell.dragFromStores)
    {
        if (Base* base = FindEquipmentViewBase())
            ReturnItemToStores(shell.game, *base, *shell.dragged);
    }
    shell.dragged = nullptr;
    // The source may be destroyed once the drag is over; nothing reads it after.
    shell.dragSource = nullptr;
    // Released after the raw pointer is cleared, so that pointer never dangles when this was the
    // last reference.
    shell.draggedCopy.reset();
    shell.dragFromStores = false;
    if (shell.tooltip)
        shell.tooltipHideRequested = true;
}

void CancelDrag()
{
    // Without this check a cancel with no drag would still show the cursor and ask the tooltip to
    // hide.
    if (GetGameShell().dragged)
        FinishDragOnMouseUp();
}

void DrawDraggedIcon()
{
    const GameShell& shell = GetGameShell();
    if (!shell.dragged)
        return;
    const std::shared_ptr<TTexture> texture = shell.dragged->GetTexture();
    if (!texture || texture->GetState() != TAsset::kLoaded)
        return;
    const int32_t textureWidth = texture->GetWidth();
    const int32_t textureHeight = texture->GetHeight();
    if (textureWidth <= 0 || textureHeight <= 0)
        return;

    TRenderer* renderer = TRenderer::GetInstance();
    // True only when this call opened the 2d pass, so a pass opened by the caller stays open.
    const bool entered = !renderer->IsIn2d() && renderer->Begin2d();
    // The icon's top-left corner sits at the mouse.
    TDrawSpec spec(TVec2(static_cast<float>(shell.mousePositionX), static_cast<float>(shell.mousePositionY)),
                   kOpaque, kUnscaledIcon, TTexture::kPlaceByOrigin);
    // Each axis scales alone: a 128 x 64 texture drawn as a 64 x 64 icon gets 0.5 and 1.
    spec.transform.Scale(static_cast<float>(shell.dragIconWidth) / static_cast<float>(textureWidth),
                         static_cast<float>(shell.dragIconHeight) / static_cast<float>(textureHeight));
    texture->Draw(spec);
    if (entered)
        renderer->End2d();
}

void ReturnItemToStores(const Game& game, Base& base, const Draggable& object)
{
    if (!object.IsKindOf(&Equipable::Create))
        return;
    const auto& equipment = static_cast<const Equipable&>(object);
    const Item* definition = game.FindItem(equipment.name);
    // Stops before the clip is looked at, so an unlimited weapon gives back no ammunition either.
    if (!definition || game.IsItemUnlimited(equipment.name))
        return;
    base.AddItems(definition, 1);
    if (equipment.kind != Equipable::kWeapon)
        return;
    const auto* weapon = dynamic_cast<const Weapon*>(&equipment);
    if (!weapon || weapon->clipRounds <= 0)
        return;
    // One whole clip goes back however few rounds remain. The clip's own ammunition name wins over
    // the weapon's.
    const str& clip = weapon->clipAmmo.IsNotEmpty() ? weapon->clipAmmo : weapon->ammo;
    base.AddItems(game.FindItem(clip), 1);
}

} // namespace Skarvelans
