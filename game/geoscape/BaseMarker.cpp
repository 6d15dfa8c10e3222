/*
 * Names the marker for its base and, on destruction, drops it from the deferred deletions, which
 * would otherwise keep a dangling pointer.
 */
#include "game/geoscape/BaseMarker.h"

#include "game/shell/ForgetDeferredWindow.h"

namespace Skarvelans
{

KW50::str BaseMarker::NameFor(const KW50::str& baseName)
{
    return KW50::str("xbase:") + baseName;
}

BaseMarker::BaseMarker(const KW50::str& baseName)
{
    SetName(NameFor(baseName));
}

BaseMarker::~BaseMarker()
{
    ForgetDeferredWindow(this);
}

} // namespace Skarvelans
