/*
 * Tests the equipment screen as a whole: what it shows with and without a soldier, how the player
 * moves through the list, renaming and dismissing, and how it behaves during a battle. The tests
 * share one fixture, which supplies the base, the windows and the clock value s_now. Outside a
 * battle the soldiers come from the base; in a battle the globals EquipInGroundCombat,
 * combatCarrier and SoldierToEquip decide who is listed and who is shown. Windows open and close
 * through queued work, so Pump has to run before the result can be checked.
 */
#include "engine/foundation/TPlatformEvent.h"
#include "game/model/BaseRecords.h"
#include "game/model/BoardingEntry.h"
#include "game/model/Vehicle.h"
#include "game/equipment/WeaponSlot.h"
#include "game/shell/GroundCombatHandOver.h"
#include "game/widgets/InventoryContainer.h"
#include "game/geoscape/GetModTexture.h"
#include "game/widgets/ComboBox.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "tests/game/equipment/SoldierEquipFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Skarvelans
{
namespace SoldierEquipViewTestFile
{
namespace
{

using KW50::str;
using KW50::TWindow;

// An empty base must still open the screen. Controls for the kit and for stepping through soldiers
// stay disabled, the figure and its captions are hidden, and the weight and time texts read zero
// instead of staying blank.
TEST_F(SoldierEquipTest, WithoutASoldierTheKitAndTheNavigationAreDisabledAndTheFigureHidden)
{
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetSelectedSoldier(), nullptr);
    for (const char* name : {"primary", "secondary", "backpack", "belt", "armourcombo", "prevsoldierbutton",
                             "nextsoldierbutton", "soldierdismissbutton", "relocatebutton"})
        EXPECT_FALSE(Enabled(ViewChild(*view, name))) << name;
    for (const char* name : {"soldierimage", "soldiername", "soldierarmour", "soldierface", "primweaponframe",
                             "weaponselect", "callsignedit"})
        EXPECT_FALSE(Visible(ViewChild(*view, name))) << name;
    EXPECT_TRUE(Visible(ViewChild(*view, "noVehicles")));
    EXPECT_EQ(Text(*view, "carriedweightText"), "0 KG");
    EXPECT_EQ(Text(*view, "apafterpenText"), "0 TU");
}

// A soldier on his way is still one of the base's soldiers, and the transfer refers to the same
// object. He gets no row in the list, yet BuildUI can show him by his index, 1.
TEST_F(SoldierEquipTest, ASoldierInTransferShowsHisArrivalWithoutEquipmentFrames)
{
    AddSoldier("Present");
    Soldier* coming = AddSoldier("Coming");
    Transfer transfer;
    transfer.soldiers.push_back(coming);
    // 5 * 60 minutes, which the screen must show as "Arrives in 5 h".
    transfer.minutesLeft = 5 * 60.0f;
    m_base->transfers.push_back(transfer);
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Rows(*view), std::vector<std::string>{"0"}) << "a soldier on his way is not listed";
    EXPECT_TRUE(Visible(ViewChild(*view, "belt")));

    view->BuildUI(1);
    EXPECT_TRUE(Visible(ViewChild(*view, "percentComplete")));
    EXPECT_EQ(Text(*view, "percentComplete"), "Arrives in 5 h");
    for (const char* name : {"belt", "backpack", "primweaponframe", "secondaryweaponframe", "armourcombo",
                             "weaponselect"})
        EXPECT_FALSE(Visible(ViewChild(*view, name))) << name;
    EXPECT_TRUE(Visible(ViewChild(*view, "soldiername")));
    EXPECT_FALSE(Visible(ViewChild(*view, "noVehicles")));
}

// Ada and Bo belong to the craft but are still in transfer, so it has nobody to list. The
// unassigned group is empty as well, because the wounded soldier is not listed there. The screen
// must settle on that empty group with no soldier selected.
TEST_F(SoldierEquipTest, ABaseWhoseSoldiersAreAllOnTheirWayOpensWithAnEmptyList)
{
    // The first soldier heals outside any aircraft: the list falls back to the unassigned once and stops.
    AddSoldier("Wounded")->recoveringHitPoints = 10;
    Airplane* craft = AddAircraft("Tern", 8);
    Transfer transfer;
    for (const char* name : {"Ada", "Bo"})
        transfer.soldiers.push_back(AddSoldier(name, craft->GetName().CStr()));
    transfer.minutesLeft = 600.0f;
    m_base->transfers.push_back(transfer);

    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetSelectedSoldier(), nullptr);
    EXPECT_TRUE(Visible(ViewChild(*view, "noVehicles")));
    EXPECT_EQ(view->GetAssignmentFilter(), str(SoldierEquipView::kUnassigned));
    EXPECT_TRUE(Rows(*view).empty());
}

// The list is the craft's six seats: rows 0 to 2 are soldiers, and the free seats four to six
// carry the negative names -4 to -6. Stepping must wrap between the first and last soldier without
// landing on a free seat.
TEST_F(SoldierEquipTest, PreviousOnTheFirstRowWrapsToTheLastSoldierPastTheFreeSeats)
{
    Airplane* craft = AddAircraft("Tern", 6);
    for (const char* name : {"Ada", "Bo", "Cy"})
        AddSoldier(name, craft->GetName().CStr());
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Rows(*view), (std::vector<std::string>{"0", "1", "2", "-4", "-5", "-6"}));
    ASSERT_EQ(view->GetSelectedSoldierIndex(), 0);

    view->OnPrevSoldierPressed();
    EXPECT_EQ(view->GetSelectedSoldierIndex(), 2);
    view->OnNextSoldierPressed();
    EXPECT_EQ(view->GetSelectedSoldierIndex(), 0) << "next from the last soldier skips the free seats";
    // The Down key does the same as the next button.
    EXPECT_TRUE(view->OnKeyDown(static_cast<int8_t>(KW50::kKeyDown), 0));
    EXPECT_EQ(view->GetSelectedSoldierIndex(), 1);
}

// A wheel notch switches the soldier and starts a pause during which further notches are refused.
// The clock is moved by hand through s_now, so the test does not wait.
TEST_F(SoldierEquipTest, TwoWheelNotchesWithinHalfASecondSwitchTheSoldierOnce)
{
    for (const char* name : {"Ada", "Bo", "Cy"})
        AddSoldier(name);
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetSelectedSoldierIndex(), 0);
    const KW50::TPoint outside(1, 1);

    EXPECT_TRUE(view->OnMouseEvent(outside, KW50::kButtonWheelBackward));
    s_now += 200;
    EXPECT_FALSE(view->OnMouseEvent(outside, KW50::kButtonWheelBackward));
    EXPECT_EQ(view->GetSelectedSoldierIndex(), 1);
    // This notch comes 600 ms after the accepted one but 400 ms after the refused one. That it is
    // accepted shows that a refused notch does not start the pause again.
    s_now += 400;
    EXPECT_TRUE(view->OnMouseEvent(outside, KW50::kButtonWheelForward));
    EXPECT_EQ(view->GetSelectedSoldierIndex(), 0);

    // The counter's turn does not stall the wheel.
    s_now = INT32_MAX - 100;
    EXPECT_TRUE(view->OnMouseEvent(outside, KW50::kButtonWheelBackward));
    // The counter has run past its largest value and continues from its smallest. From INT32_MAX -
    // 100 to INT32_MIN + 500 is 601 ms, longer than the pause, although comparing the two values
    // directly would put the second far earlier.
    s_now = INT32_MIN + 500;
    EXPECT_TRUE(view->OnMouseEvent(outside, KW50::kButtonWheelBackward));
    EXPECT_EQ(view->GetSelectedSoldierIndex(), 2);
}

// Escape has two meanings here, and the open list takes the first one. The key is reported as
// handled both times, so the top dialog is what tells the two apart.
TEST_F(SoldierEquipTest, EscapeWithAnOpenComboListClosesOnlyTheList)
{
    AddSoldier("Ada");
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    Lua("EquipDefenders = 'true'");
    auto* combo = dynamic_cast<ComboBox*>(ViewChild(*view, "armourcombo"));
    ASSERT_NE(combo, nullptr);
    combo->ToggleDropDown();
    ASSERT_NE(ComboBox::GetOpenComboBox(), nullptr);

    EXPECT_TRUE(view->OnKeyDown(static_cast<int8_t>(KW50::kKeyEscape), 0));
    EXPECT_EQ(ComboBox::GetOpenComboBox(), nullptr);
    EXPECT_EQ(TopModal(), ManagementBar::kDialogName) << "the management screen stays";

    EXPECT_TRUE(view->OnKeyDown(static_cast<int8_t>(KW50::kKeyEscape), 0));
    Pump();
    EXPECT_NE(TopModal(), ManagementBar::kDialogName) << "a second Escape leaves the defenders' screen";
}

// While the callsign is being edited the edit field takes the place of the name. Entering it must
// store the callsign, bring the name back and refresh the list row, not just the caption.
TEST_F(SoldierEquipTest, ACommittedCallsignRenamesTheSoldierInTheList)
{
    Soldier* ada = AddSoldier("Ada");
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    view->OnChangeCallsign();
    EXPECT_TRUE(Visible(ViewChild(*view, "callsignedit")));
    EXPECT_FALSE(Visible(ViewChild(*view, "soldiername")));

    view->OnCallsignEntered(str("Gull"));
    EXPECT_EQ(ada->callsign, str("Gull"));
    EXPECT_FALSE(Visible(ViewChild(*view, "callsignedit")));
    const std::string shown = Text(*view, "soldiername");
    EXPECT_NE(shown.find("Gull"), std::string::npos) << shown;
    const ListControl* list = CastToListControl(ViewChild(*view, "soldierlist"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetRows().size(), 1u);
    // Which column holds the name is left open: the callsign may appear in any text cell of the
    // row.
    const auto* row = list->GetRows().front();
    bool listed = false;
    for (const TWindow* cell : row->GetChildren())
        if (const auto* text = dynamic_cast<const KW50::TText*>(cell))
            listed = listed || std::string(text->GetText().CStr()).find("Gull") != std::string::npos;
    EXPECT_TRUE(listed);
}

// The callsign is the player's own text: it reaches the question as typed and the script as a value.
TEST_F(SoldierEquipTest, ADismissedSoldierGoesToTheHirePoolWhateverHisCallsignHolds)
{
    AddSoldier("Ada");
    Soldier* bo = AddSoldier("Bo");
    bo->id = 4242;
    // A quote, a line break, the end of a long bracket and a comment mark would each cut a Lua
    // string short or swallow what follows if the callsign were pasted into script text.
    bo->callsign = "a\"b\n]]c')--";
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    view->SelectSoldierRow(1);
    ASSERT_EQ(view->GetSelectedSoldier(), bo);
    // The log may already hold lines from earlier work, so its contents are kept here and only
    // what is added later is searched. An unreadable log counts as empty.
    const std::string logBefore = ReadWholeFile(KW50::GetLogPath().CStr()).value_or("");

    // The dismissal waits for an answer: this call raises the question, and the soldier leaves
    // after the confirming call further down.
    view->OnDissmissSoldierPressed();
    Pump();
    const auto* message = dynamic_cast<const KW50::TText*>(FindInTopModal("confirmmessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(std::string(message->GetText().CStr()), "Dismiss " + std::string(bo->GetRankedName().CStr()) + "?");
    Lua("OnConfirmButton(true)");
    Pump();

    // The base no longer lists Bo once he is dismissed, so the pointer is handed to the fixture's
    // pool.
    m_pool.emplace_back(bo);
    EXPECT_EQ(std::count(m_base->soldiers.begin(), m_base->soldiers.end(), bo), 0);
    EXPECT_EQ(GetGameShell().game.soldierIds, std::vector<int32_t>{4242});
    EXPECT_EQ(Rows(*view), std::vector<std::string>{"0"});
    const std::string logAfter = ReadWholeFile(KW50::GetLogPath().CStr()).value_or("");
    const std::string added = logAfter.size() > logBefore.size() ? logAfter.substr(logBefore.size()) : "";
    EXPECT_EQ(added.find("DoLuaString"), std::string::npos) << added;
    EXPECT_EQ(added.find("error"), std::string::npos) << added;
}

// A dismissal needs both the matching label and a yes. The first call has the label but a no, the
// second a yes for another question, and neither may touch the base or the hire pool.
TEST_F(SoldierEquipTest, AnAnswerOfNoOrToAnotherQuestionDismissesNobody)
{
    Soldier* ada = AddSoldier("Ada");
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    view->OnDismissConfirmed(str(SoldierEquipView::kDismissLabel), false, 0);
    view->OnDismissConfirmed(str("SomethingElse"), true, 0);
    EXPECT_EQ(m_base->soldiers, std::vector<Soldier*>{ada});
    EXPECT_TRUE(GetGameShell().game.soldierIds.empty());
}

TEST_F(SoldierEquipTest, TheBackgroundLiesBehindTheScreenInTheTroopBayProportions)
{
    // Makes the repository's real screen pictures known under ui_screens/, because the expected
    // height is worked out from one of them.
    KW50::ScanFolder(RepositoryPath("assets/ui_screens").c_str(), "ui_screens/");
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    TWindow* host = view->GetParent();
    ASSERT_NE(host, nullptr);
    ASSERT_GE(host->GetChildren().size(), 2u);
    // The last child is drawn first.
    const auto* background = dynamic_cast<const NonUniformScaledImage*>(host->GetChildren().back());
    ASSERT_NE(background, nullptr) << "the background is drawn first, behind the screen";
    const auto measure = GetModTexture(str("ui_screens/ui_soldierequip/carrack"));
    // The width is used as a divisor below, so a missing or empty picture has to stop the test
    // here.
    ASSERT_TRUE(measure && measure->GetWidth() > 0);
    EXPECT_EQ(background->GetWidth(), host->GetWidth());
    // The picture fills the width of the host and keeps its proportions: a texture 400 wide and
    // 100 high in a host 1000 wide would be 250 high.
    EXPECT_EQ(background->GetHeight(), host->GetWidth() * measure->GetHeight() / measure->GetWidth());
    EXPECT_GT(background->GetHeight(), 0);
}

// BuildUI has to select the armour of the soldier it shows, and the basic armour when index -1
// means that nobody is shown.
TEST_F(SoldierEquipTest, TheArmourListShowsTheShownSoldiersArmour)
{
    Soldier* ada = AddSoldier("Ada");
    ada->carried.armour = std::make_shared<Armour>();
    ada->carried.armour->name = "armour.plated";
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    auto* combo = dynamic_cast<ComboBox*>(ViewChild(*view, "armourcombo"));
    ASSERT_NE(combo, nullptr);
    // The two entries are added by hand, so that the list has something to select for either
    // expected name.
    for (const char* armour : {"armour.basic", "armour.plated"})
        combo->AddItem(str(armour), str(armour), false, false, true);

    view->BuildUI(0);
    EXPECT_EQ(combo->GetSelectedName(), str("armour.plated"));
    view->BuildUI(-1);
    EXPECT_EQ(combo->GetSelectedName(), str("armour.basic"));
}

// In a battle the soldiers come from the carrier: the base's own soldiers and stores in a base defence,
// the passengers of the troop bay (where a vehicle's place holds nobody) and no stores otherwise.
TEST_F(SoldierEquipTest, InABattleTheSoldiersComeFromTheCarrier)
{
    Soldier* ada = AddSoldier("Ada");
    Soldier* bo = AddSoldier("Bo");
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    AircraftType defenceType;
    defenceType.name = kBaseDefenceCraftType;
    Airplane defence(defenceType, m_base, 0.0f, 1.0f);
    AircraftType dropshipType;
    dropshipType.name = "airplane.human.carrack";
    Airplane dropship(dropshipType, nullptr, 0.0f, 1.0f);
    Vehicle tank;
    Soldier cy;
    // The middle place holds a vehicle and no soldier. It still counts as a place, so Bo keeps
    // index 2 and the soldier at index 1 is null.
    dropship.bay = {BoardingEntry{&cy}, BoardingEntry{nullptr, &tank}, BoardingEntry{bo}};

    // Each case names the carrier, whether it counts as a base defence, the base the screen should
    // report and the soldiers expected in order.
    struct Case
    {
        const char* what;
        Airplane* carrier;
        bool defence;
        Base* base;
        std::vector<Soldier*> source;
    };
    const Case cases[] = {
        {"base defence", &defence, true, m_base, {ada, bo}},
        {"dropship", &dropship, false, nullptr, {&cy, nullptr, bo}},
        {"no carrier", nullptr, false, nullptr, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EquipInGroundCombat = true;
        combatCarrier = c.carrier;
        EXPECT_EQ(view->IsBaseDefence(), c.defence);
        EXPECT_EQ(view->GetBase(), c.base);
        ASSERT_EQ(view->GetSoldierCount(), static_cast<int32_t>(c.source.size()));
        for (size_t index = 0; index < c.source.size(); ++index)
            EXPECT_EQ(view->GetSoldierAt(static_cast<int32_t>(index)), c.source[index]) << index;
        // An index one past the end must give null instead of reading beyond the passengers.
        EXPECT_EQ(view->GetSoldierAt(static_cast<int32_t>(c.source.size())), nullptr);

        // The focus soldier is the one shown, found by his place in the source.
        SoldierToEquip = bo;
        EXPECT_EQ(view->GetSelectedSoldier(), bo);
        // Bo is last in both filled sources, so his index is 1 in the base defence and 2 in the
        // dropship. Without a carrier he is still the soldier shown, but has no place and gets -1.
        EXPECT_EQ(view->GetSelectedSoldierIndex(), c.carrier ? static_cast<int32_t>(c.source.size()) - 1 : -1);
        // Every key stays with the inventory and none switches the soldier.
        EXPECT_TRUE(view->OnKeyDown(static_cast<int8_t>(KW50::kKeyDown), 0));
        EXPECT_EQ(view->GetSelectedSoldier(), bo);
        SoldierToEquip = nullptr;
    }
    // The carrier is a local of this test, so the globals must let go of it before it is
    // destroyed.
    EquipInGroundCombat = false;
    combatCarrier = nullptr;
    EXPECT_EQ(view->GetBase(), m_base) << "outside a battle the management screen's base";
}

// The screen made while a battle runs shows the soldier being equipped among the passengers, keeps him,
// lays no picture behind itself and makes the hands and grids follow the battle's rules.
TEST_F(SoldierEquipTest, AScreenMadeInABattleShowsTheSoldierBeingEquippedUnderTheBattlesRules)
{
    // A soldier of the base who is not aboard. The rows checked below must list the two passengers
    // and not him.
    AddSoldier("Home");
    AircraftType dropshipType;
    dropshipType.name = "airplane.human.carrack";
    Airplane dropship(dropshipType, nullptr, 0.0f, 1.0f);
    Soldier ada;
    Soldier bo;
    for (Soldier* soldier : {&ada, &bo})
        soldier->resilience = soldier->initialResilience = soldier->recoveringHitPoints = 50;
    ada.name = "Ada";
    bo.name = "Bo";
    dropship.bay = {BoardingEntry{&ada}, BoardingEntry{&bo}};
    EquipInGroundCombat = true;
    combatCarrier = &dropship;
    // Bo is the second passenger, so keeping him selected cannot be confused with falling back to
    // the first row.
    SoldierToEquip = &bo;

    // The dialog script is run directly while the battle globals are set, because the screen reads
    // them as it is being made.
    ASSERT_TRUE(DisplayDialogScript(str("scripts/sequipview.lua")));
    Pump();
    auto* view = CastToSoldierEquipView(m_manager->GetScreenWindow()->FindChild(str("sequipview"), TWindow::kUnlimitedDepth));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetSelectedSoldier(), &bo) << "the list refill keeps the soldier being equipped";
    EXPECT_EQ(view->GetSelectedSoldierIndex(), 1);
    EXPECT_EQ(Rows(*view), (std::vector<std::string>{"0", "1"}));
    EXPECT_TRUE(Visible(ViewChild(*view, "soldiername")));
    // The last child is drawn first, so the screen itself being last means that nothing lies
    // behind it.
    EXPECT_EQ(view->GetParent()->GetChildren().back(), view) << "no background in a battle";
    for (const char* name : {"primary", "secondary"})
    {
        const WeaponSlot* hand = CastToWeaponSlot(ViewChild(*view, name));
        ASSERT_NE(hand, nullptr);
        EXPECT_FALSE(hand->freeSwapping) << name;
    }
    for (const char* name : {"belt", "backpack"})
    {
        const auto* grid = dynamic_cast<const InventoryContainer*>(ViewChild(*view, name));
        ASSERT_NE(grid, nullptr);
        EXPECT_FALSE(grid->itemDropsLocked) << name;
    }
    // The screen is closed while the local soldiers and their craft still exist, since it refers
    // to them.
    m_manager->DoPopModal(view->FindModalAncestor()->GetName());
    Pump();
}

// The Lua functions can still be called after the window has gone. They find
// CurrentSoldierEquipView empty and have to return without doing anything, so the final call has
// no expectation of its own.
TEST_F(SoldierEquipTest, TheScreenFunctionsDoNothingOnceTheScreenIsGone)
{
    AddSoldier("Ada");
    ASSERT_NE(OpenScreen(), nullptr);
    m_manager->DoPopModal(ManagementBar::kDialogName);
    Pump();
    EXPECT_EQ(CurrentSoldierEquipView, nullptr);
    Lua("OnNextSoldierPressed(); OnDissmissSoldierPressed(); OnWeaponsPressed()");
}

} // namespace
} // namespace SoldierEquipViewTestFile
} // namespace Skarvelans
