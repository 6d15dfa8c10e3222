#pragma once

#include "engine/ui/TMessage.h"

#include <cstdint>

namespace Skarvelans
{

// Asks the Earth view for the marker of an aerial terror site, by the craft's id.
class AddAerialTerrorUI : public KW50::TMessage
{
public:
    static constexpr int32_t kType = kUserMessageBase + 11;

    explicit AddAerialTerrorUI(int32_t airplaneId);
    ~AddAerialTerrorUI() override;

    int32_t airplaneId;
};

} // namespace Skarvelans
