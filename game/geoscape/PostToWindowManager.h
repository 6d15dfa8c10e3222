#pragma once

namespace KW50
{
class TMessage;
}

namespace Skarvelans
{

// Posts a request (a marker for the Earth view, say) to the window manager, which takes it; without a
// window manager nobody would read it, and it is deleted.
void PostToWindowManager(KW50::TMessage* message);

} // namespace Skarvelans
