/*
 * Drives interceptions, air combats and dropship crashes through the shell's queues and checks
 * what the dialogs are given and what becomes of the flights, soldiers and bases. A test builds
 * craft with the fixture's helpers, queues a meeting or a crash, calls ServeNotifications and then
 * reads the tables that the stub scripts appended to gShown, counted from 1. Some tests also
 * answer the engage dialog through EngageDialogClosed. The shell, the aircraft registry and the
 * pending records are global state, so SetUp brings them to a known start and TearDown empties
 * them before the objects they point to are gone.
 */
#include "game/shell/InterceptionFlow.h"

#include "game/aircombat/PendingCombat.h"
#include "game/airtraffic/FlightControl.h"
#include "game/geoscape/SurvivedCrash.h"
#include "game/model/AircraftType.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Soldier.h"
#include "game/shell/NotifyFlightEvents.h"
#include "game/shell/ServeNotifications.h"
#include "game/shell/ShellFlags.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/game/shell/ShellScriptFixture.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace InterceptionFlowTestFile
{

namespace
{

constexpr int32_t kFirstCraftId = 91000;
constexpr int32_t kWinChance = 73;

// Goes in through SetAutoresolveWinChance, so that the engage dialog's text can be compared with
// "Chance 73" whatever the two flights carry.
int32_t RecordedWinChance()
{
    return kWinChance;
}

// The interception flow on the shell with its scripts running: the engage, auto-resolve and air-combat
// scripts record the table they were opened with into gShown, the auto-resolve chance is a fixed stand-in,
// and the player's aircraft and the UFOs fly in flights of their own. Queues, flights and records are put
// back afterwards.
class InterceptionFlowTest : public ShellScriptTest
{
protected:
    void SetUp() override
    {
        ShellScriptTest::SetUp();
        // The air-combat screen is run as a file, without a dialog table of its own.
        AddFile("scripts/aircombat.lua",
                "gShown = gShown or {}\ngShown[#gShown + 1] = { script = 'aircombat.lua' }\n");
        // These stubs append gDialogTable itself, so a test can read each field the shell filled
        // in. The script's name is written into the same table, which lets Shown(n, "script") tell
        // which dialog was opened.
        for (const char* script : {"engage.lua", "autoresolvedialog.lua", "survivecrash.lua"})
            AddFile(std::string("scripts/") + script,
                    "gShown = gShown or {}\ngShown[#gShown + 1] = gDialogTable\ngShown[#gShown].script = '" +
                        std::string(script) + "'\n");
        // The patterns make the order of the arguments visible: ENGAGE.TEXT gives "UFO-07 by
        // <squadron>", and the air superiority text differs in its verb, so a mix-up of the two
        // would show.
        AddFile("test/engage-strings.xml", "<Workbook>\n" + StringRow("ENGAGE.TITLE", "Meet %1%") +
                                               StringRow("ENGAGE.TEXT", "%1% by %2%") +
                                               StringRow("ENGAGE.TEXT.AIRSUPERIORITY", "%1% attacks %2%") +
                                               StringRow("ENGAGE.MAINCRAFT", "Main") +
                                               StringRow("ENGAGE.ESCORT", "Escort %1%") +
                                               StringRow("ENGAGE.AUTORESOLVE", "Chance %1%") +
                                               StringRow("ufo.small", "Scout") + "</Workbook>\n");
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("test/engage-strings.xml"));
        // The type's name is also a string key: the last row loaded above turns it into "Scout",
        // which the dialog shows as the UFO's type.
        m_ufoType.name = "ufo.small";
        m_fighterType.name = "fighter";
        m_fighterType.superheavyWeapons = 0;
        m_dropshipType.name = "dropship";
        m_dropshipType.soldiers = 8;
        m_dropshipType.grid[Airplane::kBayLayoutCount] = 4;
        m_dropshipType.grid[Airplane::kBayLayoutCount + 1] = 2;
        GameShell& shell = GetGameShell();
        m_savedConfig = shell.config;
        // The state in which a notice can be served. A dialog left open holds back the next one,
        // so tests that serve twice set dialogOpen to false in between.
        shell.game.ready = true;
        shell.dialogOpen = false;
        shell.game.timeLocked = false;
        m_bar->SetFlags(m_bar->GetFlags() | KW50::TWindow::kFlagShownBits);
        // Fighter() names this weapon in its superheavy slot. It is allocated here and deleted in
        // TearDown with the rest of the campaign's weapon list.
        auto* lance = new AircraftWeapon;
        lance->name = "AV.Lance";
        lance->weaponClass = AircraftWeapon::kSuperheavy;
        shell.game.aircraftWeapons.push_back(lance);
        SetAutoresolveWinChance(&RecordedWinChance);
    }
    void TearDown() override
    {
        GameShell& shell = GetGameShell();
        SetAutoresolveWinChance(nullptr);
        // Both records hold pointers to flights, so they are reset before the flights themselves
        // are cleared.
        pendingCombat() = PendingCombat();
        pendingEngagement() = PendingEngagement();
        shell.game.flightControl.flights.clear();
        // A craft's destructor leaves the registry alone while a load is under way, which a test may leave
        // flagged: the test's craft leave it here, or a later campaign's save would write freed craft.
        for (Airplane* craft : m_craft)
        {
            AirplaneRegistry().Unregister(craft->id, craft);
            delete craft;
        }
        for (Soldier* soldier : m_homeless)
            delete soldier;
        for (AircraftWeapon* weapon : shell.game.aircraftWeapons)
            delete weapon;
        shell.game.aircraftWeapons.clear();
        shell.engagements.clear();
        shell.airCombats.clear();
        shell.survivedCrashes.clear();
        // The survivors are pointers to soldiers that the bases list, so the record is emptied
        // before the bases are deleted.
        survivedCrash() = SurvivedCrash();
        for (Base* base : shell.game.corporation.bases)
            delete base;
        shell.game.corporation.bases.clear();
        shell.game.corporation.fallenSoldiers.clear();
        shell.config = m_savedConfig;
        shell.dialogOpen = false;
        shell.notifyAircraftId = 0;
        // Left on, this global would send the engagements of later tests straight to the air
        // combats, with no engage dialog to check.
        g_airCombatTest = false;
        ShellScriptTest::TearDown();
    }

    // Builds a craft that m_craft owns until TearDown deletes it or ServeCrash drops it from the
    // list. The craft is unregistered under the id its constructor gave it before the id changes,
    // since otherwise the old entry would go on pointing to it.
    Airplane* Craft(AircraftType& type, const KW50::TVec2& at)
    {
        m_craft.push_back(new Airplane(type, nullptr, 0.0f, 1.0f));
        Airplane* craft = m_craft.back();
        AirplaneRegistry().Unregister(craft->id, craft);
        // The craft is already in the list here, so the first one gets 91000 + 1 = 91001. Once
        // ServeCrash has removed the latest craft, the next one takes the same id again.
        craft->id = kFirstCraftId + static_cast<int32_t>(m_craft.size());
        AirplaneRegistry().Register(craft->id, craft);
        craft->typeName = type.name;
        craft->position = at;
        return craft;
    }
    // A UFO in its own flight, with an escort when asked.
    Airplane* Ufo(bool escorted = false)
    {
        Airplane* ufo = Craft(m_ufoType, KW50::TVec2(300.0f, 200.0f));
        ufo->callsign = "UFO-07";
        ufo->image = "ufo_small";
        GetGameShell().game.flightControl.AddMissionFlight(ufo->position, ufo, nullptr);
        // The escort starts at its leader's position and joins that flight, so it takes the second
        // UFO slot of the engage dialog.
        if (escorted)
            GetGameShell().game.flightControl.JoinSquadron(ufo, Craft(m_ufoType, ufo->position));
        return ufo;
    }
    // A player's fighter of the base "Home" in its own flight; with a superheavy slot, loaded or not.
    Airplane* Fighter(bool superheavy = false, int32_t ammo = 0)
    {
        Airplane* fighter = Craft(m_fighterType, KW50::TVec2(310.0f, 200.0f));
        fighter->SetName("Home");
        if (superheavy)
        {
            // The slot is set on the craft and not on the shared type, so one test can have
            // fighters with and without it. With ammo 0 the slot names its weapon but has nothing
            // to fire.
            fighter->superheavyWeapons = 1;
            fighter->weaponNames = {"AV.Lance"};
            fighter->slotAmmo[0] = ammo;
        }
        GetGameShell().game.flightControl.AddMissionFlight(fighter->position, fighter, nullptr);
        return fighter;
    }

    // A dropship of the base (by name) with soldiers aboard, each with the hit points given; the base, when
    // it exists, lists the dropship and the soldiers.
    Airplane* Dropship(const char* baseName, std::initializer_list<int32_t> hitPoints)
    {
        // Unlike the other two helpers, this one puts the craft in no flight: a crash is reported
        // for the craft alone.
        Airplane* dropship = Craft(m_dropshipType, KW50::TVec2(310.0f, 200.0f));
        dropship->SetName(baseName);
        dropship->soldierSeats = m_dropshipType.soldiers;
        Base* base = GetGameShell().game.corporation.FindBase(baseName);
        if (base)
            base->airplanes.push_back(dropship);
        for (const int32_t points : hitPoints)
        {
            auto* soldier = new Soldier;
            soldier->resilience = 50;
            // A value of 0 puts a soldier aboard who has already fallen, which the crash tests use
            // to see him left out of the survivors.
            soldier->recoveringHitPoints = points;
            if (base)
                base->soldiers.push_back(soldier);
            else
                m_homeless.push_back(soldier);
            EXPECT_TRUE(dropship->AddSoldier(soldier));
            // As boarding in the base names it.
            soldier->aircraftName = dropship->GetName();
        }
        return dropship;
    }
    Base& AddBase(const char* name)
    {
        auto* base = new Base(name);
        GetGameShell().game.corporation.bases.push_back(base);
        return *base;
    }
    // The odds of a crash at sea (the test has no Earth view), with a lost dropship deleted.
    static void SeaCrashOdds(int32_t death, int32_t wounded, int32_t harmless)
    {
        // The three numbers need not add up to 100: the tests also use 0, 0, 1 and 0, 0, 0, and
        // both bring the living home unhurt. TearDown puts the whole configuration back.
        GameConfig& config = GetGameShell().config;
        config.airplaneRecovery = false;
        config.dropshipCrashSeaDeath = death;
        config.dropshipCrashSeaWounded = wounded;
        config.dropshipCrashSeaHarmless = harmless;
    }
    // Serves the crash; the dropship is gone afterwards.
    void ServeCrash(Airplane* dropship)
    {
        // Needs at least one base in the campaign, because without one the dropship is not
        // deleted. After the serve the pointer is only compared, never followed, and it has to
        // leave m_craft, or TearDown would delete the craft a second time.
        NotifySurvivedCrash(*dropship);
        ServeNotifications(GetGameShell());
        std::erase(m_craft, dropship);
    }

    int32_t Order(Airplane* craft) { return GetGameShell().game.flightControl.GetFlight(craft).order; }

    AircraftType m_ufoType;
    AircraftType m_fighterType;
    AircraftType m_dropshipType;
    std::vector<Airplane*> m_craft;
    // Soldiers of a dropship whose base is gone; freed by the test.
    std::vector<Soldier*> m_homeless;
    GameConfig m_savedConfig;
    // The aircraft find their weapons and bases through the current campaign.
    ScopedCurrentGame m_current{GetGameShell().game};
};

TEST_F(InterceptionFlowTest, APairQueuedTwiceInEitherOrderKeepsOneEngagementAndAUfoOneAirCombat)
{
    GameShell& shell = GetGameShell();
    Airplane* ufo = Ufo();
    Airplane* fighter = Fighter();
    Airplane* second = Fighter();
    // The second call changes only the flag and the third swaps the two craft, yet both count as
    // the pair already queued.
    QueueInterception(*fighter, *ufo, false);
    QueueInterception(*fighter, *ufo, true);
    QueueInterception(*ufo, *fighter, false);
    EXPECT_EQ(shell.engagements.size(), 1u);

    // An air combat is kept once for each UFO: the second fighter's request is dropped, so the
    // first fighter and his region 2 stay and region 4 is never stored.
    QueueAirCombat(*fighter, *ufo, 2);
    QueueAirCombat(*second, *ufo, 4);
    ASSERT_EQ(shell.airCombats.size(), 1u);
    EXPECT_EQ(shell.airCombats[0].aircraftId, fighter->id);
    EXPECT_EQ(shell.airCombats[0].region, 2);

    // With the engagements emptied, only the air combat still waiting for this pair can keep the
    // next call from adding one, so the check does not rest on the duplicate rule tested above.
    shell.engagements.clear();
    QueueInterception(*fighter, *ufo, true);
    EXPECT_TRUE(shell.engagements.empty()) << "the alien side's attack on a pair already fighting";
}

TEST_F(InterceptionFlowTest, TheEngageDialogShowsBothFlightsAndWaitsForItsAnswer)
{
    GameShell& shell = GetGameShell();
    Airplane* ufo = Ufo(true);
    Airplane* fighter = Fighter();
    QueueInterception(*fighter, *ufo, false);
    ServeNotifications(shell);

    ASSERT_EQ(ShownCount(), 1);
    EXPECT_EQ(Shown(1, "script"), "engage.lua");
    // The title, the text and the auto-resolve text begin with '#', while slot entries such as
    // "Escort 1" do not.
    EXPECT_EQ(Shown(1, "interceptTitle"), "#Meet UFO-07");
    // The test gives the flight no name of its own, so the expected one is read back from the
    // flight control.
    const std::string squadron = GetGameShell().game.flightControl.GetFlight(fighter).name.CStr();
    EXPECT_EQ(Shown(1, "interceptText"), "#UFO-07 by " + squadron);
    EXPECT_EQ(Shown(1, "icp1N"), fighter->GetDisplayName().CStr());
    EXPECT_EQ(Shown(1, "icp1H"), fighter->GetFuelText(true).CStr());
    EXPECT_EQ(Shown(1, "icp2N"), "") << "a missing member leaves its slot empty";
    EXPECT_EQ(Shown(1, "icp2H"), "");
    EXPECT_EQ(Shown(1, "ufo1N"), "Main");
    // Escorts are numbered from 1 but start in the second slot, because the first belongs to the
    // main craft.
    EXPECT_EQ(Shown(1, "ufo2N"), "Escort 1");
    EXPECT_EQ(Shown(1, "ufo2T"), "Scout");
    EXPECT_EQ(Shown(1, "ufo1I"), "ufo_small");
    EXPECT_EQ(Shown(1, "ufo3N"), "");
    EXPECT_EQ(Shown(1, "overSea"), "true");
    EXPECT_EQ(Shown(1, "canEngage"), "true");
    EXPECT_EQ(Shown(1, "canAutoresolve"), "true");
    // Agrees with the text above, which came from ENGAGE.TEXT ("by") and not from the air
    // superiority pattern ("attacks").
    EXPECT_EQ(Shown(1, "airSuperiority"), "false");
    EXPECT_EQ(Shown(1, "autoresolveText"), "#Chance 73");
    // The record points to the flight objects themselves, so they have to stay in place while the
    // dialog is open.
    EXPECT_EQ(pendingEngagement().playerFlight, &GetGameShell().game.flightControl.GetFlight(fighter));
    EXPECT_EQ(pendingEngagement().ufoFlight, &GetGameShell().game.flightControl.GetFlight(ufo));
    EXPECT_TRUE(shell.dialogOpen);
    EXPECT_TRUE(shell.game.timeLocked);
    EXPECT_EQ(shell.engagements.size(), 1u) << "the answer removes it";

    // The engagement is still queued, so this serve would show it a second time if the open dialog
    // did not hold it back.
    ServeNotifications(shell);
    EXPECT_EQ(ShownCount(), 1) << "one dialog at a time";
}

TEST_F(InterceptionFlowTest, ALandedOrGoneUfoSendsTheInterceptorHomeWithoutADialog)
{
    GameShell& shell = GetGameShell();
    Airplane* landed = Ufo();
    // This order alone makes the difference: the two craft otherwise stand as in the tests that do
    // open a dialog. The engagement is used up all the same, and the fighter's flight is told to
    // return.
    GetGameShell().game.flightControl.GetFlight(landed).order = FlightControl::kOrderLanded;
    Airplane* fighter = Fighter();
    QueueInterception(*fighter, *landed, false);
    ServeNotifications(shell);
    EXPECT_EQ(ShownCount(), 0);
    EXPECT_TRUE(shell.engagements.empty());
    EXPECT_EQ(Order(fighter), FlightControl::kOrderReturnHome);
    EXPECT_FALSE(shell.dialogOpen);
}

TEST_F(InterceptionFlowTest, EachAnswerOfTheEngageDialogActsOnTheFrontEngagement)
{
    struct Case
    {
        int32_t choice;
        int32_t order;
        bool shadowing;
        bool engageOverRegion;
        size_t airCombats;
        bool autoresolve;
    };
    // The order a new mission flight has, expected wherever an answer leaves the flight's order
    // alone.
    const int32_t start = FlightControl::kOrderHold;
    // Both shadow answers set the order to fly and the shadowing flag, and the over-region one
    // sets engageOverRegion as well. The value 7 is none of the choices: the dialog closes, but
    // the engagement stays queued and the flight is untouched.
    const Case cases[] = {
        {kEngageChoiceEngage, start, false, false, 1, false},
        {kEngageChoiceShadow, FlightControl::kOrderFly, true, false, 0, false},
        {kEngageChoiceBreakOff, FlightControl::kOrderReturnHome, false, false, 0, false},
        {kEngageChoiceShadowOverRegion, FlightControl::kOrderFly, true, true, 0, false},
        {kEngageChoiceAutoresolve, start, false, false, 0, true},
        {7, start, false, false, 0, false},
    };
    GameShell& shell = GetGameShell();
    MoveClockOn();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.choice);
        Airplane* ufo = Ufo();
        Airplane* fighter = Fighter();
        // The first row leaves an air combat behind, and the counts in the table start from none.
        shell.airCombats.clear();
        QueueInterception(*fighter, *ufo, false);
        ServeNotifications(shell);
        // Taken after the engage dialog has been shown, so that a further dialog opened by the
        // answer itself counts as one more. Only auto-resolve opens one.
        const int32_t shown = ShownCount();
        EngageDialogClosed(shell, c.choice);

        EXPECT_EQ(shell.engagements.empty(), c.choice != 7);
        EXPECT_EQ(Order(fighter), c.order);
        EXPECT_EQ(shell.game.flightControl.GetFlight(fighter).shadowing, c.shadowing);
        EXPECT_EQ(shell.game.flightControl.GetFlight(fighter).engageOverRegion, c.engageOverRegion);
        ASSERT_EQ(shell.airCombats.size(), c.airCombats);
        if (c.airCombats > 0)
        {
            EXPECT_EQ(shell.airCombats[0].ufoId, ufo->id);
            EXPECT_EQ(shell.airCombats[0].region, -1) << "no Earth view: at sea";
        }
        EXPECT_EQ(ShownCount(), shown + (c.autoresolve ? 1 : 0));
        EXPECT_EQ(shell.dialogOpen, c.autoresolve);
        // True after breaking off and false after each other answer, so the value must not carry
        // over into the row that follows.
        EXPECT_EQ(shell.dialogAux, c.choice == kEngageChoiceBreakOff);
        if (c.autoresolve)
        {
            EXPECT_EQ(shell.notifyAircraftId, fighter->id);
        }
        // The auto-resolve row leaves its dialog open, which would hold back the engage dialog of
        // the row after it.
        shell.engagements.clear();
        shell.dialogOpen = false;
    }
}

TEST_F(InterceptionFlowTest, AnAnswerWithNoEngagementWaitingDoesNothing)
{
    GameShell& shell = GetGameShell();
    // Set by hand to show that, with an empty queue, the call ends before it touches even the
    // dialog state.
    shell.dialogOpen = true;
    EngageDialogClosed(shell, kEngageChoiceEngage);
    EXPECT_TRUE(shell.dialogOpen);
    EXPECT_TRUE(shell.airCombats.empty());
}

TEST_F(InterceptionFlowTest, InTheAirCombatTestModeAnEngagementGoesStraightToTheAirCombats)
{
    GameShell& shell = GetGameShell();
    g_airCombatTest = true;
    Airplane* ufo = Ufo();
    Airplane* fighter = Fighter();
    // Nothing is served here: with the test mode on, queueing the interception is enough to put
    // the pair among the air combats.
    QueueInterception(*fighter, *ufo, false);
    EXPECT_TRUE(shell.engagements.empty());
    ASSERT_EQ(shell.airCombats.size(), 1u);
    EXPECT_EQ(shell.airCombats[0].aircraftId, fighter->id);
}

TEST_F(InterceptionFlowTest, AnAirCombatGoesToTheAutoresolveDialogOnlyWithALoadedSuperheavyWeapon)
{
    struct Case
    {
        bool superheavy;
        int32_t ammo;
        const char* script;
    };
    // The middle row is the edge case: a superheavy slot with 0 rounds counts as no weapon and
    // still leads to the air-combat screen, while 2 rounds lead to the auto-resolve dialog.
    const Case cases[] = {
        {false, 0, "aircombat.lua"}, {true, 0, "aircombat.lua"}, {true, 2, "autoresolvedialog.lua"}};
    GameShell& shell = GetGameShell();
    int32_t shown = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        Airplane* ufo = Ufo();
        Airplane* fighter = Fighter(c.superheavy, c.ammo);
        // Each case starts with the bar shown and no dialog open, so that the screen of one case
        // cannot keep the next from being served.
        m_bar->SetFlags(m_bar->GetFlags() | KW50::TWindow::kFlagShownBits);
        shell.dialogOpen = false;
        QueueAirCombat(*fighter, *ufo, 3);
        ServeNotifications(shell);

        // The record of shown scripts grows over the cases, so the expected count goes up by one
        // each time. The assertion evaluates its arguments once, which makes the increment inside
        // it sound.
        ASSERT_EQ(ShownCount(), ++shown);
        EXPECT_EQ(Shown(shown, "script"), c.script);
        // An engagement stays queued until it is answered, but an air combat leaves its queue as
        // soon as it is served. From then on pendingCombat carries the two flights and the region,
        // on either path.
        EXPECT_TRUE(shell.airCombats.empty());
        EXPECT_EQ(pendingCombat().playerFlight, &shell.game.flightControl.GetFlight(fighter));
        EXPECT_EQ(pendingCombat().ufoFlight, &shell.game.flightControl.GetFlight(ufo));
        EXPECT_EQ(pendingCombat().regionIndex, 3);
        const bool autoresolve = c.ammo > 0;
        EXPECT_EQ(shell.dialogOpen, autoresolve);
        EXPECT_EQ(pendingEngagement().airStrike, autoresolve);
        pendingEngagement() = PendingEngagement();
    }
}

// A dialog whose script is not there (a mod without it) opens nothing, so that no dialog that can never
// close holds the notices and the campaign's clock.
TEST_F(InterceptionFlowTest, WithoutItsDialogScriptAMeetingOrACrashLeavesNoDialogOpenAndTimeRunning)
{
    GameShell& shell = GetGameShell();
    // Adding the same names again with no data takes away the stubs that SetUp put there. The
    // air-combat script keeps its stub.
    for (const char* script :
         {"scripts/engage.lua", "scripts/autoresolvedialog.lua", "scripts/survivecrash.lua"})
        KW50::AddMemoryFile(script, nullptr, 0);
    shell.missingNoticeScripts.clear();
    AddBase("Home");
    SeaCrashOdds(0, 0, 100);
    const std::function<void()> serves[] = {
        [&]
        {
            QueueInterception(*Fighter(), *Ufo(), false);
            ServeNotifications(shell);
        },
        [&]
        {
            // The 2 rounds steer this combat to the auto-resolve dialog, whose script is gone. An
            // unarmed fighter would open aircombat.lua, which is still there, and the count of 0
            // would fail.
            QueueAirCombat(*Fighter(true, 2), *Ufo(), 3);
            ServeNotifications(shell);
        },
        [&] { ServeCrash(Dropship("Home", {40})); },
    };
    for (const std::function<void()>& serve : serves)
    {
        serve();
        EXPECT_EQ(ShownCount(), 0);
        EXPECT_FALSE(shell.dialogOpen);
        EXPECT_FALSE(shell.game.timeLocked);
    }
    EXPECT_TRUE(shell.engagements.empty()) << "an engagement nobody can answer is passed over";
    EXPECT_EQ(shell.game.corporation.bases.front()->soldiers.size(), 1u)
        << "the survivor is home all the same";
}

TEST_F(InterceptionFlowTest, ACrashWithoutDeathsOrWoundsBringsEveryLivingSoldierHomeUnhurt)
{
    struct Case
    {
        int32_t death;
        int32_t wounded;
        int32_t harmless;
    };
    GameShell& shell = GetGameShell();
    Base& home = AddBase("Home");
    // In the second case no outcome has any weight, and it must end like the harmless one. The
    // records of both rounds add up, so the second round expects two shown dialogs.
    for (const Case& c : {Case{0, 0, 100}, Case{0, 0, 0}})
    {
        SCOPED_TRACE(c.harmless);
        SeaCrashOdds(c.death, c.wounded, c.harmless);
        shell.dialogOpen = false;
        // Clears out the survivors of the round before, so that the base lists just the new crew.
        // The fallen soldier has already been taken off this list by the serve and is not deleted
        // here again.
        for (Soldier* soldier : home.soldiers)
            delete soldier;
        home.soldiers.clear();
        Airplane* dropship = Dropship("Home", {40, 25, 0});
        // Copied now because the crash deletes the dropship, after which its id can no longer be
        // read through the pointer.
        const int32_t dropshipId = dropship->id;
        // A copy made before the serve shortens the base's list. Afterwards only the entry of a
        // survivor, crew[0], is compared.
        const std::vector<Soldier*> crew = home.soldiers;
        ServeCrash(dropship);

        ASSERT_EQ(ShownCount(), c.harmless == 0 ? 2 : 1);
        EXPECT_EQ(Shown(ShownCount(), "script"), "survivecrash.lua");
        EXPECT_EQ(Shown(ShownCount(), "continent"), "-1");
        EXPECT_TRUE(shell.dialogOpen);
        EXPECT_EQ(AirplaneRegistry().Find(dropshipId), nullptr) << "lost without recovery";
        EXPECT_EQ(survivedCrash().dropship, nullptr);
        ASSERT_EQ(survivedCrash().survivors.size(), 2u);
        EXPECT_EQ(survivedCrash().survivors[0]->recoveringHitPoints, 40);
        EXPECT_EQ(survivedCrash().survivors[1]->recoveringHitPoints, 25);
        ASSERT_EQ(home.soldiers.size(), 2u)
            << "listed once; the one already fallen is remembered and removed";
        EXPECT_EQ(home.soldiers[0], crew[0]);
        // Boarding had put the dropship's name here, and coming home has to clear it, or the
        // soldier would still count as aboard a lost craft.
        EXPECT_TRUE(home.soldiers[0]->aircraftName.IsEmpty());
        EXPECT_TRUE(shell.survivedCrashes.empty());
    }
}

TEST_F(InterceptionFlowTest, TheFallenOfACrashAreRemovedAndTheWoundedKeepAtLeastOneHitPoint)
{
    GameShell& shell = GetGameShell();
    SeaCrashOdds(100, 0, 0);
    Base& home = AddBase("Home");
    ServeCrash(Dropship("Home", {40, 30}));
    EXPECT_TRUE(survivedCrash().survivors.empty());
    EXPECT_TRUE(home.soldiers.empty());

    // If the first crash's dialog were still open, the second crash would not be served.
    shell.dialogOpen = false;
    SeaCrashOdds(0, 100, 0);
    ServeCrash(Dropship("Home", {40}));
    ASSERT_EQ(survivedCrash().survivors.size(), 1u);
    // No seed is set, so only the bounds are checked: at least 1 point and no more than the 40 he
    // boarded with.
    EXPECT_GE(survivedCrash().survivors[0]->recoveringHitPoints, 1);
    EXPECT_LE(survivedCrash().survivors[0]->recoveringHitPoints, 40);
}

TEST_F(InterceptionFlowTest, TheSurvivorsOfADropshipWhoseBaseIsGoneGoToTheFirstBaseOrAreLostWithoutOne)
{
    GameShell& shell = GetGameShell();
    SeaCrashOdds(0, 0, 1);
    Airplane* stray = Dropship("Gone", {30});
    const int32_t strayId = stray->id;
    // ServeCrash is not used here: with no base the dropship is kept, and dropping it from m_craft
    // would leave nobody to delete it. The crash record is used up even so, which is why the crash
    // is reported again below.
    NotifySurvivedCrash(*stray);
    ServeNotifications(shell);
    EXPECT_EQ(ShownCount(), 0) << "no base left";
    EXPECT_TRUE(shell.survivedCrashes.empty());
    EXPECT_EQ(AirplaneRegistry().Find(strayId), stray);

    // Neither name is the dropship's "Gone", and two bases are needed to show that the first in
    // the list is the one taken.
    Base& first = AddBase("First");
    AddBase("Second");
    ServeCrash(stray);
    ASSERT_EQ(first.soldiers.size(), 1u);
    EXPECT_EQ(first.soldiers[0], m_homeless[0]);
    // The soldier is listed by the base "First" now, so he leaves the test's own list, or TearDown
    // would delete him while that base still points to him.
    m_homeless.clear();
    EXPECT_EQ(AirplaneRegistry().Find(strayId), nullptr);
    EXPECT_EQ(ShownCount(), 1);
}

} // namespace
} // namespace InterceptionFlowTestFile
} // namespace Skarvelans
