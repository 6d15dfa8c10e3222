#include "engine/web/MetricsPosts.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TSettings.h"

namespace KW50
{

bool PostSettings(bool post)
{
    if (!IsSettingEnabled("postmetrics"))
        return false;
    if (!post)
        return true;
    // The HTTP client is not part of this build yet: report that nothing was sent.
    LogWrite("Metrics were not posted: no HTTP client in this build.");
    return false;
}

void PostExitStats() {}

} // namespace KW50
