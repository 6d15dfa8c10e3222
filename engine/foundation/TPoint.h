#pragma once

#include <cstdint>

namespace KW50
{

// An integer position in window, screen or tile coordinates.
struct TPoint
{
    int32_t x = 0;
    int32_t y = 0;

    constexpr TPoint() = default;
    constexpr TPoint(int32_t px, int32_t py) : x(px), y(py) {}

    constexpr bool operator!=(const TPoint& other) const { return x != other.x || y != other.y; }
    constexpr bool operator==(const TPoint& other) const { return !(*this != other); }
};

} // namespace KW50
