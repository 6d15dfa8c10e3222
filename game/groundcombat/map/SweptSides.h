#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

// The sides of the movement grid's cells that the side scans of a step look at: those that do not face out of
// the rectangle the step sweeps, and the cells a unit of one tile sweeps. Shared by the grid's scans and its
// path search, which scans the steps of a unit of one tile in line.
namespace Skarvelans::swept_sides
{

// The sides of a cell that face out of a rectangle, by the rectangle's edge the cell lies on.
inline constexpr uint32_t Bit(int32_t side)
{
    return 1u << side;
}
inline constexpr uint32_t kFacesPlusX = Bit(1) | Bit(5) | Bit(8);
inline constexpr uint32_t kFacesMinusX = Bit(3) | Bit(6) | Bit(7);
inline constexpr uint32_t kFacesMinusY = Bit(2) | Bit(5) | Bit(6);
inline constexpr uint32_t kFacesPlusY = Bit(4) | Bit(7) | Bit(8);

inline constexpr uint32_t OutwardSides(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    uint32_t mask = 0;
    if (x == x2)
        mask |= kFacesPlusX;
    if (x == x1)
        mask |= kFacesMinusX;
    if (y == y1)
        mask |= kFacesMinusY;
    if (y == y2)
        mask |= kFacesPlusY;
    return mask;
}

// The cells a step of (dx, dy) onto (x, y) by a unit of one tile sweeps, as offsets from (x, y) in the order
// the rectangle scans take them (rows, then columns), and the sides of each that do not face out of the
// swept rectangle: made once, for every step, instead of worked out cell by cell at each step.
struct tOneTileSweep
{
    static constexpr int32_t kMaxCells = 4;
    int32_t cells = 0;
    std::array<int32_t, kMaxCells> dx{};
    std::array<int32_t, kMaxCells> dy{};
    std::array<uint32_t, kMaxCells> inward{};
};

inline constexpr int32_t kSweepSteps = 3;
inline constexpr size_t kSweepCount = kSweepSteps * kSweepSteps;

inline constexpr std::array<tOneTileSweep, kSweepCount> MakeOneTileSweeps()
{
    std::array<tOneTileSweep, kSweepCount> sweeps{};
    for (int32_t stepY = -1; stepY <= 1; ++stepY)
    {
        for (int32_t stepX = -1; stepX <= 1; ++stepX)
        {
            tOneTileSweep& sweep = sweeps[static_cast<size_t>((stepY + 1) * kSweepSteps + stepX + 1)];
            const int32_t x1 = std::min(0, -stepX);
            const int32_t x2 = std::max(0, -stepX);
            const int32_t y1 = std::min(0, -stepY);
            const int32_t y2 = std::max(0, -stepY);
            for (int32_t y = y1; y <= y2; ++y)
            {
                for (int32_t x = x1; x <= x2; ++x)
                {
                    const auto at = static_cast<size_t>(sweep.cells++);
                    sweep.dx[at] = x;
                    sweep.dy[at] = y;
                    sweep.inward[at] = ~OutwardSides(x, y, x1, y1, x2, y2);
                }
            }
        }
    }
    return sweeps;
}

inline constexpr std::array<tOneTileSweep, kSweepCount> kOneTileSweeps = MakeOneTileSweeps();

inline const tOneTileSweep& OneTileSweep(int32_t dx, int32_t dy)
{
    return kOneTileSweeps[static_cast<size_t>((dy + 1) * kSweepSteps + dx + 1)];
}

} // namespace Skarvelans::swept_sides
