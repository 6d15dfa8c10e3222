#include "engine/render/TTexture.h"
#include "engine/render/TextureLookup.h"
#include "engine/ui/TButton.h"
#include "game/geoscape/EarthView.h"
#include "game/model/Base.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/support/RepositoryPath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace Skarvelans
{
namespace
{

using namespace KW50;

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 320;

struct Rgb
{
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
        for (const auto& entry : std::filesystem::recursive_directory_iterator(assets / "earth"))
            if (entry.is_regular_file())
                AddFile(std::filesystem::relative(entry.path(), assets).string(),
                        ReadWholeFile(entry.path()).value_or(""));
        AddFile("uitextures/white.png", ReadWholeFile(assets / "uitextures/white.png").value_or(""));
        Lua(ReadWholeFile(RepositoryPath("assets/scripts/earthviewscreen.lua")).value_or("error('no script')"));
        m_view = FindEarthView();
        ASSERT_NE(m_view, nullptr);
        constexpr int kPolls = 30000;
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
        m_white.reset();
        WidgetTest::TearDown();
        ForgetMeasuredMapSize();
    }

    std::vector<uint32_t> Frame(int32_t hour)
    {
        GetGameShell().game.clock.hour = hour;
        return DrawAndReadScreen(kScreenWidth, kScreenHeight);
    }
    // The screen pixel of a place.
    TPoint Where(double lon, double lat) const
    {
        const TPoint map(static_cast<int32_t>((lon + 180.0) / 360.0 * 8184), static_cast<int32_t>((90.0 - lat) / 180.0 * 4092));
        TPoint s = m_view->MapToScreen(map.x, map.y);
        const int32_t width = static_cast<int32_t>(GetMapWidth() * m_view->GetZoom());
        while (s.x < 0)
            s.x += width;
        while (s.x >= kScreenWidth)
            s.x -= width;
        return s;
    }
    static Rgb At(const std::vector<uint32_t>& pixels, const TPoint& p)
    {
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
    EXPECT_LT(Brightness(At(midnight, sahara)) * 10, Brightness(sand) * 7) << "night darkens the Sahara";

    // A base in the Pacific with radar: its ring shows round it.
    auto* radar = new TButton;
    radar->SetName("showRadarRanges");
    radar->SetType(TButton::kToggle);
    m_view->GetParent()->AddChild(radar, true);
    radar->SetToggleState(true);
    const TPoint site(static_cast<int32_t>(40.0 / 360.0 * 8184), 2046);
    auto* base = new Base(site, "Pacific", "AU");
    base->radarStrength = 1;
    GetGameShell().game.corporation.bases.push_back(base);
    const TPoint centre = Where(-140.0, 0.0);
    const int32_t r = static_cast<int32_t>(GetGameShell().config.radarRange1 * m_view->GetZoom());
    int changed = 0;
    const std::vector<uint32_t> ring = Frame(12);
    radar->SetToggleState(false);
    const std::vector<uint32_t> without = Frame(12);
    // Along each of the four directions from the base, some pixel at the ring's distance changed.
    const TPoint directions[] = {TPoint(1, 0), TPoint(-1, 0), TPoint(0, 1), TPoint(0, -1)};
    for (const TPoint& d : directions)
    {
        bool differs = false;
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
} // namespace Skarvelans
