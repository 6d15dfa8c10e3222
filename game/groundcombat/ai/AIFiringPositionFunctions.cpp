#include "game/groundcombat/ai/AIAttackEvaluation.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/AIFaction.h"
#include "game/groundcombat/ai/AIGlobalValues.h"
#include "game/groundcombat/ai/AIKnowledgeSystem.h"
#include "game/groundcombat/ai/AIUtility.h"
#include "game/groundcombat/ai/AIValueFunctions.h"
#include "game/groundcombat/ai/AIWeights.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/RandomIntInRange.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CWeapon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace Skarvelans
{

namespace
{

// The border sub-tiles by octant, anticlockwise from the left middle one.
constexpr std::array<tAISubTile, kAIOctantCount> kOctantSubTiles{{
    {1, 0},
    {2, 0},
    {2, 1},
    {2, 2},
    {1, 2},
    {0, 2},
    {0, 1},
    {0, 0},
}};
// π and its eighth and quarter at single precision.
constexpr float kOctantPi = 3.1415927f;
constexpr float kOctantPiEighth = 0.3926991f;
constexpr float kOctantPiQuarter = 0.7853982f;

// Enemies farther than this expose no side of a tile; nearer, a side's exposure is 1 - (q / 90)².
constexpr double kExposureReach = 90.0;
// A friendly soldier counts as 2.5 times as far as it stands; everyone else at its distance.
constexpr double kExposureFriendlyCloseness = 0.4;
constexpr double kExposureOtherCloseness = 1.0;
// The sides beside the enemy's see it at twice its distance.
constexpr double kExposureNeighbourFactor = 2.0;
// What no enemy has reached yet.
constexpr double kExposureUnset = std::numeric_limits<double>::max();

// An ambush tile that keeps its fill, and a rise not asked about yet (a largest open gain is never below 0).
constexpr double kAmbushNoValue = -1.0;
constexpr double kAmbushNotAsked = -1.0;

// The AI takes the battle map's cover value against a direction in quarters.
constexpr double kCoverScale = 4.0;
// A side's cover counts by its exposure, but never below 5 %.
constexpr double kCoverExposureShare = 0.95;
constexpr double kCoverFloorShare = 0.05;

// Shots count only at targets within this many tiles of the unit (the distance rounded up).
constexpr int32_t kShotPotentialTargetReach = 30;
// Above this draw (0 to 100) the unit thinks only of targets its side sees now.
constexpr int32_t kShotPotentialFlaggedDraw = 20;
constexpr int32_t kShotPotentialDrawHigh = 100;

constexpr int32_t kFiringPlayerFaction = static_cast<int32_t>(Faction::Skarvelans);
constexpr int32_t kFiringAlliedFaction = static_cast<int32_t>(Faction::AlliedUnits);
constexpr int32_t kFiringCivilianFaction = static_cast<int32_t>(Faction::Civilians);

double FiringTileDistance(int32_t dx, int32_t dy)
{
    return std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
}

// The neighbours of a tile that rise above it, or drop below it, in sight, with how much.
class AmbushSteps
{
public:
    void Add(int32_t x, int32_t y, double gain) { m_steps[m_count++] = {x, y, gain}; }
    // The largest gain of a neighbour the step from the tile to which is open; 0 when none is. The steps are
    // asked about from the largest gain down, and no more once one is open.
    double LargestOpen(const AIUtility::RememberingUnitBlockedPredicate& blocked, int32_t level, int32_t x,
                       int32_t y)
    {
        for (size_t taken = 0; taken < m_count; ++taken)
        {
            size_t best = taken;
            for (size_t at = taken + 1; at < m_count; ++at)
                if (m_steps[at].gain > m_steps[best].gain)
                    best = at;
            std::swap(m_steps[taken], m_steps[best]);
            const tStep& step = m_steps[taken];
            if (!blocked.IsBlocked(level, x, y, step.x, step.y, 0.0))
                return step.gain;
        }
        return 0.0;
    }

private:
    struct tStep
    {
        int32_t x;
        int32_t y;
        double gain;
    };
    std::array<tStep, kAIOctantCount> m_steps;
    size_t m_count = 0;
};

// The index (3 row + column) of a sub-tile of a tile's nine.
constexpr size_t SubTileIndex(const tAISubTile& sub)
{
    return static_cast<size_t>(AILevelMatrix::kFineCellsPerTile * sub.row + sub.column);
}

// The sub-tiles an enemy in an octant exposes, by their index: the octant's own and the two beside it
// (the one before and the one after it).
struct tExposedSubTiles
{
    size_t own;
    size_t before;
    size_t after;
};
constexpr std::array<tExposedSubTiles, kAIOctantCount> MakeExposedSubTiles()
{
    std::array<tExposedSubTiles, kAIOctantCount> exposed{};
    for (size_t octant = 0; octant < exposed.size(); ++octant)
        exposed[octant] = {SubTileIndex(kOctantSubTiles[octant]),
                           SubTileIndex(kOctantSubTiles[(octant + kAIOctantCount - 1) % kAIOctantCount]),
                           SubTileIndex(kOctantSubTiles[(octant + 1) % kAIOctantCount])};
    return exposed;
}
constexpr std::array<tExposedSubTiles, kAIOctantCount> kExposedSubTiles = MakeExposedSubTiles();

double& FiringFineCell(AILevelMatrix& matrix, int32_t level, int32_t x, int32_t y, const tAISubTile& sub,
                       int32_t channel)
{
    return matrix.FineValue(level, AILevelMatrix::kFineCellsPerTile * x + sub.column,
                            AILevelMatrix::kFineCellsPerTile * y + sub.row, channel);
}

} // namespace

tAISubTile GetAIOctantSubTile(int32_t octant)
{
    return kOctantSubTiles[static_cast<size_t>(((octant % kAIOctantCount) + kAIOctantCount) %
                                               kAIOctantCount)];
}

int32_t GetAIOctant(double dx, double dy)
{
    const double angle = std::atan2(dx, dy);
    const double turned = angle <= 0.0 ? -angle : 2.0 * static_cast<double>(kOctantPi) - angle;
    const auto octant = static_cast<int32_t>((turned + static_cast<double>(kOctantPiEighth)) /
                                             static_cast<double>(kOctantPiQuarter));
    return octant % kAIOctantCount;
}

AIAttackVectorFunction::AIAttackVectorFunction()
    : AITValueFunction(kAIEventFactionTurnStart, AIFaction::AttackVector, true, Pathing::AttackVector)
{
}

void AIAttackVectorFunction::onFactionTurnStart(CCombatWindow* window, AILevelMatrix& matrix, int32_t faction)
{
    if (faction != GetMatrixFaction(matrix))
        return;
    matrix.Fill(channel, 0.0);
    const CMovementGrid* movement = GetMovementGridOf(window);
    if (!movement)
        return;
    // The enemies that threaten, with how near each counts.
    struct tThreat
    {
        int32_t x;
        int32_t y;
        double closeness;
    };
    std::vector<tThreat> threats;
    for (const ICombatObject* enemy : AIFaction::GetEnemies(faction))
    {
        const int32_t enemyFaction = GetAIFactionIndex(*enemy);
        if (enemyFaction == kFiringCivilianFaction)
            continue;
        threats.push_back(
            {enemy->tile.x, enemy->tile.y,
             enemyFaction == kFiringAlliedFaction ? kExposureFriendlyCloseness : kExposureOtherCloseness});
    }
    const auto width = static_cast<int32_t>(matrix.GetWidth());
    const auto height = static_cast<int32_t>(matrix.GetHeight());
    // The octant of an offset is the same on every level and from every threat at that offset: each is
    // worked out once (an offset beyond the map's size, from a threat off it, every time).
    constexpr int8_t kOctantUnknown = -1;
    const int32_t offsetColumns = 2 * width + 1;
    std::vector<int8_t> octants(static_cast<size_t>(offsetColumns) * static_cast<size_t>(2 * height + 1),
                                kOctantUnknown);
    const auto octantOf = [&](int32_t dx, int32_t dy)
    {
        if (dx < -width || dx > width || dy < -height || dy > height)
            return GetAIOctant(dx, dy);
        int8_t& known = octants[static_cast<size_t>(dy + height) * static_cast<size_t>(offsetColumns) +
                                static_cast<size_t>(dx + width)];
        if (known == kOctantUnknown)
            known = static_cast<int8_t>(GetAIOctant(dx, dy));
        return static_cast<int32_t>(known);
    };
    // A tile's exposure depends on its column only (the threats are measured in the plane): it is worked out
    // once per column and written on each of its open levels: those from the column's lowest open cell up,
    // since a column is closed on a level only while no cell from the ground up to it is open.
    const int32_t levels = matrix.GetLevelCount();
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            int32_t lowestOpen = 0;
            while (lowestOpen < levels && !movement->IsCellOpen(lowestOpen, x, y))
                ++lowestOpen;
            if (lowestOpen == levels)
                continue;
            std::array<double, kAIOctantCount + 1> nearest;
            nearest.fill(kExposureUnset);
            const auto lower = [&](size_t cell, double q)
            { nearest[cell] = std::min(nearest[cell], std::min(q, kExposureReach)); };
            for (const tThreat& threat : threats)
            {
                const double distance = FiringTileDistance(threat.x - x, threat.y - y);
                if (distance > kExposureReach)
                    continue;
                const double v = distance / threat.closeness;
                const tExposedSubTiles& exposed =
                    kExposedSubTiles[static_cast<size_t>(octantOf(x - threat.x, y - threat.y))];
                lower(exposed.own, v);
                lower(exposed.before, kExposureNeighbourFactor * v);
                lower(exposed.after, kExposureNeighbourFactor * v);
            }
            std::array<double, kAIOctantCount + 1> values;
            for (size_t cell = 0; cell < values.size(); ++cell)
            {
                const double q = nearest[cell];
                const double ratio = q / kExposureReach;
                values[cell] = q == kExposureUnset ? 0.0 : 1.0 - ratio * ratio;
            }
            for (int32_t level = lowestOpen; level < levels; ++level)
            {
                double& tile = matrix.Value(level, x, y, channel);
                for (int32_t row = 0; row < AILevelMatrix::kFineCellsPerTile; ++row)
                {
                    // A row of a tile's sub-tiles lies side by side in the fine plane.
                    double* const fine = &FiringFineCell(matrix, level, x, y, {row, 0}, channel);
                    for (int32_t column = 0; column < AILevelMatrix::kFineCellsPerTile; ++column)
                    {
                        const double value =
                            values[static_cast<size_t>(AILevelMatrix::kFineCellsPerTile * row + column)];
                        fine[column] = value;
                        tile += value;
                    }
                }
            }
        }
}

AICoverFunction::AICoverFunction()
    : AITValueFunction(kAIEventFactionTurnStart, AIFaction::Cover, true, Pathing::Cover)
{
}

void AICoverFunction::onFactionTurnStart(CCombatWindow* window, AILevelMatrix& matrix, int32_t faction)
{
    RunFactionTurnStartParts(window, matrix, faction);
}

int32_t AICoverFunction::FactionTurnStartParts(const AILevelMatrix& matrix) const
{
    return std::max(matrix.GetLevelCount(), 1);
}

void AICoverFunction::RunFactionTurnStartPart(CCombatWindow* window, AILevelMatrix& matrix, int32_t faction,
                                              int32_t part)
{
    if (faction != GetMatrixFaction(matrix))
        return;
    if (part == 0)
        matrix.Fill(channel, 0.0);
    const CMovementGrid* movement = GetMovementGridOf(window);
    const CBattleMap* map = window ? window->battleMap.get() : nullptr;
    if (!movement || !map || part >= matrix.GetLevelCount())
        return;
    const auto width = static_cast<int32_t>(matrix.GetWidth());
    const auto height = static_cast<int32_t>(matrix.GetHeight());
    const int32_t level = part;
    // The whole level's cover values at once: each cell's cover objects are looked up once, not for each of
    // the nine tiles they shelter. A level off the battle map has no tile inside it.
    std::vector<std::array<int32_t, kAIOctantCount>> levelCovers;
    const bool mapped = width == map->width && height == map->height && map->GetLevelCoverValues(level, levelCovers);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            double& tile = matrix.Value(level, x, y, channel);
            tile = 0.0;
            std::array<int32_t, kAIOctantCount> covers{};
            // A tile with no cover against any direction keeps its 0 whether a unit may stand there or not:
            // the dearer tests are made only for the few that have cover.
            if (mapped)
            {
                covers = levelCovers[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
                if (std::all_of(covers.begin(), covers.end(), [](int32_t cover) { return cover == 0; }))
                    continue;
            }
            if (IsColumnClosed(*movement, level, x, y) ||
                movement->IsTargetBlocked(false, false, level, x, y, false, false, nullptr) ||
                !map->IsInside(level, x, y))
                continue;
            if (!mapped)
                map->GetCoverValues(KW50::TPoint(x, y), covers, level);
            for (int32_t direction = 0; direction < kAIOctantCount; ++direction)
            {
                const double cover = covers[static_cast<size_t>(direction)] / kCoverScale;
                if (cover == 0.0)
                    continue;
                const tAISubTile sub = GetAIOctantSubTile(direction);
                const double exposure = FiringFineCell(matrix, level, x, y, sub, AIFaction::AttackVector);
                FiringFineCell(matrix, level, x, y, sub, channel) = cover;
                tile += cover * (kCoverExposureShare * exposure + kCoverFloorShare);
            }
        }
}

AIAmbushFunction::AIAmbushFunction()
    : AITValueFunction(kAIEventFactionTurnStart, AIFaction::Ambush, false, Pathing::Ambush)
{
}

void AIAmbushFunction::onFactionTurnStart(CCombatWindow* window, AILevelMatrix& matrix, int32_t faction)
{
    RunFactionTurnStartParts(window, matrix, faction);
}

int32_t AIAmbushFunction::FactionTurnStartParts(const AILevelMatrix& matrix) const
{
    return std::max(matrix.GetLevelCount(), 1);
}

void AIAmbushFunction::RunFactionTurnStartPart(CCombatWindow* window, AILevelMatrix& matrix, int32_t faction,
                                               int32_t part)
{
    if (faction != GetMatrixFaction(matrix))
        return;
    if (part == 0)
        matrix.Fill(channel, 0.0);
    const CMovementGrid* movement = GetMovementGridOf(window);
    const AIBlackboard* blackboard = window ? window->aiBlackboard.get() : nullptr;
    if (!movement || !blackboard)
        return;
    const AIGlobalValues& global = blackboard->GetGlobalValues();
    // The steps between neighbours are the ones the floods of the other maps ask about: their kept answers
    // serve here too.
    const AIUtility::RememberingUnitBlockedPredicate blocked(*movement, GetKeptStepAnswersOf(window));
    const auto width = static_cast<int32_t>(matrix.GetWidth());
    const auto height = static_cast<int32_t>(matrix.GetHeight());
    if (part >= std::min(matrix.GetLevelCount(), global.GetLevelCount()))
        return;
    const int32_t level = part;
    // The sight values of the level, read for every tile and its neighbours.
    const double* const sightPlane = global.TilePlane(level, AIGlobalValues::Sight);
    const auto sightWidth = static_cast<size_t>(global.GetWidth());
    const auto sightAt = [&](int32_t x, int32_t y)
    { return sightPlane[static_cast<size_t>(y) * sightWidth + static_cast<size_t>(x)]; };
    // The rise is the largest of the open neighbours' rises, the drop the largest of their drops (the rise
    // counts only where the enemy does not see). A neighbour of no sight, or of the same, changes neither,
    // and once the largest of either kind that is open is found the others cannot change it: the steps are
    // asked about from the largest down, and only until the first open one.
    const auto largestOpen = [&](int32_t x, int32_t y, double sight, bool rise)
    {
        AmbushSteps steps;
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
            {
                const int32_t nx = x + dx;
                const int32_t ny = y + dy;
                if ((dx == 0 && dy == 0) || !matrix.Contains(level, nx, ny))
                    continue;
                const double neighbour = sightAt(nx, ny);
                if (neighbour == 0.0)
                    continue;
                const double gain = rise ? neighbour - sight : sight - neighbour;
                if (gain > 0.0)
                    steps.Add(nx, ny, gain);
            }
        return steps.LargestOpen(blocked, level, x, y);
    };
    // The drops and rises depend on the sight map and the ground only, so every side's map is made from the
    // same: one side's are kept for the others while both stay the same. A drop of kAmbushNoValue marks a
    // tile that keeps its fill (a closed column or a tile of no sight); a rise is asked about only for a
    // tile that some side's enemies do not see, the only ones it counts on.
    const bool keepable = global.GetWidth() == matrix.GetWidth() && global.GetHeight() == matrix.GetHeight();
    tLevelSteps made;
    tLevelSteps& steps = keepable ? StepsFor(*window, matrix, GetAIMapGround(movement, matrix), level) : made;
    const size_t tiles = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (steps.drops.size() != tiles)
    {
        if (keepable)
            steps.sight.assign(global.TilePlane(level, AIGlobalValues::Sight),
                               global.TilePlane(level, AIGlobalValues::Sight) + tiles);
        steps.rises.assign(tiles, kAmbushNotAsked);
        steps.drops.assign(tiles, kAmbushNoValue);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
            {
                if (IsColumnClosed(*movement, level, x, y))
                    continue;
                const double sight = sightAt(x, y);
                if (sight != 0.0)
                    steps.drops[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                        largestOpen(x, y, sight, false);
            }
    }
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            const double down = steps.drops[at];
            if (down == kAmbushNoValue)
                continue;
            const bool seen = matrix.Value(level, x, y, AIFaction::EnemyLOS) != 0.0;
            if (!seen && steps.rises[at] == kAmbushNotAsked)
                steps.rises[at] = largestOpen(x, y, sightAt(x, y), true);
            const double ambush = seen ? 0.0 : steps.rises[at];
            matrix.Value(level, x, y, channel) = down < ambush ? ambush : -down;
        }
}

AIAmbushFunction::tLevelSteps& AIAmbushFunction::StepsFor(const CCombatWindow& window, const AILevelMatrix& matrix,
                                                           const tAIMapGround& ground, int32_t level)
{
    if (m_stepsOver != ground || m_steps.size() != static_cast<size_t>(matrix.GetLevelCount()))
    {
        m_stepsOver = ground;
        m_steps.assign(static_cast<size_t>(matrix.GetLevelCount()), {});
    }
    const size_t tiles = static_cast<size_t>(matrix.GetWidth()) * matrix.GetHeight();
    const double* sight = window.aiBlackboard->GetGlobalValues().TilePlane(level, AIGlobalValues::Sight);
    const auto madeOverSight = [&](const tLevelSteps& steps)
    { return steps.sight.size() == tiles && std::memcmp(steps.sight.data(), sight, tiles * sizeof(double)) == 0; };
    tLevelSteps& mine = m_steps[static_cast<size_t>(level)];
    if (madeOverSight(mine))
        return mine;
    mine = {};
    for (int32_t side = 0; side < AIBlackboard::kFactionCount; ++side)
    {
        const AIFaction* other = window.aiBlackboard->GetFaction(side);
        if (!other || other == &matrix || other->GetWidth() != matrix.GetWidth() ||
            other->GetHeight() != matrix.GetHeight() || other->GetLevelCount() != matrix.GetLevelCount())
            continue;
        const auto* made = dynamic_cast<const AIAmbushFunction*>(other->GetFunction(channel));
        if (!made || made->m_stepsOver != ground || made->m_steps.size() != m_steps.size() ||
            !madeOverSight(made->m_steps[static_cast<size_t>(level)]))
            continue;
        mine = made->m_steps[static_cast<size_t>(level)];
        break;
    }
    return mine;
}

AIShotPotentialFunction::AIShotPotentialFunction()
    : AITValueFunction(kAIEventCharacterTurnStart, AIFaction::ShotPotential, false, Pathing::ShotPotential)
{
}

void AIShotPotentialFunction::onCharacterTurnStart(CCombatWindow* window, AILevelMatrix& matrix,
                                                   ICombatObject* unit)
{
    const int32_t parts = BeginCharacterTurnStart(window, matrix, unit);
    for (int32_t part = 0; part < parts; ++part)
        RunCharacterTurnStartPart(part);
}

int32_t AIShotPotentialFunction::BeginCharacterTurnStart(CCombatWindow* window, AILevelMatrix& matrix,
                                                         ICombatObject* unit)
{
    m_shooter = nullptr;
    m_targets.clear();
    if (!IsUnitsFaction(matrix, unit))
        return 0;
    matrix.Fill(channel, 0.0);
    const int32_t faction = GetMatrixFaction(matrix);
    if (faction == kFiringPlayerFaction || faction == kFiringCivilianFaction)
        return 0;
    auto* shooter = dynamic_cast<ICharacter*>(unit);
    CWeapon* weapon = shooter ? shooter->GetActiveWeapon() : nullptr;
    if (!weapon || unit->GetTypeName() == CAICharacter::kRaceRavager)
        return 0;
    AIBlackboard* blackboard = window ? window->aiBlackboard.get() : nullptr;
    if (!blackboard || !blackboard->knowledge)
        return 0;
    const auto width = static_cast<int32_t>(matrix.GetWidth());
    const auto height = static_cast<int32_t>(matrix.GetHeight());
    // Truncated; no range (a weight not given) reaches no tile, and no tile lies farther than the map's
    // width and height together.
    const double rangeWeight = GetAttackWeights(*unit).Get(Decision::EngagementRange);
    const int32_t range =
        rangeWeight < 0.0 ? -1
                          : static_cast<int32_t>(std::min(rangeWeight, static_cast<double>(width + height)));
    const int32_t draw = RandomIntInRange(window->GetRandom(), 0, kShotPotentialDrawHigh);
    std::vector<AIFactEntry*> targets;
    blackboard->knowledge->CollectKnownTargets(&IsMindControlledSighting, *unit, targets, false,
                                               draw > kShotPotentialFlaggedDraw, false,
                                               AIKnowledgeSystem::kAnyFaction);
    const bool ravager = IsRavagerAmongAliens();
    const KW50::TPoint home = unit->tile;
    for (const AIFactEntry* target : targets)
    {
        if (target->isKeyProp || !IsTargetFactValid(*target))
            continue;
        if (ravager && target->second && GetAIFactionIndex(*target->second) == kFiringCivilianFaction)
            continue;
        const KW50::TPoint point(target->x, target->y);
        if (std::ceil(FiringTileDistance(point.x - home.x, point.y - home.y)) > kShotPotentialTargetReach)
            continue;
        m_targets.push_back({target->level, point});
    }
    m_matrix = &matrix;
    m_shooter = unit;
    m_weapon = weapon;
    m_homeLevel = unit->level;
    m_home = home;
    m_range = range;
    m_rangeWeight = rangeWeight;
    m_minimum = GetMinimumAccuracy(*unit, *weapon);
    m_burst = !HasFireModeSets(*weapon);
    return static_cast<int32_t>(m_targets.size());
}

void AIShotPotentialFunction::RunCharacterTurnStartPart(int32_t part)
{
    if (!m_shooter || part < 0 || part >= static_cast<int32_t>(m_targets.size()))
        return;
    AILevelMatrix& matrix = *m_matrix;
    ICombatObject& unit = *m_shooter;
    const tTarget& target = m_targets[static_cast<size_t>(part)];
    const KW50::TPoint& point = target.tile;
    const auto width = static_cast<int32_t>(matrix.GetWidth());
    const auto height = static_cast<int32_t>(matrix.GetHeight());
    const int32_t range = m_range;
    const CCombatWindow* window = unit.combatWindow;
    const CMovementGrid* movement = window ? window->movementGrid.get() : nullptr;
    // The unit's side and race decide it, and only where the unit stands changes during the part.
    const bool smoke = unit.HasSmokeAccuracyPenalty();
    // Only where the unit stands changes during the part, so its own chance to hit may keep its lookups.
    auto* character = dynamic_cast<ICharacter*>(&unit);
    if (character)
        character->HoldAimLookups(true);
    for (int32_t level = 0; level < matrix.GetLevelCount(); ++level)
        for (int32_t y = std::max(point.y - range, 0); y <= std::min(point.y + range, height - 1); ++y)
            for (int32_t x = std::max(point.x - range, 0); x <= std::min(point.x + range, width - 1); ++x)
            {
                if (FiringTileDistance(x - m_home.x, y - m_home.y) > range)
                    continue;
                // Nobody stands on a closed cell: the estimate there gives its reason, which is below every
                // chance the tile holds, so it is not asked for.
                if (!movement || !movement->IsCellOpen(level, x, y))
                    continue;
                // The estimate reads where the shooter stands; its sprite and the grids stay as they are. The
                // map keeps the chance alone, not whom else the shot may hit.
                unit.PlaceAt(KW50::TPoint(x, y), level);
                double& value = matrix.Value(level, x, y, channel);
                // Many estimates cannot beat what the tile holds from an earlier target or reach the least
                // chance kept, and the ceiling, found without tracing the shot, tells so. Below the least
                // chance the estimate counts as 0; at or under a tile value of 0 or more it leaves the
                // value as it is, whether it counts as 0 or as itself.
                const double ceiling =
                    EvaluateShotChanceCeiling(unit, target.level, point, *m_weapon, m_burst, smoke);
                double chance = 0.0;
                if (!(ceiling < m_minimum))
                {
                    if (value >= 0.0 && ceiling <= value)
                        continue;
                    chance = EvaluateShotChanceAt(unit, target.level, point, *m_weapon, m_burst,
                                                  m_rangeWeight, smoke);
                    if (chance < m_minimum)
                        chance = 0.0;
                }
                value = std::max(value, chance);
            }
    if (character)
        character->HoldAimLookups(false);
    // The frames between the parts read where the shooter stands: it is at home again.
    unit.PlaceAt(m_home, m_homeLevel);
}

} // namespace Skarvelans
