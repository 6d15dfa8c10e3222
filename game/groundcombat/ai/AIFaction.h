#pragma once

#include "game/groundcombat/ai/AILevelMatrix.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

class ICombatObject;

// The value maps of one side of a battle (the faction index of GetAIFactionIndex: 0 the player's side,
// 1 the friendly soldiers, 2 the civilians, 3 the aliens). A channel is its map's id (Pathing) minus 2.
class AIFaction : public AILevelMatrix
{
public:
    enum Channel : int32_t
    {
        Sound,
        AttackVector,
        Cover,
        EnemyLOS,
        AlliedLOS,
        Ambush,
        Trepidation,
        ShotPotential,
        EnemyInfluence,
        AlliedInfluence,
        ProbabilisticSearch,
        Goal,
        NearestEnemy,
        Total,
        DebugCoordinates,
        ChannelCount
    };

    AIFaction(uint32_t width, uint32_t height, int32_t factionIndex);

    void CreateFunctions() override;

    int32_t GetIndex() const { return m_index; }

    // The units of the battle that are not out of action and whose hostility to the faction equals
    // enemies: the AI roster's in roster order, then the player's side's in squad order. out is cleared
    // first.
    static void CollectUnits(int32_t faction, std::vector<ICombatObject*>& out, bool enemies);
    // The faction's own units and its allies; its enemies.
    static std::vector<ICombatObject*> GetAllies(int32_t faction);
    static std::vector<ICombatObject*> GetEnemies(int32_t faction);

private:
    int32_t m_index;
};

// Whether the unit is an enemy of the faction: the aliens (3) are the enemies of the three other sides,
// which are allies of each other. False for a faction index outside 0..3.
bool IsEnemyOfFaction(const ICombatObject& unit, int32_t faction);

} // namespace Skarvelans
