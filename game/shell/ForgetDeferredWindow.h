#pragma once

namespace KW50
{
class TWindow;
}

namespace Skarvelans
{

// Takes a window that is being destroyed off the shell's deferred deletions and watcher removals, so that
// the next geoscape update never reaches it through a stale pointer. Every window that puts itself on one
// of those lists calls this from its destructor.
void ForgetDeferredWindow(KW50::TWindow* window);

} // namespace Skarvelans
