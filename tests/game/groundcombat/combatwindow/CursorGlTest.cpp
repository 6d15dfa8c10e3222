/*
 * Draws the battle cursor on the OpenGL device and checks the pixels read back from the frame. The
 * first test puts markers and a line of fire on the map, draws the map through the camera and
 * samples the points where tiles should appear. The second drives a TCustomCursor with mouse
 * events sent through the window manager and samples its door icon. The last sets a hardware
 * cursor on the platform and looks at its shown state and the log. Each drawing pass starts from
 * black, so an untouched pixel reads as zero.
 */
#include "engine/foundation/TPlatformData.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TTexture.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TTexture.h"
#include "engine/render/TSprite.h"
#include "game/geoscape/GetModTexture.h"
#include "game/groundcombat/combatwindow/hud/TCustomCursor.h"
#include "tests/game/groundcombat/combatwindow/CursorFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Skarvelans
{
namespace CursorGlTestFile
{
namespace
{

using KW50::TPoint;

// One pixel split into its channels, each from 0 to 255. They are signed integers so that the
// tests can add margins and compare channels directly.
struct tRgb
{
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;
};

// The cursor on an empty battle map drawn on the OpenGL device, the camera putting tile (0, 0) of the
// ground at the left of the screen.
class CursorGlTest : public CursorTest
{
protected:
    void SetUp() override
    {
        // The argument asks for the OpenGL device. StartCursor has to come after this call,
        // because the cursor is built on the map made here.
        StartBattle(true);
        window->cameraX = 20;
        window->cameraY = 130;
        StartCursor();
    }
    TPoint WindowPointOf(int32_t level, const TPoint& tile) const { return window->TileToWindowPoint(tile, level); }
    // Draws the map over black with the camera and reads the frame back.
    std::vector<uint32_t> DrawBattle()
    {
        KW50::TRenderer* renderer = KW50::TRenderer::GetInstance();
        std::vector<uint32_t> frame;
        EXPECT_TRUE(renderer->BeginDraw());
        renderer->PushClipRect(KW50::TRect(0, 0, kScreenWidth, kScreenHeight));
        renderer->Begin2d();
        // An opaque black ground makes the zero checks possible: a pixel that nothing covers has
        // all three channels at 0.
        renderer->FillRect(KW50::TRect(0, 0, kScreenWidth, kScreenHeight), KW50::TColor(0.0f, 0.0f, 0.0f, 1.0f));
        const KW50::TDrawSpec camera = window->GetCameraTransform();
        // The visible area is passed in map coordinates, which is the screen moved back by the
        // camera. With the camera at (20, 130) it runs from (-20, -130) to (300, 110).
        map->Draw(camera, KW50::TRect(-window->cameraX, -window->cameraY, kScreenWidth - window->cameraX,
                                      kScreenHeight - window->cameraY));
        renderer->End2d();
        // Leaving the clip sends the last batch of quads to the device before the frame is read.
        renderer->PopClipRect();
        EXPECT_TRUE(KW50::TRenderer::GetDevice()->ReadPixels(KW50::TRect(0, 0, kScreenWidth, kScreenHeight), frame));
        renderer->EndDraw(true);
        return frame;
    }
    static tRgb At(const std::vector<uint32_t>& frame, const TPoint& point)
    {
        // The frame holds its rows one after another, 320 pixels each, so point (5, 2) is entry 2
        // * 320 + 5 = 645. The point must lie on the screen. Red sits in bits 16 to 23, green in 8
        // to 15 and blue in 0 to 7.
        const uint32_t pixel = frame[static_cast<size_t>(point.y * kScreenWidth + point.x)];
        return tRgb{static_cast<int32_t>(pixel >> 16 & 0xff), static_cast<int32_t>(pixel >> 8 & 0xff),
                    static_cast<int32_t>(pixel & 0xff)};
    }
};

TEST_F(CursorGlTest, MarkersAndTheLineOfFireAreDrawnOnTheirTiles)
{
    TestCharacter alien(ICombatObject::kSidePlayer, 2, 4);
    // This flag is what makes the unit an enemy to the cursor; its side is the player's.
    alien.human = false;
    Stand(alien);
    cursor->MoveMarkers(0, TPoint(2, 4));
    cursor->ShowMarkers(true);
    // From (1, 1) along the row: clear, then losing accuracy, then stopped.
    cursor->ShowLineOfFire({{0, 4, 4, 1.0f, 1.0f}, {0, 7, 4, 1.0f, 0.5f}, {0, 10, 4, 0.0f, 0.5f}}, 20, TPoint(1, 1));
    const std::vector<uint32_t> frame = DrawBattle();

    // The enemy's ring crosses the row of its tile's point 4 pixels in from the tile's side corners.
    const TPoint enemy = WindowPointOf(0, TPoint(2, 4));
    const tRgb rim = At(frame, TPoint(enemy.x - static_cast<int32_t>(map->halfTileWidth) + 5, enemy.y));
    EXPECT_GT(rim.r, 150);
    EXPECT_LT(rim.g, 100);
    // The raised ring stands over the head.
    const tRgb raised = At(frame, TPoint(enemy.x - static_cast<int32_t>(map->halfTileWidth) + 5,
                                         enemy.y + CConfig::kDefaultSelectionCircleYOffset));
    EXPECT_GT(raised.r, 150);

    // The trace is given in sub-tiles, three to a tile, so 4, 7 and 10 in row 4 fall on tiles (1,
    // 1), (2, 1) and (3, 1). Tile (6, 1) lies past the end of the trace.
    const tRgb clear = At(frame, WindowPointOf(0, TPoint(1, 1)));
    const tRgb reduced = At(frame, WindowPointOf(0, TPoint(2, 1)));
    const tRgb stopped = At(frame, WindowPointOf(0, TPoint(3, 1)));
    const tRgb nothing = At(frame, WindowPointOf(0, TPoint(6, 1)));
    // A faint white, a yellow and a red tile; nothing beyond the line.
    EXPECT_GT(clear.r, 10);
    // The channels are compared with each other because the tile pictures are faint over the
    // black, which makes their absolute brightness a poor measure of colour.
    EXPECT_NEAR(clear.r, clear.b, 3);
    EXPECT_GT(reduced.g, reduced.b + 20);
    EXPECT_GT(reduced.r, reduced.b + 20);
    EXPECT_GT(stopped.r, stopped.g + 40);
    EXPECT_EQ(nothing.r + nothing.g + nothing.b, 0);
}

TEST_F(CursorGlTest, TheCursorWindowFollowsRealMouseEventsAndDrawsTheDoorIconAboveTheMouse)
{
    // The test keeps ownership of this window: it takes it out of the manager and deletes it at
    // the end.
    auto* custom = new TCustomCursor;
    m_manager->AddTrackedWindow(custom);
    // No size was set by hand; the window covers the whole screen once the manager tracks it.
    EXPECT_EQ(custom->GetWidth(), kScreenWidth);
    EXPECT_EQ(custom->GetHeight(), kScreenHeight);
    custom->SetCursorSprite(KW50::TVec2(2.0f, 2.0f), std::make_shared<KW50::TSprite>());
    custom->doorIcon->SetVisible(true);
    ASSERT_NE(custom->doorIcon->GetImage(), nullptr);
    // Loaded before the first frame is drawn, so that the samples do not depend on when the
    // picture would otherwise arrive.
    custom->doorIcon->GetImage()->LoadNow();

    KW50::TPlatformEvent move;
    move.type = KW50::kEventMouseMove;
    move.x = 150;
    move.y = 120;
    // The event goes through the manager and not straight to the window, so this also covers the
    // way by which the window learns that the mouse is inside and gets tracked by the top modal.
    m_manager->DispatchEvent(&move);
    EXPECT_EQ(custom->mouseOutside, 0);
    EXPECT_EQ(custom->mousePosition.x, 150.0f);
    EXPECT_EQ(custom->mousePosition.y, 120.0f);
    EXPECT_TRUE(m_manager->GetTopModal()->IsTracked(custom));

    // The black fill has a Begin2d and End2d pair of its own, closed before the window draws
    // itself. As in DrawBattle, the clip is popped before the pixels are read, so that the batched
    // quads are already in the frame.
    auto drawCursor = [&]
    {
        KW50::TRenderer* renderer = KW50::TRenderer::GetInstance();
        std::vector<uint32_t> frame;
        EXPECT_TRUE(renderer->BeginDraw());
        renderer->PushClipRect(KW50::TRect(0, 0, kScreenWidth, kScreenHeight));
        renderer->Begin2d();
        renderer->FillRect(KW50::TRect(0, 0, kScreenWidth, kScreenHeight), KW50::TColor(0.0f, 0.0f, 0.0f, 1.0f));
        renderer->End2d();
        custom->Draw();
        renderer->PopClipRect();
        EXPECT_TRUE(KW50::TRenderer::GetDevice()->ReadPixels(KW50::TRect(0, 0, kScreenWidth, kScreenHeight), frame));
        renderer->EndDraw(true);
        return frame;
    };
    // The door (brown) centred 40 pixels above the mouse, its frame light.
    std::vector<uint32_t> frame = drawCursor();
    // The top left corner of the icon, half its 24 pixels from the centre: (138, 68). The door is
    // then sampled at (148, 78) and its frame at (143, 78).
    const TPoint icon(150 - 12, 120 - 40 - 12);
    const tRgb door = At(frame, TPoint(icon.x + 10, icon.y + 10));
    EXPECT_GT(door.r, door.b + 50);
    EXPECT_GT(At(frame, TPoint(icon.x + 5, icon.y + 10)).b, 150);
    EXPECT_EQ(At(frame, TPoint(150, 120 + 14)).r, 0);

    // Gone after the mouse left, and drawn nowhere while disabled.
    custom->OnMouseLeave();
    EXPECT_FALSE(m_manager->GetTopModal()->IsTracked(custom));
    frame = drawCursor();
    EXPECT_EQ(At(frame, TPoint(icon.x + 10, icon.y + 10)).r, 0);
    // The same move brings the mouse back in, so that the next empty frame is due to the window
    // being disabled and not to the mouse being away.
    m_manager->DispatchEvent(&move);
    custom->enabled = 0;
    frame = drawCursor();
    EXPECT_EQ(At(frame, TPoint(icon.x + 10, icon.y + 10)).r, 0);

    // The manager has to let go of the window before the delete, or it would be left with a
    // pointer to freed memory.
    EXPECT_TRUE(m_manager->RemoveTrackedWindow(custom));
    delete custom;
}

TEST_F(CursorGlTest, TheHardwareCursorIsSetAndShownOffscreen)
{
    KW50::TPlatform* platform = KW50::TPlatform::Get();
    const std::shared_ptr<KW50::TTexture> picture = GetModTexture(KW50::str("cursor/cursor"));
    ASSERT_NE(picture, nullptr);
    platform->SetCursor(picture, 0, 0);
    platform->ShowCursor(true);
    EXPECT_TRUE(m_data->IsCursorShown());
    // SetCursor's outcome is looked for in the log file, and the whole log is printed if the error
    // text turns up.
    const std::string log = ReadWholeFile(m_log / "logfile.txt").value_or("");
    EXPECT_EQ(log.find("ERROR setting cursor"), std::string::npos) << log;
    platform->ShowCursor(false);
    EXPECT_FALSE(m_data->IsCursorShown());
}

} // namespace
} // namespace CursorGlTestFile
} // namespace Skarvelans
