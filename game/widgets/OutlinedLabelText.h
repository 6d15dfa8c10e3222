#pragma once

#include "engine/foundation/str.h"

namespace Skarvelans
{

class Corporation;

// The organisation's current objective, translated and outlined in black, as the Earth view shows it.
KW50::str OutlinedLabelText(const Corporation& corporation);
// The translated objective text of the string-table key, outlined the same way.
KW50::str OutlinedObjectiveText(const KW50::str& key);

} // namespace Skarvelans
