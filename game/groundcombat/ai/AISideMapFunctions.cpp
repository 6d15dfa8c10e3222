#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/AIFaction.h"
#include "game/groundcombat/ai/AIFloodFill.h"
#include "game/groundcombat/ai/AIProps.h"
#include "game/groundcombat/ai/AIUtility.h"
#include "game/groundcombat/ai/AIValueFunctions.h"
#include "game/groundcombat/ai/AIWeights.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/units/ICharacter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Skarvelans
{

namespace
{

// What a unit without AI weights (the player's soldiers) projects, and how it decays per step.
constexpr double kUnweightedInfluenceValue = 1.0;
constexpr double kUnweightedInfluenceDecay = 0.95;
// The tiles within two rings of an ally are marked as crowded, whatever the support there.
constexpr int32_t kAlliedCrowdingRings = 3;
constexpr double kAlliedCrowdedValue = -1.0;
// Distance floods count steps from 0 and never stop for their value.
constexpr double kNearestDistanceStart = 0.0;
constexpr double kNearestDistanceStep = 1.0;
constexpr double kNearestDistanceThreshold = 0.0;

double UnitTileDistance(const ICombatObject& a, const ICombatObject& b)
{
    const double dx = static_cast<double>(a.tile.x - b.tile.x);
    const double dy = static_cast<double>(a.tile.y - b.tile.y);
    return std::sqrt(dx * dx + dy * dy);
}

// Adds 1 on every tile the unit sees now, on the levels and tiles the matrix has.
void CountUnitSeenTiles(AILevelMatrix& matrix, int32_t channel, const ICombatObject& unit)
{
    for (const auto& [level, tiles] : unit.visibleTiles)
        for (const KW50::TPoint& tile : tiles)
            if (matrix.Contains(level, tile.x, tile.y))
                matrix.Value(level, tile.x, tile.y, channel) += 1.0;
}

// A friendly soldier or a civilian of the AI side: they see for their own side, not against the others.
bool IsAlliedAIUnit(const ICombatObject& unit)
{
    const int32_t faction = GetAIFactionIndex(unit);
    return faction == static_cast<int32_t>(Faction::AlliedUnits) || faction == static_cast<int32_t>(Faction::Civilians);
}

// The weight of the unit's properties, or the default for a unit without them.
double UnitPropsWeight(const AIUnitProps* props, PathingMechanics entry, double fallback)
{
    return props ? props->weights.Get(entry) : fallback;
}

} // namespace

AIEnemyInfluenceFunction::AIEnemyInfluenceFunction()
    : AITValueFunction(kAIEventCharacterTurnStart, AIFaction::EnemyInfluence, false,
                       Pathing::EnemyInfluence)
{
}

void AIEnemyInfluenceFunction::onCharacterTurnStart(CCombatWindow* window, AILevelMatrix& matrix, ICombatObject* unit)
{
    if (!IsUnitsFaction(matrix, unit))
        return;
    const AIUnitProps* props = GetAICharacterProps(*unit);
    const double strength = UnitPropsWeight(props, PathingMechanics::EnemyInfluenceValue, kUnweightedInfluenceValue);
    const double decay = UnitPropsWeight(props, PathingMechanics::EnemyInfluenceDecay, kUnweightedInfluenceDecay);
    const CMovementGrid* movement = GetMovementGridOf(window);
    std::vector<tThreatFlood> floods;
    const std::vector<ICombatObject*> enemies = AIFaction::GetEnemies(GetMatrixFaction(matrix));
    for (const ICombatObject* enemy : enemies)
    {
        if (!IsUnitOnMaps(*enemy, matrix))
            continue;
        // Enemies spread out over the map threaten more of it than a huddle does.
        double spread = 1.0;
        for (const ICombatObject* other : enemies)
            if (other != enemy)
                spread += UnitTileDistance(*other, *enemy);
        floods.push_back({enemy->level, enemy->tile, GetCharacterPreference(*unit, *enemy) * (spread * strength)});
    }
    const tAIMapGround ground = GetAIMapGround(movement, matrix);
    if (movement && ground == m_madeOver && decay == m_madeDecay && floods == m_madeFrom)
        return;
    m_madeOver = ground;
    m_madeDecay = decay;
    m_madeFrom = floods;
    matrix.Fill(channel, 0.0);
    if (!movement)
        return;
    const AIUtility::RememberingUnitBlockedPredicate blocked(*movement, GetKeptStepAnswersOf(window));
    std::vector<tMaxFlood> starts;
    starts.reserve(floods.size());
    for (const tThreatFlood& flood : floods)
        starts.push_back({flood.level, flood.tile.x, flood.tile.y, flood.value});
    FloodFillMaxAll(matrix, starts, channel, blocked, decay, kAIFloodThreshold, false);
}

AIAlliedInfluenceFunction::AIAlliedInfluenceFunction()
    : AITValueFunction(kAIEventCharacterTurnStart, AIFaction::AlliedInfluence, false,
                       Pathing::AlliedInfluence)
{
}

void AIAlliedInfluenceFunction::onCharacterTurnStart(CCombatWindow* window, AILevelMatrix& matrix,
                                                     ICombatObject* unit)
{
    if (!IsUnitsFaction(matrix, unit))
        return;
    const AIUnitProps* props = GetAICharacterProps(*unit);
    const double strength = UnitPropsWeight(props, PathingMechanics::AlliedInfluenceValue, kUnweightedInfluenceValue);
    const double decay = UnitPropsWeight(props, PathingMechanics::AlliedInfluenceDecay, kUnweightedInfluenceDecay);
    matrix.Fill(channel, 0.0);
    const CMovementGrid* movement = GetMovementGridOf(window);
    if (!movement)
        return;
    const AIUtility::RememberingUnitBlockedPredicate blocked(*movement, GetKeptStepAnswersOf(window));
    std::vector<ICombatObject*> allies = AIFaction::GetAllies(GetMatrixFaction(matrix));
    std::erase_if(allies, [&](const ICombatObject* ally)
                  { return ally == unit || !IsUnitOnMaps(*ally, matrix) || ally->IsDown() || ally->IsOutOfAction(); });
    for (const ICombatObject* ally : allies)
    {
        const double factor =
            props ? props->weights.Get(static_cast<Faction>(GetAIFactionIndex(*ally))) : kUnweightedInfluenceValue;
        FloodFillAccumulate(matrix, ally->level, ally->tile.x, ally->tile.y, channel, blocked, factor * strength,
                            decay, kAIFloodThreshold);
    }
    for (const ICombatObject* ally : allies)
        FloodFillOverwrite(matrix, ally->level, ally->tile.x, ally->tile.y, channel, blocked, kAlliedCrowdedValue,
                           kAIOverwriteFactor, kAIOverwriteThreshold, kAlliedCrowdingRings);
}

AIEnemyLOSFunction::AIEnemyLOSFunction()
    : AITValueFunction(kAIEventFactionTurnStart, AIFaction::EnemyLOS, false, Pathing::EnemyLOS)
{
}

void AIEnemyLOSFunction::onFactionTurnStart(CCombatWindow* /*window*/, AILevelMatrix& matrix, int32_t faction)
{
    if (faction != GetMatrixFaction(matrix))
        return;
    matrix.Fill(channel, 0.0);
    for (const ICombatObject* enemy : AIFaction::GetEnemies(faction))
        if (!IsAlliedAIUnit(*enemy))
            CountUnitSeenTiles(matrix, channel, *enemy);
}

AIAlliedLOSFunction::AIAlliedLOSFunction()
    : AITValueFunction(kAIEventCharacterTurnStart, AIFaction::AlliedLOS, false, Pathing::AlliedLOS)
{
}

void AIAlliedLOSFunction::onCharacterTurnStart(CCombatWindow* /*window*/, AILevelMatrix& matrix, ICombatObject* unit)
{
    if (!IsUnitsFaction(matrix, unit))
        return;
    matrix.Fill(channel, 0.0);
    for (const ICombatObject* ally : AIFaction::GetAllies(GetMatrixFaction(matrix)))
        if (dynamic_cast<const ICharacter*>(ally) || ally->isVehicle)
            CountUnitSeenTiles(matrix, channel, *ally);
}

AINearestEnemyDistanceFunction::AINearestEnemyDistanceFunction()
    : AITValueFunction(kAIEventFactionTurnStart, AIFaction::NearestEnemy, false,
                       Pathing::NearestEnemy)
{
}

void AINearestEnemyDistanceFunction::onFactionTurnStart(CCombatWindow* window, AILevelMatrix& matrix,
                                                        int32_t /*faction*/)
{
    const CMovementGrid* movement = GetMovementGridOf(window);
    // One flood from every enemy at once gives each tile the walk to its nearest enemy, as a flood per
    // enemy keeping the smallest would.
    std::vector<KW50::TPoint> starts;
    for (const ICombatObject* enemy : AIFaction::GetEnemies(GetMatrixFaction(matrix)))
        if (!enemy->IsOutOfAction())
            starts.push_back(enemy->tile);
    const tAIMapGround ground = GetAIMapGround(movement, matrix);
    if (movement && ground == m_madeOver && starts == m_madeFrom)
        return;
    m_madeOver = ground;
    m_madeFrom = starts;
    if (movement && window && CopyFromAnotherSide(*window, matrix, ground, starts))
        return;
    // Tiles no enemy reaches are farther than any walk on the map.
    matrix.Fill(channel, static_cast<double>(matrix.GetWidth() + matrix.GetHeight()));
    if (!movement)
        return;
    const AIUtility::RememberingUnitBlockedPredicate blocked(*movement, GetKeptStepAnswersOf(window));
    // A tile keeps the fill value unless a walk shorter than it reaches the tile. An enemy's column counts
    // on every level: the distance is measured as if it stood on each of them.
    for (int32_t level = 0; level < matrix.GetLevelCount(); ++level)
        FloodFillNearerDistance(matrix, level, starts, channel, blocked, kNearestDistanceStart,
                                kNearestDistanceStep, kNearestDistanceThreshold);
}

bool AINearestEnemyDistanceFunction::CopyFromAnotherSide(const CCombatWindow& window, AILevelMatrix& matrix,
                                                         const tAIMapGround& ground,
                                                         const std::vector<KW50::TPoint>& starts) const
{
    const AIBlackboard* blackboard = window.aiBlackboard.get();
    if (!blackboard)
        return false;
    for (int32_t side = 0; side < AIBlackboard::kFactionCount; ++side)
    {
        const AIFaction* other = blackboard->GetFaction(side);
        if (!other || other == &matrix || other->GetWidth() != matrix.GetWidth() ||
            other->GetHeight() != matrix.GetHeight() || other->GetLevelCount() != matrix.GetLevelCount())
            continue;
        const auto* made = dynamic_cast<const AINearestEnemyDistanceFunction*>(other->GetFunction(channel));
        if (!made || made->m_madeOver != ground || made->m_madeFrom != starts)
            continue;
        const size_t tiles = static_cast<size_t>(matrix.GetWidth()) * matrix.GetHeight();
        for (int32_t level = 0; level < matrix.GetLevelCount(); ++level)
            std::copy_n(other->TilePlane(level, channel), tiles, matrix.TilePlane(level, channel));
        return true;
    }
    return false;
}

} // namespace Skarvelans
