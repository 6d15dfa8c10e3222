#pragma once

#include "game/groundcombat/ai/AITValueFunction.h"

#include "engine/foundation/TPoint.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Skarvelans
{

class AILevelMatrix;
class CCombatWindow;
class CMovementGrid;
class CWeapon;
class ICombatObject;
namespace AIUtility
{
class FloodFillPredicate;
class StepAnswers;
}

// The value function of a channel of a side's maps (an AIFaction's 15 channels) or of the side-independent
// maps (the global values' 2 channels); null for a channel that has no function and stays 0.
std::unique_ptr<AITValueFunction> CreateFactionFunction(int32_t channel);
std::unique_ptr<AITValueFunction> CreateGlobalFunction(int32_t channel);

// --- What the value functions share ---
// Overwrite floods carry their value unchanged over their rings and never stop for it.
inline constexpr double kAIOverwriteFactor = 1.0;
inline constexpr double kAIOverwriteThreshold = -10.0;
// Floods that decay end where their value falls below this.
inline constexpr double kAIFloodThreshold = 0.01;
inline constexpr int32_t kAINoRingLimit = -1;
// The faction index of a side's maps; -1 for the global values.
int32_t GetMatrixFaction(const AILevelMatrix& matrix);
// Whether the unit's level is one of the matrix's (and so its floods have somewhere to go).
bool IsUnitOnMaps(const ICombatObject& unit, const AILevelMatrix& matrix);
// Whether a map computed for the acting unit's side belongs to that side: the others do nothing, not even
// their fill.
bool IsUnitsFaction(const AILevelMatrix& matrix, const ICombatObject* unit);
// The window's movement grid; null without a window or grid.
const CMovementGrid* GetMovementGridOf(const CCombatWindow* window);
// The step answers the window's blackboard keeps for the value maps' floods; null without a window or
// blackboard.
AIUtility::StepAnswers* GetKeptStepAnswersOf(const CCombatWindow* window);
// What a map that is made again only when its inputs change was made over: the movement grid (null when
// none), the grid's terrain stamp and the matrix's levels. A map whose floods ask the grid is stale when
// any of them differs.
struct tAIMapGround
{
    const CMovementGrid* grid = nullptr;
    uint64_t terrainStamp = 0;
    int32_t levels = 0;
    bool operator==(const tAIMapGround&) const = default;
};
tAIMapGround GetAIMapGround(const CMovementGrid* grid, const AILevelMatrix& matrix);

// --- The border sub-tiles of a tile, by octant ---
inline constexpr int32_t kAIOctantCount = 8;
// A sub-tile of a tile: the fine cell (3y + row, 3x + column).
struct tAISubTile
{
    int32_t row = 0;
    int32_t column = 0;
};
// The border sub-tile of the octant (taken modulo 8).
tAISubTile GetAIOctantSubTile(int32_t octant);
// The octant 0..7 of the vector: from the angle of atan2(dx, dy) (dx first), turned to run from 0 to 2π,
// in eighths of a turn centred on the octants; π and its fractions at single precision, as the AI's maps
// have always had them.
int32_t GetAIOctant(double dx, double dy);

// Hazards on the ground: -1 for each fire and -0.01 for each smoke cloud in a tile.
class AIEnvironmentFunction : public AITValueFunction
{
public:
    AIEnvironmentFunction();
    void onFactionTurnStart(CCombatWindow* window, AILevelMatrix& matrix, int32_t faction) override;
};

// How far one sees from each tile: the sub-tiles that 240 rays from the tile's centre cross before they
// meet an opaque sub-tile, the grid's edge or their target 30 tiles away. The dearest map; it is made
// only when the map is made or loaded.
class AISightFunction : public AITValueFunction
{
public:
    AISightFunction();
    void onMapAlteration(CCombatWindow* window, AILevelMatrix& matrix, int32_t a, int32_t b, int32_t c) override;
};

// How exposed each side of a tile is to the enemies: on the border sub-tile towards each enemy within 90
// tiles (and, at twice the distance, the sub-tiles beside it) 1 - (distance / 90)², from the nearest; the
// tile sums its sub-tiles. Friendly soldiers count as 2.5 times as far, civilians not at all.
class AIAttackVectorFunction : public AITValueFunction
{
public:
    AIAttackVectorFunction();
    void onFactionTurnStart(CCombatWindow* window, AILevelMatrix& matrix, int32_t faction) override;
};

// The cover of each tile a unit can stand on, against each of the eight directions, on the border
// sub-tile of that direction (a quarter of the battle map's cover value); the tile sums it weighted by the
// exposure of that side, with a floor of 5 % for unexposed sides. Made after the attack-vector map.
class AICoverFunction : public AITValueFunction
{
public:
    AICoverFunction();
    void onFactionTurnStart(CCombatWindow* window, AILevelMatrix& matrix, int32_t faction) override;
    // A level a part; the first also clears the map.
    int32_t FactionTurnStartParts(const AILevelMatrix& matrix) const override;
    void RunFactionTurnStartPart(CCombatWindow* window, AILevelMatrix& matrix, int32_t faction,
                                 int32_t part) override;
};

// Dark places next to light, out of the enemies' sight: positive where a tile unseen by the enemies looks
// out less far than a neighbour does, negative where it looks out farther than its neighbours.
class AIAmbushFunction : public AITValueFunction
{
public:
    AIAmbushFunction();
    void onFactionTurnStart(CCombatWindow* window, AILevelMatrix& matrix, int32_t faction) override;
    // A level a part; the first also clears the map.
    int32_t FactionTurnStartParts(const AILevelMatrix& matrix) const override;
    void RunFactionTurnStartPart(CCombatWindow* window, AILevelMatrix& matrix, int32_t faction,
                                 int32_t part) override;

private:
    // What a level's ambush values take from the sight map and the ground alone, the same for every side:
    // per tile the largest open drop and rise to a neighbour (kept only for the tiles asked about), made
    // over the sight plane kept with them.
    struct tLevelSteps
    {
        std::vector<double> sight;
        std::vector<double> rises;
        std::vector<double> drops;
    };
    // The level's steps over the ground and sight plane as they are: those kept, else another side's made
    // over the same, else none (empty) to be made.
    tLevelSteps& StepsFor(const CCombatWindow& window, const AILevelMatrix& matrix, const tAIMapGround& ground,
                          int32_t level);

    tAIMapGround m_stepsOver;
    std::vector<tLevelSteps> m_steps;
};

// The best hit chance the acting unit would have with its hand weapon from each tile within its
// engagement range of a target its side knows this turn (chances below its minimum count 0). The unit is
// set on each tile for the estimate and put back on its own. Only the sides that shoot (aliens and
// friendly soldiers) make it.
// The map is made a target a part: the start fills it and picks the targets, each part maps one target.
class AIShotPotentialFunction : public AITValueFunction
{
public:
    AIShotPotentialFunction();
    void onCharacterTurnStart(CCombatWindow* window, AILevelMatrix& matrix, ICombatObject* unit) override;
    int32_t BeginCharacterTurnStart(CCombatWindow* window, AILevelMatrix& matrix,
                                    ICombatObject* unit) override;
    void RunCharacterTurnStartPart(int32_t part) override;

private:
    // A target's tile, kept by value: the facts it was read from may move before its part runs.
    struct tTarget
    {
        int32_t level = 0;
        KW50::TPoint tile;
    };
    // What the start chose for the parts: the map, the shooter, where it stands, its weapon, engagement
    // range (in whole tiles, and as its weight has it) and least chance, and the targets; no shooter when no
    // part follows.
    AILevelMatrix* m_matrix = nullptr;
    ICombatObject* m_shooter = nullptr;
    CWeapon* m_weapon = nullptr;
    int32_t m_homeLevel = 0;
    KW50::TPoint m_home;
    int32_t m_range = 0;
    double m_rangeWeight = 0.0;
    double m_minimum = 0.0;
    bool m_burst = false;
    std::vector<tTarget> m_targets;
};

// How many enemies of the side see each tile (the allied sides' own soldiers not counted against it).
class AIEnemyLOSFunction : public AITValueFunction
{
public:
    AIEnemyLOSFunction();
    void onFactionTurnStart(CCombatWindow* window, AILevelMatrix& matrix, int32_t faction) override;
};

// How many units of the acting unit's side and its allies see each tile.
class AIAlliedLOSFunction : public AITValueFunction
{
public:
    AIAlliedLOSFunction();
    void onCharacterTurnStart(CCombatWindow* window, AILevelMatrix& matrix, ICombatObject* unit) override;
};

// Places the acting unit's side fears: where its own fell (aliens only) and around every standing enemy
// (unless the unit is a Ravager, which fears nothing).
class AITrepidationFunction : public AITValueFunction
{
public:
    AITrepidationFunction();
    void onCharacterTurnStart(CCombatWindow* window, AILevelMatrix& matrix, ICombatObject* unit) override;
};

// The threat the enemies project, each the stronger the more spread out the enemies stand, decaying in
// straight steps; a tile keeps the strongest. The map is made again only when a flood would differ (an
// enemy's place or strength for the acting unit, the decay), or the movement grid, its terrain or the
// levels changed since it was last made: nothing else writes its channel. Units of one kind acting one
// after another while the enemies stand still share one map.
class AIEnemyInfluenceFunction : public AITValueFunction
{
public:
    AIEnemyInfluenceFunction();
    void onCharacterTurnStart(CCombatWindow* window, AILevelMatrix& matrix, ICombatObject* unit) override;

private:
    // One enemy's flood: where it starts and the value it starts with.
    struct tThreatFlood
    {
        int32_t level = 0;
        KW50::TPoint tile;
        double value = 0.0;
        bool operator==(const tThreatFlood&) const = default;
    };
    // What the map was last made from; no grid when it was not made from one.
    tAIMapGround m_madeOver;
    double m_madeDecay = 0.0;
    std::vector<tThreatFlood> m_madeFrom;
};

// The support of the acting unit's allies, summed, with the tiles next to each ally marked -1 so that the
// side does not crowd.
class AIAlliedInfluenceFunction : public AITValueFunction
{
public:
    AIAlliedInfluenceFunction();
    void onCharacterTurnStart(CCombatWindow* window, AILevelMatrix& matrix, ICombatObject* unit) override;
};

// How long ago the side looked at each tile: 0 just looked at, rising by 0.025 a turn to 1. It keeps the
// channel's range itself, so the range is right between refreshes.
class AIProbabilisticSearchFunction : public AITValueFunction
{
public:
    AIProbabilisticSearchFunction();
    void onFactionTurnStart(CCombatWindow* window, AILevelMatrix& matrix, int32_t faction) override;
    void onMove(CCombatWindow* window, AILevelMatrix& matrix, ICombatObject* unit, int32_t fromLevel,
                int32_t fromX, int32_t fromY, int32_t toLevel, int32_t toX, int32_t toY) override;
};

// Where the acting unit's side wants to go: the battle's goal tiles, its dropship, its attack requests'
// targets and, in a base defence, the base's key props.
class AIGoalFunction : public AITValueFunction
{
public:
    AIGoalFunction();
    void onCharacterTurnStart(CCombatWindow* window, AILevelMatrix& matrix, ICombatObject* unit) override;

private:
    // One attack request's floods: the target's place and the strength of its pull.
    struct tRequestFlood
    {
        int32_t level = 0;
        KW50::TPoint tile;
        double value = 0.0;
        bool operator==(const tRequestFlood&) const = default;
    };
    // The aliens' attack requests pull towards their targets. Their floods are the same for every unit of
    // the side while the targets stand still, so the planes they leave are kept and put back when the
    // floods, the movement grid, its terrain and the levels are what they were made from.
    void WriteAttackRequestGoals(CCombatWindow& window, AILevelMatrix& matrix,
                                 const AIUtility::FloodFillPredicate& blocked);

    tAIMapGround m_requestsOver;
    std::vector<tRequestFlood> m_requestsFrom;
    // The channel's tile planes, level after level, as the request floods left them.
    std::vector<double> m_requestPlanes;
};

// The walking distance in rings from each tile to the nearest enemy; width + height where none reaches.
// The map is made again only when the enemies' tiles, the movement grid or its terrain changed since it
// was last made: nothing else writes its channel. The sides whose enemies are the same units (every side
// but the aliens has the aliens for enemies) would make the same map: one copies it from another side's
// that was made from the same tiles over the same ground.
class AINearestEnemyDistanceFunction : public AITValueFunction
{
public:
    AINearestEnemyDistanceFunction();
    void onFactionTurnStart(CCombatWindow* window, AILevelMatrix& matrix, int32_t faction) override;

private:
    // Copies the map of another side of the window's blackboard that was made from these tiles over this
    // ground; false when no side's was.
    bool CopyFromAnotherSide(const CCombatWindow& window, AILevelMatrix& matrix, const tAIMapGround& ground,
                             const std::vector<KW50::TPoint>& starts) const;

    // What the map was last made from; no grid when it was not made from one.
    tAIMapGround m_madeOver;
    std::vector<KW50::TPoint> m_madeFrom;
};

// The weighted sum of every map for the acting unit, which its movement minimises; made last of the
// unit's turn-start maps.
class AITotalFunction : public AITValueFunction
{
public:
    AITotalFunction();
    void onCharacterTurnStart(CCombatWindow* window, AILevelMatrix& matrix, ICombatObject* unit) override;
};

} // namespace Skarvelans
