#pragma once

#include "engine/ui/TMessage.h"

#include <cstdint>

namespace Skarvelans
{

// Asks the Earth view for the marker of an alien craft, by the craft's id.
class AddUFOUI : public KW50::TMessage
{
public:
    static constexpr int32_t kType = kUserMessageBase + 5;

    explicit AddUFOUI(int32_t airplaneId);
    ~AddUFOUI() override;

    int32_t airplaneId;
};

} // namespace Skarvelans
