#include "game/shell/ServeNotifications.h"

#include "engine/ui/TWindowManager.h"
#include "game/airtraffic/FlightControl.h"
#include "game/basescreens/Vaskpedia.h"
#include "game/geoscape/AddWaypointUI.h"
#include "game/model/AircraftType.h"
#include "game/model/BuildingTech.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/City.h"
#include "game/model/Corporation.h"
#include "game/model/Research.h"
#include "game/model/Vehicle.h"
#include "game/model/Soldier.h"
#include "game/shell/ClearNewsLists.h"
#include "game/shell/DialogCallbacks.h"
#include "game/shell/NotificationFunctions.h"
#include "game/shell/NotifyFlightEvents.h"
#include "game/shell/ShellFlags.h"
#include "tests/game/model/MessageTypeRecorder.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/game/shell/ShellScriptFixture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace ServeNotificationsTestFile
{

namespace
{

// Ufo() hands out 90001, 90002 and so on. Ids from 90050 upwards are used by tests directly,
// either for objects of their own or as ids that must resolve to nothing, so a test must not
// create that many craft.
constexpr int32_t kFirstTestCraftId = 90000;

// Scripts that record the table they were opened with into gShown and stand as a dialog; one opened
// without a table of its own (as a modal screen) records its own path.
constexpr const char* kNoticeScripts[] = {
    "messagebox.lua",         "messageboxlist.lua",      "messagebox_gotobase.lua", "buildingcompletedialog.lua",
    "ufodetecteddialog.lua",  "ufodetecteddialogex.lua", "crashsiteinfo.lua",       "crashsiteinfoex.lua",
    "targetlostdialog.lua",   "terror.lua",              "terrorend.lua",           "baseattack.lua",
    "lowfueldialog.lua",      "goalreacheddialog.lua",   "vaskpedia.lua",           "unlockedmanufactures.lua",
    "begingcconfirm.lua",     "crashsitediscovered.lua", "aerialterrordiscovered.lua",
    "alienbasediscovered.lua", "fundingdialog.lua",      "bankrupt.lua",            "eradicated.lua",
    "interceptdialog.lua",    "unlockedresearches.lua",  "interceptordialog.lua",   "interceptordialogt.lua",
};

// The shell with recording dialog scripts, a few string-table rows, and a UFO type; every queue, the
// campaign's end and the notice target are put back afterwards.
class ServeNotificationsTest : public ShellScriptTest
{
protected:
    // The base fixture comes first, since the files, the string table and m_bar used below belong
    // to the environment it prepares.
    void SetUp() override
    {
        ShellScriptTest::SetUp();
        for (const char* script : kNoticeScripts)
        {
            const std::string path = std::string("scripts/") + script;
            // Each script appends to gShown, so a notice's index is its place in the order of
            // opening, from 1. The check on t[1] catches a gDialogTable left behind by an earlier
            // dialog: without it, a script opened with no table would record its predecessor's
            // path and fields.
            AddFile(path, "gShown = gShown or {}\nlocal t = gDialogTable\nif t == nil or t[1] ~= '" + path +
                              "' then t = { '" + path + "' } end\ngShown[#gShown + 1] = t\n"
                              "MakeDialog { name = 'notice' }\n");
        }
        // Rows exist just for the keys whose text the tests compare. The texts differ from their
        // keys where a test must tell a translated value from a bare key, as with Waypoint and
        // Wegpunkt.
        AddFile("test/notice-strings.xml",
                "<Workbook>\n" + StringRow("BuildingComplete", "%1% at %2%") +
                    StringRow("dialogs.moremessages", "%1% more") + StringRow("ufoaltitude.grounded", "Grounded") +
                    StringRow("ufoheading.steady", "Steady") + StringRow("dialogs.detected", "Seen %1%") +
                    StringRow("None", "None") + StringRow("ufo.small.size", "Small") +
                    StringRow("Lab", "Laboratory") + StringRow("Waypoint", "Wegpunkt") +
                    StringRow("MissionKind.Research", "Studies") + "</Workbook>\n");
        // An assertion, because without these rows the later text comparisons would fail for
        // reasons that have nothing to do with the notices.
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("test/notice-strings.xml"));
        // The type name is also the stem of a string key: ufo.small.size gives "Small" in the size
        // and escort texts.
        m_ufoType.name = "ufo.small";
        // Earlier tests may leave the campaign ended or about to end.
        Game& game = GetGameShell().game;
        game.corporation.bankrupt = false;
        game.continentsLost = 0;
        game.endReason = Game::kCampaignGoesOn;
        game.ready = true;
        GetGameShell().fundingQueue.clear();
        GetGameShell().dialogOpen = false;
        game.timeLocked = false;
        // Several kinds of notice wait while the navigation bar is hidden, so it is shown by
        // default; the test for the hidden bar clears the flag itself.
        m_bar->SetFlags(m_bar->GetFlags() | KW50::TWindow::kFlagShownBits);
    }
    // Order matters here: flights go before the craft they point to, the craft go before the
    // queues and remembered targets are cleared, and the base fixture is torn down last because
    // the steps above it still use the shell.
    void TearDown() override
    {
        GameShell& shell = GetGameShell();
        for (Airplane* craft : m_craft)
        {
            // A test may have removed the flight already or never have made one, so the flight is
            // looked up first.
            if (shell.game.flightControl.HasFlight(craft))
                shell.game.flightControl.RemoveFlightOf(craft);
        }
        // A craft's destructor leaves the registry alone while a load is under way, which a test may leave
        // flagged: the test's craft leave it here, or a later campaign's save would write freed craft.
        for (Airplane* craft : m_craft)
        {
            AirplaneRegistry().Unregister(craft->id, craft);
            delete craft;
        }
        ClearNewsLists(shell);
        shell.notifyX = shell.notifyY = shell.notifyAircraftId = 0;
        shell.notifyBaseName = KW50::str();
        shell.notifyCityName = KW50::str();
        Game& game = shell.game;
        game.corporation.bankrupt = false;
        game.continentsLost = 0;
        game.endReason = Game::kCampaignGoesOn;
        // A global switch that stops sightings from being queued; left on, it would silence each
        // later test that calls NotifyUfoDetected.
        g_airCombatTest = false;
        game.airstrikeAvailable = true;
        game.corporation.funds = 0;
        // An encyclopedia notice served here, whose stand-in script closes at once, leaves its entries
        // waiting; a later campaign's encyclopedia would open on them.
        shell.vaskpediaUnlocks.clear();
        Vaskpedia::ClearPending();
        ShellScriptTest::TearDown();
    }

    // Makes a craft that the fixture owns and that can be found by id in the registry. An altitude
    // of 0 stands for a craft on the ground. The pointer stays valid until TearDown, unless the
    // code under test deletes the craft.
    Airplane* Ufo(float altitude = 1000.0f)
    {
        m_craft.push_back(new Airplane(m_ufoType, nullptr, 0.0f, 1.0f));
        Airplane* ufo = m_craft.back();
        // Ids of the test's own, in place of the one the campaign gave it.
        AirplaneRegistry().Unregister(ufo->id, ufo);
        // The size is read after the push, so the first craft gets 90000 + 1. The registry entry
        // must move along with the id, since notices carry ids and look the craft up again when
        // they are served.
        ufo->id = kFirstTestCraftId + static_cast<int32_t>(m_craft.size());
        AirplaneRegistry().Register(ufo->id, ufo);
        ufo->typeName = "ufo.small";
        ufo->altitude = altitude;
        return ufo;
    }

    // Element 1 of a recorded table is the script path. Check ShownCount first: an index past the
    // end makes Lua index a nil value.
    std::string ShownScript(int32_t index)
    {
        Lua("gProbe = tostring(gShown[" + std::to_string(index) + "][1])");
        return Probe();
    }
    // Closes the open notice as its button would.
    void Close()
    {
        MessageBoxClosed(GetGameShell());
    }

    AircraftType m_ufoType;
    // Owning pointers, deleted in TearDown. A test in which a craft is deleted earlier must take
    // it out of this list, or it would be deleted twice.
    std::vector<Airplane*> m_craft;
};

// At most one notice is open at a time: dialogOpen keeps the second message in its queue until the
// first has been closed, however many frames pass.
TEST_F(ServeNotificationsTest, TwoWaitingNoticesOpenOnTwoFramesWithTimeLockedMeanwhile)
{
    GameShell& shell = GetGameShell();
    MoveClockOn();
    shell.messageBoxQueue.push_back({"first", false});
    shell.messageBoxQueue.push_back({"second", false});
    ServeNotifications(shell);
    ASSERT_EQ(ShownCount(), 1);
    // The leading '#' marks text that is already finished; string-table keys, such as
    // ufoheading.steady in a later test, arrive without it.
    EXPECT_EQ(Shown(1, "messageText"), "#first");
    EXPECT_TRUE(shell.dialogOpen);
    EXPECT_TRUE(shell.game.timeLocked);
    // A further frame with the dialog still open, which must leave the second message where it is.
    ServeNotifications(shell);
    EXPECT_EQ(ShownCount(), 1) << "the second waits while the first is open";
    Close();
    ServeNotifications(shell);
    ASSERT_EQ(ShownCount(), 2);
    EXPECT_EQ(Shown(2, "messageText"), "#second");
}

// A hidden bar holds back the notices about bases but not a UFO sighting. The three base queues
// must keep their entries rather than lose them, so that they can still be shown once the bar is
// back.
TEST_F(ServeNotificationsTest, WithTheNavigationBarHiddenBaseNoticesWaitWhileASightingShows)
{
    GameShell& shell = GetGameShell();
    m_bar->SetFlags(m_bar->GetFlags() & ~KW50::TWindow::kFlagVisible);
    shell.completedBuildings.push_back({"North", "Lab"});
    shell.messageBoxLists.push_back({false, "T", "M", "L", "North"});
    shell.goToBaseMessages.push_back({true, "M", "North", "Stores", "Go"});
    NotifyUfoDetected(*Ufo());
    ServeNotifications(shell);
    ASSERT_EQ(ShownCount(), 1);
    EXPECT_EQ(ShownScript(1), "scripts/ufodetecteddialog.lua");
    EXPECT_EQ(shell.completedBuildings.size(), 1u);
    EXPECT_EQ(shell.messageBoxLists.size(), 1u);
    EXPECT_EQ(shell.goToBaseMessages.size(), 1u);
    Close();
    // With the sighting gone and no dialog open, the hidden bar is the one thing left that can
    // hold the three base notices back.
    ServeNotifications(shell);
    EXPECT_EQ(ShownCount(), 1) << "nothing else may open without the bar";
}

// Finished buildings share one notice. With 20 entries, 16 are written out, each followed by a
// break, and the last line reads "4 more" because 20 - 16 = 4. The message count is then 16 + 1 =
// 17 lines.
TEST_F(ServeNotificationsTest, TwentyFinishedBuildingsListSixteenAndCountTheRest)
{
    GameShell& shell = GetGameShell();
    for (int32_t index = 0; index < 20; ++index)
        shell.completedBuildings.push_back({"North", "Lab"});
    ServeNotifications(shell);
    ASSERT_EQ(ShownCount(), 1);
    const std::string list = Shown(1, "nameText");
    size_t breaks = 0;
    for (size_t found = list.find("<br/>"); found != std::string::npos; found = list.find("<br/>", found + 1))
        ++breaks;
    EXPECT_EQ(breaks, 16u) << list;
    // rfind with position 0 can match only at the start, so this tests for a prefix. The line
    // comes from the row "%1% at %2%" with the translated building name and the base's name.
    EXPECT_EQ(list.rfind("#Laboratory at North", 0), 0u);
    // The 5 skips the length of "<br/>", leaving the text after the last break.
    EXPECT_EQ(list.substr(list.rfind("<br/>") + 5), "4 more");
    EXPECT_EQ(Shown(1, "messageCount"), "17");
    // The whole queue is used up by the one notice, including the four buildings that it counts
    // without naming them.
    EXPECT_TRUE(shell.completedBuildings.empty());
    // The base is remembered on the shell so that the dialog's button can lead there after the
    // queue entry is gone.
    EXPECT_EQ(shell.notifyBaseName, KW50::str("North"));
    EXPECT_FALSE(shell.dialogAux);
}

TEST_F(ServeNotificationsTest, AListNoticeCountsItsLinesAndOffersItsBase)
{
    struct LineCase
    {
        const char* list;
        int32_t lines;
    };
    // The count is 2 plus the breaks that do not open the list: "a<br/>b<br/>c" has two, so 4; in
    // "<br/>a" the single break stands at the start and is not counted, so 2; an empty list also
    // gives 2.
    for (const LineCase& item : {LineCase{"a<br/>b<br/>c", 4}, LineCase{"<br/>a", 2}, LineCase{"", 2}})
        EXPECT_EQ(CountListLines(item.list), item.lines) << item.list;

    GameShell& shell = GetGameShell();
    // The empty last field names no base, and so the button that leads to one is switched off. The
    // leading true ends up in dialogAux.
    shell.messageBoxLists.push_back({true, "Arrivals", "At North", "a<br/>b<br/>c", ""});
    ServeNotifications(shell);
    ASSERT_EQ(ShownCount(), 1);
    EXPECT_EQ(Shown(1, "lineCount"), "4");
    // Shown() compares text, which would hide a number or a boolean passed as a string. Asking Lua
    // for the types makes sure that the script can calculate with lineCount and branch on the
    // flag: the string "false" would count as true.
    Lua("gProbe = type(gShown[1].lineCount) .. type(gShown[1].showGoToBaseBtn)");
    EXPECT_EQ(Probe(), "numberboolean");
    EXPECT_EQ(Shown(1, "showGoToBaseBtn"), "false");
    EXPECT_EQ(Shown(1, "title"), "#Arrivals");
    EXPECT_TRUE(shell.dialogAux);
}

// Escorts are read from the squadron of the UFO's flight, and equal size names are grouped as they
// come: the second Small turns the first entry into "2x Small", and the third is listed on its
// own.
TEST_F(ServeNotificationsTest, ThreeEscortsOfOneTypeCountTheSecondAndListTheThird)
{
    GameShell& shell = GetGameShell();
    Airplane* ufo = Ufo();
    FlightControl& flights = shell.game.flightControl;
    flights.AddMissionFlight(ufo->position, ufo, nullptr);
    // The escorts join the squadron list directly and get no flights of their own, so only the
    // leader has a flight to look up.
    for (int32_t index = 0; index < 3; ++index)
        flights.GetFlight(ufo).squadron.push_back(Ufo());
    NotifyUfoDetected(*ufo);
    ServeNotifications(shell);
    ASSERT_EQ(ShownCount(), 1);
    EXPECT_EQ(Shown(1, "escortText"), "#2x Small, Small");
    EXPECT_EQ(Shown(1, "sizeText"), "#Small");
    EXPECT_EQ(shell.notifyAircraftId, ufo->id);
    // Empties the squadron before TearDown removes the leader's flight and deletes the craft that
    // it lists.
    flights.GetFlight(ufo).squadron.clear();
}

// An identified UFO's mission arrives as a finished text: the string table's name for its kind, or the
// kind name itself when the table has none (never a label that resolves to a missing-string marker).
TEST_F(ServeNotificationsTest, AnIdentifiedUfosMissionIsShownByTheNameOfItsKind)
{
    const struct
    {
        const char* kind;
        const char* shown;
    } cases[] = {{"Research", "#Studies"}, {"Unheard", "#Unheard"}};
    int32_t index = 0;
    for (const auto& c : cases)
    {
        Airplane* ufo = Ufo();
        // The flag selects the extended dialog script, which has a mission field; the other
        // sightings here open ufodetecteddialog.lua.
        ufo->identified = true;
        ufo->missionName = c.kind;
        NotifyUfoDetected(*ufo);
        ServeNotifications(GetGameShell());
        // The number of recorded dialogs grows by one per case, and the raised index then picks
        // the record of the current one.
        ASSERT_EQ(ShownCount(), ++index);
        EXPECT_EQ(ShownScript(index), "scripts/ufodetecteddialogex.lua");
        EXPECT_EQ(Shown(index, "missionText"), c.shown) << c.kind;
        Close();
    }
}

// A grounded UFO gets fixed words for altitude, heading and speed instead of figures. The heading
// is sent as a key while the other texts are sent finished, hence the missing '#'.
TEST_F(ServeNotificationsTest, AGroundedUfoIsShownSteadyOnTheGround)
{
    GameShell& shell = GetGameShell();
    Airplane* ufo = Ufo(0.0f);
    // The coordinates are cut to whole numbers, not rounded: 10.9 becomes 10 and 20.2 becomes 20.
    ufo->position = KW50::TVec2(10.9f, 20.2f);
    NotifyUfoDetected(*ufo);
    ASSERT_EQ(shell.detectedUfos.size(), 1u);
    EXPECT_EQ(shell.detectedUfos[0].x, 10);
    EXPECT_EQ(shell.detectedUfos[0].y, 20);
    ServeNotifications(shell);
    ASSERT_EQ(ShownCount(), 1);
    EXPECT_EQ(Shown(1, "altText"), "#Grounded");
    EXPECT_EQ(Shown(1, "headingText"), "ufoheading.steady");
    EXPECT_EQ(Shown(1, "speedText"), "#Steady");
    EXPECT_EQ(Shown(1, "escortText"), "#None");
}

// The end of the campaign has the lowest rank of the three: the funding report opens first, then
// the message box, and only when both queues are empty does bankruptcy set endReason. Ending
// earlier would hide the news that explains it.
TEST_F(ServeNotificationsTest, BankruptcyWaitsForTheFundingReportAndMessageBoxesThenEndsTheCampaign)
{
    GameShell& shell = GetGameShell();
    Game& game = shell.game;
    game.corporation.bankrupt = true;
    shell.fundingQueue = {"North 10", "Total 10"};
    shell.messageBoxQueue.push_back({"deficit", false});
    ServeNotifications(shell);
    EXPECT_EQ(ShownScript(1), "scripts/fundingdialog.lua");
    // Both lines go into a single report, so one dialog empties the queue.
    EXPECT_TRUE(shell.fundingQueue.empty());
    EXPECT_EQ(game.endReason, Game::kCampaignGoesOn);
    Close();
    ServeNotifications(shell);
    EXPECT_EQ(ShownScript(2), "scripts/messagebox.lua");
    EXPECT_EQ(game.endReason, Game::kCampaignGoesOn);
    Close();
    ServeNotifications(shell);
    EXPECT_EQ(game.endReason, Game::kEndBankrupt);
    EXPECT_EQ(ShownScript(3), "scripts/bankrupt.lua");
}

TEST_F(ServeNotificationsTest, LosingTheDifficultysContinentLimitEndsTheCampaign)
{
    GameShell& shell = GetGameShell();
    Game& game = shell.game;
    // The limit depends on the difficulty. One below it the campaign goes on; the increment
    // further down reaches it exactly, which is already enough to end the campaign.
    game.continentsLost = shell.config.lostContinentsLimit[game.difficulty] - 1;
    ServeNotifications(shell);
    EXPECT_EQ(game.endReason, Game::kCampaignGoesOn);
    ++game.continentsLost;
    ServeNotifications(shell);
    EXPECT_EQ(game.endReason, Game::kEndEradicated);
}

// Queues store ids and names rather than pointers, so what a notice is about can vanish while it
// waits. Such an entry must leave its queue without opening a dialog; if it stayed, it would be
// tried again on each frame.
TEST_F(ServeNotificationsTest, ANoticeWhoseCraftCityOrBaseIsGoneIsDroppedWithoutADialog)
{
    GameShell& shell = GetGameShell();
    Airplane* gone = Ufo();
    const int32_t goneId = gone->id;
    // Taken out of the fixture's list before the delete, so that TearDown does not touch freed
    // memory. The id was copied beforehand because it is still needed below.
    std::erase(m_craft, gone);
    delete gone;
    // A case puts one entry into one queue and then reports that queue's size. The lambdas hold
    // references to locals of this test, so they must not outlive it.
    struct GoneCase
    {
        const char* name;
        std::function<void()> queue;
        std::function<size_t()> left;
    };
    const GoneCase cases[] = {
        {"sighting", [&] { shell.detectedUfos.push_back({0, 0, "U", "", "", "", "", "", goneId, false}); },
         [&] { return shell.detectedUfos.size(); }},
        {"crash site", [&] { shell.crashSites.push_back({"U", "", "", 100, goneId}); },
         [&] { return shell.crashSites.size(); }},
        {"terror", [&] { shell.terrorSites.push_back({"Atlantis"}); }, [&] { return shell.terrorSites.size(); }},
        {"terror end", [&] { shell.terrorEndsFwt.push_back({"Atlantis", 1, 2}); },
         [&] { return shell.terrorEndsFwt.size(); }},
        {"base attack", [&] { shell.baseAttacks.push_back({goneId, "North", {}, 0}); },
         [&] { return shell.baseAttacks.size(); }},
        {"ground combat", [&] { shell.groundCombatRequests.push_back({goneId, goneId, "Research", ""}); },
         [&] { return shell.groundCombatRequests.size(); }},
        {"crash found", [&] { shell.discoveredCrashSites.push_back({goneId}); },
         [&] { return shell.discoveredCrashSites.size(); }},
        {"aerial terror", [&] { shell.aerialTerrorSightings.push_back({goneId, "Oslo"}); },
         [&] { return shell.aerialTerrorSightings.size(); }},
        {"transport", [&] { shell.arrivedTransports.push_back({"Nowhere", {}, {1}, {2}}); },
         [&] { return shell.arrivedTransports.size(); }},
    };
    for (const GoneCase& item : cases)
    {
        SCOPED_TRACE(item.name);
        item.queue();
        ServeNotifications(shell);
        EXPECT_EQ(item.left(), 0u);
        // The count stays at 0 across the whole loop, because gShown is not reset between the
        // cases.
        EXPECT_EQ(ShownCount(), 0);
        EXPECT_FALSE(shell.dialogOpen);
    }
}

TEST_F(ServeNotificationsTest, TextsWithQuotesAndBracketsArriveAsTheyAre)
{
    GameShell& shell = GetGameShell();
    // The text contains a quote, the "]]" that closes a Lua long string, and a statement that
    // would wipe gShown. Pasted into a script as source, it would break or run; handed over as a
    // value, it must come back character for character.
    const char* name = "Base \"X\" ]] gShown = nil --[[";
    shell.messageBoxQueue.push_back({name, false});
    ServeNotifications(shell);
    ASSERT_EQ(ShownCount(), 1);
    EXPECT_EQ(Shown(1, "messageText"), std::string("#") + name);
}

TEST_F(ServeNotificationsTest, TheHeadingKeyFollowsTheHeadingVector)
{
    struct HeadingCase
    {
        float hx;
        float hy;
        const char* key;
    };
    // The vertical part decides first: north or south needs more than a limit that lies between
    // 0.70 and 0.71. Below that hx decides, where 0.5 gives west, while 0 and -0.5 both give east.
    const HeadingCase cases[] = {
        {0.0f, 0.7f, "ufoheading.east"},   {0.0f, -0.7f, "ufoheading.east"}, {0.0f, 0.71f, "ufoheading.north"},
        {0.0f, -0.71f, "ufoheading.south"}, {0.5f, 0.5f, "ufoheading.west"},  {-0.5f, 0.0f, "ufoheading.east"},
    };
    for (const HeadingCase& item : cases)
        EXPECT_EQ(UfoHeadingKey(item.hx, item.hy), KW50::str(item.key)) << item.hx << "," << item.hy;
}

// The switch acts when a sighting is reported, so the queue stays empty and there is nothing for
// ServeNotifications to serve.
TEST_F(ServeNotificationsTest, TheAirCombatSwitchQueuesNoSighting)
{
    g_airCombatTest = true;
    NotifyUfoDetected(*Ufo());
    EXPECT_TRUE(GetGameShell().detectedUfos.empty());
}

// This dialog opens directly, without a queue or ServeNotifications, yet it must set dialogOpen
// and lock time as a served notice does. The table does have a text for the key, "Wegpunkt", so a
// translation made too early would show up here.
TEST_F(ServeNotificationsTest, TheWaypointDialogGetsTheKeyNotItsText)
{
    GameShell& shell = GetGameShell();
    ShowInterceptDialogForWaypoint(30, 40);
    ASSERT_EQ(ShownCount(), 1);
    EXPECT_EQ(ShownScript(1), "scripts/interceptdialog.lua");
    EXPECT_EQ(Shown(1, "targetName"), "Waypoint");
    // The point is kept on the shell, because the craft to send there is chosen later, in the
    // dialog.
    EXPECT_EQ(shell.notifyX, 30);
    EXPECT_EQ(shell.notifyY, 40);
    EXPECT_TRUE(shell.dialogOpen);
    EXPECT_TRUE(shell.game.timeLocked);
    ShowInterceptDialogForCity(nullptr);
    EXPECT_EQ(ShownCount(), 1) << "no city, no dialog";
}

TEST_F(ServeNotificationsTest, AnAirStrikePaysOnlyForAnAlienSiteAndExplainsItselfOnce)
{
    GameShell& shell = GetGameShell();
    Game& game = shell.game;
    ScopedCurrentGame current{game};
    struct StrikeCase
    {
        const char* name;
        const char* ownName;
        int32_t funds;
        size_t messages;
    };
    const StrikeCase cases[] = {
        {"a site of the player's own", "North", 0, 0},
        {"the first strike", "", 250, 1},
        {"a later strike", "", 500, 1},
    };
    for (const StrikeCase& item : cases)
    {
        SCOPED_TRACE(item.name);
        Airplane* site = Ufo(0.0f);
        site->airstrikeValue = 250;
        // A home base name marks the site as the player's own; an empty name makes it an alien
        // site that pays.
        site->homeBase = item.ownName;
        game.flightControl.AddMissionFlight(KW50::TVec2(10.0f, 10.0f), site, nullptr);
        shell.notifyAircraftId = site->id;
        shell.dialogOpen = true;
        AirstrikeUFO(shell);
        EXPECT_FALSE(shell.dialogOpen);
        EXPECT_EQ(shell.notifyAircraftId, 0);
        EXPECT_EQ(game.corporation.funds, item.funds);
        // The queue is not served in this test, so its size tells how many explanations have been
        // queued so far.
        EXPECT_EQ(shell.messageBoxQueue.size(), item.messages);
        // A struck site leaves play and is deleted; the player's own stays where it is.
        const bool struck = item.messages != 0;
        EXPECT_EQ(game.flightControl.HasFlight(site), !struck);
        if (struck)
            m_craft.erase(std::find(m_craft.begin(), m_craft.end(), site));
        else
            game.flightControl.RemoveFlightOf(site);
    }
}

// The target id is used up by the call. A second press with no target left must still close the
// notice, and must not open another intercept dialog.
TEST_F(ServeNotificationsTest, InterceptingTheNoticesUfoAsksWhomToSendAndForgetsTheTarget)
{
    GameShell& shell = GetGameShell();
    Airplane* ufo = Ufo();
    ufo->callsign = "UFO-7";
    shell.notifyAircraftId = ufo->id;
    InterceptUFO(shell);
    ASSERT_EQ(ShownCount(), 1);
    // The dialog names the target by its callsign, not by its type or its id.
    EXPECT_EQ(Shown(1, "targetName"), "UFO-7");
    EXPECT_EQ(shell.notifyAircraftId, 0);
    // Without a base the item has nowhere to go; without a craft there is nothing to send.
    StockItemForFirstBase(shell, "Items.None", 3);
    shell.dialogOpen = true;
    InterceptUFO(shell);
    EXPECT_EQ(ShownCount(), 1);
    EXPECT_FALSE(shell.dialogOpen);
}

TEST_F(ServeNotificationsTest, ADeclinedLandingAndAnInterceptorSentHomeFlyHome)
{
    GameShell& shell = GetGameShell();
    FlightControl& flights = shell.game.flightControl;
    Airplane* dropship = Ufo();
    Airplane* fighter = Ufo();
    flights.AddMissionFlight(dropship->position, dropship, nullptr);
    flights.AddMissionFlight(fighter->position, fighter, nullptr);
    // The first id is the craft that wants to land, the second is its target. Declining must send
    // the first one home and remove the request, or the question would come up again.
    shell.groundCombatRequests.push_back({dropship->id, fighter->id, "Research", ""});
    Lua("OnBeginGCConfirm(false)");
    EXPECT_EQ(flights.GetFlight(dropship).order, FlightControl::kOrderReturnHome);
    EXPECT_TRUE(shell.groundCombatRequests.empty());

    // Going on keeps the pursuit of the target it had; home sends it home.
    Airplane* ufo = Ufo();
    flights.AddMissionFlight(ufo->position, ufo, nullptr);
    flights.GetFlight(fighter).target = ufo;
    // The order starts as hold so that the change to kOrderFly can be seen; the target must
    // survive that change.
    flights.GetFlight(fighter).order = FlightControl::kOrderHold;
    shell.iceptorAircraft = fighter->id;
    Lua("IceptorDialogClosed(1)");
    EXPECT_EQ(flights.GetFlight(fighter).target, ufo);
    EXPECT_EQ(flights.GetFlight(fighter).order, FlightControl::kOrderFly);
    // Each choice must forget the craft, or its status dialog would open again on the next frame,
    // so the id is set anew each time. Choice 3 comes last because the order checked after the
    // loop is the one to return home.
    for (int32_t choice : {4, 3})
    {
        shell.iceptorAircraft = fighter->id;
        Lua("IceptorDialogClosed(" + std::to_string(choice) + ")");
        EXPECT_EQ(shell.iceptorAircraft, 0);
    }
    EXPECT_EQ(flights.GetFlight(fighter).order, FlightControl::kOrderReturnHome);
    flights.RemoveFlightOf(ufo);
}

TEST_F(ServeNotificationsTest, GoingToTheNoticesPlaceFliesThereAndMarksTheWaypoint)
{
    GameShell& shell = GetGameShell();
    FlightControl& flights = shell.game.flightControl;
    Airplane* fighter = Ufo();
    flights.AddMissionFlight(fighter->position, fighter, nullptr);
    KW50::TWindowManager* manager = KW50::GetWindowManager();
    ASSERT_NE(manager, nullptr);
    // Delivers whatever earlier steps have posted, so that the recorder hears only what
    // GoToLocation sends.
    manager->ProcessMessages();
    MessageTypeRecorder posted;
    manager->AddMessageListener(&posted);
    shell.notifyAircraftId = fighter->id;
    shell.notifyX = 300;
    shell.notifyY = 200;
    GoToLocation(shell);
    // Posted messages wait until they are processed, so this has to happen while the recorder is
    // still listening. The recorder lives on the stack and must be removed before the test ends.
    manager->ProcessMessages();
    manager->RemoveMessageListener(&posted);
    // Comparing the whole list also rules out a second waypoint message or one of another type.
    EXPECT_EQ(posted.types, std::vector<int32_t>{AddWaypointUI::kType});
    EXPECT_EQ(flights.GetFlight(fighter).order, FlightControl::kOrderFly);
    flights.RemoveFlightOf(fighter);
}

TEST_F(ServeNotificationsTest, ABaseWithoutDefendersIsLostUnlessItsDefencesWon)
{
    GameShell& shell = GetGameShell();
    Corporation& corporation = shell.game.corporation;
    Airplane* ufo = Ufo();
    // No soldier, or only one aboard a craft of the base in the air: nobody is there to defend it.
    for (bool defended : {true, false})
        for (bool soldierInTheAir : {false, true})
        {
            SCOPED_TRACE(testing::Message() << defended << soldierInTheAir);
            auto* base = new Base(KW50::TPoint(5, 5), "North", "Europe");
            corporation.bases.push_back(base);
            if (soldierInTheAir)
            {
                auto* craft = new Airplane(m_ufoType, base, 0.0f, 1.0f);
                craft->callsign = "Petrel";
                base->airplanes.push_back(craft);
                shell.game.flightControl.AddMissionFlight(KW50::TVec2(5.0f, 5.0f), craft, nullptr);
                auto* soldier = new Soldier();
                soldier->resilience = 100;
                soldier->recoveringHitPoints = 100;
                // The soldier is tied to the craft by its name, so the craft must have its
                // callsign before this line.
                soldier->aircraftName = craft->GetName();
                base->soldiers.push_back(soldier);
            }
            // A fresh attack for each round, since the callback takes the entry off the queue.
            shell.baseAttacks.push_back({ufo->id, "North", {}, 0});
            shell.baseDefended = defended;
            Lua("OnBeginBaseAttack()");
            EXPECT_TRUE(shell.baseAttacks.empty());
            EXPECT_EQ(corporation.FindBase("North") != nullptr, defended);
            // A base that survived is destroyed here, so that the next round's FindBase("North")
            // cannot find the old one.
            if (Base* left = corporation.FindBase("North"))
                corporation.DestroyBase(left);
            // The base is gone by now, so flights of its craft must not be carried into the next
            // round.
            shell.game.flightControl.flights.clear();
        }
    // The last round already leaves this false; setting it again keeps that true if the order of
    // the rounds changes.
    shell.baseDefended = false;
}

// The notice has two conditions, a base and a running clock, and keeps waiting until both hold.
// The test adds them one after the other, so a failure shows which of them was ignored.
TEST_F(ServeNotificationsTest, NewResearchesAreToldOnceABaseStandsAndTimeRuns)
{
    GameShell& shell = GetGameShell();
    Corporation& corporation = shell.game.corporation;
    Research research("Alien alloys", 5, "", "", "", "", "");
    research.isNew = true;
    // The list stores the address of a local variable, so the entry must be popped before the test
    // returns.
    corporation.availableResearches.push_back(&research);
    ServeNotifications(shell);
    EXPECT_EQ(ShownCount(), 0) << "without a base";
    corporation.bases.push_back(new Base(KW50::TPoint(5, 5), "North", "Europe"));
    shell.game.LockTime();
    ServeNotifications(shell);
    EXPECT_EQ(ShownCount(), 0) << "while time is locked";
    shell.game.UnlockTime();
    ServeNotifications(shell);
    ASSERT_EQ(ShownCount(), 1);
    EXPECT_EQ(ShownScript(1), "scripts/unlockedresearches.lua");
    EXPECT_TRUE(shell.dialogAux);
    EXPECT_TRUE(shell.game.timeLocked);
    corporation.availableResearches.pop_back();
    corporation.DestroyBase(corporation.FindBase("North"));
}

TEST_F(ServeNotificationsTest, ANoticeKeepsTimeStoppedWhenWhatStoppedItBeforeLetsGoBeneathIt)
{
    GameShell& shell = GetGameShell();
    Game& game = shell.game;
    MoveClockOn();
    Airplane* ufo = Ufo();
    // The pause menu stops the running clock; the radar's last report opens its notice meanwhile.
    game.UnlockTime();
    ASSERT_FALSE(game.timeLocked);
    game.LockTime();
    shell.detectedUfos.push_back({0, 0, "UFO-1", "", "", "", "", "", ufo->id, false});
    ServeNotifications(shell);
    ASSERT_EQ(ShownCount(), 1);
    ASSERT_TRUE(shell.dialogOpen);

    // The pause menu closes: the notice still holds the clock.
    game.UnlockTime();
    EXPECT_TRUE(game.timeLocked);
    EXPECT_EQ(game.speedFactor, 0.0f);
    // Now the notice's hold is the last one left. If opening the notice over a stopped clock had
    // not added a hold, time would have run on already at the unlock above.
    Close();
    EXPECT_FALSE(game.timeLocked) << "closing the notice lets the clock run";
    EXPECT_GT(game.speedFactor, 0.0f);
}

TEST_F(ServeNotificationsTest, NewBuildingTypesAreToldOnceInOneListThatLeadsToTheFirstBase)
{
    GameShell& shell = GetGameShell();
    Corporation& corporation = shell.game.corporation;
    // The types belong to the shared corporation, so the list is copied here and put back at the
    // end, which also drops the two test types.
    const auto saved = corporation.availableBuildingTypes;
    for (const char* name : {"Radar", "Hangar"})
    {
        auto type = std::make_shared<BuildingTech>();
        type->name = name;
        type->isNew = true;
        corporation.availableBuildingTypes.push_back(type);
    }
    // The first frame must not use up the news: without a base there is nowhere for the notice to
    // lead, and both types must still be marked as new afterwards.
    ServeNotifications(shell);
    EXPECT_EQ(ShownCount(), 0) << "without a base";
    corporation.bases.push_back(new Base(KW50::TPoint(5, 5), "North", "Europe"));
    ServeNotifications(shell);
    ASSERT_EQ(ShownCount(), 1);
    EXPECT_EQ(ShownScript(1), "scripts/messageboxlist.lua");
    // A line per type.
    EXPECT_EQ(Shown(1, "lineCount"), "3") << Shown(1, "list");
    EXPECT_EQ(Shown(1, "baseName"), "North");
    // Showing the list clears the marks of both types, which is why the later frame has nothing
    // more to tell.
    EXPECT_FALSE(corporation.HasPendingBuildingNotices());
    Close();
    ServeNotifications(shell);
    EXPECT_EQ(ShownCount(), 1) << "told once";
    corporation.availableBuildingTypes = saved;
    corporation.DestroyBase(corporation.FindBase("North"));
}

// Goes through three states of iceptorAircraft: a craft flying alone, a member of a squadron, and
// an id that no longer resolves. In each of them the id has to be back at 0 before other notices
// can have their turn.
TEST_F(ServeNotificationsTest, AnAircraftsStatusShowsItsFlightAndForgetsACraftThatIsGone)
{
    GameShell& shell = GetGameShell();
    FlightControl& flights = shell.game.flightControl;
    Airplane* leader = Ufo(1234.9f);
    leader->displayName = "Falcon";
    leader->homeBase = "North";
    // The values are chosen to tell cutting from rounding: 151 / 200 is 75.5% and shows as 75%,
    // 255 / 1000 is 25.5% and shows as 25%, 2100.7 becomes 2100 and 1234.9 becomes 1234.
    leader->maxHull = 200;
    leader->hull = 151.0f;
    leader->currentSpeed = 2100.7f;
    leader->maxFuel = 1000.0f;
    leader->fuel = 255.0f;
    flights.AddMissionFlight(leader->position, leader, nullptr);
    shell.iceptorAircraft = leader->id;
    ServeNotifications(shell);
    ASSERT_EQ(ShownCount(), 1);
    EXPECT_EQ(ShownScript(1), "scripts/interceptordialog.lua");
    const std::pair<const char*, const char*> alone[] = {
        {"nameText", "#Falcon"},     {"typeLabelText", "ICEPTDIALOG.TYPE"}, {"typeText", "ufo.small"},
        {"healthText", "#75%"},      {"baseText", "#North"},                {"speedText", "#2100KM/H"},
        {"altitudeText", "#1234M"},  {"fuelText", "#25%"},                  {"disableControls", "false"},
    };
    for (const auto& [field, value] : alone)
        EXPECT_EQ(Shown(1, field), value) << field;
    // The status is compared with what FlightControl itself reports, so the wording can change
    // without breaking this test.
    EXPECT_EQ(Shown(1, "statusText"), std::string("#") + flights.GetStatusText(leader).CStr());
    EXPECT_FALSE(shell.dialogAux);
    EXPECT_TRUE(shell.game.timeLocked);
    Lua("IceptorDialogClosed(5)");
    EXPECT_EQ(shell.iceptorAircraft, 0);

    // A squadron lists its members under the flight's name; a shadowing flight has the tracking dialog.
    Airplane* wingman = Ufo();
    wingman->displayName = "Kestrel";
    flights.JoinSquadron(leader, wingman);
    flights.GetFlight(leader).name = "Squadron 01";
    flights.GetFlight(leader).shadowing = true;
    wingman->controlsDisabled = true;
    // The wingman is the one selected, yet the name and the list of members come from the leader's
    // flight, with the leader named first. The disabled controls were set on the wingman.
    shell.iceptorAircraft = wingman->id;
    ServeNotifications(shell);
    ASSERT_EQ(ShownCount(), 2);
    EXPECT_EQ(ShownScript(2), "scripts/interceptordialogt.lua");
    EXPECT_EQ(Shown(2, "nameText"), "#Squadron 01");
    EXPECT_EQ(Shown(2, "typeLabelText"), "ICEPTDIALOG.NAMES");
    EXPECT_EQ(Shown(2, "typeText"), "#Falcon, Kestrel");
    EXPECT_EQ(Shown(2, "disableControls"), "true");
    // Set by hand so that closing with choice 4 has something to clear.
    flights.GetFlight(leader).reservedA = 1;
    Lua("IceptorDialogClosed(4)");
    EXPECT_EQ(flights.GetFlight(leader).reservedA, 0) << "the alert is cleared";

    // A craft that is gone is forgotten without a dialog, and the chain goes on at the next frame.
    shell.iceptorAircraft = kFirstTestCraftId + 99;
    ServeNotifications(shell);
    EXPECT_EQ(ShownCount(), 2);
    EXPECT_EQ(shell.iceptorAircraft, 0);
    EXPECT_FALSE(shell.dialogOpen);
}

// Room was kept for two soldiers and two vehicles, but one of each can no longer be found. Those
// that exist move in, and the reserved room drops by the number sent, 2 - 2 = 0, not by the number
// that arrived; otherwise the base would keep places for arrivals that never come.
TEST_F(ServeNotificationsTest, ATransportBringsInWhoeverStillExistsAndGivesUpTheRoomKeptForTheRest)
{
    GameShell& shell = GetGameShell();
    Corporation& corporation = shell.game.corporation;
    auto* base = new Base(KW50::TPoint(40, 30), "North", "Europe");
    corporation.bases.push_back(base);
    base->incomingSoldiers = 2;
    base->incomingVehicles = 2;
    // Soldier and vehicle live on the stack and are registered by hand, since the transport finds
    // them by id.
    Soldier soldier;
    soldier.id = kFirstTestCraftId + 50;
    SoldierRegistry().Register(soldier.id, &soldier);
    Vehicle vehicle;
    vehicle.id = kFirstTestCraftId + 51;
    VehicleRegistry().Register(vehicle.id, &vehicle);
    shell.arrivedTransports.push_back(
        {"North", {}, {soldier.id, kFirstTestCraftId + 60}, {vehicle.id, kFirstTestCraftId + 61}});
    ServeNotifications(shell);
    ASSERT_EQ(ShownCount(), 1);
    EXPECT_EQ(ShownScript(1), "scripts/messagebox.lua");
    EXPECT_EQ(base->soldiers, std::vector<Soldier*>{&soldier});
    EXPECT_EQ(base->vehicles, std::vector<Vehicle*>{&vehicle});
    EXPECT_EQ(base->incomingSoldiers, 0);
    EXPECT_EQ(base->incomingVehicles, 0);
    // The base's position is remembered as the place that the notice refers to.
    EXPECT_EQ(shell.notifyX, 40);
    EXPECT_EQ(shell.notifyY, 30);
    // The base must let go of the stack objects before it is destroyed.
    base->soldiers.clear();
    base->vehicles.clear();
    corporation.DestroyBase(base);
}

// A notice whose dialog script is not there (a mod without it, a screen not bundled yet) is passed over,
// so that the notices behind it and the campaign's clock do not wait for a dialog that never opens.
TEST_F(ServeNotificationsTest, ANoticeWithoutItsDialogScriptIsPassedOverAndTheChainGoesOn)
{
    GameShell& shell = GetGameShell();
    Corporation& corporation = shell.game.corporation;
    for (const char* script : {"scripts/fundingdialog.lua", "scripts/unlockedresearches.lua", "scripts/baseattack.lua"})
        KW50::AddMemoryFile(script, nullptr, 0);
    // Scripts already reported as missing are remembered on the shell. Emptying that memory makes
    // sure that the log line expected below is written in this test.
    shell.missingNoticeScripts.clear();
    MoveClockOn();
    corporation.bases.push_back(new Base(KW50::TPoint(5, 5), "North", "Europe"));
    Research research("Alien alloys", 5, "", "", "", "", "");
    research.isNew = true;
    corporation.availableResearches.push_back(&research);
    Airplane* ufo = Ufo();
    shell.fundingQueue.push_back("March");
    shell.baseAttacks.push_back({ufo->id, "North", {}, 0});
    shell.reachedGoals.push_back({10, 20, "Falcon", 0});
    // Several frames are allowed, because passing over a notice may use up a frame; the goal
    // notice must be open by the third.
    for (int32_t frame = 0; frame < 3; ++frame)
        ServeNotifications(shell);
    ASSERT_EQ(ShownCount(), 1);
    EXPECT_EQ(ShownScript(1), "scripts/goalreacheddialog.lua");
    EXPECT_TRUE(shell.fundingQueue.empty());
    EXPECT_TRUE(shell.baseAttacks.empty()) << "the attack that cannot be shown is not left to block the chain";
    Close();
    EXPECT_FALSE(shell.game.timeLocked);
    // The research could be told now, since a base stands and time runs, so only its missing
    // script keeps it from opening.
    ServeNotifications(shell);
    EXPECT_EQ(ShownCount(), 1) << "the research notice keeps waiting for its dialog";
    EXPECT_EQ(CountInLog("scripts/unlockedresearches.lua"), 1) << "logged once";
    corporation.availableResearches.pop_back();
    corporation.DestroyBase(corporation.FindBase("North"));
}

// The transport's message and the intercept dialog open like any notice: without their script, nothing.
// Opened from a button of another notice, a dialog runs in that button's script: the call that opens it
// returns only once the player has closed it again. Here the dialogs close while they are being opened.
TEST_F(ServeNotificationsTest, ADialogClosedBeforeItsOpeningCallReturnsLeavesNoNoticeOpenAndTimeRunning)
{
    GameShell& shell = GetGameShell();
    Game& game = shell.game;
    MoveClockOn();
    for (const char* script : {"scripts/interceptdialog.lua", "scripts/messagebox.lua", "scripts/vaskpedia.lua"})
        AddFile(script, "MessageBoxClosed()\n");
    shell.missingNoticeScripts.clear();
    game.UnlockTime();
    ASSERT_FALSE(game.timeLocked);

    // The crash-site notice's "Deploy strike team": the notice closes, the intercept dialog opens.
    shell.dialogOpen = true;
    MessageBoxClosed(shell);
    ShowInterceptDialog(Ufo());
    EXPECT_FALSE(shell.dialogOpen) << "the intercept dialog";
    EXPECT_FALSE(game.timeLocked) << "the intercept dialog";

    shell.messageBoxQueue.push_back({"#Hello", false});
    ServeNotifications(shell);
    EXPECT_FALSE(shell.dialogOpen) << "a message box";
    EXPECT_FALSE(game.timeLocked) << "a message box";

    // The entries stay in the encyclopedia's waiting list because this script never reads them;
    // TearDown clears them.
    shell.vaskpediaUnlocks.push_back({"Researches.AlienInvasion", false});
    ServeNotifications(shell);
    EXPECT_FALSE(shell.dialogOpen) << "the encyclopedia";
}

// Both ways of opening are covered: a transport served from its queue and an intercept dialog
// opened directly. Neither may mark a dialog as open or hold the clock when nothing can appear to
// release it.
TEST_F(ServeNotificationsTest, WithoutItsScriptATransportOrInterceptLeavesNoDialogOpenAndTimeRunning)
{
    GameShell& shell = GetGameShell();
    for (const char* script : {"scripts/messagebox.lua", "scripts/interceptdialog.lua"})
        KW50::AddMemoryFile(script, nullptr, 0);
    shell.missingNoticeScripts.clear();
    Corporation& corporation = shell.game.corporation;
    corporation.bases.push_back(new Base(KW50::TPoint(40, 30), "North", "Europe"));
    // The transport is empty but its base exists, so the missing script is what keeps the message
    // from opening; the entry must still leave the queue.
    shell.arrivedTransports.push_back({"North", {}, {}, {}});
    ServeNotifications(shell);
    EXPECT_TRUE(shell.arrivedTransports.empty());
    EXPECT_FALSE(shell.dialogOpen);
    EXPECT_FALSE(shell.game.timeLocked);
    ShowInterceptDialog(Ufo());
    EXPECT_EQ(ShownCount(), 0);
    EXPECT_FALSE(shell.dialogOpen);
    EXPECT_FALSE(shell.game.timeLocked);
    corporation.DestroyBase(corporation.FindBase("North"));
}

} // namespace
} // namespace ServeNotificationsTestFile
} // namespace Skarvelans
