/*
 * Checks two services of the combat window: arming the sequence that ends a battle, and measuring
 * how long a "main" animation lasts. The lengths are tested first on a timeline built in memory,
 * then on small animation files loaded through the texture class. The recording window stands in
 * where a window object is needed, while the length functions are static and need none.
 */
#include "engine/render/TAnimatedTexture.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "tests/engine/render/AnimationTimelines.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/map/TileDataFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Skarvelans
{
namespace CombatWindowServicesTestFile
{
namespace
{

// Each case starts from an earlier sprite and a countdown of 4 s, so an untouched field is told
// apart from one that was set. Either argument alone replaces both fields: 2.5 s without a sprite
// clears the earlier one.
TEST(CombatWindowServicesTest, TheEndSequenceIsArmedUnlessItHasNeitherAnimationNorTime)
{
    const auto dying = std::make_shared<CTileSprite>(0, CTileSprite::kKindMapTile);
    const auto earlier = std::make_shared<CTileSprite>(0, CTileSprite::kKindMapTile);
    struct Case
    {
        const char* name;
        std::shared_ptr<KW50::TAnimatedSprite> sprite;
        float seconds;
        std::shared_ptr<KW50::TAnimatedSprite> animation;
        float countdown;
    };
    const Case cases[] = {
        {"a death animation, then 1.5 s", dying, 1.5f, dying, 1.5f},
        {"no animation: the countdown starts at once", nullptr, 2.5f, nullptr, 2.5f},
        {"an animation without time", dying, 0.0f, dying, 0.0f},
        {"neither: nothing changes", nullptr, 0.0f, earlier, 4.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingGroundCombatWindow window;
        window.endAnimation = earlier;
        window.endCountdown = 4.0f;
        // The qualified name calls CCombatWindow's own version, even if the recording window
        // overrides it.
        window.CCombatWindow::SetEndSequence(c.sprite, c.seconds);
        EXPECT_EQ(window.endAnimation, c.animation);
        EXPECT_FLOAT_EQ(window.endCountdown, c.countdown);
    }
}

TEST(CombatWindowServicesTest, TheMainAnimationLastsItsKeyFramesWholeOrTheFirstOnes)
{
    using namespace AnimationTimelines;
    // 100 ms by default, 50 given, a pause, a jump and Lua take none, a negative time is no length.
    const auto timeline = Timeline({Show(0), Show(1, 50), Show(2, KW50::T2dKeyFrame::kTimePause),
                                    Lua("x = 1"), Show(3, -7), Show(0, 30), Jump("0")},
                                   100, "main");
    // The whole is 100 + 50 + 30 = 180 ms. A count of 0 or less means the whole timeline, 2 gives
    // 100 + 50 = 150, and a count past the end, such as 99, stops at 180.
    const std::pair<int32_t, int32_t> lengths[] = {{0, 180}, {-3, 180}, {1, 100},
                                                   {2, 150}, {6, 180},  {99, 180}};
    for (const auto& [frames, milliseconds] : lengths)
        EXPECT_EQ(CCombatWindow::TimelineLength(*timeline, frames), milliseconds) << frames;

    EXPECT_EQ(CCombatWindow::GetMainAnimationLength(nullptr), 0);
    EXPECT_EQ(CCombatWindow::GetMainAnimationPartLength(nullptr, 2), 0);
}

// Sprite assets read from files of the scratch world: one with a "main" animation, one without.
class MainAnimationAssetTest : public TileDataTest
{
protected:
    // The first key frame has no time and takes the default of 40 ms, the second gives 60, so the
    // timeline lasts 100.
    static std::string AnimationFile(const char* timeline)
    {
        return std::string(R"(<animation><img name="walker.png"/><framelist><frame x="0" y="0" w="8" h="8"/>)"
                           R"(<frame x="8" y="0" w="8" h="8"/></framelist><timeline name=")") +
               timeline +
               R"(" frametime="40"><keyframe frame="1"/><keyframe frame="2" time="60"/></timeline></animation>)";
    }
};

TEST_F(MainAnimationAssetTest, AnAssetWithoutAMainAnimationHasNoLength)
{
    Write("anims/walker.png", "picture");
    Write("anims/walker.xml", AnimationFile("main"));
    Write("anims/sitter.xml", AnimationFile("sit"));
    const std::shared_ptr<KW50::TAnimatedTexture> walker = KW50::TAnimatedTexture::Get("anims/walker", true);
    const std::shared_ptr<KW50::TAnimatedTexture> sitter = KW50::TAnimatedTexture::Get("anims/sitter", true);
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(sitter, nullptr);
    EXPECT_EQ(CCombatWindow::GetMainAnimationLength(walker), 100);
    EXPECT_EQ(CCombatWindow::GetMainAnimationPartLength(walker, 1), 40);
    // The sitter's timeline also lasts 100 ms but is called "sit", so a result of 0 shows that no
    // other timeline is used in place of "main".
    EXPECT_EQ(CCombatWindow::GetMainAnimationLength(sitter), 0);
}

} // namespace
} // namespace CombatWindowServicesTestFile
} // namespace Skarvelans
