/*
 * Checks the two scripted crash sites of the campaign: when they come, what holds them back, and
 * where the craft ends up. The tests set the clock and run one frame with FrameAt, or call
 * SpawnForcedCrashSite directly, and then look at the alien craft, the done flags, the notices and
 * the missions. They all work on the one game inside the shell, so the fixture saves what it
 * changes there and puts it back. Reset has to run between two events in one test, because a done
 * flag keeps its event from coming again.
 */
#include "game/airtraffic/MissionPoints.h"
#include "game/airtraffic/TestMissions.h"
#include "game/campaign/Game.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Research.h"
#include "game/shell/GameShell.h"
#include "tests/game/geoscape/EarthViewFixture.h"
#include "tests/game/geoscape/MaskTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Skarvelans
{
namespace StoryCrashSiteTestFile
{
namespace
{

using namespace KW50;

// Map pixels along one mask cell. The base at 1023 + 500 = 1523 in both directions therefore lies
// near the middle of cell (1, 1).
constexpr int32_t kCell = 1023;
constexpr int32_t kStoryDay = 247;
constexpr int32_t kSecondStoryDay = 250;
// Km: half of it, less 500 km, is the farthest a story site lies from the first base.
constexpr int32_t kCarrierRange = 2000;

// The shell's campaign on an Earth view whose land lies in mask columns 0 to 5 and whose one region covers
// columns 0 to 3, with a first base in the middle of cell (1, 1), a scout type and a troop carrier type.
class StoryCrashSiteTest : public EarthViewTest
{
protected:
    void SetUp() override
    {
        // Has to come first: the masks and the base set below need the Earth view that it
        // prepares.
        EarthViewTest::SetUp();
        Game& game = GetGameShell().game;
        m_savedDifficulty = game.difficulty;
        // The number of types is enough to undo the additions, as new types are appended at the
        // end.
        m_savedTypeCount = game.aircraftTypes.size();
        game.difficulty = Game::kDifficultyNormal;
        // A fixed seed makes the random draws, and so the place of the crash site, the same on
        // each run.
        game.random.Seed(52);
        AircraftType scout;
        scout.name = "airplane.alien.lightscout";
        scout.hitPoints = 300;
        game.aircraftTypes.push_back(scout);
        AircraftType carrier;
        carrier.name = "airplane.human.carrack";
        carrier.range = kCarrierRange;
        game.aircraftTypes.push_back(carrier);
        SetRegions(TestBitMask([](int32_t x, int32_t) { return x <= 3; }));
        m_base = AddBase(kCell + 500, kCell + 500, 0);
    }
    void TearDown() override
    {
        // Craft, missions and researches go while the game and the view are still set up; the base
        // fixture is torn down last.
        Reset();
        Game& game = GetGameShell().game;
        // Cuts the list back to its saved length, which also works after a test has removed the
        // carrier type itself.
        game.aircraftTypes.resize(m_savedTypeCount);
        game.difficulty = m_savedDifficulty;
        EarthViewTest::TearDown();
    }

    // The campaign as before any story event: no alien craft or mission, nothing researched, no notice.
    void Reset()
    {
        GameShell& shell = GetGameShell();
        Game& game = shell.game;
        // A copy of the list, because DropUFOs takes the craft out of the corporation before the
        // loop deletes them.
        const std::vector<Airplane*> craft = game.alienCorporations.ufos;
        game.alienDirector.DiscardMissions();
        game.alienCorporations.DropUFOs();
        for (Airplane* ufo : craft)
        {
            // The flight holds a plain pointer to its craft, so it has to go before the craft is
            // deleted.
            game.flightControl.RemoveFlightOf(ufo);
            delete ufo;
        }
        std::vector<Research*>& known = game.corporation.availableResearches;
        for (Research* research : m_researches)
        {
            // Removes only the researches that Know added, and does so before the delete, so the
            // corporation is not left with a dangling pointer.
            known.erase(std::remove(known.begin(), known.end(), research), known.end());
            delete research;
        }
        m_researches.clear();
        game.firstStoryCrashSiteDone = false;
        game.secondStoryCrashSiteDone = false;
        shell.discoveredCrashSites.clear();
    }

    // Changes the region only; land stays in columns 0 to 5. As the list holds a single region,
    // its index is 0.
    void SetRegions(BitMask region)
    {
        std::vector<RegionMask> regions;
        regions.emplace_back("NA", std::move(region));
        const auto blank = [](int32_t, int32_t) { return Bgra{0, 0, 0, 255}; };
        m_view->SetMasks(
            TestBitMask([](int32_t x, int32_t) { return x <= 5; }), std::move(regions),
            {TestMaskImage(1, 1, blank), TestMaskImage(1, 1, blank), TestMaskImage(1, 1, blank)});
    }
    // The corporation's list is what the game looks at, while m_researches remembers the object so
    // that Reset can delete it.
    void Know(const char* research)
    {
        m_researches.push_back(new Research(research, 5, "Rese.Materials", "", "", "", ""));
        GetGameShell().game.corporation.availableResearches.push_back(m_researches.back());
    }
    // A frame of the geoscape with time standing, at the moment of 1979.
    void FrameAt(int32_t dayOfYear, int32_t hour, int32_t minutes)
    {
        Game& game = GetGameShell().game;
        game.clock.year = 1979;
        game.clock.dayOfYear = dayOfYear;
        game.clock.hour = hour;
        // Half a minute past the full minute keeps the value clear of the boundary: 35 becomes
        // 35.5, which is still 11:35.
        game.clock.minutes = static_cast<float>(minutes) + 0.5f;
        // With a speed of 0 the update does not move the clock, so the frame is judged at exactly
        // the moment set above.
        game.speedFactor = 0.0f;
        game.Update(1.0f);
    }
    static const std::vector<Airplane*>& Craft() { return GetGameShell().game.alienCorporations.ufos; }

    Base* m_base = nullptr;
    std::vector<Research*> m_researches;
    int32_t m_savedDifficulty = 0;
    size_t m_savedTypeCount = 0;
};

TEST_F(StoryCrashSiteTest, TheFirstEventFallsAtItsMinutesOfAnyLaterHourAndOnlyOnce)
{
    struct Case
    {
        int32_t hour;
        int32_t minutes;
        size_t craft;
    };
    // A campaign loaded at 12:10 waits for 12:35; after that nothing more comes.
    const Case cases[] = {{10, 50, 0}, {11, 34, 0}, {12, 10, 0}, {12, 35, 1}, {12, 40, 1}, {13, 36, 1}};
    // The frames follow each other in one campaign without a Reset. At 10:50 the hour is too
    // early, and at 12:10 the hour is late enough but the minute is below 35. The craft from 12:35
    // is still the only one at 13:36.
    for (const Case& c : cases)
    {
        FrameAt(kStoryDay, c.hour, c.minutes);
        EXPECT_EQ(Craft().size(), c.craft) << c.hour << ":" << c.minutes;
    }
    EXPECT_TRUE(GetGameShell().game.firstStoryCrashSiteDone);

    Reset();
    FrameAt(kStoryDay, 11, 35);
    EXPECT_EQ(Craft().size(), 1u) << "11:35 itself";
}

TEST_F(StoryCrashSiteTest, NothingComesOnVeteranOrAfterTheAlloysAreKnown)
{
    Game& game = GetGameShell().game;
    game.difficulty = Game::kDifficultyVeteran;
    FrameAt(kStoryDay, 11, 40);
    EXPECT_TRUE(Craft().empty());
    // On veteran the event is not marked as done, so the next part can go on without a Reset.
    EXPECT_FALSE(game.firstStoryCrashSiteDone);

    game.difficulty = Game::kDifficultyEasy;
    Know("Researches.AlienAlloys");
    FrameAt(kStoryDay, 11, 40);
    EXPECT_TRUE(Craft().empty());
    EXPECT_TRUE(game.firstStoryCrashSiteDone) << "the event is spent all the same";
}

TEST_F(StoryCrashSiteTest, TheSecondEventBringsARaceWhoseAutopsyIsMissing)
{
    struct Case
    {
        std::vector<const char*> known;
        const char* race;
    };
    // The velari come first, the korrath once the velari autopsy is known, and no race is left
    // when both are known.
    const Case cases[] = {
        {{}, "velari"},
        {{"Researches.VelariAutopsy"}, "korrath"},
        {{"Researches.VelariAutopsy", "Researches.KorrathAutopsy"}, nullptr},
    };
    for (const Case& c : cases)
    {
        for (const char* research : c.known)
            Know(research);
        // One minute before the event nothing may have come yet.
        FrameAt(kSecondStoryDay, 15, 26);
        EXPECT_TRUE(Craft().empty());
        FrameAt(kSecondStoryDay, 15, 27);
        if (c.race)
        {
            ASSERT_EQ(Craft().size(), 1u) << c.race;
            EXPECT_EQ(Craft().front()->crewRace, str(c.race));
        }
        else
        {
            EXPECT_TRUE(Craft().empty());
        }
        // The event is spent even when no race was left to bring.
        EXPECT_TRUE(GetGameShell().game.secondStoryCrashSiteDone);
        Reset();
    }
}

TEST_F(StoryCrashSiteTest, TheForcedCraftLiesOnLandInReachAsACrashSiteWithItsNotice)
{
    Game& game = GetGameShell().game;
    // Called directly, so neither the clock nor the done flags play a part.
    game.SpawnForcedCrashSite(str("korrath"));
    ASSERT_EQ(Craft().size(), 1u);
    Airplane* site = Craft().front();
    EXPECT_TRUE(game.flightControl.IsLanded(site));
    EXPECT_FALSE(site->overkilled);
    EXPECT_EQ(site->hull, 0.0f);
    EXPECT_EQ(site->crewRace, str("korrath"));
    EXPECT_EQ(site->missionName, str(AlienMission::ForcedCS::kKindName));
    const TPoint at(static_cast<int32_t>(site->position.x), static_cast<int32_t>(site->position.y));
    // Index 0 is the one region, in columns 0 to 3, so the site is not in the land of columns 4
    // and 5, which belongs to no region.
    EXPECT_EQ(FindRegionAtMapPoint(*m_view, at), 0);
    // Map pixels to the base, and the km the carrier flies there: half its range less the margin reaches
    // 500 km, short of the 250 pixels beyond the radar, so the site lies in the outer half of that reach.
    const float distance = std::hypot(site->position.x - static_cast<float>(m_base->position.x),
                                      site->position.y - static_cast<float>(m_base->position.y));
    const float km = distance / AlienMission::kMapPixelsPerKm;
    // With a range of 2000 km the reach is 2000 / 2 - 500 = 500 km. Allowing 5 km either way, the
    // distance must lie between 245 and 505 km.
    EXPECT_LE(km, kCarrierRange / 2 - 500 + 5.0f) << "within half the carrier's range";
    EXPECT_GE(km, (kCarrierRange / 2 - 500) / 2 - 5.0f) << "in the outer half of its reach";
    ASSERT_EQ(GetGameShell().discoveredCrashSites.size(), 1u);
    EXPECT_EQ(GetGameShell().discoveredCrashSites.front().craftId, site->id);
    ASSERT_EQ(game.alienDirector.activeMissions.size(), 1u);
    EXPECT_STREQ(game.alienDirector.activeMissions.front()->GetKindName(), AlienMission::ForcedCS::kKindName);
}

TEST_F(StoryCrashSiteTest, WithoutLandOrCarrierRangeTheEventIsSkipped)
{
    Game& game = GetGameShell().game;
    // The land mask is unchanged here; a region that covers nothing is enough to leave no point
    // for the craft to fall on.
    SetRegions(TestBitMask([](int32_t, int32_t) { return false; }));
    TPoint point(7, 7);
    EXPECT_FALSE(game.RandomLandPointNear(m_base->position, 250.0f, 500.0f, point));
    game.SpawnForcedCrashSite(str("velari"));
    EXPECT_TRUE(Craft().empty());
    EXPECT_TRUE(GetGameShell().discoveredCrashSites.empty());

    // The region is put back first, so that the carrier's range alone stops the next event: 1000 /
    // 2 - 500 leaves a reach of 0 km.
    SetRegions(TestBitMask([](int32_t x, int32_t) { return x <= 3; }));
    game.FindAircraftType(str("airplane.human.carrack"))->range = 1000; // reaches no farther than its margin
    game.SpawnForcedCrashSite(str("velari"));
    EXPECT_TRUE(Craft().empty());
    // Takes away the carrier type, which SetUp added last.
    game.aircraftTypes.pop_back();
    game.SpawnForcedCrashSite(str("velari"));
    EXPECT_TRUE(Craft().empty()) << "without the carrier type";
}

} // namespace
} // namespace StoryCrashSiteTestFile
} // namespace Skarvelans
