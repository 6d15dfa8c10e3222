/*
 * Keeps the cells of a battle map in step with the tile sprites, interior areas, items and objects
 * on them, and steps the sprites that have work in a frame. Placing a sprite puts its handle into
 * the cells of its footprint and into the draw layer of its depth; removal finds both again from
 * the sprite's level, tile and depth, so these must still be what they were at insertion. Changes
 * to the cell lists are noted as rectangles with a serial, from which Update keeps a sorted list
 * of sprites to step. Removals queued during a frame are carried out at the end of Update.
 */
#include "engine/foundation/Log.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/IGameObject.h"
#include "game/groundcombat/weapons/IItem.h"

#include <algorithm>
#include <cstdint>

using KW50::str;

namespace Skarvelans
{

namespace
{

// MarkDoorZone takes a sprite for a door when its definition has a state of this name.
constexpr char kDoorOpenState[] = "open";

// The entry after the last one whose layer is not above the sprite's: equal layers keep arrival order.
std::vector<TTileSpriteHandle>::iterator LayerUpperBound(std::vector<TTileSpriteHandle>& sprites,
                                                         int32_t layer)
{
    // The search needs the list sorted by ascending depth. With depths 1, 2, 2, 5 and layer 2 it
    // gives the position of the 5, so the new sprite lands behind both 2s.
    return std::upper_bound(sprites.begin(), sprites.end(), layer,
                            [](int32_t wanted, const TTileSpriteHandle& entry)
                            { return wanted < entry->GetDepth(); });
}

// Compares addresses, takes out repeated handles too and keeps the order of the rest. Erasing may
// drop the last reference to the sprite, so the caller holds a handle of its own during the call.
void EraseEvery(std::vector<TTileSpriteHandle>& sprites, const CTileSprite* sprite)
{
    sprites.erase(std::remove_if(sprites.begin(), sprites.end(),
                                 [sprite](const TTileSpriteHandle& entry) { return entry.get() == sprite; }),
                  sprites.end());
}

// The rectangle of cells around a door that units treat as its zone, by the orientation of the door's
// default state; empty for an orientation that has none.
KW50::TRect DoorZoneOf(int32_t orientation, int32_t x, int32_t y, int32_t w, int32_t h)
{
    // Zones have inclusive bounds. Orientation 0 is the footprint with one cell added on each
    // side: a door at (5, 5) with w 2 and h 1 covers columns 4 to 5 of row 5, and its zone is
    // columns 3 to 6 of rows 4 to 6.
    switch (orientation)
    {
    case 0:
        return KW50::TRect(x - w, y - 1, x + 1, y + h);
    // The lower edge is y + 1 whatever the height is.
    case 1:
        return KW50::TRect(x - w, y - 1, x + 1, y + 1);
    // From here on the zone lies to one side of the anchor: 2 ends at column x, 3 ends at row y, 4
    // begins at column x.
    case 2:
        return KW50::TRect(x - 1, y - 1, x, y + h);
    case 3:
        return KW50::TRect(x - w, y - 1, x + 1, y);
    case 4:
        return KW50::TRect(x, y - 1, x + 1, y + h);
    // Right and bottom of -1 lie below left and top of 0, so the inclusive loops in MarkDoorZone
    // run no rounds and no cell is marked.
    default:
        return KW50::TRect(0, 0, -1, -1);
    }
}

} // namespace

// The anchor is the right end of the top row. A sprite at (5, 3) with width 2 and height 3 covers
// columns 4 to 5 and rows 3 to 5; on a map of height 5 the bottom is cut to 4. The right and top
// edges are not clipped, so callers that index cells check the anchor first.
KW50::TRect CBattleMap::FootprintOf(const CTileSprite& sprite) const
{
    // A sprite without a definition counts as a single cell.
    const int32_t w = sprite.definition ? sprite.definition->GetWidth() : 1;
    const int32_t h = sprite.definition ? sprite.definition->GetHeight() : 1;
    // Inclusive bounds: columns toward smaller x from the anchor, rows toward larger y.
    // Reckoned wide: a definition made by hand or a tile far off the map must not wrap the edges around.
    const int64_t left = std::max<int64_t>(int64_t{sprite.tile.x} - w + 1, 0);
    const int64_t bottom = std::min<int64_t>(int64_t{sprite.tile.y} + h - 1, int64_t{height} - 1);
    return KW50::TRect(static_cast<int32_t>(left), sprite.tile.y, sprite.tile.x, static_cast<int32_t>(bottom));
}

// The same handle goes into each covered cell, so a large sprite is found in several lists. With
// sorted false it is appended, which keeps a list fit for later sorted inserts only if sprites
// arrive in depth order.
void CBattleMap::InsertIntoCells(const TTileSpriteHandle& sprite, bool sorted)
{
    const KW50::TRect cells = FootprintOf(*sprite);
    tMapRows& rows = GetLevelRows(sprite->level);
    // Must accompany any edit of the lists: without it the frame step list would keep places in
    // the cells that are out of date.
    NoteCellSpritesChanged(sprite->level, cells);
    for (int32_t y = cells.top; y <= cells.bottom; ++y)
        for (int32_t x = cells.left; x <= cells.right; ++x)
        {
            std::vector<TTileSpriteHandle>& list = GetRowCell(GetRow(rows, y), x).sprites;
            list.insert(sorted ? LayerUpperBound(list, sprite->GetDepth()) : list.end(), sprite);
        }
}

// A layer made by this call takes dirtyWhenNew, an existing one markDirty; the flag is
// overwritten, not combined with its old value. AddSpriteToCells passes true and false, so it
// dirties an existing layer but not one it creates.
void CBattleMap::RegisterInLayer(const TTileSpriteHandle& sprite, bool markDirty, bool dirtyWhenNew)
{
    std::map<int32_t, tDrawLayer>& layers = levels[static_cast<size_t>(sprite->level)]->layers;
    auto found = layers.find(sprite->GetDepth());
    // Has to be settled before layers[] below, which creates the missing entry.
    const bool isNew = found == layers.end();
    tDrawLayer& layer = isNew ? layers[sprite->GetDepth()] : found->second;
    layer.members.push_back(sprite);
    layer.drawList.push_back(sprite);
    layer.cullStale = 1;
    layer.dirty = (isNew ? dirtyWhenNew : markDirty) ? 1 : 0;
}

// Judges by the anchor cell alone, even for a sprite that covers several. The TSprite:: qualifier
// calls the base class function directly, past any override.
void CBattleMap::HideWhenCellHidden(CTileSprite& sprite)
{
    if (!GetCell(sprite.level, sprite.tile.y, sprite.tile.x).shown)
        sprite.TSprite::SetVisible(false);
}

// Unlike AddSpriteToCells, this adds missing levels, takes over a sprite that belongs to another
// map and lets the caller choose between sorted insertion and appending.
void CBattleMap::PlaceSprite(bool sorted, bool markDirty, const TTileSpriteHandle& sprite)
{
    if (!sprite)
        return;
    const KW50::TPoint anchor = sprite->tile;
    // A level that is too high passes, since the loop below creates it; a negative one can't be
    // made and is refused together with tiles outside the map.
    if (sprite->level < 0 || anchor.x < 0 || anchor.x >= width || anchor.y < 0 || anchor.y >= height)
    {
        KW50::LogWrite(
            str::Format("Battle map: a sprite at (%d, %d) on level %d lies outside the map of %d x %d "
                        "tiles and is not placed.",
                        anchor.x, anchor.y, sprite->level, width, height));
        return;
    }
    // Map assembly grows the map upward by placing sprites on levels it has not made yet.
    while (sprite->level >= GetLevelCount())
        AddLevel();
    // The sprite is handed to this map and its position set again before InsertIntoCells, which
    // reads level and tile from the sprite.
    if (sprite->map != this)
    {
        sprite->map = this;
        sprite->SetTilePosition(sprite->level, anchor.x, anchor.y);
    }
    InsertIntoCells(sprite, sorted);
    RegisterInLayer(sprite, markDirty, markDirty);
    MarkDoorZone(*sprite);
    HideWhenCellHidden(*sprite);
}

// For a position that already exists: a sprite outside the map is ignored without a log entry, no
// level is added, and sprite->map is left as it is.
void CBattleMap::AddSpriteToCells(const TTileSpriteHandle& sprite)
{
    if (!sprite || !IsInside(sprite->level, sprite->tile.x, sprite->tile.y))
        return;
    InsertIntoCells(sprite, true);
    RegisterInLayer(sprite, true, false);
    MarkDoorZone(*sprite);
    HideWhenCellHidden(*sprite);
}

// A queued removal returns true without looking whether the sprite is on the map. An immediate one
// returns false for a null handle or a position outside the map, and true otherwise, even if no
// list held the sprite.
bool CBattleMap::RemoveSpriteFromCells(bool immediate, const TTileSpriteHandle& sprite)
{
    if (!sprite)
        return false;
    // StepSprite uses this path so that a sprite does not vanish from a cell list in the middle of
    // the walk; the queue also holds a handle until Update empties it.
    if (!immediate)
    {
        pendingRemovals.push_back(sprite);
        return true;
    }
    if (!IsInside(sprite->level, sprite->tile.x, sprite->tile.y))
        return false;
    // The handle may be the last one outside the map's lists: keep the sprite alive while it is erased.
    const TTileSpriteHandle keep = sprite;
    // Reckoned from the present tile and definition. If either changed since insertion, cells
    // outside the new footprint would keep their handles.
    const KW50::TRect cells = FootprintOf(*keep);
    tMapRows& rows = GetLevelRows(keep->level);
    NoteCellSpritesChanged(keep->level, cells);
    for (int32_t y = cells.top; y <= cells.bottom; ++y)
        for (int32_t x = cells.left; x <= cells.right; ++x)
            EraseEvery(GetRowCell(GetRow(rows, y), x).sprites, keep.get());
    // A layer that becomes empty stays in the map, so the next sprite of that depth finds an
    // existing layer, which matters to RegisterInLayer.
    std::map<int32_t, tDrawLayer>& layers = levels[static_cast<size_t>(keep->level)]->layers;
    auto layer = layers.find(keep->GetDepth());
    if (layer != layers.end())
    {
        EraseEvery(layer->second.drawList, keep.get());
        layer->second.cullStale = 1;
        EraseEvery(layer->second.members, keep.get());
    }
    return true;
}

void CBattleMap::ClearCellSprites(int32_t level, int32_t y, int32_t x)
{
    if (!IsInside(level, x, y))
        return;
    // A copy, because RemoveSpriteFromCells erases from this very list. Sprites that cover further
    // cells disappear from those as well.
    const std::vector<TTileSpriteHandle> sprites = GetCell(level, y, x).sprites;
    for (const TTileSpriteHandle& sprite : sprites)
        RemoveSpriteFromCells(true, sprite);
    // Drops handles the removals missed, such as a sprite whose present footprint no longer covers
    // this cell. That edit has not been noted yet, hence the call below.
    GetCell(level, y, x).sprites.clear();
    NoteCellSpritesChanged(level, KW50::TRect(x, y, x, y));
}

// Creates nothing: a bad level or an unused layer gives null. The pointer leads into a std::map,
// so adding other layers does not invalidate it.
tDrawLayer* CBattleMap::FindDrawLayer(int32_t level, int32_t layer)
{
    if (level < 0 || level >= GetLevelCount())
        return nullptr;
    std::map<int32_t, tDrawLayer>& layers = levels[static_cast<size_t>(level)]->layers;
    auto found = layers.find(layer);
    return found == layers.end() ? nullptr : &found->second;
}

void CBattleMap::MarkLayerDirty(int32_t level, int32_t layer)
{
    if (tDrawLayer* found = FindDrawLayer(level, layer))
        found->dirty = 1;
}

void CBattleMap::MarkLayerCullStale(int32_t level, int32_t layer)
{
    if (tDrawLayer* found = FindDrawLayer(level, layer))
        found->cullStale = 1;
}

void CBattleMap::SetCellShown(bool show, int32_t level, int32_t y, int32_t x)
{
    if (!IsInside(level, x, y))
        return;
    tMapCell& cell = GetCell(level, y, x);
    // Sprites are touched only when the flag changes, so a repeated call does not override
    // visibility set in the meantime.
    if ((cell.shown != 0) == show)
        return;
    cell.shown = show ? 1 : 0;
    // The list also holds sprites anchored in neighbouring cells, so a large sprite follows
    // whichever of its cells was switched last.
    for (const TTileSpriteHandle& sprite : cell.sprites)
    {
        if (sprite->kind >= CTileSprite::kKindCursor)
            continue;
        // The comparison picks the condition: with maxBaseLayer 4, a sprite at depth 6 needs both
        // seen and notCutAway, one at depth 3 only notCutAway. A sprite that fails is left as it
        // is.
        if (!show)
            sprite->TSprite::SetVisible(false);
        else if (sprite->GetDepth() > maxBaseLayer ? sprite->seen && sprite->notCutAway : sprite->notCutAway)
            sprite->TSprite::SetVisible(true);
    }
}

// Sets marks and clears none. A definition without an open state or a default state, or a sprite
// already destroyed, marks nothing.
void CBattleMap::MarkDoorZone(const CTileSprite& sprite)
{
    const CSpectre* definition = sprite.definition;
    if (sprite.destroyed || !definition || !definition->GetState(kDoorOpenState))
        return;
    if (sprite.level < 0 || sprite.level >= GetLevelCount())
        return;
    const tSpectreState* closed = definition->GetDefaultState();
    if (!closed)
        return;
    const KW50::TRect zone = DoorZoneOf(closed->orientation, sprite.tile.x, sprite.tile.y,
                                        definition->GetWidth(), definition->GetHeight());
    // Inclusive bounds, clipped to the map.
    for (int32_t y = std::max(zone.top, 0); y <= std::min(zone.bottom, height - 1); ++y)
        for (int32_t x = std::max(zone.left, 0); x <= std::min(zone.right, width - 1); ++x)
            GetCell(sprite.level, y, x).doorZone = 1;
}

// The frame step list holds as long as these three stay equal. A new cell serial alone can be
// mended; a change in either of the others makes RefreshFrameStepList build the list anew.
CBattleMap::tFrameStepKey CBattleMap::CurrentFrameStepKey() const
{
    return {m_cellSpritesSerial, tRemoveWhenAnimationEnds::GetSerial(), levels.size()};
}

void CBattleMap::NoteCellSpritesChanged(int32_t level, const KW50::TRect& cells)
{
    // Enough for the units and effects of a busy frame; a map being built or loaded changes far more.
    constexpr size_t kMostKeptChanges = 256;
    // Raised even when the rectangle itself is dropped below, so that the key still shows that the
    // list is out of date.
    ++m_cellSpritesSerial;
    if (m_cellSpritesChangesLost)
        return;
    // With 256 rectangles kept, the next change discards them and sets the lost flag; further ones
    // just raise the serial until a full rebuild resets the flag.
    if (m_cellSpritesChanges.size() >= kMostKeptChanges)
    {
        m_cellSpritesChangesLost = true;
        m_cellSpritesChanges.clear();
        return;
    }
    m_cellSpritesChanges.push_back({level, cells});
}

// The cell lists are unchanged here, but the answer of HasFrameStep may not be, so the sprite's
// cells are noted as if they had changed and get tested again.
void CBattleMap::NoteAnimationStarted(const CTileSprite& sprite)
{
    NoteCellSpritesChanged(sprite.level, FootprintOf(sprite));
}

// Replaces the entries of the noted cells and keeps the list sorted. It reads the cells as they
// are now, so overlapping or repeated rectangles do no harm. False means that rectangles were lost
// and the list is untouched.
bool CBattleMap::MendFrameStepList()
{
    if (m_cellSpritesChangesLost)
        return false;
    // The order of the walk: level, row, column from the last to the first, then place in the cell.
    const auto walkOrder = [](const tFrameStepEntry& a, const tFrameStepEntry& b)
    {
        if (a.level != b.level)
            return a.level < b.level;
        if (a.y != b.y)
            return a.y < b.y;
        if (a.x != b.x)
            return a.x > b.x;
        return a.index < b.index;
    };
    std::vector<tFrameStepEntry> entries;
    for (const tCellSpritesChange& change : m_cellSpritesChanges)
    {
        if (change.level < 0 || change.level >= GetLevelCount())
            continue;
        const tMapRows& rows = levels[static_cast<size_t>(change.level)]->rows;
        const auto level = static_cast<uint32_t>(change.level);
        for (int32_t y = std::max(change.cells.top, 0);
             y <= std::min(change.cells.bottom, static_cast<int32_t>(rows.size()) - 1); ++y)
        {
            const tMapRow& row = rows[static_cast<size_t>(y)];
            const int32_t left = std::max(change.cells.left, 0);
            const int32_t right = std::min(change.cells.right, static_cast<int32_t>(row.size()) - 1);
            if (left > right)
                continue;
            const auto rowIndex = static_cast<uint32_t>(y);
            entries.clear();
            // Right to left, so that the new entries already stand in walk order and can be
            // inserted as one block.
            for (int32_t x = right; x >= left; --x)
            {
                const std::vector<TTileSpriteHandle>& sprites = row[static_cast<size_t>(x)].sprites;
                for (size_t index = 0; index < sprites.size(); ++index)
                    if (sprites[index]->HasFrameStep())
                        entries.push_back({sprites[index].get(), level, rowIndex, static_cast<uint32_t>(x),
                                           static_cast<uint32_t>(index)});
            }
            // The two bounds enclose the changed stretch of the row. For columns 4 to 6 they are
            // column 6 with index 0 and column 4 with the largest index, so entries of columns 6,
            // 5 and 4 are replaced while 7 and 3 stay.
            const tFrameStepEntry first{nullptr, level, rowIndex, static_cast<uint32_t>(right), 0};
            const tFrameStepEntry last{nullptr, level, rowIndex, static_cast<uint32_t>(left), UINT32_MAX};
            const auto from = std::lower_bound(m_frameStepList.begin(), m_frameStepList.end(), first, walkOrder);
            const auto to = std::upper_bound(from, m_frameStepList.end(), last, walkOrder);
            // The erase returns the place where the old entries stood, which is where the new ones
            // belong.
            const auto at = m_frameStepList.erase(from, to);
            m_frameStepList.insert(at, entries.begin(), entries.end());
        }
    }
    m_cellSpritesChanges.clear();
    return true;
}

void CBattleMap::RefreshFrameStepList()
{
    const tFrameStepKey key = CurrentFrameStepKey();
    if (m_frameStepListValid && key == m_frameStepKey)
        return;
    // Only cells changed since the list was made: their entries alone are made again.
    tFrameStepKey cellsOnly = m_frameStepKey;
    // The old key with the new cell serial equals the current key exactly when the other two parts
    // have not changed.
    cellsOnly.cells = key.cells;
    if (m_frameStepListValid && key == cellsOnly && MendFrameStepList())
    {
        m_frameStepKey = key;
        return;
    }
    // A full rebuild covers whatever was noted, so the rectangles go and the lost flag is reset
    // for the next round.
    m_cellSpritesChanges.clear();
    m_cellSpritesChangesLost = false;
    m_frameStepList.clear();
    for (size_t level = 0; level < levels.size(); ++level)
    {
        const tMapRows& rows = levels[level]->rows;
        for (size_t y = 0; y < rows.size(); ++y)
        {
            const tMapRow& row = rows[y];
            // The sprites lie all over the heap: asking for a whole row's at once lets their loads overlap
            // instead of each test waiting for its own.
            for (const tMapCell& cell : row)
                for (const TTileSpriteHandle& sprite : cell.sprites)
                    sprite->PrefetchFrameStep();
            // The test comes before the decrement, so an unsigned x runs 2, 1, 0 for a row of
            // three and an empty row is skipped.
            for (size_t x = row.size(); x-- > 0;)
            {
                // A sprite that covers several cells gets an entry for each of them. Entries hold
                // plain pointers and do not keep sprites alive.
                const std::vector<TTileSpriteHandle>& sprites = row[x].sprites;
                for (size_t index = 0; index < sprites.size(); ++index)
                    if (sprites[index]->HasFrameStep())
                        m_frameStepList.push_back({sprites[index].get(), static_cast<uint32_t>(level),
                                                   static_cast<uint32_t>(y), static_cast<uint32_t>(x),
                                                   static_cast<uint32_t>(index)});
            }
        }
    }
    m_frameStepKey = key;
    m_frameStepListValid = true;
}

// Looks the entry's place up again and compares addresses without dereferencing entry.sprite,
// which may be gone by now. Null tells Update that the list no longer matches the cells.
const TTileSpriteHandle* CBattleMap::FrameStepHandle(const tFrameStepEntry& entry) const
{
    if (entry.level >= levels.size())
        return nullptr;
    const tMapRows& rows = levels[entry.level]->rows;
    if (entry.y >= rows.size() || entry.x >= rows[entry.y].size())
        return nullptr;
    const std::vector<TTileSpriteHandle>& sprites = rows[entry.y][entry.x].sprites;
    if (entry.index >= sprites.size() || sprites[entry.index].get() != entry.sprite)
        return nullptr;
    return &sprites[entry.index];
}

void CBattleMap::StepSprite(const TTileSpriteHandle& sprite)
{
    // Update(0) is called only for sprites marked for removal at the end. The removal is queued,
    // so the sprite still gets its UpdateAnimation below.
    if (sprite->removeWhenAnimationEnds && !sprite->Update(0))
        RemoveSpriteFromCells(false, sprite);
    sprite->UpdateAnimation();
}

// Goes on right behind the last entry, or from the start when it is null. After level 0, row 2,
// column 5, index 1 it continues with index 2 of column 5, then index 0 of column 4.
void CBattleMap::StepCellsAfter(const tFrameStepEntry* last)
{
    size_t fromLevel = last ? last->level : 0;
    size_t fromY = last ? last->y : 0;
    // Columns go from the last to the first; without a last entry the walk starts at the row's end.
    bool fromRowEnd = !last;
    size_t fromX = last ? last->x : 0;
    size_t fromIndex = last ? last->index + 1 : 0;
    for (size_t level = fromLevel; level < levels.size(); ++level, fromY = 0, fromRowEnd = true)
    {
        tMapRows& rows = levels[level]->rows;
        for (size_t y = fromY; y < rows.size(); ++y, fromRowEnd = true)
        {
            tMapRow& row = rows[y];
            // The + 1 makes the decrement in the loop land on fromX itself; the minimum covers a
            // row that has become shorter.
            const size_t start = fromRowEnd ? row.size() : std::min(fromX + 1, row.size());
            for (size_t x = start; x-- > 0; fromIndex = 0)
                // By index and by a copy of the handle: a step may change the lists it walks.
                for (size_t index = fromIndex; index < row[x].sprites.size(); ++index)
                    StepSprite(TTileSpriteHandle(row[x].sprites[index]));
            // Needed as well as the reset in the column loop, which does not run for an empty row.
            fromIndex = 0;
        }
    }
}

void CBattleMap::Update()
{
    // Only the entries of sprites with work are visited, in the order of the walk over every cell. When
    // a step changes what the list was made from (a sprite placed or removed, an animation started, an
    // effect marked), the rest of the frame walks the cells themselves from there on, as the list would
    // miss what changed.
    RefreshFrameStepList();
    // Kept as a copy to compare with after each step, since a step may raise the serials.
    const tFrameStepKey key = m_frameStepKey;
    const tFrameStepEntry* last = nullptr;
    bool walked = false;
    for (size_t position = 0; position < m_frameStepList.size(); ++position)
    {
        const tFrameStepEntry& entry = m_frameStepList[position];
        const TTileSpriteHandle* sprite = FrameStepHandle(entry);
        if (!sprite || CurrentFrameStepKey() != key)
        {
            StepCellsAfter(last);
            walked = true;
            break;
        }
        StepSprite(*sprite);
        // Points into m_frameStepList, so the list must not be refreshed before the walk is over.
        last = &entry;
    }
    // The test in the loop comes before a step, so a change made by the very last step shows up
    // only here.
    if (!walked && CurrentFrameStepKey() != key)
        StepCellsAfter(last);
    std::vector<TTileSpriteHandle> removals;
    // Swapped out first: a removal queued while these are carried out waits for the next frame
    // instead of growing the list being walked.
    removals.swap(pendingRemovals);
    for (const TTileSpriteHandle& sprite : removals)
        RemoveSpriteFromCells(true, sprite);
    destroyedWalls.clear();
    // Areas taken out by RemoveInterior are freed here, so pointers to them hold until the end of
    // the update.
    retiredInteriors.clear();
}

void CBattleMap::UpdatePendingSprites()
{
    if (pendingRefresh.empty())
        return;
    std::vector<tSpriteRefresh> entries;
    // Swapped out so that refreshes requested by the calls below go into a fresh list and not into
    // the one being walked.
    entries.swap(pendingRefresh);
    for (const tSpriteRefresh& entry : entries)
    {
        if (entry.relayer)
            entry.sprite->SetLayer(maxBaseLayer + 1);
        if (entry.spawnEffect)
            entry.sprite->SpawnDestructionEffect();
    }
}

// --- interior areas ---

CInteriorArea* CBattleMap::GetOrCreateInterior(int32_t id)
{
    // For a new id this makes an empty slot, filled at once through the reference so that
    // FindInterior does not meet a null area.
    std::unique_ptr<CInteriorArea>& area = interiors[id];
    if (!area)
        area = std::make_unique<CInteriorArea>(this, id);
    return area.get();
}

CInteriorArea* CBattleMap::FindInterior(int32_t id)
{
    auto found = interiors.find(id);
    return found == interiors.end() ? nullptr : found->second.get();
}

void CBattleMap::RemoveInterior(int32_t id)
{
    auto found = interiors.find(id);
    if (found == interiors.end())
        return;
    // Moved out before the erase, which would otherwise destroy the area while its address is
    // still needed to search the cells.
    std::unique_ptr<CInteriorArea> area = std::move(found->second);
    interiors.erase(found);
    // A collapse leaves the cells of levels that did not fall pointing at the area; no cell may point at
    // it once it is freed.
    for (const std::unique_ptr<tMapLevel>& level : levels)
        for (tMapRow& row : level->rows)
            for (tMapCell& cell : row)
                if (cell.interior == area.get())
                    cell.interior = nullptr;
    retiredInteriors.push_back(std::move(area));
}

void CBattleMap::SetInterior(int32_t level, int32_t y, int32_t x, int32_t id)
{
    if (!IsInside(level, x, y))
        return;
    CInteriorArea* area = GetOrCreateInterior(id);
    tMapCell& cell = GetCell(level, y, x);
    if (cell.interior == area)
        return;
    // The case of equal areas has returned above, so the area that may be removed here is not the
    // one about to be assigned.
    if (CInteriorArea* previous = cell.interior)
    {
        previous->RemoveCell(level, KW50::TPoint(x, y));
        if (previous->GetCellCount() == 0)
            RemoveInterior(previous->id);
    }
    cell.interior = area;
    area->AddCell(level, KW50::TPoint(x, y));
}

// Sets the pointer alone: unlike SetInterior, it neither checks the range nor tells the area, so
// the caller keeps the area's own cells in step.
void CBattleMap::SetCellInterior(int32_t level, int32_t y, int32_t x, CInteriorArea* area)
{
    GetCell(level, y, x).interior = area;
}

void CBattleMap::ClearCellInterior(int32_t level, int32_t y, int32_t x)
{
    GetCell(level, y, x).interior = nullptr;
}

// --- items and objects ---

bool CBattleMap::AddItemToCell(const KW50::TPoint& tile, int32_t level, IItem* item)
{
    if (!IsInside(level, tile.x, tile.y))
        return false;
    std::vector<IItem*>& items = GetCell(level, tile.y, tile.x).items;
    // An item lies in a cell once at most; a duplicate is refused with false, just like a position
    // outside the map.
    if (std::find(items.begin(), items.end(), item) != items.end())
        return false;
    items.push_back(item);
    return true;
}

// Returns the item if it lay in the cell and null otherwise. It is taken off the list but not
// deleted.
IItem* CBattleMap::RemoveItemFromCell(const KW50::TPoint& tile, int32_t level, IItem* item)
{
    if (!IsInside(level, tile.x, tile.y))
        return nullptr;
    std::vector<IItem*>& items = GetCell(level, tile.y, tile.x).items;
    auto found = std::find(items.begin(), items.end(), item);
    if (found == items.end())
        return nullptr;
    items.erase(found);
    return item;
}

void CBattleMap::DetonateExplosivesInCell(const KW50::TPoint& tile, int32_t level)
{
    if (!IsInside(level, tile.x, tile.y))
        return;
    auto isExplosive = [](const IItem* item) { return item->kind == IItem::kKindExplosive; };
    const std::vector<IItem*>& items = GetCell(level, tile.y, tile.x).items;
    // Each detonation takes its item off the ground; one that stays would otherwise be detonated
    // without end, so there are no more rounds than explosives at the start.
    const auto rounds = std::count_if(items.begin(), items.end(), isExplosive);
    for (std::ptrdiff_t round = 0; round < rounds; ++round)
    {
        // Searched afresh each round because a detonation may change the list and invalidate
        // iterators. If the first of three explosives takes a second with it, the third round
        // finds none and returns.
        auto first = std::find_if(items.begin(), items.end(), isExplosive);
        if (first == items.end())
            return;
        IItem* explosive = *first;
        explosive->SetTimer(1);
        explosive->Detonate();
    }
    if (std::find_if(items.begin(), items.end(), isExplosive) != items.end())
        KW50::LogWrite(
            str::Format("Battle map: an explosive stays in the cell (%d, %d) on level %d after its "
                        "detonation.",
                        tile.x, tile.y, level));
}

void CBattleMap::AddObjectToCell(IGameObject* object, const KW50::TPoint& tile, int32_t level)
{
    if (!IsInside(level, tile.x, tile.y))
        return;
    std::vector<IGameObject*>& objects = GetCell(level, tile.y, tile.x).objects;
    if (std::find(objects.begin(), objects.end(), object) == objects.end())
        objects.push_back(object);
}

void CBattleMap::RemoveObjectFromCell(IGameObject* object, int32_t level, const KW50::TPoint& tile)
{
    if (!IsInside(level, tile.x, tile.y))
        return;
    std::vector<IGameObject*>& objects = GetCell(level, tile.y, tile.x).objects;
    auto found = std::find(objects.begin(), objects.end(), object);
    if (found != objects.end())
        objects.erase(found);
}

// Hands out the cell's own list, not a copy, so changes through it act on the map. On false, out
// keeps its former value.
bool CBattleMap::GetCellObjects(const KW50::TPoint& tile, int32_t level, std::vector<IGameObject*>*& out)
{
    if (!IsInside(level, tile.x, tile.y))
        return false;
    out = &GetCell(level, tile.y, tile.x).objects;
    return true;
}

bool CBattleMap::HasFireInCell(const KW50::TPoint& tile, int32_t level)
{
    if (!IsInside(level, tile.x, tile.y))
        return false;
    for (IGameObject* object : GetCell(level, tile.y, tile.x).objects)
        if (object->IsKindOf(IGameObject::kTypeFireSmoke, nullptr))
            return true;
    return false;
}

} // namespace Skarvelans
