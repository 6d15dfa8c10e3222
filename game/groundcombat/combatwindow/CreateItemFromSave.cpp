/*
 * Rebuilds one battle item from a save: the kind is read first, MakeBareItem picks the class for
 * it, and the item's own Load reads what follows. Each failure writes a log line and returns null,
 * and a half-loaded item is freed by its unique_ptr.
 */
#include "game/groundcombat/combatwindow/CreateItemFromSave.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/str.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/weapons/CClipItem.h"
#include "game/groundcombat/weapons/CCorpse.h"
#include "game/groundcombat/weapons/COtherItem.h"
#include "game/groundcombat/weapons/CRocketAmmo.h"
#include "game/groundcombat/weapons/CWeapon.h"

#include <memory>

namespace Skarvelans
{

namespace
{

// Weapons, grenades and explosives share CWeapon and differ by the kind passed in; a kind without
// a class gives null.
std::unique_ptr<IItem> MakeBareItem(uint32_t kind)
{
    switch (kind)
    {
    case IItem::kKindWeapon:
    case IItem::kKindGrenade:
    case IItem::kKindExplosive:
        return std::make_unique<CWeapon>(static_cast<int32_t>(kind));
    case IItem::kKindClip:
        return std::make_unique<CClipItem>(CClipItem::kGroundImage);
    case IItem::kKindRocketAmmo:
        return std::make_unique<CRocketAmmo>(CClipItem::kGroundImage);
    case IItem::kKindOther:
        return std::make_unique<COtherItem>();
    case IItem::kKindCorpse:
        return std::make_unique<CCorpse>();
    default:
        return nullptr;
    }
}

} // namespace

IItem* CreateItemFromSave(SaveFile& file)
{
    uint32_t kind = 0;
    // This consumes the kind, so a Load must begin with the field after it, or its reads would be
    // four bytes off.
    if (!file.ReadUInt32(kind))
    {
        KW50::LogWrite("Battle items: the save ends before an item record.");
        return nullptr;
    }
    std::unique_ptr<IItem> item = MakeBareItem(kind);
    if (!item)
    {
        KW50::LogWrite(KW50::str::Format(
            "Battle items: a saved item of kind %u has no class; the save is damaged.", kind));
        return nullptr;
    }
    // A record that does not load puts nothing on the ground, so the item is still only ours.
    if (!item->Load(file))
    {
        KW50::LogWrite(KW50::str::Format(
            "Battle items: a saved item of kind %u is cut short; the save is damaged.", kind));
        return nullptr;
    }
    // A loaded item may already be listed on the ground, so the unique_ptr must give it up here,
    // not delete it.
    return item.release();
}

} // namespace Skarvelans
