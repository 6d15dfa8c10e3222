#pragma once

#include "engine/foundation/str.h"

#include <vector>

namespace KW50
{
class TWindow;
}

namespace Skarvelans
{

class GameShell;

// What the dialogs that announce newly unlocked projects share.

// Writes the names into the dialog's text child of the list name ("- " name "<br/>" each) and fits its
// height to the laid-out text; then stacks the children of "backgroundimage" and fits its parent to them.
void ListUnlockedProjects(KW50::TWindow& dialog, const char* listName, const std::vector<KW50::str>& names);
// The display names of the project names, in order.
std::vector<KW50::str> DisplayNames(const std::vector<KW50::str>& names);
// Opens the management screen of the organisation's first base at the tab when it can open now: only while
// the geoscape's navigation bar shows. Only then does the chain of notices hand over to that screen, and
// chainOnClose is cleared before the screen opens: opening it may hand control back to the window manager,
// which can destroy the dialog that owns the flag.
void OpenFirstBaseAtTab(GameShell& shell, const char* tab, bool& chainOnClose);
// Whether a dialog that closes may carry the chain on: not while the window system tears every layer down.
bool MayChainOnClose();

} // namespace Skarvelans
