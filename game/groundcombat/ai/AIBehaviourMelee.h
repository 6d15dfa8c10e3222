#pragma once

#include "engine/foundation/TPoint.h"
#include "game/groundcombat/ai/AIBehaviour.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Skarvelans
{

class ICombatObject;

// A tile next to an enemy from which the unit can reach and strike it. Lower scores are better.
struct MeleeSpot
{
    int32_t level = 0;
    KW50::TPoint tile{0, 0};
    double score = 0.0;
    // The enemy to strike; not owned.
    ICombatObject* target = nullptr;
};

// The leaf "Melee": the unit fights hand to hand. It scores every tile next to every enemy it can reach
// and still strike from, walks to the best one and strikes until the enemy falls, its action points run
// out or the spot is lost, then plans again. Without such a spot it walks towards the best tile of the
// value maps within its movement range instead (the approach), and plans again when it arrives, a few
// times per turn.
class AIBehaviourMelee : public AIBehaviour
{
public:
    static constexpr const char* kName = "Melee";

    enum Mode : int32_t
    {
        kModeIdle = 0,
        kModeApproaching = 1,
        kModeWalking = 2,
        kModeStriking = 3
    };

    // The re-plans an approach may make in one unit turn.
    static constexpr int32_t kReplanBudget = 4;
    // A strike that falls short of the unit's action points by at most this is made possible by raising
    // them to the cost plus this.
    static constexpr int32_t kStrikeTopUp = 4;
    // Bounds of one unit turn: the re-plans after striking (a fallen target, a lost or unaffordable spot)
    // and the strikes. Blows that do no harm, or a spot whose strike stays out of reach, must not hold
    // the turn for ever.
    static constexpr int32_t kMaxStrikeReplansPerTurn = 8;
    static constexpr int32_t kMaxStrikesPerTurn = 32;
    // The ability that lets a unit jump to far tiles, the knowledge bit of its use, and how many random
    // tiles a teleporter also considers when it approaches.
    static constexpr const char* kTeleportationAbility = "Teleportation";
    static constexpr int32_t kTeleportAbilityBit = 128;
    static constexpr int32_t kTeleportCandidateCount = 50;
    // Enemies nearer than this many tiles to a spot count as the crowd around it.
    static constexpr double kCrowdRadius = 5.0;
    // The faction index of the civilians: a civilian target is kept even when this turn cannot kill it.
    static constexpr int32_t kCivilianFaction = 2;

    AIBehaviourMelee();
    ~AIBehaviourMelee() override;

    // A new unit turn: the base's binding, the mode back to idle and the turn's budgets full again (the
    // library's trees share one instance between their units).
    void Attach(CAICharacter* toUnit) override;
    // The base's start, then Plan.
    void Start() override;
    void Update(float dt) override;
    int32_t GetActionKind() const override { return kActionMelee; }
    std::unique_ptr<AIBehaviour> Create() const override;

    // The spots from which the unit can reach an enemy it can kill (or any civilian) and still strike it
    // at least once, best first. None without a hand weapon or when its first fire mode costs nothing.
    std::vector<MeleeSpot> ScoreAttackSpots(ICombatObject& attacker) const;
    // Chooses the best spot and walks there (mode walking), or approaches when there is none.
    void Plan();
    // Walks towards the tile of the lowest value within the unit's movement range (for a teleporter that
    // has not teleported yet, also among random tiles of the whole map); stays when no tile has a path.
    void Approach();

    // --- Fields ---
    // Seconds counted down before each strike.
    float strikeDelay = 0.0f;
    // Approach re-plans left in this unit turn.
    int32_t replanBudget = kReplanBudget;
    int32_t mode = kModeIdle;
    // The spot chosen last; null before the first plan or when there was none.
    std::unique_ptr<MeleeSpot> plan;
    // Re-plans after striking and strikes made in this unit turn.
    int32_t strikeReplans = 0;
    int32_t strikes = 0;

private:
    // The re-plan after striking. A re-plan that yields the spot it abandoned because the strike there
    // stays unaffordable would only walk back and fail again: the behaviour stops then.
    void ReplanAfterStrike(bool strikeUnaffordable);
    // Makes the strike at the plan's target; false when it was not made.
    bool Strike();
};

} // namespace Skarvelans
