/*
 * Passes a message on or deletes it; either way the caller must not use the pointer afterwards.
 */
#include "game/geoscape/PostToWindowManager.h"

#include "engine/ui/TMessage.h"
#include "engine/ui/TWindowManager.h"

namespace Skarvelans
{

void PostToWindowManager(KW50::TMessage* message)
{
    if (KW50::TWindowManager* manager = KW50::GetWindowManager())
        manager->PostMessage(message);
    else
        delete message;
}

} // namespace Skarvelans
