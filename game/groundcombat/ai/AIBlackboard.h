#pragma once

#include "game/groundcombat/ai/AIKnowledgeSystem.h"
#include "game/groundcombat/controller/Singleton.h"

#include <cstdint>
#include <memory>

namespace Skarvelans
{

class CCombatWindow;
class ICombatObject;

// The AI's shared picture of a battle, made with the combat window's battle structures: the size of the
// map it covers and the knowledge store that the units' fields of view update.
class AIBlackboard : public Singleton<AIBlackboard>
{
public:
    explicit AIBlackboard(std::unique_ptr<AIKnowledgeSystem> store) : knowledge(std::move(store)) {}
    // The blackboard of a battle map of the size in tiles, with no level yet; without a store given it
    // keeps an empty knowledge store of its own.
    AIBlackboard(int32_t mapWidth, int32_t mapHeight, std::unique_ptr<AIKnowledgeSystem> store = nullptr)
        : knowledge(store ? std::move(store) : std::make_unique<AIKnowledgeSystem>()), width(mapWidth),
          height(mapHeight)
    {
    }
    virtual ~AIBlackboard() = default;

    // The battle map gained a level: map assembly and the battle load call it once per level, in order.
    virtual void AddLevel() { ++levelCount; }
    // The map of the window was made or rebuilt (a new battle's set-up, a battle load): the AI's values
    // are computed for it afresh.
    virtual void onMapAlteration(CCombatWindow* /*window*/, int32_t /*level*/, int32_t /*x*/, int32_t /*y*/) {}

    // A unit's tile changed; the value maps that follow units are updated here.
    virtual void onMove(CCombatWindow*, ICombatObject*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

    // Owned.
    std::unique_ptr<AIKnowledgeSystem> knowledge;
    // The battle map's size in tiles and the levels it has so far.
    int32_t width = 0;
    int32_t height = 0;
    int32_t levelCount = 0;
};

} // namespace Skarvelans
