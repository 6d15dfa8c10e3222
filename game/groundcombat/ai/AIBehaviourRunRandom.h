#pragma once

#include "engine/foundation/TPoint.h"
#include "game/groundcombat/ai/AIBehaviour.h"
#include "game/groundcombat/ai/AIPreconditionEnemyVisible.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Skarvelans
{

struct AIWeightTables;
struct tAITile;

// A tile a running unit weighs, with its value for the unit's side (the lower the better).
struct tAIRunCandidate
{
    int32_t level = 0;
    KW50::TPoint tile;
    double value = 0.0;
};

// The leaf "RunRandom": the unit moves to the tile within its reach that the value maps rate best (a
// teleporter also weighs random tiles anywhere), fleeing when enemies are close and it cannot fight
// them; it finishes when it arrives, falls or could attack an enemy. The move is chosen and ordered
// while the tree asks the leaf's preconditions; where no soldier sees any cell of the way and the unit's
// weights ask for it, the unit is moved at once.
class AIBehaviourRunRandom : public AIBehaviour
{
public:
    static constexpr const char* kName = "RunRandom";
    // The action points a unit that could fight keeps beyond an attack when enemies are close.
    static constexpr int32_t kAttackReserve = 6;
    // The random tiles a teleporter weighs.
    static constexpr int32_t kTeleportCandidates = 50;
    // The ability that lets a unit teleport, and the ability bit a teleport is noted under.
    static constexpr const char* kTeleportationAbility = "Teleportation";
    static constexpr int32_t kAbilityTeleport = 128;
    // The pathing weights of a unit in flight.
    static constexpr double kFlightSight = 4.0;
    static constexpr double kFlightCover = -4.0;
    static constexpr double kFlightEnemyLOS = 5.0;
    static constexpr double kFlightShotPotential = 6.0;
    static constexpr double kFlightEnemyInfluence = 5.0;

    AIBehaviourRunRandom();

    // Binds the unit, and its own EnemyVisible test to this leaf.
    void Attach(CAICharacter* toUnit) override;
    // Follows the walk: finishes when the unit stands still, falls or could attack (cutting the walk after
    // its next step).
    void Update(float dt) override;
    int32_t GetActionKind() const override { return kActionRunRandom; }
    // The behaviour's preconditions and the unit's cached run query; both are asked every time, and only
    // a leaf whose preconditions hold orders the move it chose.
    bool CheckPreconditions() override;
    std::unique_ptr<AIBehaviour> Create() const override;

    // The tile the unit runs to, its own tile when there is none; with orderMove the move is made or
    // started.
    tAITile ChooseRunTarget(bool orderMove = true);
    // The tiles the unit may run to with the budget, valued with the weights, unsorted: every tile it may
    // enter in the square of the reach around the origin on every level, then, for a teleporter that has
    // not teleported, the open tiles among random ones anywhere on the map. None without a positive
    // "MoveAP".
    std::vector<tAIRunCandidate> CollectCandidates(const AIWeightTables& weights, const KW50::TPoint& origin,
                                                   int32_t budget) const;

    // Held outside the precondition list: it tells when the running unit could attack.
    AIPreconditionEnemyVisible enemyVisible;

private:
    // A "MoveAP" that cannot divide the budget has been reported once for this leaf.
    bool m_reportedMoveAP = false;
};

// The reach of a run: the offsets -reach..reach - 1 around the origin, from the action-point budget and
// the cost of a straight step; 0 when the step costs nothing or less.
int32_t GetRunReach(int32_t budget, int32_t moveAP);

} // namespace Skarvelans
