#pragma once

#include "engine/foundation/str.h"

#include <vector>

namespace Skarvelans
{

class Corporation;

// Appends the names of the organisation's researches marked new, in list order, and clears their marks:
// the notice of unlocked researches shows each once.
void TakeNewResearchNames(Corporation& organisation, std::vector<KW50::str>& names);

} // namespace Skarvelans
