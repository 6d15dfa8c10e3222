/*
 * Sends mouse, key and update messages to an Earth view and checks the camera that results: zoom,
 * translation and the conversion between view and map points. The fixture binds the keys and
 * offers helpers that hand a message directly to the view, so its effect can be read right after
 * the call. Later tests cover the speed buttons, the measured map size, the grid, and loading,
 * losing and destroying the map. Zoom and translation carry over from one call to the next, so a
 * test centres the map or sets the zoom before it measures a change.
 */
#include "engine/ui/TButton.h"
#include "engine/ui/TTextEdit.h"
#include "game/campaign/GameConfig.h"
#include "game/model/EarthViewLink.h"
#include "game/shell/KeyboardMessage.h"
#include "game/shell/UpdateMessage.h"
#include "tests/game/geoscape/EarthViewFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Skarvelans
{
namespace EarthViewTestFile
{
namespace
{

using namespace KW50;

constexpr int32_t kKeyZoomIn = 'i';
constexpr int32_t kKeyZoomOut = 'o';
constexpr int32_t kKeyResetCamera = 'r';
constexpr int32_t kKeyScrollLeft = 'a';

// Gives the four keys used here fixed bindings, so the tests do not depend on the configured ones.
// Each binding is replaced as a whole and holds just the one key.
class EarthViewInputTest : public EarthViewTest
{
protected:
    void SetUp() override
    {
        EarthViewTest::SetUp();
        KeyBindingTable& bindings = GetGameShell().config.keyBindings;
        bindings[kHotkeyMapScrollLeft] = {kKeyScrollLeft};
        bindings[4] = {kKeyZoomIn};
        bindings[5] = {kKeyZoomOut};
        bindings[6] = {kKeyResetCamera};
    }

    // Bypasses the window manager's queue: the view has dealt with the key by the time this
    // returns.
    void Key(int32_t key, bool down)
    {
        KeyboardMessage message(key, down, false, false, false);
        m_view->OnMessageFromListener(&message);
    }
    // Lets the given number of seconds pass for the view. Scrolling and zooming by key happen
    // here; the key press itself merely sets a velocity.
    void Frame(float seconds)
    {
        UpdateMessage message(seconds);
        m_view->OnMessageFromListener(&message);
    }
    // The map x of a view point before the single wrap.
    float RawMapX(int32_t viewX) const
    {
        const float c = static_cast<float>(m_view->GetWidth()) / 2.0f;
        return (static_cast<float>(viewX) - c) / m_view->GetZoom() + c - m_view->GetTranslation().x;
    }
    // The view x at which the raw map x (before wrapping) appears.
    int32_t ViewXOf(float mapX) const
    {
        // The map is scaled about the middle of the view, not its left edge. With a width of 800,
        // zoom 0.5 and no translation, map x 1000 appears at (1000 - 400) * 0.5 + 400 = 700.
        const float c = static_cast<float>(m_view->GetWidth()) / 2.0f;
        return static_cast<int32_t>(std::lround((mapX - c + m_view->GetTranslation().x) * m_view->GetZoom() + c));
    }
    void ZoomTo1()
    {
        // A factor this large runs into the upper limit, which is zoom 1, from any zoom the tests
        // start with.
        m_view->Zoom(100.0f);
        ASSERT_FLOAT_EQ(m_view->GetZoom(), 1.0f);
    }
};

TEST_F(EarthViewInputTest, ScrollingEastKeepsTheTranslationWithinOneMapWidth)
{
    // The entry 0 is no zoom factor; it stands for the zoom the view starts with. 1 asks for the
    // largest zoom.
    for (float zoom : {0.0f, 1.0f})
    {
        if (zoom == 1.0f)
            ZoomTo1();
        const float z = m_view->GetZoom();
        for (int step = 0; step < 40; ++step)
        {
            // At zoom 1 the 40 steps add up to 37480 pixels, more than four map widths of 8184, so
            // the translation has to wrap several times.
            m_view->Pan(-937.0f, 0.0f);
            const float tx = m_view->GetTranslation().x;
            // The range is open at minus one width and closed at 0, so each camera position has
            // exactly one translation.
            ASSERT_GT(tx, -static_cast<float>(kMapWidth)) << step;
            ASSERT_LE(tx, 0.0f) << step;
            // The same point one map width further east must stay one scaled width away, whatever
            // the translation; one pixel is allowed for rounding.
            const int32_t gap = m_view->MapToScreen(1000 + kMapWidth, 2000).x - m_view->MapToScreen(1000, 2000).x;
            ASSERT_NEAR(gap, kMapWidth * z, 1.0) << step;
        }
    }
}

TEST_F(EarthViewInputTest, ScreenToMapWrapsOnceAndRoundTrips)
{
    ZoomTo1();
    m_view->Pan(300.0f, 0.0f);
    const float tx = m_view->GetTranslation().x;
    ASSERT_LT(tx, 0.0f);
    // rawX is a map x before wrapping, expected the result after at most one width is added or
    // taken away. A raw x of -8194 therefore gives -10 and not 8174, and 16375 gives 8191.
    struct Case
    {
        float rawX;
        int32_t expected;
    };
    const Case cases[] = {
        {-10.0f, kMapWidth - 10},            // left of the copy at tx: one width added
        {kMapWidth + 5.0f, 5},               // right of it: one width taken away
        {-kMapWidth - 10.0f, -10},           // two widths away: still wrapped only once
        {2.0f * kMapWidth + 7.0f, kMapWidth + 7},
        {123.0f, 123},
    };
    for (const Case& c : cases)
    {
        const int32_t viewX = ViewXOf(c.rawX);
        EXPECT_EQ(m_view->ScreenToMap(TPoint(viewX, 100)).x, c.expected) << c.rawX;
    }
    const TPoint mapPoint(4000, 2100);
    const TPoint there = m_view->MapToScreen(mapPoint.x, mapPoint.y);
    const TPoint back = m_view->ScreenToMap(there);
    // Both conversions round to whole pixels, so the way there and back may be off by one.
    EXPECT_NEAR(back.x, mapPoint.x, 1);
    EXPECT_NEAR(back.y, mapPoint.y, 1);
}

TEST_F(EarthViewInputTest, AWheelStepInPansTowardsTheMouseOffTheCentreOnly)
{
    // A zoom speed of 0.1 makes one wheel step multiply the zoom by 1.1.
    GetGameShell().config.zoomSpeed = 0.1f;
    // Moves away from the smallest zoom but leaves room below the largest, so that none of the
    // three steps is cut off by a limit.
    m_view->Zoom(4.0f);
    m_view->CenterOnMapPoint(TPoint(4000, 2000));
    struct Case
    {
        TPoint mouse;
        float panX, panY; // view pixels
    };
    // The pan is a tenth of the distance from the mouse to the centre (400, 200), rounded down.
    // For (100, 150) that is 30 and 5; for (733, 371) it is -33.3 and -17.1, which become -34 and
    // -18.
    const Case cases[] = {{TPoint(400, 200), 0.0f, 0.0f}, {TPoint(100, 150), 30.0f, 5.0f},
                          {TPoint(733, 371), -34.0f, -18.0f}};
    for (const Case& c : cases)
    {
        // Centring again undoes the pan of the previous case. The zoom is not reset and grows from
        // case to case, hence zoomBefore.
        m_view->CenterOnMapPoint(TPoint(4000, 2000));
        m_view->OnMouseMove(c.mouse);
        const TVec2 before = m_view->GetTranslation();
        const float zoomBefore = m_view->GetZoom();
        m_view->OnMouseEvent(c.mouse, 6);
        const float z = m_view->GetZoom();
        EXPECT_FLOAT_EQ(z, zoomBefore * 1.1f);
        // The pan is in view pixels and the translation in map pixels, so it is divided by the
        // zoom reached after the step.
        EXPECT_NEAR(m_view->GetTranslation().x - before.x, c.panX / z, 1e-3) << c.mouse.x;
        EXPECT_NEAR(m_view->GetTranslation().y - before.y, c.panY / z, 1e-3) << c.mouse.y;
    }
}

TEST_F(EarthViewInputTest, ZoomingOutStopsAtTheWidthFitAndTheClampKeepsTheHeightFit)
{
    // A wide view: the width fit is the smallest zoom, and a step out is refused.
    m_view->SetSize(800, 300);
    // SetSize is followed by ResetView so that the zoom is worked out anew for the new shape. Here
    // 8184 map pixels across 800 need about 0.098, while 4092 down 300 would need just 0.073.
    m_view->ResetView();
    ASSERT_FLOAT_EQ(m_view->GetZoom(), m_view->GetWidthFitZoom());
    m_view->Zoom(0.9f);
    EXPECT_FLOAT_EQ(m_view->GetZoom(), m_view->GetWidthFitZoom());

    // A tall view: the map must still cover it from top to bottom.
    m_view->SetSize(300, 800);
    m_view->ResetView();
    ASSERT_GT(m_view->GetHeightFitZoom(), m_view->GetWidthFitZoom());
    EXPECT_FLOAT_EQ(m_view->GetZoom(), m_view->GetHeightFitZoom());
    // Half of the height fit, 0.196 / 2 = 0.098, is still well above the width fit of about 0.037.
    // The stop at the width fit would let it pass, so the clamp has to bring the zoom back.
    m_view->Zoom(0.5f);
    EXPECT_FLOAT_EQ(m_view->GetZoom(), m_view->GetHeightFitZoom());
    EXPECT_LE(m_view->MapToScreen(0, 0).y, 0);
    // The view is 800 high; 799 forgives one pixel of rounding at the bottom edge.
    EXPECT_GE(m_view->MapToScreen(0, kMapHeight).y, 799);
}

TEST_F(EarthViewInputTest, ADragMovesTheMapByTheMouseMovementAtAnyZoom)
{
    // The factors multiply up, as the zoom is not reset: 3, then 6 times the start, and finally
    // the upper limit.
    for (float factor : {3.0f, 2.0f, 100.0f})
    {
        m_view->Zoom(factor);
        m_view->CenterOnMapPoint(TPoint(3000, 2000));
        const TPoint from(300, 180);
        const TPoint to(371, 203);
        // Remembers which map point lies under the mouse when it is pressed. A drag is right if
        // that same point is under the mouse at the end, at every zoom.
        const TPoint grabbed = m_view->ScreenToMap(from);
        m_view->OnMouseMove(from);
        m_view->OnMouseDown(from);
        m_view->OnMouseMove(to);
        m_view->OnMouseUp(to);
        const TPoint now = m_view->MapToScreen(grabbed.x, grabbed.y);
        EXPECT_NEAR(now.x, to.x, 1) << "zoom " << m_view->GetZoom();
        EXPECT_NEAR(now.y, to.y, 1) << "zoom " << m_view->GetZoom();
        EXPECT_EQ(m_view->GetPressed(), 0);
        // Once released, moving the mouse moves nothing.
        const TVec2 still = m_view->GetTranslation();
        m_view->OnMouseMove(from);
        EXPECT_EQ(m_view->GetTranslation().x, still.x);
    }
    // Releasing the button queues the removal of the mouse watcher. No update has run in this
    // test, so the queue still holds it.
    ASSERT_FALSE(GetGameShell().deferredWatcherRemovals.empty()) << "the capture ends at the next update";
}

TEST_F(EarthViewInputTest, TheZoomKeysZoomInAndOutAtTheConfiguredRate)
{
    // A slow configured zoom still zooms: the rate is not rounded to a whole number.
    GetGameShell().config.zoomSpeed = 0.05f;
    m_view->Zoom(3.0f);
    m_view->CenterOnMapPoint(TPoint(4000, 2000));
    const float start = m_view->GetZoom();
    Key(kKeyZoomIn, true);
    // Zooming in is the negative direction, and the velocity is ten times the configured speed:
    // 0.05 gives -0.5.
    EXPECT_FLOAT_EQ(m_view->GetZoomVelocity(), -0.5f);
    Frame(0.2f);
    // The factor for a frame is 1 minus velocity times seconds: 1 + 0.5 * 0.2 = 1.1 going in, and
    // 1 - 0.5 * 0.2 = 0.9 going out below.
    EXPECT_FLOAT_EQ(m_view->GetZoom(), start * 1.1f);
    Key(kKeyZoomIn, false);
    Frame(0.2f);
    EXPECT_FLOAT_EQ(m_view->GetZoom(), start * 1.1f) << "released: no more zooming";
    Key(kKeyZoomOut, true);
    Frame(0.2f);
    EXPECT_FLOAT_EQ(m_view->GetZoom(), start * 1.1f * 0.9f);
    Key(kKeyZoomOut, false);
    EXPECT_FLOAT_EQ(m_view->GetZoomVelocity(), 0.0f);
}

TEST_F(EarthViewInputTest, NoHotKeyActsWhileATextFieldHasTheFocus)
{
    auto* edit = new TTextEdit;
    m_page->AddChild(edit, true);
    // The focus decides who gets the keys: while the text field has it, the view must ignore even
    // key messages handed to it directly.
    m_manager->SetFocus(edit);
    Key(kKeyScrollLeft, true);
    Key(kKeyZoomIn, true);
    EXPECT_EQ(m_view->GetScrollVelocity().x, 0);
    EXPECT_EQ(m_view->GetZoomVelocity(), 0.0f);

    m_manager->SetFocus(m_view);
    Key(kKeyScrollLeft, true);
    EXPECT_EQ(m_view->GetScrollVelocity().x, GetGameShell().config.keySpeed * 50);
    const float tx = m_view->GetTranslation().x;
    Frame(0.5f);
    // Half a second at keySpeed * 50 view pixels a second is keySpeed * 25, divided by the zoom to
    // get map pixels. Scrolling left raises the translation, as the map moves to the right.
    EXPECT_NEAR(m_view->GetTranslation().x - tx, GetGameShell().config.keySpeed * 25 / m_view->GetZoom(), 1e-2);
}

TEST_F(EarthViewInputTest, TheSpeedToggleGoesToSpeedOneAndBackToTheRememberedSpeed)
{
    TButton* speeds[Game::kSpeedCount] = {};
    for (int32_t i = 1; i <= Game::kSpeedCount; ++i)
    {
        auto* button = new TButton;
        button->SetName(str::Format("speed%d", i));
        button->SetType(TButton::kRadio);
        // The group flag goes on the first button alone, so that all the speeds form one radio
        // group and pressing one releases the others.
        if (i == 1)
            button->SetFlags(button->GetFlags() | TWindow::kFlagBeginGroup);
        m_page->AddChild(button, true);
        speeds[i - 1] = button;
    }
    Game& game = GetGameShell().game;
    const bool wasLocked = game.timeLocked;
    game.clock.hour = 3; // past the start
    game.timeLocked = false;
    // Joins the numbers of all pressed buttons, so two buttons down at once would read "13" and
    // fail the comparison with a single digit.
    const auto pressed = [&] {
        std::string text;
        for (int32_t i = 1; i <= Game::kSpeedCount; ++i)
            text += speeds[i - 1]->IsToggled() ? std::to_string(i) : "";
        return text;
    };

    speeds[0]->SetToggleState(true);
    Key(kKeyResetCamera, true);
    EXPECT_EQ(pressed(), "1") << "at speed 1 with nothing remembered it stays";

    // The array counts from 0, so this is the button of speed 3. The first key press stores 3 and
    // goes to speed 1, the second returns to 3.
    speeds[2]->SetToggleState(true);
    Key(kKeyResetCamera, true);
    EXPECT_EQ(pressed(), "1");
    EXPECT_FLOAT_EQ(game.speedFactor, GetGameShell().config.gameSpeed1);
    EXPECT_EQ(m_view->GetRememberedSpeed(), 3);
    Key(kKeyResetCamera, true);
    EXPECT_EQ(pressed(), "3");
    EXPECT_FLOAT_EQ(game.speedFactor, GetGameShell().config.gameSpeed3);

    game.timeLocked = true;
    Key(kKeyResetCamera, true);
    EXPECT_EQ(pressed(), "3") << "not while time is locked";
    game.timeLocked = wasLocked;
}

TEST_F(EarthViewInputTest, BeforeTheMapIsMeasuredPositionsUseTheStandardMap)
{
    ForgetMeasuredMapSize();
    // The cast matters: the link is a base of the view, and the two pointers are compared as the
    // same type.
    ASSERT_EQ(GetEarthView(), static_cast<EarthViewLink*>(m_view));
    // A base placed (or a save loaded) before the first draw keeps its place on the standard map.
    EXPECT_EQ(GetEarthMapWidth(), kMapWidth);
    EXPECT_EQ(GetMapHeight(), kMapHeight);
    // A measured size takes the place of the standard one at once, without a draw.
    SetMeasuredMapSize(4096, 2048);
    EXPECT_EQ(GetEarthMapWidth(), 4096);
    // The one small tile is no full map: drawing measures nothing.
    ForgetMeasuredMapSize();
    m_manager->Draw();
    EXPECT_FALSE(IsMapMeasured());
    EXPECT_EQ(GetEarthMapWidth(), kMapWidth);
}

// The measured size outlives the view that measured it, as it does when the game starts again in one
// process: a view made later still sets its camera on the map, here as the first view did.
TEST_F(EarthViewInputTest, AViewMadeAfterTheMapWasMeasuredSetsItsCameraAtItsFirstDraw)
{
    ASSERT_TRUE(IsMapMeasured());
    // It has the same size as the fixture's first view, so the same camera is expected once it is
    // set.
    EarthView* later = MakeView(800, 400);
    // Loading goes on while the test sleeps. The wait is bounded at 1000 polls of 2 ms, about two
    // seconds, so a map that does not load fails the assertion below instead of hanging.
    constexpr int kPolls = 1000;
    for (int i = 0; i < kPolls && !later->IsMapLoaded(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(later->IsMapLoaded());
    m_manager->Draw();
    EXPECT_FLOAT_EQ(later->GetZoom(), m_view->GetZoom());
    EXPECT_FLOAT_EQ(later->GetTranslation().x, m_view->GetTranslation().x);
    EXPECT_FLOAT_EQ(later->GetTranslation().y, m_view->GetTranslation().y);
}

TEST_F(EarthViewInputTest, TheGridLinesRunEveryThirdPixelInTheConfiguredAlpha)
{
    // 800 x 400: 133 horizontal and 266 vertical lines of two vertices each.
    const std::vector<TVertexColoured>& grid = m_view->GetGridVertices();
    ASSERT_EQ(grid.size(), 2u * (133 + 266));
    const uint32_t alpha = static_cast<uint32_t>(std::floor(GetGameShell().config.gridAlpha * 255.0f));
    EXPECT_EQ(grid[0].colour, alpha << 24);
    // Vertices 2 and 3 are the second horizontal line, and 3 is its right end at (800, 3). The
    // vertical lines begin at 2 * 133 = 266, so 269 is the lower end of the second one, at (3,
    // 400).
    EXPECT_EQ(grid[3].y, 3.0f);
    EXPECT_EQ(grid[3].x, 800.0f);
    EXPECT_EQ(grid[2 * 133].x, 0.0f);
    EXPECT_EQ(grid[2 * 133 + 3].x, 3.0f);
    EXPECT_EQ(grid[2 * 133 + 3].y, 400.0f);
}

TEST_F(EarthViewInputTest, AnUnloadedMapIgnoresTheMouseUntilItIsLoadedAgain)
{
    m_view->UnloadMap();
    EXPECT_FALSE(m_view->IsMapLoaded());
    EXPECT_TRUE(m_view->GetPreloadList().empty());
    m_view->OnMouseDown(TPoint(10, 10));
    EXPECT_EQ(m_view->GetPressed(), 0);

    m_view->PreloadMapTextures();
    // The list is rebuilt from the pictures found, and each name carries the request for mipmaps.
    EXPECT_EQ(m_view->GetPreloadList(), std::vector<str>{"earth/8184geoscape_01.png?mipmap"});
    WaitForMap();
    m_view->OnMouseDown(TPoint(10, 10));
    EXPECT_EQ(m_view->GetPressed(), 1);
}

// Without its pictures, or with a broken one, the map never loads: the view must say so rather than show its
// loading text for ever, and the geoscape's load must not wait on it.
TEST_F(EarthViewInputTest, AMapWhosePicturesAreMissingOrBrokenIsReportedMissingNotLoadedForEver)
{
    EXPECT_FALSE(m_view->IsMapMissing());

    static const char kBroken[] = "not a picture";
    // This picture joins the good one from the fixture: one broken tile is enough to make the
    // whole map count as missing.
    AddMemoryFile("earth/8184geoscape_02.png", kBroken, static_cast<int32_t>(sizeof(kBroken)));
    m_view->UnloadMap();
    EXPECT_FALSE(m_view->IsMapMissing()) << "an unloaded map is not asked for";
    // The folder is looked through again at a preload, which is why the map is unloaded and asked
    // for anew after each change to the files.
    m_view->PreloadMapTextures();
    constexpr int kPolls = 1000;
    for (int i = 0; i < kPolls && !m_view->IsMapMissing(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(m_view->IsMapMissing()) << "a broken picture";
    EXPECT_FALSE(m_view->IsMapLoaded());

    // Null data of length 0 takes both pictures away, so the preload below finds nothing to ask
    // for and reports the map missing without a wait.
    AddMemoryFile("earth/8184geoscape_02.png", nullptr, 0);
    AddMemoryFile("earth/8184geoscape_01.png", nullptr, 0);
    m_view->UnloadMap();
    m_view->PreloadMapTextures();
    EXPECT_TRUE(m_view->GetPreloadList().empty());
    EXPECT_TRUE(m_view->IsMapMissing()) << "an empty folder";
    EXPECT_FALSE(m_view->IsMapLoaded());
}

TEST_F(EarthViewInputTest, TheViewIsFoundByNameAndFreesItsHooksWhenDestroyed)
{
    EXPECT_EQ(FindEarthView(), m_view);
    EXPECT_EQ(CastToEarthView(m_page), nullptr);
    // The view is destroyed in the middle of a press, when it still watches the mouse.
    m_view->OnMouseDown(TPoint(10, 10));
    ASSERT_EQ(m_view->GetPressed(), 1);
    // Queues the view for removal by hand. Its destruction must take it out of the list, or the
    // next update would work on a dead pointer.
    GetGameShell().deferredWatcherRemovals.push_back(m_view);
    m_page->RemoveChild(m_view);
    m_manager->SafeDestroyWindow(m_view);
    m_manager->DestroyPending();
    // The window is gone after DestroyPending, so the fixture's pointer must not be used any more.
    m_view = nullptr;
    EXPECT_EQ(GetEarthView(), nullptr);
    EXPECT_TRUE(GetGameShell().deferredWatcherRemovals.empty());
    EXPECT_EQ(GetEarthMapWidth(), kMapWidth);
}

} // namespace
} // namespace EarthViewTestFile
} // namespace Skarvelans
