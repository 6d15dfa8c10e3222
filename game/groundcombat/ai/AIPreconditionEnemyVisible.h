#pragma once

#include "game/groundcombat/ai/AIPrecondition.h"

#include <functional>

namespace Skarvelans
{

class CAICharacter;

// Whether an AI unit could attack one of its known targets right now.
using AIAttackQuery = std::function<bool(CAICharacter&)>;

// Holds when the unit could attack a known target now. The answer comes through the unit's precondition
// cache, which runs the attack test again only after the unit moved or its action points changed.
class AIPreconditionEnemyVisible : public AIPrecondition
{
public:
    static constexpr const char* kName = "EnemyVisible";

    // The test the cache runs when an answer is due; an empty one means CanAttackNow, the game's own. Without
    // an attached unit the precondition does not hold.
    explicit AIPreconditionEnemyVisible(AIAttackQuery attackTest = {});

    bool Check() override;
    KW50::str GetName() const override { return kName; }

private:
    AIAttackQuery m_attackTest;
};

} // namespace Skarvelans
