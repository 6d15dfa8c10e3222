#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/weapons/CGasTypeManager.h"
#include "game/groundcombat/weapons/CRootGameObject.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Building.h"
#include "tests/game/groundcombat/controller/maps/MapAssemblyDump.h"
#include "tests/game/groundcombat/controller/maps/SixBuildingBase.h"
#include "tests/game/groundcombat/map/ShippedBarnyardFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Skarvelans
{
namespace ChooseAndBuildMapGlTestFile
{
namespace
{

constexpr uint32_t kBattleSeed = 31337;

// One kind of battle as the game shell hands it over: the mission's tileset, the target's type key (empty
// for none) and fuel, the craft's type key, and whatever else the kind needs in the mission.
struct tBattleKind
{
    const char* what;
    int32_t tilesetIndex;
    const char* targetKey;
    float targetFuel;
    const char* craftKey;
    std::function<void(GroundMissionInfo&)> prepare;
};

// New battles chosen and built from the bundled maps the way the battle loader does it, on a thread of
// their own, and drawn on an offscreen OpenGL window.
class ChooseAndBuildMapGlTest : public ShippedBarnyardGlTest
{
protected:
    void SetUp() override
    {
        ShippedBarnyardGlTest::SetUp();
        config =
            std::make_unique<CConfig>(CConfig::kConfigFile, "missing_sounds.xml", "missing_psionics.xml");
        gases = std::make_unique<CGasTypeManager>("assets/gas_gc.xml");
    }
    void TearDown() override
    {
        CloseBattle();
        gases.reset();
        config.reset();
        ShippedBarnyardGlTest::TearDown();
    }

    // A craft of the type key, kept for the test's length.
    Airplane* MakeAirplane(const char* typeKey)
    {
        AircraftType& type = m_types.emplace_back();
        type.name = typeKey;
        return m_airplanes.emplace_back(std::make_unique<Airplane>(type, nullptr, 0.0f, 1.0f)).get();
    }

    // Builds the kind's battle with the seed in a new combat window: the battle's atlas loaded, the map
    // chosen and built on a loader thread, then level 0 drawn in full light. Answers what was built.
    std::string BuildBattle(const tBattleKind& kind, uint32_t seed)
    {
        CloseBattle();
        mission = GroundMissionInfo();
        mission.tilesetIndex = kind.tilesetIndex;
        if (*kind.targetKey)
        {
            mission.target = MakeAirplane(kind.targetKey);
            mission.target->fuel = kind.targetFuel;
        }
        mission.craft = MakeAirplane(kind.craftKey);
        if (kind.prepare)
            kind.prepare(mission);
        // Each run starts with no recently used maps, so that the seed alone decides.
        combat.ClearLists();
        combat.Start(&mission, true);
        window = std::make_unique<RecordingGroundCombatWindow>();
        window->SwitchTilesetAtlas(kind.tilesetIndex);
        for (const tTilesetAtlas& atlas : GetTilesetAtlasCache())
            for (const std::shared_ptr<KW50::TTexture>& page : atlas.pages)
                page->LoadNow();

        const bool built = ChooseMapOnLoaderThread(*window, seed);
        EXPECT_TRUE(built);
        EXPECT_FALSE(window->mapChoiceFailed.load());
        if (!built || !window->battleMap)
            return std::string();
        const std::array<int8_t, 4>& dropship = window->dropshipArea;
        EXPECT_GT(
            DrawnShare(*window->battleMap, dropship[0] + dropship[2] / 2, dropship[1] + dropship[3] / 2),
            0.25f);
        return DumpBuiltBattle(*window);
    }

    // The share of the frame's pixels that level 0 of the map, everything on it shown in full light and
    // the tile on the middle of the frame, does not leave black.
    static float DrawnShare(CBattleMap& map, int32_t x, int32_t y)
    {
        map.viewedLevel = 0;
        for (int32_t y = 0; y < map.height; ++y)
            for (int32_t x = 0; x < map.width; ++x)
                for (const auto& sprite : map.GetCell(0, y, x).sprites)
                {
                    sprite->SetVisible(true);
                    sprite->SetBrightness(1.0f);
                }
        const KW50::TVec2 middle(kWidth / 2.0f, kHeight / 2.0f);
        const std::vector<uint32_t> frame = DrawMap(map, map.TileToScreen(0, x, y), middle);
        size_t drawn = 0;
        for (const uint32_t pixel : frame)
            drawn += (pixel & 0xffffffu) != 0 ? 1 : 0;
        return frame.empty() ? 0.0f : static_cast<float>(drawn) / static_cast<float>(frame.size());
    }

    // The battle's end: its atlas released and its window gone.
    void CloseBattle()
    {
        if (!window)
            return;
        combat.OnDebriefingClosed(true, false);
        window->objectTree->ReleaseChildren();
        window->aiBlackboard.reset();
        window->visionGrid.reset();
        window->movementGrid.reset();
        window->battleMap.reset();
        window.reset();
    }

    std::unique_ptr<CConfig> config;
    std::unique_ptr<CGasTypeManager> gases;
    CGroundCombat combat;
    GroundMissionInfo mission;
    std::unique_ptr<RecordingGroundCombatWindow> window;

private:
    std::list<AircraftType> m_types;
    std::vector<std::unique_ptr<Airplane>> m_airplanes;
};

TEST_F(ChooseAndBuildMapGlTest, EveryKindOfBattleBuildsADrawableMapThatTheSeedRepeats)
{
    const char* carrack = "airplane.human.carrack";
    // Base defence: a base of six buildings attacked by sixteen living aliens, up to three breaches at the
    // shipped one per eight.
    Base defended("Defended");
    AddSixBuildingBase(defended);
    const auto attackBase = [&defended](GroundMissionInfo& attacked)
    {
        attacked.base = &defended;
        attacked.targetCrew.push_back({"korrath", "korrath_DEAD"});
        for (int32_t i = 0; i < 16; ++i)
            attacked.targetCrew.push_back({"korrath", ("korrath_" + std::to_string(i)).c_str()});
    };
    const tBattleKind kinds[] = {
        {"UFO site on the farm", 1, "airplane.alien.lightscout", 1.0f, carrack, nullptr},
        {"town", 8, "airplane.alien.lightscout", 1.0f, carrack, nullptr},
        {"alien base", 6, "alienbase.medium.korrath", 0.0f, carrack, nullptr},
        {"final mission", 10, "", 0.0f, carrack, nullptr},
        {"base defence", 7, "airplane.alien.corvette", 1.0f, "airplane.human.base", attackBase},
    };
    for (const tBattleKind& kind : kinds)
    {
        SCOPED_TRACE(kind.what);
        const std::string first = BuildBattle(kind, kBattleSeed);
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(window->tilesetIndex, kind.tilesetIndex);
        // A base defence has no level map: the aliens come in through the breaches, the squad starts in the
        // command centre and every building's area is kept.
        const bool baseDefence = kind.tilesetIndex == 7;
        EXPECT_EQ(window->alienSpawnTiles.empty(), baseDefence);
        EXPECT_EQ(window->alienSpawnRects.empty(), !baseDefence);
        EXPECT_LE(window->alienSpawnRects.size(), 3u);
        EXPECT_EQ(window->baseBuildingAreas.size(), baseDefence ? defended.buildings.size() : 0u);
        if (baseDefence)
        {
            EXPECT_EQ(std::make_pair(window->dropshipArea[2], window->dropshipArea[3]),
                      std::make_pair(int8_t{24}, int8_t{24}));
        }
        // Only the final mission hands over spawn points by alien id and for the Ravagers.
        const bool finalMission = kind.tilesetIndex == 10;
        EXPECT_EQ(window->alienIdSpawnTiles.empty(), !finalMission);
        EXPECT_EQ(window->ravagerSpawnTiles.empty(), !finalMission);
        EXPECT_EQ(BuildBattle(kind, kBattleSeed), first);
        // The end of the battle releases the atlas the window loaded.
        CloseBattle();
        EXPECT_TRUE(GetTilesetAtlasCache().empty());
    }
}

// The cells of level 0 a walker of one tile reaches from the tile step by step ('o'), as rows of text:
// '#' for a cell no unit can stand on, '.' for one out of reach.
std::vector<std::string> ReachMap(const CMovementGrid& grid, const KW50::TPoint& from, int32_t width,
                                  int32_t height)
{
    std::vector<std::string> rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (!grid.IsCellOpen(0, x, y))
                rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
    std::vector<KW50::TPoint> open{from};
    rows[static_cast<size_t>(from.y)][static_cast<size_t>(from.x)] = 'o';
    while (!open.empty())
    {
        const KW50::TPoint at = open.back();
        open.pop_back();
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
            {
                const KW50::TPoint next(at.x + dx, at.y + dy);
                if (next.x < 0 || next.y < 0 || next.x >= width || next.y >= height ||
                    rows[static_cast<size_t>(next.y)][static_cast<size_t>(next.x)] != '.' ||
                    !grid.CanEnterCell(0, at.x, at.y, next.x, next.y, nullptr))
                    continue;
                rows[static_cast<size_t>(next.y)][static_cast<size_t>(next.x)] = 'o';
                open.push_back(next);
            }
    }
    return rows;
}

TEST_F(ChooseAndBuildMapGlTest, TheSquadCanWalkFromItsStartInTheCommandCentreToEveryBreach)
{
    // The base a new campaign starts with, its command centre of 2 x 2 cells, with a building beside it
    // and a hangar below; and the six-building base.
    const struct
    {
        const char* kind;
        int32_t x, y, width, height;
    } small[] = {{"CommandCenter", 2, 2, 2, 2}, {"LivingQuarters", 4, 2, 1, 1}, {"Hangar", 2, 4, 2, 1}};
    Base smallBase("Small");
    for (const auto& b : small)
    {
        auto* building = new Building;
        building->techName = b.kind;
        building->x = b.x;
        building->y = b.y;
        building->width = b.width;
        building->height = b.height;
        smallBase.buildings.push_back(building);
    }
    Base sixBuildings("Six");
    AddSixBuildingBase(sixBuildings);
    for (Base* defended : {&smallBase, &sixBuildings})
    {
        SCOPED_TRACE(defended->name.CStr());
        const auto attackBase = [defended](GroundMissionInfo& attacked)
        {
            attacked.base = defended;
            for (int32_t i = 0; i < 16; ++i)
                attacked.targetCrew.push_back({"korrath", ("korrath_" + std::to_string(i)).c_str()});
        };
        const tBattleKind kind{"base defence", 7, "airplane.alien.corvette", 1.0f, "airplane.human.base",
                               attackBase};
        ASSERT_FALSE(BuildBattle(kind, kBattleSeed).empty());
        const std::array<int8_t, 4>& start = window->dropshipArea;
        const KW50::TPoint from(start[0] + start[2] / 2, start[1] + start[3] / 2);
        ASSERT_TRUE(window->movementGrid->IsCellOpen(0, from.x, from.y));
        const std::vector<std::string> reach =
            ReachMap(*window->movementGrid, from, window->battleMap->width, window->battleMap->height);
        std::string picture;
        for (const std::string& row : reach)
            picture += row + "\n";
        ASSERT_FALSE(window->alienSpawnRects.empty());
        for (const KW50::TRect& entry : window->alienSpawnRects)
        {
            bool reached = false;
            for (int32_t y = entry.top; y < entry.bottom; ++y)
                for (int32_t x = entry.left; x < entry.right; ++x)
                    reached = reached || reach[static_cast<size_t>(y)][static_cast<size_t>(x)] == 'o';
            EXPECT_TRUE(reached) << "the breach at " << entry.left << "," << entry.top << " lies out of reach of "
                                 << from.x << "," << from.y << ":\n"
                                 << picture;
        }
    }
}

} // namespace
} // namespace ChooseAndBuildMapGlTestFile
} // namespace Skarvelans
