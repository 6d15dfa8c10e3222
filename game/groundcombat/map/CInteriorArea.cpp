#include "game/groundcombat/map/CInteriorArea.h"

#include "game/groundcombat/map/CBattleMap.h"

#include <algorithm>

namespace Skarvelans
{

CInteriorArea::CInteriorArea(CBattleMap* ownerMap, int32_t areaId) : map(ownerMap), id(areaId) {}

void CInteriorArea::AddCell(int32_t level, const KW50::TPoint& cell)
{
    if (level < 0 || level >= map->GetLevelCount())
        return;
    levelCells[level].cells.push_back(cell);
    if (isUfo || !map->IsInside(level, cell.x, cell.y))
        return;
    const tMapCell& mapCell = map->GetCell(level, cell.y, cell.x);
    isUfo = mapCell.ufoWallOutside || mapCell.ufoWallInside || mapCell.ufoWallInternal ? 1 : 0;
}

void CInteriorArea::RemoveCell(int32_t level, const KW50::TPoint& cell)
{
    auto entry = levelCells.find(level);
    if (entry == levelCells.end())
        return;
    std::vector<KW50::TPoint>& cells = entry->second.cells;
    auto found = std::find_if(cells.begin(), cells.end(),
                              [&cell](const KW50::TPoint& p) { return p.x == cell.x && p.y == cell.y; });
    if (found == cells.end())
        return;
    cells.erase(found);
    if (cells.empty())
        levelCells.erase(entry);
}

int32_t CInteriorArea::GetCellCount() const
{
    size_t count = 0;
    for (const auto& [level, entry] : levelCells)
        count += entry.cells.size();
    return static_cast<int32_t>(count);
}

} // namespace Skarvelans
