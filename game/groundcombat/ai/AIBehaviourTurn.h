#pragma once

#include "game/groundcombat/ai/AIBehaviour.h"

#include <cstdint>
#include <memory>

namespace Skarvelans
{

// The leaf "Turn": the unit looks about, turning half a turn at a time until its budget of facing steps is
// spent or it lacks the action points for the next half turn. Each half turn is paid when it starts and
// waits for the unit to finish turning; where the player sees the unit, it pauses after each half turn so
// that the turn can be followed.
class AIBehaviourTurn : public AIBehaviour
{
public:
    static constexpr const char* kName = "Turn";
    static constexpr const char* kMaxTurnCountAttribute = "MaxTurnCount";
    // One facing step is this many degrees; a half turn is four steps of the eight facings.
    static constexpr int32_t kDegreesPerStep = 45;
    static constexpr int32_t kFacingCount = 8;
    static constexpr int32_t kHalfTurnSteps = 4;
    // The angle Create gives a new instance: less than one step, so no budget until the file gives one.
    static constexpr int32_t kCreateAngle = 8;
    // The pause after a half turn the player sees.
    static constexpr float kSeenTurnDelay = 0.2f;

    // A budget of the angle in whole facing steps.
    explicit AIBehaviourTurn(int32_t angle = 0);

    void Start() override;
    void Update(float dt) override;
    int32_t GetActionKind() const override { return kActionTurn; }
    std::unique_ptr<AIBehaviour> Create() const override;
    // "MaxTurnCount": the budget in facing steps.
    void ReadParams(const TiXmlElement& element) override;
    void WriteParams(TiXmlElement& element) const override;

    // The direction of the half turns; always clockwise.
    bool clockwise = true;
    // Facing steps turned since Start.
    int32_t turned = 0;
    int32_t maxTurnCount = 0;
    // Seconds to wait before the next half turn.
    float delay = 0.0f;
};

} // namespace Skarvelans
