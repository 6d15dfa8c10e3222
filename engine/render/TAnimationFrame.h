#pragma once

#include "engine/foundation/TMat3.h"
#include "engine/foundation/str.h"

#include <cstdint>
#include <vector>

namespace KW50
{

// A named point of an animation frame, kept for the users of the texture.
struct TAnimationAnchor
{
    str name;
    int32_t x = 0;
    int32_t y = 0;
};

// One frame of an animated texture: its rectangle in the sheet, the point placed at the sprite's
// position, an optional 2D transform and an alpha factor.
struct TAnimationFrame
{
    // The transform's first value when the frame has no transform.
    static constexpr float kNoTransform = -10000000.0f;
    // Transform values a, b, c, d, tx, ty.
    static constexpr int32_t kTransformValues = 6;

    bool HasTransform() const { return transform[0] != kNoTransform; }
    // The transform as a matrix; meaningful only when the frame has one.
    TMat3 GetTransform() const
    {
        return TMat3(transform[0], transform[1], 0.0f, transform[2], transform[3], 0.0f, transform[4],
                     transform[5], 1.0f);
    }

    str name;
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    int32_t registrationX = 0;
    int32_t registrationY = 0;
    std::vector<TAnimationAnchor> anchors;
    // The rows (a, b, 0), (c, d, 0), (tx, ty, 1) of a row-vector transform.
    float transform[kTransformValues] = {kNoTransform, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float alpha = 1.0f;
};

} // namespace KW50
