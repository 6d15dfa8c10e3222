#pragma once

#include "game/groundcombat/ai/AIBehaviour.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Skarvelans
{

class ICombatObject;

// One psionic power as the AI uses it: its ability id and name, whom it may be aimed at and how far.
struct tAIPsionicPower
{
    int32_t id;
    const char* name;
    // Aimed at any unit of the player's side, known to the AI or not; only aliens use such a power.
    bool anyEnemy;
    // Not used while the unit itself sees an enemy.
    bool notWhileSeeing;
    // Aimed only at what the unit itself sees.
    bool ownSightingsOnly;
    // Whether the power acts on the unit it is aimed at (a hallucination makes a twin, Locate Enemies
    // sweeps).
    bool actsOnTarget;
    // In tiles; kUnlimitedRange for none.
    double range;
};

// The leaf "Psionic": a psionic unit uses every power it has and has not used yet, each on a random unit
// the power may reach, then waits a moment so that the player can follow it, and finishes. Whether a
// power finds a target is asked through the unit's precondition cache.
class AIBehaviourPsionic : public AIBehaviour
{
public:
    static constexpr const char* kName = "Psionic";
    static constexpr float kWaitSeconds = 3.25f;
    static constexpr double kUnlimitedRange = -1.0;
    static constexpr size_t kPowerCount = 6;
    // The powers in the order they are tried.
    static const std::array<tAIPsionicPower, kPowerCount> kPowers;

    AIBehaviourPsionic();

    // Uses each power of the table that the unit has, has not used and finds a target for.
    void Start() override;
    // Counts the wait down; stops once it has run out.
    void Update(float dt) override;
    int32_t GetActionKind() const override { return kActionPsionic; }
    // The behaviour's preconditions and the unit's cached answer of FindPsionicTarget; both are asked.
    bool CheckPreconditions() override;
    std::unique_ptr<AIBehaviour> Create() const override;

    // Whether a power the unit has and has not used may reach a target now; fills the power flags.
    bool FindPsionicTarget();

    float wait = kWaitSeconds;
    std::array<bool, kPowerCount> hasPower{};
    std::array<bool, kPowerCount> usedPower{};
    // The unit the last power of the current Start was used on; null until one was. Not owned.
    ICombatObject* lastTarget = nullptr;

private:
    // Fills hasPower and usedPower for the attached unit; false when no power is both had and unused.
    bool ReadPowerFlags();
};

// The candidate a uniform draw in [0, count] picks: its whole part, the last candidate for a draw of count
// itself (a single-precision draw reaches its upper end).
int32_t PickCandidateIndex(float draw, int32_t count);

} // namespace Skarvelans
