#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "engine/foundation/Log.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/groundcombat/controller/maps/CMapLoader.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/TilesetAtlas.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"

#include <chrono>

using KW50::str;

namespace Skarvelans
{

namespace
{

constexpr float kMapChoiceStartProgress = 0.15f;
// UFO sites lie on the tilesets 0 ("arctic") to 5 ("tundra"); the farm is their fallback.
// The start camera centres the map's width in a view this many pixels wide, this far down.
constexpr float kMapChoiceCameraViewWidth = 1024.0f;
constexpr int32_t kMapChoiceCameraY = 384;

using tMapChoiceClock = std::chrono::steady_clock;

// What the choice of one battle's map works with.
struct tMapChoice
{
    CCombatWindow& window;
    CGroundCombat& combat;
    GroundMissionInfo& mission;
    CMapLoader& loader;
    // The level set-up, when one was read.
    const tLevelSetup* setup;
    // The set-up's UFO and dropship keys where it names them, else the mission's.
    str ufoKey;
    str dropshipKey;
};

// The set-up's text when a set-up was read and the text is not empty, else the mission's.
str SetupTextOr(const tLevelSetup* setup, str tLevelSetup::*field, const str& missionText)
{
    return setup && (setup->*field).IsNotEmpty() ? setup->*field : missionText;
}

// The battle moves to another tileset: its name, and its atlas in place of the one loaded.
void UseMapChoiceTileset(CCombatWindow& window, int32_t index)
{
    window.tilesetIndex = index;
    window.tilesetName = CCombatWindow::GetTilesetName(index);
    window.SwitchTilesetAtlas(index);
}

void LogMapNotLoaded(const tMapChoice& choice)
{
    KW50::LogWrite(str::Format(
        "The map for the \"%s\" tileset, \"%s\" UFO type and \"%s\" dropship type cannot be loaded.",
        choice.window.tilesetName.CStr(), choice.combat.GetTargetTypeKey().CStr(),
        choice.combat.GetCraftTypeKey().CStr()));
}

// Fresh grids at the chosen level map's size and the map built on them; a failed build is logged.
bool BuildChosenMap(tMapChoice& choice, bool (CMapLoader::*build)(const str&))
{
    choice.window.CreateGrids(choice.loader.width, choice.loader.height);
    if ((choice.loader.*build)(choice.window.tilesetName))
        return true;
    KW50::LogWrite(
        str::Format("Cannot build the map for \"%s\" tileset! Exiting...", choice.window.tilesetName.CStr()));
    return false;
}

// The UFO's status: the set-up's when it gives one; else crashed unless the target still has whole units
// of fuel (a site without a target counts as crashed).
int32_t UfoSiteStatus(const tMapChoice& choice)
{
    if (choice.setup && choice.setup->ufoLandStatus != tLayerSlot::kStatusNone)
        return choice.setup->ufoLandStatus;
    const Airplane* target = choice.mission.target;
    if (target && static_cast<int32_t>(target->fuel) > 0)
        return tLayerSlot::kStatusLanded;
    return tLayerSlot::kStatusCrashed;
}

// One attempt at a UFO site on the battle's tileset: choice, fresh grids and build.
bool BuildUfoSite(tMapChoice& choice, int32_t status)
{
    CCombatWindow& window = choice.window;
    if (!choice.loader.ChooseUfoSiteMap(window.tilesetName, choice.ufoKey, status, choice.dropshipKey,
                                        choice.setup, window.tilesetIndex))
        return false;
    window.CreateGrids(choice.loader.width, choice.loader.height);
    return choice.loader.BuildScene(window.tilesetName);
}

// A UFO crash or landing site. A map that cannot be chosen or built on the site's tileset is tried on the
// farm, on new grids in place of the half-built ones; on the farm itself the failure is final.
bool ChooseUfoSite(tMapChoice& choice)
{
    const int32_t status = UfoSiteStatus(choice);
    if (BuildUfoSite(choice, status))
        return true;
    LogMapNotLoaded(choice);
    if (choice.window.tilesetIndex == kTilesetFarm)
        return false;
    UseMapChoiceTileset(choice.window, kTilesetFarm);
    if (BuildUfoSite(choice, status))
        return true;
    LogMapNotLoaded(choice);
    return false;
}

// A town with the UFO built into its level maps. When none fits, the town tileset is tried with the
// mission's own UFO and craft, whatever the set-up named.
bool ChooseTown(tMapChoice& choice)
{
    CCombatWindow& window = choice.window;
    if (!choice.loader.ChooseMissionMap(choice.ufoKey, window.tilesetName, choice.dropshipKey, choice.setup,
                                        window.tilesetIndex))
    {
        LogMapNotLoaded(choice);
        KW50::LogWrite(str("Trying Town tileset instead..."));
        UseMapChoiceTileset(window, kTilesetTown);
        if (!choice.loader.ChooseMissionMap(choice.combat.GetTargetTypeKey(), window.tilesetName,
                                            choice.combat.GetCraftTypeKey(), choice.setup,
                                            window.tilesetIndex))
        {
            LogMapNotLoaded(choice);
            return false;
        }
    }
    return BuildChosenMap(choice, &CMapLoader::BuildScene);
}

bool ChooseAlienBase(tMapChoice& choice)
{
    const str baseType =
        SetupTextOr(choice.setup, &tLevelSetup::alienBase, choice.combat.GetAlienBaseVariantKey());
    if (!choice.loader.ChooseAlienBaseMaps(choice.window.tilesetName, baseType, choice.setup,
                                           choice.window.tilesetIndex))
    {
        KW50::LogWrite(
            str::Format("The map for the AlienBase tileset, \"%s\" base type cannot be loaded. Exiting...",
                        baseType.CStr()));
        return false;
    }
    return BuildChosenMap(choice, &CMapLoader::BuildAlienBaseScene);
}

// The final mission has its one level map and no fallback.
bool ChooseFinalMission(tMapChoice& choice)
{
    if (!choice.loader.ChooseFinalMissionMaps(choice.setup))
    {
        KW50::LogWrite(str::Format("The map for the \"%s\" tileset cannot be loaded. Exiting...",
                                   choice.window.tilesetName.CStr()));
        return false;
    }
    return BuildChosenMap(choice, &CMapLoader::BuildScene);
}

// The player's base under attack: breaches cut for the attackers, the base built from its buildings and
// their areas kept for the battle's damage count. There is no fallback.
bool ChooseBaseDefence(tMapChoice& choice)
{
    CCombatWindow& window = choice.window;
    Base* base = choice.mission.base;
    if (!choice.loader.ChooseBaseBreaches(base))
    {
        KW50::LogWrite(str("The map of the defended base cannot be chosen: the mission has no base with "
                           "buildings. Exiting..."));
        return false;
    }
    window.CreateGrids(choice.loader.width, choice.loader.height);
    if (!choice.loader.BuildBaseScene(window.tilesetName, &base->buildings))
    {
        KW50::LogWrite(
            str::Format("Cannot build the map for \"%s\" tileset! Exiting...", window.tilesetName.CStr()));
        return false;
    }
    choice.loader.HandOverBaseBuildingAreas(base, window);
    return true;
}

bool ChooseAndBuildByTileset(tMapChoice& choice)
{
    const int32_t index = choice.window.tilesetIndex;
    if (index >= 0 && index <= kTilesetTundra)
        return ChooseUfoSite(choice);
    switch (index)
    {
    case kTilesetAlienBase:
        return ChooseAlienBase(choice);
    case kTilesetPlayerBase:
        return ChooseBaseDefence(choice);
    case kTilesetTown:
    case kTilesetSovietTown:
        return ChooseTown(choice);
    case kTilesetFinalMission:
        return ChooseFinalMission(choice);
    default:
        KW50::LogWrite(
            str::Format("The map for the tileset %d cannot be chosen: no map choice serves it.", index));
        return false;
    }
}

// The loader's results the battle keeps once the loader is gone.
void TakeOverMapResults(CCombatWindow& window, CMapLoader& loader)
{
    window.dropshipOrientation = loader.dropshipOrientation;
    window.numberOfCivilians = loader.numberOfCivilians;
    window.numberOfFriendlyAI = loader.numberOfFriendlyAI;
    window.alienSpawnTiles = loader.alienSpawnTiles;
    window.civilianSpawnTiles = loader.civilianSpawnTiles;
    window.friendlyAISpawnTiles = loader.friendlyAISpawnTiles;
    window.droneSpawnTiles = loader.droneSpawnTiles;
    window.alienIdSpawnTiles.clear();
    window.ravagerSpawnTiles.clear();
    window.turnsBeforeRavagerSpawn = 0;
    if (window.tilesetIndex != kTilesetFinalMission)
        return;
    window.turnsBeforeRavagerSpawn = loader.turnsBeforeRavagerSpawn;
    window.alienIdSpawnTiles.swap(loader.alienIdSpawnTiles);
    window.ravagerSpawnTiles = loader.ravagerSpawnTiles;
}

// The view starts on level 0 with the map's width centred.
void PlaceStartCamera(CCombatWindow& window)
{
    window.viewedLevel = 0;
    if (const CBattleMap* map = window.battleMap.get())
        window.cameraX = static_cast<int32_t>(
            map->tileWidth / 2.0f +
            (kMapChoiceCameraViewWidth - static_cast<float>(map->width) * map->tileWidth) * 0.5f);
    window.cameraY = kMapChoiceCameraY;
}

} // namespace

void CCombatWindow::SwitchTilesetAtlas(int32_t index)
{
    const str atlas = GetTilesetAtlasName(index);
    if (atlas.IsEmpty() || atlas == loadedAtlasName)
        return;
    if (loadedAtlasName.IsNotEmpty())
        UnloadTilesetAtlas(loadedAtlasName);
    LoadTilesetAtlas(atlas);
    loadedAtlasName = atlas;
}

bool CCombatWindow::ChooseAndBuildMap(uint32_t seed)
{
    const tMapChoiceClock::time_point start = tMapChoiceClock::now();
    mapChoiceFailed.store(false);
    CGroundCombat* combat = CGroundCombat::GetInstance();
    GroundMissionInfo* mission = combat ? combat->GetMission() : nullptr;
    if (!mission)
    {
        KW50::LogWrite(str("The battle's map cannot be chosen: there is no mission."));
        mapChoiceFailed.store(true);
        return false;
    }
    const int32_t ownIndex = combat->GetEffectiveTilesetIndex();
    // The battle loader loaded the atlas of the battle's own tileset before the map choice.
    if (loadedAtlasName.IsEmpty())
        loadedAtlasName = GetTilesetAtlasName(ownIndex);
    // The final mission has a set-up file of its own, chosen by the mission's tileset.
    tilesetIndex = mission->tilesetIndex;
    ReadLevelSetup();
    loadingProgress.store(kMapChoiceStartProgress);
    const tLevelSetup* setup = levelSetupPresent ? &levelSetup : nullptr;
    if (setup && setup->tileset.IsNotEmpty())
    {
        tilesetIndex = CMapLoader::ResolveTilesetIndex(setup->tileset, mission->tilesetIndex, ownIndex);
        mission->tilesetIndex = tilesetIndex;
        SwitchTilesetAtlas(tilesetIndex);
    }
    else
        tilesetIndex = ownIndex;
    tilesetName = GetTilesetName(tilesetIndex);

    CMapLoader loader(seed);
    tMapChoice choice{*this,
                      *combat,
                      *mission,
                      loader,
                      setup,
                      SetupTextOr(setup, &tLevelSetup::ufoType, combat->GetTargetTypeKey()),
                      SetupTextOr(setup, &tLevelSetup::dropshipType, combat->GetCraftTypeKey())};
    const bool built = ChooseAndBuildByTileset(choice);
    if (built)
    {
        TakeOverMapResults(*this, loader);
        PlaceStartCamera(*this);
    }
    else
        mapChoiceFailed.store(true);
    const std::chrono::duration<double> took = tMapChoiceClock::now() - start;
    KW50::LogTrace(str::Format("{GCLoading}: ChooseAndBuildMap for '%s' tileset took %fsec\n",
                               tilesetName.CStr(), took.count()));
    return built;
}

} // namespace Skarvelans
