#pragma once

#include "game/shell/InitGame.h"

#include <optional>

namespace KW50
{
class TDisplayModeList;
}

namespace Skarvelans
{

// The launcher: answers the screen size and window mode the game starts in, or none when the player
// closed it without playing. It also sets the save folder and makes every installed mod active. Until the
// launcher dialog exists it starts as if the player pressed play at once over empty stored settings: the
// primary display's size, windowed, the default save folder.
std::optional<StartMode> RunLauncher(const KW50::TDisplayModeList& modes);

} // namespace Skarvelans
