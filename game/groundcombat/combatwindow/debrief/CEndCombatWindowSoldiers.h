#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

class Soldier;

// The template with every "%s" conversion filled by the text and every other conversion by the number;
// literal text and "%%" as the engine's formatter has them.
KW50::str FormatText(const KW50::str& tmpl, int32_t number, const KW50::str& text);

// The soldier's position in the list; -1 when he is not in it.
int32_t FindSoldierIndex(const Soldier* soldier, const std::vector<Soldier*>& soldiers);

} // namespace Skarvelans
