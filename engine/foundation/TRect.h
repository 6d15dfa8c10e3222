#pragma once

#include "engine/foundation/TPoint.h"

#include <cstdint>

namespace KW50
{

// An integer rectangle; right and bottom are exclusive, so a rectangle of width w covers w pixels.
struct TRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    constexpr TRect() = default;
    constexpr TRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
    constexpr TRect(const TRect&) = default;
    constexpr TRect& operator=(const TRect&) = default;

    constexpr bool Contains(const TPoint& p) const
    {
        return left <= p.x && p.x < right && top <= p.y && p.y < bottom;
    }

    // The smallest left and top, the largest right and bottom: the box around both.
    static constexpr TRect Union(const TRect& a, const TRect& b)
    {
        return TRect(a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                     a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom);
    }
    // The largest left and top, the smallest right and bottom; an empty overlap ends with right < left or
    // bottom < top.
    static constexpr TRect Intersect(const TRect& a, const TRect& b)
    {
        return TRect(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                     a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom);
    }
    static constexpr TRect FromCorners(const TPoint& topLeft, const TPoint& bottomRight)
    {
        return TRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
};

} // namespace KW50
