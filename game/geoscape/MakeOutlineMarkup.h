#pragma once

#include "engine/foundation/TColor32.h"
#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

// The text wrapped in outline markup of the colour (its alpha byte ignored) and the outline size, so
// that light text stays readable over any background.
KW50::str MakeOutlineMarkup(const KW50::str& text, KW50::TColor32 colour, int32_t size);

} // namespace Skarvelans
