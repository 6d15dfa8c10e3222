/*
 * Opens the recruit dialog from Lua, picks rows and hires, then checks the windows and what
 * changed in the game. The fixture works on the one Game held by the game shell, so it swaps the
 * pool, loadouts and soldier cost for its own and puts the old ones back afterwards. A test fills
 * the pool, opens the dialog, then finds rows and buttons by name in the top modal. Rows are named
 * by place in the pool, so "4" and GetRecruit(game, 4) mean the same recruit.
 */
#include "game/geoscape/SoldierPoolDialog.h"

#include "engine/render/TTextGraphic.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/HirePool.h"
#include "game/geoscape/PoolSoldierMenuItem.h"
#include "game/model/Corporation.h"
#include "game/model/Loadout.h"
#include "game/widgets/ListControl.h"
#include "tests/game/equipment/SoldierEquipFixture.h"
#include "tests/game/model/ModelTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace SoldierPoolDialogTestFile
{
namespace
{

using namespace KW50;

// The pool dialog over the bundled soldier equipment screen of a base whose stores hold three rifles; the
// organisation's one loadout carries a rifle. The pool is the test's own recruits.
class SoldierPoolDialogTest : public SoldierEquipTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, since the stores, m_base and m_manager used here come from
        // it.
        SoldierEquipTest::SetUp();
        // The test's own wording keeps the header checks apart from the bundled texts. The
        // placeholder takes the count, so three recruits read "Pick 3".
        AddFile("test/pool-strings.xml",
                "<Workbook>\n" + StringRow("SoldierPoolDlg.SelectOneSoldier", "Pick one") +
                    StringRow("SoldierPoolDlg.SelectSoldiers", "Pick %1%") + "</Workbook>\n");
        ASSERT_TRUE(TPlatform::Get()->GetStringTable()->Load("test/pool-strings.xml"));
        Game& game = GetGameShell().game;
        m_savedPool = game.soldierIds;
        // Clearing drops just the ids. The soldiers behind the saved ones are left alone, so
        // TearDown can put the ids back.
        game.soldierIds.clear();
        m_savedCost = game.GetConfig().soldierCost;
        m_savedLoadouts = game.corporation.loadouts;
        AddWeapon("weapon.rifle", Equipable::kBallistics, "ammo.rifle", 20);
        AddStoresItem("weapon.rifle");
        // Exactly enough for the hiring test, where three recruits take one rifle each and leave
        // none.
        SetStock("weapon.rifle", 3);
        Loadout rifleman;
        // Must match the loadoutName given in AddRecruits, or the recruits would name a loadout
        // the organisation doesn't have.
        rifleman.name = "Rifleman";
        rifleman.rightHand = "weapon.rifle";
        game.corporation.loadouts = {rifleman};
        m_base->livingSpace = 50;
    }
    void TearDown() override
    {
        // The dialog goes before the pool is emptied, so no open list stands over recruits that
        // are being removed.
        m_manager->DoPopModal("soldierpool");
        Game& game = GetGameShell().game;
        game.EmptySoldierPool();
        game.GetConfig().soldierCost = m_savedCost;
        game.corporation.loadouts = m_savedLoadouts;
        SoldierEquipTest::TearDown();
        // Restored last, so the base tear-down runs without the saved ids in the pool.
        game.soldierIds = m_savedPool;
    }

    // Adds recruits whose stats follow from their number: number 2 gets 42 action points and 32
    // resilience, so a row can be matched to its soldier. The pool holds ids, not pointers, so
    // each recruit is reached through the registry from here on.
    void AddRecruits(int32_t count)
    {
        Game& game = GetGameShell().game;
        for (int32_t i = 0; i < count; ++i)
        {
            auto* recruit = new Soldier;
            recruit->id = game.corporation.nextId++;
            recruit->name = str::Format("Recruit %02d", i);
            recruit->loadoutName = "Rifleman";
            recruit->actionPoints = 40 + i;
            recruit->resilience = 30 + i;
            // Registered before the id joins the pool, so that each id added there already leads
            // to a soldier.
            SoldierRegistry().Register(recruit->id, recruit);
            game.soldierIds.push_back(recruit->id);
        }
    }
    // Opens the pool dialog as a script asking for `count` recruits, over the equipment screen when asked.
    SoldierPoolDialog* OpenPool(int32_t count, bool overScreen = true)
    {
        // A hire needs the equipment screen below the dialog; passing false leaves it out, which
        // the last test relies on.
        if (overScreen)
        {
            EXPECT_NE(OpenScreen(), nullptr);
        }
        Lua("DisplayDialog { 'scripts/soldierpool.lua', count = " + std::to_string(count) + " }");
        Pump();
        EXPECT_EQ(TopModal(), "soldierpool");
        // Null when the window is missing or of another type, so callers assert on the result
        // before going on.
        return dynamic_cast<SoldierPoolDialog*>(FindInTopModal("soldierpooldlg"));
    }
    ListControl* PoolList() const { return CastToListControl(FindInTopModal("poollist")); }
    std::vector<std::string> RowNames() const
    {
        // Stays empty when there is no list, so a comparison fails instead of the test crashing.
        std::vector<std::string> names;
        if (const ListControl* list = PoolList())
            for (const TWindow* row : list->GetRows())
                names.emplace_back(row->GetName().CStr());
        return names;
    }
    // The texts of the row's cells from left to right, with their colours.
    static std::vector<std::pair<std::string, TColor>> Cells(const TWindow& row)
    {
        std::vector<const TText*> cells;
        for (const TWindow* child : row.GetChildren())
            if (child->IsKindOf(TText::GetCreateFn()))
                cells.push_back(static_cast<const TText*>(child));
        // Sorted by left edge, so an index means a column whatever order the children were added
        // in.
        std::sort(cells.begin(), cells.end(),
                  [](const TText* a, const TText* b) { return a->GetRect().left < b->GetRect().left; });
        std::vector<std::pair<std::string, TColor>> texts;
        // A cell without a graphic gets a default colour, which keeps texts and colours paired.
        for (const TText* cell : cells)
            texts.emplace_back(cell->GetText().CStr(),
                               cell->GetGraphic() ? cell->GetGraphic()->GetColor() : TColor());
        return texts;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it covers both.
    ScopedCurrentGame m_current{GetGameShell().game};
    // What the game held before the test, taken in SetUp and put back in TearDown.
    std::vector<int32_t> m_savedPool;
    std::vector<Loadout> m_savedLoadouts;
    int32_t m_savedCost = 0;
};

TEST_F(SoldierPoolDialogTest, TwelveRecruitsAreShownByPlaceWithTheirCallsignOrNameAndColouredStats)
{
    // Three more than the list shows, so rows "0" to "11" are expected and the last three recruits
    // have none.
    AddRecruits(15);
    Game& game = GetGameShell().game;
    GetRecruit(game, 1)->callsign = "Hawk";
    ASSERT_NE(OpenPool(1), nullptr);
    std::vector<std::string> expected;
    for (int32_t i = 0; i < 12; ++i)
        expected.push_back(std::to_string(i));
    EXPECT_EQ(RowNames(), expected);

    const TWindow* first = PoolList()->FindChild("0", 1);
    const TWindow* second = PoolList()->FindChild("1", 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const auto cells = Cells(*first);
    // AddRecruits sets just the action points and resilience, 40 and 30 for recruit 0. The other
    // four stats are therefore read from the soldier instead of being written out.
    const Soldier& recruit = *GetRecruit(game, 0);
    std::vector<std::string> texts;
    for (const auto& [text, colour] : cells)
        texts.push_back(text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Recruit 00", "40", "30", std::to_string(recruit.GetStrength()),
                         std::to_string(recruit.GetAccuracy()), std::to_string(recruit.GetReflexes()),
                         std::to_string(recruit.GetBravery())}));
    // Cell 0 is the name, so the stats start at cell 1.
    EXPECT_EQ(cells[1].second, GetStatColour(40, true));
    EXPECT_EQ(cells[2].second, GetStatColour(30, true));
    EXPECT_EQ(Cells(*second).front().first, "Hawk") << "a callsign stands for the name";
}

// Picks four rows in turn and looks at what stays selected. With a count of 1 each pick replaces
// the one before, leaving "3"; with a count of 3 the fourth pick is turned down, leaving "0", "1"
// and "2".
TEST_F(SoldierPoolDialogTest, TheOpeningCountGivesTheHeaderAndHowManyRowsStaySelected)
{
    struct Case
    {
        int32_t count;
        const char* header;
        std::vector<std::string> selected;
    };
    for (const Case& c : {Case{1, "Pick one", {"3"}}, Case{3, "Pick 3", {"0", "1", "2"}}})
    {
        SCOPED_TRACE(c.count);
        AddRecruits(5);
        ASSERT_NE(OpenPool(c.count, false), nullptr);
        const auto* header = dynamic_cast<const TText*>(FindInTopModal("header"));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(std::string(header->GetText().CStr()), c.header);
        for (const char* row : {"0", "1", "2", "3"})
            PoolList()->SelectItem(row);
        std::vector<std::string> selected;
        for (const str& name : PoolList()->GetSelection())
            selected.emplace_back(name.CStr());
        EXPECT_EQ(selected, c.selected);
        m_manager->DoPopModal("soldierpool");
        Pump();
        // Emptied once the dialog is gone, so the next pass again starts with just its own five
        // recruits.
        GetGameShell().game.EmptySoldierPool();
    }
}

TEST_F(SoldierPoolDialogTest, HiringPaysBeyondTheFundsEquipsTheRecruitsInTheShownBaseAndRefillsThePool)
{
    AddRecruits(15);
    Game& game = GetGameShell().game;
    // The cost of a default GameConfig, not of the loaded one, so the sum below is fixed: three
    // hires cost 60000, or 20000 each, and take the funds from 10000 to -50000.
    game.GetConfig().soldierCost = GameConfig().soldierCost;
    game.corporation.funds = 10000;
    // Taken before the hire, because hired ids leave the pool and the places then shift. The
    // places are out of order on purpose: a result sorted by place would fail the checks below.
    std::vector<Soldier*> chosen = {GetRecruit(game, 4), GetRecruit(game, 0), GetRecruit(game, 9)};
    ASSERT_NE(OpenPool(3), nullptr);
    for (const char* row : {"4", "0", "9"})
        PoolList()->SelectItem(row);

    auto* hire = dynamic_cast<TButton*>(FindInTopModal("hire"));
    ASSERT_NE(hire, nullptr);
    hire->Click();
    Pump();
    EXPECT_NE(TopModal(), "soldierpool") << "the script closes the dialog";
    EXPECT_EQ(game.corporation.funds, 10000 - 60000);
    EXPECT_EQ(m_base->soldiers, chosen) << "in the order they were chosen";
    // Asserted, since front() on an empty list is undefined.
    ASSERT_EQ(m_base->transfers.size(), 1u);
    EXPECT_EQ(m_base->transfers.front().soldiers, chosen) << "the hired travel with the delivery";
    for (const Soldier* soldier : chosen)
    {
        ASSERT_NE(soldier->carried.hand1, nullptr) << soldier->name.CStr();
        EXPECT_EQ(soldier->carried.hand1->name, str("weapon.rifle"));
        EXPECT_EQ(std::count(game.soldierIds.begin(), game.soldierIds.end(), soldier->id), 0);
    }
    EXPECT_EQ(Stock("weapon.rifle"), 0);
    // 15 less the three hired, plus three new ones.
    EXPECT_EQ(game.soldierIds.size(), 15u) << "one new recruit per hire";

    // The closed dialog's command reaches nobody.
    Lua("OnSoldierHireButton()");
    EXPECT_EQ(game.corporation.funds, -50000);
    EXPECT_EQ(m_base->soldiers.size(), 3u);
}

// Calls the hire command with a recruit picked but no equipment screen open; funds, pool and base
// must all stay as they were.
TEST_F(SoldierPoolDialogTest, WithoutAManagementScreenNobodyIsHired)
{
    AddRecruits(3);
    Game& game = GetGameShell().game;
    game.corporation.funds = 100000;
    ASSERT_NE(OpenPool(2, false), nullptr);
    PoolList()->SelectItem("1");
    Lua("OnSoldierHireButton()");
    EXPECT_EQ(game.corporation.funds, 100000);
    EXPECT_EQ(game.soldierIds.size(), 3u);
    EXPECT_TRUE(m_base->soldiers.empty());
}

} // namespace
} // namespace SoldierPoolDialogTestFile
} // namespace Skarvelans
