#pragma once

#include <memory>

namespace Skarvelans
{

class CAIControl;

// The AI side of a battle, as the combat window makes it for a battle it sets up or loads. Null, with a
// log line, while no AI is built into the game: a saved battle then cannot be loaded.
std::unique_ptr<CAIControl> CreateAIControl();

// A maker set here answers CreateAIControl instead, for a test that records the side's calls; null gives
// the game's own answer back.
using AIControlMaker = std::unique_ptr<CAIControl> (*)();
void SetAIControlMaker(AIControlMaker maker);

} // namespace Skarvelans
