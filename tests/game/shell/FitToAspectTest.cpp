/*
 * Checks that fitting a size changes width and height in place, cutting just one side of a shape
 * outside the 16:10 to 16:9 range.
 */
#include "game/shell/FitToAspect.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Skarvelans
{
namespace FitToAspectTestFile
{
namespace
{

struct FitCase
{
    int32_t width;
    int32_t height;
    int32_t fittedWidth;
    int32_t fittedHeight;
};

TEST(FitToAspect, KeepsWideShapesAndCutsOthersTo16By10)
{
    // A cut gives 16:10 on both sides of the range: 1280 / 1.6 = 800 rows, and 1080 * 1.6 = 1728
    // columns, not the 1920 of 16:9.
    const FitCase cases[] = {
        {1280, 1024, 1280, 800},  // 1.25: cut in height
        {1920, 1080, 1920, 1080}, // 1.777: 16:9 stays
        {1680, 1050, 1680, 1050}, // 1.6 exactly
        {1024, 768, 1024, 640},   // 4:3: cut in height
        {2560, 1080, 1728, 1080}, // wider than 16:9: cut in width
    };
    for (const FitCase& c : cases)
    {
        int32_t width = c.width;
        int32_t height = c.height;
        FitToAspect(width, height);
        EXPECT_EQ(width, c.fittedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(height, c.fittedHeight) << c.width << "x" << c.height;
    }
}

TEST(FitToAspect, LeavesAnEmptySizeAlone)
{
    // With no height there is no ratio to compare, so both values must come back unchanged.
    int32_t width = 1024;
    int32_t height = 0;
    FitToAspect(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 0);
}

} // namespace
} // namespace FitToAspectTestFile
} // namespace Skarvelans
