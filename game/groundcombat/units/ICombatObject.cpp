/*
 * Gives the battlefield units their shared base behaviour: damage, action points, turning and step
 * costs, stopping a walk, path previews, sight queries and tile occupancy. Walking centres on
 * `path`, whose segments and steps are consumed from the back, together with the entering and
 * leaving tiles that tell which footprint is held in the grids. Stopping first settles that
 * occupancy, then clears the path and its markers, and last goes idle and fades the sound. Damage
 * ends in `Kill`, which only dispatches to handlers that are empty here, so a derived class
 * carries out the death.
 */
#include "game/groundcombat/units/ICombatObject.h"

#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/Directions.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/map/LevelWalks.h"
#include "game/groundcombat/map/UnitFootprint.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICharacter.h"

#include <cstdlib>

namespace Skarvelans
{

namespace
{
// Half of the eight facings; a larger difference is shorter the other way round.
constexpr int32_t kHalfTurn = 4;
// A hit lowers the maximum hit points by 60 % of its damage, truncated.
constexpr int32_t kMaxHitPointLossTenths = 6;
constexpr int32_t kTenths = 10;
// The looping sound fades out over this many seconds when the unit stops.
constexpr float kLoopSoundFade = 0.2f;

// A row's index in the table is the facing number, so the order of the rows matters. The strings
// are literals, which lets FacingSuffix hand out a bare pointer that no caller has to free.
struct tFacingRow
{
    const char* suffix;
    const char* deathAnimation;
    const char* shadowAnimation;
};

// Sprite suffix, death and shadow animations of each facing.
constexpr tFacingRow kFacingRows[ICombatObject::kFacingCount] = {
    {"D", "death_D", "shadow_D"},    {"DK", "death_DK", "shadow_DK"},    {"K", "death_K", "shadow_K"},
    {"EK", "death_EK", "shadow_EK"}, {"E", "death_E", "shadow_E"},       {"ENY", "death_ENY", "shadow_ENY"},
    {"NY", "death_NY", "shadow_NY"}, {"DNY", "death_DNY", "shadow_DNY"},
};

// The facing a unit's pictures and view use: an unknown one is the last.
int32_t KnownFacing(int32_t facing)
{
    constexpr int32_t kLastFacing = ICombatObject::kFacingCount - 1;
    // Facing 7 fails the strict comparison but gets the same value from the other branch. -1 and
    // 12 also become 7, so the result can always index the table.
    return facing >= 0 && facing < kLastFacing ? facing : kLastFacing;
}

const tFacingRow& FacingRow(int32_t facing)
{
    return kFacingRows[KnownFacing(facing)];
}

// Even directions are diagonal and odd ones straight; a value outside 0 to 7 is neither, and
// StepCost then charges nothing.
bool IsDiagonalDirection(int32_t direction)
{
    return direction == 0 || direction == 2 || direction == 4 || direction == 6;
}

bool IsStraightDirection(int32_t direction)
{
    return direction == 1 || direction == 3 || direction == 5 || direction == 7;
}
} // namespace

// Only the window, side and name are set; hit points, action points and the rest keep the defaults
// of their declarations until other code fills them in.
ICombatObject::ICombatObject(CCombatWindow* window, const KW50::str&, const KW50::str& unitName,
                             int32_t unitSide)
    : combatWindow(window), side(unitSide), name(unitName)
{
}

ICombatObject::ICombatObject(CCombatWindow* window, int32_t unitSide) : combatWindow(window), side(unitSide)
{
}

ICombatObject::~ICombatObject()
{
    // Stops with a fade of zero seconds, unlike StopLoopSound, because the sound object is about
    // to go away with the unit.
    loopSound.Stop(0.0f);
}

void ICombatObject::Update(float dt)
{
    AgeFloatingTexts(dt);
    // The texts follow the unit's picture, so they need new positions here only while it walks.
    if (state == kStateMoving || state == kStateMovingAlt)
        LayoutFloatingTexts();
}

bool ICombatObject::TakeDamage(int32_t amount, ICombatObject* attacker)
{
    // A unit that is already down takes no further damage, and Kill does not run a second time for
    // it.
    if (IsDown())
        return true;
    hitPoints -= amount;
    // A killing hit leaves the maximum untouched. A hit of 7 on a unit with 20 of 20 leaves 13 hit
    // points and a maximum of 16.
    if (hitPoints <= 0)
    {
        hitPoints = 0;
        Kill(attacker);
        return true;
    }
    // A wound is never healed back to the full starting health.
    maxHitPoints -= MaxHitPointLoss(amount);
    return false;
}

// Multiplies before dividing to stay in integers: 7 gives 42 / 10 = 4, and a hit of 1 takes
// nothing off the maximum.
int32_t ICombatObject::MaxHitPointLoss(int32_t amount)
{
    return amount * kMaxHitPointLossTenths / kTenths;
}

bool ICombatObject::SpendAP(int32_t amount, bool keepReserve)
{
    // With 10 points and 4 reserved, a payment that keeps the reserve can be 6 at most; without
    // that condition all 10 may be spent.
    const int32_t available = keepReserve ? ap - reservedAP : ap;
    if (available < amount)
        return false;
    ap -= amount;
    apChanged = 1;
    return true;
}

float ICombatObject::GetChanceToHit(const tWeaponProps* weapon, int32_t, int32_t, const KW50::TPoint&, bool,
                                    int32_t)
{
    // The base offers no real estimate: 0 for a unit that could shoot, -1 for one that cannot.
    return IsOutOfAction() || !weapon ? -1.0f : 0.0f;
}

int32_t ICombatObject::GetTurnCost(int32_t from, int32_t to) const
{
    int32_t steps = std::abs(from - to);
    // From 1 to 7 the difference is 6, so the way across zero is taken: 1 - 7 + 8 = 2 steps. From
    // 7 to 1 the other branch gives the same 2.
    if (steps > kHalfTurn)
        steps = from < to ? std::abs(from - to + kFacingCount) : std::abs(to - from + kFacingCount);
    const CConfig* config = CConfig::GetInstance();
    if (!config)
        return 0;
    // The kneeling price applies to units on foot only; a vehicle pays the normal one whatever
    // IsKneeling answers.
    const uint32_t perStep = !isVehicle && IsKneeling() ? config->kneeledTurnAP : config->turnAP;
    return steps * static_cast<int32_t>(perStep);
}

void ICombatObject::OnTurnStart()
{
    // A unit out of action loses its points and skips the rest, so its view is not recomputed and
    // its turn flags stay as they were.
    if (IsOutOfAction())
    {
        ap = 0;
        return;
    }
    UpdateVision(level, tile);
    movedThisTurn = 0;
    skipped = 0;
    finished = 0;
}

void ICombatObject::Kill(ICombatObject* killer)
{
    if (killer && killer->isVehicle)
        KilledByVehicle(killer);
    else
        KilledByCharacter(killer);
}

void ICombatObject::SetState(int32_t newState)
{
    // A refused state is dropped silently and the old one stays. State 9, for example, is stored
    // for a character but not for a vehicle.
    if (newState == kStateNeverStored || (isVehicle && newState > kStateNeverStored))
        return;
    state = newState;
}

// Only records the order; no path is searched and no movement starts here.
void ICombatObject::SetMoveTarget(int32_t targetLevel, const KW50::TPoint& targetTile, bool, bool keepReserve)
{
    moveTargetLevel = targetLevel;
    moveTargetTile = targetTile;
    moveKeepsReserve = keepReserve ? 1 : 0;
}

// Ends a walk without leaving the unit between two tiles: it stops at once if it is turning or
// stands exactly on the tile it was entering, otherwise the path is cut down to the one step still
// to be finished.
void ICombatObject::StopAtNextStep()
{
    if (path.empty())
        return;
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    const bool onNextTile = map && enteringLevel >= 0 &&
                            pathCursor == map->TileToScreen(enteringLevel, enteringTile.x, enteringTile.y);
    if (IsTurning() || onNextTile)
    {
        StopMoving();
        return;
    }
    const tPathSegment& walked = path.back();
    // With a single step left in this segment there is nothing to cut, and the move target stays
    // as it is.
    if (walked.steps.size() <= 1)
        return;
    // Copied by value, since replacing the path below destroys the segment that `walked` refers
    // to.
    const tPathStep next = walked.steps.back();
    moveTargetLevel = walked.level;
    moveTargetTile = KW50::TPoint(next.x, next.y);
    tPathSegment single;
    single.level = walked.level;
    single.steps.push_back(next);
    path.assign(1, single);
}

void ICombatObject::StopMoving()
{
    // Has to come before ClearPath, which resets the entering tile needed here to free the right
    // footprint.
    if (leavingLevel >= 0)
    {
        leavingLevel = -1;
        leavingTile = KW50::TPoint(-1, -1);
        if (enteringLevel >= 0)
        {
            SetOccupiedTiles(enteringLevel, enteringTile, false);
            // A wide unit's old and new footprints overlap: two tiles wide and moved one tile
            // sideways, they share two tiles. Freeing the new one also freed those, so the unit's
            // own tiles are claimed again.
            if (GetSize() > 1)
                SetOccupiedTiles(level, tile, true);
        }
    }
    ClearPath();
    state = kStateIdle;
    StopLoopSound();
}

void ICombatObject::StopLoopSound()
{
    // When nothing plays, the remembered cue is left alone.
    if (!loopSound.IsPlaying())
        return;
    loopSound.Stop(kLoopSoundFade);
    loopCueLevel = -1;
    loopCueName = KW50::str();
}

void ICombatObject::PreviewPathTo(int32_t targetLevel, const KW50::TPoint& targetTile)
{
    if (IsOutOfAction())
        return;
    // Emptied first so that no steps of an earlier preview can remain if the search finds nothing.
    previewPath.clear();
    FindPath(targetLevel, targetTile, previewPath);
    ShowPathPreview(previewPath);
}

void ICombatObject::ClearPathPreview()
{
    // A walk in progress uses the same overlay sprites, so clearing a preview must not touch them.
    if (!path.empty())
        return;
    path.clear();
    previewPath.clear();
    RemoveOverlaySprites();
}

bool ICombatObject::CanSeeTile(int32_t onLevel, const KW50::TPoint& onTile) const
{
    // A level without an entry counts as unseen; the search must not add one, which is why it uses
    // find and not the index operator.
    auto seen = visibleTiles.find(onLevel);
    if (seen == visibleTiles.end())
        return false;
    for (const KW50::TPoint& visible : seen->second)
    {
        if (visible == onTile)
            return true;
    }
    return false;
}

// Tests the other unit's own tile only, so a wide unit with just another part of its footprint in
// view does not count as seen.
bool ICombatObject::CanSeeUnit(const ICombatObject* other) const
{
    return other && CanSeeTile(other->level, other->tile);
}

// Leaves the leaving tile and the grid occupancy alone; StopMoving deals with those beforehand.
void ICombatObject::ClearPath()
{
    path.clear();
    pathMarks.clear();
    enteringLevel = -1;
    enteringTile = KW50::TPoint(-1, -1);
    previewPath.clear();
    RemoveOverlaySprites();
}

std::vector<ICombatObject*> ICombatObject::GetSideUnits() const
{
    std::vector<ICombatObject*> result;
    const std::vector<ICharacter*>* roster = nullptr;
    if (side == kSidePlayer && CPlayerControl::HasInstance())
        roster = &CPlayerControl::GetInstance()->characters;
    else if (side == kSideAI && CAIControl::HasInstance())
        roster = &CAIControl::GetInstance()->characters;
    if (!roster)
        return result;
    for (ICharacter* unit : *roster)
    {
        // Dropped only when both hold: a unit that is out of action but still lies on the
        // battlefield stays in the list.
        if (!(unit->IsOutOfAction() && unit->leftBattlefield))
            result.push_back(unit);
    }
    return result;
}

std::vector<ICombatObject*> ICombatObject::GetEnemyUnits() const
{
    std::vector<ICombatObject*> result;
    const bool human = IsHuman();
    if (const CAIControl* ai = CAIControl::GetInstance())
    {
        for (ICombatObject* unit : ai->units)
        {
            // Among the AI's units the human flag alone separates the sides, so human units there
            // are enemies of the aliens and aliens are enemies of every human.
            if (!unit->IsOutOfAction() && unit->IsHuman() != human)
                result.push_back(unit);
        }
    }
    // Humans do not fight the player's units; only a non-human unit goes on to add them.
    if (human)
        return result;
    if (const CPlayerControl* player = CPlayerControl::GetInstance())
    {
        for (ICombatObject* unit : player->units)
        {
            if (!unit->IsOutOfAction())
                result.push_back(unit);
        }
    }
    return result;
}

void ICombatObject::SetOccupiedTiles(int32_t onLevel, const KW50::TPoint& onTile, bool occupy)
{
    if (!combatWindow)
        return;
    tMoveLevel* moveLevel =
        combatWindow->movementGrid ? combatWindow->movementGrid->GetLevel(onLevel) : nullptr;
    CVisionGrid* vision = combatWindow->visionGrid.get();
    const bool visionLevel =
        vision && onLevel >= 0 && static_cast<uint32_t>(onLevel) < vision->GetLevelCount();
    const int32_t size = GetSize();
    // The footprint begins this many tiles before the given tile and runs `size` tiles on both
    // axes.
    const int32_t first = FootprintBack(size);
    for (int32_t y = onTile.y - first; y < onTile.y - first + size; ++y)
    {
        for (int32_t x = onTile.x - first; x < onTile.x - first + size; ++x)
        {
            if (moveLevel && moveLevel->IsInside(x, y))
            {
                ICombatObject*& occupant = moveLevel->Cell(x, y).occupant;
                // A cell is claimed only when empty and freed only by the unit that holds it, so
                // overlapping calls cannot evict a neighbour from the movement grid.
                if (occupy && !occupant)
                    occupant = this;
                else if (!occupy && occupant == this)
                    occupant = nullptr;
            }
            if (!visionLevel)
                continue;
            constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
            // Each tile covers a block of sub-tiles: at three per side, tile 4 spans sub-tiles 12
            // to 14.
            for (int32_t sy = y * kSub; sy < (y + 1) * kSub; ++sy)
            {
                for (int32_t sx = x * kSub; sx < (x + 1) * kSub; ++sx)
                {
                    if (x >= 0 && y >= 0 && vision->Contains(sx, sy))
                        vision->SetOccupant(static_cast<uint32_t>(onLevel), sx, sy, occupy ? this : nullptr);
                }
            }
        }
    }
}

int32_t ICombatObject::DirectionTo(const KW50::TPoint& from, const KW50::TPoint& to) const
{
    // Two equal tiles give no direction, so the unit keeps the one it faces.
    return from == to ? GetFacing() : DirectionBetweenTiles(from, to);
}

int32_t ICombatObject::StepCost(const KW50::TPoint& from, int32_t direction, const KW50::TPoint& to) const
{
    const CConfig* config = CConfig::GetInstance();
    if (from == to || !config)
        return 0;
    if (IsDiagonalDirection(direction))
        return static_cast<int32_t>(config->moveAPDiagonal);
    if (IsStraightDirection(direction))
        return static_cast<int32_t>(config->moveAP);
    return 0;
}

int32_t ICombatObject::LastStepValue(const tPath& anyPath)
{
    if (anyPath.empty() || anyPath.back().steps.empty())
        return -1;
    // The back holds the step to be walked next, the same one StopAtNextStep keeps. -1 marks an
    // empty path, which a cost of 0 could not be told from.
    return anyPath.back().steps.back().cost;
}

uint8_t ICombatObject::GetCellFlag2() const
{
    constexpr size_t kFlag2 = 2;
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!map || !map->IsInside(level, tile.x, tile.y))
        return 0;
    // GetCell takes the row before the column, the reverse of IsInside above.
    return map->GetCell(level, tile.y, tile.x).flags[kFlag2];
}

void ICombatObject::PlaceAt(const KW50::TPoint& onTile, int32_t onLevel)
{
    tile = onTile;
    level = onLevel;
    if (sprite)
    {
        sprite->tile = onTile;
        sprite->level = onLevel;
    }
}

bool ICombatObject::HasSmokeAccuracyPenalty() const
{
    if (side != kSideAI)
        return true;
    const CAIControl* ai = CAIControl::GetInstance();
    const AIRaceProps* props = ai ? ai->GetAIRaceProps(GetTypeName()) : nullptr;
    // The penalty is the default: only an AI unit whose properties are found and carry the
    // exemption escapes it.
    return !props || !props->noSmokeAccuracyPenalty;
}

void ICombatObject::RemoveOverlaySprites()
{
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (map)
    {
        // The map's cells are told to drop each sprite before the list is emptied, as the list is
        // what names them.
        for (const std::shared_ptr<CTileSprite>& overlay : overlaySprites)
            map->RemoveSpriteFromCells(true, overlay);
    }
    overlaySprites.clear();
    // The points-left label belongs to the preview whose markers just went.
    const CPlayerControl* player = CPlayerControl::GetInstance();
    // The qualified call runs the base sprite's SetVisible directly and bypasses any override.
    if (player && player->pathCostSprite)
        player->pathCostSprite->KW50::TSprite::SetVisible(false);
}

// Put together from the suffix, unlike the two names below that stand in the table: facing 3 gives
// "walk_EK".
KW50::str ICombatObject::WalkAnimationName(int32_t ofFacing)
{
    return KW50::str("walk_") + FacingSuffix(ofFacing);
}

KW50::str ICombatObject::DeathAnimationName(int32_t ofFacing)
{
    return KW50::str(FacingRow(ofFacing).deathAnimation);
}

KW50::str ICombatObject::ShadowAnimationName(int32_t ofFacing)
{
    return KW50::str(FacingRow(ofFacing).shadowAnimation);
}

// The namespace qualifier is needed: the bare name would find this member and call it without end.
int32_t ICombatObject::FacingAngle(int32_t ofFacing)
{
    // The walks' angle table; the unit turns an unknown facing into its last one first.
    return Skarvelans::FacingAngle(KnownFacing(ofFacing));
}

const char* ICombatObject::FacingSuffix(int32_t ofFacing)
{
    return FacingRow(ofFacing).suffix;
}

} // namespace Skarvelans
