/*
 * Gives an ammunition clip its ground sprite and its save record, whose name and factor are read
 * back in the order they are written.
 */
#include "game/groundcombat/weapons/CClipItem.h"

#include "game/campaign/SaveFile.h"
#include "game/groundcombat/controller/SaveStrings.h"

namespace Skarvelans
{

CClipItem::CClipItem(const KW50::str& imagePath)
{
    kind = kKindClip;
    CreateGroundSprite(imagePath);
}

void CClipItem::Save(SaveFile& file) const
{
    IItem::Save(file);
    WriteFileString(ammoName, file);
    file.WriteFloat(ammoFactor);
}

bool CClipItem::Load(SaveFile& file)
{
    int32_t level = 0;
    KW50::TPoint tile;
    if (!IItem::Load(file) || !ReadGroundPlace(file, level, tile))
        return false;
    ReadFileString(file, ammoName);
    if (!file.ReadFloat(ammoFactor))
        return false;
    // Placed only after the whole record has been read, so a failed load puts nothing on the
    // ground.
    PlaceOnGround(level, tile);
    return true;
}

} // namespace Skarvelans
