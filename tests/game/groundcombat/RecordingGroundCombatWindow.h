#pragma once

#include "game/campaign/SaveFile.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/CReactionFireWnd.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/map/SubTileBlock.h"
#include "game/groundcombat/units/ICombatObject.h"
#include "game/groundcombat/weapons/CCorpse.h"
#include "game/groundcombat/weapons/COtherItem.h"

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Skarvelans
{

// The combat window of the ground-combat tests: every service call is recorded with its arguments as
// "Name(arg, ...)" in calls, and the services that answer take their answers from the tables below
// (false, null or 0 when a table has none). Loading starts cleared, as in a battle that is set up.
class RecordingGroundCombatWindow : public CCombatWindow
{
public:
    RecordingGroundCombatWindow() { loadingInBackground.store(false); }

    void RefreshPlayerUnitsView() override { Record("RefreshPlayerUnitsView"); }
    // The blocking tests are recorded, then run on the window's own members over the real map.
    bool TestTileBlocking(int32_t x, int32_t y, int32_t level, tSubTileBlock* block,
                          bool skipUfoHull) override
    {
        Record("TestTileBlocking", x, y, level, Ptr(block), skipUfoHull);
        return CCombatWindow::TestTileBlocking(x, y, level, block, skipUfoHull);
    }
    bool TestTileBlockingPath(int32_t x, int32_t y, int32_t level, tSubTileBlock* block,
                              std::vector<tBlockingObject>& objects) override
    {
        Record("TestTileBlockingPath", x, y, level, Ptr(block));
        return CCombatWindow::TestTileBlockingPath(x, y, level, block, objects);
    }
    int32_t CountSurroundingTiles(int32_t x, int32_t y, int32_t level, tSubTileBlock* block) override
    {
        Record("CountSurroundingTiles", x, y, level, Ptr(block));
        return CCombatWindow::CountSurroundingTiles(x, y, level, block);
    }
    bool IsFireNear(int32_t x, int32_t y, int32_t level) override
    {
        return Answer(Record("IsFireNear", x, y, level));
    }
    void CloseDoor(CTileSprite& door) override { Record("CloseDoor", Ptr(&door)); }
    // Stands every unit of the list in the movement grid's cells under it, as units placed on the map do,
    // after emptying the cells of earlier calls; a grid of open floor with the battle map's levels is made
    // first when there is none. Call it again after a test moves a unit by hand.
    void OccupyUnitTiles()
    {
        if (!movementGrid && battleMap)
        {
            movementGrid = std::make_unique<CMovementGrid>(this, battleMap.get());
            for (int32_t level = 0; level < battleMap->GetLevelCount(); ++level)
            {
                tMoveLevel* cells = movementGrid->AddLevel(battleMap->width, battleMap->height);
                for (int32_t y = 0; cells && y < cells->height; ++y)
                    for (int32_t x = 0; x < cells->width; ++x)
                        cells->Cell(x, y).hasFloor = 1;
            }
        }
        if (!movementGrid)
            return;
        for (int32_t level = 0; level < movementGrid->GetLevelCount(); ++level)
        {
            tMoveLevel* cells = movementGrid->GetLevel(level);
            for (int32_t y = 0; cells && y < cells->height; ++y)
                for (int32_t x = 0; x < cells->width; ++x)
                    cells->Cell(x, y).occupant = nullptr;
        }
        for (ICombatObject* unit : units)
            if (unit)
                unit->SetOccupiedTiles(unit->level, unit->tile, true);
    }
    std::vector<ICombatObject*> GetAllUnits() override
    {
        Record("GetAllUnits");
        return units;
    }
    int32_t GetPlayerUnitIndex(const ICombatObject* unit) override
    {
        Record("GetPlayerUnitIndex", Ptr(unit));
        for (size_t i = 0; i < units.size(); ++i)
        {
            if (units[i] == unit)
                return static_cast<int32_t>(i);
        }
        return -1;
    }
    ICombatObject* GetUnitByIndex(int32_t index) override
    {
        Record("GetUnitByIndex", index);
        return index >= 0 && static_cast<size_t>(index) < units.size() ? units[static_cast<size_t>(index)]
                                                                       : nullptr;
    }
    bool CheckBattleOver() override { return Answer(Record("CheckBattleOver")); }
    // Recorded, then armed as the window arms it.
    void SetEndSequence(const std::shared_ptr<KW50::TAnimatedSprite>& sprite, float seconds) override
    {
        Record("SetEndSequence", Ptr(sprite.get()), seconds);
        CCombatWindow::SetEndSequence(sprite, seconds);
    }
    // The cues in the window's own queue, each as "QueueSound(kind, name, value)".
    std::vector<std::string> QueuedSounds() const
    {
        std::vector<std::string> queued;
        for (const QueuedSound& record : soundQueue)
            queued.push_back("QueueSound(" + Text(record.kind) + ", " + record.cueName.CStr() + ", " +
                             Text(record.value) + ")");
        return queued;
    }
    // Recorded, then made as the window makes them.
    COtherItem* DestroyGroundItem(IItem* item) override
    {
        Record("DestroyGroundItem", Ptr(item));
        return CCombatWindow::DestroyGroundItem(item);
    }
    // Recorded, then kept in the window's armed list as the window keeps it.
    void AddArmedExplosive(IItem* item) override
    {
        Record("AddArmedExplosive", Ptr(item));
        CCombatWindow::AddArmedExplosive(item);
    }
    void RemoveArmedExplosive(IItem* item) override
    {
        Record("RemoveArmedExplosive", Ptr(item));
        CCombatWindow::RemoveArmedExplosive(item);
    }
    void DetonateCarriedItem(ICharacter* character, const KW50::str& itemName) override
    {
        Record("DetonateCarriedItem", Ptr(character), std::string(itemName.CStr()));
        CCombatWindow::DetonateCarriedItem(character, itemName);
    }
    void ClearReserve() override { Record("ClearReserve"); }
    void ReserveSnapShot() override { Record("ReserveSnapShot"); }
    void ReserveNormalShot() override { Record("ReserveNormalShot"); }
    void ReserveAimedShot() override { Record("ReserveAimedShot"); }
    void ReserveBurst() override { Record("ReserveBurst"); }
    // Showing keeps the window below as the open reaction-fire window; hiding lets it go.
    void ShowReactionFirePrompt(bool show) override
    {
        Record("ShowReactionFirePrompt", show);
        reactionFireWnd = show ? &reactionWindow : nullptr;
    }
    void ShowAPReservedPrompt(int32_t reserveKind) override { Record("ShowAPReservedPrompt", reserveKind); }

    // The falls of units.
    void NotifyListeners(const std::shared_ptr<CTileSprite>& unitSprite) override
    {
        Record("NotifyListeners", Ptr(unitSprite.get()));
        CCombatWindow::NotifyListeners(unitSprite);
    }
    // Answers the campaign item listed under a body's name; anything else the window converts.
    std::shared_ptr<Equipable> EquipableFromItem(IItem* item) override
    {
        const auto* body = dynamic_cast<const CCorpse*>(item);
        const std::string name = body ? body->name.CStr() : "";
        Record("EquipableFromItem", name);
        auto found = campaignItems.find(name);
        return found == campaignItems.end() ? CCombatWindow::EquipableFromItem(item) : found->second;
    }

    // The battle's end and save: the save writes battleBlock as one int32, the load reads one into
    // loadedBattleBlock and answers whether it could.
    void ShutdownBattle() override { Record("ShutdownBattle"); }
    // The frame's end of the battle.
    void OpenDebriefing() override { Record("OpenDebriefing"); }
    void SaveBattle(SaveFile& file) override
    {
        Record("SaveBattle");
        file.WriteInt32(battleBlock);
    }
    bool LoadBattle(SaveFile& file) override
    {
        Record("LoadBattle");
        return file.ReadInt32(loadedBattleBlock);
    }
    int32_t battleBlock = 0;
    int32_t loadedBattleBlock = 0;

    // Gives the window a sight grid over its map (replacing any) whose sub-tiles are all marked stale, so
    // that TileUpdated tells which tiles the tile update has rewritten since.
    void WatchTileUpdates()
    {
        visionGrid = std::make_unique<CVisionGrid>(battleMap->width * CVisionGrid::kSubTilesPerTile,
                                                   battleMap->height * CVisionGrid::kSubTilesPerTile);
        for (int32_t level = 0; level < battleMap->GetLevelCount(); ++level)
        {
            visionGrid->AddLevel();
            for (int32_t y = 0; y < visionGrid->GetHeight(); ++y)
                for (int32_t x = 0; x < visionGrid->GetWidth(); ++x)
                    visionGrid->Cell(static_cast<uint32_t>(level), x, y).openness = kStaleTile;
        }
    }
    bool TileUpdated(int32_t level, const KW50::TPoint& tile) const
    {
        constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
        return visionGrid->Cell(static_cast<uint32_t>(level), kSub * tile.x, kSub * tile.y).openness != kStaleTile;
    }
    static constexpr float kStaleTile = -1.0f;
    // Lets the player's side (or the side of the seen flag) know every sub-tile of the tile, as a unit must
    // before it finds a door there; the window gets a sight grid over its map when it has none.
    void ExploreTile(int32_t level, const KW50::TPoint& tile, int32_t flag = tVisionMarks::kExploredFlag)
    {
        constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
        if (!visionGrid)
        {
            visionGrid = std::make_unique<CVisionGrid>(battleMap->width * kSub, battleMap->height * kSub);
            for (int32_t added = 0; added < battleMap->GetLevelCount(); ++added)
                visionGrid->AddLevel();
        }
        for (int32_t sx = 0; sx < kSub; ++sx)
            for (int32_t sy = 0; sy < kSub; ++sy)
                visionGrid->CellMarks(static_cast<uint32_t>(level), kSub * tile.x + sx, kSub * tile.y + sy)
                    .seenFlags[static_cast<size_t>(flag)] = 1;
    }

    // Every call in order, as "Name(arg, ...)".
    std::vector<std::string> calls;
    // Answers by recorded call text to yes/no questions.
    std::map<std::string, bool> answers;
    // The units of the battle, the player's first.
    std::vector<ICombatObject*> units;
    // The campaign items that EquipableFromItem gives, by body name.
    std::map<std::string, std::shared_ptr<Equipable>> campaignItems;
    // The reaction-fire window that ShowReactionFirePrompt opens.
    CReactionFireWnd reactionWindow;
    // The registered light of a fire or flare, or of a lamp sprite; null when it has none.
    const tLightSource* LightOf(const void* key) const
    {
        for (const tLightSource& source : lightSources)
        {
            if ((source.object && source.object == key) || (source.sprite && source.sprite == key))
                return &source;
        }
        return nullptr;
    }

private:
    static std::string Text(const std::string& value) { return value; }
    static std::string Text(bool value) { return value ? "true" : "false"; }
    template <class Number>
    static std::string Text(Number value)
    {
        std::ostringstream out;
        out << value;
        return out.str();
    }
    static std::string Ptr(const void* pointer) { return pointer ? "object" : "null"; }

    template <class... Args>
    std::string Record(const char* name, const Args&... args)
    {
        std::string call = std::string(name) + "(";
        bool first = true;
        ((call += (first ? "" : ", ") + Text(args), first = false), ...);
        call += ")";
        calls.push_back(call);
        return call;
    }
    bool Answer(const std::string& call) const
    {
        auto found = answers.find(call);
        return found != answers.end() && found->second;
    }
};

} // namespace Skarvelans
