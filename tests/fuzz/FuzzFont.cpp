#include "engine/render/TMiniVecFont.h"
#include "engine/render/TMwMiniVecRasterizer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads each input as a vector font and rasterizes its first glyphs at a text size.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KW50::TMiniVecFont font(std::vector<uint8_t>(data, data + size), "fuzz.mvec");
    KW50::TMwMiniVecRasterizer rasterizer;
    KW50::TMwMiniVecParams params;
    params.scaleX = 0.125f;
    params.scaleY = 0.125f;
    params.strokes[0] = 1.0f;
    std::vector<KW50::TMwMiniVecSpan> spans;
    for (int32_t index = 0; index < font.GetCount() && index < 64; ++index)
    {
        font.GetAdvance(index);
        font.GetHeightFactor(index);
        rasterizer.Rasterize(font.GetShape(index), params, index % 4, (index / 4) % 4, spans);
        spans.clear();
    }
    return 0;
}
