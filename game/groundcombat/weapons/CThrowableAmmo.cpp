/*
 * Resolves a throw, flies the object to its landing tile and sets it off. The constructor runs
 * Throw, which settles the landing tile and level by dice before anything moves; StartFlight then
 * prepares the picture and path, and Step drives flight, landing and fuse through m_state. The
 * flight is therefore only a display of a result already fixed, and it runs the same without a
 * sprite. After landing the object goes off when its fuse runs out, or waits in the window's
 * turnEndObjects for ExplodeAtTurnEnd.
 */
#include "game/groundcombat/weapons/CThrowableAmmo.h"

#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/SaveStrings.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CBaseBullet.h"
#include "game/groundcombat/weapons/CExplosionBase.h"
#include "game/groundcombat/weapons/CHitExplHelper.h"
#include "game/groundcombat/weapons/CRootGameObject.h"
#include "game/groundcombat/weapons/Suppression.h"
#include "game/groundcombat/weapons/CVehicleWeaponManager.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Skarvelans
{

namespace
{

constexpr int32_t kThrowSubTiles = CVisionGrid::kSubTilesPerTile;
// The throw's line is traced with a budget no object can use up.
constexpr int32_t kThrowTraceDamage = 10000;
// A strength of 0.5 adds 5 tiles to the throwing range.
constexpr float kThrowTilesPerStrength = 10.0f;
// The roll of a throw is 0..100; an obstacle's pass roll 1..100.
constexpr int32_t kThrowRollSides = 101;
constexpr int32_t kPassRollSides = 100;
constexpr float kThrowPercent = 100.0f;
// Scatter of a missed throw: up to this many tiles per axis, by distance, weakness and strength.
constexpr float kScatterTiles = 7.0f;
constexpr float kScatterStrengthBase = 0.2f;
// The fuse of a thrown object before it is resolved.
constexpr float kInitialFuse = 0.5f;
// The arc: the object leaves the hand this many pixels above the thrower's floor and rises to about this
// many level heights at mid-flight.
constexpr float kReleaseHeight = 35.0f;
constexpr float kArcLevels = 1.8f;
constexpr int32_t kThrownSpriteKind = 1;
constexpr int32_t kThrownLayerAboveBase = 3;
constexpr const char* kThrownAnimation = "main";
constexpr float kTileMiddle = 0.5f;

CCombatWindow* ThrowWindow()
{
    return CCombatWindow::GetInstance();
}

float VecLength(const KW50::TVec2& v)
{
    return std::hypot(v.x, v.y);
}

KW50::TVec2 TileMiddle(const KW50::TPoint& tile)
{
    return KW50::TVec2(static_cast<float>(tile.x) + kTileMiddle, static_cast<float>(tile.y) + kTileMiddle);
}

// Strength is 0 for a missing thrower, a vehicle or anything that is not an ICharacter. In Throw
// this makes the accuracy 0 and leaves the range to the weapon and the configuration.
float ThrowerStrength(const ICombatObject* thrower)
{
    const auto* character = dynamic_cast<const ICharacter*>(thrower);
    return !thrower || thrower->isVehicle || !character ? 0.0f : character->stats.strength;
}

std::vector<tObstacle> ToObstacles(const std::vector<tSightTraceStep>& blocks)
{
    std::vector<tObstacle> obstacles;
    for (const tSightTraceStep& block : blocks)
        obstacles.push_back({block.level, block.x, block.y, block.sight, block.factor});
    return obstacles;
}

} // namespace

// The members are filled before the body runs because Throw reads the level, target, weapon and
// ammunition index from them. Without a window the object has no parent and Throw marks it
// finished.
CThrowableAmmo::CThrowableAmmo(const KW50::TPoint& targetTile, ICombatObject* thrower, CWeapon& weapon,
                               int32_t level)
    : IGameObject(ThrowWindow() ? ThrowWindow()->objectTree.get() : nullptr), m_thrower(thrower),
      m_weaponProps(weapon.props), m_ammoIndex(weapon.ammoIndex), m_level(level), m_targetTile(targetTile),
      m_fuse(kInitialFuse)
{
    Throw(weapon);
}

// Used when loading: it rolls nothing, since calling Throw here would decide the landing tile
// anew.
CThrowableAmmo::CThrowableAmmo(CCombatWindow* window)
    : IGameObject(window ? window->objectTree.get() : nullptr), m_fuse(kInitialFuse)
{
}

// Turns the view to the level where the object ended, except while the window is closing or when
// no valid level was set.
CThrowableAmmo::~CThrowableAmmo()
{
    CCombatWindow* window = ThrowWindow();
    if (window && !window->closing && m_level >= 0)
        window->SetViewLevel(m_level);
}

// Callers rely on a result below 1: multiplied by 101 and truncated it has to stay within 0..100.
float CThrowableAmmo::Uniform()
{
    CCombatWindow* window = ThrowWindow();
    return window ? static_cast<float>(window->GetRandom().NextDouble()) : 0.0f;
}

// Does no checks of its own. Throw rejects an empty ammunition list and resets a bad index to 0;
// callers have to make sure that m_weaponProps is set.
const tAmmoProps& CThrowableAmmo::Ammo() const
{
    return m_weaponProps->ammos[static_cast<size_t>(m_ammoIndex)];
}

// Without a thrower the landing level stands in, so the flight has no rise or fall between levels.
int32_t CThrowableAmmo::ThrowerLevel() const
{
    return m_thrower ? m_thrower->level : m_level;
}

void CThrowableAmmo::Throw(CWeapon& weapon)
{
    CCombatWindow* window = ThrowWindow();
    const CConfig* config = CConfig::GetInstance();
    if (!window || !m_thrower || !m_weaponProps || m_weaponProps->ammos.empty())
    {
        finished = 1;
        return;
    }
    if (m_ammoIndex < 0 || m_ammoIndex >= static_cast<int32_t>(m_weaponProps->ammos.size()))
        m_ammoIndex = 0;
    const KW50::TPoint from = m_thrower->tile;
    KW50::TPoint target = m_targetTile;
    const float strength = ThrowerStrength(m_thrower);

    float distance = TileDistance(target, from);
    const float throwingRange = m_weaponProps->throwingRangeModifier +
                                (config ? config->baseThrowingRangeLimit : 0.0f) + strength * kThrowTilesPerStrength;
    // A target out of reach is pulled back along the line to it: from (0, 0) to (20, 0) with a
    // range of 10 the scale is 0.5 and the target becomes (10, 0). The coordinates are truncated
    // to whole tiles, while the distance is set to the full range.
    if (distance > throwingRange)
    {
        const float scale = throwingRange / distance;
        target = KW50::TPoint(
            static_cast<int32_t>(static_cast<float>(from.x) + static_cast<float>(target.x - from.x) * scale),
            static_cast<int32_t>(static_cast<float>(from.y) + static_cast<float>(target.y - from.y) * scale));
        distance = throwingRange;
    }
    // A weapon without a range in its table throws as one of a tile.
    const auto range = static_cast<float>(RangeDivisor(m_weaponProps->range));
    // Only whole tiles beyond the range count. With a range of 10, a distance of 12.7 gives an
    // excess of 2, and a strength of 0.5 then gives an accuracy of 0.8 * 0.5 * 100 = 40; a
    // distance of 10.5 still costs nothing.
    const float excess = distance > range ? std::trunc(distance) - range : 0.0f;
    const float accuracy = (1.0f - excess / range) * strength * kThrowPercent;

    // Returns the chance of the line to the tile, with negative results raised to 0, and the
    // obstacles along it. The trace aims at sub-cell 1 of the tile on both axes.
    auto trace = [&](const KW50::TPoint& tile)
    {
        std::vector<tSightTraceStep> blocks;
        const float line = weapon.ThrowTrace(m_thrower, m_level,
                                             KW50::TPoint(tile.x * kThrowSubTiles + 1, tile.y * kThrowSubTiles + 1),
                                             kThrowTraceDamage, false, nullptr, &blocks);
        return std::make_pair(std::max(0.0f, line), ToObstacles(blocks));
    };
    auto [lineChance, obstacles] = trace(target);
    const auto roll = static_cast<float>(static_cast<int32_t>(Uniform() * kThrowRollSides));
    // One roll is tested twice. With a line chance of 0.5, an accuracy of 60 and a roll of 45, the
    // throw fails here (30 < 45) but passes the next test (60 >= 45): the aim was good, so the
    // target stays and only the obstacles may stop the object. A roll above 60 also scatters the
    // target.
    if (lineChance * accuracy < roll)
    {
        if (accuracy < roll)
        {
            // At a distance equal to the range, a strength of 0.5 gives 7 * 0.5 * 0.7 = 2.45, so 2
            // tiles, and a strength of 0 gives 1.4, so 1 tile. A strength of 1 or more does not
            // scatter.
            const auto spread = static_cast<int32_t>(kScatterTiles * (distance / range) *
                                                     std::max(0.0f, 1.0f - strength) *
                                                     (strength + kScatterStrengthBase));
            const int32_t width = window->battleMap ? window->battleMap->width : target.x + 1;
            const int32_t height = window->battleMap ? window->battleMap->height : target.y + 1;
            // Draws a whole number from -spread to +spread: for a spread of 2 it is 0..4 less 2.
            const auto offset = [&] { return static_cast<int32_t>(Uniform() * static_cast<float>(2 * spread + 1)) - spread; };
            target.x = std::clamp(target.x + offset(), 0, width - 1);
            target.y = std::clamp(target.y + offset(), 0, height - 1);
            // The scattered target lies on another line, so the obstacles of the first trace no
            // longer apply.
            obstacles = trace(target).second;
        }
        for (const tObstacle& obstacle : obstacles)
        {
            const int32_t passRoll = 1 + static_cast<int32_t>(Uniform() * kPassRollSides);
            // A pass chance of 0.25 lets rolls 1 to 25 through and stops the object on 26 to 100.
            // The first obstacle that stops it becomes the landing place, its sub-cell position
            // divided back to tiles; if none does, the target stands.
            if (obstacle.passChance * kThrowPercent < static_cast<float>(passRoll))
            {
                m_level = obstacle.level;
                target = KW50::TPoint(obstacle.subX / kThrowSubTiles, obstacle.subY / kThrowSubTiles);
                break;
            }
        }
    }
    // The object falls through open holes to the first floor below.
    const CMovementGrid* grid = window->movementGrid.get();
    while (grid && m_level > 0 && !grid->IsCellOpen(m_level, target.x, target.y))
        --m_level;

    // Stored before SeesThrow is called, because that reads m_targetTile and m_level and needs the
    // final landing place.
    m_targetTile = target;
    m_fuse = config ? config->grenadeExplosionDelay : 0.0f;
    m_visible = SeesThrow() ? 1 : 0;
    m_state = kStateThrown;
}

// The answer decides whether StartFlight makes a sprite and moves the camera; it has no influence
// on where the object lands or whether it goes off.
bool CThrowableAmmo::SeesThrow() const
{
    CCombatWindow* window = ThrowWindow();
    return m_thrower && window && window->battleMap &&
           window->battleMap->TraceLine(m_thrower->level, m_level, m_targetTile, m_thrower->tile);
}

// Any failure here leaves m_sprite null, which the flight code allows for. The new sprite stays
// hidden until Release shows it.
void CThrowableAmmo::CreateSprite(int32_t level, const KW50::TPoint& tile)
{
    CCombatWindow* window = ThrowWindow();
    CBattleMap* map = window ? window->battleMap.get() : nullptr;
    CSpectreContainer* definitions = CSpectreContainer::GetInstance();
    if (!map || !definitions || !m_weaponProps)
        return;
    CSpectre* definition = definitions->Get(Ammo().projectileSpectre);
    if (!definition)
    {
        KW50::LogWrite(KW50::str::Format("Thrown object: the definition \"%s\" of %s is missing; the flight is "
                                         "not shown.",
                                         Ammo().projectileSpectre.CStr(), m_weaponProps->name.CStr()));
        return;
    }
    m_sprite = CreateTileSprite(map, nullptr, definition, kThrownSpriteKind, map->maxBaseLayer + kThrownLayerAboveBase,
                                level, tile, false);
    m_sprite->PlayAnimation(KW50::str(kThrownAnimation));
    m_sprite->KW50::TSprite::SetVisible(false);
}

// The mean of a tile's width and height, by which Fly turns projectile speed into tiles: 64 by 32
// gives 48, so a speed of 480 covers 1 tile in 0.1 seconds.
float CThrowableAmmo::TileScale()
{
    CCombatWindow* window = ThrowWindow();
    const CBattleMap* map = window ? window->battleMap.get() : nullptr;
    return map ? (map->tileWidth + map->tileHeight) * 0.5f : 1.0f;
}

// Takes a point in tile units whose tile middles lie at .5. Subtracting w removes the two halves:
// tile (2, 3) has its middle at (2.5, 3.5), giving 6w - w = 5w across and 1h down. The thrower's
// level is used for the whole flight; Fly adds any level difference through drawOffset.
KW50::TVec2 CThrowableAmmo::ProjectOnThrowerLevel(const KW50::TVec2& point) const
{
    CCombatWindow* window = ThrowWindow();
    const CBattleMap* map = window ? window->battleMap.get() : nullptr;
    if (!map)
        return point;
    const float w = map->halfTileWidth;
    const float h = map->halfTileHeight;
    return KW50::TVec2((point.y + point.x) * w - w,
                       (point.y - point.x) * h - static_cast<float>(ThrowerLevel()) * map->levelOffsetY);
}

// Has to be called once after Throw, since Step leaves an object alone while it is still in the
// thrown state. The state test makes a repeated call harmless to a flight under way.
void CThrowableAmmo::StartFlight()
{
    CCombatWindow* window = ThrowWindow();
    if (m_state != kStateThrown || !window || !m_thrower)
        return;
    CBattleMap* map = window->battleMap.get();
    if (m_visible)
    {
        CreateSprite(m_thrower->level, m_thrower->tile);
        if (map)
        {
            const KW50::TVec2 from = map->TileToScreen(m_thrower->level, m_thrower->tile.x, m_thrower->tile.y);
            const KW50::TVec2 to = map->TileToScreen(m_level, m_targetTile.x, m_targetTile.y);
            CBaseBullet::AimCameraAtShot(m_thrower->tile, m_targetTile, from, to);
        }
        const int32_t type = m_weaponProps->bulletType;
        auto* character = dynamic_cast<ICharacter*>(m_thrower);
        if ((type == kBulletTypeGrenade || type == kBulletTypeGasGrenade) && character && !m_thrower->IsHuman() &&
            !m_thrower->isVehicle)
            character->ShowHealPopup();
    }
    // The path runs between tile middles in tile units, matching what ProjectOnThrowerLevel
    // expects.
    m_start = TileMiddle(m_thrower->tile);
    m_current = m_start;
    m_end = TileMiddle(m_targetTile);
    m_totalDistance = VecLength(KW50::TVec2(m_end.x - m_start.x, m_end.y - m_start.y));
    m_tileScale = TileScale();
    if (m_sprite)
        m_sprite->SetScreenPosition(ProjectOnThrowerLevel(m_start));
    m_state = kStateFlying;
}

bool CThrowableAmmo::Step(float dt)
{
    // A dropped object (its weapon unknown) is released at the end of this update.
    if (m_state <= kStateThrown || finished || !m_weaponProps)
        return true;
    // The first update goes through Release whatever follows. The waiting and gone-off states
    // match no branch, so such an object just stays as it is.
    if (!m_started)
        Release(dt);
    else if (m_state == kStateFlying)
        Fly(dt);
    else if (m_state == kStateLanded)
        TickFuse(dt);
    return true;
}

// Shows the sprite and makes the first move in the same update, so that it is not left standing at
// the start for a frame.
void CThrowableAmmo::Release(float dt)
{
    if (m_sprite)
        m_sprite->KW50::TSprite::SetVisible(true);
    m_started = 1;
    Fly(dt);
}

void CThrowableAmmo::Fly(float dt)
{
    if (m_state != kStateFlying)
        return;
    CCombatWindow* window = ThrowWindow();
    const CBattleMap* map = window ? window->battleMap.get() : nullptr;
    const float levelHeight = map ? map->levelOffsetY : 1.0f;
    const auto levelRise = static_cast<float>(m_level - ThrowerLevel());
    const float step = static_cast<float>(m_weaponProps->ammos[static_cast<size_t>(m_ammoIndex)].projectileSpeed) *
                       dt / std::max(m_tileScale, 1.0f);
    const KW50::TVec2 left(m_end.x - m_current.x, m_end.y - m_current.y);
    const float leftLength = VecLength(left);
    // With less than one step left the object lands instead of overshooting. The test also keeps
    // the division by leftLength away from zero when the start and landing tiles are the same.
    if (leftLength > step)
    {
        m_current = KW50::TVec2(m_current.x + left.x / leftLength * step, m_current.y + left.y / leftLength * step);
        if (m_sprite)
        {
            const float travelled = VecLength(KW50::TVec2(m_current.x - m_start.x, m_current.y - m_start.y));
            // Falls from 1 at the hand to 0 at the target, which drives all three parts of the
            // height below.
            const float remaining = m_totalDistance > 0.0f ? (m_totalDistance - travelled) / m_totalDistance : 0.0f;
            // The sum is in level heights: the arc, the climb to the landing level and the fading
            // release height. With 100 pixels a level, a landing one level up and half the way
            // left it is 1.8 + 0.5 + 0.175 = 2.475, so 247 pixels; the start gives about 35. The
            // draw offset is negative because up is the smaller y.
            const auto height = static_cast<int32_t>(
                (kArcLevels * std::sin(std::numbers::pi_v<float> * remaining) + levelRise * (1.0f - remaining) +
                 remaining * kReleaseHeight / levelHeight) *
                levelHeight);
            m_sprite->drawOffset = KW50::TPoint(0, -height);
            m_sprite->SetScreenPosition(ProjectOnThrowerLevel(m_current));
            if (!m_sprite->Update(0))
                m_sprite->PlayAnimation(KW50::str(kThrownAnimation));
            if (m_visible)
                CBaseBullet::FollowShotWithCamera(m_sprite->screenPos);
        }
        return;
    }
    if (m_sprite)
    {
        // The position is still projected on the thrower's level, so the offset alone lifts or
        // lowers the sprite to the landing level; the arc and release height are gone by now.
        m_sprite->drawOffset = KW50::TPoint(0, -static_cast<int32_t>(levelRise * levelHeight));
        m_sprite->SetScreenPosition(ProjectOnThrowerLevel(m_end));
        m_sprite->animationName = KW50::str();
        m_sprite->StopAnimation();
    }
    m_state = kStateLanded;
}

// Runs on each update after landing. It clears shotInProgress at once for an object that waits for
// the turn's end, but for a burning fuse only after the explosion, because the early return skips
// that step.
void CThrowableAmmo::TickFuse(float dt)
{
    CCombatWindow* window = ThrowWindow();
    if (m_weaponProps && m_weaponProps->explodeAtTurnEnd)
    {
        m_state = kStateWaitingForTurnEnd;
        // The list shares ownership of the object. Leaving the landed state first means Step does
        // not come here again and the object is listed once. shared_from_this needs an object
        // already held by a shared pointer.
        if (window)
            window->turnEndObjects.push_back(std::static_pointer_cast<CThrowableAmmo>(shared_from_this()));
    }
    else
    {
        // A delay of 1 second with updates of 0.25 goes off on the fourth; a delay of 0 goes off
        // on the first update after landing.
        m_fuse -= dt;
        if (m_fuse > 0.0f)
            return;
        m_state = kStateGoneOff;
        Explode(m_level, m_targetTile);
    }
    if (window)
        window->shotInProgress = 0;
}

// Acts only on an object that is waiting, and moves the state on before exploding, so that another
// call has no effect. The view is then brought to the place of the explosion.
void CThrowableAmmo::ExplodeAtTurnEnd()
{
    if (m_state != kStateWaitingForTurnEnd)
        return;
    m_state = kStateGoneOff;
    Explode(m_level, m_targetTile);
    if (CCombatWindow* window = ThrowWindow())
    {
        window->SetViewLevel(m_level);
        window->CenterOnTile(m_targetTile, m_level);
    }
}

// Passes the ammunition's radius, sound, fire, smoke and gas to the blast and reports the impact
// at the same tile. Without a weapon no blast happens, yet the sprite is still taken off the map
// and the object finished, after which Step ignores it.
void CThrowableAmmo::Blast(CExplosionBase& blast, int32_t level, const KW50::TPoint& tile)
{
    if (m_weaponProps)
    {
        const tAmmoProps& ammo = Ammo();
        const CHitExplHelper info(m_weaponProps, m_ammoIndex, tile);
        blast.showEffect = true;
        CExplosionBase::Explode(blast, level, tile, ammo.impactRadius, m_thrower, info, ammo.impactSound,
                                ammo.fireChance, ammo.smokeChance, ammo.gasType);
        ReportSingleImpact(tile.x, tile.y, *m_weaponProps, m_ammoIndex, m_thrower, level);
    }
    CCombatWindow* window = ThrowWindow();
    if (m_sprite && window && window->battleMap)
        window->battleMap->RemoveSpriteFromCells(false, m_sprite);
    finished = 1;
}

} // namespace Skarvelans
