/*
 * Checks how an organisation advances with time and how its changes reach the campaign around it.
 * The update cases hand minutes or months to the corporation, then read its funds, counters and
 * end flags, or the message boxes left in the shell. The building upgrade takes a longer path,
 * from a Lua line through the script functions bound in SetUp into the bases and their living
 * space. The other cases call the corporation directly to rename loadouts, find bases, advance the
 * objective and unlock buildings.
 */
#include "game/model/Corporation.h"

#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/campaign/Game.h"
#include "game/model/Base.h"
#include "game/model/Building.h"
#include "game/model/BuildingTech.h"
#include "game/model/Loadout.h"
#include "game/model/Research.h"
#include "game/model/Soldier.h"
#include "game/shell/GameShell.h"
#include "tests/game/campaign/GameTestSupport.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/support/TempFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace CorporationTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

// An organisation of the campaign with bases made bare (no buildings), and the Lua state of a scratch
// engine for the script functions.
class CorporationTest : public testing::Test
{
protected:
    void SetUp() override { game.BindScriptFunctions(); }
    // The shell outlives a test, so a message left in it would upset the counts of the next one.
    // The bases were made with new by AddBase and are deleted here; the list is emptied straight
    // after, so no dead pointer remains in it when the game is destroyed.
    void TearDown() override
    {
        GameShell& shell = GetGameShell();
        shell.messageBoxQueue.clear();
        shell.messageBoxLists.clear();
        shell.vaskpediaUnlocks.clear();
        for (Base* base : corporation.bases)
            delete base;
        corporation.bases.clear();
        game.ClearTables();
    }

    // The corporation's list holds the raw pointer and TearDown deletes it, so a test must not
    // delete the base itself. Each base has its own allocation, so the returned reference stays
    // valid when more bases are added.
    Base& AddBase(const char* name, int32_t x = 0, int32_t y = 0)
    {
        Base* base = new Base(name);
        base->position = TPoint(x, y);
        corporation.bases.push_back(base);
        return *base;
    }
    // The construction time is given in days and stored in minutes: 20 days become 28800.
    std::shared_ptr<BuildingTech> AddBuildingType(const char* name, int32_t livingSpace, float days)
    {
        auto type = std::make_shared<BuildingTech>();
        type->name = name;
        type->width = 1;
        type->height = 1;
        type->livingSpace = livingSpace;
        type->constructionMinutes = days * 1440.0f;
        game.buildingTechs.push_back(type);
        return type;
    }
    // DoLuaString returns 0 on success. A failed assertion leaves only this function, so the
    // calling test goes on to its own checks.
    static void Run(const std::string& text)
    {
        ASSERT_EQ(KW50::GetWindowManager()->GetScript()->DoLuaString(text.c_str()), 0) << text;
    }

    // The order of these members matters. The config must exist before the game that is built from
    // it, and the scoped current game comes after the game, so on destruction the previous
    // campaign is restored before this one goes away.
    StringWorld world{{{"AC.ItemsRecovered", "Recovered: %1%"}}};
    ScopedDataHome dataHome;
    GameConfig config;
    Game game{config, CampaignShellLinks()};
    ScopedCurrentGame current{game};
    Corporation& corporation = game.corporation;
};

TEST_F(CorporationTest, UpdateHandsOnWholeMinutesAndKeepsTheFraction)
{
    AddBase("Base");
    std::vector<float> handed;
    // The probe reports the corporation's inner calls with their minutes. Only the radar's are
    // kept, so the list shows how often, and with how much time, that step ran.
    corporation.probe = [&handed](const char* call, float minutes) {
        if (std::string(call) == "UpdateRadar")
            handed.push_back(minutes);
    };
    // Three steps of 0.4 add up to 1.2 minutes. The first two hand on nothing, the third hands on
    // 1 whole minute, and 0.2 stays in the fraction for later updates.
    for (int i = 0; i < 3; ++i)
        corporation.Update(0.4f);
    EXPECT_EQ(handed, std::vector<float>{1.0f});
    EXPECT_NEAR(corporation.minuteFraction, 0.2f, 1e-6f);
    EXPECT_EQ(game.endReason, Game::kCampaignGoesOn);
}

TEST_F(CorporationTest, UpdateWithoutABaseEndsTheCampaign)
{
    corporation.Update(1.0f);
    EXPECT_EQ(game.endReason, Game::kEndEradicated);
    EXPECT_TRUE(game.timeLocked);
}

TEST_F(CorporationTest, ResearchStopsWhileFundsAreNegative)
{
    AddBase("Base");
    game.researches.push_back(new Research("Researches.Work", 10, "Rese.UFOs", "", "", "", ""));
    Research* topic = game.researches.back();
    corporation.availableResearches.push_back(topic);
    // Assigned to no base, the scientist works without a base's efficiency, so one full day of
    // 1440 minutes takes exactly one day off the topic.
    topic->AddScientist(Research::kNoBase);
    corporation.funds = -1;
    corporation.Update(1440.0f);
    EXPECT_EQ(topic->daysLeft, 10.0f);
    // Funds of exactly 0 are not negative, so research goes on: 10 days become 9.
    corporation.funds = 0;
    corporation.Update(1440.0f);
    EXPECT_EQ(topic->daysLeft, 9.0f);
}

TEST_F(CorporationTest, AirCombatSpoilsAreReportedOnce)
{
    AddBase("Base");
    corporation.airCombatSpoils = {{"Alloys", 3}, {"Engine", 1}};
    corporation.Update(1.0f);
    ASSERT_EQ(GetGameShell().messageBoxLists.size(), 1u);
    // Find gives -1 when the text is absent, so any other result means that both lines are there,
    // in this order.
    EXPECT_NE(GetGameShell().messageBoxLists.front().message.Find("- 3x Alloys<br/>- 1x Engine<br/>"), -1);
    EXPECT_TRUE(corporation.airCombatSpoils.empty());
    // The first report emptied the spoils, so a second update has nothing to tell and the count
    // stays at 1.
    corporation.Update(1.0f);
    EXPECT_EQ(GetGameShell().messageBoxLists.size(), 1u);
}

TEST_F(CorporationTest, ThreeMonthEndsInDebtBankruptAndAPaidMonthResets)
{
    AddBase("Base");
    corporation.funds = -1;
    corporation.MonthlyUpdate();
    corporation.MonthlyUpdate();
    EXPECT_EQ(corporation.deficitMonths, 2);
    EXPECT_FALSE(corporation.bankrupt);
    // Two months in debt are still tolerated; the third in a row brings bankruptcy.
    corporation.MonthlyUpdate();
    EXPECT_TRUE(corporation.bankrupt);

    corporation.bankrupt = false;
    // A month that ends at exactly 0 counts as paid and sets the counter back to 0, so the next
    // month in debt counts as the first again, not as the fourth.
    corporation.funds = 0;
    corporation.MonthlyUpdate();
    EXPECT_EQ(corporation.deficitMonths, 0);
    corporation.funds = -1;
    corporation.MonthlyUpdate();
    EXPECT_EQ(corporation.deficitMonths, 1);
    EXPECT_FALSE(corporation.bankrupt);
}

TEST_F(CorporationTest, AnUnpaidRunningCostWarns)
{
    Base& base = AddBase("Base");
    // The two scientists give the month a running cost. With funds at 0 it cannot be covered, yet
    // it is still charged, which takes the funds below 0 and queues one warning.
    base.scientists = 2;
    corporation.funds = 0;
    corporation.MonthlyUpdate();
    ASSERT_EQ(GetGameShell().messageBoxQueue.size(), 1u);
    EXPECT_LT(corporation.funds, 0);
}

TEST_F(CorporationTest, UpgradeBuildingFromLuaReplacesTheBuildingsOfEveryBase)
{
    const auto old = AddBuildingType("Quarters", 10, 0.0f);
    // The 20 days of construction are there to show that an upgrade does not wait for them.
    const auto slow = AddBuildingType("SlowQuarters", 25, 20.0f);
    AddBuildingType("QuickQuarters", 40, 0.0f);
    Base& north = AddBase("North");
    Base& south = AddBase("South");
    north.PlaceBuilding(*old, 0, 0, 0, true);
    north.PlaceBuilding(*old, 1, 0, 0, true);
    south.PlaceBuilding(*old, 3, 3, 0, true);
    EXPECT_EQ(north.livingSpace, 20);

    // An unknown name on either side must leave the bases alone and record no upgrade.
    Run("UpgradeBuilding('Quarters', 'Unknown'); UpgradeBuilding('Unknown', 'Quarters')");
    EXPECT_EQ(north.livingSpace, 20);
    EXPECT_TRUE(corporation.upgradedBuildings.empty());

    Run("UpgradeBuilding('Quarters', 'SlowQuarters')");
    // The two buildings of the north now give 2 x 25 = 50. Any other sum would mean that the old
    // space was kept or the new one added twice.
    EXPECT_EQ(north.livingSpace, 50) << "finished at once, counted once";
    EXPECT_EQ(south.livingSpace, 25);
    ASSERT_EQ(south.buildings.size(), 1u);
    EXPECT_EQ(south.buildings[0]->techName, str("SlowQuarters"));
    EXPECT_EQ(south.buildings[0]->x, 3);
    EXPECT_TRUE(south.buildings[0]->IsComplete());

    // The result of one upgrade can be upgraded again: 2 x 40 = 80. The set records the names that
    // were replaced, not their replacements, so QuickQuarters is not in it.
    Run("UpgradeBuilding('SlowQuarters', 'QuickQuarters')");
    EXPECT_EQ(north.livingSpace, 80);
    EXPECT_EQ(corporation.upgradedBuildings, (std::set<str>{"Quarters", "SlowQuarters"}));
    (void)slow;
}

TEST_F(CorporationTest, RenameLoadoutFollowsItsSoldiersInEveryBaseAndOnTheirWayBetweenBases)
{
    Loadout sniper;
    sniper.name = "Sniper";
    corporation.loadouts = {sniper};
    // Each base gets the sniper at index 0 and the assault soldier at index 1; the last loop
    // relies on that order.
    for (Base* base : {&AddBase("North"), &AddBase("South")})
    {
        for (const char* loadout : {"Sniper", "Assault"})
        {
            Soldier* soldier = new Soldier();
            soldier->loadoutName = loadout;
            base->soldiers.push_back(soldier);
        }
    }
    // A third sniper of the north is on his way south.
    auto travelling = std::make_unique<Soldier>();
    constexpr int32_t kTravellerId = 9901;
    travelling->id = kTravellerId;
    travelling->loadoutName = "Sniper";
    // After the relocation he is in no base's list, so the rename has to reach him through the
    // registry. The registry holds a plain pointer while the test owns him, so he must be erased
    // from it before the test ends.
    SoldierRegistry().Register(kTravellerId, travelling.get());
    Base& north = *corporation.bases.front();
    north.soldiers.push_back(travelling.get());
    north.RelocateSoldier("South", travelling.get());
    ASSERT_EQ(north.soldiers.size(), 2u);
    corporation.RenameLoadout(0, "Marksman");
    EXPECT_EQ(travelling->loadoutName, str("Marksman"));
    SoldierRegistry().Erase(kTravellerId);
    // Index 1 is one past the only loadout. Renaming there appends a new loadout with the default
    // image instead of failing.
    corporation.RenameLoadout(1, "Medic");
    ASSERT_EQ(corporation.loadouts.size(), 2u);
    EXPECT_EQ(corporation.loadouts[0].name, str("Marksman"));
    EXPECT_EQ(corporation.loadouts[1].name, str("Medic"));
    EXPECT_EQ(corporation.loadouts[1].image, str(Loadout::kDefaultImage));
    for (const Base* base : corporation.bases)
    {
        EXPECT_EQ(base->soldiers[0]->loadoutName, str("Marksman"));
        EXPECT_EQ(base->soldiers[1]->loadoutName, str("Assault"));
    }
}

TEST_F(CorporationTest, FindBaseNearTakesTheNearestWithinTheRadius)
{
    AddBase("Far", 5, 0);
    Base& near = AddBase("Near", 0, 3);
    EXPECT_EQ(corporation.FindBaseNear(TPoint(0, 0), 4.0f), &near);
    EXPECT_EQ(corporation.FindBaseNear(TPoint(0, 0), 2.0f), nullptr);
    EXPECT_EQ(corporation.FindBaseNear(TPoint(0, 0), 3.0f), nullptr) << "the radius itself is outside";
    // Names are compared without regard to case, but as a whole: "near" is taken by "Near", while
    // "Nearer" is free.
    EXPECT_FALSE(corporation.IsBaseNameFree("near"));
    EXPECT_TRUE(corporation.IsBaseNameFree("Nearer"));
}

TEST_F(CorporationTest, ObjectiveAndNotices)
{
    EXPECT_EQ(corporation.objective, str("Objectives.Objective0"));
    // Objective0 is followed directly by Objective2, and advancing from Objective3 changes
    // nothing.
    corporation.AdvanceObjective();
    EXPECT_EQ(corporation.objective, str("Objectives.Objective2"));
    corporation.objective = "Objectives.Objective3";
    corporation.AdvanceObjective();
    EXPECT_EQ(corporation.objective, str("Objectives.Objective3"));

    AddBuildingType("Lab", 0, 1.0f);
    // Unlocking puts a copy of the type into the corporation's list, so the type in the game's
    // table stays unmarked. Taking the notices hands over the names and leaves none pending.
    game.UnlockBuilding("Lab");
    ASSERT_EQ(corporation.availableBuildingTypes.size(), 1u);
    EXPECT_NE(corporation.availableBuildingTypes[0], game.buildingTechs[0]) << "a copy of its own";
    EXPECT_FALSE(game.buildingTechs[0]->isNew);
    EXPECT_TRUE(corporation.HasPendingBuildingNotices());
    std::vector<str> names;
    corporation.TakeBuildingNotices(names);
    EXPECT_EQ(names, std::vector<str>{"Lab"});
    EXPECT_FALSE(corporation.HasPendingBuildingNotices());
}

} // namespace
} // namespace CorporationTestFile
} // namespace Skarvelans
