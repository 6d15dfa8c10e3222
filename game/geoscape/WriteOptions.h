#pragma once

#include "engine/foundation/str.h"

namespace Skarvelans
{

// Writes the options the player sets in the options window (pointer and key speeds, the music and effects
// volumes, the custom soldier list, the two battle switches and every hot key) as the player's
// "gameconfig.xml" in the save folder, which the next start reads over the bundled one. Other keys the
// player's file held are not kept. The file is replaced only once the new one is complete; false, with a
// log line, when it could not be written (the old file then stays as it was).
bool WriteOptions();

// The same, to a file of the path.
bool WriteOptionsTo(const KW50::str& path);

} // namespace Skarvelans
