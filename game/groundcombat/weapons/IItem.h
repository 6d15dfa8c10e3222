#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"

#include <cstdint>
#include <memory>

namespace Skarvelans
{

class CBattleMap;
class CSpectre;
class CTileSprite;
class ICombatObject;
class SaveFile;

// An item in a unit's slot or lying on a tile of the battle map: a weapon, a clip, other equipment or a
// corpse. On the ground it sits in its cell's item list, which owns it, and shows through its ground
// sprite; held, it keeps its sprite hidden and is in no cell. Items reach the battle map, the turn number,
// the armed-charge list and the unit indices through the combat window. Main thread, except that the items
// of a saved battle are made and read on the battle loader thread.
class IItem
{
public:
    // Item kinds, the first value of every item record.
    static constexpr int32_t kKindWeapon = 2;
    static constexpr int32_t kKindClip = 3;
    static constexpr int32_t kKindGrenade = 4;
    // The explosive charge: the only kind that the timer and detonation concern.
    static constexpr int32_t kKindExplosive = 5;
    static constexpr int32_t kKindRocketAmmo = 6;
    static constexpr int32_t kKindOther = 7;
    static constexpr int32_t kKindCorpse = 8;
    // The tag before the armed-by unit index in an item record.
    static constexpr const char* kArmedByTag = "IItem.C4KillFixImplemented";
    // The sprite kind of ground items on the battle map, and their layer above the map's highest base
    // layer.
    static constexpr int32_t kGroundSpriteKind = 3;
    static constexpr int32_t kGroundLayerAboveBase = 2;

    IItem() = default;
    IItem(const IItem&) = delete;
    IItem& operator=(const IItem&) = delete;
    // Unregisters the ground sprite from the map's cells. The owner takes the item out of its cell first.
    virtual ~IItem();

    // Puts the item into the cell's item list and its sprite on the tile, shown as the player sees the cell
    // and lit as the cell is; false, changing nothing, when the cell lists it already or lies off the map.
    virtual bool PlaceOnGround(int32_t level, const KW50::TPoint& tile);
    // Takes the item out of its cell, unregisters and hides its sprite and takes a charge off the armed
    // list; false when the item was not in its cell.
    virtual bool RemoveFromGround();
    // Moves an item that lies on the ground to another cell.
    virtual void MoveTo(int32_t level, const KW50::TPoint& tile);
    // What happens to the item when it is destroyed where it lies; answers as RemoveFromGround.
    virtual bool DestroyOnGround() { return RemoveFromGround(); }
    // The item record: kind, stock value, detonation turn, the tagged armed-by unit index, the ground level
    // and tile; the classes add their part.
    virtual void Save(SaveFile& file) const;
    // Reads the record after its kind; the classes read their part and end by putting the item on the
    // ground at its saved place. False when the record is cut short or damaged.
    virtual bool Load(SaveFile& file);
    // Arms the item to go off after the turns, counted on the combat window's turn number.
    virtual void SetTimer(int32_t turns);
    // The turns left; negative for an item never armed.
    virtual int32_t GetTimer() const;
    // Makes the item explode where it lies or in the holder's hands (null: on the ground), which takes it
    // off the ground; false when it did not.
    virtual bool Detonate(ICombatObject* /*holder*/ = nullptr) { return false; }

    // Makes the ground sprite of the tile-object definition of the image (replacing any former one),
    // hidden and fitted into one tile: an image larger than the tile is scaled down by the side that decides
    // (the height when the image is taller than wide, else the width), and every image sits half its height
    // lower. False, leaving the item without a sprite, when there is no battle map or the definition
    // cannot be had (a refused name among them).
    bool CreateGroundSprite(const KW50::str& imagePath);

    // The item's picture on the map; null until made.
    std::shared_ptr<CTileSprite> groundSprite;
    // No other item of the program gets the same number, even one made where a deleted item lay in memory:
    // a list that keeps item pointers tells a new item from the one it held by it.
    const uint64_t identity = NextIdentity();
    // The cell the item lies in, picture or not; groundLevel is -1 while it lies in none.
    int32_t groundLevel = -1;
    KW50::TPoint groundTile;
    int32_t kind = 0;
    // Taken from the stock item when the item is made for the battle and given back after it.
    int32_t stockValue = 0;
    // The turn at which an armed charge goes off; -1 when never armed.
    int32_t detonationTurn = -1;
    // The unit that armed the charge, credited with what its explosion kills.
    ICombatObject* armedBy = nullptr;
    // Who brought the item into the battle: 0 the player's side or the map, 1 an AI unit's equipment, 2 a
    // friendly unit's weapon. Not saved.
    int32_t originMark = 0;

protected:
    // Reads the ground level and tile that close the item part of a record.
    static bool ReadGroundPlace(SaveFile& file, int32_t& level, KW50::TPoint& tile);
    // Makes the ground sprite of the definition (null: a sprite without a picture), hidden and at the
    // size the definition draws it, replacing any former one; false, leaving none, without a battle map.
    bool MakeGroundSprite(CSpectre* definition);

private:
    static CBattleMap* BattleMap();
    // Items are made on the battle loader's thread too.
    static uint64_t NextIdentity();
};

} // namespace Skarvelans
