#pragma once

#include "engine/foundation/TMutex.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/str.h"
#include "engine/render/TLight.h"
#include "engine/render/TRenderStateBlock.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{

class T2dEffect;
class TDrawCache;
class TEffect;
class TTextGraphic;
class TTexture;

// The renderer front end's state: frame statistics, the drawing flags, the current effect and texture,
// the clip and viewport stacks, the draw cache and the device mutex. Effects receive it when they apply
// themselves or draw.
class TRendererState
{
public:
    // Frames in the statistics rings.
    static constexpr uint32_t kStatisticsFrames = 60;

    // The live state, or null: code outside the renderer reaches the device mutex through it.
    static TRendererState* Get();

    TRendererState();
    TRendererState(const TRendererState&) = delete;
    TRendererState& operator=(const TRendererState&) = delete;
    ~TRendererState();

    // Bytes of texture data that entered the simulated video memory in each of the last frames.
    uint32_t thrashSamples[kStatisticsFrames] = {};
    // The next slot of both rings.
    uint32_t sampleIndex = 0;
    // Frames per second, recomputed every kStatisticsFrames frames.
    float frameRate = 0.0f;
    float averageThrash = 0.0f;
    uint32_t maximumThrash = 0;
    // Milliseconds between the previous frame end and the last one.
    int32_t lastFrameTime = 0;
    // Engine milliseconds of the last frame ends.
    uint32_t frameEndTimes[kStatisticsFrames] = {};
    // When the average and maximum thrash were last recomputed.
    uint32_t lastStatisticsUpdate = 0;
    bool overlayVisible = false;
    // The debug overlay's text as last composed, and the graphic that draws it (made on first use).
    str overlayText;
    std::unique_ptr<TTextGraphic> overlayGraphic;
    // The texture last made current by a draw, and the texture that holds its pixels.
    std::shared_ptr<TTexture> currentTexture;
    std::shared_ptr<TTexture> currentTextureData;
    // Receives a copy of the back buffer at the end of the next frame.
    std::shared_ptr<TTexture> captureTexture;
    // The last entry of each stack is the current one.
    std::vector<TRect> clipStack;
    std::vector<TRect> viewportStack;
    // The back buffer's size, from the options "width" and "height".
    int32_t width = 0;
    int32_t height = 0;
    bool in2d = false;
    bool in3d = false;
    // Between a successful BeginDraw and EndDraw, or BeginRenderTarget and EndRenderTarget.
    bool drawing = false;
    bool inRenderTarget = false;
    // The option "fps".
    bool frameStatistics = true;
    // What Begin2d set on the device and nobody has changed since.
    bool viewIs2dIdentity = false;
    bool worldIs2dIdentity = false;
    bool projectionIs2d = false;
    bool device2dReady = false;
    // Never changed: only its ambient colour is read.
    TRenderStateBlock stateBlock3d;
    // The lights of the 3D scene: 3D effects give the enabled ones, in order, the device light slots
    // that their own lights leave free.
    std::vector<TLight> sceneLights;
    std::unique_ptr<TDrawCache> drawCache;
    // Serialises all device work of the process (recursive).
    TMutex deviceMutex;
    std::shared_ptr<TEffect> currentEffect;
    std::shared_ptr<T2dEffect> default2dEffect;
};

} // namespace KW50
