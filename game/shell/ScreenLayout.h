#pragma once

#include <cstdint>

namespace Skarvelans
{

// The screen-layout values that the game's windows and screen scripts place themselves by, computed once
// from the root window's size. Every value is 1 until computed.
struct ScreenLayout
{
    // The main menu's scale against its 1024 x 768 reference.
    float menuScaleX = 1.0f;
    float menuScaleY = 1.0f;
    float menuScaleMin = 1.0f;
    float menuScaleMax = 1.0f;
    // The management screens' background and bar tops; screens narrower than 16:10 get a taller top.
    float manBGTop = 1.0f;
    float manBGTopInc = 1.0f;
    float manBarTop = 1.0f;
    // The top of the management screens' content area.
    float bscreenTop = 1.0f;
    // The content area's scale against its 1004 x 639 reference rectangle.
    float screenScaleX = 1.0f;
    float screenScaleY = 1.0f;
    float screenScaleMin = 1.0f;
    float screenScaleMax = 1.0f;
    // The interface buttons' scale: 1 up to a height of 768, then half the growth beyond it.
    float buttonScale = 1.0f;
    float screenResolutionW = 1.0f;
    float screenResolutionH = 1.0f;
};

// The layout for a root window of that size in pixels.
ScreenLayout ComputeScreenLayout(int32_t width, int32_t height);

} // namespace Skarvelans
