#pragma once

#include "engine/ui/TMessage.h"

#include <cstdint>

namespace Skarvelans
{

// Asks the Earth view for the marker of an aircraft of the organisation, by the craft's id.
class AddInterceptorUI : public KW50::TMessage
{
public:
    static constexpr int32_t kType = kUserMessageBase + 6;

    explicit AddInterceptorUI(int32_t airplaneId);
    ~AddInterceptorUI() override;

    int32_t airplaneId;
};

} // namespace Skarvelans
