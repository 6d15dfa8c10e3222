#pragma once

#include "engine/ui/TWindow.h"

#include <cstdint>

namespace KW50
{
class TWindowManager;
}

namespace Skarvelans
{

// One row of the game's window-type table: the name a screen script creates the window by, and the create
// function of its class (null while the class is not part of the game yet).
struct GameWindowType
{
    const char* name;
    KW50::TWindow::TCreateFn create;
};

inline constexpr int32_t kGameWindowTypeCount = 82;

// The game's window types in their registration order.
const GameWindowType* GetGameWindowTypes();

// Registers every row that has a class with the window manager, in table order; answers how many.
int32_t RegisterGameWindowTypes(KW50::TWindowManager& manager);

} // namespace Skarvelans
