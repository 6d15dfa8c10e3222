// The battle in progress inside a campaign save: one block in a fixed order, written between frames on the
// main thread and read back on the battle loader thread into a fresh combat window. Saves are exchanged
// between players, so every count and size read is checked against what the window can make and what the
// file holds before anything is reserved, and the first fault ends the load.
#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatform.h"
#include "engine/render/TAnimTask.h"
#include "game/campaign/SaveFile.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/ai/CreateAIControl.h"
#include "game/groundcombat/combatwindow/CreateItemFromSave.h"
#include "game/groundcombat/combatwindow/DeleteLoadedBattle.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/controller/SaveStrings.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileMapContainer.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/weapons/CRootGameObject.h"
#include "game/groundcombat/weapons/IItem.h"
#include "game/groundcombat/weapons/MissionLog.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <string>

namespace Skarvelans
{

namespace
{
// Areas are saved as signed bytes, so a battle map larger than this a side cannot be saved or loaded.
constexpr int32_t kSaveMaxMapSide = 127;
// No list of a battle holds more entries than a map has tiles on all levels; these bound damaged counts.
constexpr int32_t kSaveMaxListEntries = 1 << 20;
constexpr int32_t kSaveMaxBuildings = 1024;
constexpr size_t kSaveTileBytes = 2 * sizeof(int32_t);
constexpr size_t kSaveAlienIdEntryBytes = 2 * sizeof(int32_t);
constexpr size_t kSaveBuildingBytes = 6 * sizeof(int32_t);
// The item kind comes first in every record; no record is shorter than the kind and the item's own fields.
constexpr size_t kSaveItemMinBytes = 3 * sizeof(int32_t);
constexpr float kSaveProgressObjects = 0.9f;
constexpr float kSaveProgressAreas = 0.95f;
constexpr int32_t kSaveAnimationDelayMs = 16;
constexpr char kSaveReloadLabel[] = "RELOAD";
constexpr char kSaveMusicCue[] = "GC Music";
constexpr char kSaveNightMusicCue[] = "GC Music Night";
constexpr char kSaveLogAction[] = "General";
constexpr char kSaveLogLabel[] = "Saves";

bool SaveDamaged(const char* what)
{
    KW50::LogWrite(KW50::str::Format("Saved battle: %s; damaged save.", what));
    return false;
}

void SaveTileList(SaveFile& file, const std::vector<KW50::TPoint>& tiles)
{
    file.WriteUInt32(static_cast<uint32_t>(tiles.size()));
    for (const KW50::TPoint& tile : tiles)
    {
        file.WriteInt32(tile.x);
        file.WriteInt32(tile.y);
    }
}

// Appends the saved tiles to the list.
bool LoadTileList(SaveFile& file, std::vector<KW50::TPoint>& tiles)
{
    int32_t count = 0;
    if (!file.ReadCount(count, kSaveMaxListEntries, kSaveTileBytes))
        return false;
    tiles.reserve(tiles.size() + static_cast<size_t>(count));
    for (int32_t index = 0; index < count; ++index)
    {
        KW50::TPoint tile;
        file.ReadInt32(tile.x);
        file.ReadInt32(tile.y);
        tiles.push_back(tile);
    }
    return file.IsGood();
}

void SaveArea(SaveFile& file, const std::array<int8_t, 4>& area)
{
    file.WriteBytes(area.data(), area.size());
}

// A saved area must have no negative size and start on the map (a corner left of or above the map counts
// as 0, as the map assembly places it); an empty area is no area.
bool AreaFitsMap(const std::array<int8_t, 4>& area, const CBattleMap& map)
{
    const int32_t x = area[0];
    const int32_t y = area[1];
    const int32_t width = area[2];
    const int32_t height = area[3];
    if (width < 0 || height < 0)
        return false;
    if (width == 0 || height == 0)
        return true;
    return x < map.width && y < map.height && x + width > 0 && y + height > 0;
}

} // namespace

void DeleteLoadedBattle(CCombatWindow& window)
{
    window.loadedAISide.reset();
    window.loadedPlayerSide.reset();
    window.aiBlackboard.reset();
    window.visionGrid.reset();
    window.movementGrid.reset();
    window.battleMap.reset();
    window.loadedTileMaps.reset();
    window.loadedSpectres.reset();
}

void CCombatWindow::SaveBattle(SaveFile& file)
{
    CPlayerControl* player = CPlayerControl::GetInstance();
    CAIControl* ai = CAIControl::GetInstance();
    if (!battleMap || !visionGrid || !movementGrid || !player || !ai || !objectTree)
    {
        KW50::LogWrite("Saved battle: the battle has no map, grids or sides to save; nothing is written.");
        return;
    }
    file.WriteInt32(viewedLevel);
    file.WriteInt32(cameraX);
    file.WriteInt32(cameraY);
    file.WriteInt32(turnNumber);
    file.WriteByte(roofsShown ? 1 : 0);
    file.WriteInt32(tilesetIndex);
    WriteFileString(missionTooltipTitle, file);
    WriteFileString(missionTooltipText, file);
    file.WriteByte(firstFrameDone);
    battleMap->Save(file);
    visionGrid->Save(file);
    player->Save(file);
    ai->Save(file);
    objectTree->Save(file);
    SaveGroundItems(file);
    movementGrid->Save(file);
    SaveSpawnTiles(file);
    SaveArea(file, dropshipArea);
    SaveArea(file, ufoArea);
    if (tilesetIndex == kTilesetAlienBase || tilesetIndex == kTilesetFinalMission)
        file.WriteByte(hasBasePowerUnits);
    else if (tilesetIndex == kTilesetPlayerBase)
        SaveBaseBuildingAreas(file);
    file.WriteByte(deploymentPhase);
    file.WriteByte(aiTurnRunning);
    file.WriteFloat(endCountdown);
    file.WriteUInt32(playerCaptureTurns);
    file.WriteUInt32(alienCaptureTurns);
    file.WriteInt32(turnsBeforeRavagerSpawn);
    // A save that did not reach the file is no save.
    if (file.IsGood())
        MissionLog::AddTypedEntry2(missionLog.get(), kSaveLogAction, kSaveLogLabel, 1, true);
}

bool CCombatWindow::LoadBattle(SaveFile& file)
{
    // A reloaded battle's statistics describe no single battle: its report is never sent.
    if (!missionLog)
    {
        CGroundCombat* ground = CGroundCombat::GetInstance();
        const KW50::str tileset = ground ? GetTilesetName(ground->GetEffectiveTilesetIndex()) : tilesetName;
        KW50::str target;
        if (ground)
        {
            target = ground->GetTargetTypeKey();
            target += " - ";
            target += ground->GetSiteName();
        }
        missionLog = std::make_unique<MissionLog>(std::array<KW50::str, MissionLog::kHeaderCount>{
            KW50::str("0"), ground ? ground->GetTargetDisplayName() : KW50::str(), KW50::str(kSaveReloadLabel),
            tileset, KW50::str(kSaveReloadLabel), target});
    }
    missionLog->Invalidate();

    // Whatever the window held goes, in the order in which the parts refer to each other.
    fireSound.Stop();
    ClearLightSources();
    objectTree->ReleaseChildren();
    DeleteLoadedBattle(*this);
    armedExplosives.clear();
    targetTiles.clear();
    commandRoomTiles.clear();
    loadedDeployment = kLoadedDeploymentNone;

    loadingInBackground.store(true);
    KW50::LogTrace("m_bInitializing = true;\n");
    // Cleared however the load ends: a damaged save leaves no sprite creation waiting on the battle mutex.
    struct tLoadingFlagReset
    {
        std::atomic<bool>& flag;
        ~tLoadingFlagReset() { flag.store(false); }
    } loadingReset{loadingInBackground};

    uint8_t roofs = 1;
    file.ReadInt32(viewedLevel);
    file.ReadInt32(cameraX);
    file.ReadInt32(cameraY);
    file.ReadInt32(turnNumber);
    file.ReadByte(roofs);
    file.ReadInt32(tilesetIndex);
    ReadFileString(file, missionTooltipTitle);
    ReadFileString(file, missionTooltipText);
    file.ReadByte(firstFrameDone);
    if (!file.IsGood())
        return SaveDamaged("the battle's fields are cut short");
    // Every later step reads its tables by this index: one outside them cannot come from a good save.
    tilesetName = GetTilesetName(tilesetIndex);
    if (tilesetName.IsEmpty())
        return SaveDamaged("the battle's tileset is unknown");
    roofsShown = roofs != 0;

    shotInProgress = 0;
    aiTurnRunning = 0;
    battleOver = 0;
    endedByPlayer = 0;
    frozen = 0;
    reactionFireWnd = nullptr;
    timedEffects.clear();

    loadedSpectres = std::make_unique<CSpectreContainer>();
    loadedTileMaps = std::make_unique<CTileMapContainer>();

    int32_t levelCount = 0;
    int32_t width = 0;
    int32_t height = 0;
    if (!CBattleMap::ReadPieceSize(file, levelCount, width, height))
        return SaveDamaged("the battle map's size cannot be read");
    if (width > kSaveMaxMapSide || height > kSaveMaxMapSide)
        return SaveDamaged("the battle map is larger than a battle may be");
    CreateGrids(width, height);
    for (int32_t level = 0; level < levelCount; ++level)
    {
        battleMap->AddLevel();
        if (!movementGrid->AddLevel(width, height))
            return SaveDamaged("the battle map has more levels than a battle may have");
        visionGrid->AddLevel();
        if (aiBlackboard)
            aiBlackboard->AddLevel();
    }

    loadedAISide = CreateAIControl(this);
    loadedPlayerSide = std::make_unique<CPlayerControl>(this);
    if (!loadedAISide)
        return SaveDamaged("the AI side cannot be made");

    // The viewed level picks the levels drawn and the HUD's level buttons: one the map lacks was not saved.
    if (viewedLevel < 0 || viewedLevel >= levelCount)
        return SaveDamaged("the viewed level lies outside the map");
    if (!battleMap->Load(file))
        return SaveDamaged("the battle map is damaged");
    if (!visionGrid->Load(file))
        return SaveDamaged("the vision grid is damaged");
    if (!loadedPlayerSide->Load(file))
        return SaveDamaged("the player's side is damaged");
    if (!loadedAISide->Load(file))
        return SaveDamaged("the AI side is damaged");

    loadingProgress.store(kSaveProgressObjects);
    if (!objectTree->Load(file, *this, CRootGameObject::SavedTypes()))
        return SaveDamaged("the battlefield objects are damaged");
    if (!LoadGroundItems(file))
        return SaveDamaged("the ground items are damaged");

    // The vision cells take their interiors and their other tile-derived values from the map once more,
    // before the units re-linked below look around; the movement grid read next keeps its saved values.
    UpdateAllTiles();
    // Units, items and targets name each other by index: only now do both rosters exist.
    loadedPlayerSide->AfterLoad();
    loadedAISide->AfterLoad();

    if (!movementGrid->Load(file))
        return SaveDamaged("the movement grid is damaged");
    if (!LoadSpawnTiles(file))
        return SaveDamaged("the spawn lists are damaged");

    loadingProgress.store(kSaveProgressAreas);
    file.ReadBytes(dropshipArea.data(), dropshipArea.size());
    file.ReadBytes(ufoArea.data(), ufoArea.size());
    if (!file.IsGood())
        return SaveDamaged("the dropship and UFO areas are cut short");
    if (!AreaFitsMap(dropshipArea, *battleMap) || !AreaFitsMap(ufoArea, *battleMap))
        return SaveDamaged("the dropship or UFO area lies outside the map");

    CollectMarkedCells();

    bool dropshipTest = true;
    if (tilesetIndex == kTilesetAlienBase || tilesetIndex == kTilesetFinalMission)
    {
        uint8_t powerUnits = 0;
        if (!file.ReadByte(powerUnits))
            return SaveDamaged("the base power units' flag is cut short");
        if (powerUnits != 0)
            ScanBasePowerUnits();
        hasBasePowerUnits = powerUnits;
        dropshipTest = tilesetIndex == kTilesetFinalMission;
    }
    else if (tilesetIndex == kTilesetPlayerBase)
    {
        if (!LoadBaseBuildingAreas(file))
            return SaveDamaged("the base buildings are damaged");
        CountBuildingObjects();
        MeasureBuildingDamage();
        dropshipTest = false;
    }
    uint8_t deployment = 0;
    if (!file.ReadByte(deployment))
        return SaveDamaged("the deployment flag is cut short");
    if (deployment != 0 && !dropshipTest)
        loadedDeployment = kLoadedDeploymentMarks;
    else if (deployment != 0)
    {
        // Only a dropship that lands its squad in pods returns to the arrangement of the squad.
        if (!levelSetupPresent)
            ReadLevelSetup();
        KW50::str dropship = levelSetupPresent ? levelSetup.dropshipType : KW50::str();
        if (dropship.IsEmpty())
            if (const CGroundCombat* ground = CGroundCombat::GetInstance())
                dropship = ground->GetCraftTypeKey();
        if (IsDropPodCraft(dropship))
            loadedDeployment = kLoadedDeploymentReenter;
    }

    file.ReadByte(aiTurnRunning);
    file.ReadFloat(endCountdown);
    file.ReadUInt32(playerCaptureTurns);
    file.ReadUInt32(alienCaptureTurns);
    file.ReadInt32(turnsBeforeRavagerSpawn);
    if (!file.IsGood())
        return SaveDamaged("the battle's last fields are cut short");

    if (aiBlackboard)
        aiBlackboard->onMapAlteration(this, 0, 0, 0);
    return true;
}

void CCombatWindow::FinishBattleLoad()
{
    CPlayerControl* player = CPlayerControl::GetInstance();
    if (loadedDeployment == kLoadedDeploymentMarks)
    {
        if (deploymentPhase != 1)
            SetDeploymentPhase(true);
        if (player)
            player->CreateDeployMarkers();
    }
    else if (loadedDeployment == kLoadedDeploymentReenter)
    {
        SetDeploymentPhase(true);
        if (player)
        {
            player->CreateDropPods();
            player->CreateDeployMarkers();
        }
    }
    loadedDeployment = kLoadedDeploymentNone;

    ApplyRoofToggle();
    CGameGUI* hud = CGameGUI::GetInstance();
    if (hud)
    {
        hud->SetupMiniPortraits(hud);
        hud->CloseGrenadeSelector();
    }
    if (!musicLoop.IsPlaying())
        musicLoop.Start(kSoundGeneral, battleMap && battleMap->night ? kSaveNightMusicCue : kSaveMusicCue, 0, 0.0f);

    if (auto* ground = dynamic_cast<SoldierEquipView::Interface*>(this))
        EquipGroundInterface = ground;
    if (KW50::TPlatform* platform = KW50::TPlatform::Get())
        platform->ShowCursor(true);
    RunAnimTask(kSaveAnimationDelayMs, KW50::TAnimTask::kScheduleFromNow);
    if (hud)
        hud->RunAnimTask(kSaveAnimationDelayMs, KW50::TAnimTask::kScheduleFromNow);
    frozen = 0;
}

void CCombatWindow::SaveGroundItems(SaveFile& file) const
{
    std::vector<const IItem*> items;
    if (battleMap)
    {
        const CBattleMap& map = *battleMap;
        for (int32_t level = 0; level < map.GetLevelCount(); ++level)
            for (int32_t y = 0; y < map.height; ++y)
                for (int32_t x = 0; x < map.width; ++x)
                    for (const IItem* item : map.GetCell(level, y, x).items)
                        if (item && item->kind != 0)
                            items.push_back(item);
    }
    file.WriteUInt32(static_cast<uint32_t>(items.size()));
    for (const IItem* item : items)
        item->Save(file);
}

bool CCombatWindow::LoadGroundItems(SaveFile& file)
{
    int32_t count = 0;
    if (!file.ReadCount(count, kSaveMaxListEntries, kSaveItemMinBytes))
        return false;
    for (int32_t index = 0; index < count; ++index)
    {
        // The item lies in its cell now and goes with the map; the factory logs why a record fails.
        IItem* item = CreateItemFromSave(file);
        if (!item)
            return false;
        // An item whose saved cell lies off the map is in no cell, and so would belong to nobody.
        if (item->groundLevel < 0)
        {
            KW50::LogWrite(KW50::str::Format("Battle items: a saved ground item of kind %d lies outside the "
                                             "map; the save is damaged.",
                                             item->kind));
            delete item;
            return false;
        }
        if (item->kind == IItem::kKindExplosive && item->GetTimer() > 0)
            AddArmedExplosive(item);
    }
    return true;
}

void CCombatWindow::SaveSpawnTiles(SaveFile& file) const
{
    SaveTileList(file, alienSpawnTiles);
    SaveTileList(file, civilianSpawnTiles);
    SaveTileList(file, friendlyAISpawnTiles);
    file.WriteUInt32(static_cast<uint32_t>(alienIdSpawnTiles.size()));
    for (const auto& [alienId, tiles] : alienIdSpawnTiles)
    {
        file.WriteInt32(alienId);
        SaveTileList(file, tiles);
    }
    SaveTileList(file, droneSpawnTiles);
    SaveTileList(file, ravagerSpawnTiles);
}

bool CCombatWindow::LoadSpawnTiles(SaveFile& file)
{
    alienSpawnTiles.clear();
    civilianSpawnTiles.clear();
    friendlyAISpawnTiles.clear();
    alienIdSpawnTiles.clear();
    droneSpawnTiles.clear();
    ravagerSpawnTiles.clear();
    if (!LoadTileList(file, alienSpawnTiles) || !LoadTileList(file, civilianSpawnTiles) ||
        !LoadTileList(file, friendlyAISpawnTiles))
        return false;
    int32_t entries = 0;
    if (!file.ReadCount(entries, kSaveMaxListEntries, kSaveAlienIdEntryBytes))
        return false;
    for (int32_t entry = 0; entry < entries; ++entry)
    {
        int32_t alienId = 0;
        // An id given twice adds its tiles to the first entry's.
        if (!file.ReadInt32(alienId) || !LoadTileList(file, alienIdSpawnTiles[alienId]))
            return false;
    }
    return LoadTileList(file, droneSpawnTiles) && LoadTileList(file, ravagerSpawnTiles);
}

void CCombatWindow::SaveBaseBuildingAreas(SaveFile& file) const
{
    file.WriteUInt32(static_cast<uint32_t>(baseBuildingAreas.size()));
    for (const tBaseBuildingArea& area : baseBuildingAreas)
    {
        file.WriteInt32(area.column);
        file.WriteInt32(area.row);
        file.WriteInt32(area.left);
        file.WriteInt32(area.top);
        file.WriteInt32(area.width);
        file.WriteInt32(area.height);
    }
}

bool CCombatWindow::LoadBaseBuildingAreas(SaveFile& file)
{
    baseBuildingAreas.clear();
    int32_t count = 0;
    if (!file.ReadCount(count, kSaveMaxBuildings, kSaveBuildingBytes))
        return false;
    baseBuildingAreas.reserve(static_cast<size_t>(count));
    for (int32_t index = 0; index < count; ++index)
    {
        tBaseBuildingArea area;
        file.ReadInt32(area.column);
        file.ReadInt32(area.row);
        file.ReadInt32(area.left);
        file.ReadInt32(area.top);
        file.ReadInt32(area.width);
        file.ReadInt32(area.height);
        if (!file.IsGood())
            return false;
        // The building counts walk the area's tiles: it must lie on the map.
        const bool onMap = battleMap && area.left >= 0 && area.top >= 0 && area.width >= 0 &&
                           area.height >= 0 && area.width <= battleMap->width - area.left &&
                           area.height <= battleMap->height - area.top;
        if (!onMap)
        {
            KW50::LogWrite(KW50::str::Format("Saved battle: base building %d lies outside the map.", index));
            return false;
        }
        baseBuildingAreas.push_back(area);
    }
    return true;
}

} // namespace Skarvelans
