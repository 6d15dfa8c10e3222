#include "game/aircombat/ACAutoresolveDialog.h"

#include "game/aircombat/PendingCombat.h"
#include "game/airtraffic/FlightControl.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Airplane.h"
#include "platform/CRuntimeRand.h"
#include "tests/game/model/BaseStepFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace AutoresolveDialogTestFile
{
namespace
{

using KW50::str;
using KW50::TVec2;

constexpr char kFighterType[] = "airplane.human.fighter";
constexpr char kUfoType[] = "airplane.alien.scout";
constexpr int32_t kFighterHull = 100;
constexpr int32_t kUfoHull = 200;
constexpr int32_t kCannonRounds = 200;
constexpr int32_t kMissileRounds = 4;
constexpr char kRedZero[] = "<font color='FF0000'>0%</font>";

// The first seed after which the next draws of the game's generator are what the condition asks for: the
// test then knows every draw the resolution makes.
uint32_t SeedWhere(size_t count, const std::function<bool(const std::vector<int>&)>& wanted)
{
    constexpr uint32_t kSeedsTried = 20000000;
    std::vector<int> draws(count);
    for (uint32_t seed = 1; seed < kSeedsTried; ++seed)
    {
        KW50::PlatformSrand(seed);
        for (int& draw : draws)
            draw = KW50::PlatformRand();
        if (wanted(draws))
            return seed;
    }
    ADD_FAILURE() << "no seed gives the draws";
    return 0;
}

// A campaign with the base "Home", a fighter type of 100 hit points, a UFO type of 200, a cannon, a
// missile that counts only against craft that cannot roll and a superheavy weapon; every aircraft flies
// in a real flight at its home point with a full tank. Aircraft strengths are set on each aircraft.
class AutoresolveDialogTest : public BaseStepTest
{
protected:
    void SetUp() override
    {
        BaseStepTest::SetUp();
        AddBase("Home", 100, 100);
        AircraftType fighter;
        fighter.name = kFighterType;
        fighter.hitPoints = kFighterHull;
        fighter.range = 1000;
        fighter.topSpeed = 1000;
        game.aircraftTypes.push_back(fighter);
        AircraftType ufo = fighter;
        ufo.name = kUfoType;
        ufo.hitPoints = kUfoHull;
        ufo.spawnCrashsite = false;
        game.aircraftTypes.push_back(ufo);
        AddWeapon("AV.Cannon", AircraftWeapon::kCannon, kCannonRounds, 0, 0);
        AddWeapon("AV.Missile", AircraftWeapon::kNormal, kMissileRounds, 0, 6);
        AddWeapon("AV.Lance", AircraftWeapon::kSuperheavy, 2, 0, 0);
        // A lost aircraft is deleted, so that a use after its loss shows.
        config.airplaneRecovery = false;
        pendingCombat() = PendingCombat();
        pendingEngagement() = PendingEngagement();
    }
    void TearDown() override
    {
        pendingCombat() = PendingCombat();
        pendingEngagement() = PendingEngagement();
        game.flightControl.flights.clear();
        for (const auto& [id, ufo] : m_ufos)
            if (AirplaneRegistry().Find(id) == ufo)
                delete ufo;
        BaseStepTest::TearDown();
    }

    void AddWeapon(const char* name, int32_t weaponClass, int32_t rounds, int32_t roll, int32_t noRoll)
    {
        auto* weapon = new AircraftWeapon;
        weapon->name = name;
        weapon->weaponClass = weaponClass;
        weapon->ammoCapacity = rounds;
        weapon->autoresolveStrengthRoll = roll;
        weapon->autoresolveStrengthNoRoll = noRoll;
        game.aircraftWeapons.push_back(weapon);
    }
    // A fighter of "Home": the lead of a new flight, or a member of the lead's.
    Airplane* Fighter(int32_t strength, Airplane* lead = nullptr, std::vector<str> weapons = {})
    {
        Airplane* craft = AddAirplane(*game.corporation.FindBase("Home"), kFighterType);
        craft->autoresolveStrength = strength;
        craft->weaponNames = std::move(weapons);
        for (size_t slot = 0; slot < craft->weaponNames.size(); ++slot)
            if (const AircraftWeapon* weapon = craft->GetWeaponSlot(static_cast<int32_t>(slot)))
                craft->slotAmmo[slot] = weapon->ammoCapacity;
        Fly(craft, lead);
        return craft;
    }
    Airplane* Ufo(int32_t strength, bool canEvade = false, Airplane* lead = nullptr)
    {
        Airplane* craft = game.CreateAirplane(kUfoType, nullptr, 0.0f, 1.0f);
        craft->isAlien = true;
        craft->autoresolveStrength = strength;
        craft->canEvade = canEvade;
        m_ufos.emplace_back(craft->id, craft);
        Fly(craft, lead);
        return craft;
    }
    void Fly(Airplane* craft, Airplane* lead)
    {
        craft->position = TVec2(100.0f, 100.0f);
        if (lead)
            game.flightControl.JoinSquadron(lead, craft);
        else
            game.flightControl.AddMissionFlight(craft->position, craft, nullptr);
    }
    FlightControl::Flight* FlightOf(const Airplane* craft) { return &game.flightControl.GetFlight(craft); }
    // The engagement as the engage dialog leaves it.
    void Engage(const Airplane* fighter, const Airplane* ufo)
    {
        pendingEngagement() = PendingEngagement{FlightOf(fighter), FlightOf(ufo), -1, false};
    }
    std::unique_ptr<ACAutoresolveDialog> ResolveWithSeed(uint32_t seed)
    {
        KW50::PlatformSrand(seed);
        return std::make_unique<ACAutoresolveDialog>();
    }
    static bool Exists(int32_t id) { return AirplaneRegistry().Find(id) != nullptr; }
    size_t AircraftAtHome() { return game.corporation.FindBase("Home")->airplanes.size(); }

    // The draw that gives a spread of d percent for a modifier of k.
    static bool Spread(int draw, int32_t k, int32_t d) { return draw % (2 * k) - k == d; }

    std::vector<std::pair<int32_t, Airplane*>> m_ufos;
};

TEST_F(AutoresolveDialogTest, TheWinChanceFollowsTheStrengthsTheirSpreadAndTheDecidedEdges)
{
    struct Case
    {
        int32_t player;
        int32_t ufo;
        int32_t modifier;
        int32_t chance;
    };
    const Case cases[] = {
        {100, 100, 10, 50},
        {100, 90, 10, 88},
        {90, 100, 10, 11},
        {100, 80, 10, 100},
        {80, 100, 10, 0},
        // Both without strength: the tie goes to the player every time.
        {0, 0, 10, 100},
        // A modifier below 1 counts as 1.
        {100, 99, 0, 87},
        {100, 99, 1, 87},
    };
    Airplane* fighter = Fighter(0);
    Airplane* ufo = Ufo(0);
    EXPECT_EQ(ACAutoresolveDialog::WinChance(), ACAutoresolveDialog::kNoEngagement) << "nothing pending";
    Engage(fighter, ufo);
    for (const Case& c : cases)
    {
        config.AACStrengthModifier = c.modifier;
        fighter->autoresolveStrength = c.player;
        ufo->autoresolveStrength = c.ufo;
        EXPECT_EQ(ACAutoresolveDialog::WinChance(), c.chance)
            << c.player << " vs " << c.ufo << ", " << c.modifier;
        EXPECT_EQ(AutoresolveWinChance(), c.chance) << "the engage dialog shows the same";
    }
    pendingEngagement().ufoFlight = nullptr;
    EXPECT_EQ(ACAutoresolveDialog::WinChance(), ACAutoresolveDialog::kNoEngagement);
}

TEST_F(AutoresolveDialogTest, ATieGoesToThePlayerUnharmedAndTheUfoIsShotDownWithTheKillCredited)
{
    struct Case
    {
        int32_t strength;
        int32_t modifier;
    };
    // Equal strengths with equal draws, no strength at all, and modifiers of 0 that count as 1.
    const Case cases[] = {{100, 10}, {0, 10}, {100, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.strength);
        config.AACStrengthModifier = c.modifier;
        config.AACHealthModifier = c.modifier;
        Airplane* fighter = Fighter(c.strength);
        Airplane* ufo = Ufo(c.strength);
        const int32_t ufoId = ufo->id;
        Engage(fighter, ufo);
        const int32_t k = std::max(c.modifier, 1);
        const uint32_t seed =
            SeedWhere(2, [&](const std::vector<int>& d) { return d[0] % (2 * k) == d[1] % (2 * k); });
        auto dialog = ResolveWithSeed(seed);
        EXPECT_TRUE(dialog->PlayerWon());
        EXPECT_TRUE(dialog->AnySurvivor());
        EXPECT_FLOAT_EQ(fighter->hull, static_cast<float>(kFighterHull)) << "x = 0: no damage";
        EXPECT_EQ(fighter->airCombats, 1);
        EXPECT_EQ(fighter->kills, 1);
        EXPECT_FALSE(Exists(ufoId));
        ASSERT_EQ(dialog->GetRows().size(), 1u);
        EXPECT_EQ(dialog->GetRows()[0].health, fighter->GetHealthText(true)) << "the rows are filled";
        game.flightControl.RemoveFlightOf(fighter);
    }
}

TEST_F(AutoresolveDialogTest, TheSpreadReachesMinusTenToPlusNinePercentAndALostFlightOfThreeIsGone)
{
    struct Case
    {
        int32_t playerSpread;
        int32_t ufoSpread;
        bool playerWins;
    };
    // 120 x 0.90 = 108 against 100 x 1.09 = 109 and against 100 x 1.08 = 108.
    const Case cases[] = {{-10, 9, false}, {-10, 8, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ufoSpread);
        Airplane* lead = Fighter(120);
        Airplane* second = Fighter(0, lead, {"AV.Cannon"});
        Airplane* third = Fighter(0, lead);
        // Its base is not found: it cannot be removed and stays, without hit points.
        third->homeBase = "Elsewhere";
        const std::vector<int32_t> ids = {lead->id, second->id};
        Airplane* ufo = Ufo(100);
        Engage(lead, ufo);
        const size_t before = AircraftAtHome();
        const uint32_t seed =
            SeedWhere(2, [&](const std::vector<int>& d)
                      { return Spread(d[0], 10, c.playerSpread) && Spread(d[1], 10, c.ufoSpread); });
        auto dialog = ResolveWithSeed(seed);
        EXPECT_EQ(dialog->PlayerWon(), c.playerWins);
        EXPECT_EQ(dialog->AnySurvivor(), c.playerWins);
        ASSERT_EQ(dialog->GetRows().size(), 3u);
        if (c.playerWins)
        {
            EXPECT_EQ(AircraftAtHome(), before);
            game.flightControl.RemoveFlightOf(lead);
            continue;
        }
        for (const AutoresolveRow& row : dialog->GetRows())
        {
            EXPECT_EQ(row.ammo, str("--"));
            EXPECT_EQ(row.fuel, str("--"));
            EXPECT_EQ(row.health, str(kRedZero));
        }
        EXPECT_EQ(AircraftAtHome(), before - 2);
        for (int32_t id : ids)
            EXPECT_FALSE(Exists(id));
        EXPECT_TRUE(Exists(third->id));
        EXPECT_FLOAT_EQ(third->hull, 0.0f);
        EXPECT_TRUE(Exists(ufo->id));
        EXPECT_LT(ufo->hull, static_cast<float>(kUfoHull)) << "a close win costs the winner";
        EXPECT_EQ(ufo->airCombats, 1);
        game.flightControl.RemoveFlightOf(ufo);
    }
}

TEST_F(AutoresolveDialogTest, AmmunitionIsSpentByTheUfosAndWhetherTheyMayAllRoll)
{
    struct Case
    {
        bool secondRolls;
        int32_t missileLeft;
        int32_t cannonLeft[2];
    };
    // Two UFOs, one of which rolls: 20 x 3 = 60 rounds, 30 each, varied by up to 60 / 5 - 1 = 11; the
    // missile counts against them and is spent. Both rolling: 80, 40 each, up to 15; the missile does not
    // count against rollers and keeps its rounds.
    const Case cases[] = {{false, 0, {kCannonRounds - 41, kCannonRounds - 19}},
                          {true, kMissileRounds, {kCannonRounds - 55, kCannonRounds - 25}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.secondRolls);
        Airplane* lead = Fighter(1000, nullptr, {"AV.Cannon", "AV.Missile", "AV.Unknown"});
        Airplane* wing = Fighter(1000, lead, {"AV.Cannon"});
        lead->slotAmmo[2] = 5;
        Airplane* ufo = Ufo(1, true);
        Ufo(1, c.secondRolls, ufo);
        Engage(lead, ufo);
        // Signs: odd adds, even takes away; sizes at the end of the range.
        const int32_t spread = c.secondRolls ? 16 : 12;
        const uint32_t seed = SeedWhere(6,
                                        [&](const std::vector<int>& d) {
                                            return d[2] % 2 == 1 && d[3] % spread == spread - 1 &&
                                                   d[4] % 2 == 0 && d[5] % spread == spread - 1;
                                        });
        auto dialog = ResolveWithSeed(seed);
        ASSERT_TRUE(dialog->PlayerWon());
        EXPECT_EQ(lead->slotAmmo[0], c.cannonLeft[0]);
        EXPECT_EQ(wing->slotAmmo[0], c.cannonLeft[1]);
        EXPECT_EQ(lead->slotAmmo[1], c.missileLeft);
        EXPECT_EQ(lead->slotAmmo[2], 5) << "a weapon without definition is skipped";
        EXPECT_EQ(lead->kills + wing->kills, 2);
        game.flightControl.RemoveFlightOf(lead);
    }
}

TEST_F(AutoresolveDialogTest, AWinnerThatLosesItsLeadStillCreditsTheKillToAnAircraftItHad)
{
    struct Case
    {
        int killDraw;
        int32_t memberKills;
    };
    // Two aircraft when the fight began: the draw picks the lead (even) or the member (odd), even though
    // the lead is lost before the kill is credited.
    const Case cases[] = {{0, 0}, {1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.killDraw);
        Airplane* lead = Fighter(0);
        lead->hull = 1.0f;
        const int32_t leadId = lead->id;
        Airplane* member = Fighter(125, lead);
        Airplane* ufo = Ufo(100);
        Engage(lead, ufo);
        // The dialog's buttons act on the notice's aircraft, which the shell sets to the lead.
        GetGameShell().notifyAircraftId = leadId;
        // 125 against 100 without spread: R = 1.25, halfway to the harmless 1.5, so x = 0.5 and the member
        // takes 100 x 0.5 = 50 with a damage spread of 0.
        const uint32_t seed = SeedWhere(9,
                                        [&](const std::vector<int>& d) {
                                            return Spread(d[0], 10, 0) && Spread(d[1], 10, 0) &&
                                                   Spread(d[7], 20, 0) && d[8] % 2 == c.killDraw;
                                        });
        auto dialog = ResolveWithSeed(seed);
        ASSERT_TRUE(dialog->PlayerWon());
        EXPECT_TRUE(dialog->AnySurvivor());
        EXPECT_FALSE(Exists(leadId));
        EXPECT_FLOAT_EQ(member->hull, 50.0f);
        EXPECT_EQ(member->kills, c.memberKills);
        EXPECT_EQ(FlightOf(member)->leader, member) << "the member leads what is left";
        EXPECT_EQ(GetGameShell().notifyAircraftId, member->id) << "the buttons send what is left";
        GetGameShell().notifyAircraftId = 0;
        ASSERT_EQ(dialog->GetRows().size(), 2u);
        EXPECT_EQ(dialog->GetRows()[0].health, str(kRedZero));
        EXPECT_EQ(dialog->GetRows()[1].health, member->GetHealthText(true));
        game.flightControl.RemoveFlightOf(member);
    }
}

TEST_F(AutoresolveDialogTest, AnAirStrikeTakesItsPairFromTheAirCombatAndSpendsOneSuperheavyRound)
{
    Airplane* lead = Fighter(0, nullptr, {"AV.Lance", "AV.Lance", "AV.Lance"});
    lead->slotAmmo[0] = 0;
    Airplane* target = Ufo(50);
    // A crash site would be left but for the overkill.
    target->spawnCrashsite = true;
    Airplane* escort = Ufo(50, false, target);
    const int32_t targetId = target->id;
    const int32_t escortId = escort->id;
    Airplane* other = Ufo(50);
    Airplane* otherFighter = Fighter(0);
    // As the shell leaves it: the pair with the air combat, the flag with the engagement, whose own pair
    // may be another one.
    pendingCombat() = PendingCombat{FlightOf(lead), FlightOf(target), -1};
    pendingEngagement() = PendingEngagement{FlightOf(otherFighter), FlightOf(other), -1, true};
    {
        ACAutoresolveDialog dialog;
        EXPECT_TRUE(dialog.IsAirStrike());
        EXPECT_TRUE(dialog.PlayerWon());
        EXPECT_TRUE(dialog.AnySurvivor());
        ASSERT_EQ(dialog.GetRows().size(), 1u);
    }
    EXPECT_EQ(lead->slotAmmo[0], 0);
    EXPECT_EQ(lead->slotAmmo[1], 1);
    EXPECT_EQ(lead->slotAmmo[2], 2);
    EXPECT_EQ(lead->kills, 2);
    EXPECT_FALSE(Exists(targetId)) << "overkilled: no crash site";
    EXPECT_FALSE(Exists(escortId));
    EXPECT_TRUE(Exists(other->id));
    EXPECT_EQ(other->airCombats, 0);
    EXPECT_EQ(pendingEngagement().playerFlight, nullptr) << "the dialog's end empties the record";
    EXPECT_EQ(pendingEngagement().ufoFlight, nullptr);
    EXPECT_FALSE(pendingEngagement().airStrike);
}

TEST_F(AutoresolveDialogTest, RowsWithMoreHitPointsLeftComeFirstAndAFullHealthSurvivorLeads)
{
    std::vector<AutoresolveRow> rows = {{str("lost"), str(), str(), str(kRedZero), 0.0f},
                                        {str("ten"), str(), str(), str("10%"), 10.0f},
                                        {str("full"), str(), str(), str("100%"), 100.0f},
                                        {str("lost too"), str(), str(), str(kRedZero), 0.0f}};
    std::stable_sort(rows.begin(), rows.end(), &ACAutoresolveDialog::CompareRows);
    std::vector<std::string> order;
    for (const AutoresolveRow& row : rows)
        order.push_back(row.name.CStr());
    EXPECT_EQ(order, (std::vector<std::string>{"full", "ten", "lost", "lost too"}));
}

TEST_F(AutoresolveDialogTest, WithoutBothFlightsNothingIsDecided)
{
    Airplane* fighter = Fighter(100);
    pendingEngagement() = PendingEngagement{FlightOf(fighter), nullptr, -1, false};
    ACAutoresolveDialog dialog;
    EXPECT_FALSE(dialog.PlayerWon());
    EXPECT_TRUE(dialog.GetRows().empty());
    EXPECT_EQ(fighter->airCombats, 0);
}

} // namespace
} // namespace AutoresolveDialogTestFile
} // namespace Skarvelans
