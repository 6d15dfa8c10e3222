#pragma once

#include "engine/ui/TMessage.h"
#include "engine/ui/TMessageListener.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

// Hears the types of the messages that reach the window manager's listeners, in delivery order.
class MessageTypeRecorder : public KW50::TMessageListener
{
public:
    bool OnMessage(KW50::TMessage* message) override
    {
        types.push_back(message->GetType());
        return true;
    }
    std::vector<int32_t> types;
};

} // namespace Skarvelans
