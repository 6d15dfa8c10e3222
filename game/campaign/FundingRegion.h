#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

// One of the ten funding regions (continents) that pay the organisation each month according to how well
// they regard it. The save carries the four fields as they are.
struct FundingRegion
{
    // Money per relation point, divided by 500.
    float fundingFactor = 0.0f;
    // May become negative during a month.
    float relation = 0.0f;
    // The relation at the last month change, never below 0; 0 means the region is lost.
    float monthEndRelation = 0.0f;
    // Counted by the news of alien activity in the region.
    int32_t tally = 0;
};

// The region a map point lies in when it lies in none.
inline constexpr int32_t kSeaRegion = -1;

// The string-table text of the region's name; "Sea" for kSeaRegion, empty (with a log line) for an index
// that names no region.
KW50::str GetRegionName(int32_t index);

} // namespace Skarvelans
