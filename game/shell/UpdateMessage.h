#pragma once

#include "engine/ui/TMessage.h"

namespace Skarvelans
{

// Posted once per geoscape frame with the frame time, so that windows follow the passage of time.
class UpdateMessage : public KW50::TMessage
{
public:
    static constexpr int32_t kType = kUserMessageBase + 1;

    explicit UpdateMessage(float elapsed);
    ~UpdateMessage() override;

    // The elapsed geoscape frame time in seconds.
    float elapsed;
};

} // namespace Skarvelans
