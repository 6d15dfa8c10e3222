#pragma once

namespace KW50
{
class str;
}

namespace Skarvelans
{

// Names of tile-object definitions, tile maps and tilesets come from maps, mods and saves and become file
// paths. True only for a plain asset name: relative, no root prefix, no drive, no backslash, no ".."
// segment and no NUL. Otherwise false with a log line naming what the name was for.
bool CheckTileAssetName(const KW50::str& name, const char* kind);

} // namespace Skarvelans
