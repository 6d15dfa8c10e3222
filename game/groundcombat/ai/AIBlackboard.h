#pragma once

#include "game/groundcombat/ai/AIFaction.h"
#include "game/groundcombat/ai/AIGlobalValues.h"
#include "game/groundcombat/ai/AIKnowledgeSystem.h"
#include "game/groundcombat/ai/AITEvents.h"
#include "game/groundcombat/ai/AIUtility.h"
#include "game/groundcombat/controller/Singleton.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Skarvelans
{

class CCombatWindow;
class ICombatObject;
class Math;
struct AIWeightTables;

// The AI's shared picture of a battle, made with the combat window's battle structures: the value maps of
// the four sides and the side-independent ones, kept the size of the battle map, the facts each side has
// learnt, and the battle's random source for the AI (the Math instance, made and deleted here). Every
// world event first updates the facts it concerns, then reaches the four sides' maps in faction order and
// the side-independent maps last. Value functions reach it through the combat window's aiBlackboard (or
// GetInstance) and read the maps with GetFaction and GetGlobalValues. Main thread (the loader thread while
// a battle is built).
class AIBlackboard : public AITEvents, public Singleton<AIBlackboard>
{
public:
    static constexpr int32_t kFactionCount = AIKnowledgeSystem::kFactionCount;

    // A blackboard of no map size with the given store, for tests that watch the store.
    explicit AIBlackboard(std::unique_ptr<AIKnowledgeSystem> store);
    // The blackboard of a battle map of the size in tiles, with no level yet; without a store given it
    // keeps an empty knowledge store of its own.
    AIBlackboard(int32_t mapWidth, int32_t mapHeight, std::unique_ptr<AIKnowledgeSystem> store = nullptr);
    virtual ~AIBlackboard();

    // The battle map gained a level: map assembly and the battle load call it once per level, in order.
    virtual void AddLevel();
    // Refreshes the stored ranges of every channel of the four sides, then of the side-independent maps.
    void RefreshRanges();

    // The weighted value of a tile for a side, which the AI's movement makes as small as it can: each
    // channel of the side-independent maps and of the side's maps normalised by its last refreshed range
    // (a flat channel counts its minimum) and weighted by the pathing weights, plus level × the
    // FloorPreference weight. 0 for a tile or faction off the maps.
    double GetTileValue(int32_t level, int32_t x, int32_t y, int32_t faction, const AIWeightTables& weights) const;
    // GetTileValue's weight and range of each channel for a side and a set of weights, looked up once for the
    // sums of many tiles; they hold while no range of the maps is set or refreshed.
    struct tChannelTerm
    {
        double weight = 0.0;
        double minimum = 0.0;
        double maximum = 0.0;
    };
    struct tTileValueTerms
    {
        const AIFaction* side = nullptr;
        std::array<tChannelTerm, AIGlobalValues::ChannelCount> global{};
        std::array<tChannelTerm, AIFaction::ChannelCount> sideChannels{};
        double floorWeight = 0.0;
    };
    tTileValueTerms GetTileValueTerms(int32_t faction, const AIWeightTables& weights) const;
    // GetTileValue with the terms looked up before.
    double GetTileValue(int32_t level, int32_t x, int32_t y, const tTileValueTerms& terms) const;
    // GetTileValue of every tile of the level at once, indexed y × width + x, as if the side's held channel
    // held the value in every tile: each sum takes its terms in GetTileValue's order, channel plane by
    // channel plane. False, with the sums untouched, when the level is not on both maps or they differ in size.
    bool GetLevelTileValues(int32_t level, const tTileValueTerms& terms, int32_t heldChannel, double heldValue,
                            std::vector<double>& sums) const;
    // The aliens' cover value of a sub-tile of a tile (column and row 0..2), normalised like GetTileValue.
    double GetNormalisedAlienCover(int32_t x, int32_t y, int32_t level, int32_t subColumn, int32_t subRow) const;

    // The maps of the faction index (null outside 0..3), of the unit's faction, and the side-independent
    // maps.
    AIFaction* GetFaction(int32_t faction) const;
    AIFaction* GetFactionOf(const ICombatObject& unit) const;
    AIGlobalValues& GetGlobalValues() const { return *m_globalValues; }
    Math& GetMath() const { return *m_math; }

    // The turn events update the facts first: a side's turn start stamps and expires its facts and
    // refreshes what every AI unit perceives; a unit's turn start and end refresh what that unit perceives.
    void onFactionTurnStart(CCombatWindow* window, int32_t faction) override;
    // The side's turn start in steps, one per tick, so that no frame makes all its maps: the steps run in
    // order from 0 do the whole of onFactionTurnStart in its order. Each other side's maps are one step,
    // each part of a map of the starting side is one (most maps have a single part), the side-independent
    // maps are the last, and the facts go with the first. Whether more steps follow the one that ran. The
    // maps are read only after the last step.
    bool RunFactionTurnStartStep(CCombatWindow* window, int32_t faction, int32_t step);
    void onCharacterTurnStart(CCombatWindow* window, ICombatObject* unit) override;
    // The unit's turn start in steps, one per tick, so that no frame makes a map that comes in parts whole:
    // the steps run in order from 0 do the whole of onCharacterTurnStart in its order. Each part of such a
    // map ends a step; the facts and the maps before the first part go with the first, the maps after the
    // last part with the step after it. Whether more steps follow the one that ran. The maps are read only
    // after the last step.
    bool RunCharacterTurnStartStep(CCombatWindow* window, ICombatObject* unit, int32_t step);
    void onCharacterTurnEnd(CCombatWindow* window, ICombatObject* unit) override;
    // The map of the window was made or rebuilt (a new battle's set-up, a battle load): the maps that
    // follow the terrain are computed for it afresh. The raisers pass 0, 0, 0.
    void onMapAlteration(CCombatWindow* window, int32_t a, int32_t b, int32_t c) override;
    // A unit's tile changed; the value maps that follow units are updated here.
    void onMove(CCombatWindow* window, ICombatObject* unit, int32_t fromLevel, int32_t fromX, int32_t fromY,
                int32_t toLevel, int32_t toX, int32_t toY) override;
    void onProjectileMove(CCombatWindow* window, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f,
                          int32_t g) override;
    void onImpact(CCombatWindow* window, int32_t a, int32_t b, int32_t c, int32_t d) override;

    // Owned.
    std::unique_ptr<AIKnowledgeSystem> knowledge;
    // The value maps' step answers over the window's movement grid, kept while its terrain stays the same.
    AIUtility::StepAnswers stepAnswers;
    // The battle map's size in tiles and the levels it has so far.
    int32_t width = 0;
    int32_t height = 0;
    int32_t levelCount = 0;

private:
    // Every value matrix: the four sides in faction order, then the side-independent maps.
    template <class Call>
    void ForEachMatrix(Call call);

    std::array<std::unique_ptr<AIFaction>, kFactionCount> m_factions;
    std::unique_ptr<AIGlobalValues> m_globalValues;
    std::unique_ptr<Math> m_math;
    // The part count each map of a unit's turn start answered at its start, by the order of the maps.
    std::vector<int32_t> m_unitStartParts;
};

} // namespace Skarvelans
