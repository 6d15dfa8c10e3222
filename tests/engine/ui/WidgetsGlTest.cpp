/*
 * Draws real widgets on a small OpenGL screen and checks single pixels of what comes back. One
 * test places a text and three pictures and looks for colour inside and outside their rectangles;
 * the other fills rectangles from Lua and reads the screen without a new draw. Both compare
 * colours with the alpha masked off.
 */
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TImage.h"
#include "engine/ui/TText.h"
#include "tests/engine/ui/WidgetTestFixture.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace KW50
{
namespace WidgetsGlTestFile
{
namespace
{

constexpr int32_t kScreenWidth = 160;
constexpr int32_t kScreenHeight = 120;
// Read-back pixels are 0xAARRGGBB; the back buffer keeps no alpha.
constexpr uint32_t kRgbMask = 0x00FFFFFFu;
constexpr uint32_t kBlack = 0x000000u;
constexpr uint32_t kRed = 0xFF0000u;
constexpr uint32_t kBlue = 0x0000FFu;

// The widgets on an offscreen OpenGL window of 160 x 120, drawn through the window manager.
class WidgetsGlTest : public WidgetTest
{
protected:
    // Starts the engine at this file's own screen size in place of the inherited set-up.
    void SetUp() override { StartEngine(kScreenWidth, kScreenHeight, false); }

    std::vector<uint32_t> DrawAndReadBack() { return DrawAndReadScreen(kScreenWidth, kScreenHeight); }
    // Pixels are stored row by row from the top, so (12, 74) is index 74 * 160 + 12 = 11852. There
    // is no range check; the point must lie on the screen.
    static uint32_t At(const std::vector<uint32_t>& pixels, int32_t x, int32_t y)
    {
        return pixels[static_cast<size_t>(y * kScreenWidth + x)];
    }
};

TEST_F(WidgetsGlTest, TextInkStaysInsideItsWindowAndImagesShowTheirPixels)
{
    // An 8 x 4 picture, red on the left and blue on the right.
    AddPicture("ui/halves.png", 8, 4, [](int32_t x, int32_t) { return x < 4 ? 0xFFFF0000u : 0xFF0000FFu; });
    TModalWindow* page = PushModal("page", TRect(0, 0, kScreenWidth, kScreenHeight));
    const TRect textRect(10, 10, 150, 50);
    Build(page, new TText,
          "{ x = 10, y = 10, w = 140, h = 40, label = 'HHHH', font = { '__DEFAULT', 24, { 1, 1, 1, 1 } } }");

    // One picture: its description, the rectangle it should take, and a point in each of its two
    // halves with the colour expected there.
    struct TCase
    {
        const char* description;
        TRect rect;
        TPoint first;
        uint32_t firstColour;
        TPoint second;
        uint32_t secondColour;
    };
    // Each picture at scale 2; a quarter turn brings its left (red) half to the top.
    const TCase cases[] = {
        {"{ image = 'ui/halves', scale = 2, x = 10, y = 70 }", TRect(10, 70, 26, 78), TPoint(12, 74), kRed,
         TPoint(23, 74), kBlue},
        {"{ image = 'ui/halves', scale = 2, x = 40, y = 70, hflip = true }", TRect(40, 70, 56, 78),
         TPoint(42, 74), kBlue, TPoint(53, 74), kRed},
        {"{ image = 'ui/halves', scale = 2, x = 70, y = 70, rotate = true }", TRect(70, 70, 78, 86),
         TPoint(74, 72), kRed, TPoint(74, 83), kBlue},
    };
    // At scale 2 the 8 x 4 picture covers 16 x 8, so from x = 10 it reaches 26. The quarter turn
    // swaps the sides to 8 x 16.
    for (const TCase& c : cases)
    {
        TImage* image = Build(page, new TImage(true), c.description);
        EXPECT_EQ(RectText(image->GetRect()), RectText(c.rect)) << c.description;
    }

    const std::vector<uint32_t> pixels = DrawAndReadBack();
    // Must hold before At() is used, which indexes without checking.
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
    for (const TCase& c : cases)
    {
        // The points keep clear of the line between the halves: the first picture changes colour
        // at x = 18 and is sampled at 12 and 23.
        EXPECT_EQ(At(pixels, c.first.x, c.first.y), c.firstColour) << c.description;
        EXPECT_EQ(At(pixels, c.second.x, c.second.y), c.secondColour) << c.description;
    }

    int inkInside = 0;
    int stray = 0;
    for (int32_t y = 0; y < kScreenHeight; ++y)
    {
        for (int32_t x = 0; x < kScreenWidth; ++x)
        {
            const TPoint p(x, y);
            const bool inImage = std::any_of(std::begin(cases), std::end(cases),
                                             [&](const TCase& c) { return c.rect.Contains(p); });
            // Black is where nothing was drawn, and the pictures have been checked above, so
            // whatever is left must be text.
            if (At(pixels, x, y) == kBlack || inImage)
                continue;
            // Every stray pixel is counted, but only the first five are reported one by one, to
            // keep a failure readable.
            if (textRect.Contains(p))
                ++inkInside;
            else if (++stray <= 5)
                ADD_FAILURE() << "ink outside the widgets at (" << x << ", " << y << ")";
        }
    }
    // A loose lower limit; without it the test would pass with no text drawn at all.
    EXPECT_GT(inkInside, 100) << "four letters of 24 pixels";
    EXPECT_EQ(stray, 0);
}

TEST_F(WidgetsGlTest, ScriptsFillRectanglesAtOnceInsideTheScreen)
{
    const std::vector<uint32_t> before = DrawAndReadBack();
    // Coordinates are truncated; what lies outside the screen is cut off; a missing channel is 0.
    Lua("FillRect({ 10, 20, 30.7, 40 }, { 1, 0, 0, 1 }) FillRect({ 150, 100, 400, 400 }, { 0, 0, 1 })"
        " FillRect({ 5, 5 }, { 1, 1, 1, 1 }) FillRect()");
    // Read directly, because DrawAndReadBack would draw the windows again and could paint over the
    // fills.
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(TRenderer::GetDevice()->ReadPixels(TRect(0, 0, kScreenWidth, kScreenHeight), pixels));
    for (uint32_t& pixel : pixels)
        pixel &= kRgbMask;
    struct TCase
    {
        TPoint point;
        uint32_t colour;
    };
    // No fill reaches (0, 0), so its colour from before stands for untouched screen.
    const uint32_t background = At(before, 0, 0);
    // Right and bottom edges are exclusive: 30.7 becomes 30, so x = 29 is red and x = 30 is not.
    // The blue fill runs to the last pixel, (159, 119), and the calls with too few numbers leave
    // (5, 5) alone.
    const TCase cases[] = {
        {TPoint(10, 20), kRed},         {TPoint(29, 39), kRed},     {TPoint(30, 25), background},
        {TPoint(15, 40), background},   {TPoint(150, 100), kBlue},  {TPoint(159, 119), kBlue},
        {TPoint(149, 100), background}, {TPoint(5, 5), background},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(At(pixels, c.point.x, c.point.y), c.colour) << c.point.x << "," << c.point.y;
}

} // namespace
} // namespace WidgetsGlTestFile
} // namespace KW50
