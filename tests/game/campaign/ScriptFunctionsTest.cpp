/*
 * Calls the campaign's script functions from Lua snippets and checks what they change in a Game:
 * the corporation's lists, the bases, the flags and the Lua globals that report a delivery. The
 * fixture binds the functions before each test, and Run executes a snippet and fails if Lua
 * reports an error. Tests fill the game's tables through the Add helpers first, because the
 * functions look things up by name. Many snippets repeat a call or use an unknown name, to show
 * that a repeat adds nothing to a list and that a name without an entry is passed over.
 */
#include "game/campaign/Game.h"

#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/BuildingTech.h"
#include "game/model/EquipmentCopies.h"
#include "game/model/Item.h"
#include "game/model/Loadout.h"
#include "game/model/Manufacture.h"
#include "game/model/Research.h"
#include "game/model/Soldier.h"
#include "game/model/VehicleType.h"
#include "game/model/Weapon.h"
#include "game/shell/GameShell.h"
#include "tests/game/campaign/GameTestSupport.h"
#include "tests/game/model/ModelTestSupport.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace ScriptFunctionsTestFile
{
namespace
{

using KW50::str;

// The campaign's functions bound in the window manager's Lua state of a scratch engine, called from Lua.
class ScriptFunctionsTest : public testing::Test
{
protected:
    void SetUp() override { game.BindScriptFunctions(); }
    void TearDown() override
    {
        // The corporation holds plain pointers to bases that m_bases owns. As m_bases is declared
        // after game it is destroyed first, so the pointers are dropped here before they can
        // dangle.
        game.corporation.bases.clear();
        game.ClearTables();
    }

    static KW50::TScript& Script() { return *KW50::GetWindowManager()->GetScript(); }
    // DoLuaString returns 0 on success. A failed assertion leaves only Run, not the calling test,
    // whose later checks still execute.
    static void Run(const std::string& text) { ASSERT_EQ(Script().DoLuaString(text.c_str()), 0) << text; }

    Item* AddItem(const char* name, int32_t type)
    {
        Item* item = new Item();
        item->name = name;
        item->type = type;
        game.items.push_back(item);
        return item;
    }
    // A research whose "When unlocked" text counts its runs in a damage bonus of its own name.
    Research* AddCountingResearch(const char* name, const std::string& moreText = "")
    {
        // Each run adds 100 hundredths, so the bonus reads as the number of runs: 1.0 after one,
        // 2.0 after two.
        const std::string text = "AddDamageBonus('" + std::string(name) + "', 100)" + moreText;
        game.researches.push_back(new Research(name, 5, "Rese.Materials", "", text.c_str(), "", ""));
        return game.researches.back();
    }
    std::shared_ptr<BuildingTech> AddBuildingType(const char* name)
    {
        auto type = std::make_shared<BuildingTech>();
        type->name = name;
        game.buildingTechs.push_back(type);
        return type;
    }
    // Each base is allocated on its own, so a returned reference stays valid when a later call
    // makes m_bases grow.
    Base& AddBase(const char* name)
    {
        m_bases.push_back(std::make_unique<Base>(name));
        game.corporation.bases.push_back(m_bases.back().get());
        return *m_bases.back();
    }

    // Declaration order matters here: world is built before game and destroyed after it, and
    // config has to exist before game is constructed with it.
    StringWorld world{{}};
    GameConfig config;
    Game game{config, CampaignShellLinks()};

private:
    std::vector<std::unique_ptr<Base>> m_bases;
};

TEST_F(ScriptFunctionsTest, SeventeenGlobalsAreBound)
{
    // Shows that each of these names is bound; a further global would not be noticed.
    const char* const names[] = {
        "UnlockResearch",
        "UnlockManufacture",
        "UnlockKnowledge",
        "UnlockItem",
        "LockResearch",
        "DisableItem",
        "ReplaceItem",
        "UnlockBuilding",
        "StockItem",
        "BuildAlienBase",
        "AddDamageBonus",
        "UnlockFinalMission",
        "OnLaunchFinalMission",
        "SetCurrentBackgroundLevel",
        "UpgradeBuilding",
        "OnAureliteResearched",
        "SetGameObjective",
    };
    for (const char* name : names)
    {
        // type() accepts an unset global and answers 'nil', so an unbound name gives 0 and a clear
        // failure instead of a Lua error. The result goes into a global because that is what the
        // test can read back.
        Run(std::string("isFunction = type(") + name + ") == 'function' and 1 or 0");
        EXPECT_EQ(Script().GetGlobalNumber("isFunction"), 1.0) << name;
    }
}

TEST_F(ScriptFunctionsTest, AResearchIsUnlockedOnceAndItsTextRunsOnce)
{
    Research* alloys = AddCountingResearch("Researches.AlienAlloys");
    // A text that unlocks its own research must not run again.
    Research* loop = AddCountingResearch("Researches.Loop", "; UnlockResearch('Researches.Loop')");

    Run("UnlockResearch('Researches.AlienAlloys'); UnlockResearch('Researches.AlienAlloys')");
    // The research has to count as unlocked before its text runs. Otherwise the call inside the
    // text would start it again, without end.
    Run("UnlockResearch('Researches.Loop')");
    Run("UnlockResearch('Researches.Unknown')");

    EXPECT_FLOAT_EQ(game.GetDamageBonus("Researches.AlienAlloys"), 1.0f) << "\"When unlocked\" ran once";
    EXPECT_FLOAT_EQ(game.GetDamageBonus("Researches.Loop"), 1.0f);
    // The list keeps the order of unlocking, and the unknown name has added nothing.
    const std::vector<Research*> expected = {alloys, loop};
    EXPECT_EQ(game.corporation.availableResearches, expected);
}

TEST_F(ScriptFunctionsTest, AManufactureIsUnlockedOnce)
{
    game.manufactures.push_back(new Manufacture("Manufacture.Rifle", "Manu.Weapons", 100, 2, "", "", "", ""));
    Run("UnlockManufacture('Manufacture.Rifle'); UnlockManufacture('Manufacture.Rifle')");
    Run("UnlockManufacture('Manufacture.Unknown')");
    ASSERT_EQ(game.corporation.availableManufactures.size(), 1u);
    // The list points at the table's own entry, unlike building types, of which the corporation
    // gets a copy.
    EXPECT_EQ(game.corporation.availableManufactures[0], game.manufactures[0]);
    EXPECT_TRUE(game.manufactures[0]->unlocked);
}

TEST_F(ScriptFunctionsTest, DamageBonusesAddUpInHundredths)
{
    // The sum is 10 - 5 = 5 hundredths, or 0.05. A name that was given no bonus reads as 0.
    Run("AddDamageBonus('velari', 10); AddDamageBonus('velari', -5)");
    EXPECT_FLOAT_EQ(game.GetDamageBonus("velari"), 0.05f);
    EXPECT_FLOAT_EQ(game.GetDamageBonus("korrath"), 0.0f);
}

TEST_F(ScriptFunctionsTest, TheObjectiveOnlyMovesForward)
{
    struct Case
    {
        std::vector<const char*> keys;
        const char* expected;
    };
    // Keys are ranked by the number at their end, not as text, where "10" would sort before "9".
    // Objective0 is not ahead of having no objective, and a key without a number is ignored. The
    // last key's twenty digits exceed 64 bits, yet it must still rank above 1 and be stored
    // unchanged.
    const Case cases[] = {
        {{"Objectives.Objective2", "Objectives.Objective1"}, "Objectives.Objective2"},
        {{"Objectives.Objective1", "Objectives.Objective2"}, "Objectives.Objective2"},
        {{"Objectives.Objective0"}, ""},
        {{"Objectives.Objective9", "Objectives.Objective10"}, "Objectives.Objective10"},
        {{"Objectives.Objective3", "Objectives.Final"}, "Objectives.Objective3"},
        {{"Objectives.Objective1", "Objectives.Objective99999999999999999999"},
         "Objectives.Objective99999999999999999999"},
    };
    for (const Case& c : cases)
    {
        // Starts each case with no objective; one left from the case before could outrank its
        // keys.
        game.corporation.objective = "";
        for (const char* key : c.keys)
            Run(std::string("SetGameObjective('") + key + "')");
        EXPECT_EQ(game.corporation.objective, str(c.expected)) << c.keys.back();
    }
}

TEST_F(ScriptFunctionsTest, TheBackgroundLevelIsHeldBetweenZeroAndThree)
{
    // Values outside the range move to the nearer end, so 7 becomes 3 and -2 becomes 0. The level
    // carries over from case to case, so the final 0 after 3 shows that zero is really written.
    const std::pair<int, int32_t> cases[] = {{7, 3}, {-2, 0}, {2, 2}, {3, 3}, {0, 0}};
    for (const auto& [level, stored] : cases)
    {
        Run("SetCurrentBackgroundLevel(" + std::to_string(level) + ")");
        EXPECT_EQ(game.corporation.backgroundLevel, stored) << level;
    }
}

TEST_F(ScriptFunctionsTest, ABuildingTypeIsMadeAvailableOnce)
{
    AddBuildingType("building.lab");
    AddBuildingType("building.hangar");
    Run("UnlockBuilding('building.lab'); UnlockBuilding('building.lab'); UnlockBuilding('building.unknown')");
    // The second call and the unknown name add nothing, and the assertion guards the indexing
    // below.
    ASSERT_EQ(game.corporation.availableBuildingTypes.size(), 1u);
    EXPECT_EQ(game.corporation.availableBuildingTypes[0]->name, str("building.lab"));
    EXPECT_NE(game.corporation.availableBuildingTypes[0], game.buildingTechs[0]) << "the organisation's copy";
    EXPECT_EQ(game.buildingTechs.size(), 2u) << "the building type table is unchanged";
}

TEST_F(ScriptFunctionsTest, AnUpgradeNeedsBothBuildingTypes)
{
    AddBuildingType("building.turret");
    AddBuildingType("building.turret.laser");
    // The unknown name is tried on each side in turn, since either one missing must leave the set
    // empty.
    Run("UpgradeBuilding('building.turret', 'building.unknown')");
    Run("UpgradeBuilding('building.unknown', 'building.turret')");
    EXPECT_TRUE(game.corporation.upgradedBuildings.empty());
    Run("UpgradeBuilding('building.turret', 'building.turret.laser')");
    // What is recorded is the name of the type being upgraded, not of the one that takes its
    // place.
    EXPECT_EQ(game.corporation.upgradedBuildings, std::set<str>{"building.turret"});
}

TEST_F(ScriptFunctionsTest, StockedItemsReachTheProductionBase)
{
    // The item's type decides where a delivery goes: into the stores, the vehicles or the
    // airplanes. A vehicle or airplane also needs an entry in its own type table, which
    // "vehicle.unbuilt" lacks.
    AddItem("item.alloys", Item::kNormal);
    AddItem("vehicle.tank", Item::kVehicle);
    AddItem("vehicle.unbuilt", Item::kVehicle);
    AddItem("airplane.human.carrack", Item::kAirplane);
    VehicleType tank;
    tank.name = "vehicle.tank";
    game.vehicleTypes.push_back(tank);
    AircraftType carrack;
    carrack.name = "airplane.human.carrack";
    game.aircraftTypes.push_back(carrack);
    Base& elsewhere = AddBase("Base.North");
    Base& stock = AddBase("Base.South");
    // The production base is second in the list, so a delivery that simply took the first base
    // would show up in elsewhere.
    game.productionBaseName = stock.name;

    Run("StockItem('vehicle.tank')");
    // The global holds the position of the new vehicle in the base's list, counted from zero: 0
    // for the first tank, 1 for the second.
    EXPECT_EQ(Script().GetGlobalNumber("vehicleOfInterest"), 0.0) << "the first vehicle of an empty base";
    Run("StockItem('vehicle.tank')");
    EXPECT_EQ(Script().GetGlobalNumber("vehicleOfInterest"), 1.0);
    EXPECT_EQ(stock.vehicles.size(), 2u);
    Run("StockItem('vehicle.unbuilt')");
    EXPECT_EQ(stock.vehicles.size(), 2u) << "no vehicle type of that name";

    Run("StockItem('airplane.human.carrack')");
    ASSERT_EQ(stock.airplanes.size(), 1u);
    // The new airplane takes the base's name as its own name, while the Lua global receives what
    // GetName returns.
    EXPECT_EQ(stock.airplanes[0]->GetOwnName(), stock.name);
    EXPECT_EQ(Script().GetGlobalString("airplaneOfInterest"), stock.airplanes[0]->GetName());

    Run("StockItem('item.alloys'); StockItem('item.alloys'); StockItem('item.unknown')");
    EXPECT_EQ(stock.GetItemCount(game.FindItem("item.alloys")), 2);
    // Two deliveries of alloys raise one entry to 2, and the unknown item makes no entry.
    EXPECT_EQ(stock.stores.size(), 1u);
    EXPECT_TRUE(elsewhere.stores.empty() && elsewhere.vehicles.empty() && elsewhere.airplanes.empty());
}

TEST_F(ScriptFunctionsTest, WithoutTheProductionBaseNothingIsDelivered)
{
    AddItem("item.alloys", Item::kNormal);
    Base& base = AddBase("Base.North");
    // With no production base chosen, a plain comparison of names would match this base, so the
    // empty name needs its own check.
    Base& unnamed = AddBase("");
    Run("StockItem('item.alloys')");
    game.productionBaseName = "Base.Lost";
    Run("StockItem('item.alloys')");
    EXPECT_TRUE(base.stores.empty());
    EXPECT_TRUE(unnamed.stores.empty()) << "an empty production base names no base";
}

TEST_F(ScriptFunctionsTest,
       ReplacingAnItemReachesCarriedEquipmentLoadoutsAndTheRocketSubstituteButNotTheStock)
{
    ScopedCurrentGame current(game);
    const Item* frag = AddItem("weapon.rocket.frag", Item::kNormal);
    const Item* plasma = AddItem("weapon.rocket.plasma", Item::kNormal);
    for (const char* name : {"weapon.rocket.frag", "weapon.rocket.plasma"})
    {
        auto weapon = std::make_shared<Weapon>();
        weapon->name = name;
        weapon->kind = Equipable::kWeapon;
        game.weapons.push_back(weapon);
    }
    Base& stock = AddBase("Base.North");
    auto* soldier = new Soldier;
    // The soldier carries a copy, so the weapon in the table is not what gets swapped.
    soldier->carried.hand1 = CloneEquipable(*game.FindWeapon("weapon.rocket.frag"));
    stock.soldiers.push_back(soldier);
    // The amounts differ so that a transfer would show: moving the old stock across would make the
    // new one 4 instead of 1.
    stock.stores["weapon.rocket.frag"] = 3;
    stock.stores["weapon.rocket.plasma"] = 1;
    // The old rocket sits in both hands, the belt and the backpack, next to armour and a medkit
    // that have to come through unchanged.
    Loadout loadout;
    loadout.armour = "armour.basic";
    loadout.rightHand = "weapon.rocket.frag";
    loadout.leftHand = "weapon.rocket.frag";
    loadout.belt = {{"weapon.rocket.frag", 0, 0}, {"item.medkit", 1, 0}};
    loadout.backpack = {{"weapon.rocket.frag", 2, 1}};
    game.corporation.loadouts.push_back(loadout);
    game.rocketSubstitute = "weapon.rocket.frag";

    Run("ReplaceItem('weapon.rocket.frag', 'weapon.rocket.plasma')");

    // The stock stays where it was; the old item is disabled, so it counts as none.
    EXPECT_EQ(stock.stores["weapon.rocket.frag"], 3);
    EXPECT_EQ(stock.GetItemCount(frag), 0);
    EXPECT_EQ(stock.GetItemCount(plasma), 1);
    EXPECT_EQ(soldier->carried.hand1->name, str("weapon.rocket.plasma"));
    // The test fills only what the soldier carries, so the weapon in the template is the
    // replacement's doing too.
    EXPECT_EQ(soldier->equipmentTemplate.hand1->name, str("weapon.rocket.plasma"));
    const Loadout& replaced = game.corporation.loadouts[0];
    EXPECT_EQ(replaced.armour, str("armour.basic"));
    EXPECT_EQ(replaced.rightHand, str("weapon.rocket.plasma"));
    EXPECT_EQ(replaced.leftHand, str("weapon.rocket.plasma"));
    EXPECT_EQ(replaced.belt[0].itemName, str("weapon.rocket.plasma"));
    EXPECT_EQ(replaced.belt[1].itemName, str("item.medkit"));
    EXPECT_EQ(replaced.backpack[0].itemName, str("weapon.rocket.plasma"));
    EXPECT_EQ(game.rocketSubstitute, str("weapon.rocket.plasma"));
    // A replacement unlocks the new item and disables the old one, which is why the old stock
    // above counts as none.
    EXPECT_EQ(game.corporation.unlockedItems, std::vector<str>{"weapon.rocket.plasma"});
    EXPECT_EQ(game.corporation.disabledItems, std::vector<str>{"weapon.rocket.frag"});
    EXPECT_TRUE(game.aircraftWeaponAliases.empty());
}

TEST_F(ScriptFunctionsTest, ListsOfTheOrganisationTakeEachNameOnce)
{
    AddItem("item.alloys", Item::kUnlimitedOnResearch);
    AddCountingResearch("Researches.AlienAlloys");
    Corporation::Knowledge entry;
    entry.name = "Vaskpedia.Alloys";
    entry.category = "Vaskpedia.Materials";
    game.vaskpedia.push_back(entry);

    // The second round repeats each call, so a name entered twice would make the vectors too long.
    // An item may be both unlocked and disabled: disabling does not take it off the unlocked list.
    for (int round = 0; round < 2; ++round)
    {
        Run("UnlockItem('item.alloys'); DisableItem('item.alloys'); LockResearch('Researches.AlienAlloys')");
        Run("UnlockKnowledge('Vaskpedia.Alloys')");
        Run("UnlockItem('item.unknown'); DisableItem('item.unknown'); LockResearch('Researches.Unknown')");
        Run("UnlockKnowledge('Vaskpedia.Unknown')");
    }
    EXPECT_EQ(game.corporation.unlockedItems, std::vector<str>{"item.alloys"});
    EXPECT_EQ(game.corporation.disabledItems, std::vector<str>{"item.alloys"});
    EXPECT_EQ(game.corporation.lockedResearches, std::set<str>{"Researches.AlienAlloys"});
    // The whole entry is compared, so its category has to arrive along with its name.
    EXPECT_EQ(game.corporation.knowledge, std::vector<Corporation::Knowledge>{entry});
}

TEST_F(ScriptFunctionsTest, FlagsAndTheFinalMission)
{
    Run("UnlockFinalMission(); OnAureliteResearched()");
    EXPECT_TRUE(game.finalMissionUnlocked);
    EXPECT_TRUE(game.corporation.aureliteResearched);

    Run("OnLaunchFinalMission()");
    // Launching stops the clock first, so no game time passes while the question is open.
    EXPECT_TRUE(game.timeLocked);
    EXPECT_FLOAT_EQ(game.speedFactor, 0.0f);
    // The campaign asks its question and waits for the answer.
    GameShell& shell = GetGameShell();
    EXPECT_EQ(shell.confirmListener, &game);
    EXPECT_EQ(shell.confirmId, str("FinalMission.Confirm"));
    // The shell is reached through a global function while game ends with this test, so the
    // pointer must not stay behind for later tests.
    shell.confirmListener = nullptr;
}

TEST_F(ScriptFunctionsTest, MissingArgumentsReadAsEmptyTextAndZero)
{
    // An item with an empty name lets StockItem() find something, which shows that a missing
    // argument arrives as empty text.
    AddItem("", Item::kNormal);
    Base& stock = AddBase("Base.North");
    game.productionBaseName = stock.name;
    // Both values start away from their defaults: the level has to drop from 2 to 0, while the
    // objective has to stay, as an empty key has no number to move it forward.
    game.corporation.backgroundLevel = 2;
    game.corporation.objective = "Objectives.Objective1";

    Run("AddDamageBonus(); AddDamageBonus('velari')");
    Run("SetCurrentBackgroundLevel(); SetGameObjective(); UnlockResearch(); ReplaceItem('x')");
    Run("StockItem(); BuildAlienBase(); UpgradeBuilding()");

    // One entry is for the empty name and one for "velari": a bonus of zero still makes an entry.
    EXPECT_EQ(game.damageBonuses.size(), 2u);
    EXPECT_FLOAT_EQ(game.GetDamageBonus(""), 0.0f);
    EXPECT_FLOAT_EQ(game.GetDamageBonus("velari"), 0.0f);
    EXPECT_EQ(game.corporation.backgroundLevel, 0);
    EXPECT_EQ(game.corporation.objective, str("Objectives.Objective1"));
    EXPECT_EQ(stock.GetItemCount(game.FindItem("")), 1) << "the item with the empty name";
    // Both missing coordinates read as 0, so the base stands at (0, 0).
    EXPECT_NE(game.alienCorporations.FindAlienBaseEntry(0, 0), nullptr);
}

TEST_F(ScriptFunctionsTest, GlobalsOfACampaignThatIsGoneDoNothing)
{
    auto other = std::make_unique<Game>(config, CampaignShellLinks());
    // This second binding replaces the globals that SetUp bound to game.
    other->BindScriptFunctions();
    other.reset();
    // The globals outlive their campaign. Calling them must raise no Lua error, which Run checks,
    // and must not reach game instead, which the lines below check.
    Run("UnlockFinalMission(); SetCurrentBackgroundLevel(2); AddDamageBonus('velari', 10)");
    EXPECT_FALSE(game.finalMissionUnlocked);
    EXPECT_EQ(game.corporation.backgroundLevel, 0);
    EXPECT_TRUE(game.damageBonuses.empty());
}

} // namespace
} // namespace ScriptFunctionsTestFile
} // namespace Skarvelans
