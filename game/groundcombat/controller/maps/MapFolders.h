#pragma once

#include "engine/foundation/str.h"

#include <initializer_list>
#include <vector>

namespace Skarvelans
{

struct tSubmapBase;

// The folder of the level maps and tile maps, and the extension of their files.
inline constexpr char kMapsFolder[] = "assets/maps";
inline constexpr char kMapFileExtension[] = ".xml";

// Whether a name that a level map gives (a sub-map, a folder) can only lead to something inside the map
// folders: relative, without a ".." segment, a backslash or a root prefix.
bool IsMapName(const KW50::str& name);

// The parts joined with "/", leaving out empty parts and the "/" at either end of a part, so that no
// empty segment arises.
KW50::str JoinMapPath(std::initializer_list<KW50::str> parts);

// The names of the ".xml" files (in any letter case) directly inside an asset folder ("assets/maps/x"),
// without their ".xml", lower-case and in byte order, as the file table holds them. Sub-folders and names
// starting with "." are left out. A folder without entries gives an empty list. False for an empty folder.
bool ListXmlFiles(const KW50::str& folder, std::vector<KW50::str>& names);

// A candidate record of the tile map at path (relative to the maps folder): the file name after the last
// "\" or "/", and the map's declared size. False when the size cannot be read.
bool MakeSubmapEntry(const KW50::str& path, tSubmapBase& entry);

} // namespace Skarvelans
