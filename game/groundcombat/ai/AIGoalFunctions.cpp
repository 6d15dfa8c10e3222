#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/AIFaction.h"
#include "game/groundcombat/ai/AIFloodFill.h"
#include "game/groundcombat/ai/AIKnowledgeSystem.h"
#include "game/groundcombat/ai/AIUtility.h"
#include "game/groundcombat/ai/AIValueFunctions.h"
#include "game/groundcombat/ai/AIWeights.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/ICharacter.h"

#include <algorithm>
#include <vector>

namespace Skarvelans
{

namespace
{

constexpr int32_t kGoalAlliedFaction = static_cast<int32_t>(Faction::AlliedUnits);
constexpr int32_t kGoalCivilianFaction = static_cast<int32_t>(Faction::Civilians);
constexpr int32_t kGoalAlienFaction = static_cast<int32_t>(Faction::Aliens);
// The battle kind that is the defence of one of the player's bases.
// Friendly sides flee the goal tiles (which the aliens make for) towards their dropship.
constexpr double kGoalAvoided = -20.0;
constexpr double kGoalDropship = 20.0;
// The tiles around an attack request's target or a key prop, where the side should not stand itself.
constexpr double kGoalCrowded = -1.0;
constexpr int32_t kGoalTargetRings = 4;
constexpr int32_t kGoalKeyPropRings = 3;
// Aliens in a base defence head for the base's goal tiles.
constexpr double kGoalBaseTarget = 10.0;
// The pull of a defensive unit's first goal tiles and of the command tiles, before the level's preference.
constexpr double kGoalDefendedBase = 20.0;
constexpr double kGoalCommandBase = 10.0;
// How far a goal tile spreads its pull, unchanged, when the unit expands from it.
constexpr int32_t kGoalExpansionRings = 6;
constexpr double kGoalExpansionFactor = 1.0;
// An attack request's pull decays in single-precision steps.
constexpr float kGoalTargetDecay = 0.95f;
// A teleporting alien in a base defence reaches the goal tiles anyway.
constexpr const char* kGoalTeleportAbility = "Teleportation";
// Attack requests of the aliens' units, as the hit handling writes them.
constexpr int32_t kGoalAttackRequestFlag = 4;

// The search value rises by this each turn start of the side, in single precision, so that a tile comes
// back to 1 after exactly 40 turns.
constexpr float kSearchStaleness = 0.025f;
constexpr double kSearchMaximum = 1.0;
// What a unit's look leaves on the tiles around it, and on its own tile.
constexpr double kSearchNearValue = 0.05;
constexpr double kSearchLookedAt = 0.0;
constexpr double kSearchFactor = 1.0;

// A fall fact's fear decays in single-precision steps over three rings; standing enemies make their own
// tile and two rings around it fully feared.
constexpr double kFearFallen = 1.0;
constexpr float kFearDecay = 0.95f;
constexpr int32_t kFearRings = 3;
constexpr double kFearEnemy = 1.0;

// The value a tile of the total holds while its own weighted sum is made.
constexpr double kTotalOwnTileValue = 0.00000001;

void SetGoalTile(AILevelMatrix& matrix, int32_t channel, const CCombatWindow::tLevelTile& tile, double value)
{
    if (matrix.Contains(tile.level, tile.x, tile.y))
        matrix.Value(tile.level, tile.x, tile.y, channel) = value;
}

// The goal tiles of a list get their pull, each from the level's preference; with expand, those of level 0
// spread it over the rings around them.
void PullToGoalTiles(AILevelMatrix& matrix, int32_t channel, const std::vector<CCombatWindow::tLevelTile>& tiles,
                     double base, double levelSign, double floorPreference, bool expand,
                     const AIUtility::FloodFillPredicate& blocked)
{
    for (const CCombatWindow::tLevelTile& tile : tiles)
    {
        const double pull = base + levelSign * (tile.level + 1) * floorPreference;
        SetGoalTile(matrix, channel, tile, pull);
        if (expand && tile.level == 0)
            FloodFillMax(matrix, tile.level, tile.x, tile.y, channel, blocked, static_cast<float>(pull),
                         kGoalExpansionFactor, kAIFloodThreshold, kGoalExpansionRings, true);
    }
}

// Friendly sides outside a base defence: away from the goal tiles, to the dropship's area of level 0.
void WriteFriendlyGoals(AILevelMatrix& matrix, int32_t channel, const CCombatWindow& window)
{
    for (const CCombatWindow::tLevelTile& tile : window.targetTiles)
        SetGoalTile(matrix, channel, tile, kGoalAvoided);
    if (matrix.GetLevelCount() == 0)
        return;
    const auto& area = window.dropshipArea;
    const int32_t left = std::max<int32_t>(area[0], 0);
    const int32_t top = std::max<int32_t>(area[1], 0);
    const int32_t right = std::min<int32_t>(area[0] + area[2], static_cast<int32_t>(matrix.GetWidth()));
    const int32_t bottom = std::min<int32_t>(area[1] + area[3], static_cast<int32_t>(matrix.GetHeight()));
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            matrix.Value(0, x, y, channel) = kGoalDropship;
}

// Attackers in a base defence keep off the tiles around the base's standing key props and, unless they
// teleport, head for the goal tiles.
void WriteBaseAssaultGoals(AILevelMatrix& matrix, int32_t channel, const CCombatWindow& window,
                           const ICombatObject& unit, const AIUtility::FloodFillPredicate& blocked)
{
    for (const std::shared_ptr<CTileSprite>& prop : window.keyPropSprites)
        if (prop && prop->hitPoints > 0)
            FloodFillOverwrite(matrix, prop->level, prop->tile.x, prop->tile.y, channel, blocked, kGoalCrowded,
                               kAIOverwriteFactor, kAIOverwriteThreshold, kGoalKeyPropRings);
    const auto* character = dynamic_cast<const ICharacter*>(&unit);
    if (character && character->HasAbility(KW50::str(kGoalTeleportAbility)))
        return;
    for (const CCombatWindow::tLevelTile& tile : window.targetTiles)
        SetGoalTile(matrix, channel, tile, kGoalBaseTarget);
}

} // namespace

AIGoalFunction::AIGoalFunction()
    : AITValueFunction(kAIEventCharacterTurnStart, AIFaction::Goal, false, Pathing::Goal)
{
}

// The aliens are drawn to the targets of their attack requests, but not onto the tiles next to them.
void AIGoalFunction::WriteAttackRequestGoals(AILevelMatrix& matrix, const AIKnowledgeSystem& knowledge,
                                             const CMovementGrid& movement,
                                             const AIUtility::FloodFillPredicate& blocked)
{
    std::vector<tRequestFlood> floods;
    for (const auto& fact : knowledge.facts[static_cast<size_t>(kGoalAlienFaction)])
    {
        const ICombatObject* target = fact.second;
        if (fact.kind != AIKnowledgeSystem::kFactAttackRequest || (fact.value & kGoalAttackRequestFlag) == 0 ||
            !target || target->IsOutOfAction() || !IsUnitOnMaps(*target, matrix))
            continue;
        floods.push_back({target->level, target->tile, FactionInfluenceFactor(GetAIFactionIndex(*target))});
    }
    if (floods.empty())
        return;
    const tAIMapGround ground = GetAIMapGround(&movement, matrix);
    const size_t tiles = static_cast<size_t>(matrix.GetWidth()) * static_cast<size_t>(matrix.GetHeight());
    const auto levels = static_cast<size_t>(matrix.GetLevelCount());
    if (ground == m_requestsOver && floods == m_requestsFrom)
    {
        for (size_t level = 0; level < levels; ++level)
            std::copy_n(m_requestsMade.data() + level * tiles, tiles,
                        matrix.TilePlane(static_cast<int32_t>(level), channel));
        return;
    }
    for (const tRequestFlood& flood : floods)
    {
        FloodFillMax(matrix, flood.level, flood.tile.x, flood.tile.y, channel, blocked, flood.value,
                     kGoalTargetDecay, kAIFloodThreshold, kAINoRingLimit, true);
        FloodFillOverwrite(matrix, flood.level, flood.tile.x, flood.tile.y, channel, blocked, kGoalCrowded,
                           kAIOverwriteFactor, kAIOverwriteThreshold, kGoalTargetRings);
    }
    m_requestsOver = ground;
    m_requestsFrom = std::move(floods);
    m_requestsMade.resize(levels * tiles);
    for (size_t level = 0; level < levels; ++level)
    {
        const AILevelMatrix& made = matrix;
        std::copy_n(made.TilePlane(static_cast<int32_t>(level), channel), tiles,
                    m_requestsMade.data() + level * tiles);
    }
}

void AIGoalFunction::onCharacterTurnStart(CCombatWindow* window, AILevelMatrix& matrix, ICombatObject* unit)
{
    if (!IsUnitsFaction(matrix, unit))
        return;
    matrix.Fill(channel, 0.0);
    const CMovementGrid* movement = GetMovementGridOf(window);
    if (!movement)
        return;
    const AIUtility::RememberingUnitBlockedPredicate blocked(*movement, GetKeptStepAnswersOf(window));
    const int32_t faction = GetMatrixFaction(matrix);
    const AIWeights weights = BuildUnitWeights(*unit);
    const double chance = weights.Get(Decision::ChanceForExpansionFromGoalTiles);
    const double floorPreference = weights.Get(PathingMechanics::FloorPreference);
    const CAIControl* ai = CAIControl::GetInstance();
    const int32_t role = ai ? ai->GetAIRole(*unit) : CAIControl::kRoleOther;
    const bool baseDefence = window->tilesetIndex == kTilesetPlayerBase;

    if ((faction == kGoalAlliedFaction || faction == kGoalCivilianFaction) && !baseDefence)
    {
        WriteFriendlyGoals(matrix, channel, *window);
        return;
    }
    if (faction == kGoalAlienFaction && window->aiBlackboard && window->aiBlackboard->knowledge)
        WriteAttackRequestGoals(matrix, *window->aiBlackboard->knowledge, *movement, blocked);
    const bool command = role == CAIControl::kRoleCommand;
    if (role != CAIControl::kRoleDefensive && !command)
    {
        if (baseDefence)
            WriteBaseAssaultGoals(matrix, channel, *window, *unit, blocked);
        return;
    }
    if (baseDefence)
        return;
    const bool expand = window->GetRandom().NextFloat() < chance;
    if (!command)
        PullToGoalTiles(matrix, channel, window->targetTiles, kGoalDefendedBase, 1.0, floorPreference, expand,
                        blocked);
    if (command || window->tilesetIndex == kTilesetAlienBase || window->tilesetIndex == kTilesetFinalMission)
        PullToGoalTiles(matrix, channel, window->commandRoomTiles, kGoalCommandBase, -1.0, floorPreference, expand,
                        blocked);
}

AIProbabilisticSearchFunction::AIProbabilisticSearchFunction()
    : AITValueFunction(kAIEventFactionTurnStart | kAIEventMove, AIFaction::ProbabilisticSearch, false,
                       Pathing::ProbabilisticSearch, kSearchMaximum)
{
}

void AIProbabilisticSearchFunction::onFactionTurnStart(CCombatWindow* window, AILevelMatrix& matrix,
                                                       int32_t faction)
{
    if (faction != GetMatrixFaction(matrix))
        return;
    double low = matrix.GetRangeMin(channel);
    double high = matrix.GetRangeMax(channel);
    for (int32_t level = 0; level < matrix.GetLevelCount(); ++level)
        for (int32_t y = 0; y < static_cast<int32_t>(matrix.GetHeight()); ++y)
            for (int32_t x = 0; x < static_cast<int32_t>(matrix.GetWidth()); ++x)
            {
                double& value = matrix.Value(level, x, y, channel);
                value = std::min(value + kSearchStaleness, kSearchMaximum);
                low = std::min(low, value);
                high = std::max(high, value);
            }
    const CMovementGrid* movement = GetMovementGridOf(window);
    if (movement)
    {
        const AIUtility::RememberingUnitBlockedPredicate blocked(*movement, GetKeptStepAnswersOf(window));
        for (const ICombatObject* ally : AIFaction::GetAllies(faction))
        {
            // Only characters look around. A vehicle among them is passed over: it must not end the pass,
            // which would leave the later units' tiles stale and the range short of the values just raised.
            if (!dynamic_cast<const ICharacter*>(ally) || !IsUnitOnMaps(*ally, matrix))
                continue;
            FloodFillSearch(matrix, ally->level, ally->tile.x, ally->tile.y, channel, blocked, kSearchNearValue,
                            kSearchFactor, kAIFloodThreshold, low, high);
            if (matrix.Contains(ally->level, ally->tile.x, ally->tile.y))
                matrix.Value(ally->level, ally->tile.x, ally->tile.y, channel) = kSearchLookedAt;
        }
    }
    matrix.SetRange(channel, std::min(low, kSearchLookedAt), high);
}

void AIProbabilisticSearchFunction::onMove(CCombatWindow* window, AILevelMatrix& matrix, ICombatObject* unit,
                                           int32_t /*fromLevel*/, int32_t /*fromX*/, int32_t /*fromY*/,
                                           int32_t toLevel, int32_t toX, int32_t toY)
{
    const CMovementGrid* movement = GetMovementGridOf(window);
    if (!IsUnitsFaction(matrix, unit) || !movement)
        return;
    double low = matrix.GetRangeMin(channel);
    double high = matrix.GetRangeMax(channel);
    const AIUtility::UnitBlockedPredicate blocked(*movement);
    FloodFillSearch(matrix, toLevel, toX, toY, channel, blocked, kSearchNearValue, kSearchFactor, kAIFloodThreshold,
                    low, high);
    if (matrix.Contains(toLevel, toX, toY))
        matrix.Value(toLevel, toX, toY, channel) = kSearchLookedAt;
    matrix.SetRange(channel, std::min(low, kSearchLookedAt), high);
}

AITrepidationFunction::AITrepidationFunction()
    : AITValueFunction(kAIEventCharacterTurnStart, AIFaction::Trepidation, false,
                       Pathing::Trepidation)
{
}

void AITrepidationFunction::onCharacterTurnStart(CCombatWindow* window, AILevelMatrix& matrix, ICombatObject* unit)
{
    if (!IsUnitsFaction(matrix, unit))
        return;
    matrix.Fill(channel, 0.0);
    const CMovementGrid* movement = GetMovementGridOf(window);
    if (!movement)
        return;
    const AIUtility::RememberingUnitBlockedPredicate blocked(*movement, GetKeptStepAnswersOf(window));
    const int32_t faction = GetMatrixFaction(matrix);
    if (faction == kGoalAlienFaction && window->aiBlackboard && window->aiBlackboard->knowledge)
        for (const auto& fact : window->aiBlackboard->knowledge->facts[static_cast<size_t>(faction)])
        {
            const ICombatObject* fallen = fact.first;
            if (fact.kind == AIKnowledgeSystem::kFactUnitFall && fact.flag == 1 && fallen &&
                IsUnitOnMaps(*fallen, matrix))
                FloodFillMax(matrix, fallen->level, fallen->tile.x, fallen->tile.y, channel, blocked, kFearFallen,
                             kFearDecay, kAIOverwriteThreshold, kFearRings, true);
        }
    if (unit->GetTypeName() == CAICharacter::kRaceRavager)
        return;
    for (const ICombatObject* enemy : AIFaction::GetEnemies(faction))
        if (IsUnitOnMaps(*enemy, matrix) && !enemy->IsDown() && !enemy->IsOutOfAction())
            FloodFillOverwrite(matrix, enemy->level, enemy->tile.x, enemy->tile.y, channel, blocked, kFearEnemy,
                               kAIOverwriteFactor, kAIOverwriteThreshold, kFearRings);
}

AITotalFunction::AITotalFunction()
    : AITValueFunction(kAIEventCharacterTurnStart, AIFaction::Total, false, Pathing::Total)
{
}

void AITotalFunction::onCharacterTurnStart(CCombatWindow* window, AILevelMatrix& matrix, ICombatObject* unit)
{
    if (!IsUnitsFaction(matrix, unit))
        return;
    matrix.Fill(channel, 0.0);
    const AIBlackboard* blackboard = window ? window->aiBlackboard.get() : nullptr;
    if (!blackboard)
        return;
    const AIWeights weights = BuildUnitWeights(*unit);
    // Writing the tiles sets no range, so the terms hold for every tile.
    const AIBlackboard::tTileValueTerms terms = blackboard->GetTileValueTerms(GetAIFactionIndex(*unit), weights);
    // Each tile's sum reads the total too: the tile being summed holds a token value meanwhile, and each
    // sum reads its own tile only, so the level's sums can be made together with the token in every tile.
    std::vector<double> sums;
    bool summed = terms.side == &matrix;
    for (int32_t level = 0; summed && level < matrix.GetLevelCount(); ++level)
    {
        summed = blackboard->GetLevelTileValues(level, terms, channel, kTotalOwnTileValue, sums);
        if (!summed)
            break;
        const double* sum = sums.data();
        for (int32_t y = 0; y < static_cast<int32_t>(matrix.GetHeight()); ++y)
            for (int32_t x = 0; x < static_cast<int32_t>(matrix.GetWidth()); ++x, ++sum)
                matrix.Value(level, x, y, channel) = *sum;
    }
    if (summed)
        return;
    for (int32_t level = 0; level < matrix.GetLevelCount(); ++level)
        for (int32_t y = 0; y < static_cast<int32_t>(matrix.GetHeight()); ++y)
            for (int32_t x = 0; x < static_cast<int32_t>(matrix.GetWidth()); ++x)
            {
                double& value = matrix.Value(level, x, y, channel);
                value = kTotalOwnTileValue;
                value = blackboard->GetTileValue(level, x, y, terms);
            }
}

} // namespace Skarvelans
