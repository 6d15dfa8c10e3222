#include "engine/foundation/FileTable.h"
#include "engine/foundation/TMersenneTwister.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TWindowManager.h"
#include "game/airtraffic/AlienCorporations.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/ModList.h"
#include "game/campaign/SaveFile.h"
#include "game/geoscape/CSDisplay.h"
#include "game/geoscape/EarthView.h"
#include "game/geoscape/InterceptorDisplay.h"
#include "game/geoscape/RegionMask.h"
#include "game/geoscape/UFODisplay.h"
#include "game/model/AircraftType.h"
#include "game/model/AlienBase.h"
#include "game/model/Base.h"
#include "game/model/BuildingTech.h"
#include "game/model/City.h"
#include "game/model/Loadout.h"
#include "game/model/Soldier.h"
#include "game/model/SoldierNameGenerator.h"
#include "game/model/Vehicle.h"
#include "game/model/VehicleType.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GroundCombatHandOver.h"
#include "game/shell/PlayShellCue.h"
#include "game/shell/UpdateMessage.h"
#include "platform/CRuntimeRand.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/game/campaign/CampaignSoakChecks.h"
#include "tests/game/campaign/SoakPlayer.h"
#include "tests/game/model/BundledCampaign.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/game/model/SaveBodySupport.h"
#include "tests/game/shell/GeoscapeGlSetup.h"
#include "tests/support/RepositoryPath.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace CampaignEarthSoakTestFile
{
namespace
{

using namespace KW50;

constexpr int32_t kEarthSoakWidth = 640;
constexpr int32_t kEarthSoakHeight = 480;
constexpr int32_t kStandardMapWidth = 8184;
constexpr int32_t kStandardMapHeight = 4092;
constexpr int32_t kNorthAfricaRegion = 5;
constexpr int32_t kEuropeRegion = 3;
constexpr char kInterceptorType[] = "airplane.human.lancer";
constexpr int32_t kInterceptorsPerBase = 2;
// The invasion grows over months: its base attacks may come only in the fourth.
constexpr int32_t kFullSoakDays = 120;

// The map point of a place on the standard map.
TPoint MapPointAt(double lon, double lat)
{
    return TPoint(static_cast<int32_t>((lon + 180.0) / 360.0 * kStandardMapWidth),
                  static_cast<int32_t>((90.0 - lat) / 180.0 * kStandardMapHeight));
}

void QuietCue(const str&, float) {}

// The geoscape on an offscreen OpenGL window with the bundled data: the Earth view over the generated map
// with its real land, region and terrain masks, the bundled scripts and strings, and the application's
// campaign started on the bundled tables with bases in Europe and North America. Each frame runs as the
// geoscape's update runs it, without the notices: the campaign's time step, then the windows' update and
// the window manager's messages, so that the view makes and removes the markers of the craft.
class CampaignEarthSoakTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        m_running = true;
        StartEngine(kEarthSoakWidth, kEarthSoakHeight, false);
        // The engine's start moved to the program's folder; the bundled data is the repository's.
        m_repository.emplace(RepositoryPath("").string());
        ScanFolder("assets", "");
        ASSERT_TRUE(TPlatform::Get()->GetStringTable()->Load("strings.xml"));
        StartGeoscapeScripts(*m_manager);
        m_screen->SetFlags(m_screen->GetFlags() | TWindow::kFlagShownBits);
        m_previousCue = SetShellCuePlayer(&QuietCue);
        ForgetMeasuredMapSize();
        MaskColourTable().clear();
        m_view = Build(m_screen, new EarthView, "{ name = 'earthview', x = 0, y = 0, w = 640, h = 480 }");
        SetMeasuredMapSize(kStandardMapWidth, kStandardMapHeight);
        m_view->ResetView();
        const TPoint sahara = MapPointAt(13.0, 23.0);
        const TPoint pacific = MapPointAt(-140.0, 0.0);
        ASSERT_EQ(FindRegionAtMapPoint(sahara.x, sahara.y), kNorthAfricaRegion) << "the generated map's masks";
        ASSERT_EQ(FindRegionAtMapPoint(pacific.x, pacific.y), -1) << "the sea is no region";

        GameShell& shell = GetGameShell();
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
        PlatformSrand(41);
        SoldierNameGenerator::Get(true).random.Seed(41);
        SoldierNameGenerator::Get(false).random.Seed(42);
        Game& game = shell.game;
        game.StartNewCampaign(false, Game::kDifficultyNormal, true);
        const TPoint europe = MapPointAt(10.0, 50.0);
        ASSERT_EQ(FindRegionAtMapPoint(europe.x, europe.y), kEuropeRegion);
        ASSERT_NE(game.corporation.BuildBase(europe, "Base.North"), nullptr);
        ASSERT_NE(game.corporation.BuildBase(MapPointAt(-95.0, 40.0), "Base.West"), nullptr);
        // The starting base has only its dropship: each base is given two finished interceptors.
        for (Base* base : game.corporation.bases)
            for (int32_t count = 0; count < kInterceptorsPerBase; ++count)
            {
                Airplane* interceptor = game.CreateAirplane(str(kInterceptorType), base, 0.0f, 1.0f);
                ASSERT_NE(interceptor, nullptr);
                base->airplanes.push_back(interceptor);
            }
        m_player = std::make_unique<SoakPlayer>(game, *m_view);
        soak.StartRunning();
    }
    void TearDown() override
    {
        if (!m_running)
            return;
        GameShell& shell = GetGameShell();
        Game& game = shell.game;
        m_player.reset();
        ClearNewsLists(shell);
        DestroyGivenUpWindows();
        game.justLoaded = false;
        game.alienDirector.DiscardMissions();
        game.alienCorporations.DropUFOs();
        game.flightControl.flights.clear();
        // One at a time: a craft that goes with its base looks its base up among those left.
        while (!game.corporation.bases.empty())
        {
            Base* base = game.corporation.bases.back();
            game.corporation.bases.pop_back();
            delete base;
        }
        FreeRegisteredRecords();
        game.soldierIds.clear();
        // The organisation's project lists point into the tables, and later tests read them.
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
        // The type tables outlive the campaign's own clearing; later tests add their own types and look
        // them up by name, so the bundled ones must not stay in front of them.
        m_savedTables.RestoreInto(game);
        shell.config = m_savedConfig;
        SetShellCuePlayer(m_previousCue);
        WidgetTest::TearDown();
        shell.deferredDeletes.clear();
        shell.deferredWatcherRemovals.clear();
        ForgetMeasuredMapSize();
        MaskColourTable().clear();
        m_repository.reset();
    }

    // One frame of the geoscape: windows that the last messages gave up are destroyed, the campaign's
    // time step runs, then the windows' update and the messages.
    void Frame()
    {
        DestroyGivenUpWindows();
        GetGameShell().game.Update(CampaignSoakChecks::kFrameSeconds);
        m_manager->PostMessage(new UpdateMessage(CampaignSoakChecks::kFrameSeconds));
        m_manager->ProcessMessages();
        m_manager->DestroyPending();
    }
    void DestroyGivenUpWindows() { ApplyDeferredDeletes(GetGameShell(), m_manager); }

    // The engine finds the bundled data, the generated map among it, in the repository's assets folder.
    std::optional<ScopedCurrentFolder> m_repository;
    bool m_running = false;
    EarthView* m_view = nullptr;
    GameConfig m_savedConfig;
    std::array<int32_t, 5> m_savedClock{};
    float m_savedMinutes = 0.0f;
    int32_t m_savedDifficulty = 0;
    // The tables that loading the bundled campaign fills and clearing the campaign leaves.
    struct SavedTables
    {
        std::vector<City> cities;
        std::vector<Loadout> loadouts;
        std::vector<AircraftType> aircraftTypes;
        std::vector<VehicleType> vehicleTypes;
        std::vector<Corporation::Knowledge> vaskpedia;
        std::vector<std::shared_ptr<BuildingTech>> buildingTechs;

        static SavedTables Of(const Game& game)
        {
            return {game.cities,        game.loadouts,  game.aircraftTypes,
                    game.vehicleTypes,  game.vaskpedia, game.buildingTechs};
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
    std::unique_ptr<SoakPlayer> m_player;
    CampaignSoakChecks soak{GetGameShell().game};
    ScopedCurrentGame m_current{GetGameShell().game};
};

TEST_F(CampaignEarthSoakTest, ThePlayersSideFightsTheDirectorsWavesOnTheRealEarthAndEverySaveLoadsBack)
{
    const int32_t days = CampaignSoakChecks::SoakDays();
    soak.RunDays(days, {[this] { Frame(); },
                        [this]
                        {
                            m_player->Turn();
                            ASSERT_TRUE(m_player->faults.empty()) << m_player->faults.front();
                        }});
    EXPECT_EQ(soak.daysRun, days);
    const PlayerFigures& done = m_player->figures;
    std::printf("soak: %d days, kinds %zu, launched %d, shot down %d, driven off %d, aircraft lost %d, broken "
                "off %d, to crash sites %d, to terror %d, ground won %d, lost %d, base defences %d, bases lost "
                "%d, bases %zu, load-rule changes %d\n",
                soak.daysRun, soak.kindsSeen.size(), done.interceptorsLaunched, done.shotDown, done.drivenOff,
                done.aircraftLost, done.brokenOff, done.dropshipsToCrashSites, done.dropshipsToTerror,
                done.groundWon, done.groundLost, done.baseDefences, done.basesLost,
                GetGameShell().game.corporation.bases.size(), soak.loadRuleChanges);
    // The supply run needs an alien base built first: the full soak sees every kind of the wave table.
    if (days >= kFullSoakDays)
        soak.ExpectEveryWaveKindDrawn();
    // The player's side took part: craft were brought down and ground combats fought.
    EXPECT_GT(done.shotDown, 0);
    EXPECT_GT(done.groundWon + done.groundLost, 0);
}


// The craft markers on the map: each marker's name with the name of the craft it is bound to, and the
// waypoint markers counted.
struct MapMarkers
{
    std::map<std::string, std::string> craft;
    int32_t waypoints = 0;
    int32_t bases = 0;

    bool operator==(const MapMarkers&) const = default;
};

void PrintTo(const MapMarkers& markers, std::ostream* out)
{
    *out << markers.bases << " bases, " << markers.waypoints << " waypoints;";
    for (const auto& [marker, craft] : markers.craft)
        *out << " " << marker << "=" << craft;
}

Airplane* MarkedCraft(TWindow& marker)
{
    if (const UFODisplay* ufo = CastToUFODisplay(&marker))
        return ufo->GetAirplane();
    if (const InterceptorDisplay* own = CastToInterceptorDisplay(&marker))
        return own->GetAirplane();
    if (const CSDisplay* site = CastToCSDisplay(&marker))
        return site->GetAirplane();
    return nullptr;
}

class CampaignLoadOnEarthTest : public CampaignEarthSoakTest
{
protected:
    MapMarkers Markers() const
    {
        MapMarkers markers;
        for (TWindow* child : m_view->GetChildren())
        {
            if (!child)
                continue;
            const std::string name = child->GetName().CStr();
            if (name.rfind("waypoint:", 0) == 0)
                ++markers.waypoints;
            else if (name.rfind("xbase:", 0) == 0)
                ++markers.bases;
            else if (Airplane* craft = MarkedCraft(*child))
            {
                // The marker is bound to a live craft that names it.
                EXPECT_EQ(AirplaneRegistry().Find(craft->id), craft) << name;
                EXPECT_EQ(craft->markerName, child->GetName()) << name;
                markers.craft[name] = craft->GetName().CStr();
            }
        }
        return markers;
    }
    // The alien craft in the air that the map shows, and the player's craft in the air.
    int32_t ShownUfosInTheAir() const
    {
        int32_t count = 0;
        for (const FlightControl::Flight& flight : GetGameShell().game.flightControl.flights)
            if (flight.leader->homeBase.IsEmpty() && flight.leader->altitude > 0.0f &&
                flight.order != FlightControl::kOrderLanded && flight.leader->markerName.IsNotEmpty() &&
                m_view->FindChild(flight.leader->markerName, 1))
                ++count;
        return count;
    }
    int32_t OwnCraftInTheAir() const
    {
        int32_t count = 0;
        for (const FlightControl::Flight& flight : GetGameShell().game.flightControl.flights)
            count += flight.leader->homeBase.IsNotEmpty() ? 1 : 0;
        return count;
    }
    // Frames with the player's turns until a shown UFO and one of the player's craft are in the air.
    void PlayUntilBothFly()
    {
        for (int32_t frame = 0; frame < 100000 && !(ShownUfosInTheAir() > 0 && OwnCraftInTheAir() > 0); ++frame)
        {
            Frame();
            m_player->Turn();
            ClearNewsLists(GetGameShell());
        }
        // The markers the last turn asked for are made.
        Frame();
        ClearNewsLists(GetGameShell());
        ASSERT_GT(ShownUfosInTheAir(), 0);
        ASSERT_GT(OwnCraftInTheAir(), 0);
    }
    void PlayDays(int32_t days)
    {
        const int32_t until = GetGameShell().game.clock.dayOfYear + days;
        while (GetGameShell().game.clock.dayOfYear < until)
        {
            Frame();
            m_player->Turn();
            ClearNewsLists(GetGameShell());
        }
    }
    static std::vector<uint8_t> Body()
    {
        SaveFile file;
        file.OpenMemoryForWriting();
        GetGameShell().game.WriteBody(file);
        return file.GetMemoryBytes();
    }
};

TEST_F(CampaignLoadOnEarthTest, ALoadShowsTheCraftInTheAirAsTheSaveShowedThemAndReportsNoneAnew)
{
    Game& game = GetGameShell().game;
    PlayUntilBothFly();
    const MapMarkers saved = Markers();
    ASSERT_FALSE(saved.craft.empty());
    ASSERT_TRUE(game.Save("flying.sav", "Flying"));
    const int32_t ufoCounter = game.ufoCounter;

    for (const bool later : {false, true})
    {
        SCOPED_TRACE(later ? "loaded days later" : "loaded at once");
        // Later, other craft fly and some of the saved ones are gone; the same names come back all the same.
        if (later)
            PlayDays(2);
        ASSERT_TRUE(game.Load("flying.sav"));
        Frame();
        EXPECT_EQ(Markers(), saved);
        EXPECT_EQ(game.ufoCounter, ufoCounter);
        // The radars' next sweeps find no craft to report that the save showed already.
        GameShell& shell = GetGameShell();
        shell.detectedUfos.clear();
        for (int32_t frame = 0; frame < 30; ++frame)
            Frame();
        for (const GameShell::DetectedUfo& detected : shell.detectedUfos)
        {
            const Airplane* ufo = AirplaneRegistry().Find(detected.ufoId);
            ASSERT_NE(ufo, nullptr);
            EXPECT_EQ(saved.craft.count("ufo:" + std::string(ufo->GetName().CStr())), 0u)
                << ufo->GetName().CStr() << " was shown in the save, and is reported again";
        }
        ClearNewsLists(shell);
    }
}

TEST_F(CampaignLoadOnEarthTest, ASaveThatFailsInItsAircraftLeavesTheRunningCampaignAndItsMapAsTheyWere)
{
    Game& game = GetGameShell().game;
    PlayUntilBothFly();
    // Two craft of the save share an id: the save cannot be read past its aircraft.
    std::vector<Airplane*> craft;
    for (const auto& [id, airplane] : AirplaneRegistry().GetEntries())
        if (airplane)
            craft.push_back(airplane);
    ASSERT_GE(craft.size(), 2u);
    const int32_t ownId = craft.back()->id;
    craft.back()->id = craft.front()->id;
    ASSERT_TRUE(game.Save("twice.sav", "Twice"));
    craft.back()->id = ownId;

    // An interceptor waits at its target for the engage dialog; the running campaign keeps it waiting.
    FlightControl::Flight* own = nullptr;
    Airplane* ufo = nullptr;
    for (FlightControl::Flight& flight : game.flightControl.flights)
    {
        if (flight.leader->homeBase.IsNotEmpty())
            own = &flight;
        else if (flight.order != FlightControl::kOrderLanded)
            ufo = flight.leader;
    }
    ASSERT_TRUE(own && ufo);
    own->order = FlightControl::kOrderHold;
    own->target = ufo;

    const MapMarkers before = Markers();
    const std::vector<uint8_t> body = Body();
    const int32_t ufoCounter = game.ufoCounter;
    EXPECT_FALSE(game.Load("twice.sav"));
    {
        const std::vector<uint8_t> after = Body();
        const auto differs = std::mismatch(body.begin(), body.end(), after.begin(), after.end());
        EXPECT_TRUE(differs.first == body.end() && differs.second == after.end())
            << "the first difference is at byte " << std::distance(body.begin(), differs.first) << " of "
            << body.size() << " and " << after.size();
    }
    // The marker requests are served and the given-up markers go, as the next frame does, without time.
    m_manager->ProcessMessages();
    DestroyGivenUpWindows();
    m_manager->DestroyPending();
    EXPECT_EQ(Markers(), before);
    EXPECT_EQ(game.ufoCounter, ufoCounter);
    GameShell& shell = GetGameShell();
    EXPECT_TRUE(shell.detectedUfos.empty());
}

} // namespace
} // namespace CampaignEarthSoakTestFile
} // namespace Skarvelans
