/*
 * Runs the soldiers-leaving dialog from its shipped Lua script over a small turn battle and checks
 * what it lists and what its confirmation does. A test first places soldiers and vehicles on the
 * map, then opens the dialog, then reads the rows, labels and notice back from the window tree.
 * The confirmation tests call the script's function directly and look at the battle window's flags
 * and at whether the debriefing is on screen. The units live in the fixtures, while the battle
 * refers to the added vehicles and the soldier record by plain pointers, so setup and teardown
 * order matters.
 */
#include "game/groundcombat/combatwindow/debrief/SoldiersLeavingDialog.h"

#include "engine/render/TTextGraphic.h"
#include "engine/ui/TText.h"
#include "game/groundcombat/combatwindow/debrief/SoldiersLeavingItem.h"
#include "game/model/Soldier.h"
#include "game/shell/DialogScripts.h"
#include "tests/game/groundcombat/combatwindow/TurnBattleFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace SoldiersLeavingDialogTestFile
{
namespace
{

using KW50::str;
using KW50::TWindow;

constexpr const char* kLeavingScript = "scripts/soldierLeavingDialog.lua";
constexpr KW50::TColor kLeavingRed{1.0f, 0.0f, 0.0f, 1.0f};

// The turn battle with the shipped soldiers-leaving script and its font. The landing zone is the map's
// first two columns; column 5 carries vehicle points only.
class SoldiersLeavingDialogTest : public TurnBattleTest
{
protected:
    // The base fixture goes first because the map and the soldiers changed below come from it.
    void SetUp() override
    {
        TurnBattleTest::SetUp();
        AddFile(kLeavingScript,
                ReadWholeFile(RepositoryPath("assets/scripts/soldierLeavingDialog.lua")).value_or(""));
        AddFile("fonts/skarvelans.mvec",
                ReadWholeFile(RepositoryPath("assets/fonts/skarvelans.mvec")).value_or(""));
        CBattleMap& map = *Window()->battleMap;
        for (int32_t y = 0; y < kMapSize; ++y)
        {
            // GetCell takes level, row, column, whereas a TPoint is column, row: the tile
            // TPoint(1, 6) is the cell GetCell(0, 6, 1).
            for (int32_t x = 0; x < 2; ++x)
                map.GetCell(0, y, x).spawnPoint = 1;
            map.GetCell(0, y, 5).vehicleSpawnPoint = 1;
        }
        // With these values an unhurt label reads "30/40 HP"; a test overrides the hit points
        // where it needs other text.
        for (TestCharacter& soldier : m_soldiers)
        {
            soldier.maxHitPoints = 40;
            soldier.hitPoints = 30;
        }
        m_record.name = "Ida Berg";
        // Only the second soldier gets a record, so the tests cover both naming cases: a soldier
        // with a ranked name and soldiers without a record.
        m_soldiers[1].soldier = &m_record;
    }
    void TearDown() override
    {
        // m_record and m_vehicles are members of this class and are destroyed before the base
        // fixture's own members. The pointers to them are dropped here so that nothing in the base
        // teardown or later can reach a dead object.
        m_soldiers[1].soldier = nullptr;
        m_player.vehicles.clear();
        TurnBattleTest::TearDown();
    }
    // A vehicle of the player's side at the tile of level 0.
    TestVehicle& AddLeavingVehicle(const char* name, int32_t x, int32_t y)
    {
        // Each vehicle has its own allocation, so the returned reference and the pointer in
        // m_player.vehicles stay valid when m_vehicles grows.
        TestVehicle& vehicle =
            *m_vehicles.emplace_back(std::make_unique<TestVehicle>(ICombatObject::kSidePlayer, x, y));
        vehicle.name = name;
        vehicle.maxHitPoints = 120;
        vehicle.hitPoints = 100;
        m_player.vehicles.push_back(&vehicle);
        return vehicle;
    }
    // Gives null when the frame is not on screen or is of another type. EXPECT_TRUE does not stop
    // the test, so callers assert on the result before they go on.
    SoldiersLeavingDialog* OpenLeavingDialog()
    {
        EXPECT_TRUE(DisplayDialogScript(str(kLeavingScript)));
        Pump();
        return dynamic_cast<SoldiersLeavingDialog*>(FindOnScreen("soldierLeavingFrame"));
    }
    ListControl* UnitList() const
    {
        return CastToListControl(FindOnScreen(SoldiersLeavingDialog::kUnitList));
    }
    // Looks one level below the row. A missing label gives "(none)", which keeps it apart from a
    // label whose text is empty.
    static std::string LabelText(const TWindow& row, const char* label)
    {
        const auto* text = dynamic_cast<const KW50::TText*>(row.FindChild(str(label), 1));
        return text ? text->GetText().CStr() : "(none)";
    }
    static bool LabelIsRed(const TWindow& row, const char* label)
    {
        const auto* text = dynamic_cast<const KW50::TText*>(row.FindChild(str(label), 1));
        return text && text->GetGraphic() && text->GetGraphic()->GetColor() == kLeavingRed;
    }
    // Each row as "row name: name text | hit-point text", " red" added when the hit points are red.
    std::vector<std::string> Rows() const
    {
        // A missing list gives the same empty result as a list without rows, so the tests assert
        // first that the dialog opened.
        std::vector<std::string> rows;
        const ListControl* list = UnitList();
        if (!list)
            return rows;
        for (const TWindow* row : list->GetRows())
        {
            rows.push_back(std::string(row->GetName().CStr()) + ": " +
                           LabelText(*row, SoldiersLeavingItem::kNameLabel) + " | " +
                           LabelText(*row, SoldiersLeavingItem::kHitPointsLabel) +
                           (LabelIsRed(*row, SoldiersLeavingItem::kHitPointsLabel) ? " red" : ""));
        }
        return rows;
    }
    // The notice has to exist and carry the visible flag; being in the window tree is not enough.
    bool NobodyOutsideShown() const
    {
        const TWindow* text = FindOnScreen(SoldiersLeavingDialog::kNobodyOutside);
        return text && (text->GetFlags() & TWindow::kFlagVisible) != 0;
    }
    // A failed ASSERT in this helper leaves only the helper; the calling test records the failure
    // and continues.
    void Lua(const std::string& source) { ASSERT_EQ(m_manager->GetScript()->DoLuaString(source.c_str()), 0); }

    Soldier m_record;
    std::vector<std::unique_ptr<TestVehicle>> m_vehicles;
};

// Covers the three placement rules at once. A plain spawn point in column 1 shelters a vehicle
// just as the vehicle point in column 5 does, so Tank A and Tank B are left out, while Tank C at
// (7, 7) stands on neither.
TEST_F(SoldiersLeavingDialogTest, SoldiersThenVehiclesOutsideTheLandingZoneAreListedInRosterOrder)
{
    // Soldiers 1 and 2 stand outside, soldier 3 inside; the first vehicle stands on a cell of the zone
    // without a vehicle point, the second on a vehicle point, the third outside.
    m_soldiers[0].name = "Ana";
    m_soldiers[0].tile = KW50::TPoint(6, 0);
    m_soldiers[0].hitPoints = -5;
    m_soldiers[1].tile = KW50::TPoint(4, 4);
    m_soldiers[2].tile = KW50::TPoint(0, 3);
    AddLeavingVehicle("Tank A", 1, 6);
    AddLeavingVehicle("Tank B", 5, 2);
    AddLeavingVehicle("Tank C", 7, 7).hitPoints = 0;

    ASSERT_NE(OpenLeavingDialog(), nullptr) << LogText();

    // Hit points of -5 are shown as 0, and both units at zero are red while 30 of 40 is not. The
    // second row is named after the record, but its label shows the ranked name.
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "Ana: Ana | 0/40 HP red",
                          "Ida Berg: " + std::string(m_record.GetRankedName().CStr()) + " | 30/40 HP",
                          "Tank C: Tank C | 0/120 HP red",
                      }));
    EXPECT_FALSE(NobodyOutsideShown());
}

TEST_F(SoldiersLeavingDialogTest, WithEveryUnitInsideNothingIsListedAndTheNoticeStays)
{
    for (TestCharacter& soldier : m_soldiers)
        soldier.tile = KW50::TPoint(1, soldier.tile.y);
    // A soldier that has left the battlefield stands on no cell any more.
    m_soldiers[2].tile = KW50::TPoint(6, 6);
    // The tile (6, 6) lies outside the zone, so without this flag the soldier would be expected in
    // the list.
    m_soldiers[2].leftBattlefield = 1;
    AddLeavingVehicle("Tank", 5, 5);

    ASSERT_NE(OpenLeavingDialog(), nullptr) << LogText();

    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(NobodyOutsideShown());
}

TEST_F(SoldiersLeavingDialogTest, AClickedRowDoesNotStaySelected)
{
    ASSERT_NE(OpenLeavingDialog(), nullptr) << LogText();
    ListControl* list = UnitList();
    ASSERT_NE(list, nullptr);
    // Without a row there would be nothing to select, and the empty selection checked below would
    // prove nothing.
    ASSERT_FALSE(list->GetRows().empty());

    list->SelectItem(list->GetRows()[0]->GetName());

    EXPECT_TRUE(list->GetSelection().empty());
}

TEST_F(SoldiersLeavingDialogTest, OnlyATrueConfirmationLeavesTheRunningBattleAndOnlyOnce)
{
    ASSERT_NE(OpenLeavingDialog(), nullptr) << LogText();
    // False, no argument and nil must all count as a refusal: the battle runs on and no debriefing
    // appears.
    for (const char* call :
         {"OnConfirmSoldierLeaving(false)", "OnConfirmSoldierLeaving()", "OnConfirmSoldierLeaving(nil)"})
    {
        SCOPED_TRACE(call);
        Lua(call);
        Pump();
        EXPECT_EQ(Window()->battleOver, 0);
        EXPECT_EQ(FindOnScreen("endcombat"), nullptr);
    }

    Lua("OnConfirmSoldierLeaving(true)");
    Pump();
    EXPECT_EQ(Window()->battleOver, 1);
    EXPECT_EQ(Window()->endedByPlayer, 1);
    ASSERT_NE(FindOnScreen("endcombat"), nullptr);
    // The dialog is still open: the function does not close it.
    EXPECT_NE(FindOnScreen("soldierLeavingFrame"), nullptr);

    // Once the battle is over a second confirmation opens no second debriefing.
    CloseDebriefing();
    // The first debriefing must be gone, or the last check could not tell it from a second one.
    ASSERT_EQ(FindOnScreen("endcombat"), nullptr);
    Lua("OnConfirmSoldierLeaving(true)");
    Pump();
    EXPECT_EQ(FindOnScreen("endcombat"), nullptr);
}

TEST_F(SoldiersLeavingDialogTest, AConfirmationAfterTheDialogAndTheBattleAreGoneDoesNothing)
{
    ASSERT_NE(OpenLeavingDialog(), nullptr) << LogText();
    // The layer is popped by its own name, soldierLeavingDialog; soldierLeavingFrame is the window
    // inside it that the tests search for.
    m_manager->DoPopModal(str("soldierLeavingDialog"));
    Pump();
    ASSERT_EQ(FindOnScreen("soldierLeavingFrame"), nullptr);
    m_combat.End();
    ASSERT_EQ(CCombatWindow::GetInstance(), nullptr);

    // The script function outlives the dialog, so it can still be called with no combat window.
    // Lua() also checks that the call ends without a script error.
    Lua("OnConfirmSoldierLeaving(true)");
    Pump();

    EXPECT_EQ(FindOnScreen("endcombat"), nullptr);
}

} // namespace
} // namespace SoldiersLeavingDialogTestFile
} // namespace Skarvelans
