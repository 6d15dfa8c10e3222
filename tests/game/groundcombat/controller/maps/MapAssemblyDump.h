#pragma once

#include "engine/foundation/ThreadIndex.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/maps/CMapLoader.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"

#include <array>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Skarvelans
{

// Texts of what a map assembly made, for tests that compare one assembly with another or with a stored
// one. Each part ends its lines with a newline.

// The window's ChooseAndBuildMap on a thread of its own, an engine thread as the battle loader is, joined
// before the answer.
inline bool ChooseMapOnLoaderThread(CCombatWindow& window, uint32_t seed)
{
    bool built = false;
    std::thread loader(
        [&]
        {
            KW50::AssignThreadIndex();
            built = window.ChooseAndBuildMap(seed);
        });
    loader.join();
    return built;
}

// The crafts' areas of the battle map.
inline std::string DumpCraftAreas(const CCombatWindow& window)
{
    const auto area = [](const std::array<int8_t, 4>& a)
    {
        return std::to_string(a[0]) + "," + std::to_string(a[1]) + " " + std::to_string(a[2]) + "x" +
               std::to_string(a[3]);
    };
    return "ufo area " + area(window.ufoArea) + "\ndropship area " + area(window.dropshipArea) + "\n";
}

// The interior area of every cell and level ("." for none).
inline std::string DumpInteriors(const CBattleMap& map)
{
    std::ostringstream out;
    for (int32_t level = 0; level < map.GetLevelCount(); ++level)
    {
        out << "interiors level " << level << ":\n";
        for (int32_t y = 0; y < map.height; ++y)
        {
            for (int32_t x = 0; x < map.width; ++x)
            {
                const CInteriorArea* interior = map.GetCell(level, y, x).interior;
                out << " " << (interior ? std::to_string(interior->id) : ".");
            }
            out << "\n";
        }
    }
    return out.str();
}

// The spawn and vehicle points the tile maps marked on the battle map.
inline std::string DumpSpawnMarks(const CBattleMap& map)
{
    std::ostringstream out;
    for (int32_t level = 0; level < map.GetLevelCount(); ++level)
        for (int32_t y = 0; y < map.height; ++y)
            for (int32_t x = 0; x < map.width; ++x)
            {
                const tMapCell& cell = map.GetCell(level, y, x);
                if (cell.spawnPoint != -1)
                    out << "spawn point " << cell.spawnPoint << " at " << level << ":" << x << "," << y
                        << "\n";
                if (cell.vehicleSpawnPoint != -1)
                    out << "vehicle point " << cell.vehicleSpawnPoint << " at " << level << ":" << x << ","
                        << y << "\n";
            }
    return out.str();
}

// One line of points: the name, then each point.
inline std::string DumpPoints(const char* name, const std::vector<KW50::TPoint>& points)
{
    std::string text = std::string(name) + " spawn tiles:";
    for (const KW50::TPoint& point : points)
        text += " " + std::to_string(point.x) + "," + std::to_string(point.y);
    return text + "\n";
}

// What the assembly decided, as text: the crafts' areas, the records of slot 0, the placement stamps of
// both level classes, the interior area of every cell and level, the teleporters and the spawn marks and
// lists.
inline std::string DumpAssembly(const CMapLoader& loader, const CCombatWindow& window)
{
    std::ostringstream out;
    out << DumpCraftAreas(window);
    for (const tSubmapBase& record : loader.layerSlots[0].placements)
        out << "slot 0: " << record.name.CStr() << " " << record.left << "," << record.top << "\n";
    for (size_t grid = 0; grid < loader.stampGrids.size(); ++grid)
    {
        out << "stamps " << (grid == 0 ? "ground" : "upper") << " levels (base/upper):\n";
        for (const auto& row : loader.stampGrids[grid])
        {
            for (const tPlacementStamps& stamps : row)
                out << " " << stamps.base << "/" << stamps.upper;
            out << "\n";
        }
    }
    const CBattleMap& map = *window.battleMap;
    out << DumpInteriors(map);
    for (const auto& [id, cells] : loader.teleporters)
    {
        out << "teleporter " << id << ":";
        for (const tMapCellRef& cell : cells)
            out << " " << cell.level << ":" << cell.x << "," << cell.y;
        out << "\n";
    }
    out << DumpSpawnMarks(map);
    out << DumpPoints("alien", loader.alienSpawnTiles) << DumpPoints("civilian", loader.civilianSpawnTiles)
        << DumpPoints("friendlyAI", loader.friendlyAISpawnTiles)
        << DumpPoints("drone", loader.droneSpawnTiles) << DumpPoints("ravager", loader.ravagerSpawnTiles);
    return out.str();
}

// The battle a map choice left in the window, once its loader is gone: the tileset, the hand-over of the
// loader's counts and spawn lists, the camera, the crafts' areas, every placed object by cell (the
// definitions anchored there, in the order placed), the interiors, the spawn marks and the base's
// building areas.
inline std::string DumpBuiltBattle(const CCombatWindow& window)
{
    std::ostringstream out;
    out << "tileset " << window.tilesetIndex << " " << window.tilesetName.CStr() << " atlas "
        << window.loadedAtlasName.CStr() << "\ndropship orientation " << window.dropshipOrientation
        << "\ncivilians " << window.numberOfCivilians << " friendly AI " << window.numberOfFriendlyAI
        << " turns before Ravagers " << window.turnsBeforeRavagerSpawn << "\ncamera " << window.cameraX << ","
        << window.cameraY << " level " << window.viewedLevel << "\n";
    out << DumpPoints("alien", window.alienSpawnTiles) << DumpPoints("civilian", window.civilianSpawnTiles)
        << DumpPoints("friendlyAI", window.friendlyAISpawnTiles)
        << DumpPoints("drone", window.droneSpawnTiles) << DumpPoints("ravager", window.ravagerSpawnTiles);
    for (const auto& [id, points] : window.alienIdSpawnTiles)
        out << DumpPoints(("alien id " + std::to_string(id)).c_str(), points);
    out << DumpCraftAreas(window);
    const CBattleMap& map = *window.battleMap;
    out << "map " << map.width << "x" << map.height << ", " << map.GetLevelCount() << " levels\n";
    for (int32_t level = 0; level < map.GetLevelCount(); ++level)
        for (int32_t y = 0; y < map.height; ++y)
            for (int32_t x = 0; x < map.width; ++x)
            {
                std::string objects;
                for (const auto& sprite : map.GetCell(level, y, x).sprites)
                    if (sprite->level == level && sprite->tile == KW50::TPoint(x, y) && sprite->definition)
                        objects += " " + std::string(sprite->definition->GetId().CStr());
                if (!objects.empty())
                    out << level << ":" << x << "," << y << ":" << objects << "\n";
            }
    out << DumpInteriors(map) << DumpSpawnMarks(map);
    for (const CCombatWindow::tBaseBuildingArea& area : window.baseBuildingAreas)
        out << "building " << area.column << "," << area.row << " at " << area.left << "," << area.top << " "
            << area.width << "x" << area.height << "\n";
    for (const KW50::TRect& entry : window.alienSpawnRects)
        out << "alien entry " << entry.left << "," << entry.top << " to " << entry.right << ","
            << entry.bottom << "\n";
    return out.str();
}

} // namespace Skarvelans
