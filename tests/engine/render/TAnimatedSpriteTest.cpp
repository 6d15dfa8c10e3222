/*
 * Checks sprites that play the timelines of animated textures. A sprite is built with a clock that
 * the test sets through At, an image and, if wanted, a timeline; the animation then advances when
 * the sprite is drawn, while Update reports whether something is still playing. Draw, Update and
 * ApplyToAnimations take a depth, so calls on a parent reach its children. Further tests cover
 * frame numbers outside the texture, a timeline that changes the texture, and the bounds.
 */
#include "engine/render/TAnimatedSprite.h"

#include "engine/foundation/TClock.h"
#include "engine/foundation/TRect.h"
#include "engine/render/TAnimatedTexture.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TextureLookup.h"
#include "tests/engine/render/AnimatedTextureFixture.h"

#include <gtest/gtest.h>

namespace KW50
{
namespace TAnimatedSpriteTestFile
{
namespace
{

TDrawSpec Root()
{
    return TDrawSpec(TVec2(0.0f, 0.0f), 1.0f, 1.0f, 0);
}

// Animated sprites over the textures of the data folder, on a clock the test moves.
class AnimatedSpriteTest : public AnimatedTextureTest
{
protected:
    // The image has to be set before the timeline is started, because the name is looked up in the
    // sprite's animated texture; without one nothing plays. All sprites of a test share m_clock,
    // so one call to At moves them together.
    std::shared_ptr<TAnimatedSprite> Sprite(const char* texture, const char* timeline = nullptr)
    {
        std::shared_ptr<TAnimatedSprite> sprite = MakeAnimatedSprite(0);
        sprite->SetClock(m_clock);
        sprite->SetImage(TAnimatedTexture::Get(texture, true));
        if (timeline)
            sprite->PlayAnimation(timeline);
        return sprite;
    }
    void At(int32_t ms) { m_clock->Reset(ms); }

    std::shared_ptr<TClock> m_clock = TClock::Create();
};

TEST_F(AnimatedSpriteTest, DrawingAdvancesAlsoWhenHiddenButNotUnderAHiddenParent)
{
    std::shared_ptr<TAnimatedSprite> sprite = Sprite("units/strip", "slow");
    auto parent = MakeAnimatedSprite(0);
    parent->AddChild(sprite);
    At(0);
    parent->Draw(Root(), TSprite::kAllLevels);
    EXPECT_EQ(sprite->GetFrame(), 0);

    sprite->SetVisible(false);
    At(100);
    parent->Draw(Root(), TSprite::kAllLevels);
    EXPECT_EQ(sprite->GetFrame(), 1) << "a hidden sprite that is drawn still advances";

    sprite->SetVisible(true);
    parent->SetVisible(false);
    At(200);
    parent->Draw(Root(), TSprite::kAllLevels);
    EXPECT_EQ(sprite->GetFrame(), 1) << "under a hidden parent it is never drawn";

    parent->SetVisible(true);
    At(5000);
    // No draw came at 200, so the animation last advanced at 100. The gap of 4900 ms counts as
    // 200, which is two frames of this timeline: from 1 to 3.
    parent->Draw(Root(), TSprite::kAllLevels);
    EXPECT_EQ(sprite->GetFrame(), 3) << "after a stall, 200 ms at most";
    // The parent has no animation of its own; a depth of 1 takes in its children, and the answer
    // comes from the sprite that still plays.
    EXPECT_TRUE(parent->Update(1));
    At(5100);
    parent->Draw(Root(), TSprite::kAllLevels);
    EXPECT_FALSE(sprite->Update(0)) << "ran out";
    EXPECT_EQ(sprite->GetFrame(), 3) << "the last frame stays";
}

TEST_F(AnimatedSpriteTest, ANameWithoutATimelineStopsTheAnimation)
{
    std::shared_ptr<TAnimatedSprite> sprite = Sprite("units/strip", "slow");
    EXPECT_TRUE(sprite->Update(0));
    // An unknown name does not leave the old timeline running: the sprite was playing before the
    // call and is not afterwards.
    sprite->PlayAnimation("missing");
    EXPECT_FALSE(sprite->Update(0));

    std::shared_ptr<TAnimatedSprite> still = MakeAnimatedSprite(0);
    still->SetImage(GetTexture("units/soldier.png"));
    EXPECT_EQ(still->GetAnimation(), nullptr);
    EXPECT_EQ(still->GetFrameCount(), 1);
    still->PlayAnimation("slow");
    EXPECT_FALSE(still->Update(0)) << "no animated texture, nothing to play";
}

TEST_F(AnimatedSpriteTest, FramesOutsideTheTextureAreRememberedOnly)
{
    std::shared_ptr<TAnimatedSprite> sprite = Sprite("units/strip");
    std::shared_ptr<TAnimatedTexture> texture = sprite->GetAnimation();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(sprite->GetFrameCount(), 4);
    sprite->SetFrame(2);
    // Below -1 the number is ignored altogether. A number past the last frame, such as 7 of 4, is
    // kept by the sprite but not passed to the texture, while -1 is passed on and means that no
    // frame is shown.
    sprite->SetFrame(-2);
    EXPECT_EQ(sprite->GetFrame(), 2);
    sprite->SetFrame(7);
    EXPECT_EQ(sprite->GetFrame(), 7);
    EXPECT_EQ(texture->GetFrame(), 2) << "the texture keeps its frame";
    sprite->SetFrame(-1);
    EXPECT_EQ(texture->GetFrame(), -1) << "no frame is shown";
}

TEST_F(AnimatedSpriteTest, UpdateAndPauseReachTheAnimatedDescendants)
{
    std::shared_ptr<TAnimatedSprite> parent = MakeAnimatedSprite(0);
    std::shared_ptr<TAnimatedSprite> child = Sprite("units/strip", "slow");
    // A child without animation comes first, so the walk has to pass over it to reach the animated
    // one.
    auto plain = MakeSprite(0, nullptr);
    parent->AddChild(plain);
    parent->AddChild(child);
    At(0);
    parent->Draw(Root(), TSprite::kAllLevels);
    EXPECT_FALSE(parent->Update(0)) << "its own animation only";
    EXPECT_TRUE(parent->Update(1));

    // The pause falls at 0 ms, before frame 0 has used any time. The 1000 ms until the resume do
    // not count, and 100 ms later frame 1 is due.
    parent->ApplyToAnimations(true, TSprite::kAllLevels);
    At(1000);
    parent->Draw(Root(), TSprite::kAllLevels);
    EXPECT_EQ(child->GetFrame(), 0) << "paused";
    parent->ApplyToAnimations(false, TSprite::kAllLevels);
    At(1100);
    parent->Draw(Root(), TSprite::kAllLevels);
    EXPECT_EQ(child->GetFrame(), 1) << "on with the time it had";
}

TEST_F(AnimatedSpriteTest, ATimelineSwitchCanMoveToAnotherTexture)
{
    std::shared_ptr<TAnimatedSprite> sprite = Sprite("units/strip", "go");
    At(0);
    // The switch happens during this first draw. The sprite takes over the other texture both as
    // its animation and as its image, and goes on playing there.
    sprite->Draw(Root(), TSprite::kAllLevels);
    ASSERT_NE(sprite->GetAnimation(), nullptr);
    EXPECT_EQ(sprite->GetAnimation(), TAnimatedTexture::Get("units/plain", false));
    EXPECT_EQ(sprite->GetImage(), sprite->GetAnimation());
    EXPECT_TRUE(sprite->Update(0));
}

TEST_F(AnimatedSpriteTest, BoundsFollowTheFrameAsItIsDrawn)
{
    // Frame 0 of the soldier: 16 x 16 with its registration point at (8, 15), drawn at twice its size.
    std::shared_ptr<TAnimatedSprite> sprite = Sprite("units/soldier");
    // At twice the size the quad is 32 x 32 and the registration point lies at (16, 30). With that
    // point on (100, 100) the left top is 100 - 16 = 84, 100 - 30 = 70, and the right bottom 116,
    // 102.
    sprite->spec = TDrawSpec(TVec2(100.0f, 100.0f), 1.0f, 1.0f, 0);
    TRect bounds;
    sprite->GetBounds(bounds, Root(), TSprite::kAllLevels);
    EXPECT_EQ(RectText(bounds), "84,70,116,102");
    EXPECT_FALSE(sprite->spec.flags & TTexture::kPlaceByOrigin)
        << "the sprite's draw settings are left as they were";

    // Draw settings that place the quad themselves keep their own origin.
    sprite->spec.flags |= TTexture::kPlaceByOrigin;
    // An origin of (0, 0) replaces the registration point, so the 32 x 32 quad starts at (100,
    // 100) itself.
    sprite->spec.origin = TVec2(0.0f, 0.0f);
    sprite->GetBounds(bounds, Root(), TSprite::kAllLevels);
    EXPECT_EQ(RectText(bounds), "100,100,132,132");
}

} // namespace
} // namespace TAnimatedSpriteTestFile
} // namespace KW50
