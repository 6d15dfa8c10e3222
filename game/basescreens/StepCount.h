#pragma once

#include <cstdint>

namespace KW50
{
class TButton;
}

namespace Skarvelans
{

// How many steps a press of a "+" or "-" step button asks for: 10 for a right press of an RCButton, 1000
// while Ctrl is held (the caller's limits end the series sooner), else 1. Callers step once per step, so
// their limits hold at every one.
int32_t GetStepCount(const KW50::TButton* button);

} // namespace Skarvelans
