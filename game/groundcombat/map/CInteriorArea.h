#pragma once

#include "engine/foundation/TPoint.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Skarvelans
{

class CBattleMap;

// The cells of one interior level: in the order added, with the structural walls last counted there.
struct tInteriorLevel
{
    std::vector<KW50::TPoint> cells;
    int32_t wallCount = 0;
};

// One building or UFO interior of the battle map: the cells that share one inside id of the tile map,
// level by level. The battle map owns its areas and every cell points to the area holding it; an area
// left without cells is removed by the map.
class CInteriorArea
{
public:
    CInteriorArea(CBattleMap* ownerMap, int32_t areaId);
    CInteriorArea(const CInteriorArea&) = delete;
    CInteriorArea& operator=(const CInteriorArea&) = delete;

    // Appends the cell to its level; a level the map lacks adds nothing. The first UFO wall cell added
    // makes the area a UFO interior.
    void AddCell(int32_t level, const KW50::TPoint& cell);
    // Takes the first equal cell out of its level, and the level out when it empties; unknown ones are
    // ignored.
    void RemoveCell(int32_t level, const KW50::TPoint& cell);
    bool HasLevel(int32_t level) const { return levelCells.find(level) != levelCells.end(); }
    // The cells over all levels.
    int32_t GetCellCount() const;

    CBattleMap* map;
    std::map<int32_t, tInteriorLevel> levelCells;
    // The tile map's inside id, the key of the map's interiors.
    int32_t id;
    // Some cell added is a UFO wall cell; never cleared.
    uint8_t isUfo = 0;
};

} // namespace Skarvelans
