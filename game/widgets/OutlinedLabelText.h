#pragma once

#include "engine/foundation/str.h"

namespace Skarvelans
{

class Corporation;

// The organisation's current objective, translated and outlined in black, as the Earth view shows it.
KW50::str OutlinedLabelText(const Corporation& corporation);

} // namespace Skarvelans
