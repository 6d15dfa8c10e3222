/*
 * Moves the battle view between map levels and keeps the HUD, the cursor, the map and the interior
 * cutaways in step with it. A level change is stored in viewedLevel, then passed on to the level
 * buttons, the cursor marker and the areas the player's units stand in. The roof toggle decides
 * whether the map draws up to that level or draws everything. HUD windows are looked up by name
 * each time, and one that isn't found is skipped.
 */
#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "engine/ui/TButton.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/groundcombat/combatwindow/hud/CCursorState.h"
#include "game/groundcombat/controller/CGame.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/CVehicle.h"
#include "game/groundcombat/units/ICharacter.h"

namespace Skarvelans
{

namespace
{
// The HUD's level buttons, one per level the HUD can show.
constexpr char kLevelButtonFormat[] = "camerazoomlevel_%d";
constexpr int32_t kLevelButtonCount = 6;
constexpr char kRoofsShownButton[] = "rooftoggle_on";
constexpr char kRoofsCutButton[] = "rooftoggle_off";
// The map's drawn-level limit that draws every level.
constexpr int32_t kDrawEveryLevel = -1;

void ShowScreenWindow(const char* name, bool shown)
{
    if (KW50::TWindow* window = CCombatWindow::FindScreenWindow(KW50::str(name), false))
        window->SetVisible(shown);
}

// Cuts the interior area the player's unit stands in at the level.
void CutUnitInterior(const ICombatObject* unit, int32_t level)
{
    // Stays null for a null unit, for one that is neither character nor vehicle, and for one with
    // no current interior; nothing is cut then.
    CInteriorArea* area = nullptr;
    if (const auto* character = dynamic_cast<const ICharacter*>(unit))
        area = character->currentInterior;
    else if (const auto* vehicle = dynamic_cast<const CVehicle*>(unit))
        area = vehicle->currentInterior;
    if (!area)
        return;
    area->viewLevel = level;
    area->SetCutawayLevel(level);
}
} // namespace

KW50::TWindow* CCombatWindow::FindScreenWindow(const KW50::str& name, bool withDialogs)
{
    const KW50::TWindowManager* manager = KW50::GetWindowManager();
    if (!manager)
        return nullptr;
    // With dialogs allowed, the search starts at the outermost parent of the top modal window; the
    // screen window is used only when there is no modal.
    KW50::TWindow* root = withDialogs ? manager->GetTopModal() : nullptr;
    while (root && root->GetParent())
        root = root->GetParent();
    if (!root)
        root = manager->GetScreenWindow();
    return root ? root->FindChild(name, KW50::TWindow::kUnlimitedDepth) : nullptr;
}

void CCombatWindow::SetViewLevel(int32_t level)
{
    // A refused level leaves viewedLevel and everything that follows it unchanged.
    if (!battleMap || level < 0 || level >= battleMap->GetLevelCount() || !viewEnabled)
        return;
    viewedLevel = level;
    for (int32_t index = 0; index < kLevelButtonCount; ++index)
    {
        KW50::TWindow* window = FindScreenWindow(KW50::str::Format(kLevelButtonFormat, index), false);
        // Buttons up to the level are switched on: level 2 sets 0, 1 and 2 and clears 3 to 5. The
        // kind check must come before the static cast.
        if (window && window->IsKindOf(KW50::TButton::GetCreateFn()))
            static_cast<KW50::TButton*>(window)->SetToggleState(level >= index);
    }
    CPlayerControl* player = CPlayerControl::GetInstance();
    // The cursor's marker shows up to the new level and follows to the tile under the mouse there.
    if (player && player->cursor)
        player->cursor->SetMarkerLevel(level);
    // With roofs shown the map keeps its draw-everything limit; ApplyRoofToggle hands it
    // viewedLevel once they are cut.
    if (!roofsShown)
        battleMap->viewedLevel = level;
    if (player)
    {
        for (const ICombatObject* unit : player->units)
            CutUnitInterior(unit, level);
    }
}

// Reaches every area in the characters' interiorViews, where SetViewLevel cuts only the one each
// unit is in now.
void CCombatWindow::SetUnitAreasLevel(int32_t level)
{
    const CPlayerControl* player = CPlayerControl::GetInstance();
    if (!viewEnabled || !player)
        return;
    for (const ICharacter* character : player->characters)
    {
        for (const auto& view : character->interiorViews)
        {
            view.first->viewLevel = level;
            view.first->SetCutawayLevel(level);
        }
    }
}

void CCombatWindow::ViewLevelUp()
{
    // The top is checked here so that neither call runs past it: with 4 levels, going up from 3
    // gives 4 and stops.
    const int32_t level = viewedLevel + 1;
    if (!battleMap || level >= battleMap->GetLevelCount())
        return;
    SetViewLevel(level);
    SetUnitAreasLevel(level);
}

void CCombatWindow::ViewLevelForKeys(int32_t level)
{
    SetViewLevel(level);
    SetUnitAreasLevel(level);
}

void CCombatWindow::ApplyRoofToggle()
{
    ShowScreenWindow(kRoofsShownButton, roofsShown);
    ShowScreenWindow(kRoofsCutButton, !roofsShown);
    if (battleMap)
        battleMap->viewedLevel = roofsShown ? kDrawEveryLevel : viewedLevel;
}

} // namespace Skarvelans
