/*
 * Handles the right mouse button on the quick-throw button and the selector window it opens.
 * OnMouseEvent passes a right-button release to ToggleGrenadeSelector, which finds the selector
 * through the HUD's window cache and flips it according to its present state. Without a HUD or
 * selector window nothing happens.
 */
#include "game/groundcombat/combatwindow/hud/CQuickThrowButton.h"

#include "engine/foundation/TPlatformEvent.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICombatObject.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kQuickThrowSelectorTile[] = "grenadeselector_tile";
} // namespace

CQuickThrowButton::~CQuickThrowButton() = default;

TWindow* CQuickThrowButton::Create()
{
    return new CQuickThrowButton;
}

TWindow::TTypeTag CQuickThrowButton::GetCreateFn()
{
    // The address of Create serves as the class's type tag; IsKindOf compares against it and then
    // asks the base class.
    return reinterpret_cast<TTypeTag>(&CQuickThrowButton::Create);
}

const char* CQuickThrowButton::GetClassName() const
{
    return "CQuickThrowButton";
}

bool CQuickThrowButton::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TButton::IsKindOf(tag);
}

bool CQuickThrowButton::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

bool CQuickThrowButton::OnMouseEvent(const TPoint&, int32_t kind)
{
    if (kind == kButtonRightDown)
        return true;
    if (kind != kButtonRightUp)
        return false;
    ToggleGrenadeSelector();
    return true;
}

void CQuickThrowButton::ToggleGrenadeSelector()
{
    CGameGUI* hud = CGameGUI::GetInstance();
    TWindow* tile = hud ? hud->GetCachedWindow(str(kQuickThrowSelectorTile)) : nullptr;
    if (!tile)
        return;
    const uint32_t shownBits = TWindow::kFlagVisible | TWindow::kFlagShown;
    // Closing is decided before the selected unit is looked at, so an open selector can be closed
    // even when no unit or a vehicle is selected.
    if (tile->IsShown())
    {
        tile->SetFlags(tile->GetFlags() & ~shownBits);
        tile->Reorder(TWindow::kReorderToBack);
        return;
    }
    const CPlayerControl* player = CPlayerControl::GetInstance();
    const ICombatObject* unit = player ? player->selectedUnit : nullptr;
    if (!unit || unit->isVehicle)
        return;
    // Both flags are set together, as closing clears both, and the selector comes to the front so
    // that its siblings do not cover it.
    tile->SetFlags(tile->GetFlags() | shownBits);
    tile->Reorder(TWindow::kReorderToFront);
}

} // namespace Skarvelans
