#pragma once

#include <vector>

namespace Skarvelans
{

// One level of a walk's result: a value per sub-tile and per tile of the source's box, above 0 where lit
// or seen. The arrays are laid out for the whole (2r + 1)-square box; a box clipped at the map's edge
// starts at index 0 all the same.
struct tLevelField
{
    std::vector<float> subCells;
    std::vector<float> tiles;
};
using tLevelFields = std::vector<tLevelField>;

} // namespace Skarvelans
