#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/str.h"

#include <cstdint>

namespace KW50
{

class TMiniVecFont;

// One piece of a laid-out line in one style: a font, colour, styles and link over a range of the text's
// characters, with the pen positions where it starts and ends.
struct TTextRun
{
    // The last index of a run that is still being filled.
    static constexpr int32_t kOpen = -2;

    // The run's face, or the default font for characters that the face lacks.
    TMiniVecFont* font = nullptr;
    // Quarter pixels per font unit.
    float scale = 0.0f;
    // Font size in pixels.
    int32_t size = 0;
    // (font ascent + the cell's top margin) x scale, quarter pixels.
    int32_t ascent = 0;
    TColor colour;
    uint8_t bold = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;
    // A "cursor" tag ended the run: a caret is drawn at its end.
    uint8_t caret = 0;
    // Character indexes of the run in the text.
    int32_t first = 0;
    int32_t last = kOpen;
    // Pen at the start and at the end of the run, pixels from the line origin.
    int32_t startX = 0;
    int32_t endX = 0;
    str linkId;
    TColor linkColour;
    float outlineSize = 0.0f;
    TColor outlineColour;
    // 1 with wide tracking: letters spaced apart by twice the outline.
    int32_t track = 0;
    // Quarter pixels; when not 0 the pen jumps there after the run.
    int32_t tabX = 0;
    // The font stack top when the run began.
    int32_t stackDepth = 0;
};

} // namespace KW50
