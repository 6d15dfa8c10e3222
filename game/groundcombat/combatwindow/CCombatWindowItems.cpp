/*
 * Converts items between the Equipable definitions of the game model and the items of the battle,
 * and makes the generic remains of destroyed ones. CreateBattleItem chooses the battle class by
 * the definition's kind; EquipableFromItem goes the other way and returns a fresh object that
 * carries the battle state, with the item's stockValue as its counter. Both destroy methods find a
 * weight and end in ItemsMakeRemains. Pictures are drawn from the window's own generator, so each
 * draw moves on the sequence that later draws get. The last two methods set off armed charges and
 * an item a character carries.
 */
#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/groundcombat/combatwindow/CGSCorpse.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CClipItem.h"
#include "game/groundcombat/weapons/CCorpse.h"
#include "game/groundcombat/weapons/CCorpseManager.h"
#include "game/groundcombat/weapons/CExplosionBase.h"
#include "game/groundcombat/weapons/CGasSpreader.h"
#include "game/groundcombat/weapons/COtherItem.h"
#include "game/groundcombat/weapons/CRocketAmmo.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "game/model/Ammo.h"
#include "game/model/EquipmentCopies.h"
#include "game/model/Weapon.h"

#include <algorithm>
#include <cmath>

namespace Skarvelans
{

namespace
{

constexpr const char kRemainsOfItem[] = "Items.GenericDestroyedItem";
constexpr const char kRemainsOfHuman[] = "Items.GenericDestroyedHumanCorpse";
constexpr const char kRemainsOfAlien[] = "Items.GenericDestroyedAlienCorpse";
// A corpse's remains fill this many cells a side, anything else's one.
constexpr int32_t kCorpseRemainsCells = 3;
constexpr int32_t kItemRemainsCells = 1;
// What remains weigh when the tables do not tell.
constexpr float kUnknownCorpseWeight = 2.0f;
constexpr float kUnknownItemWeight = 1.0f;

// The pictures of the generic remains of the corpse kind or item; empty lists without a configuration.
const tDestroyedItemImages& ItemsRemainsImages(bool corpse, bool human)
{
    // Static because a reference to it is returned and has to outlive the call.
    static const tDestroyedItemImages kNone;
    const CConfig* config = CConfig::GetInstance();
    if (!config)
        return kNone;
    // `human` matters for corpses alone; an item has one set of pictures.
    if (!corpse)
        return config->destroyedItems;
    return human ? config->destroyedHumanCorpses : config->destroyedAlienCorpses;
}

// The weight the corpse table gives the body, or the fallback.
float ItemsCorpseWeight(const KW50::str& name)
{
    const CCorpseManager* corpses = CCorpseManager::GetInstance();
    const CorpseProps* props = corpses ? corpses->Find(name) : nullptr;
    // The fallback serves both a missing manager and a body the table does not list.
    return props ? props->weight : kUnknownCorpseWeight;
}

// Half the weight of the definition, or the fallback without one.
float ItemsHalfWeight(const Equipable* definition)
{
    // A definition of weight 3.0 gives 1.5; without one the fallback of 1.0 is returned as it is,
    // not halved.
    return definition ? definition->weight * 0.5f : kUnknownItemWeight;
}

// A copy of the shared definition that the battle state may be written into.
std::shared_ptr<Equipable> ItemsCopyOf(const std::shared_ptr<Equipable>& definition)
{
    // The game's definitions are shared, so an ammunition amount or weapon state written into the
    // original would show up for everyone who holds it. Null passes through as null, which the
    // callers test for.
    return definition ? CloneEquipable(*definition) : nullptr;
}

// Index floor(u x n) of a list of n names, u from the window's generator; no draw and an empty name for
// an empty list (a mod may leave one empty).
KW50::str ItemsPickImage(KW50::TMersenneTwister& random, const std::vector<KW50::str>& names)
{
    if (names.empty())
        return KW50::str();
    // For 4 names and a draw of 0.6 the product is 2.4 and the index 2. The minimum below keeps
    // the index on the last name should the product reach the size of the list.
    auto index = static_cast<size_t>(std::floor(random.NextDouble() * static_cast<double>(names.size())));
    return names[std::min(index, names.size() - 1)];
}

// The generic remains of a corpse (human or alien) or of an item, of the weight: the label, the size, an
// inventory picture for both pictures and a ground picture, drawn in that order (none for an empty list).
COtherItem* ItemsMakeRemains(KW50::TMersenneTwister& random, bool corpse, bool human, float weight)
{
    const tDestroyedItemImages& images = ItemsRemainsImages(corpse, human);
    // Two separate statements fix the order of the draws. As arguments of one call their order
    // would be unspecified and the same generator state could give other pictures.
    const KW50::str inventoryImage = ItemsPickImage(random, images.inventoryImages);
    const KW50::str groundImage = ItemsPickImage(random, images.groundImages);
    const KW50::str label(!corpse ? kRemainsOfItem : human ? kRemainsOfHuman : kRemainsOfAlien);
    // Without a ground picture the item is built by the default constructor, so the name is set
    // separately below for both cases. The object comes from a plain new and the caller has to
    // take it over.
    auto* remains = groundImage.IsEmpty() ? new COtherItem() : new COtherItem(groundImage, label);
    remains->name = label;
    remains->stockTextureName = inventoryImage;
    remains->dragTextureName = inventoryImage;
    remains->weight = weight;
    // Remains are square: 3 by 3 cells for a corpse, 1 by 1 for an item.
    remains->slotSizeX = corpse ? kCorpseRemainsCells : kItemRemainsCells;
    remains->slotSizeY = remains->slotSizeX;
    return remains;
}

} // namespace

// Gives null for a null definition, for a kind not listed here and for a definition whose class
// does not fit its kind, so callers must be ready for no item. What it returns is newly made for
// the caller.
IItem* CCombatWindow::CreateBattleItem(Equipable* definition)
{
    if (!definition)
        return nullptr;
    switch (definition->kind)
    {
    case Equipable::kWeapon:
    case Equipable::kGrenade:
    case Equipable::kExplosive:
    case Equipable::kShield:
        // The kind alone does not prove the class, so the cast is checked before the weapon is
        // made.
        return dynamic_cast<Weapon*>(definition) ? CreateWeaponFromEquipment(definition) : nullptr;
    case Equipable::kAmmo:
    {
        const auto* ammo = dynamic_cast<const Ammo*>(definition);
        return ammo ? MakeClipItem(*ammo) : nullptr;
    }
    case Equipable::kRocket:
    {
        auto* rocket = new CRocketAmmo(KW50::str(CClipItem::kGroundImage));
        // EquipableFromItem finds the rocket's definition again by this name, so it has to stay
        // the definition's own.
        rocket->ammoName = definition->name;
        rocket->stockValue = definition->counter;
        return rocket;
    }
    case Equipable::kCombatItem:
        return CreateOtherItem(*definition);
    case Equipable::kCorpse:
    {
        const auto* corpse = dynamic_cast<const CGSCorpse*>(definition);
        if (!corpse)
            return nullptr;
        // The definition keeps the dead unit as an index while the battle item holds the unit
        // itself; EquipableFromItem turns the unit back into an index.
        auto* body = new CCorpse(corpse->isHuman != 0, corpse->name, GetUnitByIndex(corpse->unitIndex),
                                 corpse->stunned, corpse->bodyDefinition, corpse->pose);
        body->stockValue = corpse->counter;
        return body;
    }
    default:
        return nullptr;
    }
}

COtherItem* CCombatWindow::CreateOtherItem(const Equipable& definition)
{
    // The ground picture comes from the list for the generic remains of items, at the cost of one
    // draw if that list has entries; the stock and drag pictures come from the definition.
    const KW50::str groundImage = ItemsPickImage(m_random, ItemsRemainsImages(false, false).groundImages);
    auto* item = groundImage.IsEmpty() ? new COtherItem() : new COtherItem(groundImage, definition.name);
    item->name = definition.name;
    item->stockTextureName = definition.imageName;
    item->dragTextureName = definition.dragImageName;
    item->weight = definition.weight;
    item->slotSizeX = definition.slotSizeX;
    item->slotSizeY = definition.slotSizeY;
    item->stockValue = definition.counter;
    return item;
}

// Builds the definition that stands for a battle item outside the battle. The result is a copy or
// a new object, not the shared definition itself. It is null where the item's class does not fit
// its kind or the tables hold no such entry.
std::shared_ptr<Equipable> CCombatWindow::EquipableFromItem(IItem* item)
{
    // May be null. Weapons, clips and rockets need the game for their definitions; other items and
    // corpses are rebuilt without it.
    const Game* game = GetCurrentGame();
    if (!item)
        return nullptr;
    std::shared_ptr<Equipable> result;
    switch (item->kind)
    {
    case IItem::kKindWeapon:
    case IItem::kKindGrenade:
    case IItem::kKindExplosive:
    {
        auto* weapon = dynamic_cast<CWeapon*>(item);
        if (!weapon || !game)
            return nullptr;
        // Shields are found with the grenades, charges and rockets, every other weapon on its own list.
        const bool equipmentList = item->kind != IItem::kKindWeapon ||
                                   (weapon->props && weapon->props->bulletType == kBulletTypeShield);
        result = ItemsCopyOf(equipmentList ? game->GetEquipment(weapon->GetName())
                                           : game->GetWeapon(weapon->GetName()));
        // The lookup may have found nothing, so the battle state is written only into an existing
        // copy.
        if (result)
            CopyWeaponToEquipment(*weapon, *result);
        break;
    }
    case IItem::kKindClip:
    {
        const auto* clip = dynamic_cast<const CClipItem*>(item);
        result = clip && game ? ItemsCopyOf(game->GetAmmo(clip->ammoName)) : nullptr;
        // The rounds left in the clip are kept in the copy as its amount, which leaves the shared
        // ammunition definition as it was.
        if (result)
            result->SetAmount(clip->ammoFactor);
        break;
    }
    case IItem::kKindRocketAmmo:
    {
        // A rocket is a clip, or a weapon when a rocket definition of the weapons table was made one.
        const auto* rocket = dynamic_cast<const CClipItem*>(item);
        const auto* launcherRocket = dynamic_cast<const CWeapon*>(item);
        // The clip's ammoName is tried first, then the weapon's name. If neither cast holds, the
        // name stays empty and no lookup is made.
        const KW50::str name = rocket           ? rocket->ammoName
                               : launcherRocket ? launcherRocket->GetName()
                                                : KW50::str();
        result = game && name.IsNotEmpty() ? ItemsCopyOf(game->GetEquipment(name)) : nullptr;
        break;
    }
    case IItem::kKindOther:
    {
        const auto* other = dynamic_cast<const COtherItem*>(item);
        if (!other)
            return nullptr;
        // No table is asked: the definition is put together from the fields that CreateOtherItem
        // filled, so name, weight, size and both pictures survive the way there and back.
        result = std::make_shared<Equipable>(other->name, Equipable::kCombatItem, other->weight,
                                             KW50::TPoint(other->slotSizeX, other->slotSizeY),
                                             other->stockTextureName, other->dragTextureName,
                                             Equipable::kNoCategory, Equipable::kTableTag);
        break;
    }
    case IItem::kKindCorpse:
    {
        const auto* body = dynamic_cast<const CCorpse*>(item);
        const CCorpseManager* corpses = CCorpseManager::GetInstance();
        const CorpseProps* props = body && corpses ? corpses->Find(body->name) : nullptr;
        // The body is built from its table entry, so a corpse the table does not know cannot be
        // converted.
        if (!props)
            return nullptr;
        const CSpectre* definition = body->groundSprite ? body->groundSprite->definition : nullptr;
        result = std::make_shared<CGSCorpse>(
            *props, GetPlayerUnitIndex(body->deadUnit), body->stunned, body->isHuman != 0,
            definition ? definition->GetFileName() : KW50::str(), body->poseAnimation);
        break;
    }
    default:
        return nullptr;
    }
    // One place copies the stock value for all kinds; a kind whose lookup failed arrives here with
    // null.
    if (result)
        result->counter = item->stockValue;
    return result;
}

// Makes the remains that take the place of an item. The item is only read: removing it from the
// ground and freeing it is left to the caller.
COtherItem* CCombatWindow::DestroyGroundItem(IItem* item)
{
    if (!item)
        return nullptr;
    if (item->kind == IItem::kKindCorpse)
    {
        const auto* body = dynamic_cast<const CCorpse*>(item);
        // If the cast fails, the body counts as an alien one with the fallback weight of 2.0.
        return ItemsMakeRemains(m_random, true, body && body->isHuman != 0,
                                body ? ItemsCorpseWeight(body->name) : kUnknownCorpseWeight);
    }
    const Game* game = GetCurrentGame();
    float weight = kUnknownItemWeight;
    // An item of the other kind carries its weight itself and keeps it whole. Weapons and clips
    // take half the weight of their definition, so 4.0 becomes 2.0, and without a current game the
    // weight stays 1.0.
    if (const auto* other = dynamic_cast<const COtherItem*>(item); other && item->kind == IItem::kKindOther)
        weight = other->weight;
    else if (const auto* weapon = dynamic_cast<const CWeapon*>(item); weapon && game)
        weight = ItemsHalfWeight(item->kind == IItem::kKindWeapon ? game->FindWeapon(weapon->GetName())
                                                                  : game->FindEquipable(weapon->GetName()));
    else if (const auto* clip = dynamic_cast<const CClipItem*>(item); clip && game)
        weight = ItemsHalfWeight(game->FindEquipable(clip->ammoName));
    return ItemsMakeRemains(m_random, false, false, weight);
}

// The counterpart of DestroyGroundItem for something that exists only as a definition. All but
// corpses get half the definition's weight; a corpse takes the full weight from the corpse table.
COtherItem* CCombatWindow::DestroyEquipable(Equipable* definition)
{
    if (!definition)
        return nullptr;
    if (definition->kind != Equipable::kCorpse)
        return ItemsMakeRemains(m_random, false, false, ItemsHalfWeight(definition));
    const auto* body = dynamic_cast<const CGSCorpse*>(definition);
    return ItemsMakeRemains(m_random, true, body && body->isHuman != 0, ItemsCorpseWeight(definition->name));
}

bool CCombatWindow::DetonateNextArmedExplosive()
{
    // Empty entries go first, so the walk below may call each entry without a check.
    armedExplosives.erase(std::remove(armedExplosives.begin(), armedExplosives.end(), nullptr),
                          armedExplosives.end());
    // A charge that goes off takes itself off the list (and off the ground): the walk ends there.
    for (IItem* item : armedExplosives)
    {
        if (item->Detonate())
        {
            // The charge is no longer on the armed list, so it is kept in discardedItems instead
            // of being freed in the middle of its own explosion handling.
            discardedItems.emplace_back(item);
            return true;
        }
    }
    return false;
}

void CCombatWindow::DetonateCarriedItem(ICharacter* character, const KW50::str& itemName)
{
    // A temporary weapon made from the name supplies the radius, sound, chances and gas type of
    // the blast. The carried item itself is not touched here.
    CWeapon charge(itemName);
    if (!character || !charge.props || charge.props->ammos.empty())
        return;
    // The charge counts as fired from the tile on which it explodes, the carrier's own.
    charge.firedFromTile = character->tile;
    CGasSpreader blast;
    blast.showEffect = true;
    CExplosionBase::Explode(blast, character->level, character->tile, charge.GetImpactRadius(), character,
                            charge, charge.GetImpactSound(), charge.GetFireChance(), charge.GetSmokeChance(),
                            charge.GetGasType());
}

} // namespace Skarvelans
