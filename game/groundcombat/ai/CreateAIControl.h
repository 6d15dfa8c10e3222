#pragma once

#include <memory>

namespace Skarvelans
{

class CAIControl;
class CCombatWindow;

// The AI side of the window's battle, as the combat window makes it for a battle it sets up or loads.
std::unique_ptr<CAIControl> CreateAIControl(CCombatWindow* window);

// A maker set here answers CreateAIControl instead, for a test that records the side's calls; null gives
// the game's own answer back.
using AIControlMaker = std::unique_ptr<CAIControl> (*)();
void SetAIControlMaker(AIControlMaker maker);

} // namespace Skarvelans
