#include "engine/foundation/FileTable.h"
#include "engine/foundation/TColor.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/Base.h"
#include "game/model/BuildingTech.h"
#include "tests/engine/ui/WindowTestFixture.h"
#include "tests/game/model/BundledCampaign.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/support/RepositoryPath.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace Skarvelans
{
namespace BaseThumbnailGlTestFile
{
namespace
{

constexpr int32_t kScreenWidth = 64;
constexpr int32_t kScreenHeight = 48;
constexpr int32_t kSide = 31;
constexpr int32_t kLeft = 16;
constexpr int32_t kTop = 8;
constexpr uint32_t kBackground = 0xff00ffu;

// A new base from the bundled data, on an offscreen OpenGL window.
class BaseThumbnailGlTest : public KW50::EngineWindowTest
{
protected:
    void SetUp() override
    {
        StartEngine(kScreenWidth, kScreenHeight, false);
        // The file table over the repository, whose paths start with "assets/".
        m_repository.emplace(RepositoryPath("").string());
        KW50::ClearFileTable();
        KW50::InitFileTable();
        LoadBundledCampaign(config, game);
    }
    void TearDown() override
    {
        game.ClearTables();
        KW50::EngineWindowTest::TearDown();
        m_repository.reset();
    }

    // Draws the thumbnail at (kLeft, kTop) over the background and reads the screen back, colours only.
    static std::vector<uint32_t> DrawThumbnail(const std::shared_ptr<KW50::TTexture>& thumbnail)
    {
        KW50::TRenderer* renderer = KW50::TRenderer::GetInstance();
        std::vector<uint32_t> frame;
        EXPECT_TRUE(renderer->BeginDraw());
        renderer->PushClipRect(KW50::TRect(0, 0, kScreenWidth, kScreenHeight));
        renderer->Begin2d();
        renderer->FillRect(KW50::TRect(0, 0, kScreenWidth, kScreenHeight),
                           KW50::TColor(1.0f, 0.0f, 1.0f, 1.0f));
        KW50::TDrawSpec spec(KW50::TVec2(static_cast<float>(kLeft), static_cast<float>(kTop)), 1.0f, 1.0f,
                             KW50::TTexture::kPlaceByOrigin);
        spec.origin = KW50::TVec2(0.0f, 0.0f);
        thumbnail->Draw(spec);
        renderer->End2d();
        renderer->PopClipRect();
        EXPECT_TRUE(
            KW50::TRenderer::GetDevice()->ReadPixels(KW50::TRect(0, 0, kScreenWidth, kScreenHeight), frame));
        renderer->EndDraw(true);
        for (uint32_t& pixel : frame)
            pixel &= 0xffffffu;
        return frame;
    }

    GameConfig config;
    Game game{config, CampaignShellLinks()};
    ScopedCurrentGame current{game};

private:
    std::optional<ScopedCurrentFolder> m_repository;
};

TEST_F(BaseThumbnailGlTest, TheGridAndPiecesSurviveTheUploadAndDrawAsWritten)
{
    Base base(KW50::TPoint(0, 0), "Base.North", "Europe");
    // A 3 x 1 building has no piece and is left out.
    BuildingTech wide;
    wide.width = 3;
    wide.height = 1;
    base.PlaceBuilding(wide, 0, 5, 0, true);
    const std::vector<uint32_t> frame = DrawThumbnail(base.thumbnail);
    ASSERT_EQ(frame.size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
    auto at = [&frame](int32_t x, int32_t y)
    { return frame[static_cast<size_t>((kTop + y) * kScreenWidth + kLeft + x)]; };

    // Thumbnail pixels: grid lines black, cells grey, the command centre under construction as the 2 x 2
    // construction piece from (10, 10): a dark outline on the grid lines around its yellow cells.
    struct tExpected
    {
        int32_t x;
        int32_t y;
        uint32_t colour;
    };
    const tExpected expected[] = {
        {0, 0, 0x000000u},   {1, 1, 0x808080u},    {3, 5, 0x000000u},    {30, 30, 0x000000u},
        {29, 29, 0x808080u}, {10, 10, 0x141414u},  {11, 11, 0xdcb428u},  {19, 19, 0xdcb428u},
        {20, 20, 0x141414u}, {21, 21, 0x808080u},  {1, 26, 0x808080u},   {11, 26, 0x808080u},
        {5, 26, 0x000000u},  {31, 0, kBackground}, {0, 31, kBackground},
    };
    for (const tExpected& pixel : expected)
        EXPECT_EQ(at(pixel.x, pixel.y), pixel.colour) << pixel.x << "," << pixel.y;

    // Every pixel on the screen is the one kept in memory.
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(base.thumbnail->Lock(&pixels, &pitch, KW50::TTexture::kLockReadOnly));
    int32_t differing = 0;
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x)
            differing += at(x, y) != (pixels[y * pitch + x] & 0xffffffu);
    base.thumbnail->Unlock();
    EXPECT_EQ(differing, 0);
}

} // namespace
} // namespace BaseThumbnailGlTestFile
} // namespace Skarvelans
