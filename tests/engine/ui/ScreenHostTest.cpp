#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/render/ImageFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace KW50
{
namespace
{

// The frame the host writes: its window size.
constexpr int kFrameWidth = 160;
constexpr int kFrameHeight = 120;
constexpr int kBytesPerPixel = 4;
// The green of the picture's inside.
constexpr int kPictureGreen = 224;

struct TRgb
{
    int r;
    int g;
    int b;
};

// The screen program started on the test dialog under the offscreen video driver (the test's own
// environment, which the child inherits) writes a frame that shows the dialog.
TEST(ScreenHostTest, TheEngineShowsADialogScriptAndItsFrameHoldsTheDialog)
{
    TempFolder folder;
    LogInit(folder.Path().c_str());
    setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
    const std::string frame = folder / "frame.png";
    const std::string command = std::string("'") + TEST_SCREEN_HOST + "' '" + TEST_SCREEN_SCRIPTS +
                                "' scripts/testdialog.lua '" + frame + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    ASSERT_TRUE(LoadPngImage(str(kProgramRoot) + frame.c_str(), pixels, width, height, hasAlpha));
    ASSERT_EQ(width, kFrameWidth);
    ASSERT_EQ(height, kFrameHeight);
    // The loader gives blue, green, red, alpha.
    auto at = [&](int x, int y)
    {
        const uint8_t* p = pixels + (static_cast<size_t>(y) * width + x) * kBytesPerPixel;
        return TRgb{p[2], p[1], p[0]};
    };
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
        const TRgb rgb = at(c.x, c.y);
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + ": " + std::to_string(rgb.r) + " " +
                     std::to_string(rgb.g) + " " + std::to_string(rgb.b));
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
    FreePixels(pixels, str(kProgramRoot) + frame.c_str());
    LogInit(nullptr);
}

} // namespace
} // namespace KW50
