#pragma once

namespace KW50
{

class TMessage;

// An object that is offered the window manager's messages without a target window, in registration order,
// before the focus window or the top modal window.
class TMessageListener
{
public:
    virtual ~TMessageListener() = default;
    // True when the listener handled the message; the manager then deletes it.
    virtual bool OnMessage(TMessage* message) = 0;
};

} // namespace KW50
