/*
 * Checks how the soldier screen assigns soldiers to troop carriers and keeps its lists in step.
 * The tests put carriers and soldiers into the base, open the screen, then change the assignment
 * filter or the aircraft of the selected soldier. An assignment lives in two places, the aircraft
 * name on the soldier and the entry in the craft's bay with its seat count, and both are checked
 * after a move. Soldier rows are named by the soldier's index in the base, so the order in which
 * soldiers are added decides the names expected.
 */
#include "engine/render/TTextGraphic.h"
#include "game/equipment/AircraftSlot.h"
#include "game/equipment/SoldierListMenuItem.h"
#include "game/model/BoardingEntry.h"
#include "game/model/Vehicle.h"
#include "game/widgets/ComboBox.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "tests/game/equipment/SoldierEquipFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Skarvelans
{
namespace SoldierEquipAssignmentTestFile
{
namespace
{

using KW50::str;
using KW50::TWindow;

// Troop carriers with a bay of cells, so that soldiers board them as the game seats them.
class SoldierEquipAssignmentTest : public SoldierEquipTest
{
protected:
    static constexpr int32_t kBayColumns = 4;
    static constexpr int32_t kBayRows = 2;

    Airplane* AddCarrier(const char* callsign, int32_t seats, const char* background = "ui_screens/ui_soldierequip/carrack")
    {
        // The two grid values after the bay layouts give the columns and rows of the bay, here 4
        // by 2 and so eight cells. The seat count is set separately and may be lower, which is how
        // a craft is made full with one or two soldiers.
        AircraftType type;
        type.name = "airplane.human.carrack";
        type.grid[Airplane::kBayLayoutCount] = kBayColumns;
        type.grid[Airplane::kBayLayoutCount + 1] = kBayRows;
        type.seqBackground = background;
        auto* airplane = new Airplane(type, m_base, 0.0f, 1.0f);
        airplane->callsign = callsign;
        airplane->soldierSeats = seats;
        m_base->airplanes.push_back(airplane);
        return airplane;
    }
    Soldier* Board(const char* name, Airplane* airplane)
    {
        // Writes both halves of the assignment: the craft's name on the soldier and a seat in its
        // bay. With just one of them, lists and seat counts would disagree.
        Soldier* soldier = AddSoldier(name, airplane->GetName().CStr());
        EXPECT_TRUE(airplane->AddSoldier(soldier)) << name;
        return soldier;
    }
    // A vehicle taking four seats in the bay's right half.
    void LoadVehicle(Airplane& airplane)
    {
        // The entry starts at column 2, row 0 and covers 2 by 2 cells. As it is put in by hand,
        // the seats used and the number of vehicles have to be raised along with it.
        airplane.bay.push_back(BoardingEntry{nullptr, &m_tank, 2, 0, 2, 2});
        airplane.seatsUsed += 4;
        ++airplane.vehiclesAboard;
    }
    ComboBox* Aircraft(const SoldierEquipView& view) const
    {
        return dynamic_cast<ComboBox*>(ViewChild(view, "assigncombo"));
    }
    // The names of the combo box's entries that can be chosen.
    std::vector<std::string> OpenEntries(const SoldierEquipView& view) const
    {
        std::vector<std::string> names;
        // Disabled rows are passed over; these are the entries the player can see but not pick.
        for (TWindow* row : Aircraft(view)->GetList()->GetRows())
            if (Enabled(row))
                names.emplace_back(row->GetName().CStr());
        return names;
    }
    ListControl* SoldierList(const SoldierEquipView& view) const
    {
        return CastToListControl(ViewChild(view, "soldierlist"));
    }
    // The texts a row shows.
    static std::vector<std::string> Texts(const TWindow& row)
    {
        std::vector<std::string> texts;
        for (const TWindow* child : row.GetChildren())
            if (const auto* text = dynamic_cast<const KW50::TText*>(child))
                texts.emplace_back(text->GetText().CStr());
        return texts;
    }
    // The red of the slot's label: 1 while highlighted, 0 otherwise.
    static float LabelRed(const AircraftSlot& slot)
    {
        // A missing label or graphic gives -1, which matches neither colour value, so the
        // comparison fails instead of passing as "not highlighted".
        const auto* label = dynamic_cast<const KW50::TText*>(slot.FindChild(str("label"), 1));
        return label && label->GetGraphic() ? label->GetGraphic()->GetColor().r : -1.0f;
    }

    // Bay entries hold a pointer to this vehicle, so it is a member of the fixture and outlives
    // the test body that loads it.
    Vehicle m_tank;
};

TEST_F(SoldierEquipAssignmentTest, HealingSoldiersAreLeftOutAndARowShowsTheRoleInTheHealthColour)
{
    struct Case
    {
        const char* name;
        int32_t hitPoints;
        const char* role;
        bool listed;
        const char* text;
        float green;
    };
    // The screen script's injured colour is (1, 0.6, 0.2, 1); the list's own text colour is white.
    const Case cases[] = {
        {"Ada", 50, "Assault", true, " Ada (Assault)", 1.0f},
        {"Bo", 20, "", false, "", 0.0f},
        {"Cy", 25, "", true, " Cy", 0.6f},
    };
    for (const Case& c : cases)
    {
        Soldier* soldier = AddSoldier(c.name);
        soldier->recoveringHitPoints = c.hitPoints;
        soldier->SetLoadoutName(str(c.role));
    }
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    const std::vector<std::string> rows = Rows(*view);
    for (size_t index = 0; index < std::size(cases); ++index)
    {
        const Case& c = cases[index];
        SCOPED_TRACE(c.name);
        // A row is named by the soldier's place in the base, not in the list, so with Bo left out
        // the rows are "0" and "2".
        const std::string name = std::to_string(index);
        EXPECT_EQ(std::find(rows.begin(), rows.end(), name) != rows.end(), c.listed);
        if (!c.listed)
            continue;
        SoldierListMenuItem* row = CastToSoldierListMenuItem(SoldierList(*view)->FindChild(str(name.c_str()), 1));
        ASSERT_NE(row, nullptr);
        EXPECT_FLOAT_EQ(row->GetOwnColour().g, c.green);
        // The rank's title comes before the name.
        const std::vector<std::string> texts = Texts(*row);
        const std::string ending = c.text;
        // The title in front varies with the rank, so just the end of the text is compared. The
        // length is checked first because the subtraction would wrap round for a text shorter than
        // the ending.
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& shown) {
            return shown.size() >= ending.size() && shown.compare(shown.size() - ending.size(), ending.size(), ending) == 0;
        })) << c.text;
    }
}

TEST_F(SoldierEquipAssignmentTest, FreeSeatsBesideAVehicleFollowTheSoldiersAsDisabledDashes)
{
    Airplane* craft = AddCarrier("Tern", 8);
    LoadVehicle(*craft);
    Board("Ada", craft);
    Board("Bo", craft);
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    // Eight seats less four for the vehicle and two for the soldiers leave two free ones. Their
    // rows carry on the count with a minus sign, -3 and -4, which cannot be mistaken for a
    // soldier's index.
    EXPECT_EQ(Rows(*view), (std::vector<std::string>{"0", "1", "-3", "-4"}));
    for (const char* placeholder : {"-3", "-4"})
    {
        TWindow* row = SoldierList(*view)->FindChild(str(placeholder), 1);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(Enabled(row)) << placeholder;
        const std::vector<std::string> texts = Texts(*row);
        EXPECT_NE(std::find(texts.begin(), texts.end(), "            -"), texts.end())
            << "two blanks before the ten-blank dash";
    }
}

TEST_F(SoldierEquipAssignmentTest, TheCarriersAreListedCentredAndAnEmptyFilterMovesToTheFirstSoldiersCraft)
{
    // Tern comes first and is empty on purpose: the screen must pass it over for the craft of the
    // first soldier. The fighter has no seats and must not turn up among the carriers.
    Airplane* empty = AddCarrier("Tern", 8);
    Airplane* wren = AddCarrier("Wren", 8);
    AddAircraft("Fighter", 0);
    Board("Ada", wren);
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetAssignmentFilter(), str("Wren")) << "Tern, the first carrier, has nobody";
    EXPECT_EQ(view->GetSelectedSoldier(), m_base->soldiers[0]);

    ListControl* list = CastToListControl(ViewChild(*view, "assignmentlist"));
    ASSERT_NE(list, nullptr);
    std::vector<std::string> names;
    int32_t total = 0;
    for (const TWindow* row : list->GetRows())
    {
        names.emplace_back(row->GetName().CStr());
        total += row->GetHeight();
    }
    ASSERT_EQ(names, (std::vector<std::string>{"spacer", "Tern", "Wren", "unassigned"}));
    const TWindow* spacer = list->GetRows().front();
    EXPECT_FALSE(Enabled(spacer));
    // The spacer takes half of the height the other rows leave free, which centres them. The total
    // includes the spacer, so that is taken off first; in a list 300 high with three rows of 40 it
    // would be 90 high.
    EXPECT_EQ(spacer->GetHeight(), (list->GetHeight() - (total - spacer->GetHeight())) / 2);
    EXPECT_EQ(list->GetSelectedItem(), str("Wren"));
    for (AircraftSlot* slot : AllAircraftSlots())
        EXPECT_FLOAT_EQ(LabelRed(*slot), slot->GetName() == str("Wren") ? 1.0f : 0.0f) << slot->GetName().CStr();
    EXPECT_EQ(empty->seatsUsed, 0);
}

TEST_F(SoldierEquipAssignmentTest, FullTransferringAndOwnCraftCannotBeChosen)
{
    // One craft for each reason to be refused: Own already holds Ada, Full has its single seat
    // taken, Moving is being transferred and the fighter has no seats. That leaves Open, besides
    // "unassigned".
    Airplane* own = AddCarrier("Own", 8);
    Airplane* full = AddCarrier("Full", 1);
    Airplane* moving = AddCarrier("Moving", 8);
    AddCarrier("Open", 8);
    AddAircraft("Fighter", 0);
    moving->status = Airplane::kTransferring;
    Board("Ada", own);
    Board("Bo", full);
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetSelectedSoldier(), m_base->soldiers[0]);
    EXPECT_EQ(Aircraft(*view)->GetSelectedName(), str("Own"));
    EXPECT_EQ(OpenEntries(*view), (std::vector<std::string>{"unassigned", "Open"}));

    // Ada now has no craft, so the filter is moved to the unassigned soldiers to keep her in view.
    // The choice turns round with it: Own can be picked again and "unassigned" cannot.
    view->AssignToAircraft(str(SoldierEquipView::kUnassigned));
    view->SetAssignmentFilter(str(SoldierEquipView::kUnassigned));
    EXPECT_EQ(Aircraft(*view)->GetSelectedName(), str("unassigned"));
    EXPECT_EQ(OpenEntries(*view), (std::vector<std::string>{"Own", "Open"}))
        << "unassigned only for a soldier in a craft";
}

TEST_F(SoldierEquipAssignmentTest, AssigningFreesTheOldSeatAndBoardsTheNewCraft)
{
    // Makes the real screen pictures known, so that the backgrounds of the two carriers can be
    // told apart by image name.
    KW50::ScanFolder(RepositoryPath("assets/ui_screens").c_str(), "ui_screens/");
    Airplane* tern = AddCarrier("Tern", 8);
    Airplane* wren = AddCarrier("Wren", 2, "ui_screens/ui_soldierequip/petrel");
    Soldier* ada = Board("Ada", tern);
    Board("Bo", wren);
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetSelectedSoldier(), ada);
    // Children are kept front first, so the last one is the window behind everything else: the
    // background picture. The same window is kept throughout and just changes its image.
    const auto* background = dynamic_cast<const NonUniformScaledImage*>(view->GetParent()->GetChildren().back());
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetImageName(), str("ui_screens/ui_soldierequip/carrack.png"));

    // Goes through the combo box's own notification here; the later steps call AssignToAircraft
    // directly.
    view->OnSelectionChanged(str("Wren"), Aircraft(*view));
    EXPECT_EQ(ada->aircraftName, str("Wren"));
    EXPECT_EQ(tern->seatsUsed, 0) << "the old seat is free, counted down once";
    EXPECT_TRUE(tern->bay.empty());
    // Wren has two seats, and Bo sat in one of them, so Ada takes the last.
    EXPECT_EQ(wren->seatsUsed, 2);
    EXPECT_GE(ada->squadNumber, 0);
    // Tern is empty now: the list follows the first soldier to Wren and keeps him selected.
    EXPECT_EQ(view->GetAssignmentFilter(), str("Wren"));
    EXPECT_EQ(Rows(*view), (std::vector<std::string>{"0", "1"}));
    ASSERT_EQ(view->GetSelectedSoldier(), ada);
    EXPECT_EQ(background->GetImageName(), str("ui_screens/ui_soldierequip/petrel.png"));

    view->AssignToAircraft(str(SoldierEquipView::kUnassigned));
    EXPECT_TRUE(ada->aircraftName.IsEmpty());
    EXPECT_EQ(ada->squadNumber, -1);
    EXPECT_EQ(wren->seatsUsed, 1);

    // A craft that cannot seat him leaves him unassigned rather than listed where he has no seat.
    Board("Cy", wren);
    // Cy has just taken the seat Ada gave up, so Wren is full again with Bo and Cy. The attempt
    // below must change neither the seat count nor Ada's selection.
    view->SetAssignmentFilter(str(SoldierEquipView::kUnassigned));
    ASSERT_EQ(view->GetSelectedSoldier(), ada);
    view->AssignToAircraft(str("Wren"));
    EXPECT_TRUE(ada->aircraftName.IsEmpty());
    EXPECT_EQ(wren->seatsUsed, 2);
    EXPECT_EQ(view->GetSelectedSoldier(), ada);
    // Without a craft in the filter there is no cabin to show, and the background turns to the
    // transparent picture.
    EXPECT_EQ(background->GetImageName(), str("uitextures/transparent.png"));
}

TEST_F(SoldierEquipAssignmentTest, AfterARefillTheSelectionKeepsItsRowClampedToTheLast)
{
    Airplane* tern = AddCarrier("Tern", 8);
    for (const char* name : {"Ada", "Bo", "Cy"})
        AddSoldier(name);
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    view->SetAssignmentFilter(str(SoldierEquipView::kUnassigned));
    ListControl* list = SoldierList(*view);
    // A refresh that leaves the number of rows alone must keep row 1 selected and not jump back to
    // the top.
    list->SelectIndex(1);
    view->RefreshSoldierList();
    EXPECT_EQ(list->GetSelectedIndex(), 1);

    // Cy, the last of three, leaves for Tern. Two rows remain, so index 2 is brought down to 1.
    list->SelectIndex(2);
    view->AssignToAircraft(str("Tern"));
    EXPECT_EQ(tern->seatsUsed, 1);
    EXPECT_EQ(Rows(*view), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(list->GetSelectedIndex(), 1) << "the third row is gone: the last one is selected";
}

} // namespace
} // namespace SoldierEquipAssignmentTestFile
} // namespace Skarvelans
