/*
 * Makes the UFOs' decisions for one step, from sums over both sides and an estimate of how soon
 * one aircraft can bear on another. UpdateUFOs first weighs firepower against hit points and may
 * send all fighting UFOs into retreat. Then each fighting UFO fires at the nearest of the player's
 * aircraft, replaces a lost target, may pick a better one and may roll away from a missile.
 * Because SetTarget ignores retreating aircraft, a UFO on its way out goes through the same steps
 * but takes no new target.
 */
#include "game/aircombat/AirCombatGeometry.h"
#include "game/aircombat/AirCombatSimulation.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Airplane.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace Skarvelans
{

using KW50::TVec2;

namespace
{
// At most three of the player's aircraft fight: the UFO's candidate list holds three.
constexpr int32_t kCandidateCount = 3;
// An automatic weapon's damage counts twenty times in the firepower sum.
constexpr int32_t kAutomaticFirepowerFactor = 20;
constexpr int32_t kPercent = 100;
// The engagement-time groups: threatening now, soon and later.
constexpr float kEscortSoon = 3.0f;
constexpr float kEscortLater = 5.0f;
constexpr float kSelfSoon = 0.5f;
constexpr float kSelfLater = 2.0f;

// Division as IEEE arithmetic has it, spelled out so that no build flag traps on a zero divisor:
// x / 0 is an infinity of x's sign, 0 / 0 is not a number.
float IeeeDivide(float dividend, float divisor)
{
    if (divisor != 0.0f)
        return dividend / divisor;
    if (dividend == 0.0f || std::isnan(dividend))
        return std::numeric_limits<float>::quiet_NaN();
    const bool negative = std::signbit(dividend) != std::signbit(divisor);
    return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
}

// An empty entry keeps the largest distance, so sorting leaves it behind the filled ones.
struct Candidate
{
    AirCombatant* aircraft = nullptr;
    float distance = FLT_MAX;
};

void CompareAndSwap(Candidate& first, Candidate& second)
{
    if (second.distance < first.distance)
        std::swap(first, second);
}

// The aircraft with the smallest product in one of the target-choice groups; the first one on equal
// products.
struct Group
{
    void Offer(AirCombatant* aircraft, float value)
    {
        if (!member || value < product)
        {
            member = aircraft;
            product = value;
        }
    }
    AirCombatant* member = nullptr;
    float product = 0.0f;
};

bool UsableAgainstAircraft(const Airplane& airplane, int32_t slot, const AircraftWeapon* weapon)
{
    return weapon && !weapon->targetMissiles && airplane.slotAmmo[slot] >= 1;
}
} // namespace

// Each hull is rounded down before it is added, so a hull of 0.9 counts as 0.
AirCombatSimulation::SidePair AirCombatSimulation::SumHitPoints() const
{
    SidePair sums{0, 0};
    for (const auto& combatant : combatants)
        if (combatant->IsFighting() && !combatant->returnConfirmed)
            (combatant->isPlayer ? sums.first : sums.second) +=
                static_cast<int32_t>(std::floor(combatant->airplane->hull));
    return sums;
}

// Adds damage per shot, not per remaining round: a slot needs one round to count, and more add
// nothing. An automatic weapon with damage 10 adds 200, a missile with damage 150 adds 150.
AirCombatSimulation::SidePair AirCombatSimulation::SumFirepower() const
{
    SidePair sums{0, 0};
    for (const auto& combatant : combatants)
    {
        if (!combatant->IsFighting() || combatant->returnConfirmed)
            continue;
        const Airplane& airplane = *combatant->airplane;
        for (int32_t slot = 0; slot < AirCombatant::kSlotCount; ++slot)
        {
            const AircraftWeapon* weapon = airplane.GetWeaponSlot(slot);
            if (!weapon || airplane.slotAmmo[slot] < 1)
                continue;
            const int32_t factor = IsAutomaticWeapon(*weapon) ? kAutomaticFirepowerFactor : 1;
            (combatant->isPlayer ? sums.first : sums.second) += weapon->damage * factor;
        }
    }
    return sums;
}

void AirCombatSimulation::UpdateUFOs(float sdt)
{
    // The ratio below compares how fast each side wears the other down. UFO firepower 100 against
    // 500 hit points gives 0.2, the player's 300 against 1000 gives 0.3, and 0.2 / 0.3 is about
    // 0.67: the UFOs break off at a courage of 0.8 and stay at 0.5.
    const SidePair hitPoints = SumHitPoints();
    const SidePair firepower = SumFirepower();
    // With no player aircraft left, or none armed, the ratio is infinite or not a number: no break-off.
    const float ratio =
        IeeeDivide(IeeeDivide(static_cast<float>(firepower.second), static_cast<float>(hitPoints.first)),
                   IeeeDivide(static_cast<float>(firepower.first), static_cast<float>(hitPoints.second)));
    if (ratio < config.airCombatAICurage)
        for (const auto& ufo : combatants)
            if (!ufo->isPlayer && ufo->IsFighting())
                Retreat(*ufo);

    const size_t count = combatants.size();
    for (size_t index = 0; index < count; ++index)
    {
        AirCombatant& ufo = *combatants[index];
        if (ufo.isPlayer || !ufo.IsFighting())
            continue;
        // Every combatant is visited, the one at the drawn start last, so that a lone enemy is always
        // found.
        Candidate candidates[kCandidateCount];
        // With 4 combatants a draw of 0.6 gives start 2 and the visiting order 3, 0, 1, 2. The
        // upper bound keeps a scripted draw of 1 inside the list.
        const size_t start =
            std::min(static_cast<size_t>(draws.TwisterUnit() * static_cast<double>(count)), count - 1);
        for (size_t visit = 1; visit <= count; ++visit)
        {
            AirCombatant* other = combatants[(start + visit) % count].get();
            if (!other->isPlayer || !other->IsFighting())
                continue;
            const Candidate entry{other, (other->position - ufo.position).Length()};
            Candidate& last = candidates[kCandidateCount - 1];
            auto empty = std::find_if(std::begin(candidates), std::end(candidates),
                                      [](const Candidate& candidate) { return !candidate.aircraft; });
            if (empty != std::end(candidates))
                *empty = entry;
            else if (entry.distance < last.distance)
                last = entry;
            // Three swaps sort three entries fully, so the last one is the farthest and the only
            // one a nearer aircraft has to displace.
            CompareAndSwap(candidates[0], candidates[1]);
            CompareAndSwap(candidates[1], candidates[2]);
            CompareAndSwap(candidates[0], candidates[1]);
        }
        AirCombatant* nearest[kCandidateCount] = {candidates[0].aircraft, candidates[1].aircraft,
                                                  candidates[2].aircraft};
        // Shots go to the nearest aircraft, whether or not one of them is the UFO's target.
        FireAtCandidates(ufo, nearest);
        if (!ufo.target || !ufo.target->IsFighting())
            SetTarget(nearest[0], ufo);
        ChooseUFOTarget(ufo, sdt);
        DodgeMissiles(ufo);
    }
}

// Expects kCandidateCount entries, nearest first with nulls at the end, since the walk stops at
// the first null. A weapon with a targetCount of 2 tries the two nearest.
void AirCombatSimulation::FireAtCandidates(AirCombatant& ufo, AirCombatant* const candidates[])
{
    for (int32_t slot = 0; slot < AirCombatant::kSlotCount; ++slot)
    {
        const AircraftWeapon* weapon = ufo.airplane->GetWeaponSlot(slot);
        if (!weapon || weapon->targetMissiles)
            continue;
        for (int32_t k = 0; k < weapon->targetCount && k < kCandidateCount && candidates[k]; ++k)
            if (CanFire(slot, ufo, candidates[k]))
                Fire(ufo, candidates[k], nullptr, slot);
    }
}

void AirCombatSimulation::DodgeMissiles(AirCombatant& ufo)
{
    if (!ufo.airplane->canEvade || ufo.evadeCooldown != 0.0f)
        return;
    for (const auto& projectile : projectiles)
    {
        if (projectile->target != &ufo || projectile->weapon->weaponClass == AircraftWeapon::kCannon)
            continue;
        // The distance in km that the missile flies in 1 / airCombatDodgeDistance seconds, so a
        // larger setting means a later dodge: at 3600 km/h a setting of 0.5 gives 2 km, a setting
        // of 2 gives 0.5 km.
        const float reach = projectile->speed / (config.airCombatDodgeDistance * kAirCombatSecondsPerHour);
        if ((projectile->position - ufo.position).Length() <= reach)
            StartRoll(ufo, draws.TwisterBit());
    }
}

// Scales the chance to the length of the step: 0.5 over 0.1 s leaves 0.5 ^ 0.1 = 0.933 for a miss,
// so miss is 93 and 7 of the 100 remainders mean yes. A chance of 0 or 1 is settled without a
// draw.
bool AirCombatSimulation::ThinkRoll(float sdt) const
{
    const int32_t difficulty = std::clamp(game.difficulty, 0, kDifficultyCount - 1);
    const float chance = config.airCombatAIThinkChance[difficulty];
    if (chance >= 1.0f)
        return true;
    if (chance <= 0.0f)
        return false;
    // The chance is per second of simulated time.
    const int32_t miss = static_cast<int32_t>(std::floor(std::pow(1.0f - chance, sdt) * kPercent));
    return draws.RuntimeRand() % kPercent < kPercent - miss;
}

// Rates the best usable slot; 0 means the target is already in its arc and range, and lock timers
// play no part. The larger of the turning and closing figures counts in full, plus their product,
// which is damped by a fourth root from 1 up: turning 2 and closing 8 give 16, damped to 2, and so
// 8 + 2 = 10.
float AirCombatSimulation::EngagementTime(const AirCombatant& from, const AirCombatant& to) const
{
    const Airplane& airplane = *from.airplane;
    float best = kCannotEngage;
    for (int32_t slot = 0; slot < AirCombatant::kSlotCount; ++slot)
    {
        const AircraftWeapon* weapon = airplane.GetWeaponSlot(slot);
        if (!UsableAgainstAircraft(airplane, slot, weapon))
            continue;
        const float arc = static_cast<float>(weapon->firingArc);
        const float range = static_cast<float>(weapon->range);
        float angle = 0.0f;
        float distance = 0.0f;
        const float turn = IsInArc(to, from, &angle, arc)
                               ? 0.0f
                               : IeeeDivide(angle - arc, static_cast<float>(airplane.turnRate));
        const float close = IsInRange(to, from, &distance, range)
                                ? 0.0f
                                : IeeeDivide(distance - range, airplane.topSpeed) * 2.0f;
        float p = turn * close;
        if (p >= 1.0f)
            p = std::sqrt(std::sqrt(p));
        // Keep best as the first argument: std::min then returns it when the new value is not a
        // number, as for a turn rate of 0 with the target in range but off the arc.
        best = std::min(best, std::max(turn, close) + p);
    }
    return best;
}

bool AirCombatSimulation::CanEngageAny(const AirCombatant& ufo) const
{
    return std::any_of(combatants.begin(), combatants.end(),
                       [&](const auto& enemy) {
                           return enemy->isPlayer != ufo.isPlayer && enemy->IsFighting() &&
                                  EngagementTime(ufo, *enemy) == 0.0f;
                       });
}

// The test for zero time is needed because a think chance of 1 would pass even during a pause.
void AirCombatSimulation::ChooseUFOTarget(AirCombatant& u, float sdt)
{
    // A UFO that can already shoot keeps its target.
    if (sdt == 0.0f || !ThinkRoll(sdt) || CanEngageAny(u))
        return;
    const AirCombatant* escort = nullptr;
    if (!u.escorted)
        for (const auto& other : combatants)
            if (!other->isPlayer && other->escorted && other->IsFighting())
                escort = other.get();

    // The e groups rank threats to the escorted UFO, the g groups threats to this one. The value
    // is the threat's time multiplied by this UFO's own time to engage it, so a small product
    // means both urgent and quickly reached.
    Group e1, e2, e3, g1, g2, g3, prey;
    for (const auto& candidate : combatants)
    {
        AirCombatant* o = candidate.get();
        if (!o->isPlayer || !o->IsFighting())
            continue;
        const float w = EngagementTime(u, *o);
        if (escort)
        {
            const float vg = EngagementTime(*o, *escort);
            if (vg == 0.0f)
                e1.Offer(o, vg * w);
            else if (vg <= kEscortSoon)
                e2.Offer(o, vg * w);
            else if (vg <= kEscortLater)
                e3.Offer(o, vg * w);
        }
        const float vu = EngagementTime(*o, u);
        if (vu == 0.0f)
            g1.Offer(o, vu * w);
        else if (vu <= kSelfSoon)
            g2.Offer(o, vu * w);
        else if (vu <= kSelfLater)
            g3.Offer(o, vu * w);
        // An aircraft that cannot hurt the UFO is chased only when it does not fly away faster than the UFO.
        const float cosAlpha = KW50::Dot(o->heading, AirCombatNormalized(u.position - o->position));
        // cosAlpha is -1 for an aircraft flying straight away: with a top speed of 2000 it is
        // chased only by a UFO that reaches 2000 as well. One flying towards the UFO passes.
        if (vu != kCannotEngage || u.airplane->topSpeed >= -cosAlpha * o->airplane->topSpeed)
            prey.Offer(o, w);
    }

    AirCombatant* choice = nullptr;
    if (g1.member)
        choice = g1.member;
    else if (g2.member)
        choice = g2.member;
    else if (!u.escorted && e1.member)
        choice = e1.member;
    else if (!u.escorted && e2.member)
        choice = e2.member;
    else
    {
        choice = g3.member;
        // The prey's product is a single time, so it is squared to compare with products of two.
        // Against a g3 product of 6, prey at 2 wins with 4 and prey at 3 loses with 9. With no g3
        // or e3 member the limit is kCannotEngage, so a UFO without a usable weapon chooses nobody
        // here.
        float product = g3.member ? g3.product : kCannotEngage;
        if (!u.escorted && e3.member && e3.product < product)
        {
            choice = e3.member;
            product = e3.product;
        }
        if (prey.member && product > prey.product * prey.product)
            choice = prey.member;
    }
    // A null choice clears the target, and the next UpdateUFOs falls back on the nearest aircraft.
    SetTarget(choice, u);
}

} // namespace Skarvelans
