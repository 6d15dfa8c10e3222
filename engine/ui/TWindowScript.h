#pragma once

#include "engine/ui/TScript.h"

namespace KW50
{

// The window system's script host: the one Lua state of the screens, run every frame as a task of
// the platform task list (which owns it).
class TWindowScript : public TScript
{
public:
    // Opens the state and registers the engine's Lua globals.
    TWindowScript();
    ~TWindowScript() override;

    // Runs when the window is asked to close: a movie that is showing is stopped.
    void CloseStep();

private:
    void RegisterGlobals();
};

} // namespace KW50
