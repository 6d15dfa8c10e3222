/*
 * Draws the same sprite scene twice, once through the engine and once with plain OpenGL calls, and
 * compares the two read-back pictures pixel by pixel. SetUp brings up the device, the renderer
 * options and a full-screen viewport and clip rectangle before anything is drawn. The test reads
 * the engine's frame back first, draws the plain one in a second context and then switches back,
 * because OpenGL calls go to whichever context is current. TearDown takes the engine side down
 * again, starting with the engine's frame.
 */
#include "bench/EngineSpriteFrame.h"
#include "bench/PlainGlSpriteFrame.h"
#include "bench/SpriteScene.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "platform/DeviceFramework.h"
#include "platform/FrameworkWindow.h"
#include "tests/engine/render/GlTestDevice.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace KW50;

namespace SpriteSceneGlTestFile
{
namespace
{

// The largest difference allowed in one 8-bit channel: 0x80 against 0x82 passes, 0x80 against 0x83
// counts as differing.
constexpr int kChannelTolerance = 2;

int ChannelDifference(uint32_t a, uint32_t b, int shift)
{
    // Both channels become int before the subtraction; as unsigned values, 0x10 - 0x12 would wrap
    // instead of giving -2.
    return std::abs(static_cast<int>((a >> shift) & 0xffu) - static_cast<int>((b >> shift) & 0xffu));
}

// The renderer benchmark's scene drawn by the engine (sprites through the renderer and the OpenGL device)
// and by plain OpenGL calls in a context of their own gives the same picture.
class SpriteSceneGlTest : public testing::TestWithParam<int32_t>
{
protected:
    void SetUp() override
    {
        TSettings::Clear();
        LogInit(m_folder.Path().c_str());
        ASSERT_TRUE(OpenGlTestDevice(SpriteScene::kScreenWidth, SpriteScene::kScreenHeight));
        TRenderer* renderer = TRenderer::GetInstance();
        ASSERT_TRUE(TRenderer::GetDevice()->HasDevice());
        const TRect screen(0, 0, SpriteScene::kScreenWidth, SpriteScene::kScreenHeight);
        renderer->SetOption("initcache", "1");
        renderer->SetOption("width", "1280");
        renderer->SetOption("height", "720");
        TRenderer::GetDevice()->SetTargetSize(SpriteScene::kScreenWidth, SpriteScene::kScreenHeight);
        renderer->PushViewport(screen);
        renderer->PushClipRect(screen);
    }
    void TearDown() override
    {
        // As a member the frame would otherwise live until the fixture is destroyed, after
        // TearDown has destroyed the renderer, so it is released first.
        m_engine.Release();
        TRenderer::Destroy();
        FrameworkShutdown(0);
        FrameworkSetExitCode(0);
        LogInit(nullptr);
        TSettings::Clear();
    }

    TempFolder m_folder;
    EngineSpriteFrame m_engine;
};

TEST_P(SpriteSceneGlTest, EngineFrameMatchesPlainOpenGl)
{
    const int32_t count = GetParam();
    ASSERT_TRUE(m_engine.Build(count));
    ASSERT_TRUE(m_engine.Draw());
    std::vector<uint32_t> engine;
    ASSERT_TRUE(TRenderer::GetDevice()->ReadPixels(
        TRect(0, 0, SpriteScene::kScreenWidth, SpriteScene::kScreenHeight), engine));

    SDL_Window* window = FrameworkGetSdlWindow();
    SDL_GLContext context = FrameworkGetGlContext();
    std::vector<uint32_t> plain;
    {
        PlainGlSpriteFrame frame;
        ASSERT_TRUE(frame.Open());
        frame.MakeCurrent();
        frame.Draw(count);
        plain = frame.ReadFrame();
    }
    SDL_GL_MakeCurrent(window, context);

    ASSERT_EQ(engine.size(), plain.size());
    // The clear colour as a read-back pixel, 0xAARRGGBB with full alpha; the shifts bind tighter
    // than the ors.
    const uint32_t background = 0xff000000u | SpriteScene::kClearRed << 16 | SpriteScene::kClearGreen << 8 |
                                SpriteScene::kClearBlue;
    int differing = 0, drawn = 0;
    for (size_t i = 0; i < engine.size(); ++i)
    {
        int worst = 0;
        for (int shift : {0, 8, 16, 24})
            worst = std::max(worst, ChannelDifference(engine[i], plain[i], shift));
        // The increment runs only for pixels beyond the tolerance: all of them are counted, the
        // first five are reported.
        if (worst > kChannelTolerance && differing++ < 5)
            ADD_FAILURE() << "pixel " << i % SpriteScene::kScreenWidth << ", " << i / SpriteScene::kScreenWidth
                          << ": engine " << std::hex << engine[i] << ", plain OpenGL " << plain[i];
        if (plain[i] != background)
            ++drawn;
    }
    EXPECT_EQ(differing, 0);
    // The sprites cover most of the screen, or none of it without sprites.
    if (count == 0)
        EXPECT_EQ(drawn, 0);
    else
        EXPECT_GT(drawn, SpriteScene::kScreenWidth * SpriteScene::kScreenHeight / 2);
}

INSTANTIATE_TEST_SUITE_P(SpriteCounts, SpriteSceneGlTest, testing::Values(0, 2000));

} // namespace
} // namespace SpriteSceneGlTestFile
