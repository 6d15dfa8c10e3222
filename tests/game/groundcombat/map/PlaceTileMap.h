#pragma once

#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileMap.h"
#include "game/groundcombat/map/CTileSprite.h"

#include <cstddef>

namespace Skarvelans
{

// Places the objects of the tile map on the battle map, cell by cell, as map assembly does, taking the
// definitions from the cache.
inline void PlaceTileMap(CBattleMap& map, const CTileMap& tiles, CSpectreContainer& spectres)
{
    for (size_t level = 0; level < tiles.levels.size(); ++level)
        for (size_t y = 0; y < tiles.levels[level].size(); ++y)
            for (size_t x = 0; x < tiles.levels[level][y].size(); ++x)
                for (const auto& [layer, definitions] : tiles.levels[level][y][x].layers)
                    for (const CSpectre* definition : definitions)
                        map.PlaceSprite(
                            true, true,
                            CreateTileSprite(nullptr, nullptr, spectres.Get(definition->GetFileName()),
                                             CTileSprite::kKindMapTile, layer, static_cast<int32_t>(level),
                                             {static_cast<int32_t>(x), static_cast<int32_t>(y)}, true));
}

} // namespace Skarvelans
