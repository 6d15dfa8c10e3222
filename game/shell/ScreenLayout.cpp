#include "game/shell/ScreenLayout.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{

// The menu's reference size.
constexpr float kMenuWidth = 1024.0f;
constexpr float kMenuHeight = 768.0f;
// The content area's reference rectangle and its margins on the screen.
constexpr float kContentWidth = 1004.0f;
constexpr float kContentHeight = 639.0f;
constexpr float kContentSideMargins = 20.0f;
constexpr float kContentBottomMargin = 10.0f;
// The management screens' top as a share of the height at 16:10 and wider.
constexpr float kTopShare = 0.13f;
// Below 16:10 the top grows by up to this share of the height, reached at 4:3.
constexpr float kLayoutWideAspect = 1.6f;
constexpr float kNarrowAspect = 1.3333334f;
constexpr float kAspectSpan = 0.26666665f;
constexpr float kNarrowTopGrowth = 0.054375f;
// The bar sits this share of the height above the background's top.
constexpr float kBarRaise = 0.025f;
// The content area starts this far below the background's top.
constexpr float kContentOffset = 42.0f;
// The share of the height's growth beyond 768 that the buttons follow.
constexpr float kButtonGrowth = 0.5f;

} // namespace

ScreenLayout ComputeScreenLayout(int32_t width, int32_t height)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    ScreenLayout layout;
    if (width <= 0 || height <= 0)
        return layout;

    layout.menuScaleX = w / kMenuWidth;
    layout.menuScaleY = h / kMenuHeight;
    layout.menuScaleMin = std::min(layout.menuScaleX, layout.menuScaleY);
    layout.menuScaleMax = std::max(layout.menuScaleX, layout.menuScaleY);

    const float aspect = w / h;
    float top = kTopShare * h;
    if (aspect < kLayoutWideAspect)
    {
        const float narrowness = 1.0f - (aspect - kNarrowAspect) / kAspectSpan;
        top = kTopShare * h + kNarrowTopGrowth * h * narrowness;
    }
    layout.manBGTop = top;
    layout.manBGTopInc = top - kTopShare * h;
    layout.manBarTop = top - kBarRaise * h;
    layout.bscreenTop = top + kContentOffset;

    layout.screenScaleX = (w - kContentSideMargins) / kContentWidth;
    layout.screenScaleY = (h - layout.bscreenTop - kContentBottomMargin) / kContentHeight;
    layout.screenScaleMin = std::min(layout.screenScaleX, layout.screenScaleY);
    layout.screenScaleMax = std::max(layout.screenScaleX, layout.screenScaleY);

    const float heightScale = h / kMenuHeight;
    layout.buttonScale = heightScale <= 1.0f ? 1.0f : 1.0f + (heightScale - 1.0f) * kButtonGrowth;

    layout.screenResolutionW = w;
    layout.screenResolutionH = h;
    return layout;
}

} // namespace Skarvelans
