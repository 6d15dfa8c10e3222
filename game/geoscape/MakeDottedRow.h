#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace KW50
{
class TWindowStyle;
}

namespace Skarvelans
{

class DottedLabel;

// A dotted row that a dialog adds in code: set up from the dialog's own description (its font and dots),
// unnamed, placed at x and y 0 in the size given, with the two texts.
DottedLabel* MakeDottedRow(KW50::TWindowStyle& style, int32_t x, int32_t width, int32_t height,
                           const KW50::str& left, const KW50::str& right);

} // namespace Skarvelans
