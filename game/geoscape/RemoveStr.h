#pragma once

#include "engine/foundation/str.h"

#include <vector>

namespace Skarvelans
{

// Erases the first entry equal to text (case counts); a list without one is left as it is.
void RemoveStr(std::vector<KW50::str>& list, const KW50::str& text);

} // namespace Skarvelans
