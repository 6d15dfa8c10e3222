#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

// The localised name of a difficulty 0 (easy) to 3 (superhuman), as the save list shows it; empty, with a
// log line, for any other value.
KW50::str GetDifficultyName(int32_t difficulty);

} // namespace Skarvelans
