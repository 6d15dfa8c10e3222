/*
 * Draws the generated Earth map through OpenGL offscreen and checks the pixels read back. The
 * first fixture serves the map from the assets folder, runs the screen's script and waits for the
 * map; its test compares frames that differ in the hour or in the radar button. The second adds
 * marker scripts, pictures and craft, posts the messages that create markers, and clicks one. A
 * frame must be drawn before places are turned into pixels, because the first frame measures the
 * map. Game state and the measured size are shared between tests, so TearDown undoes them.
 */
#include "engine/foundation/FileTable.h"
#include "engine/foundation/Rounding.h"
#include "engine/render/TTexture.h"
#include "engine/render/TextureLookup.h"
#include "engine/ui/TButton.h"
#include "game/airtraffic/FlightControl.h"
#include "game/geoscape/AddBaseUI.h"
#include "game/geoscape/AddInterceptorUI.h"
#include "game/geoscape/AddUFOUI.h"
#include "game/geoscape/EarthView.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/support/RepositoryPath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace Skarvelans
{
namespace EarthViewGlTestFile
{
namespace
{

using namespace KW50;

// Width to height is 2 to 1, the same as 8184 x 4092, so the whole map fits the window without a
// border.
constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 320;

struct Rgb
{
    // Plain ints rather than bytes, so that the sum of three channels, up to 765, and its
    // multiples do not overflow.
    int r, g, b;
};

// The test screen with the generated Earth map on an offscreen OpenGL window of the map's proportions, so
// that map x 264 lies at the left edge and one screen pixel covers 12.8 map pixels.
class EarthViewGlTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        StartEngine(kScreenWidth, kScreenHeight, false);
        RegisterGameWindowTypes(*m_manager);
        // The generated map and the radar's texture, served from the repository's assets folder.
        const std::filesystem::path assets = RepositoryPath("assets");
        // The names are kept relative to the assets folder, so a picture is registered as
        // "earth/..." just as the game asks for it. The files must be in the table before the
        // script below creates the view.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(assets / "earth"))
            if (entry.is_regular_file())
                AddFile(std::filesystem::relative(entry.path(), assets).string(),
                        ReadWholeFile(entry.path()).value_or(""));
        AddFile("uitextures/white.png", ReadWholeFile(assets / "uitextures/white.png").value_or(""));
        // If the script cannot be read, a Lua error call is run in its place, so the cause shows
        // up here rather than as a view that is not found.
        Lua(ReadWholeFile(RepositoryPath("assets/scripts/earthviewscreen.lua")).value_or("error('no script')"));
        m_view = FindEarthView();
        ASSERT_NE(m_view, nullptr);
        constexpr int kPolls = 30000;
        // The map loads in the background. The loop ends as soon as it is there and gives up after
        // 30000 waits of 2 ms, at least a minute.
        for (int i = 0; i < kPolls && !m_view->IsMapLoaded(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(m_view->IsMapLoaded()) << "the build draws the map into assets/earth";
        m_white = GetTexture("uitextures/white");
        m_white->LoadNow();
        GameClock& clock = GetGameShell().game.clock;
        m_savedHour = clock.hour;
        m_savedDay = clock.dayOfYear;
        clock.dayOfYear = 5;
    }
    void TearDown() override
    {
        Game& game = GetGameShell().game;
        for (Base* base : game.corporation.bases)
            delete base;
        game.corporation.bases.clear();
        game.clock.hour = m_savedHour;
        game.clock.dayOfYear = m_savedDay;
        // The texture is let go before the base TearDown runs, so that the fixture holds no
        // renderer resource past that point.
        m_white.reset();
        WidgetTest::TearDown();
        // The measured size is kept outside the view; forgetting it makes the next test measure
        // its own map.
        ForgetMeasuredMapSize();
    }

    std::vector<uint32_t> Frame(int32_t hour)
    {
        // The hour stays set after the call; TearDown restores the saved one.
        GetGameShell().game.clock.hour = hour;
        return DrawAndReadScreen(kScreenWidth, kScreenHeight);
    }
    // The screen pixel of a place.
    TPoint Where(double lon, double lat) const
    {
        // Longitude -180 to 180 maps to x 0 to 8184 and latitude 90 to -90 to y 0 to 4092. The
        // Sahara point at 13, 23 becomes 193 / 360 * 8184 = 4387 and 67 / 180 * 4092 = 1523.
        const TPoint map(static_cast<int32_t>((lon + 180.0) / 360.0 * 8184), static_cast<int32_t>((90.0 - lat) / 180.0 * 4092));
        TPoint s = m_view->MapToScreen(map.x, map.y);
        // The map repeats sideways, so a place off the screen is moved by whole map widths until
        // it is on it. Longitude -175 is map x 113, about 12 pixels left of the edge, and comes
        // back near x 628. The map must already be measured, since the loops need a width above 0.
        const int32_t width = static_cast<int32_t>(GetMapWidth() * m_view->GetZoom());
        while (s.x < 0)
            s.x += width;
        while (s.x >= kScreenWidth)
            s.x -= width;
        return s;
    }
    static Rgb At(const std::vector<uint32_t>& pixels, const TPoint& p)
    {
        // Pixels are stored row by row with red in bits 16 to 23, green in 8 to 15 and blue in 0
        // to 7. The point is not range checked and must lie on the screen.
        const uint32_t c = pixels[static_cast<size_t>(p.y) * kScreenWidth + p.x];
        return {static_cast<int>(c >> 16 & 0xff), static_cast<int>(c >> 8 & 0xff), static_cast<int>(c & 0xff)};
    }
    static int Brightness(const Rgb& c) { return c.r + c.g + c.b; }

    EarthView* m_view = nullptr;
    std::shared_ptr<TTexture> m_white;
    int32_t m_savedHour = 0;
    int32_t m_savedDay = 0;
};

TEST_F(EarthViewGlTest, TheMapShowsLandAndSeaNightAndARadarRing)
{
    Frame(12); // the first frame measures the map and shows all of it
    ASSERT_TRUE(IsMapMeasured());
    const TPoint sahara = Where(13.0, 23.0);
    const TPoint pacific = Where(-140.0, 0.0);
    const std::vector<uint32_t> noon = Frame(12);
    const Rgb sand = At(noon, sahara);
    const Rgb sea = At(noon, pacific);
    EXPECT_GT(sand.r, sand.b) << "the Sahara is land";
    EXPECT_GT(sea.b, sea.r) << "the Pacific is sea";

    const std::vector<uint32_t> midnight = Frame(0);
    // Compares in whole numbers whether midnight has less than 70 percent of the noon brightness:
    // a noon sum of 500 needs a midnight sum below 350.
    EXPECT_LT(Brightness(At(midnight, sahara)) * 10, Brightness(sand) * 7) << "night darkens the Sahara";

    // A base in the Pacific with radar: its ring shows round it.
    auto* radar = new TButton;
    radar->SetName("showRadarRanges");
    radar->SetType(TButton::kToggle);
    m_view->GetParent()->AddChild(radar, true);
    radar->SetToggleState(true);
    // The same place as Where(-140, 0): 40 degrees east of the map's left edge, and y 2046, half
    // of 4092, is the equator.
    const TPoint site(static_cast<int32_t>(40.0 / 360.0 * 8184), 2046);
    auto* base = new Base(site, "Pacific", "AU");
    base->radarStrength = 1;
    GetGameShell().game.corporation.bases.push_back(base);
    const TPoint centre = Where(-140.0, 0.0);
    const int32_t r = static_cast<int32_t>(GetGameShell().config.radarRange1 * m_view->GetZoom());
    int changed = 0;
    // The two frames differ only in the radar button, as the base stays in place, so a pixel that
    // differs between them belongs to the ring.
    const std::vector<uint32_t> ring = Frame(12);
    radar->SetToggleState(false);
    const std::vector<uint32_t> without = Frame(12);
    // Along each of the four directions from the base, some pixel at the ring's distance changed.
    const TPoint directions[] = {TPoint(1, 0), TPoint(-1, 0), TPoint(0, 1), TPoint(0, -1)};
    for (const TPoint& d : directions)
    {
        bool differs = false;
        // Five pixels are searched around the computed radius, which was cut to a whole number, so
        // rounding and the ring's own width do not matter.
        for (int32_t k = r - 1; k <= r + 3; ++k)
        {
            const TPoint p(centre.x + d.x * k, centre.y + d.y * k);
            differs = differs || At(ring, p).r != At(without, p).r || At(ring, p).b != At(without, p).b;
        }
        changed += differs;
    }
    EXPECT_EQ(changed, 4) << "the ring's pixels differ from the map without it";
    EXPECT_EQ(At(ring, TPoint(centre.x + r / 2, centre.y)).b, At(without, TPoint(centre.x + r / 2, centre.y)).b)
        << "inside the ring the map is untouched";
}

} // namespace
} // namespace EarthViewGlTestFile
} // namespace Skarvelans

namespace Skarvelans
{
namespace EarthViewGlTestFile
{
namespace
{

// The fixture campaign on the map: a base, one of its aircraft in flight and an alien craft, with the
// bundled marker scripts and pictures.
class EarthViewMarkerGlTest : public EarthViewGlTest
{
protected:
    void SetUp() override
    {
        EarthViewGlTest::SetUp();
        ScanFolder(RepositoryPath("assets/scripts").c_str(), "scripts/");
        ScanFolder(RepositoryPath("assets/uitextures").c_str(), "uitextures/");
        // The page must count as shown for the messages posted by the test to reach the view.
        m_view->GetParent()->SetFlags(m_view->GetParent()->GetFlags() | TWindow::kFlagShownBits);
        m_ufoType.name = "airplane.alien.fighter";
        m_ownType.name = "airplane.human.lancer";
        // An interceptor: no seats for troops.
        m_ownType.soldiers = 0;
    }
    void TearDown() override
    {
        // The flights refer to the craft, so they are cleared before the craft are deleted. The
        // registry is emptied afterwards, leaving no entry that points to a deleted craft for the
        // next test.
        GetGameShell().game.flightControl.flights.clear();
        GetGameShell().detectedUfos.clear();
        for (Airplane* craft : m_craft)
            delete craft;
        AirplaneRegistry().Clear();
        EarthViewGlTest::TearDown();
    }
    Airplane* Fly(AircraftType& type, const TPoint& at, int32_t id)
    {
        auto* craft = new Airplane(type, nullptr, 0.0f, 1.0f);
        // The registry is keyed by id, so the craft is taken out under its old id before the id
        // changes; otherwise the old entry would stay behind. The fixed ids let the test address
        // its craft by known numbers.
        AirplaneRegistry().Unregister(craft->id, craft);
        craft->id = id;
        craft->altitude = 1000.0f;
        AirplaneRegistry().Register(id, craft);
        m_craft.push_back(craft);
        const TVec2 point(static_cast<float>(at.x), static_cast<float>(at.y));
        GetGameShell().game.flightControl.AddMissionFlight(point, craft, nullptr);
        craft->position = point;
        return craft;
    }
    // The screen point at the centre of the marker's button.
    TPoint ButtonCentreOf(const str& markerName) const
    {
        const TWindow* marker = m_view->FindChild(markerName, 1);
        const TWindow* button = marker ? marker->FindChild("button", 1) : nullptr;
        // A missing marker or button gives (-1, -1), which the test's range checks reject.
        if (!button)
            return TPoint(-1, -1);
        const TRect rect = button->GetScreenRectCopy();
        return TPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    // Frames until the pixel at the point passes the test (the pictures load in the background).
    bool FrameUntil(const TPoint& point, const std::function<bool(const Rgb&)>& test)
    {
        // Up to 400 frames with 5 ms between them, so a picture has at least 2 seconds to arrive.
        // Each try draws a new frame, and the first that passes ends the wait.
        constexpr int kFrames = 400;
        for (int i = 0; i < kFrames; ++i)
        {
            if (test(At(Frame(12), point)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    AircraftType m_ufoType;
    AircraftType m_ownType;
    std::vector<Airplane*> m_craft;
};

TEST_F(EarthViewMarkerGlTest, TheCampaignsMarkersShowOverTheMapAndAClickOnTheUfoQueuesItsReport)
{
    Frame(12);
    ASSERT_TRUE(IsMapMeasured());
    const auto mapPoint = [](double lon, double lat)
    {
        return TPoint(static_cast<int32_t>((lon + 180.0) / 360.0 * 8184),
                      static_cast<int32_t>((90.0 - lat) / 180.0 * 4092));
    };
    auto* base = new Base(mapPoint(10.0, 50.0), "Harz", "EU");
    GetGameShell().game.corporation.bases.push_back(base);
    Airplane* interceptor = Fly(m_ownType, mapPoint(-40.0, 20.0), 501);
    interceptor->homeBase = "Harz";
    Airplane* ufo = Fly(m_ufoType, mapPoint(-140.0, 0.0), 502);
    m_manager->PostMessage(new AddBaseUI(base));
    m_manager->PostMessage(new AddInterceptorUI(interceptor->id));
    m_manager->PostMessage(new AddUFOUI(ufo->id));
    // Posting only queues the messages; the markers are created while they are processed, so the
    // lookups below must come after this call.
    m_manager->ProcessMessages();

    const TPoint basePoint = ButtonCentreOf("xbase:Harz");
    const TPoint icptPoint = ButtonCentreOf(interceptor->GetMarkerName());
    const TPoint ufoPoint = ButtonCentreOf(ufo->GetMarkerName());
    for (const TPoint& p : {basePoint, icptPoint, ufoPoint})
    {
        // These are ASSERTs because the points are used to index the pixels below, where a point
        // off the screen would read outside the frame.
        ASSERT_GE(p.x, 0);
        ASSERT_LT(p.x, kScreenWidth);
        ASSERT_GE(p.y, 0);
        ASSERT_LT(p.y, kScreenHeight);
    }
    const TPoint ufoMap = m_view->MapToScreen(FloorToInt(ufo->position.x), FloorToInt(ufo->position.y));
    // The button's centre may be one pixel off the craft's place, as both are rounded to whole
    // pixels on the way.
    EXPECT_LE(std::abs(ufoPoint.x - Where(-140.0, 0.0).x), 1) << ufoMap.x;
    // The pictures: the base's blue square, the aircraft's blue arrow, the alien craft's red saucer.
    EXPECT_TRUE(FrameUntil(basePoint, [](const Rgb& c) { return c.b > 200 && c.r < 100; }));
    EXPECT_TRUE(FrameUntil(icptPoint, [](const Rgb& c) { return c.b > 200 && c.r < 100; }));
    EXPECT_TRUE(FrameUntil(ufoPoint, [](const Rgb& c) { return c.r > 180 && c.g < 120 && c.b < 120; }));

    // A click is the whole sequence at one point: the mouse moves onto the button, presses and
    // releases.
    Dispatch(kEventMouseMove, ufoPoint.x, ufoPoint.y);
    Dispatch(kEventLeftDown, ufoPoint.x, ufoPoint.y);
    Dispatch(kEventLeftUp, ufoPoint.x, ufoPoint.y);
    // An ASSERT, since front() below needs an entry in the list.
    ASSERT_EQ(GetGameShell().detectedUfos.size(), 1u) << "the marker's own action ran";
    EXPECT_EQ(GetGameShell().detectedUfos.front().name, ufo->GetName());
}

} // namespace
} // namespace EarthViewGlTestFile
} // namespace Skarvelans
