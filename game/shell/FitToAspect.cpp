/*
 * Shrinks one side of a size, never both, by comparing the height with the one that 1.6 gives for
 * the width.
 */
#include "game/shell/FitToAspect.h"

#include <cmath>

namespace Skarvelans
{

namespace
{

constexpr float kWideAspect = 1.6f;
constexpr float kWidestAspect = 1.77f;
constexpr float kAspectTolerance = 0.05f;

} // namespace

void FitToAspect(int32_t& width, int32_t& height)
{
    if (width <= 0 || height <= 0)
        return;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    if (std::fabs(aspect - kWideAspect) <= kAspectTolerance ||
        std::fabs(aspect - kWidestAspect) <= kAspectTolerance)
        return;
    // 2560 x 1080 gives 1600, above the height, so the width becomes 1728; 800 x 600 gives 500,
    // which becomes the height.
    const int32_t wideHeight = static_cast<int32_t>(std::floor(static_cast<float>(width) / kWideAspect));
    if (height < wideHeight)
        width = static_cast<int32_t>(std::floor(static_cast<float>(height) * kWideAspect));
    else
        height = wideHeight;
}

} // namespace Skarvelans
