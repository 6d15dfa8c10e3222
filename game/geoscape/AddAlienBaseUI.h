#pragma once

#include "engine/ui/TMessage.h"

#include <cstdint>

namespace Skarvelans
{

// Asks the Earth view for the marker of an alien base, by the base's map point.
class AddAlienBaseUI : public KW50::TMessage
{
public:
    static constexpr int32_t kType = kUserMessageBase + 10;

    AddAlienBaseUI(int32_t x, int32_t y);
    ~AddAlienBaseUI() override;

    int32_t x;
    int32_t y;
};

} // namespace Skarvelans
