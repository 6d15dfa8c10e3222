#pragma once

#include "game/shell/InitGame.h"

#include <optional>

namespace KW50
{
class TDisplayModeList;
class str;
} // namespace KW50

namespace Skarvelans
{

struct LauncherData;

// The launcher: answers the screen size and window mode the game starts in, or none when the player closed
// the dialog without playing (nothing is stored then). On play it stores the settings, rebuilds the file
// table when mods were installed or deleted, sets the save folder and makes every installed mod active.
// Without a display a person can see, or when the toolkit cannot start, no dialog is shown (see
// StartWithoutLauncherDialog).
std::optional<StartMode> RunLauncher(const KW50::TDisplayModeList& modes);

// The start over the record the dialog left: none when play was not pressed; otherwise the listed playable
// mode named by the record's resolution (none when no mode matches), with the settings stored, the file
// table rebuilt when mods changed, the save folder set and every installed mod made active.
std::optional<StartMode> StartFromLauncherData(const LauncherData& data, const KW50::TDisplayModeList& modes);

// The start without the dialog: the stored settings when all five load and name a listed playable mode;
// else windowed at the primary display's size when that is a playable mode (else 1024 x 768) with the
// default save folder. Every installed mod is made active; nothing is stored.
std::optional<StartMode> StartWithoutLauncherDialog(const KW50::TDisplayModeList& modes);

// The first playable mode of the list named "<width>x<height>" by the resolution, in the window mode; in a
// window also one of the window sizes (ListWindowSizes) so named.
std::optional<StartMode> FindLauncherMode(const KW50::TDisplayModeList& modes, const KW50::str& resolution,
                                          bool windowed);

} // namespace Skarvelans
