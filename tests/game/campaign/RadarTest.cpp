/*
 * Runs the campaign's radar update with alien craft at chosen distances and checks which are
 * detected, named, reported, lost or left alone. The argument of UpdateRadar is the number of
 * detection rolls; with 0 nothing new is detected, but craft can still be lost and alien bases
 * discovered. Results appear on the craft, in the game's counter and in the notice lists of the
 * shared shell, which the fixture empties before and after each test. A separate test covers the
 * single roll.
 */
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "tests/game/model/BaseStepFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Skarvelans
{
namespace RadarTestFile
{
namespace
{

using KW50::TVec2;

// The radar of a campaign with one base "Home" at (100, 100) with a short-range radar of 100 pixels
// (tracking 1.5 times that), alien craft in flight made on request and player aircraft in the air.
class RadarTest : public BaseStepTest
{
protected:
    void SetUp() override
    {
        BaseStepTest::SetUp();
        ClearRadarNotices();
        config.radarRange1 = 100.0f;
        config.radarRange2 = 200.0f;
        config.radarRange3 = 300.0f;
        // At a chance of 1 every roll succeeds, so detection depends on distance alone unless a
        // test lowers it.
        config.radarDetectionChance = 1.0f;
        config.trackingRange = 1.5f;
        home = &AddBase("Home", 100, 100);
        home->radarStrength = 1;
    }
    void TearDown() override
    {
        // The flights refer to the craft, so they go before the craft are deleted. Player aircraft
        // are not in m_aliens and are not freed here.
        game.flightControl.flights.clear();
        for (Airplane* craft : m_aliens)
            delete craft;
        ClearRadarNotices();
        BaseStepTest::TearDown();
    }
    static void ClearRadarNotices()
    {
        GameShell& shell = GetGameShell();
        shell.detectedUfos.clear();
        shell.lostTargets.clear();
        shell.discoveredAlienBases.clear();
    }
    // An alien craft leading its own flight at the point.
    Airplane* Alien(const TVec2& at)
    {
        m_aliens.push_back(new Airplane(m_alienType, nullptr, 0.0f, 1.0f));
        Airplane* craft = m_aliens.back();
        game.flightControl.AddMissionFlight(at, craft, nullptr);
        // Set after the craft has joined its flight, so the exact distances the tests count on
        // hold whatever joining did to the position.
        craft->position = at;
        return craft;
    }
    // A player aircraft of the base in the air at the point with the radar range and chance.
    Airplane* Patrol(Base& base, const TVec2& at, float range, float chance)
    {
        Airplane* aircraft = AddAirplane(base);
        aircraft->radarRange = range;
        aircraft->radarChance = chance;
        game.flightControl.AddMissionFlight(at, aircraft, &game.corporation);
        aircraft->position = at;
        return aircraft;
    }
    static KW50::str UfoName(const char* number) { return FormatLocalizedText("UFO") + KW50::str(number); }

    Base* home = nullptr;
    AircraftType m_alienType;
    std::vector<Airplane*> m_aliens;
};

TEST(RadarRollTest, ARollSucceedsWhenTheDrawAsAFractionIsAtMostTheChance)
{
    struct Case
    {
        uint32_t bits;
        float chance;
        bool success;
    };
    // The draw is read as a fraction of 2^32. 0x80000000 is exactly 0.5 and passes at 0.5, while
    // 0x80000001 lies about 2.3e-10 above it and fails, a difference that single precision would
    // round away. 0x40000000 is 0.25 and fails at 0.1.
    const Case cases[] = {
        {0u, 0.0f, true},          {1u, 0.0f, false},          {0xFFFFFFFFu, 1.0f, true},
        {0x80000000u, 0.5f, true}, {0x80000001u, 0.5f, false}, {0x40000000u, 0.1f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RadarRollSucceeds(c.bits, c.chance), c.success) << c.bits << " at " << c.chance;
}

TEST_F(RadarTest, ACraftExactlyAtABasesRangeIsDetectedAtTheFirstRollAndNamedInTurn)
{
    // From the base at (100, 100) the craft are 100, 99, about 14.1 and 100.5 pixels away, against
    // a range of 100. The limit itself is still inside.
    Airplane* first = Alien(TVec2(200.0f, 100.0f));
    Airplane* second = Alien(TVec2(100.0f, 199.0f));
    Airplane* named = Alien(TVec2(90.0f, 90.0f));
    named->callsign = "Visitor";
    Airplane* beyond = Alien(TVec2(200.5f, 100.0f));
    home->quantumDecryptors = 1;

    game.UpdateRadar(1);

    EXPECT_EQ(first->callsign, UfoName("-01"));
    EXPECT_EQ(second->callsign, UfoName("-02"));
    EXPECT_EQ(named->callsign, "Visitor") << "a named craft keeps its name and takes no number";
    // The counter starts at 1 and holds the next number; two craft took one each. The craft with a
    // name of its own is still reported, so there are three reports.
    EXPECT_EQ(game.ufoCounter, 3);
    EXPECT_TRUE(first->decryptorDetected) << "a base with a decryptor gives the full report";
    EXPECT_TRUE(beyond->callsign.IsEmpty());
    const auto& reports = GetGameShell().detectedUfos;
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].ufoId, first->id);
    EXPECT_EQ(reports[0].name, UfoName("-01"));
    EXPECT_EQ(reports[2].ufoId, named->id);
}

TEST_F(RadarTest, ACraftFoundAgainAfterTheRadarsLostItIsShownAgainWithoutASecondAlert)
{
    Airplane* craft = Alien(TVec2(150.0f, 100.0f));
    game.UpdateRadar(1);
    ASSERT_EQ(GetGameShell().detectedUfos.size(), 1u);
    // No marker names it (as after the radars lost it): the next sweep finds it again.
    ASSERT_TRUE(craft->GetMarkerName().IsEmpty());
    game.UpdateRadar(1);
    EXPECT_EQ(GetGameShell().detectedUfos.size(), 1u);
    EXPECT_EQ(craft->callsign, UfoName("-01"));
    EXPECT_EQ(game.ufoCounter, 2) << "one number taken";
}

TEST_F(RadarTest, NoRollsOrAChanceOfZeroDetectNothingAndAHigherLevelUsesTheTopRange)
{
    // 250 pixels from the base: outside the 200 of level 2 and inside the 300 of level 3, so the
    // last step shows which range level 5 uses.
    Airplane* craft = Alien(TVec2(350.0f, 100.0f));
    home->radarStrength = 5;
    game.UpdateRadar(0);
    EXPECT_TRUE(GetGameShell().detectedUfos.empty()) << "no rolls";

    config.radarDetectionChance = 0.0f;
    game.UpdateRadar(200);
    EXPECT_TRUE(GetGameShell().detectedUfos.empty()) << "a chance of 0 needs a draw of exactly 0";
    EXPECT_FALSE(craft->decryptorDetected);

    config.radarDetectionChance = 1.0f;
    game.UpdateRadar(1);
    EXPECT_EQ(GetGameShell().detectedUfos.size(), 1u) << "level 5 reaches as far as level 3";
    EXPECT_FALSE(craft->decryptorDetected);
}

TEST_F(RadarTest, AnAirborneAircraftDetectsWithItsOwnRadarAndOnlyWhileFlying)
{
    // About 1273 pixels from the base, far outside its radar, so only an aircraft can find this
    // craft.
    Airplane* craft = Alien(TVec2(1000.0f, 1000.0f));
    Airplane* grounded = AddAirplane(*home);
    grounded->radarRange = 5000.0f;
    grounded->radarChance = 1.0f;
    game.UpdateRadar(1);
    EXPECT_TRUE(craft->callsign.IsEmpty()) << "an aircraft on the ground has no radar";

    // Exactly 50 pixels from the craft, at the edge of its range. The configured chance is still
    // 1, so finding nothing in 50 rolls shows that the aircraft's own 0 is used.
    Airplane* aircraft = Patrol(*home, TVec2(950.0f, 1000.0f), 50.0f, 0.0f);
    game.UpdateRadar(50);
    EXPECT_TRUE(craft->callsign.IsEmpty()) << "the aircraft's own chance";
    aircraft->radarChance = 1.0f;
    game.UpdateRadar(1);
    EXPECT_EQ(craft->callsign, UfoName("-01"));
}

TEST_F(RadarTest, ADetectedCraftOutOfEveryRadarIsLostAndItsPursuersToldButALandedOneIsKept)
{
    Airplane* craft = Alien(TVec2(240.0f, 100.0f));
    Airplane* landed = Alien(TVec2(245.0f, 100.0f));
    // Range 0 keeps the interceptor's own radar from holding on to either craft.
    Airplane* interceptor = Patrol(*home, TVec2(100.0f, 100.0f), 0.0f, 0.0f);
    game.flightControl.Intercept(interceptor, craft);
    // The marker name is what makes a craft count as detected, so setting it stands in for an
    // earlier detection.
    craft->markerName = "ufo.1";
    landed->markerName = "ufo.2";
    game.flightControl.GetFlight(landed).order = FlightControl::kOrderLanded;

    // A detected craft is kept up to 100 * 1.5 = 150 pixels, and these are 140 and 145 away. Both
    // are outside the detection range of 100.
    game.UpdateRadar(0);
    EXPECT_EQ(craft->GetMarkerName(), "ufo.1") << "within range times the tracking factor";

    // Now both are 160 pixels away, past the tracking limit, and differ only in their flight's
    // order.
    craft->position = TVec2(260.0f, 100.0f);
    landed->position = TVec2(260.0f, 100.0f);
    game.UpdateRadar(0);
    EXPECT_TRUE(craft->GetMarkerName().IsEmpty());
    EXPECT_EQ(landed->GetMarkerName(), "ufo.2");
    const auto& lost = GetGameShell().lostTargets;
    // One notice, addressed to the pursuer; the landed craft causes none.
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].aircraftId, interceptor->id);
}

TEST_F(RadarTest, CrashSitesAndCraftHiddenFromRadarAreNeitherDetectedNorLost)
{
    // Right at the base and with a sure roll, this site would be detected if its callsign were not
    // recognised. The lower-case one far away has a marker it could lose, and shows that letter
    // case does not matter.
    Airplane* site = Alien(TVec2(100.0f, 100.0f));
    site->callsign = "CRASHSITE - 01";
    Airplane* oldSite = Alien(TVec2(900.0f, 900.0f));
    oldSite->callsign = "crashsite - 02";
    oldSite->markerName = "site.2";
    Airplane* hidden = Alien(TVec2(100.0f, 100.0f));
    hidden->detectable = false;
    // Brought down in this tick: named by the string table, its site marker not made yet.
    Airplane* downed = Alien(TVec2(100.0f, 100.0f));
    // Its callsign has no crash site prefix yet, so the name alone cannot keep it out of
    // detection.
    downed->spawnCrashsite = true;
    game.flightControl.SetLanded(downed);
    ASSERT_TRUE(downed->markerName.IsEmpty());

    game.UpdateRadar(5);
    EXPECT_TRUE(GetGameShell().detectedUfos.empty());
    EXPECT_TRUE(downed->markerName.IsEmpty());
    EXPECT_EQ(oldSite->GetMarkerName(), "site.2");
    EXPECT_TRUE(hidden->callsign.IsEmpty());
}

TEST_F(RadarTest, APlayerAircraftDiscoversAnAlienBaseWithinItsRange)
{
    AlienCorporations::AlienBaseRecord near;
    near.x = 500;
    near.y = 500;
    near.discoveryTimer = 100.0f;
    AlienCorporations::AlienBaseRecord far = near;
    far.x = 900;
    game.alienCorporations.alienBases = {near, far};
    // The offsets of 40 and 30 put the near base exactly 50 pixels away, at the edge of the range;
    // the far one is about 361 away.
    Patrol(*home, TVec2(540.0f, 530.0f), 50.0f, 0.0f);

    // No rolls and a chance of 0: discovering an alien base depends on the distance and needs no
    // successful draw.
    game.UpdateRadar(0);
    EXPECT_TRUE(game.alienCorporations.alienBases[0].discovered);
    EXPECT_FALSE(game.alienCorporations.alienBases[1].discovered);
    EXPECT_EQ(GetGameShell().discoveredAlienBases.size(), 1u);
    game.alienCorporations.alienBases.clear();
}

} // namespace
} // namespace RadarTestFile
} // namespace Skarvelans
