/*
 * Unpacks a packed colour's bytes into float channels; the divisor is a float, so 51 gives about
 * 0.2 and 255 exactly 1.0.
 */
#include "engine/foundation/TColor.h"

#include "engine/foundation/TColor32.h"

namespace KW50
{

TColor::TColor(const TColor32& packed)
{
    Set(packed.GetRed(), packed.GetGreen(), packed.GetBlue(), packed.GetAlpha());
}

void TColor::Set(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    r = red / TColor32::kChannelScale;
    g = green / TColor32::kChannelScale;
    b = blue / TColor32::kChannelScale;
    a = alpha / TColor32::kChannelScale;
}

} // namespace KW50
