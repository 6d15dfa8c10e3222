#pragma once

// A battle on the farm site at night, loaded for real on the null back end: an 80 x 80 map of four levels
// with ten barns of four levels, each with a lamp, fields between them and the craft in the middle, the
// squad's carrack and a landed light scout's crew. The farm's level maps and barns are replaced in memory by
// the benchmark's map. A battle starts new through CGroundCombat::Start or from a saved battle, and runs to
// its first battle frame through the shell's frame callback. Reads the repository's assets, so it runs from
// the repository's top folder (tools/bench does).

#include "bench/FarmBattle.h"
#include "bench/NullDeviceEngine.h"
#include "engine/foundation/FileTable.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGame.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GroundCombatWindowTypes.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/TilesetAtlas.h"
#include "game/model/Base.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameLuaFunctions.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/groundcombat/FarmSiteCampaign.h"
#include "tests/game/model/ModelTestSupport.h"

#include <chrono>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace farm_site_battle
{

using namespace KW50;
using namespace Skarvelans;

using tBenchClock = std::chrono::steady_clock;

// The barns: one row along the top and one along the bottom of the map.
constexpr int32_t kBarnSide = 12;
constexpr int32_t kBarnColumns[] = {2, 18, 34, 50, 66};
constexpr int32_t kBarnRows[] = {2, 66};
constexpr int32_t kFieldSide = 10;
constexpr int32_t kFieldRows[] = {20, 50};
constexpr int32_t kFarmCivilians = 3;

// A barn of four levels: a walled ground floor with a lamp in its middle and three walled lofts above.
inline std::string FourLevelBarn()
{
    std::ostringstream xml;
    xml << "<tilemap name=\"Tower barn\" width=\"" << kBarnSide << "\" height=\"" << kBarnSide << "\">\n";
    for (int32_t level = 0; level < farm_battle::kLevels; ++level)
    {
        xml << "<level>\n";
        for (int32_t y = 0; y < kBarnSide; ++y)
        {
            xml << "<row>";
            for (int32_t x = 0; x < kBarnSide; ++x)
            {
                xml << "<cell layer0=\"" << (level == 0 ? "farm/dirt" : "farm/upperfloor") << "\"";
                // The wall of each side faces out; the ground floor's door is the middle of the south side.
                const bool door = level == 0 && y == kBarnSide - 1 && x == kBarnSide / 2;
                if (!door && (x == 0 || y == 0 || x == kBarnSide - 1 || y == kBarnSide - 1))
                {
                    const int32_t side = y == 0 ? 0 : x == kBarnSide - 1 ? 1 : y == kBarnSide - 1 ? 2 : 3;
                    xml << " layer1=\"farm/wall-o" << side << "\"";
                }
                else if (level == 0 && x == kBarnSide / 2 && y == kBarnSide / 2)
                    xml << " layer1=\"farm/lamp\"";
                xml << "/>";
            }
            xml << "</row>\n";
        }
        xml << "</level>\n";
    }
    xml << "</tilemap>\n";
    return xml.str();
}

// The level map: the barns, fields between them, and the places of the scout and the carrack in the middle
// band, where the aliens spawn.
inline std::string EightyTileLevelMap(int32_t aliens)
{
    const auto rect = [](const char* name, int32_t left, int32_t top, int32_t width, int32_t height)
    {
        std::ostringstream line;
        line << "<submap name=\"" << name << "\" left=\"" << left << "\" top=\"" << top << "\" width=\"" << width
             << "\" height=\"" << height << "\"/>\n";
        return line.str();
    };
    std::ostringstream xml;
    xml << "<levelmap width=\"" << farm_battle::kMapSide << "\" height=\"" << farm_battle::kMapSide
        << "\" defaultSpectre=\"farm/grass\" numberOfCivilians=\"" << kFarmCivilians << "\">\n";
    xml << "<layer name=\"main\" type=\"building\">\n";
    for (int32_t top : kBarnRows)
        for (int32_t left : kBarnColumns)
            xml << rect("barn", left, top, kBarnSide, kBarnSide);
    xml << "</layer>\n<layer name=\"main\" type=\"ground\">\n";
    for (int32_t top : kFieldRows)
        for (int32_t left : kBarnColumns)
            xml << rect("field", left + 1, top, kFieldSide, kFieldSide);
    xml << "</layer>\n";
    for (const char* status : {"landed", "crashed"})
        xml << "<layer name=\"airplane.alien.lightscout\" status=\"" << status << "\">\n"
            << rect("lightscout", 20, 36, 8, 8) << "</layer>\n";
    xml << "<layer name=\"airplane.human.carrack\" orientation=\"SW\">\n" << rect("carrack", 52, 34, 6, 8)
        << "</layer>\n";
    xml << "<layer name=\"airplane.human.carrack\" orientation=\"NE\">\n" << rect("carrack", 50, 36, 8, 6)
        << "</layer>\n";
    xml << "<SpawnPoints>\n";
    for (int32_t index = 0; index < aliens + 4; ++index)
        xml << "<Tile x=\"" << 4 + (index * 7) % 40 << "\" y=\"" << 32 + (index * 5) % 14 << "\" alien=\"1\"/>\n";
    for (int32_t index = 0; index < kFarmCivilians; ++index)
        xml << "<Tile x=\"" << 62 + index * 4 << "\" y=\"46\" civilian=\"1\"/>\n";
    xml << "</SpawnPoints>\n</levelmap>\n";
    return xml.str();
}

class FarmSiteBattle
{
public:
    FarmSiteBattle(int32_t soldiers, int32_t vehicles, int32_t aliens)
        : m_levelMap(EightyTileLevelMap(aliens)), m_campaign(m_game, soldiers, vehicles, aliens, true)
    {
        RestoreStartupFolder();
        ClearFileTable();
        InitFileTable();
        // Every farm level map and every barn is the benchmark's; the file table keeps the texts' addresses.
        for (const char* name : {"maps/farm/fieldside.xml", "maps/farm/homestead.xml"})
            AddMemoryFile(name, m_levelMap.data(), static_cast<int32_t>(m_levelMap.size()));
        for (const char* name : {"maps/farm/building/barn/barnyard.xml", "maps/farm/building/barn/granary.xml",
                                 "maps/farm/building/barn/stable.xml", "maps/farm/building/barn/farmhouse.xml"})
            AddMemoryFile(name, m_barn.data(), static_cast<int32_t>(m_barn.size()));
        m_manager = GetWindowManager();
        RegisterGameWindowTypes(*m_manager);
        RegisterGroundCombatWindowTypes(*m_manager);
        BindGameLuaFunctions(GetGameShell(), m_manager->GetScript()->GetLuaState());
        m_manager->GetScript()->DoLuaString(str("screenResolutionW = 1024; screenResolutionH = 768"));
        m_manager->GetScript()->DoLuaString(str("return dofile('scripts/mainloop.lua')"));
        GetGameShell().groundCombat = &m_combat;
    }
    ~FarmSiteBattle()
    {
        GetGameShell().groundCombat = nullptr;
        for (Base* base : m_game.corporation.bases)
            delete base;
        m_game.corporation.bases.clear();
        m_game.ClearTables();
        GetTilesetAtlasCache().clear();
    }
    FarmSiteBattle(const FarmSiteBattle&) = delete;
    FarmSiteBattle& operator=(const FarmSiteBattle&) = delete;

    // Seconds until the window is loaded, and until the first frame after the loader's work was taken over.
    struct tTimes
    {
        double loaded = 0.0;
        double firstFrame = 0.0;
    };
    tTimes StartNew()
    {
        return Run([this] { m_combat.Start(&m_mission, false); });
    }
    tTimes StartSaved(const std::vector<uint8_t>& bytes)
    {
        return Run(
            [this, &bytes]
            {
                m_game.justLoaded = true;
                SaveFile in;
                in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
                m_combat.StartFromSave(&m_mission, &in);
            });
    }
    std::vector<uint8_t> SaveBattle()
    {
        SaveFile out;
        out.OpenMemoryForWriting();
        m_combat.Save(&out);
        m_combat.SaveLists(&out);
        return out.GetMemoryBytes();
    }
    void End()
    {
        m_combat.End();
        m_manager->DestroyPending();
        GetTilesetAtlasCache().clear();
    }
    bool Loaded() const
    {
        const CCombatWindow* window = CCombatWindow::GetInstance();
        return window && window->loaded;
    }
    // Called before each frame of a start or restore, with the battle's window.
    std::function<void(const CCombatWindow&)> onFrame;
    // The mission the battle starts from: its crew may be changed before StartNew.
    GroundMissionInfo& Mission() { return m_mission; }
    Game& GetGame() { return m_game; }
    // Why the loaded battle is not the one to measure; null when it is.
    static const char* WrongBattle()
    {
        const CCombatWindow* window = CCombatWindow::GetInstance();
        const CBattleMap* map = window ? window->battleMap.get() : nullptr;
        if (!map || map->width != farm_battle::kMapSide || map->height != farm_battle::kMapSide ||
            map->GetLevelCount() != farm_battle::kLevels || !map->night)
            return "the battle is not on the night map of 80 x 80 tiles and four levels";
        if (window->lightSources.size() != std::size(kBarnColumns) * std::size(kBarnRows))
            return "the battle has not one lamp per barn";
        return nullptr;
    }

private:
    template <class Starter>
    tTimes Run(const Starter& start)
    {
        if (!CConfig::HasInstance())
        {
            new CConfig();
            new CGame();
        }
        tTimes times;
        const tBenchClock::time_point begin = tBenchClock::now();
        start();
        for (;;)
        {
            CCombatWindow* window = CCombatWindow::GetInstance();
            if (!window)
                break;
            if (times.loaded == 0.0 && window->loaded)
                times.loaded = std::chrono::duration<double>(tBenchClock::now() - begin).count();
            const bool takenOver = !window->loaderThread;
            if (onFrame)
                onFrame(*window);
            m_manager->Update();
            OnEngineFrame();
            ForgetNullDeviceDraws();
            if (takenOver && window->loaded)
                break;
            if (window->loaderFinished.load() && !window->loaderSucceeded.load())
                break;
        }
        times.firstFrame = std::chrono::duration<double>(tBenchClock::now() - begin).count();
        return times;
    }

    NullDeviceEngine m_engine{farm_battle::kScreenWidth, farm_battle::kScreenHeight};
    // The file table keeps the texts' addresses.
    const std::string m_levelMap;
    const std::string m_barn = FourLevelBarn();
    TWindowManager* m_manager = nullptr;
    GameConfig m_config;
    Game m_game{m_config, CampaignShellLinks()};
    ScopedCurrentGame m_current{m_game};
    FarmSiteCampaign m_campaign;
    GroundMissionInfo& m_mission = m_campaign.mission;
    CGroundCombat m_combat;
};

} // namespace farm_site_battle
