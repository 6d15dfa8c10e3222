#pragma once

#include <cstdint>
#include <vector>

namespace Skarvelans
{

// The tiles of a field's box (inclusive bounds) outside which neither a sub-tile nor a tile of the field
// holds a value above 0; empty (left > right) when none does. A view is applied and lights cells many
// times for each time it is computed, and each of those walks need only look within these bounds.
struct tFieldReach
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = -1;
    int32_t bottom = -1;
};
using tFieldReaches = std::vector<tFieldReach>;

// One level of a walk's result: a value per sub-tile and per tile of the source's box, above 0 where lit
// or seen. The arrays are laid out for the whole (2r + 1)-square box; a box clipped at the map's edge
// starts at index 0 all the same.
struct tLevelField
{
    // The tiles of the layout (rows and columns counted from index 0, inclusive) that the last walk may
    // have left above 0, for the layout of a box of the given stride (2r + 1). A walk clears only these
    // instead of the whole box, most of which a view never reaches. Sizing the field empties them; a field
    // written other than by the walks must be sized again before a walk fills it.
    struct tWritten
    {
        int32_t stride = 0;
        int32_t top = 0;
        int32_t bottom = -1;
        int32_t left = 0;
        int32_t right = -1;
        // The tiles (counted as above) that hold a value above 0, as the last walk found them while it wrote
        // its values: the night view's reach is asked for each time a view is computed, and need not be
        // looked for in the field again. Known only when a walk wrote the field.
        bool reachKnown = false;
        tFieldReach reach;
    };

    std::vector<float> subCells;
    std::vector<float> tiles;
    tWritten written;
};
using tLevelFields = std::vector<tLevelField>;

// Sub-tiles side by side in one sub-row of the vision grid, or tiles in one row of the map, on one level,
// all with a value above 0 in a field: a view is applied many times for each time it is computed, and its
// runs spare each application the values of the whole box, most of which lie outside the view.
struct tFieldRun
{
    uint32_t level = 0;
    int32_t row = 0;
    int32_t first = 0;
    int32_t count = 0;
};
using tFieldRuns = std::vector<tFieldRun>;

} // namespace Skarvelans
