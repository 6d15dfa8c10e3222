/*
 * Carries an aimed projectile along its screen line and applies its hits. Step waits out the
 * delay, starts the flight, then tests each path point as it is reached and finally the end point.
 * FlyAndHitTest picks a unit or the terrain and hands over to Impact or OnImpactTile. After each
 * path point Step looks at the remaining damage, m_hyperDamage for hypervelocity ammunition and
 * m_damage for the rest, and ends the flight early when it is used up. The in-flight count is
 * shared by all projectiles: starting raises it, arriving lowers it, and the last arrival closes
 * the shot.
 */
#include "game/groundcombat/weapons/CBaseBullet.h"

#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/units/CVehicleArmour.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/MissionLog.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <algorithm>
#include <cmath>

namespace Skarvelans
{

namespace
{

constexpr int32_t kFlightSubTiles = CVisionGrid::kSubTilesPerTile;
constexpr const char* kShotsHitEntry = "Shots Hit";
constexpr const char* kShotsHitShieldEntry = "Shots Hit Shield";
constexpr const char* kShotsHitUnitEntry = "Shots Hit Unit";
constexpr const char* kMissLabel = "MISS";
constexpr int32_t kMissLabelKind = 3;

// Process-wide: every projectile of the battle that started and has not arrived.
int32_t g_inFlight = 0;

float Length(const KW50::TVec2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

} // namespace

int32_t CBaseBullet::GetInFlightCount()
{
    return g_inFlight;
}

// Only zeroes the count and the camera state; projectiles still in the object tree are not
// touched.
void CBaseBullet::ResetFlightState()
{
    g_inFlight = 0;
    ResetShotCamera();
}

// Does no checking: the weapon must be set and the ammunition index valid, which Launch ensures
// for a fired shot.
const tAmmoProps& CBaseBullet::Ammo() const
{
    return m_weaponProps->ammos[static_cast<size_t>(m_ammoIndex)];
}

// Falls back to the projectile's own position when there is no window, map or shooter, so callers
// always get a usable point.
KW50::TVec2 CBaseBullet::ShooterScreen() const
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (!window || !window->battleMap || !m_shooter)
        return m_pos;
    return window->battleMap->TileToScreen(m_shooter->level, m_shooter->tile.x, m_shooter->tile.y);
}

void CBaseBullet::StartFlight()
{
    BeginFlight(ShooterScreen());
}

void CBaseBullet::BeginFlight(const KW50::TVec2& from)
{
    // Counted whether or not the flight is visible, because OnArrived lowers the count for every
    // projectile. The two must stay paired.
    ++g_inFlight;
    CCombatWindow* window = CCombatWindow::GetInstance();
    // Without a window, a map or a shooter the flight goes unseen: it still moves and hits but
    // gets no sprites.
    m_visible = window && window->battleMap && m_shooter &&
                        window->battleMap->TraceLine(m_shooter->level, m_level, m_targetTile, m_shooter->tile)
                    ? 1
                    : 0;
    if (m_visible)
        CreateSprites(from);
    m_pos = from;
}

bool CBaseBullet::Step(float dt)
{
    // Built and merely aimed projectiles are left alone, as is one without a weapon, which Ammo
    // could not serve.
    if (m_state < kStateWaiting || !m_weaponProps)
        return true;
    if (m_state == kStateWaiting && m_delay > 0.0f)
    {
        m_delay -= dt;
        if (m_delay <= 0.0f)
        {
            // The flight begins within the same call and moves by the whole dt: with a delay of
            // 0.05 and a dt of 0.1, the first move covers 0.1.
            StartFlight();
            m_state = kStateFlying;
        }
    }
    if (m_state != kStateFlying)
        return true;

    const tAmmoProps& ammo = Ammo();
    const float step = static_cast<float>(ammo.projectileSpeed) * dt;
    const KW50::TVec2 dir(m_endScreen.x - m_pos.x, m_endScreen.y - m_pos.y);
    const float left = Length(dir);
    const KW50::TVec2 shooterScreen = ShooterScreen();
    const float total = Length(KW50::TVec2(m_endScreen.x - shooterScreen.x, m_endScreen.y - shooterScreen.y));
    // The share of the screen line already covered: 200 pixels in total with 50 left gives 0.75. A
    // zero-length line counts as complete, which avoids dividing by zero.
    const float progress = total > 0.0f ? 1.0f - left / total : 1.0f;
    // Only the leading projectile moves the camera, so several in flight do not pull it back and
    // forth.
    const bool followed = m_leader && m_visible;
    bool stop = false;
    for (tWaypoint& point : m_waypoints)
    {
        if (point.passed)
            continue;
        const float d = Length(KW50::TVec2(point.screen.x - m_pos.x, point.screen.y - m_pos.y));
        // A point is due when this step can reach it or when the projectile has stopped getting
        // closer. With a step of 12, distances 30, 18, 10 trigger at 10, while 20, 15, 16 trigger
        // at 16 because 15 was nearer. The second test catches points lying off the straight line;
        // nearest starts at FLT_MAX, so it cannot fire on the first measurement.
        if (d <= step || point.nearest <= d)
        {
            // The end tile is tested once, at the end: a path point there would hit its unit twice and
            // make a rocket strike directly what only its blast should reach.
            const bool onEndTile = point.level == m_level && point.subX / kFlightSubTiles == m_targetTile.x &&
                                   point.subY / kFlightSubTiles == m_targetTile.y;
            point.passed = 1;
            if (onEndTile)
                continue;
            FlyAndHitTest(point.level, KW50::TPoint(point.subX, point.subY), point.deflected,
                          !ammo.isHypervelocity);
            // Nothing is left to carry on with, so the remaining points and the end point go
            // untested.
            if ((ammo.isHypervelocity ? m_hyperDamage : m_damage) <= 0)
            {
                stop = true;
                break;
            }
        }
        else
            point.nearest = d;
    }
    // The end is farther than this step, so left is above 0 and the divisions below are valid.
    if (step < left)
    {
        m_pos.x += dir.x / left * step;
        m_pos.y += dir.y / left * step;
        MoveSprites(progress);
        if (followed)
            FollowShotWithCamera(m_pos);
        if (stop)
        {
            // A spent projectile arrives where it is, without jumping to the end point.
            m_state = kStateArrived;
            OnArrived();
        }
        return true;
    }
    if (followed)
        FollowShotWithCamera(m_endScreen);
    // The end test is made once, on the tick that reaches the end, and only with damage left.
    // Passing is false, so ordinary ammunition deals its full damage to terrain here.
    if (!stop)
        FlyAndHitTest(m_level, m_targetSub, m_deflected, false);
    m_pos = m_endScreen;
    m_state = kStateArrived;
    OnArrived();
    return true;
}

bool CBaseBullet::FlyAndHitTest(int32_t level, const KW50::TPoint& subPoint, int32_t deflected, bool passing)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (!window || !window->battleMap)
        return false;
    const KW50::TPoint tile(subPoint.x / kFlightSubTiles, subPoint.y / kFlightSubTiles);
    const int32_t sx = subPoint.x % kFlightSubTiles;
    const int32_t sy = subPoint.y % kFlightSubTiles;
    tSubCellGrid grid;
    std::vector<tScannedObject> objects;
    const bool terrain = ScanTileObjects(*window->battleMap, level, tile.x, tile.y, grid, objects);
    // Clamped so that the lookup stays within the 3 by 3 grid whatever the remainder gives.
    const tSubCellObjects& sub = grid[static_cast<size_t>(std::clamp(sx, 0, 2))][static_cast<size_t>(std::clamp(sy, 0, 2))];

    ICombatObject* unit = window->movementGrid ? window->movementGrid->GetOccupant(m_level, tile) : nullptr;
    bool onEnd = false;
    // A downed unit can be hit only on the target tile, and only when nobody else occupies it.
    if (!unit && tile == m_targetTile)
    {
        onEnd = true;
        unit = window->GetDownedUnitAt(level, tile);
    }
    // The shooter is never hit by its own projectile, and a unit already met is not struck again
    // at its next path point.
    if (unit == m_shooter || unit == m_passedUnit)
        unit = nullptr;
    // The unit the roll missed takes no hit. The label appears only when no tall object covers the
    // sub-cell, and remembering the unit keeps it from appearing again. The shot then goes on to
    // the terrain checks.
    if (m_missedUnit && unit == m_missedUnit)
    {
        if (!unit->isVehicle && terrain && (sub.untouched || sub.lowObjectsOnly))
        {
            unit->ShowFloatingLabel(kMissLabel, kMissLabelKind);
            m_passedUnit = unit;
        }
        unit = nullptr;
    }

    bool hitTerrain = false;
    // With no terrain objects in the tile nothing can shield the unit, and no terrain hit follows.
    if (unit && !terrain)
    {
        m_passedUnit = unit;
        Impact(unit, deflected);
        return true;
    }
    if (unit)
    {
        // Anything taller than low objects in the sub-cell takes the shot in the unit's place.
        // Otherwise the unit is hit, and the terrain as well only for a downed unit on the target
        // tile.
        if (!sub.untouched && !sub.lowObjectsOnly)
            hitTerrain = true;
        else
        {
            m_passedUnit = unit;
            Impact(unit, deflected);
            hitTerrain = onEnd;
        }
    }
    else if (terrain)
        hitTerrain = !sub.lowObjectsOnly || tile == m_targetTile;
    else
        hitTerrain = m_level == 0;
    if (!hitTerrain)
        return true;

    const tAmmoProps& ammo = Ammo();
    const CConfig* config = CConfig::GetInstance();
    // Kept as the game has always done it: each terrain hit multiplies the incendiary damage again.
    if (ammo.damageType == kDamageIncendiary && config)
        m_damage = static_cast<int32_t>(static_cast<float>(m_damage) * config->incendiaryDamageBonusMul);
    // Direct damage is for an ordinary shot at its end point. Hypervelocity and passing shots hand
    // over 0, and OnImpactTile gives them a damage budget to draw on.
    const int32_t damage = !ammo.isHypervelocity && !passing && terrain ? m_damage : 0;
    OnImpactTile(level, subPoint, damage, grid, objects, passing);
    return true;
}

bool CBaseBullet::OnImpactTile(int32_t level, const KW50::TPoint& subPoint, int32_t damage, tSubCellGrid& grid,
                               std::vector<tScannedObject>& objects, bool passing)
{
    const int32_t sx = subPoint.x % kFlightSubTiles;
    const int32_t sy = subPoint.y % kFlightSubTiles;
    // Leaves before the hypervelocity and collapse checks too, so those run only where objects
    // were scanned.
    if (objects.empty())
        return true;
    const tAmmoProps& ammo = Ammo();
    // Points at the member itself, so what the terrain takes is seen by Step afterwards. An
    // ordinary shot at its end has no budget to carry on.
    int32_t* damageLeft = ammo.isHypervelocity ? &m_hyperDamage : passing ? &m_damage : nullptr;
    // A remainder is negative for negative coordinates; no single sub-cell applies then, and all
    // scanned objects are damaged.
    if (sx >= 0 && sx < kFlightSubTiles && sy >= 0 && sy < kFlightSubTiles)
        DamageSubCell(level, grid, objects, sx, sy, damage, damageLeft, passing);
    else
        DamageScannedObjects(level, objects, damage, damageLeft, passing);

    CCombatWindow* window = CCombatWindow::GetInstance();
    if (!window)
        return true;
    const CVisionGrid* vision = window->GetVisionGrid();
    if (vision && level >= 0 && static_cast<uint32_t>(level) < vision->GetLevelCount() &&
        vision->Contains(subPoint.x, subPoint.y) &&
        vision->Cell(static_cast<uint32_t>(level), subPoint.x, subPoint.y).stopsHypervelocity)
        m_hyperDamage = 0;
    // A structural wall that fell may bring its interior down. The wall is checked once and leaves the list
    // first: the collapse may take the wall itself off the map.
    CBattleMap* map = window->battleMap.get();
    if (map && !map->destroyedWalls.empty())
    {
        const CTileSprite* wall = map->destroyedWalls.front();
        map->destroyedWalls.erase(map->destroyedWalls.begin());
        if (map->IsInside(wall->level, wall->tile.x, wall->tile.y))
        {
            if (CInteriorArea* area = map->GetCellInterior(wall->level, wall->tile.y, wall->tile.x))
                area->CheckCollapse();
        }
    }
    return true;
}

void CBaseBullet::Impact(ICombatObject* unit, int32_t deflected)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    MissionLog* log = window ? window->missionLog.get() : nullptr;
    const tAmmoProps& ammo = Ammo();
    MissionLog::AddTypedEntry(log, ammo.name, kShotsHitEntry, 1);
    auto* character = dynamic_cast<ICharacter*>(unit);
    if (ammo.isHypervelocity)
    {
        if (m_hyperDamage <= 0)
            return;
        int32_t resistance = 0;
        if (unit->isVehicle)
        {
            const auto* armour = dynamic_cast<const CVehicleArmour*>(unit->GetArmour());
            // Armour depends on the side facing the shooter, so without a shooter, or for a downed
            // vehicle, the resistance stays 0.
            if (armour && !unit->IsDown() && m_shooter)
                resistance = GetVehicleArmourValue(
                    *armour, GetVehicleHitSide(unit->GetFacing(), unit->tile, m_shooter->tile),
                    ammo.damageType);
        }
        else if (character)
            resistance = character->GetResistance(ammo.damageType);
        // Mitigation cancels resistance but never goes below zero: resistance 25 with mitigation
        // 10 leaves 15.
        const int32_t armourBonus = std::max(0, resistance - ammo.mitigation);
        // The unit takes no more than its hit points plus that armour: a budget of 100 against 40
        // hit points and 15 armour deals 55 and carries 45 on to the next unit.
        const int32_t dealt = std::min(m_hyperDamage, unit->hitPoints + armourBonus);
        unit->OnProjectileHit(m_shooter, m_weaponProps, m_ammoIndex, dealt, 0);
        m_hyperDamage -= dealt;
        return;
    }
    if (deflected == 1 && !unit->isVehicle && character)
    {
        MissionLog::AddTypedEntry(log, m_weaponProps->name, kShotsHitShieldEntry, 1);
        // What the shield lets through replaces m_damage, so a shot it absorbs completely neither
        // hits the unit nor flies further.
        m_damage = character->ShieldAbsorb(m_damage, false);
    }
    if (m_damage > 0)
    {
        MissionLog::AddTypedEntry(log, m_weaponProps->name, kShotsHitUnitEntry, 1);
        unit->OnProjectileHit(m_shooter, m_weaponProps, m_ammoIndex, m_damage, m_stun);
    }
}

// Called once per flight, when Step sets kStateArrived. A shot without sprites still has to be
// counted down here.
void CBaseBullet::OnArrived()
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (m_sprite && window && window->battleMap)
    {
        window->battleMap->RemoveSpriteFromCells(true, m_sprite);
        if (m_shadow)
            window->battleMap->RemoveSpriteFromCells(true, m_shadow);
    }
    // Held at 0, because a projectile started before ResetFlightState would otherwise push the
    // count below zero when it arrives.
    if (--g_inFlight <= 0)
    {
        g_inFlight = 0;
        if (window)
        {
            // Only the last projectile to arrive clears the flag, and the view moves to the level
            // where that one was aimed.
            window->shotInProgress = 0;
            window->SetViewLevel(m_level);
        }
    }
}

} // namespace Skarvelans
