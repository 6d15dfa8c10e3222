/*
 * Does the groundwork for assembling a battle map: gathering spawn points, keeping the stamps that
 * say which placement owns a cell, covering bare ground, linking teleporters and finding the tile
 * maps of a folder. The stamp and floor grids take their size from the layout's width and height,
 * so these must be set before the assembly is reset. The steps that touch the battle map or
 * movement grid reach them through the combat window and do nothing while they are missing.
 * Covering the ground looks only at the sprites already present, so it has to follow the tile
 * maps' placement.
 */
#include "game/groundcombat/controller/maps/CMapLoader.h"

#include "engine/foundation/Log.h"
#include "game/campaign/DataText.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/maps/MapFolders.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/COverlaySprite.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/TableAttributes.h"

#include <tinyxml.h>

#include <algorithm>

using KW50::str;
using KW50::TPoint;

namespace Skarvelans
{

namespace
{

constexpr char kMainAnimation[] = "main";

// The spawn lists a "Tile" joins by its flags.
struct tSpawnFlag
{
    const char* attribute;
    std::vector<TPoint> CMapLoader::*list;
};

// Clearing and filling both loop over this table, so a further flagged list needs only a row here.
// The alien ids are handled apart because they group points by number.
constexpr tSpawnFlag kSpawnFlags[] = {
    {"alien", &CMapLoader::alienSpawnTiles},           {"civilian", &CMapLoader::civilianSpawnTiles},
    {"friendlyAI", &CMapLoader::friendlyAISpawnTiles}, {"drone", &CMapLoader::droneSpawnTiles},
    {"ravager", &CMapLoader::ravagerSpawnTiles},
};

CBattleMap* LoaderBattleMap()
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    return window ? window->battleMap.get() : nullptr;
}

} // namespace

CMapLoader::CMapLoader(uint32_t seed)
{
    random.Seed(seed);
}

void CMapLoader::ReadSpawnPoints(const TiXmlElement& mapElement)
{
    // Emptied before the element is looked up, so a level map without spawn points does not keep
    // those of one read earlier.
    for (const tSpawnFlag& flag : kSpawnFlags)
        (this->*flag.list).clear();
    alienIdSpawnTiles.clear();

    const TiXmlElement* spawnPoints = mapElement.FirstChildElement("SpawnPoints");
    if (!spawnPoints)
        return;
    for (const TiXmlElement* tile = spawnPoints->FirstChildElement("Tile"); tile;
         tile = tile->NextSiblingElement("Tile"))
    {
        const char* x = tile->Attribute("x");
        const char* y = tile->Attribute("y");
        if (!x || !y)
            continue;
        const TPoint point(TextToInt(x), TextToInt(y));
        for (const tSpawnFlag& flag : kSpawnFlags)
        {
            if (FlagAttribute(*tile, flag.attribute))
                (this->*flag.list).push_back(point);
        }
        // An empty id is no id, as in the tile maps' cell marks.
        const char* alienId = tile->Attribute("alienID");
        // Zero is a valid id: "0" opens group 0, while a negative number is dropped.
        if (alienId && *alienId && TextToInt(alienId) >= 0)
            alienIdSpawnTiles[TextToInt(alienId)].push_back(point);
    }
}

void CMapLoader::FillEmptyGround()
{
    CBattleMap* map = LoaderBattleMap();
    CSpectreContainer* definitions = CSpectreContainer::GetInstance();
    if (!map || map->GetLevelCount() == 0 || !definitions || defaultSpectre.IsEmpty())
        return;
    CSpectre* ground = definitions->Get(defaultSpectre);
    if (!ground)
        return;
    for (int32_t y = 0; y < map->height; ++y)
    {
        for (int32_t x = 0; x < map->width; ++x)
        {
            if (!map->GetCell(0, y, x).sprites.empty())
                continue;
            std::shared_ptr<CTileSprite> sprite =
                CreateTileSprite(nullptr, nullptr, ground, CTileSprite::kKindMapTile, map->maxBaseLayer, 0,
                                 TPoint(x, y), true);
            // A sprite that cannot be made leaves its cell bare and the fill goes on.
            if (!sprite)
                continue;
            map->PlaceSprite(true, true, sprite);
            ResetPlacedSprite(*sprite, map->maxBaseLayer);
        }
    }
}

void CMapLoader::LinkTeleporters()
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    CMovementGrid* grid = window ? window->movementGrid.get() : nullptr;
    if (!grid)
        return;
    for (const auto& [id, cells] : teleporters)
    {
        if (cells.size() < 2)
            continue;
        const tMapCellRef& first = cells[0];
        const tMapCellRef& second = cells[1];
        // The source cell is passed as row, column but the target as level, column, row. Cells
        // (level 0, x 3, y 5) and (level 1, x 7, y 2) give (5, 3, 1, 7, 2) on level 0 and (2, 7,
        // 0, 3, 5) on level 1.
        if (tMoveLevel* level = grid->GetLevel(first.level))
            level->SetCellLink(first.y, first.x, second.level, second.x, second.y);
        if (tMoveLevel* level = grid->GetLevel(second.level))
            level->SetCellLink(second.y, second.x, first.level, first.x, first.y);
    }
    grid->MarkTerrainChanged();
}

void CMapLoader::ResetPlacementStamps()
{
    for (tTileGrid<tPlacementStamps>& grid : stampGrids)
        grid = MakeTileGrid(width, height, tPlacementStamps{});
    // The counter restarts only together with fresh grids; a stamp left from before could equal a
    // new placement's number and pass for its own.
    placementStamp = 0;
}

void CMapLoader::ResetAssembly()
{
    ResetPlacementStamps();
    groundFloorSprites = MakeTileGrid(width, height, std::vector<std::shared_ptr<CTileSprite>>());
    ufoDoorSprites.clear();
    interiorNumbers.clear();
    teleporters.clear();
    nextInteriorNumber = 1;
}

bool CMapLoader::IsAreaTaken(const CSpectre* definition, int32_t gridIndex, int32_t layer, int32_t x,
                             int32_t y) const
{
    // The range check also guards the index into stampGrids; without a definition or a known grid
    // the area counts as free.
    if (!definition || gridIndex < kGroundGrid || gridIndex > kUpperGrid)
        return false;
    const CBattleMap* map = LoaderBattleMap();
    const int32_t maxBaseLayer = map ? map->maxBaseLayer : 0;
    const tTileGrid<tPlacementStamps>& grid = stampGrids[static_cast<size_t>(gridIndex)];
    // The footprint reaches toward smaller columns and larger rows from its anchor.
    const int32_t rowEnd = std::min(y + definition->GetHeight(), static_cast<int32_t>(grid.size()));
    // A definition 2 wide and 3 high at (5, 4) covers rows 4 to 6 and columns 5 and 4. Parts
    // beyond the grid are clipped and count as free.
    for (int32_t row = std::max(y, 0); row < rowEnd; ++row)
    {
        const std::vector<tPlacementStamps>& cells = grid[static_cast<size_t>(row)];
        const int32_t columnEnd = std::max(x - definition->GetWidth(), -1);
        for (int32_t column = std::min(x, static_cast<int32_t>(cells.size()) - 1); column > columnEnd;
             --column)
        {
            const tPlacementStamps& stamps = cells[static_cast<size_t>(column)];
            const int32_t owner = layer > maxBaseLayer ? stamps.upper : stamps.base;
            // Objects of one placement may share cells. With the current stamp at 3, cells marked
            // 0 or 3 pass and one marked 2 blocks.
            if (owner != 0 && owner != placementStamp)
                return true;
        }
    }
    return false;
}

bool CMapLoader::SubmapOverlaps(int32_t slotIndex, const tSubmapBase* submap) const
{
    if (!submap || slotIndex < 0 || slotIndex >= static_cast<int32_t>(layerSlots.size()))
        return true;
    for (const tSubmapBase& other : layerSlots[static_cast<size_t>(slotIndex)].placements)
    {
        // The sub-map is told apart by address, so the caller must pass the slot's own element; a
        // copy would overlap its original.
        if (&other == submap)
            continue;
        // Strict comparisons let rectangles touch: one at left 0 with width 10 and one at left 10
        // do not overlap.
        if (other.left < submap->left + submap->width && submap->left < other.left + other.width &&
            other.top < submap->top + submap->height && submap->top < other.top + other.height)
            return true;
    }
    return false;
}

bool CMapLoader::ScanFolderMaps(std::vector<tSubmapBase>& variants, const str& folder)
{
    variants.clear();
    if (!IsMapName(folder))
    {
        KW50::LogWrite(str::Format("Map folder \"%s\" leads outside the map folders; it is not scanned.",
                                   folder.CStr()));
        return false;
    }
    std::vector<str> names;
    ListXmlFiles(JoinMapPath({kMapsFolder, folder}), names);
    for (const str& name : names)
    {
        tSubmapBase entry;
        if (MakeSubmapEntry(JoinMapPath({folder, name + kMapFileExtension}), entry))
            variants.push_back(entry);
    }
    return true;
}

bool CMapLoader::VariantsSameSize(const std::vector<tSubmapBase>& variants)
{
    // The first entry is read only inside the test, which never runs for an empty list.
    return std::all_of(variants.begin(), variants.end(),
                       [&variants](const tSubmapBase& entry) {
                           return entry.width == variants.front().width &&
                                  entry.height == variants.front().height;
                       });
}

const std::vector<tSubmapBase>* CMapLoader::GetFolderVariants(tFolderCache& cache, const str& folder)
{
    // The lookup creates the entry, so a refused or mapless folder stays empty and is scanned
    // again at the next call. A mapless folder still yields a pointer, to an empty list. Map
    // entries do not move, so the pointer outlasts later insertions.
    std::vector<tSubmapBase>& variants = cache[folder];
    if (variants.empty() && !ScanFolderMaps(variants, folder))
        return nullptr;
    return &variants;
}

void ResetPlacedSprite(CTileSprite& sprite, int32_t maxBaseLayer)
{
    sprite.seen = 0;
    // An upper-layer sprite is only hidden; its light level and those of its decal and overlay
    // stay as they were.
    if (sprite.GetDepth() > maxBaseLayer)
    {
        sprite.SetVisible(false);
    }
    else
    {
        sprite.lightLevel = 0.0f;
        if (sprite.decal)
            sprite.decal->lightLevel = 0.0f;
        if (sprite.overlay)
            sprite.overlay->lightLevel = 0.0f;
    }
    sprite.SetBrightness(0.0f);
    if (!sprite.animations.empty())
        sprite.PlayAnimation(str(kMainAnimation));
}

} // namespace Skarvelans
