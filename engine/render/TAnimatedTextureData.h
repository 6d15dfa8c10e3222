#pragma once

#include "engine/foundation/str.h"
#include "engine/render/TAnimationFrame.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace KW50
{

class TKeyFramedAnimation;

// What an animation file says about an animated texture: the sheet, the frames and the timelines.
// Filled by the file readers.
struct TAnimatedTextureData
{
    // The root's "name" and "source".
    str animationName;
    str source;
    // The sheet and mask image files, relative to the folder or to the asset root.
    str image;
    str mask;
    // The asset name's folder ("units/" of "units/soldier"), where the images are looked for first.
    str folder;
    // The animation's script text (old-script mode only); kept, not run.
    str script;
    int32_t maxFrameWidth = 0;
    int32_t maxFrameHeight = 0;
    // The sheet's registration point and size as the file gives them.
    int32_t registrationX = 0;
    int32_t registrationY = 0;
    int32_t sheetWidth = 0;
    int32_t sheetHeight = 0;
    std::vector<TAnimationFrame> frames;
    std::map<str, std::shared_ptr<TKeyFramedAnimation>> timelines;
    // Set by a reader whose file defines no timeline: the texture then makes its default one.
    bool needsDefaultTimeline = false;
};

} // namespace KW50
