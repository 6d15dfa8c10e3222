/*
 * Settles a shot completely while the projectile is being built. The constructor runs Launch,
 * which takes the chance to hit, rolls damage, picks the best firing line and then makes a single
 * roll against the combined chance. A failed roll either scatters the end tile or lets the
 * obstacles on the line stop the shot, and the flight later plays back the stored end point and
 * waypoints. The order matters, because the line trace reads the rolled damage as its penetration
 * budget and the current end sub-tile as its goal. Every random draw comes from the battle
 * window's generator, so adding or removing a draw shifts the later ones.
 */
#include "game/groundcombat/weapons/CBaseBullet.h"

#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/map/ScanTileObjects.h"
#include "game/groundcombat/map/SubTileBlock.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CExplosionBase.h"
#include "game/groundcombat/weapons/CRootGameObject.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/Math.h"
#include "game/groundcombat/weapons/MissionLog.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Skarvelans
{

namespace
{

constexpr int32_t kSubTiles = CVisionGrid::kSubTilesPerTile;
constexpr int32_t kRollSides = 100;
// The roll of every shot while the configuration's testing switch makes every shot scatter.
constexpr int32_t kAlwaysMissRoll = 100;
constexpr const char* kShotsFiredEntry = "Shots Fired";
// Short range: at most this many tiles away a shot gains a bonus per tile nearer.
constexpr float kShortRangeTiles = 5.0f;
// Scatter of a clean miss: the normal draw of the angle in degrees (variance 15), its bound, and the
// share of the distance by which the length varies.
constexpr float kScatterSigma = 3.8729833f;
constexpr float kScatterMaxAngle = 45.0f;
constexpr float kScatterLengthShare = 0.25f;
constexpr float kScatterDegreesPerRadian = 57.29578f;
constexpr float kFullCircle = 360.0f;
// End heights in pixels above the ground: a unit is hit between 25 and 53 pixels up, a wall up to 58.
constexpr int32_t kUnitHitLowest = 25;
// The spans are one more than the largest offset, because the product with a draw below 1 is
// truncated: 25 plus at most 28 gives 53.
constexpr int32_t kUnitHitSpan = 29;
constexpr int32_t kWallHitSpan = 59;
// The edge of the tile's top (direction 2 of the grid) and the edges that close each end sub-cell.
constexpr int32_t kTopEdge = 2;
// Indexed by sub-cell x times three plus y, so (2, 0) is row 6. A 0 is filler that ComputeEndPoint
// skips, which leaves the middle sub-cell with no edges of its own.
constexpr std::array<std::array<int32_t, 3>, 9> kEndSubCellEdges = {{
    {2, 3, 6}, // (0, 0)
    {3, 0, 0}, // (0, 1)
    {4, 3, 7}, // (0, 2)
    {2, 0, 0}, // (1, 0)
    {0, 0, 0}, // (1, 1)
    {4, 0, 0}, // (1, 2)
    {2, 1, 5}, // (2, 0)
    {1, 0, 0}, // (2, 1)
    {4, 1, 8}, // (2, 2)
}};

CCombatWindow* Window()
{
    return CCombatWindow::GetInstance();
}

float Distance(const KW50::TPoint& a, const KW50::TPoint& b)
{
    return TileDistance(a, b);
}

// Null stands both for an empty tile and for a battle without a window or movement grid, so
// callers treat the two alike.
ICombatObject* OccupantAt(int32_t level, const KW50::TPoint& tile)
{
    CCombatWindow* window = Window();
    return window && window->movementGrid ? window->movementGrid->GetOccupant(level, tile) : nullptr;
}

} // namespace

// The shooter and the weapon properties are kept as plain pointers and must outlive the
// projectile. Launch runs before any derived part exists, so a virtual method called from it would
// run this class's version and not a subclass's.
CBaseBullet::CBaseBullet(const CWeapon& weapon, ICombatObject* shooter, int32_t level,
                         const KW50::TPoint& targetTile, const KW50::TPoint& aimPoint, int32_t setIndex,
                         bool isBurst, float delay)
    : IGameObject(Window() ? Window()->objectTree.get() : nullptr), m_shooter(shooter),
      m_weaponProps(weapon.props), m_ammoIndex(weapon.ammoIndex), m_level(level), m_targetTile(targetTile),
      m_targetSub(aimPoint), m_setIndex(setIndex), m_isBurst(isBurst ? 1 : 0), m_delay(delay)
{
    Launch();
}

// Makes no rolls. The state stays kStateBuilt with no shooter or weapon, and Step leaves such a
// projectile alone.
CBaseBullet::CBaseBullet(CCombatWindow* window) : IGameObject(window ? window->objectTree.get() : nullptr) {}

bool CBaseBullet::IsKindOf(int32_t kind, IGameObject** out)
{
    return IsKindOfType(kTypeBulletBase, kind, out);
}

// Forwards to the non-const overload, so a subclass's override of that one also answers const
// queries. The result goes through a local because the two out parameters differ in constness.
bool CBaseBullet::IsKindOf(int32_t kind, const IGameObject** out) const
{
    IGameObject* found = nullptr;
    const bool is = const_cast<CBaseBullet*>(this)->IsKindOf(kind, out ? &found : nullptr);
    if (out)
        *out = found;
    return is;
}

// Without a window the draw is 0, which makes Roll100 return 1.
float CBaseBullet::Uniform()
{
    CCombatWindow* window = Window();
    return window ? static_cast<float>(window->GetRandom().NextDouble()) : 0.0f;
}

int32_t CBaseBullet::Roll100()
{
    // Truncation plus one maps the draw to whole numbers from 1: a draw of 0 gives 1, and 0.375
    // gives 37 + 1 = 38.
    return 1 + static_cast<int32_t>(Uniform() * kRollSides);
}

void CBaseBullet::Launch()
{
    CCombatWindow* window = Window();
    if (!window || !m_shooter || !m_weaponProps || m_weaponProps->ammos.empty())
    {
        // A shot that cannot be made is marked finished and never reaches kStateAimed, so no
        // flight follows from it.
        finished = 1;
        return;
    }
    // An index outside the list falls back to the first ammunition. That entry exists because an
    // empty list was turned away above.
    if (m_ammoIndex < 0 || m_ammoIndex >= static_cast<int32_t>(m_weaponProps->ammos.size()))
        m_ammoIndex = 0;
    // The camera is pointed at the intended tile, before a miss can move m_targetTile.
    if (const CBattleMap* map = window->battleMap.get())
        AimCameraAtShot(m_shooter->tile, m_targetTile, ShooterScreen(),
                        map->TileToScreen(m_level, m_targetTile.x, m_targetTile.y));
    auto* shooterCharacter = dynamic_cast<ICharacter*>(m_shooter);
    if (!m_shooter->IsHuman() && !m_shooter->isVehicle && shooterCharacter)
        shooterCharacter->ShowHealPopup();

    // The chance is in percent, since it is compared with a roll of 1..100 below. At 0 or less the
    // shot ends here, before it is counted in the mission log.
    const float chance = m_shooter->GetChanceToHit(m_weaponProps, m_ammoIndex, m_level, m_targetTile,
                                                   m_isBurst != 0, m_setIndex);
    if (chance <= 0.0f)
    {
        finished = 1;
        return;
    }
    MissionLog::AddTypedEntry(window->missionLog.get(), m_weaponProps->name, kShotsFiredEntry, 1);

    ICombatObject* unit = OccupantAt(m_level, m_targetTile);
    float crouch = 1.0f;
    if (!unit)
    {
        // With nobody on the tile only the plain damage is drawn, without a unit factor, and there
        // is no stun.
        m_damage = RollDamage();
        m_stun = 0;
    }
    else
    {
        // The values come in the fixed order damage, stun, EMP, AP, morale, so index 2 below is
        // EMP.
        const std::vector<int32_t> damages = RollUnitDamages(unit);
        m_damage = damages[0];
        m_stun = damages[1];
        const auto* character = dynamic_cast<const ICharacter*>(unit);
        if (!unit->isVehicle && character)
        {
            // A robotic target takes the larger of the two rolls: damage 20 and EMP 35 give 35.
            if (character->HasAbility(CWeapon::kRoboticAbility) && damages[2] > m_damage)
                m_damage = damages[2];
            crouch = CrouchFactor(unit);
        }
    }
    // Hypervelocity ammunition spends the damage rolled here as a budget over the units it passes.
    if (m_weaponProps->ammos[static_cast<size_t>(m_ammoIndex)].isHypervelocity)
        m_hyperDamage = m_damage;

    std::vector<tObstacle> obstacles;
    std::vector<tWaypoint> path;
    // Must follow the damage rolls, because each trace starts with m_damage as its penetration
    // budget.
    const float lineChance = ChooseFiringLine(unit, obstacles, path);
    // Crouching scales the unit's chance, the bonus adds percentage points, and the line's 0..1
    // chance scales the sum. For example, chance 60, no crouch, no bonus and a half-open line give
    // 30.
    float total = (crouch * chance + ShortRangeBonus()) * lineChance;
    const CConfig* config = CConfig::GetInstance();
    if (config && total > config->maxChance)
        total = config->maxChance;
    const int32_t roll = config && config->testingAlwaysScatter ? kAlwaysMissRoll : Roll100();

    // With chance 60 and total 30, a roll of 30 or less hits, 31 to 60 is a miss owed to the
    // obstacles on the line, and above 60 is a clean miss that scatters.
    if (total < static_cast<float>(roll))
    {
        // Remembered before the end tile moves, since a small scatter can land on the same tile
        // again. The flight uses it to pass over this unit.
        m_missedUnit = unit;
        if (chance < static_cast<float>(roll))
        {
            ScatterMiss(m_targetTile);
            // The new end is the middle sub-cell of the scattered tile. It has to be set before
            // the retrace, which reads m_targetSub.
            m_targetSub = KW50::TPoint(m_targetTile.x * kSubTiles + 1, m_targetTile.y * kSubTiles + 1);
            obstacles.clear();
            path.clear();
            // Only the two lists are wanted here. The returned chance is dropped because the miss
            // is already decided.
            ChooseFiringLine(OccupantAt(m_level, m_targetTile), obstacles, path);
        }
        for (const tObstacle& obstacle : obstacles)
        {
            // Each obstacle gets its own roll: a pass chance of 0.5 lets rolls 1 to 50 through and
            // stops 51 to 100. A pass chance of 0 always stops the shot and 1 never does. The
            // first obstacle that stops it becomes the new end, and if none does the end stays
            // where it was.
            if (obstacle.passChance * kRollSides < static_cast<float>(Roll100()))
            {
                m_level = obstacle.level;
                m_targetSub = KW50::TPoint(obstacle.subX, obstacle.subY);
                m_targetTile = KW50::TPoint(obstacle.subX / kSubTiles, obstacle.subY / kSubTiles);
                break;
            }
        }
        // Read again because the end may have moved, so the shield test below concerns whoever
        // stands at the final tile.
        unit = OccupantAt(m_level, m_targetTile);
    }

    if (const auto* character = dynamic_cast<const ICharacter*>(unit); character && !unit->isVehicle)
    {
        // The stopping chance is a percentage that depends on where the shooter stands. Here only
        // the flag is set; the shield takes its share of the damage on impact.
        const int32_t stopping = character->GetShieldStoppingChance(m_shooter->tile);
        if (stopping > 0 && Roll100() <= stopping)
            m_deflected = 1;
    }
    // The remainder is the cell within the tile: sub-tile 16 lies in tile 5, cell 1.
    // ComputeEndPoint needs both values, so they are set before it runs.
    m_subCell[0] = static_cast<uint8_t>(m_targetSub.x % kSubTiles);
    m_subCell[1] = static_cast<uint8_t>(m_targetSub.y % kSubTiles);
    CBattleMap* map = window->battleMap.get();
    for (tWaypoint& point : path)
    {
        // Converted once here because the flight measures its distance to each path point in
        // screen pixels.
        if (map)
            point.screen = map->SubTileToScreen(point.level, point.subX, point.subY);
        m_waypoints.push_back(point);
    }
    ComputeEndPoint();
    // Aimed is still below kStateWaiting, so Step does nothing until the state is raised.
    m_state = kStateAimed;
}

// Works on the larger of the two axis distances. Up to one tile away kneeling gives no protection,
// exactly two tiles uses the one-tile-between bonus, and three or more uses the full one. A bonus
// of 0.2 gives a factor of 0.8. A unit that is not kneeling, or a missing configuration, gives 1.
float CBaseBullet::CrouchFactor(const ICombatObject* unit) const
{
    const CConfig* config = CConfig::GetInstance();
    if (!unit->IsKneeling() || !config)
        return 1.0f;
    const int32_t dx = std::abs(unit->tile.x - m_shooter->tile.x);
    const int32_t dy = std::abs(unit->tile.y - m_shooter->tile.y);
    constexpr int32_t kOneTileBetween = 1;
    if (dx > kOneTileBetween + 1 || dy > kOneTileBetween + 1)
        return 1.0f - config->targetCrouchingBonus;
    if (dx > kOneTileBetween || dy > kOneTileBetween)
        return 1.0f - config->targetCrouchingBonusOneTileDist;
    return 1.0f;
}

// Returns percentage points that grow as the target gets nearer. With 4 points per tile, distance
// 5 gives 4, distance 2 gives (5 - 2 + 1) * 4 = 16, and distance 0 counts as 1 and gives 20.
// Launch calls it before any scatter, so it measures to the intended tile.
float CBaseBullet::ShortRangeBonus() const
{
    const CConfig* config = CConfig::GetInstance();
    if (m_weaponProps->disableShortRangeHitBonus || !config)
        return 0.0f;
    float distance = Distance(m_targetTile, m_shooter->tile);
    if (distance > kShortRangeTiles)
        return 0.0f;
    if (distance == 0.0f)
        distance = 1.0f;
    return (kShortRangeTiles - distance + 1.0f) * static_cast<float>(config->shortRangeHitBonusPerTile);
}

// --- Damage ---

namespace
{

// Damage falls off as range over distance once the target is beyond range: range 10 at distance 20
// gives 0.5. Within range, or with scaling disabled, the factor is 1.
float LaunchRangeFactor(const tWeaponProps& weapon, const ICombatObject& shooter, const KW50::TPoint& tile)
{
    const float distance = TileDistance(shooter.tile, tile);
    const auto range = static_cast<float>(weapon.range);
    return !weapon.disableDamageScaling && range < distance ? range / distance : 1.0f;
}

// One value of the ammunition spread by its own draw of the configured percentage.
int32_t SpreadValue(int32_t base, float factor, float (*draw)())
{
    return static_cast<int32_t>(static_cast<float>(base) * SpreadFactorOfDraw(draw()) * factor);
}

} // namespace

int32_t CBaseBullet::RollDamage()
{
    const tAmmoProps& ammo = m_weaponProps->ammos[static_cast<size_t>(m_ammoIndex)];
    return SpreadValue(ammo.damage, LaunchRangeFactor(*m_weaponProps, *m_shooter, m_targetTile), &Uniform);
}

std::vector<int32_t> CBaseBullet::RollUnitDamages(const ICombatObject* unit)
{
    const tAmmoProps& ammo = m_weaponProps->ammos[static_cast<size_t>(m_ammoIndex)];
    // Range and unit factors are worked out once and shared, so the five values differ only by
    // their base and their own spread draw.
    const float factor = LaunchRangeFactor(*m_weaponProps, *m_shooter, m_targetTile) *
                         CWeapon::UnitFactor(m_shooter, unit);
    std::vector<int32_t> values;
    // Launch reads this list by position, so the order must not change.
    for (int32_t base : {ammo.damage, ammo.stunDamage, ammo.empDamage, ammo.apDamage, ammo.moraleDamage})
        values.push_back(SpreadValue(base, factor, &Uniform));
    return values;
}

// --- The line of fire ---

float CBaseBullet::TraceFiringLine(const KW50::TPoint& fromSub, std::vector<tObstacle>& obstacles,
                                   std::vector<tWaypoint>& path) const
{
    obstacles.clear();
    path.clear();
    CCombatWindow* window = Window();
    const CVisionGrid* grid = window ? window->GetVisionGrid() : nullptr;
    if (!grid)
        return 0.0f;
    std::vector<tSightTraceStep> trace;
    std::vector<tSightTraceStep> blocks;
    // A local copy, so the trace can spend it without touching m_damage and each candidate line
    // starts with the full budget.
    int32_t budget = m_damage;
    tSightTraceOutput output;
    output.penetration = &budget;
    output.trace = &trace;
    output.blocks = &blocks;
    const float chance = grid->TraceSight(m_shooter->level, fromSub.x, fromSub.y, m_level, m_targetSub.x,
                                          m_targetSub.y, output, false, nullptr,
                                          m_shooter->HasSmokeAccuracyPenalty());
    // The trace's sight value becomes the line's chance at the obstacle, and its factor becomes
    // the chance to pass it.
    for (const tSightTraceStep& block : blocks)
        obstacles.push_back({block.level, block.x, block.y, block.sight, block.factor});
    for (const tSightTraceStep& step : trace)
    {
        tWaypoint point;
        point.level = step.level;
        point.subX = step.x;
        point.subY = step.y;
        path.push_back(point);
    }
    return chance;
}

// Traces from several sub-cells of the shooter's tile and keeps the line with the highest chance,
// so a shooter beside cover can fire past it.
float CBaseBullet::ChooseFiringLine(const ICombatObject* unit, std::vector<tObstacle>& obstacles,
                                    std::vector<tWaypoint>& path)
{
    const KW50::TPoint tile = m_shooter->tile;
    const KW50::TPoint middle(tile.x * kSubTiles + 1, tile.y * kSubTiles + 1);
    CCombatWindow* window = Window();
    tSubTileBlock blocks[tSubTileBlock::kPerTile];
    // The search is made only when a unit is the target and the shooter's own tile blocks
    // something. Otherwise the middle sub-cell is the only start tried.
    if (!unit || !window || !window->TestTileBlocking(tile.x, tile.y, m_shooter->level, blocks, false))
        return TraceFiringLine(middle, obstacles, path);

    tSubCellGrid scan;
    std::vector<tScannedObject> scanned;
    const bool hasObjects =
        window->battleMap && ScanTileObjects(*window->battleMap, m_shooter->level, tile.x, tile.y, scan, scanned);
    // Starts below 0 so that even a fully blocked line with chance 0 is accepted as the first
    // candidate.
    float best = -1.0f;
    float blockerDistance = FLT_MAX;
    std::vector<tObstacle> candidateObstacles;
    std::vector<tWaypoint> candidatePath;
    for (const auto& [sx, sy] : kFiringSubCells)
    {
        // A sub-cell holding anything taller than low objects cannot be a firing position.
        if (hasObjects && !scan[static_cast<size_t>(sx)][static_cast<size_t>(sy)].lowObjectsOnly)
            continue;
        const float p = TraceFiringLine(KW50::TPoint(tile.x * kSubTiles + sx, tile.y * kSubTiles + sy),
                                        candidateObstacles, candidatePath);
        // The distance from the first fully blocking obstacle to the end; none: 0.
        const auto firstBlocker = std::find_if(candidateObstacles.begin(), candidateObstacles.end(),
                                               [](const tObstacle& o) { return o.chance == 0.0f; });
        const bool hasBlocker = firstBlocker != candidateObstacles.end();
        const float distance =
            hasBlocker ? std::hypot(static_cast<float>(firstBlocker->subX - m_targetSub.x),
                                    static_cast<float>(firstBlocker->subY - m_targetSub.y))
                       : 0.0f;
        if (p > best)
        {
            best = p;
            obstacles = candidateObstacles;
            path = candidatePath;
            // No other start can beat a fully open line, so the remaining traces are skipped.
            if (p >= 1.0f)
                break;
            if (blockerDistance > 0.0f)
                blockerDistance = distance;
        }
        else if (p == best && blockerDistance > 0.0f)
        {
            // Among equally likely lines the one blocked closest to the target wins: with two
            // lines at chance 0, blocked 6 and 2 sub-tiles short of the end, the second is kept.
            if (hasBlocker && distance < blockerDistance)
            {
                obstacles = candidateObstacles;
                path = candidatePath;
                blockerDistance = distance;
            }
            else if (!hasBlocker)
                blockerDistance = 0.0f;
        }
    }
    // The value is still negative only when every sub-cell was skipped; the middle is then traced
    // regardless.
    if (best >= 0.0f)
        return best;
    return TraceFiringLine(middle, obstacles, path);
}

// Turns the line of fire by a random angle and stretches or shortens it, working from tile
// centres. From (5, 5) to (15, 5) the distance is 10; with no turn and 2 tiles extra, x is 5.5 +
// 12 = 17.5, so the shot ends at (17, 5).
void CBaseBullet::ScatterMiss(KW50::TPoint& endTile)
{
    CCombatWindow* window = Window();
    if (!window)
        return;
    const float sx = static_cast<float>(m_shooter->tile.x) + 0.5f;
    const float sy = static_cast<float>(m_shooter->tile.y) + 0.5f;
    const float dx = static_cast<float>(endTile.x) + 0.5f - sx;
    const float dy = static_cast<float>(endTile.y) + 0.5f - sy;
    // Tile y grows downward, so dy is negated here and the sine is subtracted below. The two signs
    // must stay matched.
    float angle = std::atan2(-dy, dx) * kScatterDegreesPerRadian;
    if (angle < 0.0f)
        angle += kFullCircle;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Truncated to whole tiles: distance 10 gives 2, so the length varies by -2 to 2, and below
    // distance 4 it does not vary at all.
    const auto r = static_cast<int32_t>(distance * kScatterLengthShare);
    Math::norm_dist normal(0.0f, kScatterSigma);
    float a = 0.0f;
    int32_t k = 0;
    // The angle is rounded to whole degrees. One outside the bound is drawn again, together with
    // the length, and not clamped, so misses do not pile up at exactly 45 degrees.
    do
    {
        a = std::floor(normal(window->GetRandom()) + 0.5f);
        k = -r + static_cast<int32_t>(Uniform() * static_cast<float>(2 * r + 1));
    } while (a < -kScatterMaxAngle || a > kScatterMaxAngle);
    const float rho = distance + static_cast<float>(k);
    const float theta = (angle + a) / kScatterDegreesPerRadian;
    int32_t x = static_cast<int32_t>(sx + std::cos(theta) * rho);
    int32_t y = static_cast<int32_t>(sy - std::sin(theta) * rho);
    if (const CBattleMap* map = window->battleMap.get())
    {
        // Keeps the end on the map, so a shot that would leave it ends on a border tile.
        x = std::clamp(x, 0, map->width - 1);
        y = std::clamp(y, 0, map->height - 1);
    }
    endTile = KW50::TPoint(x, y);
}

// Relies on m_level, m_targetTile, m_targetSub and m_subCell being final, so Launch calls it last.
void CBaseBullet::ComputeEndPoint()
{
    CCombatWindow* window = Window();
    if (!window)
        return;
    if (const CBattleMap* map = window->battleMap.get())
        m_endScreen = map->SubTileToScreen(m_level, m_targetSub.x, m_targetSub.y);
    m_impactHeight = 0;
    if (OccupantAt(m_level, m_targetTile))
    {
        // Heights above the ground are negative because screen y grows downward: a draw of 0.5
        // gives -25 - 14 = -39.
        m_impactHeight = -kUnitHitLowest - static_cast<int32_t>(Uniform() * kUnitHitSpan);
        return;
    }
    const CMovementGrid* grid = window->movementGrid.get();
    const tMoveLevel* cells = grid ? grid->GetLevel(m_level) : nullptr;
    // Outside the level's cells there is no wall to hit, so the height stays 0, at the ground.
    if (!cells || !cells->IsInside(m_targetTile.x, m_targetTile.y))
        return;
    // The tile's top edge counts for every sub-cell; the table adds the edges next to the
    // particular one.
    bool blocked = grid->IsEdgeBlocked(*cells, m_targetTile.x, m_targetTile.y, kTopEdge);
    const size_t subCell = static_cast<size_t>(m_subCell[0]) * kSubTiles + m_subCell[1];
    for (int32_t edge : kEndSubCellEdges[subCell])
        blocked = blocked || (edge != 0 && grid->IsEdgeBlocked(*cells, m_targetTile.x, m_targetTile.y, edge));
    // Gives 0 down to -58: a draw of 0.5 gives -29.5, truncated to -29.
    if (blocked)
        m_impactHeight = static_cast<int32_t>(Uniform() * -static_cast<float>(kWallHitSpan));
}

} // namespace Skarvelans
