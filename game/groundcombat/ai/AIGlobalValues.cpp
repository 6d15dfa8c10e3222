#include "game/groundcombat/ai/AIGlobalValues.h"

namespace Skarvelans
{

void AIGlobalValues::CreateFunctions() {}

} // namespace Skarvelans
