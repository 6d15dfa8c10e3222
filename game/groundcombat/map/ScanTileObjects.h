#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Skarvelans
{

class CBattleMap;
class CTileSprite;

// The objects of a tile that stand in one of its three by three sub-cells: positions in the scan's object
// list. untouched stays set while no side or corner piece covers the sub-cell; lowObjectsOnly while no
// object above the floor layers does.
struct tSubCellObjects
{
    std::vector<int32_t> objects;
    bool untouched = true;
    bool lowObjectsOnly = true;
};

// Indexed [sub-cell x][sub-cell y], 0 to 2 each.
using tSubCellGrid = std::array<std::array<tSubCellObjects, 3>, 3>;

// One object found by the scan; the flag is the caller's and starts set.
struct tScannedObject
{
    std::shared_ptr<CTileSprite> sprite;
    bool active = true;
};

// Collects the tile objects standing in the cell (level, x, y) of the map and assigns each to the
// sub-cells its state's orientation covers: each sub-cell ends with the side and corner pieces covering
// it, or with the whole-tile objects when none does, and of those only the ones above the floor layers when
// there is one. Skips sprites that are no map tiles, destroyed ones without hit points and those without a
// usable state. True when an object was collected; a cell outside the map collects nothing.
bool ScanTileObjects(const CBattleMap& map, int32_t level, int32_t x, int32_t y, tSubCellGrid& grid,
                     std::vector<tScannedObject>& objects);

} // namespace Skarvelans
