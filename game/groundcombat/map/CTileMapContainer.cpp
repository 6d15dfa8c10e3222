/*
 * Fills a new tile map through ReadTileMap for the cache and gives null when no level came out of
 * it.
 */
#include "game/groundcombat/map/CTileMapContainer.h"

#include "engine/foundation/Log.h"

namespace Skarvelans
{

std::unique_ptr<CTileMap> CTileMapContainer::Load(const KW50::str& name)
{
    auto map = std::make_unique<CTileMap>();
    ReadTileMap(*map, name);
    // Catches each way ReadTileMap can give up, since all of them leave the levels empty.
    if (map->levels.empty())
    {
        KW50::LogWrite(KW50::str::Format("Tile map %s has no level; it is not used.", name.CStr()));
        return nullptr;
    }
    return map;
}

} // namespace Skarvelans
