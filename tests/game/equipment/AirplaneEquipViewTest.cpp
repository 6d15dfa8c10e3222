/*
 * Checks the aircraft screen from the outside: its list, texts, pictures and button states, and
 * what scrapping and renaming do to the base. A test usually prepares the base, opens the screen,
 * acts on it through script functions or the view's own methods, and reads the widgets back. Craft
 * still to come appear as rows construction_0, construction_1 and so on, backed by display copies
 * that the view keeps apart from the base and the registry. The screen opens in the interceptors
 * mode unless a craft of interest says otherwise.
 */
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/SaveFile.h"
#include "game/shell/Autosave.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "tests/game/equipment/AirplaneEquipFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace Skarvelans
{
namespace AirplaneEquipViewTestFile
{
namespace
{

using KW50::str;

// Buttons that act on the selected craft or move between craft. They are all off on the purchase
// row, while a craft in production leaves nextsoldierbutton on.
constexpr const char* kCraftButtons[] = {"prevsoldierbutton", "nextsoldierbutton", "soldierdismissbutton",
                                         "relocatebutton"};

TEST_F(AirplaneEquipTest, ThePurchaseRowShowsNoCraftAndEveryCraftButtonIsOff)
{
    AddCraft("airplane.human.lancer", "Kite");
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Rows(*view), (std::vector<std::string>{"Kite", "empty"}));
    EXPECT_EQ(Selected(*view), "Kite");
    EXPECT_EQ(Text(*view, "vehiclename"), "Kite");

    Select(*view, "empty");
    EXPECT_EQ(Text(*view, "vehiclename"), "");
    EXPECT_EQ(Right(*view, "fuellevel"), "");
    EXPECT_EQ(Picture(*view), "uitextures/transparent.png");
    for (const char* name : kCraftButtons)
        EXPECT_FALSE(Enabled(ViewChild(*view, name))) << name;
    EXPECT_FALSE(Visible(ViewChild(*view, "vehiclecallsign")));
    EXPECT_EQ(view->GetSelectedAirplane(), nullptr);
}

// H = 24 (W k + R) / E for the k-th unit still to make, U = 24 W / E; the picture's stage follows H / U.
TEST_F(AirplaneEquipTest, ACraftInProductionShowsItsHoursAndBuildingStageAndCannotBeScrapped)
{
    struct Case
    {
        int32_t engineers;
        float work;
        const char* row;
        const char* status;
        const char* picture;
    };
    // With W = 10, two engineers and R = 5 give 24 * 5 / 2 = 60 for the first unit and 24 * 15 / 2
    // = 180 for the second. U is 120, so H / U is 0.5 and 1.5, the middle and the first stage.
    // Four engineers and R = 1 give 6 of 60, or 0.1, the last stage.
    const Case cases[] = {
        {2, 5.0f, "construction_0", "Ready in 60 h", "_construct2.png"},
        {2, 5.0f, "construction_1", "Ready in 180 h", "_construct1.png"},
        {4, 1.0f, "construction_0", "Ready in 6 h", "_construct3.png"},
        // Without engineers the unit never finishes: it stays in production.
        {0, 5.0f, "construction_0", "Ready in never h", "_construct1.png"},
        {0, 0.0f, "construction_0", "Ready in never h", "_construct1.png"},
    };
    for (const Case& c : cases)
    {
        m_base->projects.clear();
        AddOrder("airplane.human.lancer", 2, c.engineers, 10, c.work);
        AirplaneEquipView* view = OpenScreen();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(Rows(*view), (std::vector<std::string>{"construction_0", "construction_1", "empty"}));
        Select(*view, c.row);
        EXPECT_EQ(Text(*view, "percentComplete"), c.status) << c.row << " " << c.engineers;
        EXPECT_EQ(Picture(*view), std::string(kStagedPicture) + c.picture) << c.row << " " << c.engineers;
        for (const char* name : {"soldierdismissbutton", "relocatebutton"})
            EXPECT_FALSE(Enabled(ViewChild(*view, name))) << name;
        EXPECT_TRUE(Enabled(ViewChild(*view, "nextsoldierbutton")));
        EXPECT_FALSE(Visible(ViewChild(*view, "vehiclecallsign")));
        m_manager->DoPopModal(ManagementBar::kDialogName);
        Pump();
    }
}

TEST_F(AirplaneEquipTest, ACraftOnItsWayShowsItsArrivalHalfTransparent)
{
    AddCraft("airplane.human.lancer", "Kite");
    // 290 minutes are 4.83 hours and show as 5, not cut to 4.
    AddDelivery("airplane.human.lancer", 5 * 60.0f - 10.0f);
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Rows(*view), (std::vector<std::string>{"Kite", "construction_0", "empty"}));
    const auto* picture = dynamic_cast<const NonUniformScaledImage*>(ViewChild(*view, "bigimage"));
    ASSERT_NE(picture, nullptr);
    EXPECT_FLOAT_EQ(picture->GetTint().a, 1.0f);

    Select(*view, "construction_0");
    EXPECT_EQ(Text(*view, "percentComplete"), "Arrives in 5 h");
    // A craft on its way is finished, so the picture has no building stage.
    EXPECT_EQ(Picture(*view), std::string(kStagedPicture) + ".png");
    EXPECT_FLOAT_EQ(picture->GetTint().a, 0.5f);
    EXPECT_FALSE(Enabled(ViewChild(*view, "soldierdismissbutton")));
    EXPECT_EQ(view->GetSelectedAirplane(), nullptr) << "a display copy is no craft of the base";
}

TEST_F(AirplaneEquipTest, TheLevelsShowFuelClampedHullAsComputedAndAmmunitionAlwaysFull)
{
    struct Case
    {
        float fuel;
        float hull;
        const char* fuelText;
        const char* hullText;
    };
    // Fuel counts against the range of 1000 and the hull against 200 hit points. Fuel of -50 would
    // be -5 % and is held at 0, 333 gives 33.3 and shows 33, and a hull of 1 is 0.5 % and shows 0.
    const Case cases[] = {
        {1000.0f, 200.0f, "100 %", "100 %"},
        {-50.0f, 100.0f, "0 %", "50 %"},
        {333.0f, 1.0f, "33 %", "0 %"},
    };
    Airplane* craft = AddCraft("airplane.human.lancer", "Kite");
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    for (const Case& c : cases)
    {
        craft->fuel = c.fuel;
        craft->hull = c.hull;
        // The fields were changed behind the view's back, so it is told to show the craft again.
        view->ShowAirplane(craft);
        EXPECT_EQ(Right(*view, "fuellevel"), c.fuelText) << c.fuel;
        EXPECT_EQ(Right(*view, "health"), c.hullText) << c.hull;
        EXPECT_EQ(Right(*view, "ammolevel"), "100 %");
    }
    EXPECT_EQ(Right(*view, "statrange"), "1000 km");
}

// The aircraft table gives weights in tonnes, and the screen shows them so with the bundled texts.
TEST_F(AirplaneEquipTest, TheWeightShowsInTonnes)
{
    AddFile("strings.xml", ReadWholeFile(RepositoryPath("assets/strings.xml").string()).value_or(""));
    ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("strings.xml"));
    Airplane* craft = AddCraft("airplane.human.lancer", "Kite");
    craft->weight = 14.0f;
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    view->ShowAirplane(craft);
    EXPECT_EQ(Right(*view, "statweight"), "14 t");
}

TEST_F(AirplaneEquipTest, ABaseWithoutHangarsSaysSoAndOffersNoPurchase)
{
    // Without a hangar place the purchase row goes too, so the list has no rows at all.
    m_base->hangarSpace = 0;
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Visible(ViewChild(*view, "noVehicles")));
    EXPECT_FALSE(Visible(ViewChild(*view, "planespanel")));
    EXPECT_FALSE(Visible(ViewChild(*view, "statpanel")));
    EXPECT_TRUE(Rows(*view).empty());
}

TEST_F(AirplaneEquipTest, TheModesSplitInterceptorsFromTroopCarriers)
{
    AddCraft("airplane.human.lancer", "Kite");
    // Here "Barge" is only a callsign; the craft is of the carrack type, which has seats and so
    // belongs to the dropships.
    AddCraft("airplane.human.carrack", "Barge");
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Rows(*view), (std::vector<std::string>{"Kite", "empty"}));
    Lua("OnDropshipsPressed()");
    EXPECT_EQ(Rows(*view), (std::vector<std::string>{"Barge", "empty"}));
    EXPECT_FALSE(view->IsInterceptorsMode());
    Lua("OnInterceptorsPressed()");
    EXPECT_EQ(Rows(*view), (std::vector<std::string>{"Kite", "empty"}));
}

TEST_F(AirplaneEquipTest, TheCraftOfInterestOpensInItsModeAndIsConsumed)
{
    AddCraft("airplane.human.lancer", "Kite");
    AddCraft("airplane.human.carrack", "Barge");
    AddCraft("airplane.human.carrack", "Hulk");
    // The script variable is set before the screen opens, which reads it. Hulk is the second
    // carrack, so neither the default mode nor the first row would select it.
    Lua("airplaneOfInterest = 'Hulk'");
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->IsInterceptorsMode());
    EXPECT_EQ(Selected(*view), "Hulk");
    EXPECT_EQ(Text(*view, "vehiclename"), "Hulk");
    Lua("gProbe = airplaneOfInterest");
    EXPECT_EQ(Probe(), "");
}

TEST_F(AirplaneEquipTest, ARowNameFindsABaseCraftOrADisplayCopyWithinTheCopiesOnly)
{
    Airplane* kite = AddCraft("airplane.human.lancer", "Kite");
    AddDelivery("airplane.human.lancer", 600.0f);
    AddDelivery("airplane.human.carrack", 600.0f);
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    // The copies cover both modes, though the list shows only the interceptor's; the indexes used
    // below need two of them.
    ASSERT_EQ(view->GetProvisionalAirplanes().size(), 2u);
    // A row name that is no craft's is read as a number behind the underscore, whatever stands
    // before it, hence "x_1". The number must lie within the copies: 2 is past the end, -1 before
    // the start and 99999999999 too big for 32 bits, while missing digits or a trailing letter
    // make no number.
    const std::map<std::string, const Airplane*> cases = {
        {"Kite", kite},
        {"construction_0", view->GetProvisionalAirplanes()[0].get()},
        {"construction_1", view->GetProvisionalAirplanes()[1].get()},
        {"x_1", view->GetProvisionalAirplanes()[1].get()},
        {"construction_2", nullptr},
        {"construction_-1", nullptr},
        {"construction_", nullptr},
        {"construction_1x", nullptr},
        {"construction_99999999999", nullptr},
        {"empty", nullptr},
        {"", nullptr},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(view->FindAirplaneForRow(str(name.c_str())), expected) << name;
}

TEST_F(AirplaneEquipTest, PreviousAndNextWrapOverTheCraftAndPassThePurchaseRow)
{
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(Rows(*view), std::vector<std::string>{"empty"});
    Lua("OnNextVehiclePressed(); OnPrevVehiclePressed()");
    EXPECT_EQ(Selected(*view), "") << "with only the purchase row nothing is chosen";
    // The list was built for an empty base, so the screen is closed before the craft are added and
    // opened anew.
    m_manager->DoPopModal(ManagementBar::kDialogName);
    Pump();

    AddCraft("airplane.human.lancer", "Kite");
    AddCraft("airplane.human.lancer", "Wren");
    view = OpenScreen();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(Rows(*view), (std::vector<std::string>{"Kite", "Wren", "empty"}));
    // The steps build on each other, starting at Kite, the row chosen on opening. Next from Wren
    // skips "empty" and wraps to Kite, and previous from Kite wraps to Wren.
    const std::vector<std::pair<const char*, const char*>> steps = {
        {"OnNextVehiclePressed()", "Wren"},
        {"OnNextVehiclePressed()", "Kite"},
        {"OnPrevVehiclePressed()", "Wren"},
    };
    for (const auto& [call, expected] : steps)
    {
        Lua(call);
        EXPECT_EQ(Selected(*view), expected) << call;
        EXPECT_EQ(Text(*view, "vehiclename"), expected) << call;
    }
}

TEST_F(AirplaneEquipTest, ScrappingRefundsTheItemPriceExceptForTheLancer)
{
    // The refund is the full item price, so the carrack brings the funds from 1000 to 901000. The
    // lancer also has a price, 600000, but brings nothing.
    const std::vector<std::pair<const char*, int32_t>> cases = {
        {"airplane.human.lancer", 0},
        {"airplane.human.carrack", kCarrackPrice},
    };
    for (const auto& [type, refund] : cases)
    {
        Airplane* craft = AddCraft(type, "Scrap");
        GetGameShell().game.corporation.funds = 1000;
        AirplaneEquipView* view = OpenScreen();
        ASSERT_NE(view, nullptr);
        // A carrier is not in the list of the mode the screen opens in, so the mode is changed
        // first.
        if (craft->soldierSeats > 0)
            Lua("OnDropshipsPressed()");
        ASSERT_EQ(view->GetSelectedAirplane(), craft) << type;
        // Answers the question directly, without opening it. The craft is gone afterwards, and its
        // pointer is not used again.
        view->OnDecommissionConfirmed(str(AirplaneEquipView::kDecommissionLabel), true);
        EXPECT_EQ(GetGameShell().game.corporation.funds, 1000 + refund) << type;
        EXPECT_TRUE(m_base->airplanes.empty()) << type;
        EXPECT_EQ(Rows(*view), std::vector<std::string>{"empty"}) << type;
        m_manager->DoPopModal(ManagementBar::kDialogName);
        Pump();
    }
}

// The callsign is the player's own text: it reaches the question as typed and the script as a value.
TEST_F(AirplaneEquipTest, ACraftWhoseCallsignHoldsScriptSyntaxIsScrappedThroughTheQuestion)
{
    Soldier* ada = new Soldier;
    ada->name = "Ada";
    m_base->soldiers.push_back(ada);
    // The quotes, the closing brackets and the dashes could end a Lua string or start a comment if
    // the callsign were pasted into script source.
    const char* callsign = "a\"b]]c')--";
    Airplane* craft = AddCraft("airplane.human.carrack", callsign);
    ada->aircraftName = craft->GetName();
    ASSERT_TRUE(craft->AddSoldier(ada));
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    Lua("OnDropshipsPressed()");
    ASSERT_EQ(view->GetSelectedAirplane(), craft);
    EXPECT_EQ(Text(*view, "vehiclename"), callsign);
    // The log may hold lines of earlier steps, so only what the scrapping adds to it is searched.
    const std::string logBefore = ReadWholeFile(KW50::GetLogPath().CStr()).value_or("");

    Lua("OnDecommissionVehiclePressed()");
    Pump();
    const auto* message = dynamic_cast<const KW50::TText*>(FindInTopModal("confirmmessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(std::string(message->GetText().CStr()), std::string("Scrap ") + callsign + "?");
    Lua("OnConfirmButton(true)");
    Pump();

    EXPECT_TRUE(m_base->airplanes.empty());
    EXPECT_EQ(ada->aircraftName, str()) << "the crew stays at the base, unassigned";
    const std::string logAfter = ReadWholeFile(KW50::GetLogPath().CStr()).value_or("");
    // substr throws when the start lies past the end, so a log that did not grow gives an empty
    // text instead.
    const std::string added = logAfter.size() > logBefore.size() ? logAfter.substr(logBefore.size()) : "";
    EXPECT_EQ(added.find("DoLuaString"), std::string::npos) << added;
    EXPECT_EQ(added.find("error"), std::string::npos) << added;
}

TEST_F(AirplaneEquipTest, AFlyingCraftIsNotScrappedAndTheRefusalIsQueued)
{
    Airplane* craft = AddCraft("airplane.human.lancer", "Kite");
    FlightControl& flights = GetGameShell().game.flightControl;
    flights.AddMissionFlight(KW50::TVec2(10.0f, 10.0f), craft, nullptr);
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    Lua("OnDecommissionVehiclePressed()");
    Pump();
    EXPECT_EQ(FindInTopModal("confirmmessage"), nullptr);
    ASSERT_EQ(GetGameShell().messageBoxQueue.size(), 1u);
    EXPECT_EQ(GetGameShell().messageBoxQueue[0].text, str("It flies"));
    EXPECT_EQ(m_base->airplanes.size(), 1u);
    // The flight refers to the craft, so it ends before the fixture takes the base down.
    flights.RemoveFlightOf(craft);
}

TEST_F(AirplaneEquipTest, ACallsignAnotherRowAnswersToIsRefusedAndTheOldNameStays)
{
    AddCraft("airplane.human.lancer", "Kite");
    Airplane* wren = AddCraft("airplane.human.lancer", "Wren");
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    Select(*view, "Wren");
    // Rows are found by name, so a callsign must not equal another craft's or one of the names the
    // screen uses itself. construction_0 is refused although no display copy exists at the moment.
    for (const char* taken : {"Kite", "empty", "unassigned", "construction_0"})
    {
        view->OnCallsignEntered(str(taken));
        EXPECT_EQ(wren->callsign, str("Wren")) << taken;
    }
    EXPECT_EQ(Rows(*view), (std::vector<std::string>{"Kite", "Wren", "empty"}));
    view->OnCallsignEntered(str("Heron"));
    EXPECT_EQ(wren->callsign, str("Heron"));
    EXPECT_EQ(Rows(*view), (std::vector<std::string>{"Kite", "Heron", "empty"}));
    EXPECT_EQ(Selected(*view), "Heron");
    EXPECT_EQ(Text(*view, "vehiclename"), "Heron");
}

TEST_F(AirplaneEquipTest, ARenamedDropshipKeepsItsCrewAboard)
{
    Airplane* barge = AddCraft("airplane.human.carrack");
    // Kept from before the renaming, because the soldiers hold the craft's name and GetName would
    // later give the new one.
    const str oldKey = barge->GetName();
    std::vector<Soldier*> crew;
    for (const char* name : {"Ada", "Bo"})
    {
        auto* soldier = new Soldier;
        soldier->name = name;
        soldier->aircraftName = oldKey;
        m_base->soldiers.push_back(soldier);
        ASSERT_TRUE(barge->AddSoldier(soldier));
        crew.push_back(soldier);
    }
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    Lua("OnDropshipsPressed()");
    ASSERT_EQ(view->GetSelectedAirplane(), barge);
    view->OnCallsignEntered(str("Ark"));
    // The names must change with the craft: a soldier still holding the old one would match no
    // craft of the base.
    for (const Soldier* soldier : crew)
        EXPECT_EQ(soldier->aircraftName, str("Ark")) << soldier->name.CStr();
    EXPECT_EQ(m_base->CountUnassignedSoldiers(), 0);
    EXPECT_EQ(m_base->FindAirplane(str("Ark")), barge);
}

// A save walks the registry: the display copies must never be in it.
TEST_F(AirplaneEquipTest, RefreshesLeaveTheRegistryAndTheRunningNumberAsTheyWere)
{
    AddCraft("airplane.human.lancer", "Kite");
    AddDelivery("airplane.human.lancer", 600.0f);
    AddOrder("airplane.human.carrack", 2, 1, 10, 5.0f);
    // A copy, not a reference, taken before the screen opens, so that changes to the registry show
    // up.
    const std::map<int32_t, Airplane*> before = AirplaneRegistry().GetEntries();
    const int32_t nextId = GetGameShell().game.corporation.nextId;
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 10; ++i)
        view->RefreshAirplaneList(i % 2 == 0);
    // One delivery and an order of two units make three. Ten refreshes replace the copies and do
    // not add to them.
    EXPECT_EQ(view->GetProvisionalAirplanes().size(), 3u);
    EXPECT_EQ(AirplaneRegistry().GetEntries(), before);
    EXPECT_EQ(GetGameShell().game.corporation.nextId, nextId);

    std::vector<const Airplane*> written;
    SaveFile file;
    file.OpenMemoryForWriting();
    // The callback notes which craft a save would visit instead of writing them.
    WriteRegisteredObjects(file, AirplaneRegistry(), [&](SaveFile&, const Airplane& airplane) {
        written.push_back(&airplane);
    });
    EXPECT_EQ(written, std::vector<const Airplane*>(m_base->airplanes.begin(), m_base->airplanes.end()));
}

// The autosave reaches the campaign from any screen, this one too, while it holds its display copies.
TEST_F(AirplaneEquipTest, AnAutosaveTakenWhileTheScreenShowsCraftToComeLoadsTheBasesCraftOnly)
{
    Game& game = GetGameShell().game;
    AddCraft("airplane.human.lancer", "Kite");
    AddDelivery("airplane.human.lancer", 600.0f);
    AddOrder("airplane.human.carrack", 2, 1, 10, 5.0f);
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetProvisionalAirplanes().size(), 3u);
    // The flag is set for the autosave and put back right after the load, before the check of the
    // load can leave the test.
    const bool wasReady = game.ready;
    game.ready = true;
    ASSERT_TRUE(Autosave(game));
    // The screen shows craft that the load frees, so it closes first.
    m_manager->DoPopModal(ManagementBar::kDialogName);
    Pump();

    // The load frees the campaign's bases and craft: the fixture hands its base over.
    for (std::unique_ptr<Base>& base : m_bases)
        static_cast<void>(base.release());
    // Only empty pointers are left by now, so clearing deletes no base.
    m_bases.clear();
    const bool loaded = game.Load(str("Autosave1.sav"));
    game.ready = wasReady;
    ASSERT_TRUE(loaded);
    ASSERT_EQ(game.corporation.bases.size(), 1u);
    Base* skerry = game.corporation.bases.front();
    std::vector<std::string> craft;
    for (const Airplane* airplane : skerry->airplanes)
        craft.emplace_back(airplane->GetName().CStr());
    EXPECT_EQ(craft, std::vector<std::string>{"Kite"});
    std::vector<const Airplane*> registered;
    // The registry must hold the loaded objects themselves, with no display copy or old craft left
    // in it.
    for (const auto& entry : AirplaneRegistry().GetEntries())
        registered.push_back(entry.second);
    EXPECT_EQ(registered, std::vector<const Airplane*>(skerry->airplanes.begin(), skerry->airplanes.end()));

    // The loaded base goes back to the fixture, which lets it go with the test.
    m_bases.emplace_back(skerry);
    for (Airplane* airplane : skerry->airplanes)
        delete airplane;
    skerry->airplanes.clear();
    // The old base was freed by the load, and TearDown works on m_base.
    m_base = skerry;
}

TEST_F(AirplaneEquipTest, TheScreenFunctionsDoNothingOnceTheScreenIsGone)
{
    AddCraft("airplane.human.lancer", "Kite");
    ASSERT_NE(OpenScreen(), nullptr);
    m_manager->DoPopModal(ManagementBar::kDialogName);
    Pump();
    // The functions stay defined in the script after the view is gone, and a call must find no
    // screen and change nothing.
    Lua("OnNextVehiclePressed(); OnPrevVehiclePressed(); OnDecommissionVehiclePressed(); "
        "OnChangeVehicleCallsign(); OnInterceptorsPressed(); OnDropshipsPressed(); ScrollTroops(true)");
    EXPECT_EQ(m_base->airplanes.size(), 1u);
}

} // namespace
} // namespace AirplaneEquipViewTestFile
} // namespace Skarvelans
