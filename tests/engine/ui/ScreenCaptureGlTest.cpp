#include "engine/foundation/TColor.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/TSurfaceTexture.h"
#include "engine/render/TextureLookup.h"
#include "tests/engine/ui/WindowTestFixture.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace KW50
{
namespace ScreenCaptureGlTestFile
{
namespace
{

constexpr int32_t kScreenWidth = 160;
constexpr int32_t kScreenHeight = 120;
constexpr int kBytesPerPixel = 4;
const TColor kRed(1.0f, 0.0f, 0.0f, 1.0f);
const TColor kBlue(0.0f, 0.0f, 1.0f, 1.0f);
const TColor kGreen(0.0f, 1.0f, 0.0f, 1.0f);
const TColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// Red, green and blue of a pixel.
struct TRgb
{
    int r;
    int g;
    int b;
    bool operator==(const TRgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TRgb& rgb)
{
    return out << "(" << rgb.r << ", " << rgb.g << ", " << rgb.b << ")";
}

// The back buffer of an offscreen OpenGL window of 160 x 120 copied into a texture at the end of a frame.
class ScreenCaptureGlTest : public EngineWindowTest
{
protected:
    void SetUp() override { StartEngine(kScreenWidth, kScreenHeight, false); }

    // One frame: the left half red, the right half blue, a green block at (10, 10) - (30, 20).
    static void DrawFrame(const TColor& left, const TColor& right)
    {
        TRenderer* renderer = TRenderer::GetInstance();
        ASSERT_TRUE(renderer->BeginDraw());
        renderer->FillRect(TRect(0, 0, kScreenWidth / 2, kScreenHeight), left);
        renderer->FillRect(TRect(kScreenWidth / 2, 0, kScreenWidth, kScreenHeight), right);
        renderer->FillRect(TRect(10, 10, 30, 20), kGreen);
        renderer->EndDraw(true);
    }

    // The texture written to a PNG file and read back: the colour at each point.
    static std::vector<TRgb> SavedColours(const std::shared_ptr<TTexture>& texture, const char* file,
                                          const std::vector<TPoint>& points)
    {
        std::vector<TRgb> colours;
        EXPECT_TRUE(texture->Save(file, 1.0f)) << file;
        uint8_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        bool hasAlpha = false;
        if (!LoadPngImage(file, pixels, width, height, hasAlpha))
        {
            ADD_FAILURE() << file << " cannot be read back";
            return colours;
        }
        EXPECT_EQ(width, kScreenWidth);
        EXPECT_EQ(height, kScreenHeight);
        for (const TPoint& p : points)
        {
            // The reader gives blue, green, red, alpha.
            const uint8_t* at = pixels + (static_cast<size_t>(p.y) * width + p.x) * kBytesPerPixel;
            colours.push_back({at[2], at[1], at[0]});
        }
        FreePixels(pixels, file);
        return colours;
    }
};

TEST_F(ScreenCaptureGlTest, TheNextFrameIsCapturedOnceAndSavedAsAPicture)
{
    TRenderer* renderer = TRenderer::GetInstance();
    std::shared_ptr<TTexture> wrongSize = CreateSurfaceTexture(kScreenWidth / 2, kScreenHeight, false,
                                                               TSurfaceTexture::kKindManaged, true, true);
    ASSERT_NE(wrongSize, nullptr);
    renderer->SetCaptureTexture(wrongSize);
    EXPECT_EQ(renderer->GetCaptureTexture(), nullptr)
        << "only a texture of the screen's size takes a capture";

    std::shared_ptr<TTexture> capture =
        CreateSurfaceTexture(kScreenWidth, kScreenHeight, false, TSurfaceTexture::kKindManaged, true, true);
    ASSERT_NE(capture, nullptr);
    renderer->SetCaptureTexture(capture);
    ASSERT_EQ(renderer->GetCaptureTexture(), capture);
    DrawFrame(kRed, kBlue);
    EXPECT_EQ(renderer->GetCaptureTexture(), nullptr) << "a capture happens once";
    // A later frame leaves the captured one alone.
    DrawFrame(kWhite, kWhite);

    // Corners and edges of each area, so that a picture upside down or shifted by a pixel shows.
    const std::vector<TPoint> points = {{0, 0},   {79, 119}, {80, 0},  {159, 119}, {10, 10},
                                        {29, 19}, {30, 19},  {29, 20}, {9, 10}};
    const TRgb red{255, 0, 0};
    const TRgb blue{0, 0, 255};
    const TRgb green{0, 255, 0};
    const std::vector<TRgb> expected = {red, red, blue, blue, green, green, red, red, red};
    EXPECT_EQ(SavedColours(capture, "user:shots/capture.png", points), expected);
}

} // namespace
} // namespace ScreenCaptureGlTestFile
} // namespace KW50
