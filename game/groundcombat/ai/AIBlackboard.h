#pragma once

#include "game/groundcombat/ai/AIKnowledgeSystem.h"
#include "game/groundcombat/controller/Singleton.h"

#include <memory>

namespace Skarvelans
{

// The AI's shared picture of a battle, made with the combat window's battle structures. So far the
// knowledge store that the units' fields of view update; the AI issues give the value maps and events.
class AIBlackboard : public Singleton<AIBlackboard>
{
public:
    explicit AIBlackboard(std::unique_ptr<AIKnowledgeSystem> store) : knowledge(std::move(store)) {}
    virtual ~AIBlackboard() = default;

    // Owned; null until the AI provides one.
    std::unique_ptr<AIKnowledgeSystem> knowledge;
};

} // namespace Skarvelans
