#pragma once

#include "engine/foundation/str.h"

namespace Skarvelans
{

// The producers of the geoscape's message queues: model code never opens a dialog itself, it leaves a
// record here and the geoscape shows the first waiting one when no dialog is open.

// The string-table text of the label with a1 to a5 filled in; closing its box restarts time at speed 1
// when resumeAtSpeed1 is set.
void QueueMessageBox(bool resumeAtSpeed1, const KW50::str& label, const KW50::str& a1 = KW50::str(),
                     const KW50::str& a2 = KW50::str(), const KW50::str& a3 = KW50::str(),
                     const KW50::str& a4 = KW50::str(), const KW50::str& a5 = KW50::str());
// A finished text; its box restarts time at speed 1.
void QueueMessageBoxText(const KW50::str& text);
// A notice with a button that opens the base's screen at the tab; it restarts time at speed 1.
void QueueGoToBaseMessage(const KW50::str& message, const KW50::str& baseName, const KW50::str& tabName,
                          const KW50::str& buttonText);
// A titled message with a list of lines about a base.
void QueueMessageList(bool resumeAtSpeed1, const KW50::str& title, const KW50::str& message,
                      const KW50::str& list, const KW50::str& baseName);

} // namespace Skarvelans
