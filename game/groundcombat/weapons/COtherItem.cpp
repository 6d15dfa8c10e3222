/*
 * Saves and restores an item that adds a name, pictures, weight and slot size to the base item
 * record. The fields are written without tags, so Save and Load have to keep the same order.
 */
#include "game/groundcombat/weapons/COtherItem.h"

#include "game/campaign/SaveFile.h"
#include "game/groundcombat/controller/SaveStrings.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"

namespace Skarvelans
{

COtherItem::COtherItem()
{
    kind = kKindOther;
}

COtherItem::COtherItem(const KW50::str& imagePath, const KW50::str& itemName) : name(itemName)
{
    kind = kKindOther;
    CreateGroundSprite(imagePath);
}

void COtherItem::Save(SaveFile& file) const
{
    IItem::Save(file);
    const CSpectre* definition = groundSprite ? groundSprite->definition : nullptr;
    WriteFileString(definition ? definition->GetFileName() : KW50::str(), file);
    WriteFileString(name, file);
    WriteFileString(stockTextureName, file);
    WriteFileString(dragTextureName, file);
    file.WriteFloat(weight);
    file.WriteInt32(slotSizeX);
    file.WriteInt32(slotSizeY);
}

bool COtherItem::Load(SaveFile& file)
{
    int32_t level = 0;
    KW50::TPoint tile;
    // The level and tile come before the item's own fields in the record, so they are held in
    // locals until the picture has been dealt with.
    if (!IItem::Load(file) || !ReadGroundPlace(file, level, tile))
        return false;
    KW50::str imagePath;
    ReadFileString(file, imagePath);
    ReadFileString(file, name);
    ReadFileString(file, stockTextureName);
    ReadFileString(file, dragTextureName);
    if (!file.ReadFloat(weight) || !file.ReadInt32(slotSizeX) || !file.ReadInt32(slotSizeY))
        return false;
    // A name the definition cache refuses (a root prefix, an absolute path, "..") leaves the item without a
    // picture; it still lies on its tile.
    if (imagePath.IsNotEmpty())
        CreateGroundSprite(imagePath);
    // Comes last so that a ground sprite, if the item has one, exists when it is placed; a failed
    // read above returns before this.
    PlaceOnGround(level, tile);
    return true;
}

} // namespace Skarvelans
