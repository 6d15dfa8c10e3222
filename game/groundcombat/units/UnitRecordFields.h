#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/TVec2.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/units/ICombatObject.h"

#include <array>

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

// The level, column and row of a saved path's destination, then of its next step.
using tSavedPathEnds = std::array<uint8_t, 6>;

// The stop point of a walk or drive (level, tile and the steps before the next test), then a flag and, with
// it, the ends of the path.
inline void WritePathStop(SaveFile& file, int32_t stopLevel, const KW50::TPoint& stopTile, int32_t stopSteps,
                          const tPath& path, bool withPath)
{
    file.WriteInt32(stopLevel);
    WritePoint(file, stopTile);
    file.WriteInt32(stopSteps);
    file.WriteByte(withPath ? 1 : 0);
    if (withPath)
    {
        WritePathEnd(file, path.front().level, path.front().steps.front());
        WritePathEnd(file, path.back().level, path.back().steps.back());
    }
}

// False when the record is cut short.
inline bool ReadPathStop(SaveFile& file, int32_t& stopLevel, KW50::TPoint& stopTile, int32_t& stopSteps,
                         bool& withPath, tSavedPathEnds& ends)
{
    uint8_t flag = 0;
    file.ReadInt32(stopLevel);
    ReadPoint(file, stopTile);
    file.ReadInt32(stopSteps);
    if (!file.ReadByte(flag) || (flag && !file.ReadBytes(ends.data(), ends.size())))
        return false;
    withPath = flag != 0;
    return true;
}

// The tiles of the step under way: the one entered, then the one left.
inline void WriteStepTiles(SaveFile& file, const ICombatObject& unit)
{
    file.WriteInt32(unit.enteringLevel);
    WritePoint(file, unit.enteringTile);
    file.WriteInt32(unit.leavingLevel);
    WritePoint(file, unit.leavingTile);
}

inline bool ReadStepTiles(SaveFile& file, ICombatObject& unit)
{
    file.ReadInt32(unit.enteringLevel);
    ReadPoint(file, unit.enteringTile);
    file.ReadInt32(unit.leavingLevel);
    return ReadPoint(file, unit.leavingTile);
}

} // namespace Skarvelans
