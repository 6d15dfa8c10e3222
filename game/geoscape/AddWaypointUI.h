#pragma once

#include "engine/foundation/TVec2.h"
#include "engine/ui/TMessage.h"

#include <cstdint>

namespace Skarvelans
{

// Asks the Earth view for the marker of one waypoint of an aircraft's route.
class AddWaypointUI : public KW50::TMessage
{
public:
    static constexpr int32_t kType = kUserMessageBase + 7;

    AddWaypointUI(const KW50::TVec2& point, int32_t airplaneId);
    ~AddWaypointUI() override;

    KW50::TVec2 point;
    int32_t airplaneId;
};

} // namespace Skarvelans
