#pragma once

#include "engine/foundation/str.h"

namespace Skarvelans
{

// The string-table text of a label; the label itself while there is no string table.
KW50::str TranslateLabel(const KW50::str& label);
// A label that begins with "#" without that character and as written; any other through the string table.
KW50::str TranslateUnlessMarked(const KW50::str& label);

} // namespace Skarvelans
