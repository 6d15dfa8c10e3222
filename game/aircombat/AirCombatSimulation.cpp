/*
 * Runs the fight one frame at a time: HandleMessage passes the elapsed time to Update, which
 * scales it to simulation time, lets the UFOs decide, and then steps explosions, projectiles and
 * combatants. A combatant's step goes from its timers to speed, weapons, steering, the next target
 * speed and movement. Steering follows the first waypoint, or else the target, so a retreat is a
 * flag plus a waypoint beyond the edge. When a side has nothing left in the fight, CheckCombatEnd
 * starts a timer, and the steps go on until it runs out and FinishCombat is called.
 */
#include "game/aircombat/AirCombatSimulation.h"

#include "engine/ui/TMessage.h"
#include "game/aircombat/AirCombatGeometry.h"
#include "game/aircombat/AirCombatView.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Airplane.h"
#include "game/shell/UpdateMessage.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Skarvelans
{

using KW50::TVec2;

namespace
{
// A hit flash grows from 1 with the simulation time and ends here.
constexpr float kHitFlashEnd = 1.2f;
// A downed or departed aircraft fades out over this many seconds.
constexpr float kFadeSeconds = 5.0f;
// Turning by more than this (5 degrees) slows an aircraft down.
constexpr float kTurningAngle = 0.08726646f;
// The pursuit speed bands, as fractions of the shortest weapon range.
constexpr float kCloseBand = 0.8f;
constexpr float kFarBand = 0.9f;
constexpr float kCloseSpeedShare = 0.5f;
constexpr float kLowestSpeedShare = 0.25f;
// The throttle's track covers 10 % to 100 % of the top speed.
constexpr float kThrottleSpan = 0.9f;
// Lead pursuit aims this share of the longest range short of the lead point.
constexpr float kLeadShortfall = 0.8f;
constexpr float kLeastClosingSpeed = 0.1f;
constexpr float kRightAngleDegrees = 90.0f;
// The retreat's point walks in 1 km steps; twice the side plus two steps leave the area from anywhere
// inside it.
constexpr float kRetreatStepKm = 1.0f;
constexpr float kLeastEscapeLength = 1.0e-6f;

bool IsOutside(const TVec2& point, float side)
{
    return point.x < 0.0f || point.x > side || point.y < 0.0f || point.y > side;
}
} // namespace

AirCombatSimulation::AirCombatSimulation(Game& campaign, AirCombatView& screen, AirCombatDraws randomSources)
    : game(campaign), config(campaign.GetConfig()), view(screen), draws(std::move(randomSources))
{
    SeedAirCombatRandom();
}

AirCombatSimulation::~AirCombatSimulation() = default;

AirCombatant& AirCombatSimulation::AddCombatant(Airplane& airplane, bool isPlayer)
{
    auto combatant = std::make_unique<AirCombatant>();
    combatant->airplane = &airplane;
    combatant->isPlayer = isPlayer;
    // Counted before the new combatant is appended, so the player's aircraft get panels 0, 1, 2 in
    // the order they are added; UFOs keep the default slot.
    if (isPlayer)
        combatant->panelSlot = static_cast<int32_t>(std::count_if(
            combatants.begin(), combatants.end(), [](const auto& other) { return other->isPlayer; }));
    for (int32_t slot = 0; slot < AirCombatant::kSlotCount; ++slot)
        if (const AircraftWeapon* weapon = airplane.GetWeaponSlot(slot))
            combatant->slotTimer[slot] = weapon->lockTime * airplane.weaponLockMod;
    combatants.push_back(std::move(combatant));
    return *combatants.back();
}

bool AirCombatSimulation::HandleMessage(const KW50::TMessage& message)
{
    if (message.GetType() != UpdateMessage::kType || questionOpen || !view.IsShown())
        return false;
    Update(static_cast<const UpdateMessage&>(message).elapsed);
    return false;
}

void AirCombatSimulation::Update(float dt)
{
    if (finished)
        return;
    // An open context menu stops simulated time without touching timeFactor, so the former speed
    // is back as soon as it closes.
    const float sdt = view.IsContextMenuOpen() ? 0.0f : dt * timeFactor;
    if (endTimer >= 0.0f)
    {
        // The outcome waits for real time, whatever the time factor.
        endTimer += dt;
        if (endTimer > kFinishDelay)
        {
            FinishCombat();
            return;
        }
    }
    UpdateUFOs(sdt);
    StepExplosions(sdt);
    StepProjectiles(sdt);
    for (size_t index = 0; index < combatants.size(); ++index)
        StepCombatant(*combatants[index], sdt);
    removedProjectiles.clear();
    view.UpdateAttackerMarks();
    CheckCombatEnd();
}

void AirCombatSimulation::StepExplosions(float sdt)
{
    for (auto& explosion : explosions)
        explosion->age += sdt;
    std::erase_if(explosions, [](const auto& explosion) { return explosion->age >= 1.0f; });
}

void AirCombatSimulation::StepCombatant(AirCombatant& a, float sdt)
{
    const int32_t panel = a.panelSlot;
    if (panel >= 0)
        view.ShowRetreatChecked(panel, a.retreating);
    if (a.hitFlash > 0.0f)
    {
        a.hitFlash += sdt;
        if (a.hitFlash >= kHitFlashEnd)
            a.hitFlash = 0.0f;
    }
    if (a.evadeTimeLeft > 0.0f)
    {
        a.evadeTimeLeft = std::max(a.evadeTimeLeft - sdt, 0.0f);
        if (a.evadeTimeLeft == 0.0f)
            a.evading = false;
    }
    // The clamp lands on exactly 0, the value that the panel below and DodgeMissiles compare with.
    if (a.evadeCooldown > 0.0f)
        a.evadeCooldown = std::max(a.evadeCooldown - sdt, 0.0f);
    if (panel >= 0)
        view.ShowEvadeCooldown(panel, a.evadeCooldown != 0.0f);

    Airplane& airplane = *a.airplane;
    const float step = airplane.currentSpeed * sdt / kAirCombatSecondsPerHour;
    if (!a.IsFighting())
    {
        // An aircraft out of the fight leaves the selection when its fade reaches 0; the erase
        // count keeps the view from being told again in later steps. One that left the area flies
        // on, a downed one stays in place.
        a.fade = std::max(a.fade - sdt / kFadeSeconds, 0.0f);
        if (a.fade == 0.0f && std::erase(selection, &a) > 0 && panel >= 0)
            view.ShowUnselected(panel);
        if (a.hasLeft)
            a.position += a.heading * step;
        return;
    }

    // Closer to the target speed than one step's change, the speed snaps to it instead of swinging
    // around it. At an acceleration of 100 and a step of 0.1 s, 995 becomes 1000 for a target of
    // 1000, while 900 becomes 910.
    const float change = airplane.acceleration * sdt;
    const float difference = a.targetSpeed - airplane.currentSpeed;
    if (std::fabs(difference) < change)
        airplane.currentSpeed = a.targetSpeed;
    else if (difference > 0.0f)
        airplane.currentSpeed += change;
    else if (difference < 0.0f)
        airplane.currentSpeed -= change;

    // The order matters: the shortest range and the turning flag feed the speed choice, which the
    // player's throttle may then replace. The result takes effect in the next step, since the
    // speed was already changed above.
    const float minRange = StepWeapons(a, sdt);
    const bool turning = Steer(a, sdt, step);
    ChooseTargetSpeed(a, minRange, turning);
    if (panel >= 0)
        FollowThrottle(a);

    if (a.evading)
    {
        // At a right angle to the heading. The drift costs half its share of the forward motion:
        // with a rollSideSpeed of 0.4 the aircraft moves 0.4 steps sideways and 0.8 steps ahead.
        TVec2 side(a.heading.y, -a.heading.x);
        if (a.evadeSide)
            side = -side;
        a.position += side * (step * config.rollSideSpeed);
        a.position += a.heading * (step * (1.0f - config.rollSideSpeed * 0.5f));
    }
    else
        a.position += a.heading * step;

    if (a.isPlayer)
        BurnFuel(a, step);
    // Only a retreating aircraft leaves the fight at the border; any other may fly across it and
    // stays in.
    if (a.retreating && IsOutside(a.position, static_cast<float>(combatAreaSize)))
    {
        a.hasLeft = true;
        a.waypoints.clear();
    }
    if (panel >= 0)
        view.RefreshPanel(panel, a);
}

// A waypoint takes precedence over the target. The turn rate builds up while the heading is off
// and drops to 0 once it is met, so each turn starts gently: from rest, with a rotationAcc of 20
// and steps of 0.1 s, the limit is 0 degrees in the first step, 0.2 in the second and 0.4 in the
// third.
bool AirCombatSimulation::Steer(AirCombatant& a, float sdt, float step)
{
    if (a.waypoints.empty() && !a.target)
        return false;
    const TVec2 aim = a.waypoints.empty() ? GetAimPoint(a) : a.waypoints.front();
    const TVec2 toAim = aim - a.position;
    const TVec2 dirTo = AirCombatNormalized(toAim);
    const float targetRadius = a.target ? a.target->RadiusKm() : 0.0f;
    const float distToAim = toAim.Length() - targetRadius;

    float maxTurn = a.turnRate * sdt;
    if (a.afterburner)
        maxTurn /= config.afterBurnerSpeedMultiplier;
    if (a.evading)
        maxTurn = 0.0f;
    const float angle = AirCombatAngle(dirTo, a.heading);
    const bool turning = angle > kTurningAngle;
    if (angle <= maxTurn * kAirCombatDegToRad)
    {
        a.heading = dirTo;
        a.turnRate = 0.0f;
    }
    else
    {
        a.heading = AirCombatTurnTowards(a.heading, dirTo, maxTurn * kAirCombatDegToRad);
        a.turnRate =
            std::min(a.turnRate + a.airplane->rotationAcc * sdt, static_cast<float>(a.airplane->turnRate));
    }

    // A last waypoint without a target stays, so that the aircraft circles it.
    if (distToAim <= step && (a.waypoints.size() >= 2 || (a.waypoints.size() == 1 && a.target)))
        a.waypoints.erase(a.waypoints.begin());
    return turning;
}

// Pursuit without waypoints works in bands of the distance to the target's hull, in km. With a
// shortest range of 10, the aircraft drops to half the target's speed up to 8 km, matches the
// target between 8 and 9 and cruises from 9 on. The slow band keeps at least a quarter of its own
// top speed: behind a target at 800 km/h, an aircraft with a top speed of 2000 takes 500, not 400.
void AirCombatSimulation::ChooseTargetSpeed(AirCombatant& a, float minRange, bool turning)
{
    const float topSpeed = a.airplane->topSpeed;
    const float cruise = turning ? topSpeed * config.airCombatTurnSpeedDecrease : topSpeed;
    if (a.target && a.target->alive && a.waypoints.empty())
    {
        const float d = (a.target->position - a.position).Length() - a.target->RadiusKm();
        const float targetSpeed = a.target->airplane->currentSpeed;
        if (d <= kCloseBand * minRange)
            a.targetSpeed =
                std::max(kLowestSpeedShare * topSpeed, std::min(kCloseSpeedShare * targetSpeed, topSpeed));
        else if (d < kFarBand * minRange)
            a.targetSpeed = std::min(targetSpeed, topSpeed);
        else
            a.targetSpeed = cruise;
    }
    else if (!a.waypoints.empty() || a.target)
        a.targetSpeed = cruise;
    else
        a.targetSpeed = topSpeed;
    if (a.afterburner)
        a.targetSpeed = topSpeed * config.afterBurnerSpeedMultiplier;
}

// A locked throttle only shows the chosen speed. An unlocked one replaces it unless the
// afterburner is on, so the pursuit bands steer a player's aircraft only while its throttle is
// locked.
void AirCombatSimulation::FollowThrottle(AirCombatant& a)
{
    const float topSpeed = a.airplane->topSpeed;
    if (view.IsThrottleLocked(a.panelSlot))
    {
        if (topSpeed > 0.0f)
            view.ShowThrottleSpeed(a.panelSlot, 1.0f - kThrottleSpan * a.targetSpeed / topSpeed);
    }
    else if (!a.afterburner)
        a.targetSpeed = topSpeed * kThrottleSpan * view.ThrottleValue(a.panelSlot);
}

void AirCombatSimulation::BurnFuel(AirCombatant& a, float step)
{
    Airplane& airplane = *a.airplane;
    airplane.fuel -= step * config.airCombatFuelBurnRate;
    if (airplane.fuel <= 0.0f && a.alive)
    {
        // Out of fuel the aircraft is down: no explosion, no kill.
        a.alive = false;
        view.GreyLabels(a);
    }
    // Either answer sets a flag, so an aircraft is not asked again once answered, and a second one
    // running short waits until the first question is closed. The pause does not cut the current
    // step short, because Update has already worked out its time.
    if (!questionOpen && !a.returnConfirmed && !a.fightOnConfirmed &&
        !game.flightControl.CanReachHome(&airplane, 1.0f))
    {
        SetPaused(true);
        questionOpen = true;
        view.AskFuelQuestion(a);
    }
}

void AirCombatSimulation::SetPaused(bool paused)
{
    timeFactor = paused ? 0.0f : chosenSpeed;
    view.ShowPaused(paused);
}

void AirCombatSimulation::AnswerFuelQuestion(AirCombatant& combatant, bool returnHome)
{
    questionOpen = false;
    if (returnHome)
    {
        combatant.afterburner = false;
        combatant.evading = false;
        if (combatant.panelSlot >= 0)
            view.DisableEvadeButton(combatant.panelSlot);
        combatant.returnConfirmed = true;
        Retreat(combatant);
    }
    else
        combatant.fightOnConfirmed = true;
}

// Needs a target; Steer calls this only when there is no waypoint and a target is set. The lead is
// how far the target flies until the two meet at their closing speed: head-on at 1000 km/h each
// and 20 km apart it is 1000 / 2000 * 20 = 10 km; for a pursuer at 1500 straight behind a target
// at 1000 it is 1000 / 500 * 20 = 40 km.
TVec2 AirCombatSimulation::GetAimPoint(const AirCombatant& a) const
{
    const AirCombatant& t = *a.target;
    const TVec2 offset = a.position - t.position;
    const float dist = offset.Length();
    const TVec2 away = AirCombatNormalized(offset);
    const float cosT = std::clamp(KW50::Dot(t.heading, away), -1.0f, 1.0f);
    const float targetSpeed = t.airplane->currentSpeed;
    // The floor keeps the divisor positive when a fleeing target is as fast as its pursuer or
    // faster.
    const float closing = std::max(targetSpeed * cosT + a.airplane->currentSpeed, kLeastClosingSpeed);
    const float lead = targetSpeed / closing * dist;

    // Range is measured to the target's hull. The last usable slot within range decides k: 0 aims
    // at the target itself, 1 keeps the lead.
    float maxRange = 0.0f;
    float k = 1.0f;
    for (int32_t slot = 0; slot < AirCombatant::kSlotCount; ++slot)
    {
        const AircraftWeapon* weapon = a.airplane->GetWeaponSlot(slot);
        if (!weapon || weapon->targetMissiles || a.airplane->slotAmmo[slot] < 1)
            continue;
        const float range = static_cast<float>(weapon->range);
        maxRange = std::max(maxRange, range);
        if (dist * kAirCombatMetresPerKm - t.SizeMetres() * 0.5f < range)
        {
            float outAngle = 0.0f;
            const bool inArc = IsInArc(t, a, &outAngle, static_cast<float>(weapon->firingArc));
            // In range but off the arc by at most a right angle: turn straight at the target.
            k = (inArc || outAngle > kRightAngleDegrees) ? 1.0f : 0.0f;
        }
    }
    // With a lead of 40 km and a longest range of 20000 m the aim lies 40 - 16 = 24 km ahead of
    // the target; a lead of 10 km puts it 6 km behind. Without a usable weapon the full lead
    // stays.
    return t.position + t.heading * ((lead - kLeadShortfall * maxRange / kAirCombatMetresPerKm) * k);
}

// Retreat calls this before it raises the flag, so the first call drops the target, and later
// calls during the retreat only renew the waypoint.
void AirCombatSimulation::ClearCourse(AirCombatant& a)
{
    a.waypoints.clear();
    if (!a.retreating)
    {
        a.target = nullptr;
        if (a.panelSlot >= 0)
            view.ShowTargetImage(a.panelSlot, nullptr);
    }
}

void AirCombatSimulation::Retreat(AirCombatant& a)
{
    ClearCourse(a);
    a.retreating = true;

    // An enemy on top of the aircraft gives no direction; when the directions cancel, the aircraft keeps
    // its heading, so that the walk below always reaches the edge.
    TVec2 towards;
    // Each enemy adds a direction of length 1 whatever its distance: one along +x and one along +y
    // send the aircraft towards -x and -y.
    for (const auto& enemy : combatants)
        if (enemy->isPlayer != a.isPlayer)
            towards += AirCombatNormalized(enemy->position - a.position);
    TVec2 escape = -towards;
    if (escape.Length() < kLeastEscapeLength)
        escape = a.heading;
    escape = AirCombatNormalized(escape);
    if (escape.Length() < kLeastEscapeLength)
        escape = TVec2(1.0f, 0.0f);

    // For a side of 40 the walk has up to 82 steps, more than the diagonal of about 57 km. The
    // first point outside is set 1 km beyond the border it crossed, so (40.6, 12) becomes (41,
    // 12). The waypoint must lie outside, since crossing the border is what takes the aircraft out
    // of the fight.
    const float side = static_cast<float>(combatAreaSize);
    const int32_t maxSteps = 2 * combatAreaSize + 2;
    TVec2 point = a.position;
    for (int32_t stepIndex = 0; stepIndex < maxSteps; ++stepIndex)
    {
        point += escape * kRetreatStepKm;
        if (!IsOutside(point, side))
            continue;
        if (point.x < 0.0f)
            point.x = -1.0f;
        if (point.x > side)
            point.x = side + 1.0f;
        if (point.y < 0.0f)
            point.y = -1.0f;
        if (point.y > side)
            point.y = side + 1.0f;
        break;
    }
    a.waypoints.push_back(point);
    if (a.panelSlot >= 0)
        view.LockThrottle(a.panelSlot);
}

void AirCombatSimulation::CancelRetreat(AirCombatant& a)
{
    ClearCourse(a);
    // Has to be lowered before the next call, because SetTarget ignores a retreating aircraft.
    a.retreating = false;
    SetTarget(NearestEnemy(a), a);
    if (a.panelSlot >= 0)
        view.UnlockThrottle(a.panelSlot);
    a.targetSpeed = a.airplane->topSpeed;
}

// Of equally near enemies the first in the list wins; the result is null when the other side has
// no combatant.
AirCombatant* AirCombatSimulation::NearestEnemy(const AirCombatant& a) const
{
    AirCombatant* nearest = nullptr;
    float best = FLT_MAX;
    for (const auto& other : combatants)
    {
        if (other->isPlayer == a.isPlayer)
            continue;
        const float distance = (other->position - a.position).LengthSquared();
        if (distance < best)
        {
            best = distance;
            nearest = other.get();
        }
    }
    return nearest;
}

// Null clears the target. During a retreat the call does nothing, so the UFO tactics can call it
// without a test of their own.
void AirCombatSimulation::SetTarget(AirCombatant* target, AirCombatant& a)
{
    if (a.retreating)
        return;
    a.target = target;
    if (a.panelSlot >= 0)
        view.ShowTargetImage(a.panelSlot, target ? target->airplane : nullptr);
}

AirCombatant* AirCombatSimulation::FindByPanel(int32_t panelSlot) const
{
    for (const auto& combatant : combatants)
        if (combatant->panelSlot == panelSlot)
            return combatant.get();
    return nullptr;
}

// The cooldown runs from the start of the roll and so includes its length: with an evadeLength of
// 2 and an evadeCooldown of 5 it starts at 7 and has 5 seconds left when the roll ends. A call
// during a roll restarts both timers.
void AirCombatSimulation::StartRoll(AirCombatant& a, bool side)
{
    a.evading = true;
    a.evadeSide = side;
    a.evadeTimeLeft = config.evadeLength;
    a.evadeCooldown = config.evadeLength + config.evadeCooldown;
}

void AirCombatSimulation::StartEvade(int32_t panelSlot, std::optional<bool> rollLeft)
{
    AirCombatant* combatant = FindByPanel(panelSlot);
    if (!combatant)
        return;
    StartRoll(*combatant, rollLeft ? !*rollLeft : draws.TwisterBit());
    view.DisableEvadeButton(panelSlot);
}

// A projectile in flight keeps its shooter's side in the fight even when the shooter is out of it.
// The early return keeps a running countdown from starting over.
void AirCombatSimulation::CheckCombatEnd()
{
    if (endTimer >= 0.0f)
        return;
    bool ufoSide = false;
    bool playerSide = false;
    for (const auto& combatant : combatants)
        if (combatant->IsFighting())
            (combatant->isPlayer ? playerSide : ufoSide) = true;
    for (const auto& projectile : projectiles)
        (projectile->shooter->isPlayer ? playerSide : ufoSide) = true;
    if (ufoSide && playerSide)
        return;
    endTimer = 0.0f;
    view.FadeCombatSounds();
}

} // namespace Skarvelans
