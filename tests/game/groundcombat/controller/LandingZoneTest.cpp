#include "game/groundcombat/combatwindow/debrief/SoldiersLeavingDialog.h"
#include "game/groundcombat/combatwindow/hud/CCursorState.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CTileMapContainer.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/model/BaseStepFixture.h"
#include "tests/support/RepositoryPath.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace LandingZoneTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

// The bundled maps the squad starts on, with the battle kind and dropship orientation each is placed with.
struct tLandingZoneMap
{
    const char* name;
    int32_t tileset;
    int32_t orientation;
};
constexpr tLandingZoneMap kLandingZoneMaps[] = {
    {"dropships/carrack/carrack", 1, 0},
    {"dropships/carrack/NE/carrack", 1, 1},
    {"alienbase/SpawnMaps/landingzone", 6, 0},
    {"finalmission/spawnTileMap", 10, 0},
};
// The bundled carrack's bay ("Grid" of assets/aircrafts.xml: 6 columns, 4 rows).
constexpr int32_t kBayColumns = 6;
constexpr int32_t kBayRows = 4;
// The margin of open ground around the landing zone on the battle map.
constexpr int32_t kMargin = 3;

std::string ReadRepositoryFile(const std::string& relative)
{
    std::ifstream in(RepositoryPath(relative));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A campaign base with its carrack, and a battle whose map is one bundled landing zone on open ground.
class LandingZoneTest : public BaseStepTest
{
protected:
    void SetUp() override
    {
        BaseStepTest::SetUp();
        CGroundCombat::ResetShieldHandOut();
        home = &AddBase("Home");
        craft = AddAirplane(*home);
        for (const tLandingZoneMap& zone : kLandingZoneMaps)
        {
            const std::string file = std::string("maps/") + zone.name + ".xml";
            WriteAsset(file, ReadRepositoryFile("assets/" + file));
        }
        tileMaps = std::make_unique<CTileMapContainer>();
        battleConfig =
            std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        tankType = AddVehicleType("vehicle.tank");
        tankType.gcWidth = 2;
        mission.craft = craft;
        combat.Start(&mission, true);
    }
    void TearDown() override
    {
        player.reset();
        window.reset();
        battleConfig.reset();
        tileMaps.reset();
        CGroundCombat::ResetShieldHandOut();
        BaseStepTest::TearDown();
    }

    // The squad of the bay is made on a battle of the zone's kind whose map holds the zone's start marks
    // kMargin tiles in from its corner; false when the bundled map cannot be read.
    bool RunBattle(const tLandingZoneMap& zone)
    {
        return RunBattleWith(zone, [](RecordingGroundCombatWindow&) {});
    }
    // The same, with the new battle's window given more before its units are made.
    bool RunBattleWith(const tLandingZoneMap& zone, const std::function<void(RecordingGroundCombatWindow&)>& setUp)
    {
        const CTileMap* tiles = tileMaps->Get(str(zone.name));
        if (!tiles || tiles->levels.empty())
            return false;
        player.reset();
        window = std::make_unique<RecordingGroundCombatWindow>();
        setUp(*window);
        window->tilesetIndex = zone.tileset;
        window->dropshipOrientation = zone.orientation;
        window->battleMap = std::make_unique<CBattleMap>(tiles->width + 2 * kMargin,
                                                         tiles->height + 2 * kMargin, window.get());
        window->battleMap->AddLevel();
        window->OccupyUnitTiles();
        window->dropshipArea = {kMargin, kMargin, static_cast<int8_t>(tiles->width),
                                static_cast<int8_t>(tiles->height)};
        for (int32_t y = 0; y < tiles->height; ++y)
        {
            for (int32_t x = 0; x < tiles->width; ++x)
            {
                const tTileMapCell& from = tiles->levels[0][static_cast<size_t>(y)][static_cast<size_t>(x)];
                tMapCell& to = window->battleMap->GetCell(0, y + kMargin, x + kMargin);
                to.spawnPoint = from.spawnPoint;
                to.vehicleSpawnPoint = from.vehiclePoint;
            }
        }
        player = std::make_unique<CPlayerControl>(window.get(), std::make_shared<CCursorState>());
        combat.InitUnits();
        return true;
    }
    void BoardSoldier(const TPoint& seat)
    {
        Soldier* soldier = AddSoldier(*home, 50, 50);
        soldier->name = str::Format("Seat %d,%d", seat.x, seat.y);
        craft->bay.push_back(BoardingEntry{soldier, nullptr, seat.x, seat.y});
    }
    void BoardVehicle(const TPoint& seat)
    {
        auto* vehicle = new Vehicle();
        vehicle->type = tankType;
        vehicle->name = "Tank";
        vehicle->hitPoints = 60;
        vehicle->actionPoints = 45;
        home->vehicles.push_back(vehicle);
        craft->bay.push_back(BoardingEntry{nullptr, vehicle, seat.x, seat.y, 2, 2});
    }
    // Every unit of the squad counts as safe when the squad leaves at once: the leaving dialog lists
    // nobody, and the debriefing's rule keeps every one.
    void ExpectTheSquadSafe(size_t units) const
    {
        ASSERT_EQ(player->units.size(), units);
        for (const ICombatObject* unit : player->units)
        {
            EXPECT_TRUE(window->battleMap->IsInLandingZone(unit->level, unit->tile, unit->GetSize()))
                << unit->name.CStr() << " at " << unit->tile.x << "," << unit->tile.y;
            EXPECT_FALSE(SoldiersLeavingDialog::IsOutsideLandingZone(*unit, *window->battleMap))
                << unit->name.CStr();
        }
    }

    Base* home = nullptr;
    Airplane* craft = nullptr;
    VehicleType tankType;
    std::unique_ptr<CTileMapContainer> tileMaps;
    std::unique_ptr<CConfig> battleConfig;
    GroundMissionInfo mission;
    CGroundCombat combat;
    std::unique_ptr<RecordingGroundCombatWindow> window;
    std::unique_ptr<CPlayerControl> player;
};

TEST_F(LandingZoneTest, ASquadThatLeavesAtOnceFromAnyBundledDropshipLeavesNobodyBehind)
{
    for (const tLandingZoneMap& zone : kLandingZoneMaps)
    {
        SCOPED_TRACE(zone.name);
        // Each seat of the bay on its own, and a vehicle in each place it fits.
        for (int32_t y = 0; y < kBayRows; ++y)
        {
            for (int32_t x = 0; x < kBayColumns; ++x)
            {
                craft->bay.clear();
                BoardSoldier(TPoint(x, y));
                ASSERT_TRUE(RunBattle(zone));
                ExpectTheSquadSafe(1);
            }
        }
        for (int32_t y = 0; y + 1 < kBayRows; ++y)
        {
            for (int32_t x = 0; x + 1 < kBayColumns; ++x)
            {
                craft->bay.clear();
                BoardVehicle(TPoint(x, y));
                ASSERT_TRUE(RunBattle(zone));
                ExpectTheSquadSafe(1);
            }
        }
        // A full load: eight soldiers around a vehicle.
        craft->bay.clear();
        BoardVehicle(TPoint(2, 1));
        for (const TPoint seat : {TPoint(0, 0), TPoint(1, 0), TPoint(0, 1), TPoint(1, 1), TPoint(4, 2),
                                  TPoint(5, 2), TPoint(4, 3), TPoint(5, 3)})
            BoardSoldier(seat);
        ASSERT_TRUE(RunBattle(zone));
        ExpectTheSquadSafe(9);
    }
}

// A quick battle's squad comes from its level set-up file and takes free tiles of the dropship's area,
// which also holds the hull and the ground about it: each soldier must still start in the landing zone.
TEST_F(LandingZoneTest, ASquadOfTheLevelSetUpStartsInTheLandingZoneOfAnyBundledDropship)
{
    craft->bay.clear();
    for (const tLandingZoneMap& zone : kLandingZoneMaps)
    {
        SCOPED_TRACE(zone.name);
        for (int32_t battle = 0; battle < 4; ++battle)
        {
            ASSERT_TRUE(RunBattleWith(zone, [](RecordingGroundCombatWindow& setUp) {
                setUp.levelSetupPresent = true;
                for (int32_t i = 0; i < 8; ++i)
                {
                    tSetupSoldier soldier;
                    soldier.name = str::Format("Set-up %d", i);
                    setUp.levelSetup.soldiers.push_back(soldier);
                }
            }));
            ExpectTheSquadSafe(8);
        }
    }
}

// Whether the tile map file is one of the landing zones above.
bool IsLandingZoneFile(const std::filesystem::path& relative)
{
    for (const tLandingZoneMap& zone : kLandingZoneMaps)
        if (relative == std::filesystem::path(std::string(zone.name) + ".xml"))
            return true;
    return false;
}

TEST_F(LandingZoneTest, OnlyTheLandingZonesOfTheBundledMapsMarkWhereTheSquadStartsAndTheirMarksCount)
{
    // The squad's start area is the box around every start mark of the assembled map: a mark in any other
    // placed map (a barn of a farm) would stretch it away from the dropship.
    const std::filesystem::path folder = RepositoryPath("assets/maps");
    std::set<std::string> zonesSeen;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        if (entry.path().extension() != ".xml")
            continue;
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile(entry.path().string().c_str())) << entry.path();
        const TiXmlElement* root = document.RootElement();
        if (!root || std::string(root->Value()) != "tilemap")
            continue;
        const std::filesystem::path relative = std::filesystem::relative(entry.path(), folder);
        const bool zone = IsLandingZoneFile(relative);
        if (zone)
            zonesSeen.insert(relative.string());
        int32_t marks = 0;
        for (const TiXmlElement* level = root->FirstChildElement("level"); level;
             level = level->NextSiblingElement("level"))
            for (const TiXmlElement* row = level->FirstChildElement("row"); row;
                 row = row->NextSiblingElement("row"))
                for (const TiXmlElement* cell = row->FirstChildElement("cell"); cell;
                     cell = cell->NextSiblingElement("cell"))
                    for (const char* name : {"vaskPoint", "vaskVehiclePoint", "spawnPoint"})
                    {
                        int32_t id = 0;
                        if (cell->QueryIntAttribute(name, &id) != TIXML_SUCCESS)
                            continue;
                        ++marks;
                        EXPECT_GE(id, 1) << relative << ": a mark below 1 is no landing zone";
                        // A unit starts on the marked cell: nothing but the floor may stand there, no
                        // hull or wall whose cell would stop its shots.
                        for (const TiXmlAttribute* attribute = cell->FirstAttribute(); attribute;
                             attribute = attribute->Next())
                        {
                            const std::string key = attribute->Name();
                            EXPECT_FALSE(key.rfind("layer", 0) == 0 && key != "layer0")
                                << relative << ": " << key << "=" << attribute->Value() << " on a start mark";
                        }
                    }
        EXPECT_EQ(marks > 0, zone) << relative;
    }
    for (const tLandingZoneMap& zone : kLandingZoneMaps)
        EXPECT_EQ(zonesSeen.count(std::string(zone.name) + ".xml"), 1u) << zone.name;
}

} // namespace
} // namespace LandingZoneTestFile
} // namespace Skarvelans
