/*
 * Turns the tile walk of CGasSpreaderAlg into an explosion or into a preview of one. DoExplode
 * runs a walker whose callbacks damage terrain, hit units and break walls as tiles are reached.
 * The two preview methods run a second walker, which passes each tile with its share of the blast
 * to a function that fills the caller's list. Both walkers are locals that live for one run, so
 * the references and context pointers they hold need only last for that call.
 */
#include "game/groundcombat/weapons/CGasSpreader.h"

#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "game/groundcombat/weapons/CGasTypeManager.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/IHitExplodedInfo.h"

#include <algorithm>
#include <vector>

namespace Skarvelans
{

namespace
{

// Tiles the blast reaches on the levels next to its own take half.
constexpr float kOtherLevelShare = 0.5f;

// A missing battle, grid or level and a tile outside the grid all give null, the same as an empty
// tile.
ICombatObject* UnitStandingIn(const CGasSpreaderAlg::tTile& tile)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    const CMovementGrid* grid = window ? window->movementGrid.get() : nullptr;
    const tMoveLevel* cells = grid ? grid->GetLevel(tile.level) : nullptr;
    return cells && cells->IsInside(tile.x, tile.y) ? cells->Cell(tile.x, tile.y).occupant : nullptr;
}

// The blast itself: terrain and units in the order the walk reaches them, each unit hit once.
class CGasSpreaderAlgExplode : public CGasSpreaderAlg
{
public:
    CGasSpreaderAlgExplode(CGasSpreader& spreader, int32_t level, const KW50::TPoint& centre, float radius,
                           ICombatObject* attacker, const IHitExplodedInfo& info)
        : m_spreader(spreader), m_level(level), m_radius(radius), m_attacker(attacker), m_info(info),
          m_damage(ComputeExplosionDamage(attacker, centre, info)),
          m_affectsUnits(info.GetDamage() > 0 || info.GetStunDamage() > 0),
          m_affectsTerrain(spreader.fireChance > 0 || spreader.smokeChance > 0 || m_damage > 0.0f)
    {
        if (CGasTypeManager* gases = CGasTypeManager::GetInstance())
            m_cloud.gasType = gases->GetGasType(spreader.gasTypeName);
        // Raised once for each blast, so the tiles of one walk are damaged under the same serial.
        if (CCombatWindow* window = CCombatWindow::GetInstance(); window && window->battleMap)
            ++window->battleMap->damagePassSerial;
    }
    // The stand-in cloud of the blast's gas dies with the blast: the characters it reached forget it.
    ~CGasSpreaderAlgExplode() override
    {
        // Reach enters a unit in m_hit before it applies the cloud, so this list covers each
        // character that may hold the pointer to m_cloud.
        for (ICombatObject* unit : m_hit)
        {
            if (auto* character = dynamic_cast<ICharacter*>(unit))
                std::erase(character->appliedAreaEffects, &m_cloud);
        }
    }
    // The characters hold the address of m_cloud, and a copy would have its cloud at another one.
    CGasSpreaderAlgExplode(const CGasSpreaderAlgExplode&) = delete;
    CGasSpreaderAlgExplode& operator=(const CGasSpreaderAlgExplode&) = delete;

    // A blast whose computed damage is zero, as one of gas alone may be, stops at walls.
    bool CanBreakObstacles() override { return m_damage > 0.0f; }
    void OnTile(const tTile& tile, float distance) override { Reach(tile, distance, 0); }
    void OnObstacle(const tTile& tile, float distance, int32_t side) override
    {
        // The cast cuts fractions: 30 damage at a share of 0.02 is 0.6, becomes 0 and leaves the
        // wall untouched.
        const auto damage = static_cast<int32_t>(m_damage * Falloff(tile, distance));
        if (damage > 0)
            m_spreader.DamageTileObjectsFacing(tile.x, tile.y, tile.level, damage, side);
    }
    void OnTileBehindObstacle(const tTile& tile, float distance, int32_t side) override
    {
        // The side is passed on so that Reach spares the objects OnObstacle has already dealt with
        // there.
        Reach(tile, distance, side);
    }

private:
    float Falloff(const tTile& tile, float distance) const
    {
        const float share = ExplosionFalloff(distance, m_radius);
        // Levels other than the blast's own take a flat half, however far off: a share of 0.6
        // becomes 0.3.
        return tile.level == m_level ? share : share * kOtherLevelShare;
    }
    // The tile's terrain (sparing the objects on the side the blast broke through), then its unit.
    void Reach(const tTile& tile, float distance, int32_t sparedSide)
    {
        const float share = Falloff(tile, distance);
        if (m_affectsTerrain)
            DamageTerrainAt(m_spreader, static_cast<int32_t>(share * m_damage), tile.level, tile.x, tile.y,
                            share, sparedSide);
        // Gas depends on this test too: a blast with neither damage nor stun returns before its
        // cloud is applied.
        if (!m_affectsUnits)
            return;
        ICombatObject* unit = UnitStandingIn(tile);
        // A unit can be met on several tiles. Only the first one the walk reaches counts, so that
        // tile's share and range set the whole hit.
        if (!unit || unit->leftBattlefield || std::find(m_hit.begin(), m_hit.end(), unit) != m_hit.end())
            return;
        m_hit.push_back(unit);
        // The range factor counts to the tile where the blast met the unit.
        const tUnitDamageF values =
            ComputeExplosionUnitValues(m_attacker, KW50::TPoint(tile.x, tile.y), m_info, unit);
        unit->OnExplosionHit(m_attacker, m_info, static_cast<int32_t>(share * RoboticDamage(*unit, values)),
                             static_cast<int32_t>(share * values.stun));
        // ApplyAreaEffect gets no share: a character at the rim receives the same cloud as one at
        // the centre.
        if (auto* character = dynamic_cast<ICharacter*>(unit);
            character && !unit->isVehicle && m_cloud.gasType)
            character->ApplyAreaEffect(&m_cloud);
    }

    CGasSpreader& m_spreader;
    int32_t m_level;
    float m_radius;
    ICombatObject* m_attacker;
    const IHitExplodedInfo& m_info;
    // Must stay declared before m_affectsTerrain: members are initialised in the order of
    // declaration, and that flag is worked out from this value.
    float m_damage;
    bool m_affectsUnits;
    bool m_affectsTerrain;
    // What the blast's gas does to a character it reaches, as a cloud would (belongs to no map or tree).
    CFireSmoke m_cloud;
    std::vector<ICombatObject*> m_hit;
};

// The previews: what the walk reaches on the centre's level, never through a closed wall.
class CGasSpreaderAlgArea : public CGasSpreaderAlg
{
public:
    using TReach = void (*)(void* context, const tTile& tile, float share);

    // A plain function pointer carries no state, so whatever the function needs comes in through
    // the context, and a lambda passed here must capture nothing.
    CGasSpreaderAlgArea(float radius, TReach reach, void* context)
        : m_radius(radius), m_reach(reach), m_context(context)
    {
    }

    bool CanBreakObstacles() override { return false; }
    void OnTile(const tTile& tile, float distance) override
    {
        m_reach(m_context, tile, ExplosionShare(distance, m_radius));
    }
    void OnObstacle(const tTile&, float, int32_t) override {}
    void OnTileBehindObstacle(const tTile& tile, float distance, int32_t) override { OnTile(tile, distance); }

private:
    float m_radius;
    TReach m_reach;
    void* m_context;
};

} // namespace

void CGasSpreader::DoExplode(int32_t level, const KW50::TPoint& centre, float radius, ICombatObject* attacker,
                             const IHitExplodedInfo& info)
{
    CGasSpreaderAlgExplode blast(*this, level, centre, radius, attacker, info);
    // The last argument lets the walk leave the centre's level; the previews pass false.
    CGasSpreaderAlg::Run(blast, level, centre, radius, true);
}

void CGasSpreader::GetDamageArea(int32_t level, const KW50::TPoint& centre, float radius,
                                 const ICombatObject* attacker, const IHitExplodedInfo& info,
                                 int32_t fireChancePercent, int32_t smokeChancePercent,
                                 std::vector<CGasSpreaderAlg::tTile>& out)
{
    out.clear();
    // ComputeExplosionDamage stands first so that it runs on each call, whatever the chances;
    // behind a chance above 0 it would be skipped, and with it a draw of the battle's generator.
    if (ComputeExplosionDamage(attacker, centre, info) <= 0.0f && fireChancePercent <= 0 &&
        smokeChancePercent <= 0)
        return;
    struct tContext
    {
        std::vector<CGasSpreaderAlg::tTile>* out;
        float highlighted;
    };
    const CConfig* config = CConfig::GetInstance();
    tContext context{&out, config ? config->grenadeDamageAreaHighlightPersent : 0.0f};
    CGasSpreaderAlgArea area(
        radius,
        [](void* raw, const CGasSpreaderAlg::tTile& tile, float share)
        {
            auto* reached = static_cast<tContext*>(raw);
            // With a threshold of 0.3 a tile at 0.25 is left out; without a config the threshold
            // is 0.
            if (share >= reached->highlighted)
                reached->out->push_back(tile);
        },
        &context);
    CGasSpreaderAlg::Run(area, level, centre, radius, false);
}

void CGasSpreader::GetUnitsInDamageArea(int32_t level, const KW50::TPoint& centre, float radius,
                                        const ICombatObject* attacker, const CWeapon& weapon,
                                        std::vector<tUnitInDamageArea>& out)
{
    out.clear();
    if (weapon.GetDamage() < 1 && weapon.GetStunDamage() < 1)
        return;
    struct tContext
    {
        std::vector<tUnitInDamageArea>* out;
        const ICombatObject* attacker;
        const CWeapon* weapon;
    };
    tContext context{&out, attacker, &weapon};
    CGasSpreaderAlgArea area(
        radius,
        [](void* raw, const CGasSpreaderAlg::tTile& tile, float share)
        {
            auto* reached = static_cast<tContext*>(raw);
            ICombatObject* unit = UnitStandingIn(tile);
            if (!unit)
                return;
            // Worked out afresh for each tile, since the range factor depends on where the blast
            // meets the unit.
            const tUnitDamageF values =
                reached->weapon->ComputeDamagesF(reached->attacker, KW50::TPoint(tile.x, tile.y), unit);
            reached->out->push_back(PreviewUnitHit(*unit, share, values));
        },
        &context);
    CGasSpreaderAlg::Run(area, level, centre, radius, false);
}

} // namespace Skarvelans
