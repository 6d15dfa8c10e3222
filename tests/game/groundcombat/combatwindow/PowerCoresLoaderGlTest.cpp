#include "engine/foundation/TAssetManager.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "game/groundcombat/map/CSpectre.h"
#include "platform/GraphicsDevice.h"
#include "tests/game/groundcombat/map/ShippedBarnyardFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace Skarvelans
{
namespace PowerCoresLoaderGlTestFile
{
namespace
{

using KW50::str;

// A crashed craft in the barnyard: two power cores stand in the yard, and the battle's set-up blows them
// up on a thread of its own while the window loads in the background, as the battle loader does. The
// player sees the ground, so the blasts show their effects and load their pictures there.
class PowerCoresLoaderGlTest : public ShippedBarnyardBattleGlTest
{
protected:
    void SetUp() override
    {
        ShippedBarnyardBattleGlTest::SetUp();
        m_core = std::make_unique<CSpectre>(str("test.powercore"), str("test.powercore"), 1, 1);
        tSpectreState whole;
        whole.hp = 200;
        whole.isPowerCore = true;
        m_core->AddState(str("default"), whole);
        tSpectreState cracked;
        cracked.hp = 100;
        cracked.isPowerCore = true;
        m_core->AddState(str("damaged"), cracked);
        tSpectreState wreck;
        m_core->AddState(str("destroyed"), wreck);
        for (const KW50::TPoint& tile : {KW50::TPoint(1, 1), KW50::TPoint(10, 10)})
        {
            auto sprite = CreateTileSprite(nullptr, nullptr, m_core.get(), CTileSprite::kKindMapTile,
                                           map->maxBaseLayer + 1, 0, tile, false);
            map->PlaceSprite(true, true, sprite);
            cores.push_back(sprite);
        }
    }
    void TearDown() override
    {
        cores.clear();
        ShippedBarnyardBattleGlTest::TearDown();
        m_core.reset();
    }

    static KW50::TGraphicsDevice& Device() { return *KW50::TRenderer::GetDevice()->GetGraphicsDevice(); }

    // The pictures of the effects the blasts left on the ground: the explosions, fires and clouds.
    std::vector<std::shared_ptr<KW50::TTexture>> EffectPictures() const
    {
        std::vector<std::shared_ptr<KW50::TTexture>> pictures;
        for (int32_t y = 0; y < map->height; ++y)
            for (int32_t x = 0; x < map->width; ++x)
                for (const std::shared_ptr<CTileSprite>& sprite : map->GetCell(0, y, x).sprites)
                {
                    const std::shared_ptr<KW50::TTexture> picture = sprite->GetImage();
                    if (sprite->kind == CTileSprite::kKindEffect && picture &&
                        std::find(pictures.begin(), pictures.end(), picture) == pictures.end())
                        pictures.push_back(picture);
                }
        return pictures;
    }

    std::vector<std::shared_ptr<CTileSprite>> cores;

private:
    std::unique_ptr<CSpectre> m_core;
};

TEST_F(PowerCoresLoaderGlTest, TheCoresBlowUpOnTheLoaderAndTheirPicturesReachTheDeviceOnTheMainThread)
{
    // The blasts show where the player looks.
    SeeTheGround();
    static_cast<void>(Device().TakeResourceStats());
    window->loadingInBackground.store(true);
    std::atomic<bool> done{false};
    std::thread loader(
        [this, &done]
        {
            window->ExplodePowerCores();
            done.store(true);
        });
    // The main thread only polls while the battle loads, as the combat window's update does.
    while (!done.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    loader.join();
    window->loadingInBackground.store(false);

    for (const std::shared_ptr<CTileSprite>& core : cores)
        EXPECT_EQ(core->GetStateName(0), str("destroyed"));
    const std::vector<std::shared_ptr<KW50::TTexture>> pictures = EffectPictures();
    ASSERT_FALSE(pictures.empty());
    EXPECT_EQ(Device().TakeResourceStats().objectsCreated, 0u);
    for (const std::shared_ptr<KW50::TTexture>& picture : pictures)
        EXPECT_FALSE(picture->IsFinished());

    // The following frames: the loader's finished pictures are handed to the device, and the map drawn.
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        KW50::GetAssetManager()->GetLoader();
        DrawMap(*map, KW50::TVec2(0.0f, 0.0f), KW50::TVec2(kWidth / 2.0f, kHeight / 2.0f));
    }
    EXPECT_GT(Device().TakeResourceStats().objectsCreated, 0u);
    for (const std::shared_ptr<KW50::TTexture>& picture : pictures)
        EXPECT_TRUE(picture->IsFinished());
}

} // namespace
} // namespace PowerCoresLoaderGlTestFile
} // namespace Skarvelans
