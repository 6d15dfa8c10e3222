/*
 * Works out how a character and the tiles around it affect each other: sight and throwing range,
 * gas and fire, walls that block or hide, things crushed, footstep sounds and views into
 * interiors. The battle map and the movement grid are reached through combatWindow, and their
 * absence is checked before use. Area damage runs from ScanTileEffects through ApplyTileEffects,
 * which shares appliedAreaEffects with ApplyAreaEffect so that a gas cloud already recorded is not
 * applied again. Footsteps and interior views keep their last result in the character and act on
 * what has changed since.
 */
#include "game/campaign/GameConfig.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/UnitFootprint.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/units/UnitPathRules.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "game/groundcombat/weapons/CGasTypeManager.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "game/model/Soldier.h"

#include <algorithm>
#include <cmath>

namespace Skarvelans
{

namespace
{

constexpr int32_t kExperienceStrength = 4;
// A strength fraction of 1.0 adds this many tiles to the throwing range.
constexpr float kThrowTilesPerStrength = 10.0f;
constexpr float kStrengthRounding = 0.5f;
constexpr float kCarriedLoadFactor = 2.0f;
constexpr float kPercentScale = 100.0f;
constexpr int32_t kWholePercent = 100;
constexpr float kOpaque = 1.0f;
constexpr int32_t kNoWallOrientation = 0;
// Doors are the objects with an open state.
constexpr char kDoorOpenState[] = "open";
// Seconds over which a footstep loop fades out when the ground changes.
constexpr float kFootstepFade = 0.2f;
// Walls of larger objects (a craft's hull) stay as they are.
constexpr int32_t kLargestTransparentObject = 10;

} // namespace

int32_t ICharacter::GetSightRange() const
{
    if (armour && armour->hasVisualParams)
        return armour->range;
    const CConfig* config = CConfig::GetInstance();
    return config ? config->defaultViewRange : 0;
}

float ICharacter::GetSightRangeF() const
{
    return static_cast<float>(GetSightRange());
}

int32_t ICharacter::GetNightSightBonus() const
{
    return armour && armour->hasVisualParams ? armour->nightRangeBonus : 0;
}

const tWeaponProps* ICharacter::GetItemProps(const IItem* item) const
{
    const auto* weapon = dynamic_cast<const CWeapon*>(item);
    return weapon ? weapon->props : nullptr;
}

// Measures a straight line between tiles and leaves levels out. With strength 0.5, a base limit of
// 3 and no modifier the range is 5 + 3 = 8: an offset of (6, 6) is about 8.49 away and too far,
// while (8, 0) is still in range.
bool ICharacter::IsBeyondThrowRange(const KW50::TPoint& target, const IItem* item) const
{
    const CConfig* config = CConfig::GetInstance();
    const tWeaponProps* props = GetItemProps(item);
    const float range = stats.strength * kThrowTilesPerStrength + (config ? config->baseThrowingRangeLimit : 0.0f) +
                        (props ? props->throwingRangeModifier : 0.0f);
    const float dx = static_cast<float>(target.x - tile.x);
    const float dy = static_cast<float>(target.y - tile.y);
    return std::sqrt(dx * dx + dy * dy) > range;
}

bool ICharacter::HasWreckedObject(const std::vector<TTileSpriteHandle>& sprites) const
{
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!map)
        return false;
    for (const TTileSpriteHandle& sprite : sprites)
    {
        if (!sprite || !sprite->definition || !IsStandingObject(*sprite, *map))
            continue;
        const tSpectreState* intact = sprite->definition->GetState("default");
        const tSpectreState* damaged = sprite->definition->GetState("damaged");
        // Zero hit points in either state mark an object that cannot be broken; a missing state
        // does not count against it. Without this test such an object would pass for wrecked once
        // its own hitPoints are below 1.
        const bool breakable = (!intact || intact->hp != 0) && (!damaged || damaged->hp != 0);
        if (breakable && sprite->hitPoints < 1)
            return true;
    }
    return false;
}

// The highest damage and the highest stun are sought separately and may come from different
// clouds. Gas of 5 damage and 2 stun beside gas of 3 and 8 gives 5 from the first cloud and 8 from
// the second; on a tie the first found stays.
bool ICharacter::ScanTileEffects(tTileEffects& found) const
{
    found = tTileEffects();
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    std::vector<IGameObject*>* objects = nullptr;
    if (!map || !map->GetCellObjects(tile, level, objects) || !objects)
        return false;
    for (IGameObject* object : *objects)
    {
        const auto* cloud = dynamic_cast<const CFireSmoke*>(object);
        if (!cloud)
            continue;
        if (cloud->kind == CFireSmoke::kKindFire)
        {
            // Fire ends the search, so gas values found before it may be left in the result; the
            // caller has to test fire first.
            found.fire = true;
            return true;
        }
        const tGasType* gas = cloud->gasType;
        // Gas recorded in appliedAreaEffects is passed over, while fire is not checked against
        // that list and counts on each scan.
        if (!gas || HasAppliedEffect(object))
            continue;
        if (gas->damage > found.damage)
        {
            found.damage = gas->damage;
            found.damageType = gas->damageType;
            found.damageCloud = object;
        }
        if (gas->stunDamage > found.stun)
        {
            found.stun = gas->stunDamage;
            found.stunType = gas->damageType;
            found.stunCloud = object;
        }
    }
    return found.damage > 0 || found.stun > 0;
}

// With interrupt set, the character stops before the damage is dealt and reacts after it;
// OnTurnStart passes false and gets the damage alone.
void ICharacter::ApplyTileEffects(bool interrupt)
{
    tTileEffects found;
    if (!ScanTileEffects(found))
        return;
    if (interrupt)
        StopMoving();
    if (found.fire)
        TakeFireDamage();
    else
    {
        TakeEnvironmentDamage(found.damageType, found.stunType, found.damage, found.stun);
        // One cloud can supply both maximums, and the check keeps it from being listed twice.
        // Recorded clouds are skipped by ScanTileEffects until OnTurnStart empties the list.
        for (IGameObject* cloud : {found.damageCloud, found.stunCloud})
        {
            if (cloud && !HasAppliedEffect(cloud))
                appliedAreaEffects.push_back(cloud);
        }
    }
    if (interrupt && (!found.fire || !IsOutOfAction()))
        PlayHitReaction();
}

bool ICharacter::HasAppliedEffect(const IGameObject* cloud) const
{
    return std::find(appliedAreaEffects.begin(), appliedAreaEffects.end(), cloud) != appliedAreaEffects.end();
}

// Applies one given cloud without comparing it with others on the tile. It is recorded even when
// it has no gas type, so a repeated call does nothing until the list is cleared.
void ICharacter::ApplyAreaEffect(CFireSmoke* cloud)
{
    if (!cloud || HasAppliedEffect(cloud))
        return;
    StopAtNextStep();
    const tGasType* gas = cloud->gasType;
    if (gas)
        TakeEnvironmentDamage(gas->damageType, gas->damageType, gas->damage, gas->stunDamage);
    PlayHitReaction();
    appliedAreaEffects.push_back(cloud);
}

void ICharacter::AddStrengthProgress()
{
    if (!soldier)
        return;
    const GameConfig::Progress& progress = GetGameConfig().soldierDevelopment.strengthProgress;
    const float coefficient = GetGameConfig().soldierDevelopment.strengthCoeff;
    // Adding a half before rounding down gives the nearest whole number. Strength 60 with a
    // coefficient of 50 makes floor(30.5) = 30, so a load of 15 or more earns a point and 14 earns
    // none.
    const float capacity =
        std::floor(static_cast<float>(soldier->GetStrength()) * coefficient / kPercentScale + kStrengthRounding);
    if (capacity > kCarriedLoadFactor * carriedLoad)
        return;
    int32_t& earned = experienceCounters[kExperienceStrength];
    earned = std::min(earned + 1, progress.maxPointsInSingleBattle);
}

void ICharacter::UpdateInteriorArea()
{
    currentInterior = FollowInteriorArea(*this, currentInterior);
}

bool ICharacter::IsDiagonalBlocked(const KW50::TPoint& other) const
{
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!map || level < 0 || level >= map->GetLevelCount())
        return false;
    const int32_t c0 = std::min(tile.x, other.x);
    const int32_t c1 = std::max(tile.x, other.x);
    const int32_t r0 = std::min(tile.y, other.y);
    const int32_t r1 = std::max(tile.y, other.y);
    // a and b record a wall on the border between the two rows, in column c0 and column c1; c and
    // d record one on the border between the two columns, in row r0 and row r1.
    bool a = false;
    bool b = false;
    bool c = false;
    bool d = false;
    for (int32_t y = std::max(r0, 0); y <= r1 && y < map->height; ++y)
    {
        for (int32_t x = std::max(c0, 0); x <= c1 && x < map->width; ++x)
        {
            for (const TTileSpriteHandle& sprite : map->GetCell(level, y, x).sprites)
            {
                if (!sprite || !IsStandingObject(*sprite, *map))
                    continue;
                const tSpectreState* state = CurrentState(*sprite);
                if (!state || state->wallType <= tSpectreState::kWallCrushing)
                    continue;
                const int32_t orientation = state->orientation;
                // Orientation 3 lies on the side of smaller y, 1 on that of larger y, 2 on that of
                // smaller x and 4 on that of larger x. Walls on the outside of the block do not
                // come between the two tiles.
                const bool outerEdge = (orientation == 3 && y == r0) || (orientation == 1 && y == r1) ||
                                       (orientation == 2 && x == c0) || (orientation == 4 && x == c1);
                if (outerEdge)
                    continue;
                if (orientation == 1 || orientation == 3)
                    (x == c0 ? a : b) = true;
                else if (orientation == 2 || orientation == 4)
                    (y == r0 ? c : d) = true;
            }
        }
    }
    const auto isCorner = [&](int32_t x, int32_t y)
    { return (tile.x == x && tile.y == y) || (other.x == x && other.y == y); };
    // The first two terms cover straight steps. A diagonal is blocked when both ways round the
    // corner meet a wall: from (2, 2) to (3, 3) one way crosses c then b, the other a then d.
    // Walls a and c shut both, while a and d lie on the same way and leave the other open. The
    // corner tests pick the pairs that matter for the diagonal in question.
    return (c0 == c1 && a) || (r0 == r1 && c) || (a && b) || (c && d) || (a && c && isCorner(c0, r0)) ||
           (a && d && isCorner(c1, r0)) || (b && c && isCorner(c0, r1)) || (b && d && isCorner(c1, r1));
}

// Civilians and friendly units outside the player's side treat every position as explored, even
// one off the map, because that test comes before the bounds check.
bool ICharacter::IsExploredForSide(int32_t onLevel, const KW50::TPoint& at) const
{
    const int32_t sideValue = GetSideValue();
    if (!IsPlayerSide() && (sideValue == kVisionCivilians || sideValue == kVisionFriendly))
        return true;
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!map || onLevel < 0 || onLevel >= map->GetLevelCount() || at.x < 0 || at.y < 0 || at.x >= map->width ||
        at.y >= map->height)
        return false;
    constexpr size_t kExploredByPlayer = 0;
    constexpr size_t kExploredByAliens = 3;
    return map->GetCell(onLevel, at.y, at.x).flags[IsPlayerSide() ? kExploredByPlayer : kExploredByAliens] != 0;
}

// Finds how far a planned path runs through explored tiles. The stop point becomes the last
// explored tile before the first unexplored one, or the tile a teleporter there leads to;
// pathStopLevel stays -1 when the very first step is unexplored.
void ICharacter::UpdatePathStopPoint(const tPath& planned)
{
    pathStopLevel = -1;
    if (planned.empty() || pathIsTeleport)
        return;
    pathStopSteps = 0;
    const CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
    // The next step to take is stored last, so both loops run backwards to follow the path in
    // walking order.
    for (auto segment = planned.rbegin(); segment != planned.rend(); ++segment)
    {
        for (auto step = segment->steps.rbegin(); step != segment->steps.rend(); ++step)
        {
            const KW50::TPoint at(step->x, step->y);
            if (IsExploredForSide(segment->level, at))
            {
                pathStopLevel = segment->level;
                pathStopTile = at;
                ++pathStopSteps;
                continue;
            }
            // A teleporter at the stop point carries the walk into the unexplored tile at once.
            const tMoveLevel* stopCells = grid && pathStopLevel >= 0 ? grid->GetLevel(pathStopLevel) : nullptr;
            int32_t linkLevel = -1;
            int32_t linkX = -1;
            int32_t linkY = -1;
            if (stopCells && grid->GetCellPathInfo(pathStopTile.y, pathStopTile.x, *stopCells, linkLevel, linkX, linkY) &&
                linkLevel == segment->level && linkX == at.x && linkY == at.y)
            {
                pathStopLevel = segment->level;
                pathStopTile = at;
            }
            // Mode 1 replaces the count with a fixed one, mode 2 takes a percentage of the
            // explored steps, so 10 steps at 50 become 5, and other modes set -1.
            const int32_t mode = combatWindow ? combatWindow->wallsOnTheWayMode : 0;
            if (mode == 1)
                pathStopSteps = combatWindow->wallsOnTheWayCount;
            else if (mode == 2)
                pathStopSteps = pathStopSteps * combatWindow->wallsOnTheWayPercent / kWholePercent;
            else
                pathStopSteps = -1;
            return;
        }
    }
    pathStopSteps = -1;
}

// Units of the player's side count wherever they stand; others need flag 2 of their cell to be
// set. Units out of action do not count.
bool ICharacter::CellShowsUnit(int32_t x, int32_t y, bool ignoreSelf) const
{
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    const CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
    const tMoveLevel* cells = grid ? grid->GetLevel(level) : nullptr;
    if (!map || !cells || !cells->IsInside(x, y))
        return false;
    const ICombatObject* unit = cells->Cell(x, y).occupant;
    if (!unit || unit->IsOutOfAction() || (ignoreSelf && unit == this))
        return false;
    return unit->side == kSidePlayer || map->GetCell(level, y, x).flags[2] != 0;
}

// Sets the alpha of the four wall borders that meet at the corner shared by this tile, its
// neighbours at x - 1 and y + 1, and the tile diagonal to it. A border turns transparent when a
// unit shows in either of the two cells tested for it and opaque otherwise, so a later call undoes
// an earlier one.
void ICharacter::UpdateWallTransparency(const KW50::TPoint& at, bool includeSelf)
{
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    const CConfig* config = CConfig::GetInstance();
    if (!map || level < 0 || level >= map->GetLevelCount())
        return;
    const bool ignoreSelf = !includeSelf;
    const int32_t x = at.x;
    const int32_t y = at.y;
    const bool hasLeft = x > 0;
    const bool hasBelow = y + 1 < map->height;
    const bool hasRight = x + 1 < map->width;
    // Whether the first cell, or failing it the second (when there is one), shows a unit.
    const auto shows = [&](int32_t x1, int32_t y1, bool second, int32_t x2, int32_t y2)
    { return CellShowsUnit(x1, y1, ignoreSelf) || (second && CellShowsUnit(x2, y2, ignoreSelf)); };
    const bool acrossTop = shows(x, y, y > 0, x, y - 1);
    const bool acrossBottom = hasBelow && shows(x, y + 1, true, x, y);
    const bool alongRight = shows(x, y, hasRight, x + 1, y);
    const bool alongLeft = hasLeft && shows(x - 1, y, true, x, y);
    const float transparent = config ? config->structuralWallAlpha : kOpaque;
    // Made once: every unit's walls are looked at every frame.
    static const KW50::str doorOpenState(kDoorOpenState);
    struct tChange
    {
        bool applies;
        int32_t cx;
        int32_t cy;
        int32_t orientationA;
        int32_t orientationB;
        bool showsUnit;
    };
    // Each border is listed from both cells beside it: orientation 2 of (x, y) and 4 of (x - 1, y)
    // are the same one. Orientations 5 to 8, and walls without orientation, match both entries of
    // their cell, so the later entry decides their alpha and the order of the table matters.
    const tChange changes[] = {
        {true, x, y, 2, 7, acrossTop},
        {hasLeft, x - 1, y, 4, 6, acrossTop},
        {hasBelow, x, y + 1, 2, 8, acrossBottom},
        {hasLeft && hasBelow, x - 1, y + 1, 4, 5, acrossBottom},
        {true, x, y, 1, 7, alongRight},
        {hasBelow, x, y + 1, 3, 8, alongRight},
        {hasLeft, x - 1, y, 1, 6, alongLeft},
        {hasLeft && hasBelow, x - 1, y + 1, 3, 5, alongLeft},
    };
    for (const tChange& change : changes)
    {
        if (!change.applies || change.cx >= map->width || change.cy < 0)
            continue;
        const float alpha = change.showsUnit ? transparent : kOpaque;
        for (const TTileSpriteHandle& sprite : map->GetCell(level, change.cy, change.cx).sprites)
        {
            if (!sprite || sprite->level != level || !IsStandingObject(*sprite, *map) || !sprite->definition ||
                sprite->definition->GetWidth() >= kLargestTransparentObject ||
                sprite->definition->GetHeight() >= kLargestTransparentObject)
                continue;
            // The wall type and orientation first: they are read straight from the state, where a door is
            // looked up by name.
            const tSpectreState* state = CurrentState(*sprite);
            if (!state || state->wallType <= tSpectreState::kWallPassableSoldiers)
                continue;
            const int32_t orientation = state->orientation;
            if (orientation != change.orientationA && orientation != change.orientationB &&
                orientation != kNoWallOrientation)
                continue;
            if (!sprite->definition->GetState(doorOpenState))
                sprite->spec.alpha = alpha;
        }
    }
}

// Flattens crushable grass over the whole footprint and leaves other objects standing, unlike
// CrushObjectsInRect.
void ICharacter::CrushObjectsUnderfoot()
{
    if (IsFlying())
        return;
    CrushObjects(FootprintRect(tile, GetSize()), true);
}

void ICharacter::CrushObjectsInRect(const KW50::TRect& tiles)
{
    CrushObjects(KW50::TRect(std::min(tiles.left, tiles.right), std::min(tiles.top, tiles.bottom),
                             std::max(tiles.left, tiles.right), std::max(tiles.top, tiles.bottom)),
                 false);
}

void ICharacter::CrushObjects(const KW50::TRect& tiles, bool grassOnly)
{
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!map || level < 0 || level >= map->GetLevelCount())
        return;
    CrushStandingObjects(*map, level, tiles, 0,
                         [grassOnly](const tSpectreState& state) {
                             return grassOnly ? state.isCrushableGrass
                                              : state.wallType != tSpectreState::kWallNone;
                         });
}

// Looks up the ground once per tile entered. The loop is changed when the sound name differs,
// ignoring case, so it runs on across tiles that share a sound; ground without one ends it.
void ICharacter::UpdateFootstepSound()
{
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if ((level == loopCueLevel && tile == loopCueTile) || !map || !map->IsInside(level, tile.x, tile.y))
        return;
    loopCueLevel = level;
    loopCueTile = tile;
    const CTileSprite* ground = FindGroundSprite(*map, level, tile);
    const tSpectreState* state = ground ? CurrentState(*ground) : nullptr;
    const KW50::str footsteps = state ? state->footstepsSound : KW50::str();
    if (footsteps.Compare(loopCueName, KW50::TStrFlags(KW50::kStrIgnoreCase)) == 0)
        return;
    if (loopSound.IsPlaying())
        loopSound.Stop(kFootstepFade);
    loopCueName = footsteps;
    // Cleared so that UpdateTurning does not start the loop a second time.
    footstepsPaused = 0;
    if (!footsteps.IsEmpty())
        loopSound.Start(kSoundFootsteps, footsteps, loopCueSpare, 0.0f);
}

// Marks the recorded views as unseen, looks along three diagonals to find them again, then drops
// those still unseen. An area met more than once keeps its lowest cut level.
void ICharacter::UpdateInteriorViews()
{
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!map || !IsPlayerSide())
        return;
    for (auto& view : interiorViews)
        view.second = CInteriorArea::kNoLevel;
    // Two tiles of reach for each level from this one up: on level 1 of 4 the reach is 6.
    const int32_t reach = 2 * (map->GetLevelCount() - level);
    const auto look = [&](int32_t startX, int32_t startY, int32_t cells)
    {
        cells = std::min(cells, startX);
        cells = std::min(cells, map->height - startY - 1);
        for (int32_t k = 1; k <= cells; ++k)
        {
            const int32_t x = startX - k;
            const int32_t y = startY + k;
            CInteriorArea* area = map->IsInside(level, x, y) ? map->GetCell(level, y, x).interior : nullptr;
            // Steps 1 and 2 give cut level 0, steps 3 and 4 give 1, steps 5 and 6 give 2.
            const int32_t cutLevel = (k - 1) / 2;
            // An area accepts the viewer when cutting at that level hides one of its levels.
            if (!area || area == currentInterior || !area->HasLevel(cutLevel + 1))
                continue;
            auto recorded = interiorViews.find(area);
            if (recorded == interiorViews.end())
                interiorViews[area] = cutLevel;
            else if (recorded->second == CInteriorArea::kNoLevel || cutLevel < recorded->second)
                recorded->second = cutLevel;
        }
    };
    look(tile.x, tile.y, reach);
    // At the map edge the start tile would lie outside, so the same diagonal is entered one tile
    // further along with one step less.
    if (tile.y > 0)
        look(tile.x, tile.y - 1, reach);
    else
        look(tile.x - 1, tile.y, reach - 1);
    if (tile.x + 1 < map->width)
        look(tile.x + 1, tile.y, reach);
    else
        look(tile.x, tile.y + 1, reach - 1);
    for (auto view = interiorViews.begin(); view != interiorViews.end();)
    {
        if (view->second == CInteriorArea::kNoLevel)
        {
            // The area is told before the entry goes; erase then returns the next view, which is
            // why the loop header has no increment.
            view->first->RemoveUnit(this);
            view = interiorViews.erase(view);
            continue;
        }
        view->first->AddUnit(this, view->second);
        view->first->SetUnitLevel(this, view->second);
        ++view;
    }
}

bool ICharacter::IsFlying() const
{
    return CMovementGrid::GetUnitMoveFlags(this).hovering;
}

} // namespace Skarvelans
