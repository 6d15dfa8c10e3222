#pragma once

#include "engine/foundation/TVec3.h"
#include "engine/foundation/str.h"
#include "engine/scene/TQuat.h"

#include <vector>

namespace KW50
{

// The track of one animated node: key i of the three lists belongs together, so the lists are equally
// long.
struct TAnimationChannel
{
    // Matched, case included, against a bone's node name.
    str nodeName;
    std::vector<TQuat> rotations;
    std::vector<TVec3> translations;
    std::vector<TVec3> scales;
};

} // namespace KW50
