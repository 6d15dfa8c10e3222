#include "engine/foundation/Log.h"
#include "engine/foundation/TColor.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TMwMiniVecDraw.h"
#include "engine/render/TRenderer.h"
#include "tests/engine/render/GlRendererFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace KW50;

namespace RendererOverlayGlTestFile
{
namespace
{

constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 120;
// The overlay's black box; its text starts at the top left, with tab stops at 75 and 140 pixels.
constexpr int32_t kBoxWidth = 320;
constexpr int32_t kBoxHeight = 64;
constexpr int32_t kSecondTabStop = 140;
// Wider than a space of the overlay's 16-pixel font with the first glyph's side bearing.
constexpr int32_t kSpaceWidth = 10;
constexpr int kTextLines = 4;
// Read-back pixels are 0xAARRGGBB; the back buffer keeps no alpha.
constexpr uint32_t kColourMask = 0x00FFFFFFu;
constexpr uint32_t kRed = 0x00FF0000u;
constexpr uint32_t kBlack = 0x00000000u;

uint32_t Channel(uint32_t pixel, int shift)
{
    return (pixel >> shift) & 0xFFu;
}

// White text over black: any grey from black to white.
bool IsGrey(uint32_t pixel)
{
    return Channel(pixel, 16) == Channel(pixel, 8) && Channel(pixel, 8) == Channel(pixel, 0);
}

// Text ink: a clear grey to white, never the red underneath.
bool IsInk(uint32_t pixel)
{
    return IsGrey(pixel) && Channel(pixel, 8) >= 0x40u;
}

// The rows of the picture that hold ink, grouped into bands of consecutive rows.
struct TBand
{
    int32_t top;
    int32_t bottom;
};

// The renderer's debug overlay on the OpenGL device of an offscreen window, read back after the frame.
class RendererOverlayGlTest : public GlRendererTest
{
protected:
    RendererOverlayGlTest() : GlRendererTest(kWidth, kHeight) {}
    void SetUp() override
    {
        GlRendererTest::SetUp();
        // Calibrated now, outside any frame.
        if (!HasFatalFailure())
            TMwMiniVecDraw::GetInstance();
    }

    // One frame filled with red, the overlay drawn at its end; the back buffer as it was then.
    std::vector<uint32_t> DrawFrame()
    {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(m_renderer->BeginDraw());
        m_renderer->FillRect(TRect(0, 0, kWidth, kHeight), TColor(1.0f, 0.0f, 0.0f, 1.0f));
        m_renderer->EndDraw(true);
        EXPECT_TRUE(m_device->ReadPixels(TRect(0, 0, kWidth, kHeight), pixels));
        for (uint32_t& pixel : pixels)
            pixel &= kColourMask;
        return pixels;
    }

    static uint32_t At(const std::vector<uint32_t>& pixels, int32_t x, int32_t y)
    {
        return pixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
    }

    static std::vector<TBand> InkBands(const std::vector<uint32_t>& pixels)
    {
        std::vector<TBand> bands;
        bool inBand = false;
        for (int32_t y = 0; y < kHeight; ++y)
        {
            bool ink = false;
            for (int32_t x = 0; x < kWidth && !ink; ++x)
                ink = IsInk(At(pixels, x, y));
            if (ink && !inBand)
                bands.push_back({y, y + 1});
            else if (ink)
                bands.back().bottom = y + 1;
            inBand = ink;
        }
        return bands;
    }

    // The leftmost ink of the band at or right of x; -1 when there is none.
    static int32_t FirstInkFrom(const std::vector<uint32_t>& pixels, const TBand& band, int32_t x)
    {
        for (; x < kWidth; ++x)
            for (int32_t y = band.top; y < band.bottom; ++y)
                if (IsInk(At(pixels, x, y)))
                    return x;
        return -1;
    }
};

// What a person sees: a black box in the top left corner of the frame holding four lines of white text,
// each line starting at the box's left edge and the last three with their second column at the tab stop.
TEST_F(RendererOverlayGlTest, TheOverlayShowsItsTextLinesInItsBlackBox)
{
    const std::vector<uint32_t> plain = DrawFrame();
    EXPECT_TRUE(InkBands(plain).empty()) << "no overlay, no text";

    ASSERT_TRUE(m_renderer->ToggleOverlay());
    const std::vector<uint32_t> pixels = DrawFrame();

    const std::vector<TBand> lines = InkBands(pixels);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kTextLines));
    EXPECT_LT(lines.front().top, 8) << "the first line at the top";
    EXPECT_LE(lines.back().bottom, kBoxHeight) << "every line inside the box";
    uint32_t brightest = 0;
    for (const uint32_t pixel : pixels)
        brightest = IsInk(pixel) ? std::max(brightest, Channel(pixel, 8)) : brightest;
    EXPECT_GE(brightest, 0xF0u) << "white text";

    for (size_t line = 0; line < lines.size(); ++line)
    {
        // The frame rate is padded to four characters: its line may start one space in.
        EXPECT_LT(FirstInkFrom(pixels, lines[line], 0), kSpaceWidth)
            << "line " << line << " starts at the left";
        if (line == 0)
            continue;
        // "Sprites:", "AvgTexThrash:" and "MaxTexThrash:" stand in the column of the second tab stop.
        const int32_t column = FirstInkFrom(pixels, lines[line], kSecondTabStop - 12);
        EXPECT_GE(column, kSecondTabStop) << "line " << line;
        EXPECT_LT(column, kSecondTabStop + 4) << "line " << line;
    }

    // The box holds black and the text's greys only; outside the box the frame is untouched.
    int black = 0;
    int wrongInBox = 0;
    int wrongOutside = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
        {
            const uint32_t pixel = At(pixels, x, y);
            if (x >= kBoxWidth || y >= kBoxHeight)
                wrongOutside += pixel == kRed ? 0 : 1;
            else
                wrongInBox += IsGrey(pixel) ? 0 : 1;
            black += pixel == kBlack ? 1 : 0;
        }
    EXPECT_EQ(wrongInBox, 0);
    EXPECT_EQ(wrongOutside, 0);
    EXPECT_GT(black, kBoxWidth * kBoxHeight / 2) << "mostly black around the text";

    EXPECT_FALSE(m_renderer->ToggleOverlay());
    EXPECT_TRUE(InkBands(DrawFrame()).empty()) << "switched off again";
}

} // namespace
} // namespace RendererOverlayGlTestFile
