/*
 * Checks the dialog that moves soldiers, vehicles and aircraft between bases, opened from the
 * personnel, vehicle, aircraft and soldier screens. A test adds bases with a chosen amount of
 * space, opens the dialog with the screen's own button and reads which rows of "baselist" are open
 * or grey. A confirmed move must take the objects out of the origin's list and leave their ids in
 * the destination's relocations. The free helpers look the dialog up through the window manager on
 * each call, so they need it on top. The teardowns pop it first, so a test that stops early leaves
 * none behind.
 */
#include "game/geoscape/RelocateDialog.h"

#include "engine/render/TTextGraphic.h"
#include "game/basescreens/PersonnelView.h"
#include "game/model/BaseRecords.h"
#include "game/widgets/MultiColumnListItem.h"
#include "game/widgets/ScalingText.h"
#include "tests/game/equipment/AirplaneEquipFixture.h"
#include "tests/game/equipment/SoldierEquipFixture.h"
#include "tests/game/equipment/VehicleEquipFixture.h"
#include "tests/game/model/ModelTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace RelocateDialogTestFile
{
namespace
{

using namespace KW50;

// How the relocation dialog on top lists a base: "open" when it can be chosen in the list's colour, "grey"
// when it is disabled in grey, "odd" for any other mix.
std::vector<std::string> RelocationRows(const TWindowManager& manager)
{
    std::vector<std::string> rows;
    const TModalWindow* top = manager.GetTopModal();
    const ListControl* list =
        top ? CastToListControl(top->FindChild("baselist", TWindow::kUnlimitedDepth)) : nullptr;
    // Without a dialog or a list the result is empty, so the comparison with the expected rows
    // fails with a readable difference.
    if (!list)
        return rows;
    const TColor grey(0.5f, 0.5f, 0.5f, 1.0f);
    for (const TWindow* row : list->GetRows())
    {
        // A row that is no TText, or has no graphic yet, falls back to a default colour instead of
        // reading through null.
        const auto* text = dynamic_cast<const TText*>(row);
        const TColor colour = text && text->GetGraphic() ? text->GetGraphic()->GetColor() : TColor();
        const bool enabled = (row->GetFlags() & TWindow::kFlagShown) != 0;
        // Flag and colour have to agree: an enabled row drawn in grey comes out as "odd", and so
        // does a disabled row that kept the list's colour.
        const char* state = enabled && colour == list->GetFontColour() ? "open"
                            : !enabled && colour == grey               ? "grey"
                                                                       : "odd";
        rows.push_back(std::string(row->GetName().CStr()) + " " + state);
    }
    return rows;
}

// Null when no modal is open or the top one has no such list; the tests use the result directly,
// so call it while the dialog is on top.
ListControl* RelocationList(const TWindowManager& manager)
{
    const TModalWindow* top = manager.GetTopModal();
    return top ? CastToListControl(top->FindChild("baselist", TWindow::kUnlimitedDepth)) : nullptr;
}

TButton* RelocationConfirm(const TWindowManager& manager)
{
    const TModalWindow* top = manager.GetTopModal();
    return top ? dynamic_cast<TButton*>(top->FindChild("relocateok", TWindow::kUnlimitedDepth)) : nullptr;
}

bool ConfirmTakesInput(const TWindow* window)
{
    return window && (window->GetFlags() & TWindow::kFlagShown) != 0;
}

// What left the base on its way elsewhere belongs to nobody until it arrives: the test deletes it.
template <class T>
void DeleteIfGone(const std::vector<T*>& stayed, std::vector<T*> candidates)
{
    // Compares pointers, not contents. A candidate the base still lists is left alone; the others
    // are deleted, and the caller's pointers to them must not be used afterwards.
    for (T* candidate : candidates)
        if (std::find(stayed.begin(), stayed.end(), candidate) == stayed.end())
            delete candidate;
}

// --- from the personnel screen ---

class PersonnelRelocationTest : public ManagementScreenTest
{
protected:
    void SetUp() override
    {
        ManagementScreenTest::SetUp();
        m_origin = AddBase("North");
        // The origin has more room than three soldiers need, so its grey row can come only from
        // being the origin and not from a lack of space.
        m_origin->livingSpace = 20;
        AddBase("Pair")->livingSpace = 2;
        AddBase("Wide")->livingSpace = 10;
    }
    void TearDown() override
    {
        m_manager->DoPopModal("relocatedialog");
        // The count is a global that outlives the dialog, so it is put back to zero before the
        // next test.
        RelocationSoldierCount = 0;
        ManagementScreenTest::TearDown();
    }
    Soldier* AddSoldier(const char* name)
    {
        auto* soldier = new Soldier;
        soldier->name = name;
        // Ids follow the order of adding: the first soldier gets 900, the fourth 903. They stay
        // distinct as long as nobody leaves the base between two calls.
        soldier->id = 900 + static_cast<int32_t>(m_origin->soldiers.size());
        soldier->resilience = 40;
        soldier->recoveringHitPoints = 40;
        m_origin->soldiers.push_back(soldier);
        return soldier;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it spans both.
    ScopedCurrentGame m_current{GetGameShell().game};
    Base* m_origin = nullptr;
};

TEST_F(PersonnelRelocationTest, CheckedSoldiersGoOnlyWhereThereIsRoomForAllAndTheRosterFollows)
{
    std::vector<Soldier*> soldiers;
    for (const char* name : {"Alda", "Bror", "Cato", "Dag"})
        soldiers.push_back(AddSoldier(name));
    ManagementBar* bar = Open("personnel", m_origin->name);
    ASSERT_NE(bar, nullptr);
    auto* view = CastToPersonnelView(bar->FindChild(PersonnelView::kWindowName, TWindow::kUnlimitedDepth));
    ASSERT_NE(view, nullptr);
    auto* roster = CastToListControl(view->FindChild(PersonnelView::kRosterList, TWindow::kUnlimitedDepth));
    ASSERT_NE(roster, nullptr);
    // The rows are named by position, so this ticks Alda, Bror and Cato (ids 900 to 902) and
    // leaves Dag, who has to stay behind.
    for (const char* row : {"0", "1", "2"})
        CastToMultiColumnListItem(roster->FindChild(row, 1))->ToggleCheckbox();

    static_cast<TButton*>(Child(*view, "transferbtn"))->Click();
    Pump();
    ASSERT_EQ(TopModal(), "relocatedialog");
    EXPECT_EQ(RelocationRows(*m_manager), (std::vector<std::string>{"North grey", "Pair grey", "Wide open"}))
        << "three soldiers do not fit into two free places";
    TButton* confirm = RelocationConfirm(*m_manager);
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(ConfirmTakesInput(confirm));
    // The row is selected in code although it is grey, so the button has to refuse the origin on
    // its own account and not rely on the list.
    RelocationList(*m_manager)->SelectItem("North");
    EXPECT_FALSE(ConfirmTakesInput(confirm)) << "the origin is no destination";
    RelocationList(*m_manager)->SelectItem("Wide");
    EXPECT_TRUE(ConfirmTakesInput(confirm));

    confirm->Click();
    Pump();
    // Done before the assertions that can end the test, so that the soldiers who left are freed in
    // any case. The checks below use the ids kept in the relocation, not these pointers.
    DeleteIfGone(m_origin->soldiers, soldiers);
    EXPECT_NE(TopModal(), "relocatedialog");
    Base* wide = GetGameShell().game.corporation.FindBase("Wide");
    ASSERT_EQ(wide->relocations.size(), 1u);
    EXPECT_EQ(wide->relocations.front().sourceBaseName, str("North"));
    // A sorted copy, because the order in which the soldiers are entered does not matter here.
    std::vector<int32_t> ids = wide->relocations.front().soldierIds;
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int32_t>{900, 901, 902}));
    ASSERT_EQ(m_origin->soldiers.size(), 1u);
    EXPECT_EQ(m_origin->soldiers.front()->name, str("Dag"));
    EXPECT_EQ(roster->GetRows().size(), 1u) << "the roster is rebuilt";
}

// --- from the vehicle screen ---

class VehicleRelocationTest : public VehicleEquipTest
{
protected:
    void SetUp() override
    {
        VehicleEquipTest::SetUp();
        // One vehicle needs one garage space: 0 is just too few and 1 is just enough.
        AddBase("Full")->garageSpace = 0;
        AddBase("Open")->garageSpace = 1;
    }
    void TearDown() override
    {
        m_manager->DoPopModal("relocatedialog");
        VehicleEquipTest::TearDown();
    }
    void OpenRelocation(VehicleEquipView& view)
    {
        static_cast<TButton*>(Child(view, "relocatebutton"))->Click();
        Pump();
        ASSERT_EQ(TopModal(), "relocatedialog");
    }

    ScopedCurrentGame m_current{GetGameShell().game};
};

TEST_F(VehicleRelocationTest, AVehicleNeedsAFreeGarageAndADisplayCopyNeverMoves)
{
    Vehicle* vehicle = AddVehicle("Mule");
    // The delivery adds a second entry to the screen's list: index 0 is the base's own vehicle,
    // index 1 the one still on its way.
    AddDelivery(600.0f, {"vehicle.tank"});
    VehicleEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetListSize(), 2);
    Base* open = GetGameShell().game.corporation.FindBase("Open");

    view->ShowVehicle(1);
    ASSERT_EQ(view->GetSelectedVehicle(), nullptr) << "the vehicle on its way is a display copy";
    OpenRelocation(*view);
    EXPECT_EQ(RelocationRows(*m_manager),
              (std::vector<std::string>{"Skerry grey", "Full grey", "Open open"}));
    // The destination is a valid one, so it is the display copy alone that stops the move: no
    // relocation is entered and the base keeps its vehicle.
    RelocationList(*m_manager)->SelectItem("Open");
    RelocationConfirm(*m_manager)->Click();
    Pump();
    EXPECT_TRUE(open->relocations.empty());
    EXPECT_EQ(m_base->vehicles, std::vector<Vehicle*>{vehicle});

    view->ShowVehicle(0);
    OpenRelocation(*view);
    RelocationList(*m_manager)->SelectItem("Open");
    RelocationConfirm(*m_manager)->Click();
    Pump();
    // Read before DeleteIfGone, which frees the vehicle once the base no longer lists it.
    const int32_t id = vehicle->id;
    DeleteIfGone(m_base->vehicles, {vehicle});
    ASSERT_EQ(open->relocations.size(), 1u);
    EXPECT_EQ(open->relocations.front().vehicleIds, std::vector<int32_t>{id});
    EXPECT_TRUE(m_base->vehicles.empty());
    EXPECT_EQ(view->GetListSize(), 1) << "the screen lists what is left";
}

// --- from the aircraft screen ---

class AircraftRelocationTest : public AirplaneEquipTest
{
protected:
    void TearDown() override
    {
        m_manager->DoPopModal("relocatedialog");
        AirplaneEquipTest::TearDown();
    }
};

// Looks at the offered bases and confirms nothing, so the craft stays where it is and there is
// nothing to delete.
TEST_F(AircraftRelocationTest, AnAircraftNeedsAFreeHangar)
{
    AddBase("Crowded")->hangarSpace = 0;
    AddBase("Roomy")->hangarSpace = 1;
    AddCraft("airplane.human.carrack", "Tern");
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    static_cast<TButton*>(Child(*view, "relocatebutton"))->Click();
    Pump();
    ASSERT_EQ(TopModal(), "relocatedialog");
    EXPECT_EQ(RelocationRows(*m_manager),
              (std::vector<std::string>{"Skerry grey", "Crowded grey", "Roomy open"}));
}

// --- from the soldier screen ---

class SoldierRelocationTest : public SoldierEquipTest
{
protected:
    void TearDown() override
    {
        m_manager->DoPopModal("relocatedialog");
        SoldierEquipTest::TearDown();
    }

    ScopedCurrentGame m_current{GetGameShell().game};
};

TEST_F(SoldierRelocationTest, TheShownSoldierMovesAndTheScreenShowsTheNextOne)
{
    // Gives the origin free room, so that its row is grey for being the origin and not for being
    // full.
    m_base->livingSpace = 10;
    AddBase("Cramped")->livingSpace = 0;
    Base* roomy = AddBase("Roomy");
    roomy->livingSpace = 4;
    Soldier* ada = AddSoldier("Ada");
    // A fixed id identifies Ada in the relocation after the soldier object itself has been
    // deleted.
    ada->id = 77;
    Soldier* bo = AddSoldier("Bo");
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetSelectedSoldier(), ada);

    static_cast<TButton*>(Child(*view, "relocatebutton"))->Click();
    Pump();
    ASSERT_EQ(TopModal(), "relocatedialog");
    EXPECT_EQ(RelocationRows(*m_manager),
              (std::vector<std::string>{"Skerry grey", "Cramped grey", "Roomy open"}));
    RelocationList(*m_manager)->SelectItem("Roomy");
    RelocationConfirm(*m_manager)->Click();
    Pump();
    // Both are passed, but Bo is still listed by the base and survives, which the comparisons with
    // his pointer below depend on.
    DeleteIfGone(m_base->soldiers, {ada, bo});
    ASSERT_EQ(roomy->relocations.size(), 1u);
    EXPECT_EQ(roomy->relocations.front().soldierIds, std::vector<int32_t>{77});
    EXPECT_EQ(m_base->soldiers, std::vector<Soldier*>{bo});
    EXPECT_EQ(view->GetSelectedSoldier(), bo);
}

} // namespace
} // namespace RelocateDialogTestFile
} // namespace Skarvelans
