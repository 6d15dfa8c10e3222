#pragma once

#include <cstdint>

namespace Skarvelans
{

// The pressed speed button of the navigation bar: 1 to 4 for "speed1" to "speed4", 0 when none is pressed
// or none is on screen. When several are pressed, the last of them counts.
int32_t GetSelectedGameSpeed();

} // namespace Skarvelans
