/*
 * Writes flight control state to a memory buffer, reads it back and compares the result field by
 * field, byte by byte or by the UI messages it posts. A section stores craft by id, so the
 * aircraft must already exist in the game when Load runs; Load then points the flights at those
 * same objects. Some tests patch the written bytes at fixed offsets, mostly counted from the end,
 * and so depend on the exact order in which Save writes. The game object and the global listener
 * counter are shared with the code under test.
 */
#include "engine/ui/TWindowManager.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/SaveFile.h"
#include "game/geoscape/AddAerialTerrorUI.h"
#include "game/geoscape/AddCrashSiteUI.h"
#include "game/geoscape/AddWaypointUI.h"
#include "game/model/Airplane.h"
#include "tests/game/campaign/CampaignSaveFixture.h"
#include "tests/game/model/MessageTypeRecorder.h"

#include <cstring>
#include <limits>
#include <memory>

namespace Skarvelans
{
namespace FlightControlSaveTestFile
{
namespace
{

using KW50::TVec2;

class FlightControlSaveTest : public CampaignSaveTest
{
protected:
    Airplane* Craft(const char* type)
    {
        // An ASSERT cannot be used in a function that returns a value, so a failed creation is
        // only recorded here and the null goes back to the caller.
        Airplane* craft = game.CreateAirplane(type, nullptr, 0.0f, 1.0f);
        EXPECT_NE(craft, nullptr) << type;
        return craft;
    }
};

TEST_F(FlightControlSaveTest, FlightsComeBackWithTheirCraftRoutesAndListenersFoundByIdAndCounters)
{
    std::unique_ptr<Airplane> leader(Craft("airplane.human.carrack"));
    std::unique_ptr<Airplane> wingman(Craft("airplane.human.carrack"));
    std::unique_ptr<Airplane> ufo(Craft("airplane.alien.fighter"));
    ASSERT_TRUE(leader && wingman && ufo);

    FlightControl saved;
    saved.crashSiteCounter = 5;
    saved.aerialTerrorCounter = 6;
    FlightControl::Flight pursuit;
    pursuit.name = "Squadron - 01";
    pursuit.leader = leader.get();
    pursuit.squadron = {wingman.get()};
    // The same craft is the target here and the leader of the second flight, so one id has to
    // resolve in both roles.
    pursuit.target = ufo.get();
    pursuit.order = FlightControl::kOrderHold;
    pursuit.home = TVec2(1.0f, 2.0f);
    pursuit.route = {
        {TVec2(10.0f, 11.0f), 100.0f}, {TVec2(12.0f, 13.0f), 200.0f}, {TVec2(14.0f, 15.0f), -1.0f}};
    pursuit.orbitCentre = TVec2(3.0f, 4.0f);
    pursuit.orbitAngle = 0.5f;
    pursuit.heading = TVec2(0.0f, 1.0f);
    pursuit.reservedA = 7;
    pursuit.reservedB = 9;
    pursuit.engageOverRegion = true;
    FlightControl::Flight crash;
    crash.leader = ufo.get();
    crash.order = FlightControl::kOrderLanded;
    crash.landedTimer = 42.0f;
    // The flights are copied in, which leaves pursuit unchanged for the comparisons after loading.
    saved.flights = {pursuit, crash};

    SaveFile out;
    out.OpenMemoryForWriting();
    saved.Save(out);
    const int32_t listenerCounter = FlightListenerCounter();
    // Reset after saving, so that the later comparison looks at what Load puts back and not at a
    // value that merely stayed.
    FlightListenerCounter() = 1;

    FlightControl loaded;
    SaveFile in;
    in.OpenMemoryForReading(out.GetMemoryBytes(), SAVE_FILE_VERSION);
    ASSERT_TRUE(loaded.Load(in));
    // Load has to consume exactly what Save wrote; a leftover here would shift whatever is read
    // next from the same file.
    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_EQ(FlightListenerCounter(), listenerCounter);
    EXPECT_EQ(loaded.crashSiteCounter, 5);
    EXPECT_EQ(loaded.aerialTerrorCounter, 6);
    ASSERT_EQ(loaded.flights.size(), 2u);

    const FlightControl::Flight& back = loaded.flights[0];
    EXPECT_EQ(back.name, pursuit.name);
    // Comparing addresses shows that Load finds the existing craft by id and does not create new
    // ones.
    EXPECT_EQ(back.leader, leader.get());
    EXPECT_EQ(back.squadron, std::vector<Airplane*>{wingman.get()});
    EXPECT_EQ(back.target, ufo.get());
    EXPECT_EQ(back.order, FlightControl::kOrderFly) << "a holding pursuit takes up the chase";
    EXPECT_EQ(back.listener, &game.corporation) << "a player's flight reports to the organisation";
    ASSERT_EQ(back.route.size(), 3u);
    EXPECT_EQ(back.route[2].point.x, 14.0f);
    EXPECT_EQ(back.route[2].altitude, -1.0f);
    EXPECT_EQ(back.home.y, 2.0f);
    EXPECT_EQ(back.orbitCentre.x, 3.0f);
    EXPECT_EQ(back.orbitAngle, 0.5f);
    EXPECT_EQ(back.heading.y, 1.0f);
    EXPECT_EQ(back.reservedA, 7);
    EXPECT_EQ(back.reservedB, 9);
    EXPECT_TRUE(back.engageOverRegion);
    EXPECT_FALSE(back.shadowing);

    const FlightControl::Flight& site = loaded.flights[1];
    EXPECT_EQ(site.leader, ufo.get());
    EXPECT_EQ(site.target, nullptr);
    EXPECT_EQ(site.order, FlightControl::kOrderLanded);
    EXPECT_EQ(site.landedTimer, 42.0f);
    EXPECT_EQ(site.listener, nullptr) << "an alien craft finds no listener of its own";
}

TEST_F(FlightControlSaveTest, ASectionReadBackIsWrittenAgainByteForByteAndAsksForItsMarkers)
{
    Airplane* interceptor = Craft("airplane.human.carrack");
    Airplane* scout = Craft("airplane.alien.lightscout");
    Airplane* site = Craft("airplane.alien.fighter");
    Airplane* bomber = Craft("airplane.alien.corvette");
    Airplane* shadow = Craft("airplane.human.lancer");
    Airplane* alone = Craft("airplane.alien.fighter");
    ASSERT_TRUE(interceptor && scout && site && bomber && shadow && alone);
    interceptor->homeBase = "Base.North";
    shadow->homeBase = "Base.North";

    FlightControl& saved = game.flightControl;
    saved.AddMissionFlight(TVec2(), alone, nullptr);
    saved.AddMissionFlight(TVec2(100.0f, 100.0f), interceptor, &game.corporation);
    // Gives waypoints at x 10, 20 and 30 with heights 100, 200 and 300, which account for the
    // three waypoint messages expected after loading.
    for (float x : {10.0f, 20.0f, 30.0f})
        saved.FlyTo(interceptor, TVec2(x, 40.0f), x * 10.0f);
    saved.AddMissionFlight(TVec2(500.0f, 500.0f), site, nullptr);
    site->spawnCrashsite = true;
    saved.SetLanded(site);
    saved.AddMissionFlight(TVec2(600.0f, 500.0f), bomber, nullptr);
    saved.SetAerialTerror(bomber);
    saved.AddMissionFlight(TVec2(700.0f, 500.0f), scout, nullptr);
    saved.AddMissionFlight(TVec2(100.0f, 100.0f), shadow, &game.corporation);
    saved.Intercept(shadow, scout);
    saved.Shadow(shadow, true);
    SaveFile out;
    out.OpenMemoryForWriting();
    saved.Save(out);

    KW50::TWindowManager* manager = KW50::GetWindowManager();
    ASSERT_NE(manager, nullptr);
    // Delivers what the setup above has queued before the recorder is attached, so that it hears
    // only the messages Load posts.
    manager->ProcessMessages();
    MessageTypeRecorder posted;
    manager->AddMessageListener(&posted);
    SaveFile in;
    in.OpenMemoryForReading(out.GetMemoryBytes(), SAVE_FILE_VERSION);
    ASSERT_TRUE(game.flightControl.Load(in));
    // Posted messages wait in the queue; without this call the recorder would be removed before it
    // heard them.
    manager->ProcessMessages();
    manager->RemoveMessageListener(&posted);
    EXPECT_EQ(posted.types,
              (std::vector<int32_t>{AddWaypointUI::kType, AddWaypointUI::kType, AddWaypointUI::kType,
                                    AddCrashSiteUI::kType, AddAerialTerrorUI::kType}))
        << "the markers of a player's route and of the sites; an alien craft's route shows none";

    SaveFile again;
    again.OpenMemoryForWriting();
    game.flightControl.Save(again);
    // Comparing whole buffers also covers fields that are not checked one by one, such as the
    // shadowing flag and the landed and terror states.
    EXPECT_EQ(again.GetMemoryBytes(), out.GetMemoryBytes());
    game.flightControl.flights.clear();
}

TEST_F(FlightControlSaveTest, IdsThatNameNothingAreDroppedAndTheListenerCounterStaysAboveEveryListener)
{
    Airplane* leader = Craft("airplane.alien.fighter");
    ASSERT_NE(leader, nullptr);
    FlightControl saved;
    saved.AddMissionFlight(TVec2(), leader, nullptr);
    SaveFile out;
    out.OpenMemoryForWriting();
    // Saves a counter below the ids already in use, since the corporation's own listener id is
    // above zero.
    FlightListenerCounter() = 0;
    saved.Save(out);
    std::vector<uint8_t> bytes = out.GetMemoryBytes();
    // The target id, and a squadron of one member, both naming nobody.
    const size_t target = bytes.size() - 16;
    const int32_t nobody = 9999;
    // With an empty squadron the section ends in the leader id at 20 bytes from the end, the
    // target id at 16, the squadron count at 8 and four more bytes after it. Both patches must
    // come before the insertion below, which moves the end by four.
    std::memcpy(&bytes[target], &nobody, sizeof nobody);
    const int32_t one = 1;
    std::memcpy(&bytes[bytes.size() - 8], &one, sizeof one);
    // The member id belongs directly after the count, in front of the last four bytes. Without it
    // the reader would take those four bytes for the member and run out of data.
    bytes.insert(bytes.end() - 4, reinterpret_cast<const uint8_t*>(&nobody),
                 reinterpret_cast<const uint8_t*>(&nobody) + sizeof nobody);

    FlightControl loaded;
    SaveFile in;
    in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    ASSERT_TRUE(loaded.Load(in));
    // An unknown target or squadron member costs only that reference and the flight survives,
    // whereas an unknown leader makes the whole load fail.
    ASSERT_EQ(loaded.flights.size(), 1u);
    EXPECT_EQ(loaded.flights[0].target, nullptr);
    EXPECT_TRUE(loaded.flights[0].squadron.empty());
    // Load must lift the saved 0 to at least this id, or the next listener created could be given
    // a number that is already taken.
    EXPECT_GE(FlightListenerCounter(), game.corporation.listenerId);
}

TEST_F(FlightControlSaveTest, ACrashSiteSavedWithItsSquadronComesBackAloneAndTheSquadronFliesOn)
{
    std::unique_ptr<Airplane> wreck(Craft("airplane.alien.fighter"));
    std::unique_ptr<Airplane> escort(Craft("airplane.alien.fighter"));
    std::unique_ptr<Airplane> target(Craft("airplane.human.carrack"));
    ASSERT_TRUE(wreck && escort && target);
    wreck->position = TVec2(300.0f, 200.0f);
    escort->position = TVec2(300.0f, 200.0f);
    // Both craft start at rest, so a speed above zero after loading can only come from the flight
    // being set going again.
    wreck->currentSpeed = 0.0f;
    escort->currentSpeed = 0.0f;
    // As an older version wrote a craft shot down out of a squadron: the whole flight landed.
    FlightControl saved;
    FlightControl::Flight site;
    site.leader = wreck.get();
    site.squadron = {escort.get()};
    site.order = FlightControl::kOrderLanded;
    site.landedTimer = 100.0f;
    site.home = TVec2(5.0f, 6.0f);
    site.route = {{TVec2(400.0f, 200.0f), 1000.0f}};
    site.target = target.get();
    saved.flights = {site};
    SaveFile out;
    out.OpenMemoryForWriting();
    saved.Save(out);

    FlightControl loaded;
    SaveFile in;
    in.OpenMemoryForReading(out.GetMemoryBytes(), SAVE_FILE_VERSION);
    ASSERT_TRUE(loaded.Load(in));
    // One saved flight becomes two. The wreck keeps the landed order and its timer of 100 but
    // loses route, target and squadron; the escort leads a new flight that takes over route,
    // target and home.
    ASSERT_EQ(loaded.flights.size(), 2u);
    ASSERT_TRUE(loaded.HasFlight(wreck.get()) && loaded.HasFlight(escort.get()));
    const FlightControl::Flight& back = loaded.GetFlight(wreck.get());
    EXPECT_EQ(back.order, FlightControl::kOrderLanded);
    EXPECT_EQ(back.landedTimer, 100.0f);
    EXPECT_TRUE(back.squadron.empty());
    EXPECT_TRUE(back.route.empty());
    EXPECT_EQ(back.target, nullptr);
    const FlightControl::Flight& onward = loaded.GetFlight(escort.get());
    EXPECT_EQ(onward.leader, escort.get());
    EXPECT_EQ(onward.order, FlightControl::kOrderFly);
    EXPECT_EQ(onward.target, target.get());
    EXPECT_EQ(onward.home.x, 5.0f);
    ASSERT_EQ(onward.route.size(), 1u);
    EXPECT_GT(escort->currentSpeed, 0.0f);

    // The mission's next order for its surviving craft leaves the site where it came down.
    loaded.ReturnHome(escort.get());
    // An order given to a squadron member applies to its whole flight, so an escort still attached
    // to the wreck would have sent the wreck home as well.
    EXPECT_EQ(loaded.GetFlight(wreck.get()).order, FlightControl::kOrderLanded);
    EXPECT_TRUE(loaded.GetFlight(wreck.get()).route.empty());
    EXPECT_EQ(wreck->currentSpeed, 0.0f);
}

TEST_F(FlightControlSaveTest, ADamagedSectionFailsAndLeavesNoFlight)
{
    std::unique_ptr<Airplane> leader(Craft("airplane.human.carrack"));
    FlightControl saved;
    FlightControl::Flight flight;
    flight.leader = leader.get();
    saved.flights = {flight};
    SaveFile out;
    out.OpenMemoryForWriting();
    saved.Save(out);
    const std::vector<uint8_t> good = out.GetMemoryBytes();

    ASSERT_GT(good.size(), 20u);
    // Ends the data in the middle of the last four bytes, so the final read comes up short.
    const std::vector<uint8_t> cut(good.begin(), good.end() - 2);
    std::vector<uint8_t> huge = good;
    const int32_t many = std::numeric_limits<int32_t>::max();
    // Puts 2147483647 into the four bytes at offset 12, a number the short buffer cannot back with
    // data.
    std::memcpy(&huge[12], &many, sizeof many);
    std::vector<uint8_t> unknownLeader = good;
    // The same distance from the end as in the layout with an empty squadron, where the leader id
    // comes just before the target id.
    const size_t leaderAt = good.size() - 20;
    const int32_t nobody = 9999;
    std::memcpy(&unknownLeader[leaderAt], &nobody, sizeof nobody);

    for (const std::vector<uint8_t>* bytes :
         std::initializer_list<const std::vector<uint8_t>*>{&cut, &huge, &unknownLeader})
    {
        FlightControl loaded;
        // Load starts from a control that already holds a flight and a counter. On failure the old
        // flight must go too, while the counter keeps its 7, so counters may be taken over only
        // once the section has proved readable.
        loaded.flights = {flight};
        loaded.crashSiteCounter = 7;
        SaveFile in;
        in.OpenMemoryForReading(*bytes, SAVE_FILE_VERSION);
        EXPECT_FALSE(loaded.Load(in));
        EXPECT_TRUE(loaded.flights.empty());
        EXPECT_EQ(loaded.crashSiteCounter, 7);
    }
}

} // namespace
} // namespace FlightControlSaveTestFile
} // namespace Skarvelans
