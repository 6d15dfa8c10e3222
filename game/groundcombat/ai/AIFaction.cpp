/*
 * Sorts the units of a battle into friends and foes of a side, and gives a side's maps their value
 * functions. GetAllies and GetEnemies both go through CollectUnits, which filters the two rosters
 * with IsEnemyOfFaction, so one test decides hostility for them all.
 */
#include "game/groundcombat/ai/AIFaction.h"

#include "game/groundcombat/ai/AIValueFunctions.h"
#include "game/groundcombat/ai/AIWeights.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICombatObject.h"

namespace Skarvelans
{

namespace
{
constexpr int32_t kFactionPlayer = static_cast<int32_t>(Faction::Skarvelans);
constexpr int32_t kFactionAliens = static_cast<int32_t>(Faction::Aliens);

void AppendByHostility(const std::vector<ICombatObject*>& units, int32_t faction, bool enemies,
                       std::vector<ICombatObject*>& out)
{
    for (ICombatObject* unit : units)
    {
        // Comparing with the flag lets one loop serve both lists: for faction 3 a civilian (2) is
        // added when enemies is true, an alien when it is false.
        if (unit && !unit->IsOutOfAction() && IsEnemyOfFaction(*unit, faction) == enemies)
            out.push_back(unit);
    }
}
} // namespace

AIFaction::AIFaction(uint32_t width, uint32_t height, int32_t factionIndex)
    : AILevelMatrix(width, height, ChannelCount), m_index(factionIndex)
{
}

void AIFaction::CreateFunctions()
{
    // A channel for which the factory returns null gets no function here.
    for (int32_t channel = 0; channel < ChannelCount; ++channel)
        if (std::unique_ptr<AITValueFunction> function = CreateFactionFunction(channel))
            SetFunction(std::move(function));
}

void AIFaction::CollectUnits(int32_t faction, std::vector<ICombatObject*>& out, bool enemies)
{
    out.clear();
    if (const CAIControl* ai = CAIControl::GetInstance())
        AppendByHostility(ai->units, faction, enemies, out);
    if (const CPlayerControl* player = CPlayerControl::GetInstance())
        AppendByHostility(player->units, faction, enemies, out);
}

std::vector<ICombatObject*> AIFaction::GetAllies(int32_t faction)
{
    std::vector<ICombatObject*> units;
    CollectUnits(faction, units, false);
    return units;
}

std::vector<ICombatObject*> AIFaction::GetEnemies(int32_t faction)
{
    std::vector<ICombatObject*> units;
    CollectUnits(faction, units, true);
    return units;
}

bool IsEnemyOfFaction(const ICombatObject& unit, int32_t faction)
{
    const int32_t own = GetAIFactionIndex(unit);
    if (faction >= kFactionPlayer && faction < kFactionAliens)
        return own == kFactionAliens;
    if (faction == kFactionAliens)
        return own != kFactionAliens;
    // An index outside 0..3 has no enemies, so CollectUnits counts all units still in action as
    // its allies: GetEnemies(7) is empty.
    return false;
}

} // namespace Skarvelans
