/*
 * Carries out a cone of fire in one burst. Construction spends a round and traces rays over the
 * screen to fill m_coneTiles; that list then drives the terrain damage, the flame pictures and the
 * hits on units. The private steps reach the battle through the window singleton and rely on the
 * constructor having checked the window and its map first. Afterwards the object only waits for
 * Step to mark it finished, and its destructor clears the window's shotInProgress.
 */
#include "game/groundcombat/weapons/CFlameThrower.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TVec2.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/ICombatObject.h"
#include "game/groundcombat/weapons/CExplosionBase.h"
#include "game/groundcombat/weapons/CRootGameObject.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Skarvelans
{

namespace
{

// Rays across the cone, edges included.
constexpr int32_t kConeRays = 31;
constexpr float kHalf = 0.5f;
constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;
constexpr int32_t kFlameLayerAboveBase = 102;
constexpr const char* kFlameAnimation = "main";

CCombatWindow* FlameWindow()
{
    return CCombatWindow::GetInstance();
}

// The vector turned by the angle (radians) in tile space.
KW50::TVec2 RotateVector(const KW50::TVec2& v, float angle)
{
    // A positive angle turns the x axis toward negative y: (1, 0) turned by a quarter circle gives
    // (0, -1).
    return KW50::TVec2(std::sin(angle) * v.y + std::cos(angle) * v.x, std::cos(angle) * v.y - std::sin(angle) * v.x);
}

// The screen offset of a whole tile offset along a cone edge.
KW50::TVec2 EdgeOnScreen(const KW50::TVec2& edge, const CBattleMap& map)
{
    const auto x = static_cast<float>(static_cast<int32_t>(edge.x + kHalf));
    const auto y = static_cast<float>(static_cast<int32_t>(edge.y + kHalf));
    return KW50::TVec2((x + y) * map.halfTileWidth, (y - x) * map.halfTileHeight);
}

bool ContainsTile(const std::vector<KW50::TPoint>& tiles, const KW50::TPoint& tile)
{
    return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
}

} // namespace

CFlameThrower::CFlameThrower(const KW50::TPoint& targetTile, CWeapon* weapon, ICombatObject* attacker,
                             int32_t level)
    : IGameObject(FlameWindow() ? FlameWindow()->objectTree.get() : nullptr), m_attacker(attacker),
      m_level(level), m_targetTile(targetTile), m_weapon(weapon)
{
    CCombatWindow* window = FlameWindow();
    // UseRound stands last so that a round is spent only when the window, attacker, weapon and
    // props are all there. A constructor cannot return a failure, so a refused attack is marked
    // finished instead.
    if (!window || !m_attacker || !m_weapon || !m_weapon->props || !m_weapon->UseRound(m_attacker))
    {
        finished = 1;
        return;
    }
    window->hudNeedsRefresh = 1;
    if (!window->battleMap)
        return;
    FindConeTiles();
    for (const KW50::TPoint& tile : m_coneTiles)
    {
        BurnTerrain(tile);
        ShowFlame(tile);
    }
    HitUnits();
}

CFlameThrower::~CFlameThrower()
{
    if (CCombatWindow* window = FlameWindow())
        window->shotInProgress = 0;
}

bool CFlameThrower::Step(float)
{
    finished = 1;
    return true;
}

void CFlameThrower::FindConeTiles()
{
    const CBattleMap& map = *FlameWindow()->battleMap;
    const CConfig* config = CConfig::GetInstance();
    KW50::TVec2 direction(static_cast<float>(m_targetTile.x - m_attacker->tile.x),
                          static_cast<float>(m_targetTile.y - m_attacker->tile.y));
    const float length = std::hypot(direction.x, direction.y);
    // An attack on the attacker's own tile has no direction to burn in.
    if (length <= 0.0f)
        return;
    const auto range = static_cast<float>(m_weapon->props->range);
    // Only the direction of the target counts, not its distance: an offset of (3, 4) has length 5
    // and with a range of 10 becomes (6, 8).
    direction = KW50::TVec2(direction.x / length * range, direction.y / length * range);
    // Half the configured angle goes to each side of the aim. Without a config the angle is 0,
    // both edges coincide and the rays all run along one line.
    const float halfAngle = (config ? config->flameThrowerAngle : 0.0f) * kHalf * kDegreesToRadians;
    const KW50::TVec2 first = EdgeOnScreen(RotateVector(direction, -halfAngle), map);
    const KW50::TVec2 last = EdgeOnScreen(RotateVector(direction, halfAngle), map);
    // 31 rays leave 30 gaps, so ray 0 lies on the first edge and ray 30 on the last. The ray ends
    // are spaced evenly along the straight line between the edge tips, not by equal angles.
    const KW50::TVec2 across((last.x - first.x) / (kConeRays - 1), (last.y - first.y) / (kConeRays - 1));
    const float stepLength = map.halfTileHeight;
    const int32_t level = m_attacker->level;
    for (int32_t ray = 0; ray < kConeRays; ++ray)
    {
        const KW50::TVec2 reach(first.x + across.x * static_cast<float>(ray),
                                first.y + across.y * static_cast<float>(ray));
        const float reachLength = std::hypot(reach.x, reach.y);
        if (reachLength <= 0.0f)
            continue;
        const KW50::TVec2 step(reach.x / reachLength * stepLength, reach.y / reachLength * stepLength);
        KW50::TVec2 point(m_attacker->pathCursor.x + step.x, m_attacker->pathCursor.y + step.y);
        // Sampling starts one step out and still runs when remaining is exactly 0, so the last
        // sample can lie up to one step past the reach: a reach of 100 with steps of 16 gives 7
        // samples, the last at 112. The step length must be above zero, or remaining would not
        // shrink.
        for (float remaining = reachLength; remaining >= 0.0f; remaining -= stepLength)
        {
            const KW50::TPoint tile = map.ScreenToTile(level, point);
            // Neighbouring rays cross the same tiles, above all near the attacker; without the
            // ContainsTile test a tile would burn once for each sample that falls in it.
            if (tile != m_attacker->tile && map.IsInside(level, tile.x, tile.y) && !ContainsTile(m_coneTiles, tile))
                m_coneTiles.push_back(tile);
            point = KW50::TVec2(point.x + step.x, point.y + step.y);
        }
    }
}

void CFlameThrower::BurnTerrain(const KW50::TPoint& tile)
{
    CCombatWindow& window = *FlameWindow();
    CBattleMap& map = *window.battleMap;
    const auto range = static_cast<float>(m_weapon->props->range);
    // Damage can take objects down and change the cell's list: work on a copy.
    const std::vector<TTileSpriteHandle> sprites = map.GetCellSprites(m_attacker->level, tile.y, tile.x);
    for (const TTileSpriteHandle& sprite : sprites)
    {
        if (!sprite || sprite->kind != CTileSprite::kKindMapTile)
            continue;
        // An object standing on the attacker's own tile that reaches into the cone counts as one tile away.
        const float distance = std::max(1.0f, TileDistance(m_attacker->tile, sprite->tile));
        const float spread = SpreadFactor(window);
        // Range over distance scales the damage: with a base of 20, a spread of 1 and a range of
        // 8, an object 4 tiles away takes 40 and one a single tile away 160.
        sprite->ApplyDamage(
            static_cast<int32_t>(static_cast<float>(m_weapon->GetDamage()) * spread * range / distance));
    }
}

void CFlameThrower::ShowFlame(const KW50::TPoint& tile)
{
    CBattleMap& map = *FlameWindow()->battleMap;
    CSpectreContainer* definitions = CSpectreContainer::GetInstance();
    const KW50::str name = m_weapon->GetImpactSpectre();
    CSpectre* definition = definitions && !name.IsEmpty() ? definitions->Get(name) : nullptr;
    // A missing definition costs only the picture: BurnTerrain has already run for this tile and
    // HitUnits still follows.
    if (!definition)
    {
        KW50::LogWrite(KW50::str::Format("Flamethrower: the flame \"%s\" cannot be shown: its definition is "
                                         "missing.",
                                         name.CStr()));
        return;
    }
    std::shared_ptr<CTileSprite> flame =
        CreateTileSprite(&map, nullptr, definition, CTileSprite::kKindEffect,
                         map.maxBaseLayer + kFlameLayerAboveBase, m_attacker->level, tile, false);
    flame->removeWhenAnimationEnds = 1;
    flame->PlayAnimation(KW50::str(kFlameAnimation));
}

void CFlameThrower::HitUnits()
{
    CCombatWindow& window = *FlameWindow();
    // The flame itself takes no hit points: the ammunition's action-point and morale damage do the harm.
    for (ICombatObject* unit : window.GetAllUnits())
    {
        // No side is compared, so the attacker's own comrades are hit as well. The attacker is
        // spared because FindConeTiles leaves its tile out of the list.
        if (unit && unit->level == m_attacker->level && !unit->leftBattlefield &&
            ContainsTile(m_coneTiles, unit->tile))
            unit->OnProjectileHit(m_attacker, m_weapon->props, m_weapon->ammoIndex, 0, 0);
    }
}

} // namespace Skarvelans
