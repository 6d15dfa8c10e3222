#pragma once

#include "game/groundcombat/controller/Singleton.h"

#include <cstdint>

namespace Skarvelans
{

// The ground-combat module's record of the frame: the last frame time and the last mouse position, which
// the battle reads where no event carries them (arming a weapon bounds its aim at the tile under the
// mouse). Made by the module's set-up, deleted at its end. Main thread.
class CGame : public Singleton<CGame>
{
public:
    CGame() = default;

    // Seconds; the last value given to the module's update.
    float frameTime = 0.0f;
    // Screen pixels of the last mouse move.
    int32_t mouseX = 0;
    int32_t mouseY = 0;
};

} // namespace Skarvelans
