#include "game/groundcombat/units/CPlayerControl.h"

#include "engine/foundation/TVec2.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/RandomIntInRange.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/units/CArmour.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "game/groundcombat/weapons/CFlare.h"
#include "game/groundcombat/weapons/CRootGameObject.h"

#include <algorithm>
#include <array>

namespace Skarvelans
{

namespace
{

constexpr char kDreadAttack[] = "Dread";
constexpr char kOpenDoorState[] = "open";
constexpr float kSmokeDelayMsPerSecond = 1000.0f;
constexpr float kDreadPercent = 100.0f;
// The player's visibility bytes of a map cell and of its vision sub-tiles: explored, in sight, visible.
constexpr size_t kPlayerExploredByte = 0;
constexpr size_t kPlayerInSightByte = 1;
constexpr size_t kPlayerVisibleByte = 2;

// Sets the player's sight bytes of the cell's vision sub-tiles: all three, or only the two of the moment
// (the explored byte is kept).
void SetSubTileSight(CVisionGrid* grid, int32_t level, int32_t x, int32_t y, bool revealed)
{
    constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
    if (!grid || level < 0 || static_cast<uint32_t>(level) >= grid->GetLevelCount())
        return;
    for (int32_t sy = kSub * y; sy < kSub * y + kSub; ++sy)
    {
        for (int32_t sx = kSub * x; sx < kSub * x + kSub; ++sx)
        {
            if (!grid->Contains(sx, sy))
                continue;
            std::array<uint8_t, tVisionMarks::kSeenFlags>& flags =
                grid->CellMarks(static_cast<uint32_t>(level), sx, sy).seenFlags;
            if (revealed)
                flags[kPlayerExploredByte] = 1;
            flags[kPlayerInSightByte] = revealed ? 1 : 0;
            flags[kPlayerVisibleByte] = revealed ? 1 : 0;
        }
    }
}

// An alien out of the player's sight until it is seen again: sprites above the map's base layers are
// hidden, those among them darkened.
void HideUntilSeen(ICombatObject& unit, int32_t maxBaseLayer)
{
    auto* character = dynamic_cast<ICharacter*>(&unit);
    for (const std::shared_ptr<CTileSprite>& sprite :
         {unit.sprite, character ? character->shadowSprite : nullptr,
          character ? character->suppressionIcon : nullptr})
    {
        if (!sprite)
            continue;
        sprite->seen = 0;
        if (sprite->GetDepth() > maxBaseLayer)
            sprite->KW50::TSprite::SetVisible(false);
        else
            sprite->SetBrightness(0.0f);
    }
}

bool IsDreadSource(const ICombatObject& unit, const CAIControl& ai)
{
    if (unit.IsOutOfAction() ||
        unit.GetTypeName().Compare(KW50::str(CAICharacter::kRaceHierarch), KW50::kStrIgnoreCase) != 0)
        return false;
    const AIUnitProps* props = ai.GetAIUnitProps(unit);
    return props && props->psionicAttacks.Find(KW50::str(kDreadAttack), KW50::kStrIgnoreCase) >= 0;
}

bool HasMessageToShow(const ICharacter& soldier)
{
    return soldier.panickingThisTurn || soldier.fleeState == ICharacter::kFleeing || soldier.IsBerserk() ||
           soldier.bleedingWounds > 0 || soldier.dreaded;
}

// The area a unit standing on the tile is in: the first found up the column from level 0.
const CInteriorArea* FirstAreaInColumn(CBattleMap& map, const KW50::TPoint& tile)
{
    for (int32_t level = 0; level < map.GetLevelCount(); ++level)
    {
        if (const CInteriorArea* area = map.GetCell(level, tile.y, tile.x).interior)
            return area;
    }
    return nullptr;
}

// A hatch of the area stands open.
bool HasOpenHatch(CBattleMap& map, const CInteriorArea& area)
{
    for (const auto& [level, entry] : area.levelCells)
    {
        for (const KW50::TPoint& cell : entry.cells)
        {
            for (const std::shared_ptr<CTileSprite>& sprite : map.GetCell(level, cell.y, cell.x).sprites)
            {
                const tSpectreState* state =
                    sprite->definition ? sprite->definition->GetState(sprite->GetStateName(0)) : nullptr;
                if (state && state->isUFODoor && sprite->GetStateName(0) == KW50::str(kOpenDoorState))
                    return true;
            }
        }
    }
    return false;
}

} // namespace

void CPlayerControl::CloseEmptyCrafts()
{
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!map)
        return;
    for (const auto& entry : map->interiors)
    {
        const auto& area = entry.second;
        if (!area->isUfo || area->ufoClosed || HasOpenHatch(*map, *area))
            continue;
        const bool occupied = std::any_of(units.begin(), units.end(),
                                          [&](const ICombatObject* unit)
                                          {
                                              return unit && !unit->IsOutOfAction() &&
                                                     map->IsInside(0, unit->tile.x, unit->tile.y) &&
                                                     FirstAreaInColumn(*map, unit->tile) == area.get();
                                          });
        if (!occupied)
            area->CloseUfo();
    }
}

void CPlayerControl::OnNewTurn()
{
    if (mode == kModeAim)
        LeaveAimMode(false);
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (map && combatWindow->turnNumber >= 2)
    {
        std::vector<std::pair<int32_t, KW50::TPoint>> burnt;
        RenewTerrain(burnt);
        map->UpdatePendingSprites();
        if (combatWindow->objectTree)
        {
            for (const std::shared_ptr<IGameObject>& child : combatWindow->objectTree->GetChildren())
            {
                IGameObject* kind = nullptr;
                if (child->IsKindOf(IGameObject::kTypeFireSmoke, &kind))
                    static_cast<CFireSmoke*>(kind)->OnNewTurn();
                else if (child->IsKindOf(IGameObject::kTypeFlare, &kind))
                    static_cast<CFlare*>(kind)->OnNewTurn();
            }
        }
        const CConfig* config = CConfig::GetInstance();
        const float smokeDelay = config ? config->grenadeSmokeDelay : 0.0f;
        for (const auto& [level, tile] : burnt)
        {
            const int32_t spread = RandomIntInRange(combatWindow->GetRandom(), 0, kBurntSmokeSpreadMs);
            // The object tree owns the smoke from here on.
            new CFireSmoke(tile, *combatWindow, level, CFireSmoke::kKindFire,
                           smokeDelay + static_cast<float>(spread) / kSmokeDelayMsPerSecond,
                           KW50::str(kBurntTileGas));
        }
        // Crafts whose hatches closed with the turn's end and that hold no soldier close to the view again.
        CloseEmptyCrafts();
        for (const auto& [id, area] : map->interiors)
            area->Enter();
    }

    CAIControl* ai = CAIControl::GetInstance();
    const ICombatObject* dreadSource = nullptr;
    if (ai)
    {
        const int32_t maxBaseLayer = map ? map->maxBaseLayer : 0;
        for (ICombatObject* unit : ai->units)
        {
            if (!unit || unit->isVehicle)
                continue;
            if (!unit->IsOutOfAction())
                HideUntilSeen(*unit, maxBaseLayer);
            if (auto* character = dynamic_cast<ICharacter*>(unit))
                character->UpdateWallTransparency(character->tile, false);
            if (!dreadSource && IsDreadSource(*unit, *ai))
                dreadSource = unit;
        }
    }
    if (!mapRevealed)
    {
        trackedAliens.clear();
        alertAliens.clear();
    }
    const AIUnitProps* sourceProps = dreadSource ? ai->GetAIUnitProps(*dreadSource) : nullptr;
    for (ICombatObject* unit : units)
    {
        unit->OnTurnStart();
        // The soldier's own turn start draws first: its dread draws follow them, before the next unit's.
        auto* soldier = dynamic_cast<ICharacter*>(unit);
        if (sourceProps && soldier && !soldier->isVehicle)
            FaceDread(*soldier, *dreadSource, sourceProps->psionicPower);
    }
    ShowAlienAlerts();
    if (CGroundCombat* groundCombat = CGroundCombat::GetInstance())
        groundCombat->UpdateReservePanel();
    if (std::any_of(characters.begin(), characters.end(),
                    [](const ICharacter* soldier) { return soldier && HasMessageToShow(*soldier); }))
        messageState = kMessageChoose;
    civilianMoraleThisTurn = 0;
}

void CPlayerControl::RenewTerrain(std::vector<std::pair<int32_t, KW50::TPoint>>& burnt)
{
    CBattleMap& map = *combatWindow->battleMap;
    const CConfig* config = CConfig::GetInstance();
    const bool renewFog = !mapRevealed && !(config && config->originalMode);
    for (int32_t level = 0; level < map.GetLevelCount(); ++level)
    {
        for (int32_t y = 0; y < map.height; ++y)
        {
            for (int32_t x = 0; x < map.width; ++x)
            {
                tMapCell& cell = map.GetCell(level, y, x);
                // By index: a destroyed object may be moved to another layer of the cell meanwhile.
                for (size_t i = 0; i < cell.sprites.size(); ++i)
                {
                    const std::shared_ptr<CTileSprite> sprite = cell.sprites[i];
                    if (sprite->kind != CTileSprite::kKindMapTile || !sprite->definition)
                        continue;
                    const tSpectreState* state = sprite->definition->GetState(sprite->GetStateName(0));
                    if (state && state->isFlammable && combatWindow->IsFireNear(x, y, level))
                    {
                        sprite->ApplyDamage(kBurnDamage);
                        burnt.emplace_back(level, KW50::TPoint(x, y));
                    }
                    else if (state && state->isAutocloseDoor &&
                             sprite->GetStateName(0) == KW50::str(kOpenDoorState))
                    {
                        combatWindow->CloseDoor(*sprite);
                    }
                    if (!renewFog)
                        continue;
                    sprite->SetBrightness(sprite->lightLevel - kFogDarkening);
                    if (sprite->IsStateInView())
                        sprite->SetStateInView(false);
                }
                if (!renewFog)
                    continue;
                map.SetCellFlag2(level, y, x, false);
                map.SetCellFlag1(level, y, x, false);
                if (cell.flags[kPlayerExploredByte])
                {
                    const float light = map.GetCellBrightness(level, y, x);
                    map.ApplyLightToItems(cell, true, light, true);
                    map.SetObjectsVisibility(x, false, light, y, level);
                }
                SetSubTileSight(combatWindow->GetVisionGrid(), level, x, y, false);
            }
        }
    }
}

void CPlayerControl::FaceDread(ICharacter& soldier, const ICombatObject& source, int32_t psionicPower)
{
    const AIDreadPower& dread = CAIControl::GetInstance()->GetDreadPower();
    const KW50::TVec2 apart(static_cast<float>(soldier.tile.x - source.tile.x),
                            static_cast<float>(soldier.tile.y - source.tile.y));
    const int32_t beyondRange = static_cast<int32_t>(apart.Length()) - dread.range;
    const int32_t resistance = soldier.morale + soldier.moraleBonus + std::max(beyondRange, 0);
    KW50::TMersenneTwister& random = combatWindow->GetRandom();
    const int32_t defence = RandomIntInRange(random, 0, resistance);
    const int32_t attack = RandomIntInRange(
        random, 0, static_cast<int32_t>(static_cast<float>(psionicPower) * dread.strengthModifier));
    if (attack <= defence)
        return;
    CArmour* armour = soldier.armour.get();
    if (armour && armour->psionicDefence >= attack && armour->psionicPoints >= 1)
    {
        armour->psionicPoints -= armour->psionicDegradation;
        return;
    }
    soldier.ap = static_cast<int32_t>((kDreadPercent - static_cast<float>(dread.loseAP)) / kDreadPercent *
                                      static_cast<float>(soldier.ap));
    soldier.dreaded = 1;
}

void CPlayerControl::RevealMap()
{
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (map)
    {
        const float ambient = map->GetFogMin();
        for (int32_t level = 0; level < map->GetLevelCount(); ++level)
        {
            for (int32_t y = 0; y < map->height; ++y)
            {
                for (int32_t x = 0; x < map->width; ++x)
                {
                    tMapCell& cell = map->GetCell(level, y, x);
                    for (const std::shared_ptr<CTileSprite>& sprite : cell.sprites)
                    {
                        if (sprite->kind != CTileSprite::kKindMapTile)
                            continue;
                        sprite->SetVisible(true);
                        if (sprite->GetDepth() <= map->maxBaseLayer)
                            sprite->SetBrightness(sprite->targetLightLevel);
                        if (sprite->lightLevel < ambient)
                            sprite->SetBrightness(ambient);
                        sprite->ApplySeenState();
                    }
                    map->SetCellFlag0(level, y, x);
                    map->SetCellFlag2(level, y, x, true);
                    map->SetCellFlag1(level, y, x, true);
                    SetSubTileSight(combatWindow->GetVisionGrid(), level, x, y, true);
                    map->ApplyLightToItems(cell, true, ambient, true);
                    map->SetObjectsVisibility(x, true, ambient, y, level);
                }
            }
        }
    }
    mapRevealed = 1;
}

void CPlayerControl::CheckRevealMap()
{
    const CAIControl* ai = CAIControl::GetInstance();
    if (!combatWindow || !ai)
        return;
    const int32_t left = combatWindow->revealZone[0];
    const int32_t top = combatWindow->revealZone[1];
    const int32_t right = left + combatWindow->revealZone[2];
    const int32_t bottom = top + combatWindow->revealZone[3];
    for (const ICombatObject* unit : ai->units)
    {
        if (!unit || unit->IsOutOfAction())
            continue;
        // A large unit's footprint reaches back from its tile in x and on from it in y.
        const int32_t size = unit->GetSize();
        const KW50::TPoint& tile = unit->tile;
        if (tile.x >= left && tile.x - size + 1 < right && tile.y < bottom && tile.y + size - 1 >= top)
            return;
    }
    RevealMap();
    if (const CBattleMap* map = combatWindow->battleMap.get())
        combatWindow->pendingTileRects.emplace_back(0, 0, map->width, map->height);
}

void CPlayerControl::OnDeploymentEnd(const KW50::str& craftName)
{
    RemoveDeployMarkers();
    if (CCombatWindow::IsDropPodCraft(craftName))
        RemoveDropPods();
}

} // namespace Skarvelans
