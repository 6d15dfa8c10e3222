/*
 * Turns projectile impacts into suppression of the units near them. A lone impact goes straight
 * into a pass, while the impacts of a volley gather until its pending count reaches zero, when one
 * pass covers them all and the volley is freed. A pass floods outward from the impact tiles,
 * breadth first and without changing level, and hands the occupants it meets to SuppressUnit. The
 * flood decides only who is reached; how much a unit takes follows from its straight distance to
 * the impacts. The combat window owns the volleys, so a caller's pointer dies with the last
 * reported impact.
 */
#include "game/groundcombat/weapons/Suppression.h"

#include "engine/foundation/Log.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CExplosionBase.h"
#include "game/groundcombat/weapons/CGasSpreaderAlg.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <algorithm>
#include <cmath>

namespace Skarvelans
{

namespace
{

constexpr float kHalfRadius = 0.5f;

// The visited marks of a pass: the box of the impacts widened by the radius and one more cell, clipped to
// the map, on every level.
class tSuppressionMarks
{
public:
    tSuppressionMarks(const CBattleMap& map, const std::vector<tImpactPoint>& impacts, float radius)
    {
        // Capping the radius by the map's size keeps the cast in range for a huge value. The extra
        // cell is needed because the flood marks a neighbour before testing its reach: with a
        // radius of 2.5 the last cell in reach is 2 away, its neighbour 3, and the reach is 3.
        const int32_t reach =
            static_cast<int32_t>(std::min(radius, static_cast<float>(map.width + map.height))) + 1;
        // The box starts inverted, so without impacts it stays empty and no marks are allocated.
        m_left = map.width;
        m_top = map.height;
        m_right = -1;
        m_bottom = -1;
        for (const tImpactPoint& impact : impacts)
        {
            m_left = std::min(m_left, impact.x - reach);
            m_top = std::min(m_top, impact.y - reach);
            m_right = std::max(m_right, impact.x + reach);
            m_bottom = std::max(m_bottom, impact.y + reach);
        }
        m_left = std::max(0, m_left);
        m_top = std::max(0, m_top);
        m_right = std::min(map.width - 1, m_right);
        m_bottom = std::min(map.height - 1, m_bottom);
        m_levels = map.GetLevelCount();
        if (m_right >= m_left && m_bottom >= m_top)
            m_marks.assign(static_cast<size_t>(m_levels * Width() * (m_bottom - m_top + 1)), 0);
    }
    // Everything outside the box counts as marked. That stops the flood at the edge and keeps Mark
    // from writing beyond the array.
    bool IsMarked(int32_t level, int32_t x, int32_t y) const
    {
        return level < 0 || level >= m_levels || x < m_left || x > m_right || y < m_top || y > m_bottom ||
               m_marks.empty() || m_marks[Index(level, x, y)] != 0;
    }
    void Mark(int32_t level, int32_t x, int32_t y)
    {
        if (!IsMarked(level, x, y))
            m_marks[Index(level, x, y)] = 1;
    }

private:
    int32_t Width() const { return m_right - m_left + 1; }
    size_t Index(int32_t level, int32_t x, int32_t y) const
    {
        // Levels follow one another, each stored row by row: in a box 5 wide and 4 high, level 1,
        // row 1, column 2 is (1 * 4 + 1) * 5 + 2 = 27.
        return static_cast<size_t>((level * (m_bottom - m_top + 1) + (y - m_top)) * Width() + (x - m_left));
    }

    int32_t m_left;
    int32_t m_top;
    int32_t m_right;
    int32_t m_bottom;
    int32_t m_levels = 0;
    std::vector<uint8_t> m_marks;
};

// The values of one pass.
struct tSuppressionPass
{
    // The pointers are borrowed from the caller of ApplySuppression and hold only while the pass
    // runs.
    const tWeaponProps* weapon;
    ICombatObject* shooter;
    const std::vector<tImpactPoint>* impacts;
    float radius;
    float halfRadius;
    int32_t value;
    int32_t halfValue;
    int32_t damageType;
    int32_t mitigation;
};

// For a shooter that is not the player's, the line runs between humans and non-humans, whatever
// side the unit is on.
bool OnShootersSide(const ICombatObject& shooter, const ICombatObject& unit)
{
    if (shooter.side == ICombatObject::kSidePlayer)
        return unit.side == ICombatObject::kSidePlayer;
    return unit.IsHuman() == shooter.IsHuman();
}

// What an AI unit's race makes of the suppression it takes; 1 for the player's units.
float SuppressionMultiplier(const ICombatObject& unit)
{
    if (unit.side != ICombatObject::kSideAI)
        return 1.0f;
    const CAIControl* ai = CAIControl::GetInstance();
    const AIRaceProps* props = ai ? ai->GetAIRaceProps(unit.GetTypeName()) : nullptr;
    return props ? props->suppressionMultiplier : 1.0f;
}

// The larger of the values the impacts on the unit's level give it; the pass's values do not add up.
int32_t SuppressionAmount(const tSuppressionPass& pass, const ICombatObject& unit)
{
    int32_t amount = 0;
    const float fromShooter = TileDistance(pass.shooter->tile, unit.tile);
    if (fromShooter > static_cast<float>(pass.weapon->range))
        return 0;
    // Own units are spared only within the suppression radius of the shooter; farther out they are
    // suppressed like others.
    if (fromShooter <= pass.radius && OnShootersSide(*pass.shooter, unit))
        return 0;
    for (const tImpactPoint& impact : *pass.impacts)
    {
        if (impact.level != unit.level)
            continue;
        const float distance = TileDistance(KW50::TPoint(impact.x, impact.y), unit.tile);
        if (distance > pass.radius)
            continue;
        // Taking the maximum means a near impact wins over a far one in either order, and two far
        // ones still give only the half value.
        amount = std::max(amount, distance > pass.halfRadius ? pass.halfValue : pass.value);
    }
    return amount;
}

void SuppressUnit(const tSuppressionPass& pass, ICombatObject& unit, std::vector<ICombatObject*>& handled)
{
    const float multiplier = SuppressionMultiplier(unit);
    if (&unit == pass.shooter || unit.isVehicle || unit.leftBattlefield || multiplier <= 0.0f ||
        std::find(handled.begin(), handled.end(), &unit) != handled.end())
        return;
    // Recorded even when the amount turns out to be 0. The amount depends on the unit's own tile,
    // not on the cell where the flood met it, so a second look would give the same answer.
    handled.push_back(&unit);
    const int32_t amount = SuppressionAmount(pass, unit);
    auto* character = dynamic_cast<ICharacter*>(&unit);
    // The scaled amount is cut to a whole number: 7 at a multiplier of 0.5 gives 3.
    if (amount > 0 && character)
        character->TakeSuppression(pass.damageType, pass.mitigation,
                                   static_cast<int32_t>(static_cast<float>(amount) * multiplier));
}

// Whether an impact on the cell's level lies within the radius of the cell.
bool InReachOfImpact(const tSuppressionPass& pass, const tImpactPoint& cell)
{
    // One impact in reach is enough, so the flood may cross from the circle of one impact into an
    // overlapping one.
    return std::any_of(pass.impacts->begin(), pass.impacts->end(),
                       [&](const tImpactPoint& impact)
                       {
                           return impact.level == cell.level &&
                                  TileDistance(KW50::TPoint(impact.x, impact.y),
                                               KW50::TPoint(cell.x, cell.y)) <= pass.radius;
                       });
}

} // namespace

tVolley* CreateVolley(int32_t projectiles, bool isBurst)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (!window)
    {
        KW50::LogWrite("Suppression: there is no battle to keep the volley.");
        return nullptr;
    }
    auto volley = std::make_unique<tVolley>();
    // Must equal the number of impacts that will be reported. A volley created with 0 or less is
    // ignored by ReportVolleyImpact and so never runs its pass.
    volley->pending = projectiles;
    volley->isBurst = isBurst;
    window->volleys.push_back(std::move(volley));
    // The list holds owning pointers, so the volley's address stays the same when the list grows.
    return window->volleys.back().get();
}

void DeleteVolley(tVolley* volley)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (!window || !volley)
        return;
    std::erase_if(window->volleys,
                  [volley](const std::unique_ptr<tVolley>& kept) { return kept.get() == volley; });
}

void ReportVolleyImpact(int32_t x, int32_t y, int32_t level, tVolley* volley, const tWeaponProps& weapon,
                        int32_t ammoIndex, ICombatObject* shooter)
{
    // This reads the volley, so the pointer must still be alive; callers have to drop it once the
    // last projectile has been reported.
    if (!volley || volley->pending <= 0)
        return;
    volley->impacts.push_back(tImpactPoint{level, x, y});
    volley->pending -= 1;
    if (volley->pending > 0)
        return;
    // The weapon, ammunition and shooter given with the last arrival apply to every impact
    // collected. The pass reads the volley's own list, so the volley may be deleted only
    // afterwards.
    ApplySuppression(weapon, ammoIndex, shooter, volley->impacts, volley->isBurst);
    DeleteVolley(volley);
}

void ReportSingleImpact(int32_t x, int32_t y, const tWeaponProps& weapon, int32_t ammoIndex,
                        ICombatObject* shooter, int32_t level)
{
    ApplySuppression(weapon, ammoIndex, shooter, {tImpactPoint{level, x, y}}, false);
}

void ApplySuppression(const tWeaponProps& weapon, int32_t ammoIndex, ICombatObject* shooter,
                      const std::vector<tImpactPoint>& impacts, bool isBurst)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    const CBattleMap* map = window ? window->battleMap.get() : nullptr;
    if (!shooter)
    {
        KW50::LogWrite("Suppression: an impact without a shooter suppresses nobody.");
        return;
    }
    // A missing window also leaves the map null, so the window can be used freely below.
    if (!map)
        return;
    // Reaction fire of the side that is not moving suppresses nobody.
    const int32_t movingSide = window->aiTurnRunning ? ICombatObject::kSideAI : ICombatObject::kSidePlayer;
    if (shooter->side != movingSide)
        return;
    tSuppressionPass pass{};
    pass.weapon = &weapon;
    pass.shooter = shooter;
    pass.impacts = &impacts;
    pass.radius = isBurst ? weapon.burstSuppressionRadius : weapon.singleSuppressionRadius;
    pass.value = isBurst ? weapon.burstSuppressionValue : weapon.singleSuppressionValue;
    // Zero passes this test: a radius of 0 still gives the full value on the impact tile itself.
    if (pass.radius < 0.0f || pass.value < 0)
        return;
    // Rounded up to a whole tile, while the value is halved downwards. A radius of 5 and a value
    // of 15 give 15 up to 3 tiles away and 7 from there to 5.
    pass.halfRadius = std::ceil(pass.radius * kHalfRadius);
    pass.halfValue = pass.value / 2;
    // An index outside the list leaves the zeroes set above: kinetic damage without mitigation.
    if (ammoIndex >= 0 && static_cast<size_t>(ammoIndex) < weapon.ammos.size())
    {
        pass.damageType = weapon.ammos[static_cast<size_t>(ammoIndex)].damageType;
        pass.mitigation = weapon.ammos[static_cast<size_t>(ammoIndex)].mitigation;
    }

    const CMovementGrid* grid = window->movementGrid.get();
    tSuppressionMarks visited(*map, impacts, pass.radius);
    std::vector<tImpactPoint> queue;
    for (const tImpactPoint& impact : impacts)
    {
        // Drops repeated tiles and those off the map from the queue only; the distance tests still
        // use the full impact list.
        if (visited.IsMarked(impact.level, impact.x, impact.y))
            continue;
        visited.Mark(impact.level, impact.x, impact.y);
        queue.push_back(impact);
    }
    std::vector<ICombatObject*> handled;
    for (size_t head = 0; head < queue.size(); ++head)
    {
        // A copy, because the push_back below may move the queue's storage.
        const tImpactPoint cell = queue[head];
        // Cells just past the radius end here, with no occupant looked up and no further spread.
        if (!InReachOfImpact(pass, cell))
            continue;
        const tMoveLevel* cells = grid ? grid->GetLevel(cell.level) : nullptr;
        if (ICombatObject* unit =
                cells && cells->IsInside(cell.x, cell.y) ? cells->Cell(cell.x, cell.y).occupant : nullptr)
            SuppressUnit(pass, *unit, handled);
        // Only a pass that starts inside a solid tile (a hit on a wall) leaves it through its blocking
        // objects.
        const bool first = head == 0;
        for (const tSpreadStep& step : kSpreadSteps)
        {
            const int32_t nx = cell.x + step.dx;
            const int32_t ny = cell.y + step.dy;
            if (!map->IsInside(cell.level, nx, ny) || visited.IsMarked(cell.level, nx, ny))
                continue;
            // A blocked step leaves the neighbour unmarked, so the flood can still enter it from
            // another side.
            if (!IsStepOpenForBlast(cell.level, cell.x, cell.y, nx, ny, first))
                continue;
            // Marking on entry to the queue, not on leaving it, keeps a cell from being queued
            // twice.
            visited.Mark(cell.level, nx, ny);
            queue.push_back(tImpactPoint{cell.level, nx, ny});
        }
    }
}

} // namespace Skarvelans
