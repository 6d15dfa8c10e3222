#pragma once

#include "engine/ui/TMessage.h"

#include <cstdint>

namespace Skarvelans
{

// Asks the Earth view for the marker of a crash site, by the landed craft's id.
class AddCrashSiteUI : public KW50::TMessage
{
public:
    static constexpr int32_t kType = kUserMessageBase + 8;

    explicit AddCrashSiteUI(int32_t airplaneId);
    ~AddCrashSiteUI() override;

    int32_t airplaneId;
};

} // namespace Skarvelans
