#pragma once

#include "engine/foundation/str.h"

namespace Skarvelans
{

class Game;

// The automatic save of a running campaign that has a base: in ironman mode its one ironman file, else the
// first missing of "Autosave1.sav" to "Autosave3.sav", or, when all three exist, the oldest dropped by a
// rotation and the newest written as "Autosave3.sav". A failed save is logged and shown to the player, and
// the files that were there stay as they were. False only for a failure.
bool Autosave(Game& game);

// The quick save into "Quicksave.sav" of a running campaign with a base, except in ironman mode. False only
// for a failure, which is logged and shown like that of an autosave.
bool Quicksave(Game& game);

// Tells of a save that could not be written: a log line and the notice "Save.Failed" with the save's
// name, saying that the earlier saves are unchanged. Always false, for the caller to return.
bool ReportSaveFailure(const KW50::str& saveName);

} // namespace Skarvelans
