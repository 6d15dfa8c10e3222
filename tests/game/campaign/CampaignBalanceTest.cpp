/*
 * Plays a three-month campaign in simulated time and checks that its pace suits a new player. The
 * fixture swaps the shared game, config and shell state for a freshly started campaign with one
 * base, and puts back the saved parts afterwards. The test then drives the geoscape frame by
 * frame, noting new missions, sending the base's interceptor after suitable craft and settling
 * each meeting itself. The figures gathered on the way are printed and compared with the expected
 * ranges once the last day is over. Random seeds are set before the campaign starts, because its
 * setup may already draw from them.
 */
#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TWindowManager.h"
#include "game/airtraffic/AlienCorporations.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/CurrentGame.h"
#include "game/geoscape/EarthView.h"
#include "game/geoscape/InterceptorListMenuItem.h"
#include "game/geoscape/RegionMask.h"
#include "game/model/AircraftType.h"
#include "game/model/Base.h"
#include "game/model/BuildingTech.h"
#include "game/model/City.h"
#include "game/model/Loadout.h"
#include "game/model/SoldierNameGenerator.h"
#include "game/model/VehicleType.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/PlayShellCue.h"
#include "game/shell/UpdateMessage.h"
#include "platform/CRuntimeRand.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/game/campaign/CampaignSoakChecks.h"
#include "tests/game/model/BundledCampaign.h"
#include "tests/game/model/SaveBodySupport.h"
#include "tests/game/shell/GeoscapeGlSetup.h"
#include "tests/support/RepositoryPath.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace CampaignBalanceTestFile
{
namespace
{

using namespace KW50;

constexpr int32_t kViewWidth = 640;
constexpr int32_t kViewHeight = 480;
// Both the point conversion below and the measured map size given to the shell in SetUp use this
// pair, so a place and the region masks agree only while the two share the same values.
constexpr int32_t kStandardMapWidth = 8184;
constexpr int32_t kStandardMapHeight = 4092;
constexpr int32_t kEuropeRegion = 3;
// A month here is a block of 30 date changes counted from the start of the run, not a calendar
// month.
constexpr int32_t kMonthDays = 30;
constexpr int32_t kMonths = 3;
constexpr int32_t kFirstWeeksDays = 14;
// Has to match the logged wording exactly: the last check passes when this text is absent, so a
// reworded log line would no longer be noticed.
constexpr char kNoRelationLine[] = "no region has a relation above 0";

// The map point of a place on the standard map.
TPoint MapPointAt(double lon, double lat)
{
    // Longitude runs from the left edge at -180 and latitude from the top edge at 90. For 10 east,
    // 50 north: 190 / 360 * 8184 = 4319.3 and 40 / 180 * 4092 = 909.3, cut to the point (4319,
    // 909).
    return TPoint(static_cast<int32_t>((lon + 180.0) / 360.0 * kStandardMapWidth),
                  static_cast<int32_t>((90.0 - lat) / 180.0 * kStandardMapHeight));
}

// Stands in for the shell's cue player during the run, so cues have no effect; TearDown puts the
// previous player back.
void QuietCue(const str&, float) {}

// A new Normal campaign on the bundled data and the generated Earth map (its land and region masks; the
// Earth view on the null renderer), its first base placed in central Europe as a player places it, run at
// the top time speed by frames as the geoscape runs it. The player only watches, and sends the starting
// base's interceptor after the first alien craft its radar shows that the interceptor can reach and
// outfly.
class CampaignBalanceTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        // Comes first because the steps below use the window manager and the screen.
        WidgetTest::SetUp();
        // The current folder has to be the repository root before the scan, since "assets" is a
        // relative name.
        m_repository.emplace(RepositoryPath("").string());
        ScanFolder("assets", "");
        ASSERT_TRUE(TPlatform::Get()->GetStringTable()->Load("strings.xml"));
        StartGeoscapeScripts(*m_manager);
        m_screen->SetFlags(m_screen->GetFlags() | TWindow::kFlagShownBits);
        m_previousCue = SetShellCuePlayer(&QuietCue);
        // The measured size and the mask colours are shared state, so values left by an earlier
        // test are dropped before this view is built. TearDown drops them again for the next test.
        ForgetMeasuredMapSize();
        MaskColourTable().clear();
        m_view = Build(m_screen, new EarthView, "{ name = 'earthview', x = 0, y = 0, w = 640, h = 480 }");
        SetMeasuredMapSize(kStandardMapWidth, kStandardMapHeight);
        m_view->ResetView();

        GameShell& shell = GetGameShell();
        // Everything TearDown restores is copied from here on, before LoadBundledCampaign
        // overwrites the config and the tables.
        m_savedConfig = shell.config;
        const GameClock& clock = shell.game.clock;
        m_savedClock = {clock.year, clock.month, clock.day, clock.hour, clock.dayOfYear};
        m_savedMinutes = clock.minutes;
        m_savedDifficulty = shell.game.difficulty;
        m_savedTables = SavedTables::Of(shell.game);
        LoadBundledCampaign(shell.config, shell.game);
        GetGameConfig().saveCompatibility = false;
        SoldierRegistry().Clear();
        VehicleRegistry().Clear();
        AirplaneRegistry().Clear();
        // Fixed seeds make the run draw the same random sequence each time, so the mission counts
        // checked at the end do not depend on what ran before.
        PlatformSrand(41);
        SoldierNameGenerator::Get(true).random.Seed(41);
        SoldierNameGenerator::Get(false).random.Seed(42);
        Game& game = shell.game;
        game.StartNewCampaign(false, Game::kDifficultyNormal, true);
        const TPoint europe = MapPointAt(10.0, 50.0);
        // Checks the masks before the base is built: a wrong region here would point to the map
        // data, not to the campaign's balance.
        ASSERT_EQ(FindRegionAtMapPoint(europe.x, europe.y), kEuropeRegion) << "the generated map's masks";
        ASSERT_NE(game.corporation.BuildBase(europe, "Base.North"), nullptr);
        m_soak = std::make_unique<CampaignSoakChecks>(game);
        m_soak->StartRunning();
    }
    void TearDown() override
    {
        GameShell& shell = GetGameShell();
        Game& game = shell.game;
        // The soak checks were made on this game, so they go before its contents are taken apart.
        m_soak.reset();
        ClearNewsLists(shell);
        ApplyDeferredDeletes(shell, m_manager);
        game.justLoaded = false;
        game.alienDirector.DiscardMissions();
        game.alienCorporations.DropUFOs();
        game.flightControl.flights.clear();
        while (!game.corporation.bases.empty())
        {
            // The pointer leaves the list before the base is deleted, so the list never holds a
            // deleted base while the destructor runs.
            Base* base = game.corporation.bases.back();
            game.corporation.bases.pop_back();
            delete base;
        }
        FreeRegisteredRecords();
        game.soldierIds.clear();
        game.corporation.Clear();
        game.ClearTables();
        game.firstStoryCrashSiteDone = false;
        game.secondStoryCrashSiteDone = false;
        game.endReason = Game::kCampaignGoesOn;
        game.corporation.bankrupt = false;
        game.continentsLost = 0;
        game.ready = false;
        game.timeLocked = false;
        game.speedFactor = 0.0f;
        game.rememberedSpeed = 0;
        game.clock.year = m_savedClock[0];
        game.clock.month = m_savedClock[1];
        game.clock.day = m_savedClock[2];
        game.clock.hour = m_savedClock[3];
        game.clock.dayOfYear = m_savedClock[4];
        game.clock.minutes = m_savedMinutes;
        game.difficulty = m_savedDifficulty;
        // Follows ClearTables, which would otherwise empty the restored tables again.
        m_savedTables.RestoreInto(game);
        shell.config = m_savedConfig;
        SetShellCuePlayer(m_previousCue);
        WidgetTest::TearDown();
        // Cleared once more after the base fixture's teardown, so that nothing queued during it
        // reaches the next test.
        shell.deferredDeletes.clear();
        shell.deferredWatcherRemovals.clear();
        ForgetMeasuredMapSize();
        MaskColourTable().clear();
        m_repository.reset();
    }

    // One frame of the geoscape at the top speed, which no notice is left to stop.
    void Frame()
    {
        // Deletes queued by the previous frame are carried out before anything moves. The game and
        // the windows then advance by the same number of seconds, the windows through a posted
        // message, and windows marked for destruction go last, after the messages have been
        // handled.
        ApplyDeferredDeletes(GetGameShell(), m_manager);
        m_soak->RunAtTopSpeed();
        GetGameShell().game.Update(CampaignSoakChecks::kFrameSeconds);
        m_manager->PostMessage(new UpdateMessage(CampaignSoakChecks::kFrameSeconds));
        m_manager->ProcessMessages();
        m_manager->DestroyPending();
    }

    // The starting base's aircraft without troop seats and with weapons.
    static Airplane* FindInterceptor(const Base& base)
    {
        // The first match in the base's list wins, and null means that no craft fits.
        for (Airplane* craft : base.airplanes)
            if (craft->soldierSeats <= 0 && !craft->weaponNames.empty())
                return craft;
        return nullptr;
    }

    // The km the intercept dialog reads from the base to the craft.
    static float DistanceKm(const Base& base, const Airplane& ufo)
    {
        TVec2 nearest;
        const TVec2 from(static_cast<float>(base.position.x), static_cast<float>(base.position.y));
        // The craft's fractional position is cut down to whole map points like the base's, so
        // 4100.9 counts as 4100.
        const TVec2 at(std::floor(ufo.position.x), std::floor(ufo.position.y));
        // The distance is measured to the point filled in here, not to the craft's plain position,
        // because the map joins at its edges and the shorter way may cross them.
        MapWrapDistance(nearest, at, from);
        return MapLineKm(from, nearest);
    }

    // Optional so that the folder changes only in SetUp and is given up at a chosen moment, as the
    // last step of TearDown.
    std::optional<ScopedCurrentFolder> m_repository;
    EarthView* m_view = nullptr;
    GameConfig m_savedConfig;
    // Year, month, day, hour and day of the year, in that order; TearDown reads them back by
    // index. The minutes are a float and so are kept apart.
    std::array<int32_t, 5> m_savedClock{};
    float m_savedMinutes = 0.0f;
    int32_t m_savedDifficulty = 0;
    struct SavedTables
    {
        std::vector<City> cities;
        std::vector<Loadout> loadouts;
        std::vector<AircraftType> aircraftTypes;
        std::vector<VehicleType> vehicleTypes;
        std::vector<Corporation::Knowledge> vaskpedia;
        // Copying shares the building techs instead of duplicating them, which keeps them alive
        // while the game's own table is cleared.
        std::vector<std::shared_ptr<BuildingTech>> buildingTechs;

        static SavedTables Of(const Game& game)
        {
            // The values fill the fields by position, so this list must follow the order of the
            // declarations above.
            return {game.cities,       game.loadouts,  game.aircraftTypes,
                    game.vehicleTypes, game.vaskpedia, game.buildingTechs};
        }
        void RestoreInto(Game& game) const
        {
            game.cities = cities;
            game.loadouts = loadouts;
            game.aircraftTypes = aircraftTypes;
            game.vehicleTypes = vehicleTypes;
            game.vaskpedia = vaskpedia;
            game.buildingTechs = buildingTechs;
        }
    };
    SavedTables m_savedTables;
    ShellCuePlayer m_previousCue = nullptr;
    std::unique_ptr<CampaignSoakChecks> m_soak;
    // Built with the fixture object, before SetUp runs, and released only after TearDown, so it
    // covers both.
    ScopedCurrentGame m_current{GetGameShell().game};
};

// Only the interceptor's launches and the outcome of its meetings are steered by the test;
// missions are left alone, so the counts show the campaign's own growth.
TEST_F(CampaignBalanceTest, ANormalCampaignStartsWithAFewMissionsThatGrowAndAnEarlyUFOTheInterceptorCatches)
{
    GameShell& shell = GetGameShell();
    Game& game = shell.game;
    const Base& base = *game.corporation.bases.front();
    Airplane* interceptor = FindInterceptor(base);
    ASSERT_NE(interceptor, nullptr) << "the starting base has an interceptor";

    std::array<std::set<int32_t>, kMonths> missionsByMonth;
    std::set<int32_t> seenMissions;
    int32_t firstInRangeDay = -1;
    int32_t firstCaughtDay = -1;
    int32_t chasedId = 0;
    for (int32_t day = 0; day < kMonths * kMonthDays && !HasFatalFailure(); ++day)
    {
        const int32_t date = game.clock.day;
        // Runs frames until the date differs. Testing for a change instead of a larger number also
        // works at a month's end, when the day falls back to 1.
        while (game.clock.day == date && !HasFatalFailure())
        {
            Frame();
            // A mission counts once, in the block where it is first seen active, even if it lasts
            // into the next. Day 29 falls in block 29 / 30 = 0 and day 30 in block 1.
            for (const AlienMission::Mission* mission : game.alienDirector.activeMissions)
                if (seenMissions.insert(mission->missionId).second)
                    missionsByMonth[static_cast<size_t>(day / kMonthDays)].insert(mission->missionId);
            // In the first two weeks the interceptor, when at home and ready, goes after a craft in the air
            // that the radar shows, that the intercept dialog lists as in range and that it outflies.
            if (day < kFirstWeeksDays && firstCaughtDay < 0 && IsReadyToLaunch(*interceptor) &&
                !game.flightControl.HasFlight(interceptor))
                for (const FlightControl::Flight& flight : game.flightControl.flights)
                {
                    Airplane* ufo = flight.leader;
                    // A named home base, an empty marker name, no altitude, a landed or aerial
                    // terror order, too great a distance or a speed at least equal to the
                    // interceptor's each rule a craft out. A tie in speed is not enough.
                    if (ufo->homeBase.IsNotEmpty() || ufo->GetMarkerName().IsEmpty() ||
                        ufo->altitude <= 0.0f || flight.order == FlightControl::kOrderLanded ||
                        flight.order == FlightControl::kOrderAerialTerror ||
                        !IsEligibleFor(*interceptor, false, false, DistanceKm(base, *ufo)) ||
                        interceptor->topSpeed <= ufo->topSpeed)
                        continue;
                    // Set only once all the tests above have passed with the interceptor ready, so
                    // it is the day of the first launch.
                    if (firstInRangeDay < 0)
                        firstInRangeDay = day;
                    // A later launch replaces this id, so a catch is credited only for the craft
                    // chased last.
                    chasedId = ufo->id;
                    game.flightControl.AddMissionFlight(
                        TVec2(static_cast<float>(base.position.x), static_cast<float>(base.position.y)),
                        interceptor, &game.corporation);
                    game.flightControl.Intercept(interceptor, ufo);
                    // One launch is enough, and leaving at once avoids walking on through a flight
                    // list that the launch may have changed.
                    break;
                }
            // The meeting: the interceptor that reached its craft brings it down and flies home.
            while (!shell.engagements.empty())
            {
                // Taken as a copy, because pop_front destroys the queued element while its ids are
                // still needed below.
                const GameShell::Engagement engagement = shell.engagements.front();
                shell.engagements.pop_front();
                Airplane* ufo = AirplaneRegistry().Find(engagement.ufoId);
                // The meeting is already off the queue here, so one with another aircraft, or with
                // a craft no longer registered, is dropped and the loop still ends.
                if (engagement.aircraftId != interceptor->id || !ufo)
                    continue;
                if (firstCaughtDay < 0 && engagement.ufoId == chasedId)
                    firstCaughtDay = day;
                UFOEscaped(ufo, true, false, false);
                if (game.flightControl.HasFlight(interceptor))
                    game.flightControl.ReturnHome(interceptor);
            }
            ClearNewsLists(shell);
        }
    }
    const size_t month1 = missionsByMonth[0].size();
    const size_t month2 = missionsByMonth[1].size();
    const size_t month3 = missionsByMonth[2].size();
    int32_t regionsWithout = 0;
    // A relation of exactly 0 counts as lost, in line with the "above 0" of the log line.
    for (const FundingRegion& region : game.continents)
        regionsWithout += region.relation > 0.0f ? 0 : 1;
    std::printf(
        "balance: missions in months 1, 2, 3: %zu, %zu, %zu; first craft in range on day %d, caught on day "
        "%d; after %d days the alien ticker is %.0f and %d regions have no relation left\n",
        month1, month2, month3, firstInRangeDay, firstCaughtDay, kMonths * kMonthDays,
        static_cast<double>(game.alienDirector.alienTicker), regionsWithout);
    // A handful at first, more as the invasion grows.
    EXPECT_GE(month1, 3u);
    // Both bounds are included, so 3 to 12 missions pass.
    EXPECT_LE(month1, 12u);
    // The later two months must together beat twice the first, that is, average more than it. With
    // 5 missions in month 1, later counts of 4 and 6 fail at 10, while 5 and 6 pass at 11.
    EXPECT_GT(month2 + month3, 2 * month1);
    EXPECT_GT(month3, month1);
    EXPECT_GE(firstInRangeDay, 0) << "a craft in the interceptor's range in the first two weeks";
    EXPECT_GE(firstCaughtDay, 0) << "the interceptor caught one in the first two weeks";
    // Even a player who lets every mission go keeps regions that back him for three months.
    EXPECT_LT(regionsWithout, kRegionCount);
    const std::string log = ReadWholeFile(GetLogPath().CStr()).value_or("");
    EXPECT_EQ(log.find(kNoRelationLine), std::string::npos)
        << "every mission found a region that supports us";
}

} // namespace
} // namespace CampaignBalanceTestFile
} // namespace Skarvelans
