#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TRect.h"
#include "engine/render/ImageFiles.h"
#include "tests/support/PixelCoverage.h"
#include "tests/support/RectText.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace KW50
{
namespace ScreenHostTestFile
{
namespace
{

// The frame the host writes: its window size.
constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 240;
constexpr int kBytesPerPixel = 4;
// The green of the test picture's inside.
constexpr int kPictureGreen = 224;

struct TRgb
{
    int r;
    int g;
    int b;
};

std::string RgbText(const TRgb& rgb)
{
    return std::to_string(rgb.r) + " " + std::to_string(rgb.g) + " " + std::to_string(rgb.b);
}

// One frame of the screen program, as it wrote it.
class TFrame
{
public:
    explicit TFrame(std::vector<TRgb> pixels) : m_pixels(std::move(pixels)) {}

    TRgb At(int x, int y) const { return m_pixels[static_cast<size_t>(y) * kFrameWidth + x]; }

    // The pixels of the colours that the test picks.
    TPixelCoverage Cover(const std::function<bool(const TRgb&)>& picked) const
    {
        return CoverageOf(kFrameWidth, kFrameHeight, [&](int32_t x, int32_t y) { return picked(At(x, y)); });
    }

private:
    std::vector<TRgb> m_pixels;
};

// The screen program started on a dialog script of the test data under the offscreen video driver (the
// test's own environment, which the child inherits), and the frame it wrote.
class ScreenHostTest : public testing::Test
{
protected:
    void SetUp() override
    {
        LogInit(m_folder.Path().c_str());
        setenv("XDG_DATA_HOME", m_folder.Path().c_str(), 1);
    }
    void TearDown() override { LogInit(nullptr); }

    // The frame of the dialog; empty pixels (and a failure) when the program or the file failed.
    std::vector<TRgb> Show(const char* dialogScript)
    {
        const std::string frame = m_folder / "frame.png";
        const std::string command = std::string("'") + TEST_SCREEN_HOST + "' '" + TEST_SCREEN_SCRIPTS + "' " +
                                    dialogScript + " '" + frame + "'";
        std::vector<TRgb> rgb;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        uint8_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        bool hasAlpha = false;
        if (!LoadPngImage(str(kProgramRoot) + frame.c_str(), pixels, width, height, hasAlpha))
        {
            ADD_FAILURE() << "no frame was written";
            return rgb;
        }
        EXPECT_EQ(width, kFrameWidth);
        EXPECT_EQ(height, kFrameHeight);
        if (width == kFrameWidth && height == kFrameHeight)
        {
            // The loader gives blue, green, red, alpha.
            for (int i = 0; i < width * height; ++i)
            {
                const uint8_t* p = pixels + static_cast<size_t>(i) * kBytesPerPixel;
                rgb.push_back({p[2], p[1], p[0]});
            }
        }
        FreePixels(pixels, str(kProgramRoot) + frame.c_str());
        return rgb;
    }

    TempFolder m_folder;
};

TEST_F(ScreenHostTest, TheEngineShowsADialogScriptAndItsFrameHoldsTheDialog)
{
    std::vector<TRgb> pixels = Show("scripts/testdialog.lua");
    ASSERT_FALSE(pixels.empty());
    const TFrame frame(std::move(pixels));
    // The picture (8 x 8 at scale 4, a frame of (0, 96, 0) around (0, 224, 0)) lies at 20, 36 on the
    // screen: its panel at 16, 16 and the picture at 4, 20 inside that. The points lie between inner
    // texels, away from the filtered edge.
    struct TCase
    {
        int x;
        int y;
        bool picture;
    };
    const TCase cases[] = {{36, 52, true}, {30, 46, true}, {42, 58, true}, {150, 110, false}, {5, 5, false}};
    for (const TCase& c : cases)
    {
        const TRgb rgb = frame.At(c.x, c.y);
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + ": " + RgbText(rgb));
        if (c.picture)
        {
            EXPECT_EQ(rgb.r, 0);
            EXPECT_EQ(rgb.g, kPictureGreen);
            EXPECT_EQ(rgb.b, 0);
        }
        else
        {
            EXPECT_NE(rgb.g, kPictureGreen);
        }
    }
}

// Every engine widget shows in its own colour (see widgetsdialog.lua): a solid picture covers exactly its
// window, and the ink of a text lies inside its window and nowhere else.
TEST_F(ScreenHostTest, EveryWidgetShowsWherePlacedInItsColours)
{
    std::vector<TRgb> pixels = Show("scripts/widgetsdialog.lua");
    ASSERT_FALSE(pixels.empty());
    const TFrame frame(std::move(pixels));
    // Text drawn over black keeps its colour's proportions: equal channels stay equal.
    const struct
    {
        const char* widget;
        std::function<bool(const TRgb&)> colour;
        TRect rect;
        bool solid; // covers the whole rectangle; otherwise ink inside it
    } cases[] = {
        {"caption (yellow text)", [](const TRgb& c) { return c.r > 0 && c.r == c.g && c.b == 0; },
         TRect(8, 8, 152, 36), false},
        {"picture (green)", [](const TRgb& c) { return c.r == 0 && c.g > 0 && c.b == 0; },
         TRect(168, 8, 200, 40), true},
        {"button (blue)", [](const TRgb& c) { return c.r == 0 && c.g == 0 && c.b > 0; }, TRect(8, 48, 48, 68),
         true},
        {"button label (white on blue)", [](const TRgb& c) { return c.r > 0 && c.r == c.g && c.b == 255; },
         TRect(8, 48, 48, 68), false},
        {"text edit (cyan text)", [](const TRgb& c) { return c.r == 0 && c.g > 0 && c.g == c.b; },
         TRect(64, 44, 184, 72), false},
        {"slider rail and thumb (orange)", [](const TRgb& c) { return c.r == 255 && c.g == 128 && c.b == 0; },
         TRect(8, 84, 128, 100), true},
        {"promotion text (magenta)", [](const TRgb& c) { return c.r > 0 && c.r == c.b && c.g == 0; },
         TRect(8, 112, 208, 140), false},
        {"promotion button (red), centred on its place",
         [](const TRgb& c) { return c.r > 0 && c.g == 0 && c.b == 0; }, TRect(260, 118, 276, 134), true},
    };
    // Ink of a few letters of 14 to 24 pixels.
    constexpr int kMinInk = 20;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.widget);
        const TPixelCoverage seen = frame.Cover(c.colour);
        if (c.solid)
        {
            EXPECT_EQ(RectText(seen.bounds), RectText(c.rect));
            continue;
        }
        EXPECT_GE(seen.count, kMinInk);
        EXPECT_TRUE(c.rect.Contains(TPoint(seen.bounds.left, seen.bounds.top)) &&
                    c.rect.Contains(TPoint(seen.bounds.right - 1, seen.bounds.bottom - 1)))
            << "ink at " << RectText(seen.bounds) << ", outside " << RectText(c.rect);
    }

    // The rail runs along the middle of the slider; only the thumb, in the middle of the rail, reaches the
    // slider's top row.
    for (int x = 0; x < kFrameWidth; ++x)
    {
        const TRgb middle = frame.At(x, 92);
        const TRgb top = frame.At(x, 84);
        const bool orangeMiddle = middle.r == 255 && middle.g == 128 && middle.b == 0;
        const bool orangeTop = top.r == 255 && top.g == 128 && top.b == 0;
        EXPECT_EQ(orangeMiddle, x >= 8 && x < 128) << "rail at x = " << x << ": " << RgbText(middle);
        EXPECT_EQ(orangeTop, x >= 64 && x < 72) << "thumb at x = " << x << ": " << RgbText(top);
    }
    EXPECT_EQ(frame.At(184, 24).g, kPictureGreen) << "the picture's inside";
}

} // namespace
} // namespace ScreenHostTestFile
} // namespace KW50
