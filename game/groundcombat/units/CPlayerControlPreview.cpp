/*
 * Finds what the mouse points at while a unit aims, and shows on the cursor what an attack there
 * would cost and do. The mouse position becomes a level and tile, UpdateHoverTarget picks and
 * highlights a sprite, and BuildAttackPreview then works out hit chance, action points, healing
 * and damage area. The target must be refreshed before the preview, because the sub-tile aimed at
 * is taken from hoverTarget. The steps share the cursor, the active weapon, aimLevel and
 * aimTargetUnit, and a refused attack ends the preview early through ShowRefusal.
 */
#include "game/groundcombat/units/CPlayerControl.h"

#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGame.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CVehicle.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/units/UnitPathRules.h"
#include "game/groundcombat/weapons/CExplosion.h"
#include "game/groundcombat/weapons/CGasSpreader.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <algorithm>
#include <climits>

namespace Skarvelans
{

namespace
{

// Sprite kinds a target may be: a map object, a unit's secondary sprite or mark, a unit's body.
constexpr int32_t kSpriteMapObject = 0;
constexpr int32_t kSpriteUnitPart = 1;
constexpr int32_t kSpriteUnitBody = 2;
// Units are drawn on this layer above the map's highest base layer.
constexpr int32_t kUnitLayerOffset = 3;
// The alpha a picked image needs at the point.
constexpr int32_t kPickAlphaThreshold = 10;
// The green and blue of a highlighted object restored inside the marked damage area.
constexpr float kAreaTint = 0.2f;
// A unit lying down is aimed this share of its image lower.
constexpr int32_t kDownNumerator = 4;
// The callers multiply before they divide: with a height of 50, 4 * 50 / 5 gives 40, while 4 / 5 *
// 50 would give 0 in whole numbers.
constexpr int32_t kDownDenominator = 5;
// Map objects are aimed this far down their image: base-layer objects, cover and the rest.
constexpr int32_t kBaseNumerator = 5;
constexpr int32_t kBaseDenominator = 6;
constexpr int32_t kCoverNumerator = 3;
constexpr int32_t kCoverDenominator = 4;

bool IsUnitSprite(const CTileSprite& sprite)
{
    return sprite.kind == kSpriteUnitPart || sprite.kind == kSpriteUnitBody;
}

// The front-most sprite of the layer's drawing order that is visible, of an accepted kind and hit.
bool PickInLayer(const tDrawLayer& layer, const KW50::TPoint& point, const KW50::TDrawSpec& camera, bool units,
                 bool objects, std::shared_ptr<CTileSprite>& out)
{
    // The list is walked from its end because a sprite drawn later covers the earlier ones; walked
    // forwards, it would pick a sprite hidden behind the one the player sees.
    for (auto it = layer.drawList.rbegin(); it != layer.drawList.rend(); ++it)
    {
        const std::shared_ptr<CTileSprite>& sprite = *it;
        if (!sprite || !sprite->IsVisible())
            continue;
        // The units flag decides for both unit kinds and the objects flag for map objects alone. A
        // sprite of some other kind is refused whatever the flags say.
        const bool accepted = IsUnitSprite(*sprite) ? units : sprite->kind == kSpriteMapObject && objects;
        if (accepted && sprite->HitTest(point, camera, kPickAlphaThreshold, 0))
        {
            // Written on a hit only, so a caller that tries several layers keeps its own value
            // until one succeeds.
            out = sprite;
            return true;
        }
    }
    return false;
}

// A null unit, or one that is not a CHumanCharacter, makes the cast null and counts as not
// throwing.
bool IsThrowPreview(const ICombatObject* unit)
{
    const auto* soldier = dynamic_cast<const CHumanCharacter*>(unit);
    return soldier && soldier->throwMode;
}

} // namespace

void CPlayerControl::ClearHoverTarget()
{
    if (hoverTarget)
    {
        // The highlight has overwritten the colour, so the one beneath it is worked out again: (1,
        // 0.2, 0.2) on a tile still marked as damage area, plain white elsewhere. Always restoring
        // white would leave an unmarked object inside the area.
        const float a = cursor && cursor->IsAreaTile(hoverTarget->level, hoverTarget->tile) ? kAreaTint : 1.0f;
        hoverTarget->spec.colour = KW50::TColor{1.0f, a, a, 1.0f};
    }
    hoverTarget.reset();
    hoverTargetSeen.reset();
}

// Replaces the highlighted target with the one now under the mouse and puts the crosshair on it.
// Outside aim mode, or with no unit selected, it returns before clearing, so an earlier target
// stays as it was.
void CPlayerControl::UpdateHoverTarget(const KW50::TPoint& tile, int32_t level, const KW50::TPoint& screenPoint)
{
    if (mode != kModeAim || !selectedUnit)
        return;
    // The old highlight goes before the new one is set. The same sprite is often picked twice
    // running, and clearing it afterwards would wipe the colour just given.
    ClearHoverTarget();
    std::shared_ptr<CTileSprite> target;
    // The flags must equal exactly this pair. Once OnKeyDown has added kCursorCtrlHeld the test
    // fails, and the sprite under the mouse is picked instead of the unit on the tile.
    if (cursorFlags == (kCursorAutoAim | kCursorAimingAtHover))
    {
        // Aiming at a hovered enemy aims at the unit itself, whatever lies in front of it.
        ICombatObject* unit = combatWindow ? combatWindow->GetUnitAt(level, tile) : nullptr;
        if (unit)
            target = unit->sprite;
    }
    else
    {
        PickTargetSprite(screenPoint, level, target);
    }
    // Reached when no sprite is hit, when the tile has no unit and when the unit has no sprite;
    // the crosshair then goes to the bare tile with no offset.
    if (!target)
    {
        if (cursor)
            cursor->PlaceCrosshair(level, tile, false, KW50::TPoint());
        return;
    }
    if (const CConfig* config = CConfig::GetInstance())
        target->spec.colour = config->aimHighlightColor;
    hoverTarget = target;
    // The crosshair takes the sprite's own level and tile, which can differ from the hovered ones
    // when a tall image reaches over another tile.
    if (cursor)
        cursor->PlaceCrosshair(target->level, target->tile, true, GetTargetAimPoint(*target));
}

// Searches one level for the sprite under the point, in order of preference: units on the unit
// layer, objects on that layer, then the other layers from the highest down. Returns false and
// leaves out unchanged if there is no map, the level is out of range or nothing is hit.
bool CPlayerControl::PickTargetSprite(const KW50::TPoint& screenPoint, int32_t level,
                                      std::shared_ptr<CTileSprite>& out) const
{
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!map || level < 0 || level >= map->GetLevelCount())
        return false;
    const std::map<int32_t, tDrawLayer>& layers = map->levels[static_cast<size_t>(level)]->layers;
    // With a highest base layer of 2, for example, the units are on layer 5.
    const int32_t unitLayer = map->maxBaseLayer + kUnitLayerOffset;
    const KW50::TDrawSpec camera = combatWindow->GetCameraTransform();
    if (auto found = layers.find(unitLayer); found != layers.end())
    {
        // Two passes over one layer let a unit win over an object drawn in front of it; a single
        // pass accepting both would return the object.
        if (PickInLayer(found->second, screenPoint, camera, true, false, out) ||
            PickInLayer(found->second, screenPoint, camera, false, true, out))
            return true;
    }
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
    {
        // The unit layer has been searched already. The map is sorted by layer number, so the
        // reverse walk meets the upper layers first.
        if (it->first != unitLayer && PickInLayer(it->second, screenPoint, camera, true, true, out))
            return true;
    }
    return false;
}

// Returns the aim point as an offset from the sprite's screenPos, not as a screen position. A unit
// standing up gives (0, 0), and one lying down a point lower on its image.
KW50::TPoint CPlayerControl::GetTargetAimPoint(const CTileSprite& sprite) const
{
    const KW50::TRect& rect = sprite.screenRect;
    const int32_t height = rect.bottom - rect.top;
    const KW50::TPoint position(static_cast<int32_t>(sprite.screenPos.x), static_cast<int32_t>(sprite.screenPos.y));
    KW50::TPoint point = position;
    if (IsUnitSprite(sprite))
    {
        const ICombatObject* lying =
            combatWindow ? combatWindow->GetUnitAt(sprite.level, sprite.tile) : nullptr;
        // An image 50 high moves the point 40 down. Vehicles are left out, so their aim point
        // stays at the sprite's position.
        if (lying && !lying->isVehicle && lying->IsDown())
            point.y += kDownNumerator * height / kDownDenominator;
    }
    else
    {
        // Objects are aimed at by their image instead: the middle across, and a share of the
        // height down. For a cover object with left 100, right 164, top 40 and bottom 104, the
        // point is x = 132 and y = 40 + 48 = 88, before the crosshair's half height is added.
        point.x = rect.left + (rect.right - rect.left) / 2;
        point.y = rect.top;
        const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
        const tSpectreState* state = CurrentState(sprite);
        // The layer is tested before the state, so a base-layer object uses 5/6 even if its state
        // says cover. An object above the base layers that has no state keeps the top edge.
        if (map && sprite.GetDepth() <= map->maxBaseLayer)
            point.y += kBaseNumerator * height / kBaseDenominator;
        else if (state)
            point.y += state->isCover ? kCoverNumerator * height / kCoverDenominator : height / 2;
        if (cursor)
            point.y += cursor->GetCrosshairHeight() / 2;
    }
    return KW50::TPoint(point.x - position.x, point.y - position.y);
}

// Turns the target into the sub-tile that the hit chance is worked out for. Without a sprite it is
// the middle of the tile: tile (4, 5) gives (4 * kSub + 1, 5 * kSub + 1).
KW50::TPoint CPlayerControl::GetTargetSubTile(const KW50::TPoint& tile, const CTileSprite* sprite)
{
    constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
    if (!sprite)
        return KW50::TPoint(kSub * tile.x + 1, kSub * tile.y + 1);
    // The sub-tile offsets by the state's orientation: centre, then the sides and corners it faces.
    static constexpr KW50::TPoint kOrientationOffsets[] = {{1, 1}, {1, 2}, {0, 1}, {1, 0}, {2, 1},
                                                           {2, 0}, {2, 2}, {0, 2}, {0, 0}};
    const tSpectreState* state = CurrentState(*sprite);
    int32_t orientation = state ? state->orientation : 0;
    // The orientation indexes the table directly, so a value outside it becomes 0, the centre.
    if (orientation < 0 || orientation >= static_cast<int32_t>(std::size(kOrientationOffsets)))
        orientation = 0;
    const KW50::TPoint& offset = kOrientationOffsets[orientation];
    // The sprite's tile is used, not the hovered one, so the shot is aimed where the object stands
    // even if the mouse touches a part of its image over a neighbouring tile.
    return KW50::TPoint(kSub * sprite->tile.x + offset.x, kSub * sprite->tile.y + offset.y);
}

// Blanks the readings and marks that an earlier preview may have left, so a refused attack shows
// no old numbers. It uses cursor unchecked; BuildAttackPreview calls it only after its own null
// test.
void CPlayerControl::ShowRefusal()
{
    cursor->SetAccuracy(-1, false, 0);
    cursor->SetTimeUnits(-1);
    cursor->ClearTrace();
    cursor->HideFixedCrosshairs();
    cursor->HideAreaTiles();
}

// Shows the patient's hit points before and after the planned heal. With nobody there, or a
// patient at 0 hit points or less, both are -1 and only the heal amount is given.
void CPlayerControl::ShowHealPreview(const CWeapon& weapon, const ICombatObject* patient)
{
    const int32_t heal = weapon.plannedHealAmount;
    if (!patient || patient->hitPoints <= 0)
    {
        cursor->SetHealPreview(heal, -1, -1);
        return;
    }
    const CConfig* config = CConfig::GetInstance();
    const int32_t cost = config ? config->medkitCost : 0;
    const auto* character = dynamic_cast<const ICharacter*>(patient);
    const int32_t wounds = character ? character->bleedingWounds : 0;
    // Each closed wound takes a medkit step; what is left of the heal restores hit points.
    const int32_t closed = cost > 0 ? std::min(heal / cost, wounds) : 0;
    // With a heal of 35, a step cost of 10 and 2 wounds, both wounds are closed for 20 and 15
    // points are left: 40 hit points become 55, or the patient's maximum if that is lower. With 5
    // wounds only 3 are closed and 5 points are left.
    const int32_t after = std::min(patient->maxHitPoints, patient->hitPoints + heal - closed * cost);
    cursor->SetHealPreview(heal, patient->hitPoints, after);
}

// Marks the tiles the shot would affect. Grenades are worked out by CExplosion, and gas grenades,
// explosive charges and rockets by CGasSpreader; the two calls take the result list at opposite
// ends of their parameters.
void CPlayerControl::MarkDamageArea(const CWeapon& weapon, int32_t level, const KW50::TPoint& tile)
{
    const int32_t bulletType = weapon.props ? weapon.props->bulletType : kBulletTypeBullet;
    std::vector<CGasSpreaderAlg::tTile> area;
    if (bulletType == kBulletTypeGrenade)
    {
        CExplosion::GetDamageArea(area, level, tile, weapon.GetImpactRadius(), selectedUnit, weapon,
                                  weapon.GetFireChance(), weapon.GetSmokeChance());
    }
    else if (bulletType == kBulletTypeGasGrenade || bulletType == kBulletTypeExplosiveCharge ||
             bulletType == kBulletTypeRocket)
    {
        CGasSpreader::GetDamageArea(level, tile, weapon.GetImpactRadius(), selectedUnit, weapon,
                                    weapon.GetFireChance(), weapon.GetSmokeChance(), area);
    }
    else
    {
        // Other ammunition has no area, so marks left by a weapon used before must be taken off.
        cursor->HideAreaTiles();
        return;
    }
    std::vector<CCursorState::tAreaTile> marks;
    marks.reserve(area.size());
    for (const CGasSpreaderAlg::tTile& entry : area)
        marks.push_back(CCursorState::tAreaTile{entry.level, KW50::TPoint(entry.x, entry.y)});
    cursor->MarkAreaTiles(marks);
}

// Fills the cursor step by step: refusals first, then accuracy, the aim level for healing, the
// cost, the health reading, the crosshair kind and last the damage area. A step that refuses the
// attack returns at once, so the later ones can rely on a weapon with props.
void CPlayerControl::BuildAttackPreview(int32_t level, const KW50::TPoint& tile, const KW50::TPoint& subTile)
{
    if (!cursor)
        return;
    if (mode != kModeAim || !selectedUnit)
    {
        cursor->ResetAimDisplay();
        return;
    }
    // Cleared before the refusals below. In aim mode it therefore ends as 1 only when the hit
    // chance came back negative, not when the target is beyond throwing range.
    previewBlocked = 0;
    auto* weapon = dynamic_cast<CWeapon*>(GetActiveItem(selectedUnit));
    if (!weapon || !weapon->props)
    {
        ShowRefusal();
        return;
    }
    const tWeaponProps& props = *weapon->props;
    const bool throwPreview = IsThrowPreview(selectedUnit);
    // A burst needs the active slot's singleShotMode to be 0; a throw is never a burst, whatever
    // the slot says.
    const bool burst = !throwPreview && selectedUnit->singleShotMode[IsActiveItemPrimary() ? 0 : 1] == 0;
    auto* soldier = dynamic_cast<ICharacter*>(selectedUnit);
    if (soldier && !selectedUnit->isVehicle && IsThrownBulletType(props.bulletType) &&
        soldier->IsBeyondThrowRange(tile, weapon))
    {
        ShowRefusal();
        return;
    }
    // Negative damage is what makes a weapon a healing one here.
    const bool healing = weapon->GetDamage() < 0;
    ICombatObject* standing = combatWindow ? combatWindow->GetUnitAt(level, tile) : nullptr;
    if (!props.isMelee)
    {
        const float chance =
            weapon->ComputeHitChance(selectedUnit, level, tile, subTile, burst, aimLevel, false, nullptr, nullptr);
        // A negative chance means no shot is possible, which differs from a chance of 0: that is
        // still displayed.
        if (chance < 0.0f)
        {
            ShowRefusal();
            previewBlocked = 1;
            return;
        }
        // Adding 0.5 before the cut to a whole number rounds to the nearest, so 66.6 shows as 67.
        // The shot count is 0 unless it is a burst.
        cursor->SetAccuracy(static_cast<int32_t>(chance + 0.5f), true, burst ? props.shotCount : 0);
        cursor->ShowAccuracyTrace(level, selectedUnit->tile, tile, weapon->GetRange());
        // The weapon's trace fields are read after ComputeHitChance has run for this target. A
        // negative level means there is no blocking cell, and a cell is marked only if a unit
        // stands in it.
        const KW50::TPoint blockCell(weapon->traceBlockX, weapon->traceBlockY);
        if (weapon->traceBlockLevel >= 0 && combatWindow &&
            combatWindow->GetUnitAt(weapon->traceBlockLevel, blockCell))
            cursor->MarkBlockingCell(weapon->traceBlockLevel, blockCell);
    }
    else if (!healing)
    {
        cursor->SetAccuracy(-1, false, 0);
    }
    else if (standing && standing->hitPoints > 0)
    {
        // The maximum is offered once per patient; a level the player chose for it is only bounded.
        const int32_t highest = GetMaxAimLevel(tile, level);
        // If 5 is the maximum and the player has chosen 3, later refreshes keep 3, and a maximum
        // fallen to 2 lowers it to 2. This must come before the cost, which is worked out from
        // aimLevel.
        if (standing != aimTargetUnit)
        {
            aimTargetUnit = standing;
            aimLevel = highest;
        }
        else
        {
            aimLevel = std::min(aimLevel, highest);
        }
    }

    int32_t cost = 0;
    if (burst)
    {
        // A burst is priced as the turn from the unit's facing towards the target plus the
        // weapon's burst cost; aimLevel plays no part in it.
        cost = selectedUnit->GetTurnCost(selectedUnit->facing, selectedUnit->DirectionTo(selectedUnit->tile, tile)) +
               weapon->GetBurstAPCost(selectedUnit);
    }
    else
    {
        cost = weapon->ComputeShotAPCost(selectedUnit, level, tile, aimLevel);
        const CConfig* config = CConfig::GetInstance();
        // A soldier with no free hand also pays for freeing one, unless the item held is a
        // quick-throw item.
        if (throwPreview && soldier && config && !soldier->HasFreeHand() && !soldier->HoldsQuickThrowItem())
            cost += static_cast<int32_t>(config->handsFreeingAP);
    }
    cursor->SetTimeUnits(cost);

    if (props.isMelee)
    {
        if (healing)
            ShowHealPreview(*weapon, standing);
        else
            cursor->SetHealth(-1, 0);
    }

    // The first match wins: a vehicle shows only burst or single, healing comes before melee, and
    // a burst before the ammunition kinds. A rocket fired singly keeps kAttackSingle.
    int32_t kind = kAttackSingle;
    if (selectedUnit->isVehicle)
        kind = burst ? kAttackBurst : kAttackSingle;
    else if (aimIsHealing)
        kind = kAttackHealing;
    else if (aimIsMelee)
        kind = kAttackMelee;
    else if (burst)
        kind = kAttackBurst;
    else if (props.bulletType == kBulletTypeGrenade || props.bulletType == kBulletTypeGasGrenade ||
             props.bulletType == kBulletTypeFlare)
        kind = kAttackThrow;
    else if (props.bulletType == kBulletTypeExplosiveCharge)
        kind = kAttackCharge;

    const ICombatObject* targetUnit = nullptr;
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    // The bounds test must come before GetCell. The two take the coordinates in different orders,
    // x then y here but y then x there, so copying the arguments across would read another cell.
    if (map && map->IsInside(level, tile.x, tile.y))
    {
        const tMapCell& cell = map->GetCell(level, tile.y, tile.x);
        // Unless both flags of the cell are set, the weapon is asked about a null target, even if
        // a unit stands there.
        if (cell.flags[0] && cell.flags[2])
            targetUnit = standing;
    }
    cursor->ShowCrosshair(true, weapon->IsProperTarget(selectedUnit, targetUnit), aimLevel, kind);
    MarkDamageArea(*weapon, level, tile);
}

void CPlayerControl::RefreshAttackPreview(const KW50::TPoint& tile, int32_t level)
{
    BuildAttackPreview(level, tile, GetTargetSubTile(tile, hoverTarget.get()));
}

// Rebuilds the numbers for the tile under the mouse but keeps the present hover target.
// ToggleKneel uses it, since there the shooter has changed and not the target.
void CPlayerControl::RefreshAttackPreviewAtMouse()
{
    const CGame* game = CGame::GetInstance();
    KW50::TPoint tile;
    int32_t level = 0;
    if (game && TileAtPoint(KW50::TPoint(game->mouseX, game->mouseY), tile, level))
        RefreshAttackPreview(tile, level);
}

// Picks the target again before rebuilding the preview, for changes that affect which sprite is
// chosen, such as the Ctrl key in OnKeyDown. Without a game, or with the mouse over no tile, the
// last preview stays.
void CPlayerControl::RefreshAimAtMouse()
{
    const CGame* game = CGame::GetInstance();
    KW50::TPoint tile;
    int32_t level = 0;
    const KW50::TPoint mouse = game ? KW50::TPoint(game->mouseX, game->mouseY) : KW50::TPoint();
    if (!game || !TileAtPoint(mouse, tile, level))
        return;
    UpdateHoverTarget(tile, level, mouse);
    RefreshAttackPreview(tile, level);
}

} // namespace Skarvelans
