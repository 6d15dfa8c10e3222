#pragma once

#include "engine/foundation/str.h"

namespace Skarvelans
{

// An explanatory tooltip: a modal dialog (the script under "scripts/") showing a title and a text, both
// string-table labels, which the script reads from the Lua globals "explanatoryTooltipTitle" and
// "explanatoryTooltipText". Now: shown at once as the open dialog, with geoscape time locked until it is
// closed like a message box. Otherwise it waits in its queue for the frame update to show it.
void ShowExplanatoryTooltip(const KW50::str& title, const KW50::str& text, const KW50::str& script, bool now);

} // namespace Skarvelans
