/*
 * Keeps the equipment view of the ground under a unit in step with the battle map. ShowGroundOf
 * matches groundEntries to the items lying on the unit's tile and lays new ones out in groundGrid,
 * which records the taken cells. GetGroundItems and DropGroundItem run it first; TakeGroundItem
 * and RefreshGroundItem instead look up an entry of the tile shown last, by item pointer and cell.
 * Entries and taken cells must change together, or cells would stay blocked or be given out twice.
 */
#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/IItem.h"
#include "game/model/Equipable.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{

constexpr const char kGroundAreaName[] = "ground";
constexpr const char kGroundFirstSlotName[] = "slot1_1";

// The cells an item takes across and down; at least one each way, so that every entry holds its cells.
KW50::TPoint GroundCellsOf(const Equipable& item)
{
    const KW50::TPoint size = item.GetSize();
    return KW50::TPoint(std::max(size.x, 1), std::max(size.y, 1));
}

} // namespace

void CCombatWindow::SetGroundInterface(bool registered)
{
    // Unregistering clears the global only while it still points at this window, so a window that
    // signs off late does not unhook another that has registered since.
    if (registered)
        EquipGroundInterface = this;
    else if (EquipGroundInterface == this)
        EquipGroundInterface = nullptr;
}

ICharacter* CCombatWindow::FindPlayerUnit(const Soldier* soldier) const
{
    const CPlayerControl* player = CPlayerControl::GetInstance();
    if (!soldier || !player)
        return nullptr;
    // Null units and units that are no characters fail the cast and are passed over.
    for (ICombatObject* unit : player->units)
    {
        auto* character = dynamic_cast<ICharacter*>(unit);
        if (character && character->soldier == soldier)
            return character;
    }
    return nullptr;
}

void CCombatWindow::InitGroundGrid()
{
    const KW50::TWindow* area = FindChild(KW50::str(kGroundAreaName), kUnlimitedDepth);
    // Without the area the grid stays as it is. While it is empty, FindGroundSlot finds no room,
    // and ShowGroundOf tries the set-up again at the next change of tile.
    if (!area)
        return;
    const KW50::TWindow* slot = area->FindChild(KW50::str(kGroundFirstSlotName), kUnlimitedDepth);
    // The cells are square: the first cell's width divides both sides. A cell without width tells nothing.
    if (slot && slot->GetWidth() > 0)
    {
        // An area of 320 by 130 with a first cell 32 wide gives 10 columns and 4 rows; the 2 left
        // over below are not used.
        groundGridWidth = area->GetWidth() / slot->GetWidth();
        groundGridHeight = area->GetHeight() / slot->GetWidth();
    }
    else
    {
        groundGridWidth = kDefaultGroundColumns;
        groundGridHeight = kDefaultGroundRows;
    }
    groundGridWidth = std::max(groundGridWidth, 0);
    groundGridHeight = std::max(groundGridHeight, 0);
    // Every cell starts free, whatever was marked before, so no entries may be kept across this
    // call.
    groundGrid.assign(static_cast<size_t>(groundGridHeight),
                      std::vector<bool>(static_cast<size_t>(groundGridWidth), false));
}

void CCombatWindow::ClearGroundGrid()
{
    for (std::vector<bool>& row : groundGrid)
        std::fill(row.begin(), row.end(), false);
}

// Takes the first free place, searching row by row from the top and from left to right. On failure
// x and y are left unchanged.
bool CCombatWindow::FindGroundSlot(const Equipable& item, int32_t& x, int32_t& y) const
{
    const KW50::TPoint cells = GroundCellsOf(item);
    const auto rows = static_cast<int32_t>(groundGrid.size());
    // Only places where the whole item fits are tried: one 3 cells high in a grid of 4 rows can
    // start at row 0 or 1.
    for (int32_t top = 0; top + cells.y <= rows; ++top)
    {
        const auto columns = static_cast<int32_t>(groundGrid[static_cast<size_t>(top)].size());
        for (int32_t left = 0; left + cells.x <= columns; ++left)
        {
            bool free = true;
            for (int32_t row = top; free && row < top + cells.y; ++row)
                for (int32_t column = left; free && column < left + cells.x; ++column)
                    free = !groundGrid[static_cast<size_t>(row)][static_cast<size_t>(column)];
            if (free)
            {
                x = left;
                y = top;
                return true;
            }
        }
    }
    return false;
}

namespace
{

// Sets or frees the cells of an entry that lie inside the grid.
void MarkGroundCells(std::vector<std::vector<bool>>& grid, const CCombatWindow::tGroundEntry& entry,
                     bool taken)
{
    if (!entry.item)
        return;
    const KW50::TPoint cells = GroundCellsOf(*entry.item);
    // Both loops are clipped to the grid: an entry at column -1 that is 2 wide touches column 0
    // only.
    for (int32_t row = std::max(entry.y, 0);
         row < entry.y + cells.y && row < static_cast<int32_t>(grid.size()); ++row)
    {
        std::vector<bool>& line = grid[static_cast<size_t>(row)];
        for (int32_t column = std::max(entry.x, 0);
             column < entry.x + cells.x && column < static_cast<int32_t>(line.size()); ++column)
            line[static_cast<size_t>(column)] = taken;
    }
}

} // namespace

void CCombatWindow::AddGroundEntry(const tGroundEntry& entry)
{
    groundEntries.push_back(entry);
    // Copied now, while the item surely exists. Later the pointer may refer to a destroyed item,
    // whose identity could no longer be read.
    groundEntries.back().groundIdentity = entry.groundItem ? entry.groundItem->identity : 0;
    // The cells are not checked for being free. If two entries shared a cell, removing either
    // would free it for both.
    MarkGroundCells(groundGrid, entry, true);
}

void CCombatWindow::RemoveGroundEntry(const Equipable* item, int32_t x, int32_t y)
{
    const int32_t index = FindGroundEntry(item, x, y);
    if (index < 0)
        return;
    const auto found = groundEntries.begin() + index;
    // The cells are freed before the erase, because the entry holds the position and item that
    // tell which ones they are.
    MarkGroundCells(groundGrid, *found, false);
    groundEntries.erase(found);
}

int32_t CCombatWindow::FindGroundEntry(const Equipable* item, int32_t x, int32_t y) const
{
    for (size_t i = 0; i < groundEntries.size(); ++i)
    {
        const tGroundEntry& entry = groundEntries[i];
        // The position is part of the key, so the same definition shown at two places is told
        // apart.
        if (entry.item.get() == item && entry.x == x && entry.y == y)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void CCombatWindow::ShowGroundOf(const ICombatObject& unit)
{
    // A unit off the map leaves the view of the last tile standing.
    if (!battleMap || !battleMap->IsInside(unit.level, unit.tile.x, unit.tile.y))
        return;
    const std::vector<IItem*>& lying = battleMap->GetCell(unit.level, unit.tile.y, unit.tile.x).items;
    // On the same tile the entries stay, so items keep the places they were given. On another tile
    // entries and cell marks are both dropped and laid out afresh.
    const bool sameTile =
        groundLevel == unit.level && groundTileX == unit.tile.x && groundTileY == unit.tile.y;
    if (!sameTile)
    {
        groundLevel = unit.level;
        groundTileX = unit.tile.x;
        groundTileY = unit.tile.y;
        groundEntries.clear();
        if (groundGrid.empty())
            InitGroundGrid();
        else
            ClearGroundGrid();
    }
    // The battle went on since the tile was shown: entries whose item was taken or destroyed there must not
    // be handed out again. By identity too: an item made where a taken one lay in memory is another item.
    const auto isEntryOf = [](const tGroundEntry& entry, const IItem* item)
    { return item && entry.groundItem == item && entry.groundIdentity == item->identity; };
    // Runs from the back, so an erase moves only entries that were already checked.
    for (size_t i = groundEntries.size(); i-- > 0;)
    {
        const tGroundEntry& entry = groundEntries[i];
        if (std::none_of(lying.begin(), lying.end(), [&](const IItem* item) { return isEntryOf(entry, item); }))
        {
            MarkGroundCells(groundGrid, groundEntries[i], false);
            groundEntries.erase(groundEntries.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (IItem* item : lying)
    {
        const bool shown =
            std::any_of(groundEntries.begin(), groundEntries.end(),
                        [&](const tGroundEntry& entry) { return isEntryOf(entry, item); });
        if (shown)
            continue;
        // An item that finds no room gets no entry, so the next call tries it again and can show
        // it once cells have become free.
        std::shared_ptr<Equipable> definition = EquipableFromItem(item);
        int32_t x = 0;
        int32_t y = 0;
        // An item without room is left out of the view.
        if (definition && FindGroundSlot(*definition, x, y))
            AddGroundEntry({definition, x, y, unit.level, unit.tile.x, unit.tile.y, item});
    }
}

void CCombatWindow::GetGroundItems(Soldier* soldier, std::vector<GroundItem>& items)
{
    const ICharacter* unit = FindPlayerUnit(soldier);
    if (!unit)
        return;
    ShowGroundOf(*unit);
    // Appends to the caller's list without clearing it; for a soldier with no unit the list is
    // left unchanged.
    for (const tGroundEntry& entry : groundEntries)
        items.push_back({entry.item, entry.x, entry.y});
}

void CCombatWindow::TakeGroundItem(Soldier* /*soldier*/, const std::shared_ptr<Equipable>& item, int32_t x,
                                   int32_t y)
{
    const int32_t index = FindGroundEntry(item.get(), x, y);
    if (index < 0)
        return;
    // A copy, not a reference: the next call erases the entry from the vector, and its tile and
    // item are still needed below.
    const tGroundEntry entry = groundEntries[static_cast<size_t>(index)];
    RemoveGroundEntry(item.get(), x, y);
    IItem* lying = entry.groundItem;
    // Without an item on the map behind it, only the entry and its cells go.
    if (!lying || !battleMap)
        return;
    // Only an item still in its cell belongs to the map: anything else has an owner of its own.
    const bool owned =
        battleMap->RemoveItemFromCell(KW50::TPoint(entry.tileX, entry.tileY), entry.level, lying) != nullptr;
    // Both calls work on the item itself, so they have to come before it is deleted.
    lying->RemoveFromGround();
    RemoveArmedExplosive(lying);
    if (owned)
        delete lying;
}

void CCombatWindow::DropGroundItem(Soldier* soldier, const std::shared_ptr<Equipable>& item, int32_t x,
                                   int32_t y)
{
    const ICharacter* unit = FindPlayerUnit(soldier);
    if (!unit || !item)
        return;
    // The view has to be on this unit's tile before the entry is added: a change of tile
    // afterwards would clear the new entry again.
    ShowGroundOf(*unit);
    IItem* lying = CreateBattleItem(item.get());
    if (!lying)
        return;
    // Until it is placed, the new item belongs to this method, so a refused placement deletes it
    // here and leaves the view without an entry.
    if (!lying->PlaceOnGround(unit->level, unit->tile))
    {
        delete lying;
        return;
    }
    // Set before the item is handed on as an armed explosive, so that it arrives there with its
    // timer in place.
    lying->SetTimer(item->timer);
    AddArmedExplosive(lying);
    // The entry keeps the caller's own equipable, not one made from the lying item, because later
    // lookups compare that pointer.
    AddGroundEntry({item, x, y, unit->level, unit->tile.x, unit->tile.y, lying});
}

void CCombatWindow::RefreshGroundItem(Soldier* /*soldier*/, const std::shared_ptr<Equipable>& item, int32_t x,
                                      int32_t y)
{
    const int32_t index = FindGroundEntry(item.get(), x, y);
    // Only weapons are carried over. The entry and its cells stay as they are; just the weapon
    // lying on the map takes on the state of the equipable.
    if (index < 0 || item->kind != Equipable::kWeapon)
        return;
    IItem* lying = groundEntries[static_cast<size_t>(index)].groundItem;
    if (lying && lying->kind == IItem::kKindWeapon)
    {
        if (auto* weapon = dynamic_cast<CWeapon*>(lying))
            CopyEquipmentToWeapon(*item, *weapon);
    }
}

} // namespace Skarvelans
