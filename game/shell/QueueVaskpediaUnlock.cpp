#include "game/shell/QueueVaskpediaUnlock.h"

#include "game/shell/GameShell.h"

namespace Skarvelans
{

void QueueVaskpediaUnlock(const KW50::str& knowledge, bool instant)
{
    GameShell::Notification notification;
    notification.text = knowledge;
    notification.x = instant ? 1 : 0;
    GetGameShell().vaskpediaUnlocks.push_back(notification);
}

} // namespace Skarvelans
