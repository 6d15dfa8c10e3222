/*
 * Erases every entry equal to the window from both shell lists; a window on neither changes
 * nothing.
 */
#include "game/shell/ForgetDeferredWindow.h"

#include "game/shell/GameShell.h"

#include <vector>

namespace Skarvelans
{

void ForgetDeferredWindow(KW50::TWindow* window)
{
    GameShell& shell = GetGameShell();
    std::erase(shell.deferredDeletes, window);
    std::erase(shell.deferredWatcherRemovals, window);
}

} // namespace Skarvelans
