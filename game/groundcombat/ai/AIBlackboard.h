#pragma once

#include "game/groundcombat/ai/AIKnowledgeSystem.h"
#include "game/groundcombat/controller/Singleton.h"

#include <cstdint>
#include <memory>

namespace Skarvelans
{

class CCombatWindow;
class ICombatObject;

// The AI's shared picture of a battle, made with the combat window's battle structures. So far the
// knowledge store that the units' fields of view update; the AI issues give the value maps and events.
class AIBlackboard : public Singleton<AIBlackboard>
{
public:
    explicit AIBlackboard(std::unique_ptr<AIKnowledgeSystem> store) : knowledge(std::move(store)) {}
    virtual ~AIBlackboard() = default;

    // A unit's tile changed; the AI issues give the value maps that follow it.
    virtual void onMove(CCombatWindow*, ICombatObject*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

    // Owned; null until the AI provides one.
    std::unique_ptr<AIKnowledgeSystem> knowledge;
};

} // namespace Skarvelans
