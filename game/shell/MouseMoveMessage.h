#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/ui/TMessage.h"

namespace Skarvelans
{

// Carries each mouse movement to every window and listener, whatever window the pointer is over.
class MouseMoveMessage : public KW50::TMessage
{
public:
    static constexpr int32_t kType = kUserMessageBase + 4;

    explicit MouseMoveMessage(const KW50::TPoint& point);
    ~MouseMoveMessage() override;

    // The pointer position in pixels of the game's screen.
    int32_t x;
    int32_t y;
};

} // namespace Skarvelans
