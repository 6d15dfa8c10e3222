/*
 * Feeds an Earth view small made-up masks and lightmaps and checks what it answers for a map
 * point: region, land, terrain, town and night. It also checks the random points drawn near a
 * centre, inside a region and by the alien director. The fixture hands the masks over once in its
 * set-up; the tests then ask through the view or through functions that read it. Clock, relations
 * and random seeds are state outside the view, so a test sets those it depends on before it asks.
 */
#include "platform/CRuntimeRand.h"
#include "tests/game/geoscape/EarthViewFixture.h"
#include "tests/game/geoscape/MaskTestSupport.h"
#include "tests/game/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace Skarvelans
{
namespace EarthViewMasksTestFile
{
namespace
{

using namespace KW50;

// The two colours differ in alpha alone, 0 for day and 255 for night, so alpha is what the night
// test has to read.
constexpr Bgra kOpaqueDay{0, 0, 0, 0};
constexpr Bgra kNight{0, 0, 0, 255};

// Each mask pixel covers 1023 x 1023 map pixels. Land lies in columns 0 to 5; region 0 covers columns 0
// to 3, region 1 columns 2 to 7 (the sea included), region 2 nothing and region 3 only the sea at
// column 7 of the top row.
class EarthViewMasksTest : public EarthViewTest
{
protected:
    static constexpr int32_t kCell = 1023;

    void SetUp() override
    {
        // The base set-up has to come first, because m_view is used below and nothing in this
        // class creates it.
        EarthViewTest::SetUp();
        // A mask's position in this list is the region number the tests expect back: "NA" is 0,
        // "CA" 1, "SA" 2 and "EU" 3.
        std::vector<RegionMask> regions;
        regions.emplace_back("NA", TestBitMask([](int32_t x, int32_t) { return x <= 3; }));
        regions.emplace_back("CA", TestBitMask([](int32_t x, int32_t) { return x >= 2; }));
        regions.emplace_back("SA", TestBitMask([](int32_t, int32_t) { return false; }));
        regions.emplace_back("EU", TestBitMask([](int32_t x, int32_t y) { return x == 7 && y == 0; }));
        // The mask is 2 x 1, so x == 0 is the western half of the map. Its colour reads as terrain
        // 2 below, while the eastern colour is unknown and reads as 1.
        const auto terrain = [](int32_t x, int32_t) {
            return x == 0 ? Bgra{0, 230, 230, 255} : Bgra{3, 2, 1, 255};
        };
        // The halves differ by one step of alpha, 255 against 254, which is enough to make the
        // eastern half no town.
        const auto town = [](int32_t x, int32_t) {
            return x == 0 ? Bgra{215, 215, 215, 255} : Bgra{215, 215, 215, 254};
        };
        m_view->SetMasks(
            TestBitMask([](int32_t x, int32_t) { return x <= 5; }), std::move(regions),
            {TestMaskImage(2, 1, terrain), TestMaskImage(2, 1, terrain), TestMaskImage(2, 1, town)});
    }
    // Gives a point about in the middle of a mask pixel, so that rounding cannot push it into a
    // neighbour: Cell(4, 3) is (4592, 3569).
    static TPoint Cell(int32_t column, int32_t row) { return TPoint(column * kCell + 500, row * kCell + 500); }
    int32_t Region(const TPoint& p) const { return FindRegionAtMapPoint(*m_view, p); }
    // Writes straight into the shell's clock, from which the night test takes its day and hour; no
    // game time has to pass.
    void SetClock(int32_t hour, int32_t minutes, int32_t dayOfYear)
    {
        GameClock& clock = GetGameShell().game.clock;
        clock.hour = hour;
        clock.minutes = static_cast<float>(minutes);
        clock.dayOfYear = dayOfYear;
    }
};

TEST_F(EarthViewMasksTest, RegionsAreFoundOnLandOnlyAndTheEarlierRegionWins)
{
    struct Case
    {
        TPoint point;
        int32_t region;
        bool land;
    };
    // Cell(7, 0) is covered by regions 1 and 3 and still gives -1, as it is sea. The row at
    // kMapHeight is the first one below the map, the last valid row being kMapHeight - 1.
    const Case cases[] = {
        {Cell(0, 1), 0, true},
        {Cell(2, 2), 0, true},   // covered by regions 0 and 1
        {Cell(4, 3), 1, true},
        {Cell(6, 1), -1, false}, // region 1 covers it, but it is sea
        {Cell(7, 0), -1, false},
        {TPoint(500, kMapHeight), -1, false},
        {TPoint(500, -1), -1, false},
        {TPoint(kMapWidth, 500), -1, false},       // a column past the mask's edge
        {TPoint(-kMapWidth / 2, 500), -1, false},  // a column before it
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Region(c.point), c.region) << c.point.x << "," << c.point.y;
        EXPECT_EQ(m_view->LandMaskContains(static_cast<float>(c.point.x), static_cast<float>(c.point.y)), c.land)
            << c.point.x << "," << c.point.y;
    }
    // The model asks through its interface with the same answer.
    EXPECT_EQ(FindRegionAtMapPoint(Cell(4, 3).x, Cell(4, 3).y), 1);
}

TEST_F(EarthViewMasksTest, TerrainAndTownAreReadFromTheirMasks)
{
    for (int i = 0; i < 8; ++i) // either tileset mask, chosen at random, answers the same here
    {
        // With two mask columns over 8184 map pixels, x = 100 falls in column 0 and x = 6000 in
        // column 1.
        EXPECT_EQ(m_view->GetMaskValueAt(TPoint(100, 100)), 2);
        EXPECT_EQ(m_view->GetMaskValueAt(TPoint(6000, 100)), 1) << "a colour not in the table";
        EXPECT_EQ(m_view->GetMaskValueAt(TPoint(100, kMapHeight)), 1) << "off the mask";
    }
    EXPECT_TRUE(m_view->IsTownAt(TPoint(100, 2000)));
    EXPECT_FALSE(m_view->IsTownAt(TPoint(6000, 2000)));
    EXPECT_FALSE(m_view->IsTownAt(TPoint(100, -kMapHeight))) << "a row above the mask";
}

TEST_F(EarthViewMasksTest, TheNightTestReadsTheLightmapOfTheDayShiftedByTheTimeOfDay)
{
    // Lightmap 0 is dark only in column 4 of 8.
    const auto darkColumn4 = [](int32_t x, int32_t) { return x == 4 ? kNight : kOpaqueDay; };
    m_view->SetLightmapImage(0, TestMaskImage(8, 2, darkColumn4));
    // Days 5, 359 and 365 below read lightmaps 0, 35 and 36, which fits ten days to a lightmap
    // with the remainder dropped. Lightmaps 35 and 36 are plain day and plain night, so one answer
    // tells which of them was read.
    m_view->SetLightmapImage(35, TestMaskImage(8, 2, [](int32_t, int32_t) { return kOpaqueDay; }));
    m_view->SetLightmapImage(36, TestMaskImage(8, 2, [](int32_t, int32_t) { return kNight; }));
    const TPoint column0(100, 1000);
    const TPoint column4(4 * kCell + 100, 1000);
    SetClock(0, 0, 5);
    EXPECT_FALSE(m_view->IsNightAt(column0));
    EXPECT_TRUE(m_view->IsNightAt(column4));
    // Noon is half a day and so four of the eight columns: the point in column 0 now reads dark
    // column 4, and the point in column 4 wraps round to column 0.
    SetClock(12, 0, 5); // half a lightmap width to the right
    EXPECT_TRUE(m_view->IsNightAt(column0));
    EXPECT_FALSE(m_view->IsNightAt(column4));
    SetClock(0, 0, 365); // the last day of a leap year
    EXPECT_TRUE(m_view->IsNightAt(column0));
    SetClock(0, 0, 359);
    EXPECT_FALSE(m_view->IsNightAt(column0));
    SetClock(0, 0, 5);
    EXPECT_FALSE(m_view->IsNightAt(TPoint(100, kMapHeight + 50))) << "rows are held inside the lightmap";
}

TEST_F(EarthViewMasksTest, RandomPointsNearTheTopStayOnTheMapAndWrapAcrossTheDateLine)
{
    // A fixed seed makes the 300 draws the same in each run, so the wrap expected at the end does
    // not depend on luck.
    PlatformSrand(7);
    const TVec2 centre(10.0f, 5.0f);
    bool wrapped = false;
    for (int i = 0; i < 300; ++i)
    {
        const TVec2 p = RandomMapPointNear(*m_view, &centre, 400.0f, false);
        ASSERT_GE(p.y, 0.0f);
        ASSERT_LT(p.y, static_cast<float>(kMapHeight));
        ASSERT_GE(p.x, 0.0f);
        ASSERT_LT(p.x, static_cast<float>(kMapWidth));
        // Without wrapping, x could reach 10 + 400 = 410 at most, so a value above 8184 - 400 =
        // 7784 must have crossed the western edge.
        wrapped = wrapped || p.x > kMapWidth - 400;
        // The distance is taken the shorter way round the globe: for x = 8000 the direct way is
        // 7990, the way across the edge 8184 - 7990 = 194. The limit of 401 leaves one pixel for
        // rounding.
        const float dx = std::min(std::fabs(p.x - centre.x), kMapWidth - std::fabs(p.x - centre.x));
        ASSERT_LE(std::hypot(dx, p.y - centre.y), 401.0f);
    }
    EXPECT_TRUE(wrapped);
    for (int i = 0; i < 50; ++i)
    {
        const TVec2 anywhere = RandomMapPointNear(*m_view, nullptr, 0.0f, true);
        ASSERT_NE(Region(TPoint(static_cast<int32_t>(anywhere.x), static_cast<int32_t>(anywhere.y))), -1);
    }
}

TEST_F(EarthViewMasksTest, ARegionThatNoPointCanReachEndsInAFallback)
{
    PlatformSrand(3);
    // Region 0 wins columns 2 and 3 and columns 6 and 7 are sea, so a point that answers 1 has to
    // lie in column 4 or 5.
    const TVec2 p = RandomMapPointInRegion(*m_view, 1);
    EXPECT_EQ(Region(TPoint(static_cast<int32_t>(p.x), static_cast<int32_t>(p.y))), 1);

    // Region 2 has no pixel at all, so the fallback is the middle of the map.
    const TVec2 none = RandomMapPointInRegion(*m_view, 2);
    EXPECT_EQ(none.x, kMapWidth / 2);
    EXPECT_EQ(none.y, kMapHeight / 2);
    // Region 3 has a pixel, but only on the sea: its first pixel is taken.
    const TVec2 sea = RandomMapPointInRegion(*m_view, 3);
    // The point is the middle of pixel (7, 0), rounded down: 7.5 * 1023 = 7672.5 gives 7672, and
    // 0.5 * 1023 = 511.5 gives 511.
    EXPECT_EQ(sea.x, std::floor(7.5f * kMapWidth / 8));
    EXPECT_EQ(sea.y, std::floor(0.5f * kMapHeight / 4));
    // One message each for regions 2 and 3; region 1 was found without the fallback.
    EXPECT_EQ(CountInLog("RandomMapPointInRegion: no point of region"), 2);
}

TEST_F(EarthViewMasksTest, TheDirectorsMissionsGoToRegionsInPlayAndStillGoSomewhereWhenNoneIs)
{
    Game& game = GetGameShell().game;
    ScopedCurrentGame current{game};
    std::array<float, kRegionCount> relations{};
    for (int32_t region = 0; region < kRegionCount; ++region)
    {
        relations[static_cast<size_t>(region)] = game.continents[region].relation;
        // Region 1 alone keeps a relation above 0, so every pick below must land there. The old
        // values are kept and written back at the end.
        game.continents[region].relation = region == 1 ? 10.0f : 0.0f;
    }
    PlatformSrand(5);
    // The director has a random generator of its own, so both it and the runtime's are seeded.
    game.alienDirector.random.Seed(5);
    for (int i = 0; i < 20; ++i)
    {
        const TVec2 p = game.alienDirector.PickRegionPoint();
        ASSERT_EQ(Region(TPoint(static_cast<int32_t>(p.x), static_cast<int32_t>(p.y))), 1);
    }
    EXPECT_EQ(CountInLog("no region has a relation above 0"), 0);

    game.continents[1].relation = 0.0f;
    // The point itself does not matter here. The call has to return although no region qualifies,
    // and to log that once.
    game.alienDirector.PickRegionPoint();
    EXPECT_EQ(CountInLog("no region has a relation above 0"), 1) << "a bounded search, then any region";
    for (int32_t region = 0; region < kRegionCount; ++region)
        game.continents[region].relation = relations[static_cast<size_t>(region)];
}

} // namespace
} // namespace EarthViewMasksTestFile
} // namespace Skarvelans
