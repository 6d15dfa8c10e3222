#pragma once

#include "engine/foundation/TTask.h"
#include "engine/foundation/str.h"

namespace Skarvelans
{

// Redraws a base's layout thumbnail whenever the engine runs its reset tasks, since a device reset can
// lose the picture. It finds its base by name and does nothing once the base is gone; the engine's task
// list owns it.
class ThumbnailRefresher : public KW50::TTask
{
public:
    // A refresher of the base of that name on the engine's reset task list, which owns it; null without
    // an engine to run it.
    static ThumbnailRefresher* Start(const KW50::str& name);
    explicit ThumbnailRefresher(const KW50::str& name) : baseName(name) {}

    bool IsReady(int32_t phase) override;
    bool DoTask() override;

    KW50::str baseName;
};

} // namespace Skarvelans
