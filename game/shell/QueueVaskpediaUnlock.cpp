/*
 * Appends each unlock to the end of the shell's queue, where duplicates are kept.
 */
#include "game/shell/QueueVaskpediaUnlock.h"

#include "game/shell/GameShell.h"

namespace Skarvelans
{

void QueueVaskpediaUnlock(const KW50::str& knowledge, bool instant)
{
    GetGameShell().vaskpediaUnlocks.push_back(GameShell::VaskpediaUnlock{knowledge, instant});
}

} // namespace Skarvelans
