#pragma once

#include "engine/foundation/TRect.h"
#include "engine/foundation/str.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

namespace KW50
{
class TTexture;
}

namespace Skarvelans
{

// Where a packed picture lies: its page and its rectangle on it (right and bottom exclusive).
struct tAtlasEntry
{
    std::shared_ptr<KW50::TTexture> page;
    KW50::TRect rect;
};

// The packed pictures of one tileset: pages "assets/tiles/<tileset>/atlas00.png", "atlas01.png", ... and
// the index "atlas.txt" with one line "<picture>;atlas<page>.png;<left>;<top>;<width>;<height>" each.
// Entries are keyed by the case-blind hash of "tiles/<tileset>/<picture>".
struct tTilesetAtlas
{
    KW50::str name;
    std::map<int32_t, tAtlasEntry> entries;
    std::vector<std::shared_ptr<KW50::TTexture>> pages;
};

// The loaded atlases, searched in load order; made on first use.
std::list<tTilesetAtlas>& GetTilesetAtlasCache();
// Loads the atlas of the tileset ("Farm" when empty) unless one of that exact name is loaded. Without an
// index file nothing is added, and the tileset's pictures are drawn from their own files.
void LoadTilesetAtlas(const KW50::str& tileset);
// Drops the first atlas of exactly that name ("Farm" when empty) with its pages.
void UnloadTilesetAtlas(const KW50::str& tileset);
// The texture and rectangle to draw a picture by its asset name: its atlas page when a loaded atlas holds
// it, else its own texture with the whole picture. Null, rect untouched, when the picture exists nowhere.
std::shared_ptr<KW50::TTexture> FindTilesetImage(const KW50::str& name, KW50::TRect& rect);

} // namespace Skarvelans
