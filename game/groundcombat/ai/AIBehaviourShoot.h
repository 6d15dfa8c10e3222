#pragma once

#include "engine/foundation/TPoint.h"
#include "game/groundcombat/ai/AIBehaviour.h"

#include <cstdint>
#include <memory>

namespace Skarvelans
{

class CWeapon;
class ICombatObject;

// The ranged attack the Shoot behaviour chose: the weapon and its hand, the target's place, and how the
// attack is made and what it costs.
struct ShotPlan
{
    // 0 or 1; 2 when the weapon is carried elsewhere and must be taken into a hand first.
    int32_t hand = 0;
    // Not owned.
    CWeapon* weapon = nullptr;
    // The unit aimed at; null for a key prop. Not owned.
    ICombatObject* targetUnit = nullptr;
    int32_t targetLevel = 0;
    KW50::TPoint targetTile{0, 0};
    // The target tile's centre in the grid of three sub-tiles per tile.
    KW50::TPoint targetSubTile{0, 0};
    bool burst = false;
    // The weapon has fire modes and their cost is below the unit's action points.
    bool canFire = false;
    int32_t burstCost = 0;
    int32_t fireCost = 0;
    // The action points of turning to face the target.
    int32_t turnCost = 0;
};

// The leaf "Shoot": the unit makes the best ranged attack one of its weapons can make now at a target its
// side knows, as an ordinary shot or as burst fire, waits until the attack has resolved and finishes a
// moment later. It stops at once when there is no known target or no attack worth making.
class AIBehaviourShoot : public AIBehaviour
{
public:
    static constexpr const char* kName = "Shoot";
    // The pause after an attack has resolved before the behaviour finishes.
    static constexpr float kPostShotDelay = 0.05f;
    // A weapon that can fire both ways bursts on draws 4..10 of 0..10.
    static constexpr int32_t kBurstDrawCount = 11;
    static constexpr int32_t kHighestSingleShotDraw = 3;
    // The race whose hover glow goes before it attacks.
    static constexpr const char* kRaceStormwing = "Stormwing";

    AIBehaviourShoot();

    // Chooses the attack and starts it; stops when there is none.
    void Start() override;
    // Waits while the unit fires or a shot resolves, then for the post-shot delay, then stops.
    void Update(float dt) override;
    int32_t GetActionKind() const override { return kActionShoot; }
    std::unique_ptr<AIBehaviour> Create() const override;

    // Carries the plan out with the attached unit: takes the weapon into a hand, asks the side to attack a
    // target unit, raises the unit's action points to the attack's cost when they fall short, and fires.
    // False when the plan has no weapon or the weapon can make no attack of the plan's kind.
    bool ExecuteShot(const ShotPlan& plan);

    // The attack Start carried out last; all zero until then.
    ShotPlan lastShot;
    bool shotMade = false;
    float postShotDelay = kPostShotDelay;
};

// Whether the unit could attack a known target now: one of its weapons with ammunition, affordable with
// its free action points from an open cell, has a shot worth more than 0.
bool CanAttackNow(ICombatObject& unit);

} // namespace Skarvelans
