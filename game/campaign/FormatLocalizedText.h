#pragma once

#include "engine/foundation/str.h"

namespace Skarvelans
{

// The string table's text of the label with up to five arguments filled in; "#####" when the label is
// missing or the string table is not there yet.
KW50::str FormatLocalizedText(const KW50::str& label, const KW50::str& a1 = KW50::str(),
                              const KW50::str& a2 = KW50::str(), const KW50::str& a3 = KW50::str(),
                              const KW50::str& a4 = KW50::str(), const KW50::str& a5 = KW50::str());

} // namespace Skarvelans
