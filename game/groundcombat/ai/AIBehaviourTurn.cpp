/*
 * Runs a turning leaf in which each Update call waits, stops, or starts and pays for one half
 * turn. Start clears the count of steps turned, Update adds four per half turn, and Stop ends the
 * leaf once the count reaches maxTurnCount or the free action points fall short.
 */
#include "game/groundcombat/ai/AIBehaviourTurn.h"

#include "game/campaign/DataText.h"
#include "game/groundcombat/ai/CAICharacter.h"

#include <tinyxml.h>

#include <cstring>

namespace Skarvelans
{

// The division drops any remainder, so 100 degrees gives 2 steps. Update tests the budget only
// before a half turn, so a budget of 1 to 4 still makes one full half turn.
AIBehaviourTurn::AIBehaviourTurn(int32_t angle)
    : AIBehaviour(KW50::str(kName)), maxTurnCount(angle / kDegreesPerStep)
{
}

std::unique_ptr<AIBehaviour> AIBehaviourTurn::Create() const
{
    return std::make_unique<AIBehaviourTurn>(kCreateAngle);
}

void AIBehaviourTurn::Start()
{
    AIBehaviour::Start();
    turned = 0;
}

void AIBehaviourTurn::Update(float dt)
{
    // The pause runs down even while the unit is still turning, because this test comes first.
    if (delay > 0.0f)
    {
        delay -= dt;
        return;
    }
    // The next half turn starts from where this one ends.
    if (unit && unit->IsTurning())
        return;
    if (!unit || turned >= maxTurnCount)
    {
        Stop();
        return;
    }
    const int32_t current = unit->GetFacing();
    // From facing 6 clockwise, 10 wraps to 2.
    int32_t facing = clockwise ? current + kHalfTurnSteps : current - kHalfTurnSteps;
    if (facing >= kFacingCount)
        facing -= kFacingCount;
    if (facing < 0)
        facing += kFacingCount;
    const int32_t cost = unit->GetTurnCost(current, facing);
    if (cost > unit->GetFreeAP())
    {
        Stop();
        return;
    }
    unit->TurnTo(facing);
    if (unit->GetCellFlag2() != 0)
    {
        unit->TurnTo(facing);
        delay = kSeenTurnDelay;
    }
    // The half turn is paid here at once; the unit's turning steps would pay it a second time.
    unit->turnCostsAP = 0;
    unit->SpendAP(cost, true);
    turned += kHalfTurnSteps;
}

void AIBehaviourTurn::ReadParams(const TiXmlElement& element)
{
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next())
    {
        // Without the attribute the budget stays as it was.
        if (std::strcmp(attribute->Name(), kMaxTurnCountAttribute) == 0)
            maxTurnCount = TextToInt(attribute->Value());
    }
}

void AIBehaviourTurn::WriteParams(TiXmlElement& element) const
{
    element.SetAttribute(kMaxTurnCountAttribute, maxTurnCount);
}

} // namespace Skarvelans
