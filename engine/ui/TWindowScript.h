#pragma once

#include "engine/render/TAnimTask.h"

namespace KW50
{

// The window system's script host: the one Lua state of the screens, run every frame as a task of
// the platform task list (which owns it).
class TWindowScript : public TAnimTask
{
public:
    TWindowScript();
    ~TWindowScript() override;

    // Runs when the window is asked to close: a movie that is showing is stopped.
    void CloseStep();

protected:
    bool Animate() override;
};

} // namespace KW50
