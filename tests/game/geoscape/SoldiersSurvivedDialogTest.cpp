/*
 * Checks the health percent worked out for a survivor, then the dialog that lists who lived
 * through a crash. The dialog tests fill the shared record behind survivedCrash(), run the script
 * and read the windows back from the top modal. Survivor rows have no name, so they are told apart
 * by their place from top to bottom. The fixture owns the dropship and the soldiers while the
 * record only points to them, so the record must be reset before they are destroyed.
 */
#include "game/geoscape/SoldiersSurvivedDialog.h"

#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TText.h"
#include "game/campaign/Game.h"
#include "game/geoscape/SurvivedCrash.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Soldier.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/GameShell.h"
#include "game/widgets/DottedLabel.h"
#include "tests/game/shell/ShellScriptFixture.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace SoldiersSurvivedDialogTestFile
{
namespace
{

using namespace KW50;

// The percent is cut, not rounded: 30 of 45 is 66.7 and gives 66. A resilience of zero or less
// gives 0, so nothing is divided by zero.
TEST(SurvivorHealthPercentTest, IsTheWholePercentOfTheResilienceAndZeroWithoutAny)
{
    struct Case
    {
        int32_t hitPoints;
        int32_t resilience;
        int32_t percent;
    };
    for (const Case& c :
         {Case{30, 45, 66}, Case{45, 45, 100}, Case{1, 3, 33}, Case{10, 0, 0}, Case{10, -4, 0}})
        EXPECT_EQ(SurvivorHealthPercent(c.hitPoints, c.resilience), c.percent)
            << c.hitPoints << "/" << c.resilience;
}

// The bundled survivors dialog, opened as the crash handling opens it, over what the test leaves in the
// crash record: a dropship whose player-given name reads like Lua, and the test's soldiers.
class SurvivorsDialogTest : public ShellScriptTest
{
protected:
    // Index into the game's continents. A region of -1 stands for the sea.
    static constexpr int32_t kRegion = 3;

    void SetUp() override
    {
        ShellScriptTest::SetUp();
        // Each text starts with a word of its own, so the description shows which one was chosen.
        // The placeholder takes the dropship's name.
        AddFile("test/crash-strings.xml", "<Workbook>\n" + StringRow("DSCRASH.OverSea", "sea %1%") +
                                              StringRow("DSCRASH.OverEnemy", "enemy %1%") +
                                              StringRow("DSCRASH.OverFriendly", "friend %1%") +
                                              StringRow("DSCRASH.NoSurvivors", "lost %1%") + "</Workbook>\n");
        ASSERT_TRUE(TPlatform::Get()->GetStringTable()->Load("test/crash-strings.xml"));
        // The continents belong to the shared game, so the one relation the tests change is kept
        // for TearDown.
        m_savedRelation = GetGameShell().game.continents[kRegion].relation;
        AircraftType type;
        type.name = "airplane.test";
        m_dropship = std::make_unique<Airplane>(type, nullptr, 0.0f, 1.0f);
        m_dropship->displayName = kDropshipName;
    }
    void TearDown() override
    {
        // The order matters: first the dialog closes, then the record lets go of its pointers, and
        // only then are the soldiers and the dropship destroyed.
        m_manager->DoPopModal("survivecrash");
        survivedCrash() = SurvivedCrash();
        GetGameShell().game.continents[kRegion].relation = m_savedRelation;
        m_soldiers.clear();
        m_dropship.reset();
        ShellScriptTest::TearDown();
    }

    // The fixture keeps ownership. The returned pointer stays good when more survivors are added,
    // because the vector holds unique_ptrs and growing it doesn't move the soldiers.
    Soldier* AddSurvivor(const char* name, int32_t hitPoints, int32_t resilience)
    {
        m_soldiers.push_back(std::make_unique<Soldier>());
        Soldier* soldier = m_soldiers.back().get();
        soldier->name = name;
        // The dialog's percent is taken from this value over the resilience, so 30 and 45 show as
        // "66%".
        soldier->recoveringHitPoints = hitPoints;
        soldier->resilience = resilience;
        return soldier;
    }
    // Opens the dialog for the region; answers the background's children from the top: "row" for a
    // survivor's row, else the child's name.
    std::vector<std::string> Open(int32_t region)
    {
        std::vector<Soldier*> survivors;
        for (const auto& soldier : m_soldiers)
            survivors.push_back(soldier.get());
        survivedCrash() = SurvivedCrash{m_dropship.get(), region, survivors};
        // The script is handed a wrong name on purpose. The description must still show the real
        // one, so it has to come from the record and not through the script's arguments.
        EXPECT_TRUE(DisplayDialogScript(str("scripts/survivecrash.lua"), {{"dropshipname", str("ignored")},
                                                                          NumberField("continent", region)}));
        // As the crash handling does once the dialog stands: the dropship may go.
        survivedCrash().dropship = nullptr;
        EXPECT_EQ(TopModal(), "survivecrash");
        // Looked up anew on each call, since every opened dialog has its own background.
        m_rows = FindInTopModal("background");
        std::vector<std::string> names;
        if (!m_rows)
            return names;
        for (const TWindow* child : ByTop())
            names.push_back(child->GetName().IsEmpty() ? "row" : child->GetName().CStr());
        return names;
    }
    // Needs an Open() that found the background, as m_rows is used unchecked. It sorts a copy and
    // leaves the dialog's own child order alone.
    std::vector<TWindow*> ByTop() const
    {
        std::vector<TWindow*> children(m_rows->GetChildren().begin(), m_rows->GetChildren().end());
        std::sort(children.begin(), children.end(),
                  [](const TWindow* a, const TWindow* b) { return a->GetRect().top < b->GetRect().top; });
        return children;
    }
    std::string Description() const
    {
        const auto* text = dynamic_cast<const TText*>(FindInTopModal("description"));
        // A missing text gives a value no test expects, so the comparison fails with a readable
        // message.
        return text ? text->GetText().CStr() : "<none>";
    }

    // Pasted into a quoted Lua string, this would end the string, call Quit() and comment out the
    // rest. Seeing it whole in the description shows that it was treated as plain text.
    static constexpr char kDropshipName[] = "Kite\"); Quit() --";
    std::unique_ptr<Airplane> m_dropship;
    std::vector<std::unique_ptr<Soldier>> m_soldiers;
    // Belongs to the open dialog, so it must not be used once that has closed.
    TWindow* m_rows = nullptr;
    float m_savedRelation = 0.0f;
};

// Region -1 is the sea. On land the relation decides, with the border at zero: 0 and -3 count as
// enemy, 0.5 as friendly.
TEST_F(SurvivorsDialogTest, TheDescriptionSaysWhereTheCraftCameDown)
{
    struct Case
    {
        int32_t region;
        float relation;
        const char* text;
    };
    const std::string name = kDropshipName;
    for (const Case& c : {Case{-1, 50.0f, "sea "}, Case{kRegion, 0.0f, "enemy "},
                          Case{kRegion, -3.0f, "enemy "}, Case{kRegion, 0.5f, "friend "}})
    {
        SCOPED_TRACE(c.region);
        SCOPED_TRACE(c.relation);
        // With nobody alive the dialog would show the "lost" text instead. One survivor is enough,
        // and he stays for the later passes.
        if (m_soldiers.empty())
            AddSurvivor("Ada", 10, 20);
        GetGameShell().game.continents[kRegion].relation = c.relation;
        Open(c.region);
        EXPECT_EQ(Description(), c.text + name) << "the typed name is shown as it is, never run";
        m_manager->DoPopModal("survivecrash");
    }
}

TEST_F(SurvivorsDialogTest, EachSurvivorHasARowWithHisHealthAndTheButtonComesLast)
{
    const Soldier* ada = AddSurvivor("Ada", 30, 45);
    // No resilience, so his row must read "0%" although he has 12 hit points.
    Soldier* bo = AddSurvivor("Bo", 12, 0);
    bo->callsign = "Wren";
    ASSERT_EQ(Open(-1), (std::vector<std::string>{"description", "row", "row", "removeme"}));
    const std::vector<TWindow*> children = ByTop();
    const std::pair<std::string, std::string> expected[] = {{ada->GetRankedName().CStr(), "66%"},
                                                            {bo->GetRankedName().CStr(), "0%"}};
    // The description is child 0, so survivor 0 has row 1. That makes children[index] the window
    // right above the row being checked.
    for (size_t index = 0; index < 2; ++index)
    {
        const auto* row = dynamic_cast<const DottedLabel*>(children[index + 1]);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(std::string(row->GetLeftText()->GetText().CStr()), expected[index].first);
        EXPECT_EQ(std::string(row->GetRightText()->GetText().CStr()), expected[index].second);
        EXPECT_GE(row->GetRect().top, children[index]->GetRect().bottom) << "rows do not overlap";
    }
    EXPECT_NE(expected[1].first.find("Wren"), std::string::npos);
    const TWindow* button = children.back();
    // Child 2 is the last survivor's row, right above the button.
    EXPECT_GE(button->GetRect().top, children[2]->GetRect().bottom);
    EXPECT_GE(m_rows->GetRect().bottom, button->GetRect().bottom) << "the background holds every row";
    const TWindow* dialog = FindInTopModal("survivecrashdialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_GE(dialog->GetHeight(), m_rows->GetRect().bottom) << "the dialog is fitted around them";
}

// The region is friendly here, yet the text is the "lost" one: having no survivors outweighs where
// the craft came down.
TEST_F(SurvivorsDialogTest, WithoutSurvivorsOnlyTheDescriptionAndTheButtonAreStacked)
{
    GetGameShell().game.continents[kRegion].relation = 10.0f;
    EXPECT_EQ(Open(kRegion), (std::vector<std::string>{"description", "removeme"}));
    EXPECT_EQ(Description(), std::string("lost ") + kDropshipName);
}

} // namespace
} // namespace SoldiersSurvivedDialogTestFile
} // namespace Skarvelans
