#pragma once

#include "engine/foundation/str.h"

#include <functional>
#include <memory>
#include <vector>

namespace KW50
{
class TAnimatedTexture;
class TTexture;
} // namespace KW50

namespace Skarvelans
{

// The active mod folders, each "mods/" + mod name + "/", lowest priority first: the last one wins.
using ModList = std::vector<KW50::str>;

// The one active mod list of the run: empty until InitModList fills it at start-up.
ModList& GetActiveMods();

// The mod-info switch ("-modinfo" on the command line): while it is on, the mod layer writes its
// "MOD INFO: " lines; "MOD ERROR: " lines are written always.
void SetModInfo(bool on);
bool IsModInfoOn();
// Writes a "MOD INFO: " line when the switch is on.
void LogModInfo(const KW50::str& text);
// Writes a "MOD ERROR: " line.
void LogModError(const KW50::str& text);

// Hands the path of each mod's copy of a file under "assets/" to merge, lowest priority first, and logs
// each merge as one of that kind of file ("XML", "spreadsheet XML"). Mods without a copy are passed over.
void MergeModCopies(const ModList& list, const KW50::str& fileName, const char* kind,
                    const std::function<bool(const KW50::str& path)>& merge);

// Fills the list with the folders of the named mods, in the given (priority) order, and merges each
// mod's string file into the string table.
void InitModList(ModList& list, const std::vector<KW50::str>& names);
// Merges every mod's "strings.xml", lowest priority first, so that the highest priority mod's texts win.
void MergeModStrings(const ModList& list);

// The texture of the name from the highest priority mod that has one, else the texture of the name
// itself; empty when there is none at all.
std::shared_ptr<KW50::TTexture> FindModTexture(const ModList& list, const KW50::str& name);
// Whether a picture file of the name exists in a mod of the list or in the game's own assets: a look that
// logs nothing, for pictures that may be missing by design.
bool ModPictureExists(const ModList& list, const KW50::str& name);
// The same for animated textures (textures made of frames); loadNow loads the one found at once.
std::shared_ptr<KW50::TAnimatedTexture> FindModAnimatedTexture(const ModList& list, const KW50::str& name,
                                                               bool loadNow);

} // namespace Skarvelans
