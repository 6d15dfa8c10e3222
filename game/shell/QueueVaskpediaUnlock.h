#pragma once

#include "engine/foundation/str.h"

namespace Skarvelans
{

// A finished research: the geoscape shows its notice, which opens the encyclopedia entry. The entry's name
// goes in the notification's text, and x is 1 for a topic that needed no work.
void QueueVaskpediaUnlock(const KW50::str& knowledge, bool instant);

} // namespace Skarvelans
