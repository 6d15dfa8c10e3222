#pragma once

namespace Skarvelans
{

class GameShell;

// Empties every notification queue of the geoscape, so that nothing of a campaign that ended is shown in
// the next one.
void ClearNewsLists(GameShell& shell);
// The same for the application record.
void ClearNewsLists();

} // namespace Skarvelans
