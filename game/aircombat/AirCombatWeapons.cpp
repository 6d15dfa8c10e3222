/*
 * Runs the shooting side of an air fight: lock and reload timers, launches, the flight of
 * projectiles, and the damage at the end. StepWeapons decides slot by slot whether a weapon may
 * fire by itself, and Fire turns a launch into an entry in projectiles. StepProjectiles moves
 * those entries towards their goals, Hit applies the result, and RemoveProjectile parks spent ones
 * in removedProjectiles. Positions and radii are in kilometres while weapon ranges are in metres,
 * so the conversions matter. Projectiles point to their shooter, target and weapon without owning
 * them, so these must outlive the projectile.
 */
#include "game/aircombat/AirCombatGeometry.h"
#include "game/aircombat/AirCombatSimulation.h"
#include "game/aircombat/AirCombatView.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Airplane.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace Skarvelans
{

using KW50::TVec2;

namespace
{
// The target's diameter is sampled every 50 m for the arc test.
constexpr float kArcSampleKm = 0.05f;
constexpr float kRadiansToDegrees = 1.0f / kAirCombatDegToRad;
// Start value for the smallest angle in IsInArc, larger than an angle between two directions can
// be.
constexpr float kFullCircleDegrees = 360.0f;
// A projectile falls from the sky at 125 % of its range.
constexpr float kOverflightShare = 0.25f;
// Within 100 m of the target's edge a projectile is near enough to roll for a hit.
constexpr float kNearZoneKm = 0.1f;
// The launch offsets are measured on the aircraft picture at a third of its size.
constexpr float kLaunchOffsetScale = 1.0f / 3.0f;
constexpr const char* kHumanExplosion = "aircraft/aircombat/explosion_human";
constexpr const char* kUfoExplosion = "aircraft/aircombat/explosion";

// The item with the smallest distance (the first of equals) among those that have one, or null.
template <typename Item, typename DistanceOf>
Item* Nearest(const std::vector<std::unique_ptr<Item>>& items, DistanceOf distanceOf)
{
    // Stays null when no item yields a distance. The strict comparison below is what makes the
    // first of several equal items win.
    Item* nearest = nullptr;
    float best = FLT_MAX;
    for (const std::unique_ptr<Item>& item : items)
    {
        const std::optional<float> distance = distanceOf(*item);
        if (distance && *distance < best)
        {
            best = *distance;
            nearest = item.get();
        }
    }
    return nearest;
}

// The time a slot needs between shots. The aircraft's modifier shortens or lengthens a lock only:
// a lockTime of 4 with a modifier of 0.5 gives 2, while an automatic weapon takes its rateOfFire
// unchanged.
float FullTime(const AircraftWeapon& weapon, const Airplane& airplane)
{
    return IsAutomaticWeapon(weapon) ? weapon.rateOfFire : weapon.lockTime * airplane.weaponLockMod;
}

// Inside the firing cone and within range, measured to the centre with inclusive bounds.
bool InCone(const AirCombatant& shooter, const TVec2& point, const AircraftWeapon& weapon)
{
    const TVec2 toPoint = point - shooter.position;
    const float angle = AirCombatAngle(shooter.heading, AirCombatNormalized(toPoint));
    return angle <= static_cast<float>(weapon.firingArc) * kAirCombatDegToRad &&
           toPoint.Length() * kAirCombatMetresPerKm <= static_cast<float>(weapon.range);
}
} // namespace

// A weapon that targets missiles counts as automatic whatever its firing mode says. Fire relies on
// this too: only shots of non-automatic weapons are marked as missiles, so only those can be
// intercepted.
bool IsAutomaticWeapon(const AircraftWeapon& weapon)
{
    return weapon.firingMode == AircraftWeapon::kAuto || weapon.targetMissiles;
}

// Measures to the target's edge, not its centre, and the bound itself is out of range. A target
// 200 m across with its centre 5000 m away gives 4900, which a range of 4900 does not reach but
// 4901 does. The result is negative when the shooter is inside the target's circle.
bool AirCombatSimulation::IsInRange(const AirCombatant& target, const AirCombatant& shooter,
                                    float* outDistance, float rangeMetres) const
{
    const float d =
        (target.position - shooter.position).Length() * kAirCombatMetresPerKm - target.SizeMetres() * 0.5f;
    if (outDistance)
        *outDistance = d;
    return d < rangeMetres;
}

// Tests points along the target's diameter, laid at right angles to the line of sight, so a wide
// target counts as soon as one sample is inside the arc. The loop stops at that sample; outAngle
// is therefore the minimum over the whole width only when the answer is false.
bool AirCombatSimulation::IsInArc(const AirCombatant& target, const AirCombatant& shooter, float* outAngle,
                                  float arcDegrees) const
{
    const float r = target.RadiusKm();
    // A radius of 0.12 km gives n = 3 and so four samples, both edges included. The lower bound of
    // 1 keeps a target without size from dividing by zero below.
    const int32_t n = std::max(1, static_cast<int32_t>(std::ceil(r / kArcSampleKm)));
    const TVec2 v = target.position - shooter.position;
    const TVec2 side = AirCombatNormalized(TVec2(v.y, -v.x)) * r;
    const TVec2 start = target.position + side;
    const TVec2 across = -2.0f * side;
    float smallest = kFullCircleDegrees;
    bool inside = false;
    for (int32_t sample = 0; sample <= n && !inside; ++sample)
    {
        const float e = static_cast<float>(sample) / static_cast<float>(n);
        const TVec2 p = start + across * e;
        const float angle = AirCombatAngle(shooter.heading, AirCombatNormalized(p - shooter.position));
        smallest = std::min(smallest, angle * kRadiansToDegrees);
        inside = angle < arcDegrees * kAirCombatDegToRad;
    }
    if (outAngle)
        *outAngle = smallest;
    return inside;
}

// Tests the target's centre through InCone, which is stricter than the edge tests StepWeapons
// uses: a large target at the rim can be engaged there and still be refused here.
bool AirCombatSimulation::CanFire(int32_t slot, const AirCombatant& shooter, const AirCombatant* target) const
{
    if (!target)
        return false;
    const AircraftWeapon* weapon = shooter.airplane->GetWeaponSlot(slot);
    if (!weapon)
        return false;
    // A UFO's rate of fire is bounded by its shot list alone.
    if (shooter.isPlayer && shooter.slotTimer[slot] > 0.0f)
        return false;
    if (shooter.airplane->slotAmmo[slot] < 1)
        return false;
    // One running shot for each target and at most targetCount at once. Entries disappear when
    // StepWeapons has run their time down, which frees the target for another shot.
    const std::vector<AirCombatant::Shot>& shots = shooter.shotList[slot];
    if (static_cast<int32_t>(shots.size()) >= weapon->targetCount ||
        std::any_of(shots.begin(), shots.end(),
                    [target](const AirCombatant::Shot& shot) { return shot.target == target; }))
        return false;
    return InCone(shooter, target->position, *weapon);
}

// Returns the shortest range in kilometres among the fitted weapons, those without rounds
// included, or FLT_MAX if no slot holds one. Firing comes before the timers are advanced, so a
// shot made in this step already has sdt taken off its new timer and its shot entry.
float AirCombatSimulation::StepWeapons(AirCombatant& a, float sdt)
{
    Airplane& airplane = *a.airplane;
    float minRange = FLT_MAX;
    for (int32_t slot = 0; slot < AirCombatant::kSlotCount; ++slot)
    {
        const AircraftWeapon* weapon = airplane.GetWeaponSlot(slot);
        if (!weapon)
            continue;
        minRange = std::min(minRange, static_cast<float>(weapon->range) / kAirCombatMetresPerKm);
        const bool automatic = IsAutomaticWeapon(*weapon);
        const bool autoFire = airplane.slotEnabled[slot];
        // Engaging steers the timer of manual and mixed weapons further down; automatic ones count
        // down regardless. Only the branch for a chosen target can clear inRange.
        bool engaging = true;
        bool inRange = true;
        if (airplane.slotAmmo[slot] < 1)
            engaging = false;
        else if (automatic && weapon->targetMissiles)
        {
            // Looks for the closest missile aimed at this very aircraft. The pointer stays good
            // while Fire appends to the vector, because the vector holds owning pointers and the
            // projectiles themselves do not move.
            AirCombatProjectile* nearest =
                Nearest(projectiles,
                        [&](const AirCombatProjectile& projectile)
                        {
                            const bool aimedHere = projectile.target == &a && projectile.missile &&
                                                   InCone(a, projectile.position, *weapon);
                            return aimedHere
                                       ? std::optional<float>((projectile.position - a.position).Length())
                                       : std::nullopt;
                        });
            // Comparing with exactly zero works because the countdown below clamps to 0 instead of
            // stopping near it.
            if (nearest && autoFire && a.slotTimer[slot] == 0.0f)
                Fire(a, nullptr, nearest, slot);
            else
                engaging = false;
        }
        else if (automatic && a.isPlayer)
        {
            AirCombatant* nearest =
                Nearest(combatants,
                        [&](const AirCombatant& ufo)
                        {
                            float distance = 0.0f;
                            const bool eligible =
                                !ufo.isPlayer && ufo.IsFighting() &&
                                IsInRange(ufo, a, &distance, static_cast<float>(weapon->range)) &&
                                IsInArc(ufo, a, nullptr, static_cast<float>(weapon->firingArc));
                            return eligible ? std::optional<float>(distance) : std::nullopt;
                        });
            if (nearest && autoFire && a.slotTimer[slot] == 0.0f)
                Fire(a, nearest, nullptr, slot);
            else
                engaging = false;
        }
        else if (a.isPlayer && a.target && a.target->alive)
        {
            // Range and arc are kept apart on purpose: a lock keeps building on a target in the
            // arc but too far away, and the range only holds back the shot and the ready mark.
            inRange = IsInRange(*a.target, a, nullptr, static_cast<float>(weapon->range));
            engaging = IsInArc(*a.target, a, nullptr, static_cast<float>(weapon->firingArc));
            // A mixed weapon launches by itself here once its lock is complete. A purely manual
            // one gets no further than the finished lock and has to be fired through another call.
            if (weapon->firingMode == AircraftWeapon::kMixed && autoFire && engaging && inRange &&
                a.slotTimer[slot] == 0.0f)
                Fire(a, a.target, nullptr, slot);
        }
        else
            engaging = false;

        std::vector<AirCombatant::Shot>& shots = a.shotList[slot];
        for (AirCombatant::Shot& shot : shots)
            shot.timeLeft -= sdt;
        std::erase_if(shots, [](const AirCombatant::Shot& shot) { return shot.timeLeft <= 0.0f; });

        // A manual lock builds only while the target stays in the arc, and decays when it leaves.
        if (engaging || automatic)
            a.slotTimer[slot] = std::max(a.slotTimer[slot] - sdt, 0.0f);
        else
            a.slotTimer[slot] = std::min(a.slotTimer[slot] + sdt, weapon->lockTime * airplane.weaponLockMod);

        // A negative panel slot means that no panel shows this aircraft, so there is nothing to
        // refresh.
        if (a.panelSlot >= 0)
        {
            AirCombatSlotState state;
            state.weapon = weapon;
            state.rounds = airplane.slotAmmo[slot];
            state.ready = a.slotTimer[slot] == 0.0f && inRange;
            state.timer = a.slotTimer[slot];
            state.fullTime = FullTime(*weapon, airplane);
            state.autoOn = weapon->firingMode != AircraftWeapon::kManual && autoFire;
            state.automatic = automatic;
            view.RefreshSlot(a.panelSlot, slot, state);
        }
    }
    return minRange;
}

// Launches without checking rounds, timer, range or arc; the caller must have done so, or slotAmmo
// could drop below zero. One of the two targets has to be given, since StepProjectile follows
// targetProjectile whenever target is null.
void AirCombatSimulation::Fire(AirCombatant& shooter, AirCombatant* target,
                               AirCombatProjectile* targetProjectile, int32_t slot)
{
    Airplane& airplane = *shooter.airplane;
    const AircraftWeapon* weapon = airplane.GetWeaponSlot(slot);
    if (!weapon || (!target && !targetProjectile))
        return;
    const float time = FullTime(*weapon, airplane);
    shooter.slotTimer[slot] = time;
    // Only aircraft enter the shot list. An interceptor is held back by the slot's timer alone.
    if (target)
        shooter.shotList[slot].push_back({target, time});

    auto projectile = std::make_unique<AirCombatProjectile>();
    projectile->position = shooter.position;
    // The origin comes in picture pixels and is divided by the map scale. Without a scale the shot
    // starts at the aircraft's centre, which avoids a division by zero.
    if (pixelsPerKm > 0.0f)
        projectile->position +=
            airplane.GetWeaponOrigin(slot, kLaunchOffsetScale, shooter.heading) / pixelsPerKm;
    const TVec2 goal = target ? target->position : targetProjectile->position;
    projectile->heading = AirCombatNormalized(goal - shooter.position);
    projectile->shooter = &shooter;
    projectile->target = target;
    projectile->targetProjectile = targetProjectile;
    projectile->speed = static_cast<float>(weapon->projSpeed);
    projectile->turnRate = static_cast<float>(weapon->projTurnRate);
    projectile->range = static_cast<float>(weapon->range);
    projectile->rangeLeft = projectile->range;
    projectile->damage = weapon->damage;
    projectile->missile = !IsAutomaticWeapon(*weapon);
    projectile->colour = shooter.isPlayer ? config.projectileColorHuman : config.projectileColorUfo;
    projectile->weapon = weapon;
    projectiles.push_back(std::move(projectile));

    --airplane.slotAmmo[slot];
    if (!weapon->launchSfx.IsEmpty())
        view.PlayCue(weapon->launchSfx);
}

void AirCombatSimulation::StepProjectiles(float sdt)
{
    // A hit or a loss may take other projectiles with it, earlier ones included: walk a copy and pass over
    // what is gone.
    std::vector<AirCombatProjectile*> walk;
    // The copied pointers stay readable for the whole walk because RemoveProjectile keeps the
    // objects in removedProjectiles. That list must not be emptied before the loop ends.
    walk.reserve(projectiles.size());
    for (const auto& projectile : projectiles)
        walk.push_back(projectile.get());
    for (AirCombatProjectile* projectile : walk)
        if (!projectile->removed)
            StepProjectile(*projectile, sdt);
}

// Moves one projectile: turn, advance, range check, then the roll for a hit. The range check comes
// first, so a projectile that runs out in this step can no longer hit.
void AirCombatSimulation::StepProjectile(AirCombatProjectile& p, float sdt)
{
    // A target that has left the area is still followed; a dead one ends the chase.
    if (p.target && !p.target->alive)
    {
        RemoveProjectile(&p);
        return;
    }
    const TVec2 goal = p.target ? p.target->position : p.targetProjectile->position;
    const float edge = p.target ? p.target->RadiusKm() : 0.0f;
    // Speed is per hour and sdt in seconds: 1800 km/h over 0.1 s is a step of 0.05 km.
    const float step = p.speed * sdt / kAirCombatSecondsPerHour;
    const float before = (goal - p.position).Length() - edge;
    p.heading = AirCombatTurnTowards(p.heading, AirCombatNormalized(goal - p.position),
                                     p.turnRate * sdt * kAirCombatDegToRad);
    p.position += p.heading * step;
    p.rangeLeft -= step * kAirCombatMetresPerKm;
    // With a range of 4000 the projectile is taken away after 5000 m, when rangeLeft reaches
    // -1000.
    if (p.rangeLeft <= -kOverflightShare * p.range)
    {
        RemoveProjectile(&p);
        return;
    }
    const float after = (goal - p.position).Length() - edge;
    // The distance before the move counts as well, so a fast projectile that passes the target
    // within one step still gets its roll. With a step of 0.05 km, being 0.15 km from the edge
    // beforehand is near enough.
    const bool near = step >= before - kNearZoneKm || step >= after - kNearZoneKm;
    if (!near)
    {
        p.rolled = false;
        return;
    }
    if (p.rolled)
        return;
    // One roll per approach: a miss flies on and rolls again only after leaving the near zone.
    if (draws.EngineUnit() < config.ACProjMissRate)
    {
        p.rolled = true;
        return;
    }
    Hit(p);
}

// Expects a living target, which StepProjectile has checked. The projectile is removed last, after
// its weapon and shooter have been read.
void AirCombatSimulation::Hit(AirCombatProjectile& p)
{
    if (!p.weapon->impactSfx.IsEmpty())
        view.PlayCue(p.weapon->impactSfx);
    if (!p.target)
    {
        // Shooting a missile down takes every interceptor aimed at it along, this one too.
        RemoveProjectile(p.targetProjectile);
        return;
    }
    AirCombatant& target = *p.target;
    Airplane& airplane = *target.airplane;
    // Armour never stops a hit completely: 30 damage against armour 12 leaves 18, and 5 against 12
    // still does 1.
    const int32_t damage = std::max(1, p.damage - airplane.armour);
    const bool hullLeft = airplane.TakeDamage(static_cast<float>(damage));
    target.hitFlash = 1.0f;
    // The impact picture follows the shooter's side, while the one for an overkilled aircraft
    // below follows the victim's. A non-cannon hit that overkills therefore adds both.
    if (p.weapon->weaponClass != AircraftWeapon::kCannon)
        AddExplosion(target, p.shooter->isPlayer);
    if (!hullLeft)
    {
        ++p.shooter->airplane->kills;
        // Clearing alive makes the other projectiles chasing this aircraft drop out at their next
        // step, so the kill is counted once.
        target.alive = false;
        view.GreyLabels(target);
        if (airplane.overkilled)
        {
            view.PlayCue("Explosion");
            AddExplosion(target, target.isPlayer);
        }
        else
            view.PlayCue("Crashland");
    }
    if (target.panelSlot >= 0)
        view.UpdateDamagePicture(target.panelSlot);
    RemoveProjectile(&p);
}

// Copies the position, so the explosion stays where it happened while the aircraft moves on.
void AirCombatSimulation::AddExplosion(const AirCombatant& at, bool humanPicture)
{
    auto explosion = std::make_unique<AirCombatExplosion>();
    explosion->position = at.position;
    explosion->size = static_cast<float>(at.airplane->selectionSize);
    explosion->picture = humanPicture ? kHumanExplosion : kUfoExplosion;
    explosions.push_back(std::move(explosion));
}

// Takes a projectile out of play and then, by recursion, everything that was chasing it. A pointer
// that is no longer in the list is ignored, so removing twice does no harm.
void AirCombatSimulation::RemoveProjectile(AirCombatProjectile* projectile)
{
    auto found = std::find_if(projectiles.begin(), projectiles.end(),
                              [projectile](const auto& entry) { return entry.get() == projectile; });
    if (found == projectiles.end())
        return;
    projectile->removed = true;
    removedProjectiles.push_back(std::move(*found));
    // Moving the owner out leaves a null entry behind. It has to be erased before the search
    // below, which dereferences every entry.
    projectiles.erase(found);
    // The interceptors chasing it have nothing left to chase.
    for (;;)
    {
        // Searches from the start each time because the recursive call erases from the same vector
        // and invalidates the iterators.
        auto chaser =
            std::find_if(projectiles.begin(), projectiles.end(),
                         [projectile](const auto& entry) { return entry->targetProjectile == projectile; });
        if (chaser == projectiles.end())
            return;
        RemoveProjectile(chaser->get());
    }
}

} // namespace Skarvelans
