#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/TVec2.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/map/CMovementGrid.h"

#include <cstdint>

namespace Skarvelans
{

// The points, vectors and path ends that the units' saved records hold.

inline void WritePoint(SaveFile& file, const KW50::TPoint& point)
{
    file.WriteInt32(point.x);
    file.WriteInt32(point.y);
}

inline bool ReadPoint(SaveFile& file, KW50::TPoint& point)
{
    return file.ReadInt32(point.x) && file.ReadInt32(point.y);
}

inline void WriteVec(SaveFile& file, const KW50::TVec2& vec)
{
    file.WriteFloat(vec.x);
    file.WriteFloat(vec.y);
}

inline bool ReadVec(SaveFile& file, KW50::TVec2& vec)
{
    return file.ReadFloat(vec.x) && file.ReadFloat(vec.y);
}

// The level, column and row of a path's end, as the record keeps them in bytes.
inline void WritePathEnd(SaveFile& file, int32_t level, const tPathStep& step)
{
    file.WriteByte(static_cast<uint8_t>(level));
    file.WriteByte(step.x);
    file.WriteByte(step.y);
}

} // namespace Skarvelans
