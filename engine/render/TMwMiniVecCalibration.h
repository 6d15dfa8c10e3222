#pragma once

#include <cstdint>

namespace KW50
{

class TMwMiniVecOutput;

// Finds where the device puts the pixels of the rasterizer's span quads: test spans are drawn into a
// render target with 128 combinations of offsets and read back, and the combination whose pixels
// match (the span's pixels set, its neighbours clear) with the strongest coverage is kept. When none
// matches while most combinations drew nothing, the vertex batch shrinks and the test runs once more.
class TMwMiniVecCalibration
{
public:
    static constexpr int32_t kTargetWidth = 800;
    static constexpr int32_t kTargetHeight = 512;
    // Combinations of offsets: x1 of 4, x2 of 8 and y of 4 quarter-pixel steps.
    static constexpr int32_t kX1Steps = 4;
    static constexpr int32_t kX2Steps = 8;
    static constexpr int32_t kYSteps = 4;
    static constexpr int32_t kCombinations = kX1Steps * kX2Steps * kYSteps;
    // More combinations than this that drew nothing point at a driver that drops large batches.
    static constexpr int32_t kBlankLimit = 75;
    // The offsets used when nothing matches: the middle of the range that draws a quad's own pixels
    // with pixel centres on whole numbers.
    static constexpr float kFallbackX1 = -0.5f;
    static constexpr float kFallbackX2 = -0.5f;
    static constexpr float kFallbackY = -0.5f;

    // Calibrates the output's offsets and batch size on the renderer's device. False, with the output
    // unchanged, when there is no device that draws or a frame is in progress.
    static bool Run(TMwMiniVecOutput& output);

    // The offsets of combination index (0 to 127).
    static void GetOffsets(int32_t index, float& x1, float& x2, float& y);
};

} // namespace KW50
