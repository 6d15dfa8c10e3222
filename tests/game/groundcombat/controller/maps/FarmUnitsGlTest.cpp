#include "engine/foundation/ThreadIndex.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/DeleteLoadedBattle.h"
#include "game/groundcombat/combatwindow/hud/CCursorState.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/CVehicle.h"
#include "game/groundcombat/weapons/CGasTypeManager.h"
#include "game/groundcombat/weapons/CRootGameObject.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/model/Weapon.h"
#include "tests/game/groundcombat/SavingCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/groundcombat/ai/AIRosterText.h"
#include "tests/game/groundcombat/combatwindow/BattleSaveFixture.h"
#include "tests/game/groundcombat/map/ShippedBarnyardFixture.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/support/RepositoryPath.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

namespace Skarvelans
{
namespace FarmUnitsGlTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

constexpr uint32_t kFarmUnitsSeed = 20261215;
constexpr int32_t kFarmTileset = 1;
// The map cell's flag of what the civilians have in sight.
constexpr size_t kCivilianInSightFlag = 6;
// Every unit of the stored battle: name, tile, facing, hit points and hand items. After a deliberate change
// to unit creation, the maps or the draws, write it anew by running this suite with
// SKARVELANS_WRITE_UNIT_DUMP=1 from the build folder, and review the difference before committing.
constexpr char kStoredUnits[] = "tests/data/maps/fieldside_lightscout_carrack_units.txt";

std::string HandNames(const ICombatObject& unit)
{
    std::string names;
    auto add = [&names](const IItem* item)
    {
        const auto* weapon = dynamic_cast<const CWeapon*>(item);
        names += " [" + std::string(weapon ? weapon->GetName().CStr() : "") + "]";
    };
    if (const auto* character = dynamic_cast<const ICharacter*>(&unit))
    {
        add(character->handItems[1]);
        add(character->handItems[0]);
    }
    else if (const auto* vehicle = dynamic_cast<const CVehicle*>(&unit))
    {
        add(vehicle->weapons[0]);
        add(vehicle->weapons[1]);
    }
    return names;
}

// A landed light scout on the bundled farm reached by the carrack: a campaign craft with four soldiers and a
// vehicle, and the scout's crew of three. The map is chosen and built as a battle's loader does it.
class FarmUnitsGlTest : public ShippedBarnyardGlTest
{
protected:
    void SetUp() override
    {
        ShippedBarnyardGlTest::SetUp();
        CGroundCombat::ResetShieldHandOut();
        config =
            std::make_unique<CConfig>(CConfig::kConfigFile, "missing_sounds.xml", "missing_psionics.xml");
        window = std::make_unique<SavingCombatWindow>();
        window->CreateCatalogues();
        MakeCampaign();
        // Each run starts with no recently used maps, so that the seed alone decides.
        combat.ClearLists();
        window->SwitchTilesetAtlas(kFarmTileset);
        ai.window = window.get();
        for (const char* rank : {"warrior", "scout"})
        {
            AIUnitProps props;
            props.actionPoints = 50;
            props.resilience = 40;
            props.strength = 60;
            props.accuracy = 55;
            props.equipmentSets.push_back({"weapon.velari.plasmacaster", "", {}, {}});
            ai.propsByName[std::string("velari/") + rank] = props;
        }
        player = std::make_unique<CPlayerControl>(window.get(), std::make_shared<CCursorState>());
    }
    void TearDown() override
    {
        player.reset();
        // The AI's units go while their window still stands.
        ai.units.clear();
        ai.characters.clear();
        ai.pending.clear();
        ai.made.clear();
        if (window)
        {
            window->objectTree->ReleaseChildren();
            window->aiBlackboard.reset();
            window->visionGrid.reset();
            window->movementGrid.reset();
            window->battleMap.reset();
        }
        window.reset();
        config.reset();
        for (Base* base : game.corporation.bases)
            delete base;
        game.corporation.bases.clear();
        game.ClearTables();
        CGroundCombat::ResetShieldHandOut();
        ShippedBarnyardGlTest::TearDown();
    }

    void MakeCampaign()
    {
        auto* home = new Base("Home");
        game.corporation.bases.push_back(home);
        AircraftType carrack;
        carrack.name = "airplane.human.carrack";
        carrack.hitPoints = 100;
        carrack.soldiers = 8;
        carrack.grid[Airplane::kBayLayoutCount] = 4;
        carrack.grid[Airplane::kBayLayoutCount + 1] = 3;
        game.aircraftTypes.push_back(carrack);
        craft = game.CreateAirplane("airplane.human.carrack", home, 0.0f, 1.0f);
        home->airplanes.push_back(craft);
        for (const char* name : {"weapon.rifle", "weapon.pistol"})
        {
            auto weapon = std::make_shared<Weapon>();
            weapon->name = name;
            weapon->kind = Equipable::kWeapon;
            game.weapons.push_back(weapon);
        }
        const struct
        {
            const char* name;
            TPoint seat;
            int32_t hitPoints;
            // Index into game.weapons: the two-handed rifle, or the pistol with a second pistol.
            size_t primary;
        } squad[] = {{"Aune", {0, 0}, 30, 0},
                     {"Brekk", {1, 0}, 28, 1},
                     {"Cato", {0, 1}, 35, 0},
                     {"Dagny", {1, 1}, 31, 1}};
        for (const auto& member : squad)
        {
            auto* soldier = new Soldier();
            soldier->name = member.name;
            soldier->resilience = 40;
            soldier->recoveringHitPoints = member.hitPoints;
            soldier->accuracy = soldier->strength = soldier->reflexes = soldier->bravery = 50;
            soldier->actionPoints = 55;
            soldier->carried.hand1 = game.weapons[member.primary];
            soldier->carried.hand2 = game.weapons[1];
            home->soldiers.push_back(soldier);
            craft->bay.push_back(BoardingEntry{soldier, nullptr, member.seat.x, member.seat.y});
        }
        auto* vehicle = new Vehicle();
        vehicle->type.name = "vehicle.human.strider";
        vehicle->type.gcWidth = 2;
        vehicle->type.accuracy = 60;
        vehicle->name = "Strider-1";
        vehicle->hitPoints = 90;
        vehicle->actionPoints = 50;
        vehicle->primaryWeapon = "vweapon.tracker.cannon";
        home->vehicles.push_back(vehicle);
        craft->bay.push_back(BoardingEntry{nullptr, vehicle, 2, 0, 2, 2});
        scoutType.name = "airplane.alien.lightscout";
        scout = std::make_unique<Airplane>(scoutType, nullptr, 0.0f, 1.0f);
        // A full tank: the scout landed.
        scout->fuel = 1.0f;
        mission.tilesetIndex = kFarmTileset;
        mission.craft = craft;
        mission.target = scout.get();
        for (const char* unitId : {"velari_warrior_Guard", "velari_warrior_Guard", "velari_scout_Passive"})
            mission.targetCrew.push_back({"velari", unitId});
        combat.Start(&mission, true);
    }

    // Chooses and builds the map and makes the units on a thread of their own, as a battle's loader does;
    // false when the map was not built.
    bool BuildBattle()
    {
        bool built = false;
        std::thread loaderThread(
            [this, &built]
            {
                KW50::AssignThreadIndex();
                built = window->ChooseAndBuildMap(kFarmUnitsSeed);
                if (!built)
                    return;
                window->CollectMarkedCells();
                window->GetRandom().Seed(kFarmUnitsSeed);
                combat.InitUnits();
            });
        loaderThread.join();
        return built;
    }

    std::string DumpUnits() const
    {
        std::ostringstream out;
        std::vector<const ICombatObject*> all(player->units.begin(), player->units.end());
        all.insert(all.end(), ai.units.begin(), ai.units.end());
        for (const ICombatObject* unit : all)
            out << unit->name.CStr() << " at " << unit->tile.x << "," << unit->tile.y << " facing "
                << unit->facing << " hp " << unit->hitPoints << HandNames(*unit) << "\n";
        return out.str();
    }

    GameConfig gameConfig;
    Game game{gameConfig, CampaignShellLinks()};
    ScopedCurrentGame current{game};
    std::unique_ptr<CConfig> config;
    std::unique_ptr<SavingCombatWindow> window;
    RecordingAIControl ai;
    std::unique_ptr<CPlayerControl> player;
    GroundMissionInfo mission;
    CGroundCombat combat;
    Airplane* craft = nullptr;
    AircraftType scoutType;
    std::unique_ptr<Airplane> scout;
};

TEST_F(FarmUnitsGlTest, TheSeedPlacesTheStoredSquadAndCrewOnTilesOfTheirOwn)
{
    ASSERT_TRUE(BuildBattle());
    const CGroundCombat::TMapList* recent = combat.GetRecentMaps(kFarmTileset);
    ASSERT_TRUE(recent && !recent->empty());
    // The seed chooses the field-side farm.
    EXPECT_EQ(recent->back(), str("fieldside"));

    EXPECT_EQ(player->characters.size(), 4u);
    EXPECT_EQ(player->vehicles.size(), 1u);
    EXPECT_EQ(ai.units.size(), 3u);
    std::set<std::pair<int32_t, int32_t>> taken;
    std::vector<const ICombatObject*> all(player->units.begin(), player->units.end());
    all.insert(all.end(), ai.units.begin(), ai.units.end());
    for (const ICombatObject* unit : all)
    {
        const int32_t first = (unit->GetSize() - 1) / 2;
        for (int32_t dy = 0; dy < unit->GetSize(); ++dy)
            for (int32_t dx = 0; dx < unit->GetSize(); ++dx)
                EXPECT_TRUE(taken.emplace(unit->tile.x - first + dx, unit->tile.y - first + dy).second)
                    << unit->name.CStr() << " shares a tile";
    }
    const std::string dump = DumpUnits();
    const std::filesystem::path stored = RepositoryPath(kStoredUnits);
    if (const char* write = std::getenv("SKARVELANS_WRITE_UNIT_DUMP"); write && *write)
        std::ofstream(stored, std::ios::binary) << dump;
    EXPECT_EQ(dump, ReadWholeFile(stored.string()).value_or("(no stored dump)"));
}

// The same battle set up as the battle's loader sets it up, with the game's own sides reading the bundled
// tables: the farm brings civilians and a friendly soldier beside the scout's crew.
class FarmBattleSaveGlTest : public FarmUnitsGlTest
{
protected:
    void SetUp() override
    {
        FarmUnitsGlTest::SetUp();
        gases = std::make_unique<CGasTypeManager>("assets/gas_gc.xml");
    }
    void TearDown() override
    {
        loaded.reset();
        // The sides the set-up made go before the grids they stand on.
        if (window)
        {
            window->objectTree->ReleaseChildren();
            DeleteLoadedBattle(*window);
        }
        gases.reset();
        FarmUnitsGlTest::TearDown();
    }

    // The whole set-up on a thread of its own, the window frozen as it is while a battle loads; false when
    // no battle was set up.
    bool SetUpLikeTheLoader()
    {
        bool built = false;
        window->frozen = 1;
        std::thread loaderThread(
            [this, &built]
            {
                KW50::AssignThreadIndex();
                window->GetRandom().Seed(kFarmUnitsSeed);
                built = window->SetUpBattle(kFarmUnitsSeed);
            });
        loaderThread.join();
        window->frozen = 0;
        return built;
    }

    std::unique_ptr<CGasTypeManager> gases;
    std::unique_ptr<SavingCombatWindow> loaded;
};

TEST_F(FarmBattleSaveGlTest, TheSetUpBattleLoadsBackIntoAFreshWindowFieldByFieldAndSavesToTheSameBytes)
{
    ASSERT_TRUE(SetUpLikeTheLoader());
    const CAIControl* side = CAIControl::GetInstance();
    ASSERT_NE(side, nullptr);
    ASSERT_NE(side, &ai) << "the window made the game's own AI side";
    std::map<int32_t, int32_t> byRole;
    for (const ICombatObject* unit : side->units)
    {
        const auto* ai = dynamic_cast<const CAICharacter*>(unit);
        ASSERT_NE(ai, nullptr);
        SCOPED_TRACE(ai->name.CStr());
        ++byRole[ai->role];
        const AIUnitProps* props = side->GetAIUnitProps(*ai);
        ASSERT_NE(props, nullptr) << "every unit has its race and rank in the tables";
        const std::array<int32_t, 4> armour{props->kineticArmour, props->energyArmour, props->chemicalArmour,
                                            props->incendiaryArmour};
        EXPECT_TRUE(std::equal(armour.begin(), armour.end(), std::begin(ai->armourValues)));
        EXPECT_EQ(ai->GetSize(), props->pathWidth);
    }
    EXPECT_EQ(side->units.size(), 7u);
    EXPECT_EQ(byRole[CAIControl::kRoleCivilian], 3);
    EXPECT_EQ(byRole[CAIControl::kRoleFriendly], 1);
    EXPECT_EQ(side->characters.size(), side->units.size());
    // The AI side has looked around from where it was placed, although the battle was frozen.
    const CBattleMap& map = *window->battleMap;
    size_t seenByCivilians = 0;
    for (int32_t y = 0; y < map.height; ++y)
        for (int32_t x = 0; x < map.width; ++x)
            seenByCivilians += map.GetCell(0, y, x).flags[kCivilianInSightFlag] != 0 ? 1 : 0;
    EXPECT_GT(seenByCivilians, 0u);

    const std::vector<uint8_t> saved = SavedBattle(*window);
    const std::string before = AIRosterText(*side);
    loaded = std::make_unique<SavingCombatWindow>();
    ASSERT_TRUE(LoadSavedBattle(*loaded, saved));
    const CAIControl* back = CAIControl::GetInstance();
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back, side);
    EXPECT_EQ(AIRosterText(*back), before);
    // Nothing of the battle is left for the load to work out anew, the units' sight included.
    EXPECT_EQ(SavedBattle(*loaded), saved);
}

} // namespace
} // namespace FarmUnitsGlTestFile
} // namespace Skarvelans
