#pragma once

namespace Skarvelans
{

class IItem;
class SaveFile;

// The item factory of saved battles: reads an item record (as IItem::Save writes it, beginning with the
// uint32 item kind), makes the bare item of that kind and has it read the rest. Kinds: 2 weapon, 3 clip,
// 4 grenade, 5 explosive charge (weapons, found by their saved name), 6 rocket ammunition, 7 other item.
// Any other kind, or a record cut short, gives null with a log line: the save is then damaged, and nothing
// after the record can be read.
//
// Every record's load ends by putting the item back on the ground at its saved level and tile, when that
// place lies on the battle map (a weapon built into its carrier is never put there): the cell's item list
// then lists the item, and the battle map deletes it with the map. A reader of the items a unit holds or
// carries takes each off the ground right after reading it (IItem::RemoveFromGround) and owns it from then
// on; an item that found no cell belongs to the caller.
IItem* CreateItemFromSave(SaveFile& file);

} // namespace Skarvelans
