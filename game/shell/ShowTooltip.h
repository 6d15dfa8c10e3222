#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

// Makes the game's one tooltip and stores it in the shell record: the picture (when named) above the
// text in the main font or the encyclopedia font at the scale, a top-level window at the mouse point +
// (12, 28) with its right and bottom edges kept inside the screen. With an anchor rectangle (left < right
// and top < bottom) it is pinned instead, centred over the anchor with its bottom on the anchor's bottom,
// without its frame; noFrame drops the frame too. A non-zero layoutArg centres the text. The hover area
// and the point are in screen coordinates. False, changing nothing, while a tooltip exists or without a
// window manager.
bool ShowTooltip(const KW50::TRect& hoverArea, const KW50::str& text, const KW50::str& imageName,
                 const KW50::TPoint& point, bool mainFont, int32_t layoutArg, bool showAtOnce, float textScale,
                 bool noFrame, int32_t anchorLeft = 0, int32_t anchorTop = 0, int32_t anchorRight = 0,
                 int32_t anchorBottom = 0);

} // namespace Skarvelans
