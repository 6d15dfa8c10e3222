/*
 * Checks the throttle, the cooldown display and the damage image used in air combat. Most tests
 * put a widget into a state through its methods or fields and read back a rectangle, a text, a
 * count or an answer to the mouse. The ring test goes a step further: it draws a whole frame and
 * takes the vertices back out of the null graphics device. The fixtures run the shell fixture's
 * SetUp first, because they hang their widgets on its screen.
 */
#include "game/aircombat/AirCombatWidgets.h"

#include "engine/render/RenderTypes.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TText.h"
#include "platform/NullGraphicsDevice.h"
#include "tests/game/shell/ShellTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Skarvelans
{
namespace AirCombatWidgetsTestFile
{
namespace
{

// A throttle in its track picture, 20 wide and 300 high, with a knob 20 high.
class ThrottleControlTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_track = Add(m_screen, new NonUniformScaledImage);
        m_track->SetSize(20, 300);
        m_throttle = new ThrottleControl;
        m_track->AddChild(m_throttle, true);
        m_throttle->Setup(20, 300);
        m_throttle->GetKnob()->SetSize(20, 20);
    }
    int32_t KnobTop() const { return m_throttle->GetKnob()->GetRect().top; }

    NonUniformScaledImage* m_track = nullptr;
    ThrottleControl* m_throttle = nullptr;
};

TEST_F(ThrottleControlTest, ADragStaysBetweenATenthAndTwoThirdsOfTheTrack)
{
    struct Case
    {
        int32_t y;
        float value;
        int32_t knobTop;
    };
    // The value is 1 - y / 300 and the knob is centred on y, so y = 150 gives 0.5 and a top of 150
    // - 20 / 2 = 140. A y outside 30 to 200 acts as the nearer limit: 0 gives the same as 30, and
    // 290 the same as 200.
    const Case cases[] = {
        {0, 0.9f, 20}, {30, 0.9f, 20}, {150, 0.5f, 140}, {200, 1.0f / 3.0f, 190}, {290, 1.0f / 3.0f, 190}};
    for (const Case& c : cases)
    {
        m_throttle->SetFromY(c.y);
        EXPECT_FLOAT_EQ(m_throttle->value, c.value) << c.y;
        EXPECT_EQ(KnobTop(), c.knobTop) << c.y;
    }
    // A knob taller than the room above its centre stays at the top.
    m_throttle->GetKnob()->SetSize(20, 100);
    // 30 - 100 / 2 would be -20, so the top is held at 0.
    m_throttle->SetFromY(30);
    EXPECT_EQ(KnobTop(), 0);
}

TEST_F(ThrottleControlTest, TheAfterburnerTopsTheKnobAndItsEndGivesThePlayersSettingBack)
{
    m_throttle->SetFromY(150);
    // Cleared by hand, so that the last check sees only what switching the afterburner on and off
    // leaves behind.
    m_throttle->locked = false;
    m_throttle->SetAfterburner(true);
    EXPECT_EQ(KnobTop(), 0);
    m_throttle->SetAfterburner(false);
    EXPECT_FLOAT_EQ(m_throttle->value, 0.5f);
    EXPECT_EQ(KnobTop(), 140);
    EXPECT_FALSE(m_throttle->locked);
}

class CooldownTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_cooldown = Add(m_screen, new Cooldown);
        m_cooldown->Setup(24);
    }
    // The rings drawn in a frame: the vertices of each triangle strip.
    std::vector<std::vector<KW50::TVertexColoured>> DrawnRings()
    {
        auto* device =
            static_cast<KW50::TNullGraphicsDevice*>(KW50::TRenderer::GetDevice()->GetGraphicsDevice());
        // A test may call this several times; without the clearing, strips of an earlier frame
        // would be counted again.
        device->ClearDraws();
        m_manager->Draw();
        std::vector<std::vector<KW50::TVertexColoured>> rings;
        for (const auto& draw : device->GetDraws())
        {
            if (draw.primitive != KW50::TGfxPrimitive::TriangleStrip)
                continue;
            std::vector<KW50::TVertexColoured> vertices(static_cast<size_t>(draw.vertexCount));
            // The vertices lie draw.stride bytes apart in a plain byte buffer, so each is copied
            // out on its own.
            for (int32_t i = 0; i < draw.vertexCount; ++i)
                std::memcpy(&vertices[static_cast<size_t>(i)],
                            draw.vertexBytes.data() + static_cast<size_t>(i) * draw.stride,
                            sizeof(KW50::TVertexColoured));
            rings.push_back(std::move(vertices));
        }
        return rings;
    }
    Cooldown* m_cooldown = nullptr;
};

TEST_F(CooldownTest, NoTimeLeftShowsTheDiamondAsReadyDoes)
{
    m_cooldown->SetTime(2.5f, false);
    EXPECT_FALSE(m_cooldown->IsReadyShown());
    EXPECT_EQ(m_cooldown->GetText()->GetText(), KW50::str("2.5"));
    for (const auto& [time, ready] : {std::pair{0.0f, false}, std::pair{1.5f, true}})
    {
        // Back to a running count, so that neither case can pass on the ready state left by the
        // one before.
        m_cooldown->SetTime(2.5f, false);
        m_cooldown->SetTime(time, ready);
        EXPECT_TRUE(m_cooldown->IsReadyShown()) << time;
        EXPECT_EQ(m_cooldown->GetText()->GetText(), KW50::str()) << time;
    }
}

TEST_F(CooldownTest, TheRingFillsWithTheElapsedShareOfTheLockTime)
{
    struct Case
    {
        float maxTime;
        float timeLeft;
        int32_t segments;
    };
    // A full ring has 30 segments: with 2 of 4 seconds left, half has elapsed, which gives 15.
    // More time left than the maximum counts as none elapsed, negative time as all of it, and a
    // maximum of 0 gives an empty ring.
    const Case cases[] = {
        {4.0f, 5.0f, 0}, {4.0f, -1.0f, 30}, {4.0f, 2.0f, 15}, {0.0f, 0.0f, 0}, {4.0f, 4.0f, 0}};
    for (const Case& c : cases)
    {
        m_cooldown->maxTime = c.maxTime;
        m_cooldown->timeLeft = c.timeLeft;
        EXPECT_EQ(m_cooldown->RingSegments(), c.segments) << c.maxTime << " " << c.timeLeft;
    }
}

} // namespace
} // namespace AirCombatWidgetsTestFile
} // namespace Skarvelans

namespace Skarvelans
{
namespace AirCombatWidgetsTestFile
{
namespace
{

TEST_F(CooldownTest, TheRingStartsAtTheTopAndGrowsToTheLeft)
{
    m_cooldown->maxTime = 4.0f;
    m_cooldown->SetTime(2.0f, false);
    std::vector<std::vector<KW50::TVertexColoured>> rings = DrawnRings();
    ASSERT_EQ(rings.size(), 1u);
    const std::vector<KW50::TVertexColoured>& half = rings[0];
    // Half the time gives 15 segments, which need 16 vertex pairs. Even indices are inner and odd
    // ones outer, so 1 and 31 are the outer ends, 24 pixels apart like the size given to Setup.
    ASSERT_EQ(half.size(), 32u);
    // Inner and outer vertex pairs 2 pixels apart; the first at the top, the last at the bottom, the
    // middle one on the left.
    EXPECT_NEAR(half[0].y - half[1].y, 2.0f, 1e-3f);
    EXPECT_NEAR(half[1].x, half[31].x, 1e-3f);
    EXPECT_NEAR(half[31].y - half[1].y, 24.0f, 1e-3f);
    EXPECT_LT(half[15].x, half[1].x - 11.0f);
    m_cooldown->SetTime(-1.0f, false);
    rings = DrawnRings();
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0].size(), static_cast<size_t>(Cooldown::kRingVertices));
    // By the elapsed share this would be a full ring, but exactly 0 switches to the ready state,
    // which draws no strip.
    m_cooldown->SetTime(0.0f, false);
    EXPECT_TRUE(DrawnRings().empty());
}

using DamageImageTest = ShellTest;

TEST_F(DamageImageTest, TheFarEdgesReadTheLastColumnAndRowAndOnlyDrawnPixelsAnswer)
{
    DamageImage& image = *Add(m_screen, new DamageImage);
    image.SetSize(40, 20);
    // 2 x 2 RGBA: only the bottom-right pixel is drawn.
    image.SetPixels({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 128, 9, 9, 9, 255}, 2, 2);
    struct Case
    {
        KW50::TPoint point;
        bool answered;
    };
    // Each pixel covers 20 x 10 of the widget. Points on or past the far edges read the
    // bottom-right pixel, while (0, 19) lands on the bottom-left one, whose alpha of 128 without
    // colour gets no answer.
    const Case cases[] = {{{40, 20}, true}, {{60, 30}, true},  {{30, 15}, true},
                          {{0, 19}, false}, {{-5, -5}, false}, {{39, 5}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(image.OnMouseMove(c.point), c.answered) << c.point.x << "," << c.point.y;
    // Pixels that do not fill the size given are not kept.
    image.SetPixels({1, 2, 3}, 2, 2);
    // Three bytes fall short of 2 x 2 x 4 = 16. This point answered before, so the earlier picture
    // is gone too.
    EXPECT_FALSE(image.OnMouseMove({40, 20}));
}

} // namespace
} // namespace AirCombatWidgetsTestFile
} // namespace Skarvelans
