#pragma once

#include <cstdint>

namespace KW50
{
class TButton;
}

namespace Skarvelans
{

// The navigation bar's speed button "speed1".."speed4" (index 1..4) anywhere on the screen, or null when
// it is not there or is no button.
KW50::TButton* FindSpeedButton(int32_t index);

} // namespace Skarvelans
