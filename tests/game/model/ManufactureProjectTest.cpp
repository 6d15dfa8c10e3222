/*
 * Runs workshop orders through their life and checks what they cost, use up and leave behind. Time
 * goes into a project's Update, which starts units, takes materials and money from the base and
 * the corporation, lowers the remaining work and reports finished orders or shortages to the
 * shell. Further cases cover the starting and stopping of projects at a base, the place a produced
 * unit is stocked, and saving and loading a project. Projects only point at their definitions, so
 * a definition has to stay alive as long as a project uses it.
 */
#include "game/campaign/SaveFile.h"
#include "game/model/Base.h"
#include "game/model/BaseRecords.h"
#include "game/model/Manufacture.h"
#include "game/shell/GameShell.h"
#include "tests/game/model/SoldierFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

using KW50::str;

namespace Skarvelans
{
namespace ManufactureProjectTestFile
{

namespace
{

// A day in minutes. One engineer does one day of work in it, the unit in which a project's work is
// counted.
constexpr float kDay = 1440.0f;

// A base whose workshop builds the test's definitions, with the organisation's funds at hand.
class ManufactureProjectTest : public SoldierTest
{
protected:
    // The base is a member of the fixture and the corporation gets only its address. TearDown
    // therefore empties the list without deleting anything, and does so before the parent fixture
    // takes its own part down.
    void SetUp() override
    {
        SoldierTest::SetUp();
        GameShell& shell = GetGameShell();
        shell.messageBoxQueue.clear();
        shell.goToBaseMessages.clear();
        base.name = "Base.North";
        game.corporation.bases.push_back(&base);
    }
    void TearDown() override
    {
        game.corporation.bases.clear();
        GameShell& shell = GetGameShell();
        shell.messageBoxQueue.clear();
        shell.goToBaseMessages.clear();
        SoldierTest::TearDown();
    }

    // Each definition has its own allocation, so the returned reference survives later calls that
    // grow the vector. They all share the name weapon.rifle; a test that needs another name builds
    // its definition itself.
    Manufacture& Define(int32_t unitCost, int32_t unitDays, const char* category = "Manu.SoldierWeapons",
                        const char* produced = "")
    {
        definitions.push_back(std::make_unique<Manufacture>("weapon.rifle", category, unitCost, unitDays, "",
                                                            "", produced, ""));
        return *definitions.back();
    }
    // An order of the definition with engineers, its first unit about to start.
    ManufactureProject& Order(Manufacture& definition, int32_t quantity, int32_t engineers)
    {
        ManufactureProject& project = base.projects.emplace_back();
        project.definition = &definition;
        project.engineers = engineers;
        // The quantity is raised through the method because raising it from nothing also loads the
        // work of the first unit. An order for 3 units of 2 days begins with work at 2.
        for (int32_t i = 0; i < quantity; ++i)
            project.IncreaseQuantity();
        return project;
    }

    Base base;
    std::vector<std::unique_ptr<Manufacture>> definitions;
    int32_t& funds = game.corporation.funds;
};

TEST_F(ManufactureProjectTest, AUnitIsPaidInHundredthsOfItsCostTruncated)
{
    // An instalment is the unit cost divided by 100 and truncated, and a unit pays 100 of them. A
    // cost of 199 gives 100 x 1 = 100, a cost of 50 gives 100 x 0 = 0, and 4000 gives 100 x 40 =
    // 4000.
    for (auto [unitCost, paid] : {std::tuple{199, 100}, {50, 0}, {4000, 4000}})
    {
        // Each case starts afresh, otherwise funds and messages of the one before would show in
        // its checks.
        base.projects.clear();
        funds = 10000;
        GetGameShell().goToBaseMessages.clear();
        ManufactureProject& project = Order(Define(unitCost, 1), 1, 1);
        // Update returns true only when the whole order is done. Here that is one unit of one day,
        // finished by one engineer in one day.
        EXPECT_TRUE(project.Update(kDay, base)) << unitCost;
        EXPECT_EQ(project.done, 1);
        EXPECT_EQ(project.work, 0.0f);
        EXPECT_EQ(project.paidPercent, 100);
        EXPECT_EQ(funds, 10000 - paid) << unitCost;
        ASSERT_EQ(GetGameShell().goToBaseMessages.size(), 1u);
        EXPECT_EQ(GetGameShell().goToBaseMessages.front().baseName, base.name);
    }
}

TEST_F(ManufactureProjectTest, ProgressIsPaidAsTheWorkReachesEachHundredth)
{
    funds = 100000;
    // A unit cost of 1000 makes each instalment 10. Half a day of the 2 days is a quarter of the
    // unit, so 250 are paid and 1.5 days of work remain.
    ManufactureProject& project = Order(Define(1000, 2), 2, 1);
    // A quarter of the first unit: the start and 24 further instalments.
    EXPECT_FALSE(project.Update(kDay / 2.0f, base));
    EXPECT_EQ(project.paidPercent, 25);
    EXPECT_EQ(funds, 100000 - 25 * 10);
    EXPECT_NEAR(project.work, 1.5f, 0.002f);
    // The rest of both units in half-hour steps: the second starts in the step that ends the first.
    int32_t steps = 0;
    // The limit of 1000 steps keeps a project that never finishes from hanging the test.
    while (!project.Update(30.0f, base) && steps < 1000)
    {
        ++steps;
        if (project.done == 1)
        {
            // The first instalment of the second unit is already paid in the step that ended the
            // first, so no step ends with that unit unpaid.
            EXPECT_GE(project.paidPercent, 1);
        }
    }
    EXPECT_EQ(project.done, 2);
    // 3.5 days hold 3.5 x 48 = 168 half hours. The call that finishes the order ends the loop
    // uncounted, hence the added 1.
    EXPECT_NEAR(steps + 1, 168, 1) << "3.5 days of work";
    EXPECT_EQ(funds, 100000 - 2 * 1000);
}

TEST_F(ManufactureProjectTest, TheNextUnitStartedAsOneEndsExactlyIsPaidOnce)
{
    funds = 100000;
    const Item* alloys = AddItem("item.alloys", Item::kNormal);
    Manufacture& definition = Define(10000, 1);
    definition.AddMaterial("item.alloys", 1);
    base.AddItems(alloys, 5);
    ManufactureProject& project = Order(definition, 2, 1);
    // Set by hand to a first unit that is fully paid and has half a day left. Its materials were
    // never taken, so the alloys that go missing below belong to the second unit alone.
    project.work = 0.5f;
    project.paidPercent = 100;
    // Half a day brings the work to exactly 0. The second unit starts in the same call, pays its
    // first instalment of 10000 / 100 = 100 and takes one alloy, leaving 4 of 5.
    EXPECT_FALSE(project.Update(kDay / 2.0f, base));
    EXPECT_EQ(project.done, 1);
    EXPECT_EQ(std::tie(funds, project.paidPercent), std::tuple(100000 - 100, 1));
    // One more minute is too little for another instalment, so a change in the funds here would
    // mean that the start was charged twice.
    EXPECT_FALSE(project.Update(1.0f, base));
    EXPECT_EQ(funds, 100000 - 100);
    EXPECT_EQ(base.GetItemCount(alloys), 4);
}

TEST_F(ManufactureProjectTest, WithoutEngineersNothingStartsAndNothingEnds)
{
    funds = 100000;
    ManufactureProject& project = Order(Define(1000, 2), 3, 0);
    // Ten days pass and there is money enough, but without engineers the unit does not even start:
    // the work stays at its full 2 days and nothing is paid.
    EXPECT_FALSE(project.Update(10.0f * kDay, base));
    EXPECT_EQ(project.paidPercent, 0);
    EXPECT_EQ(project.work, 2.0f);
    EXPECT_EQ(funds, 100000);
    EXPECT_EQ(project.HoursLeft(&base), ManufactureProject::kNeverHours);
}

TEST_F(ManufactureProjectTest, HoursLeftDividesTheWorkByTheEngineersThenTheEfficiency)
{
    ManufactureProject& project = Order(Define(0, 2), 3, 4);
    project.work = 0.5f;
    base.manufactureEfficiency = 1.5f;
    // (floor(0.5 x 24) + 24 x 2 units x 2 days) / 4 engineers = 27 hours; 27 / 1.5 = 18.
    EXPECT_EQ(project.HoursLeft(&base), 18);
    // Without a base there is no efficiency to divide by, so the 27 hours stand.
    EXPECT_EQ(project.HoursLeft(nullptr), 27);
    // An efficiency of 0 or less gives the fixed "never" value instead of a division.
    for (float efficiency : {0.0f, -1.0f})
    {
        base.manufactureEfficiency = efficiency;
        EXPECT_EQ(project.HoursLeft(&base), ManufactureProject::kNeverHours) << efficiency;
    }
    // The efficiency is still -1 from the loop, so this also shows that a finished order reports 0
    // hours before the efficiency is looked at.
    project.done = project.quantity;
    EXPECT_EQ(project.HoursLeft(&base), 0);
}

TEST_F(ManufactureProjectTest, AShortageIsReportedOnceAndTheWorkResumesWhenFundsReturn)
{
    // Enough for the start's instalment only.
    funds = 100;
    ManufactureProject& project = Order(Define(10000, 1), 1, 1);
    EXPECT_FALSE(project.Update(kDay / 2.0f, base));
    // The second call meets the same shortage. The project is already marked as stalled, so no
    // second message is queued.
    EXPECT_FALSE(project.Update(kDay / 2.0f, base));
    EXPECT_TRUE(project.stalled);
    EXPECT_EQ(project.paidPercent, 1);
    EXPECT_EQ(funds, 0);
    ASSERT_EQ(GetGameShell().messageBoxQueue.size(), 1u) << "one report per stall";
    EXPECT_EQ(GetGameShell().messageBoxQueue.front().text, project.message);
    EXPECT_NEAR(project.work, 0.999f, 0.0001f) << "the unpaid work is not done";

    funds = 1000000;
    // The start's 100 were paid before the stall, so only 10000 - 100 = 9900 are still due.
    // Finishing also clears the stalled mark.
    EXPECT_TRUE(project.Update(kDay, base));
    EXPECT_FALSE(project.stalled);
    EXPECT_EQ(funds, 1000000 - 9900);

    // Nothing for the start: the order waits at its first unit, told once again.
    funds = 0;
    ManufactureProject& waiting = Order(Define(10000, 1), 1, 1);
    EXPECT_FALSE(waiting.Update(kDay, base));
    EXPECT_FALSE(waiting.Update(kDay, base));
    // The work is still the full day, because a unit whose start cannot be paid makes no progress.
    EXPECT_EQ(waiting.work, 1.0f);
    EXPECT_EQ(GetGameShell().messageBoxQueue.size(), 2u);
}

TEST_F(ManufactureProjectTest, MaterialsAreTakenAtTheStartAndAShortageIsNamed)
{
    funds = 100000;
    const Item* alloys = AddItem("item.alloys", Item::kNormal);
    Manufacture& definition = Define(0, 1);
    definition.AddMaterial("item.alloys", 3);
    base.AddItems(alloys, 4);
    str missing;
    // With false the call only looks: the answer is yes and all 4 alloys remain.
    EXPECT_TRUE(definition.CheckMaterials(base, false, missing));
    EXPECT_EQ(base.GetItemCount(alloys), 4);
    EXPECT_EQ(definition.GetMaterialsText(base), str("3 #####"));

    ManufactureProject& project = Order(definition, 2, 1);
    // The start takes 3 of the 4 alloys. The second one needs 3 and finds 1, so it fails, leaves a
    // message in the project and takes nothing; a start never uses up part of its materials.
    EXPECT_TRUE(project.StartUnit(base));
    EXPECT_EQ(base.GetItemCount(alloys), 1);
    EXPECT_FALSE(project.StartUnit(base));
    EXPECT_NE(project.message, str());
    // Even with true nothing is taken when the stock is short. The missing text names the
    // material, and the base's material text now shows it in a coloured font tag.
    EXPECT_FALSE(definition.CheckMaterials(base, true, missing));
    EXPECT_EQ(missing, str("3 #####"));
    EXPECT_EQ(base.GetItemCount(alloys), 1);
    EXPECT_EQ(definition.GetMaterialsText(base), str("<font color='FF1010'>3 #####</font>"));
}

TEST_F(ManufactureProjectTest, TheProducedItemIsTheFirstQuotedText)
{
    ManufactureProject quoted;
    // Only the text between the first pair of quotes counts, so the second call in the script is
    // ignored. The bare definition has no quotes and thus no produced item, and asking for
    // "weapon" does not match it either.
    quoted.definition = &Define(0, 1, "Manu.SoldierWeapons", "StockItem(\"weapon.rifle\") StockItem(\"x\")");
    ManufactureProject bare;
    bare.definition = &Define(0, 1, "Manu.SoldierWeapons", "StockItem(weapon)");
    EXPECT_TRUE(ProjectProduces(quoted, "weapon.rifle"));
    EXPECT_EQ(bare.definition->producedItem, str());
    EXPECT_FALSE(ProjectProduces(bare, "weapon"));
    EXPECT_TRUE(ProjectHasName(bare, "weapon.rifle"));
    // A project without a definition matches no name, not even an empty one.
    EXPECT_FALSE(ProjectHasName(ManufactureProject(), ""));
}

TEST_F(ManufactureProjectTest, QuantityChangesClearTheWorkOfAnUnorderedUnitAndKeepDoneUnits)
{
    ManufactureProject& project = Order(Define(0, 2), 2, 1);
    // One unit is done and the second is half a day from its end. Taking the second back leaves
    // nothing to work on, so its remaining work is cleared.
    project.done = 1;
    project.work = 0.5f;
    project.DecreaseQuantity();
    EXPECT_EQ(project.quantity, 1);
    EXPECT_EQ(project.work, 0.0f);
    // The quantity never goes below the number of done units.
    project.DecreaseQuantity();
    EXPECT_EQ(project.quantity, 1) << "a done unit cannot be taken back";
    // A new unit after a finished order starts with its full 2 days, not with what was left of the
    // cancelled one.
    project.IncreaseQuantity();
    EXPECT_EQ(project.quantity, 2);
    EXPECT_EQ(project.work, 2.0f);
}

TEST_F(ManufactureProjectTest, StartingGivesEveryFreeTechnicianUpTo99AndStoppingFreesThem)
{
    base.technicians = 150;
    base.workshopSpace = 200;
    Manufacture& first = Define(0, 1);
    auto second = std::make_unique<Manufacture>("weapon.cannon", "Manu.SoldierWeapons", 0, 1, "", "", "", "");
    // Of 150 free technicians the first project takes 99, the most one may have, and the second
    // gets the other 51. The workshop space of 200 limits neither.
    EXPECT_EQ(base.StartProject(&first)->engineers, 99);
    ManufactureProject* other = base.StartProject(second.get());
    EXPECT_EQ(other->engineers, 51);
    EXPECT_EQ(other->quantity, 0);
    EXPECT_EQ(base.techniciansBusy, 150);
    EXPECT_EQ(base.FindProject("weapon.cannon"), other);
    // Stopping gives the 99 back, so 150 - 99 = 51 remain busy with the other project.
    base.StopProject("weapon.rifle");
    EXPECT_EQ(base.techniciansBusy, 51);
    EXPECT_EQ(base.FindProject("weapon.rifle"), nullptr);
    EXPECT_EQ(base.projects.size(), 1u);
}

TEST_F(ManufactureProjectTest, VehiclesAndAircraftNeedAFreePlace)
{
    base.garageSpace = 1;
    base.hangarSpace = 0;
    str label;
    EXPECT_TRUE(base.CanStartProject(Define(0, 1, "Manu.Vehicles"), label));
    // Armour needs neither a garage nor a hangar. A permitted start leaves the label empty; a
    // refusal puts the reason into it.
    EXPECT_TRUE(base.CanStartProject(Define(0, 1, "Manu.Armour"), label));
    EXPECT_EQ(label, str());
    EXPECT_FALSE(base.CanStartProject(Define(0, 1, "Manu.Aircraft"), label));
    EXPECT_EQ(label, str("NoFreeHangar"));
    base.garageSpace = 0;
    EXPECT_FALSE(base.CanStartProject(Define(0, 1, "Manu.Vehicles"), label));
    EXPECT_EQ(label, str("NoFreeGarage"));
}

TEST_F(ManufactureProjectTest, AProducedUnitIsStockedAtTheProductionBase)
{
    const Item* rifle = AddItem("weapon.rifle", Item::kNormal);
    Base elsewhere("Base.South");
    game.corporation.bases.push_back(&elsewhere);
    // Producing records the base's name in the game, and StockItem then uses that name to choose
    // the base.
    Define(0, 1).ProduceUnit(base);
    EXPECT_EQ(game.productionBaseName, base.name);
    game.StockItem("weapon.rifle");
    EXPECT_EQ(base.GetItemCount(rifle), 1);
    EXPECT_EQ(elsewhere.GetItemCount(rifle), 0);
    // This base is local to the test, so it has to leave the corporation's list before it goes out
    // of scope.
    game.corporation.bases.pop_back();
}

TEST_F(ManufactureProjectTest, AProjectRecordRoundTripsAndOneOfAnUnknownDefinitionIsDropped)
{
    Manufacture& definition = Define(0, 3);
    // Loading looks the definition up among the available manufactures. The orphan is not added
    // there, so its record finds no match.
    game.corporation.availableManufactures.push_back(&definition);
    ManufactureProject saved;
    saved.definition = &definition;
    saved.quantity = 5;
    saved.done = 2;
    saved.engineers = 7;
    saved.work = 1.25f;
    saved.paidPercent = 40;
    saved.stalled = true;
    saved.message = "gone";
    ManufactureProject unknown = saved;
    auto orphan = std::make_unique<Manufacture>("weapon.orphan", "Manu.Armour", 0, 1, "", "", "", "");
    unknown.definition = orphan.get();

    SaveFile file;
    file.OpenMemoryForWriting();
    // The unknown project is written first on purpose: the one after it can load correctly only if
    // the dropped record was read to its very end.
    SaveProject(file, unknown);
    SaveProject(file, saved);
    std::vector<uint8_t> bytes = file.GetMemoryBytes();
    file.Close();

    SaveFile reader;
    reader.OpenMemoryForReading(bytes, kOldestReadableSaveVersion);
    ManufactureProject loaded;
    EXPECT_FALSE(LoadProject(reader, loaded));
    EXPECT_NE(LogText().find("weapon.orphan"), std::string::npos);
    ASSERT_TRUE(LoadProject(reader, loaded)) << "the dropped record was read whole";
    EXPECT_TRUE(reader.IsGood());
    EXPECT_EQ(loaded.definition, &definition);
    EXPECT_EQ(std::tie(loaded.quantity, loaded.done, loaded.engineers, loaded.paidPercent, loaded.stalled),
              std::tie(saved.quantity, saved.done, saved.engineers, saved.paidPercent, saved.stalled));
    EXPECT_EQ(loaded.work, saved.work);
    // The message is not restored; "gone" was set only to show that it does not come back.
    EXPECT_EQ(loaded.message, str());
    game.corporation.availableManufactures.clear();
}

} // namespace

} // namespace ManufactureProjectTestFile
} // namespace Skarvelans
