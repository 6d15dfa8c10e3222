/*
 * Sets up a walking unit from its statistics, frees the items it owns, and answers questions about
 * its hands, abilities, morale and armour. Hand queries all pass through GetItemInSlot, so its
 * slot and kind tests decide what counts as a held weapon. Armour is a private copy of a
 * definition; hits wear that copy down, and resistance is read from it. The ability text is
 * searched on demand, and the robotic ability fixes the morale value.
 */
#include "game/groundcombat/units/ICharacter.h"

#include "engine/foundation/Log.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/IHitExplodedInfo.h"
#include "game/groundcombat/weapons/IItem.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

namespace Skarvelans
{

namespace
{
// Units draw three layers above the map's highest base layer.
constexpr int32_t kUnitLayerAboveBase = 3;
// Sprite kinds of the two sides' units.
constexpr int32_t kPlayerUnitSpriteKind = 1;
constexpr int32_t kAIUnitSpriteKind = 2;
// The item kinds a hand slot answers as its weapon: a weapon, a grenade, an explosive charge.
constexpr int32_t kItemKindWeapon = 2;
constexpr int32_t kItemKindGrenade = 4;
constexpr int32_t kItemKindExplosive = 5;
constexpr const char* kIdlePrefix = "idle_";
constexpr const char* kRobotic = "Robotic";
} // namespace

ICharacter::ICharacter(const tCharacterStats& characterStats, CCombatWindow* window,
                       const KW50::str& spriteSet, const KW50::str& unitName, int32_t unitSide)
    : ICombatObject(window, spriteSet, unitName, unitSide), stats(characterStats)
{
    maxHitPoints = hitPoints = stunPoints = stats.hitPoints;
    maxAP = ap = stats.actionPoints;
    suppressionPoints = stats.bravery;
    CreateUnitSprite(spriteSet);
    // Bravery plays no part yet: with bravery 70 a non-robotic unit starts at 50 and reaches 70
    // only through ResetMorale.
    morale = HasAbility(kRobotic) ? kMoraleRobotic : kMoraleFloor;
}

ICharacter::ICharacter(CCombatWindow* window, int32_t unitSide) : ICombatObject(window, unitSide)
{
    // Uses the maximum the base class has set, since no statistics were passed in.
    stunPoints = maxHitPoints;
    suppressionPoints = stats.bravery;
}

ICharacter::~ICharacter()
{
    for (IItem*& item : handItems)
    {
        delete item;
        item = nullptr;
    }
    delete preparedItem;
    // Without the flag, pendingItem may be a hand item already deleted above, and deleting it
    // again would free it twice.
    if (deletePendingWeapon)
        delete pendingItem;
}

void ICharacter::CreateUnitSprite(const KW50::str& spriteSet)
{
    // Units of any other side are left without a sprite.
    if (side != kSidePlayer && side != kSideAI)
        return;
    sprite = CreateMapSprite(spriteSet, side == kSidePlayer ? kPlayerUnitSpriteKind : kAIUnitSpriteKind,
                             kUnitLayerAboveBase);
    if (sprite)
        sprite->PlayAnimation(KW50::str(kIdlePrefix) + FacingSuffix(facing));
}

IItem* ICharacter::GetItemInSlot(int32_t slot) const
{
    if (slot < 0 || slot >= kSlotCount)
        return nullptr;
    IItem* item = handItems[static_cast<size_t>(slot)];
    if (!item)
        return nullptr;
    const bool weapon =
        item->kind == kItemKindWeapon || item->kind == kItemKindGrenade || item->kind == kItemKindExplosive;
    // An empty hand and a hand holding another kind of item look the same to callers.
    return weapon ? item : nullptr;
}

CWeapon* ICharacter::GetWeaponInSlot(int32_t slot) const
{
    // The cast also turns an item of an accepted kind that is not a CWeapon into null.
    return dynamic_cast<CWeapon*>(GetItemInSlot(slot));
}

int32_t ICharacter::GetHandIndex(const IItem* item) const
{
    if (!item)
        return kNoHand;
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        // An item of another kind is not found even while it lies in handItems, so the result is
        // then kNoHand.
        if (GetItemInSlot(slot) == item)
            return slot;
    }
    return kNoHand;
}

bool ICharacter::HasAbility(const KW50::str& abilityName) const
{
    // A match at the very start has position 0, hence the comparison with >= 0.
    return stats.abilities.Find(abilityName, KW50::TStrFlags(KW50::kStrIgnoreCase)) >= 0;
}

bool ICharacter::ResetMorale()
{
    // Bravery counts only above the floor: 70 gives 70, 30 gives 50.
    if (HasAbility(kRobotic))
        morale = kMoraleRobotic;
    else
        morale = stats.bravery > kMoraleFloor ? stats.bravery : kMoraleFloor;
    return true;
}

KW50::str ICharacter::GetBloodStainName(int32_t index)
{
    const CConfig* config = CConfig::GetInstance();
    if (!config || index < 0 || static_cast<size_t>(index) >= config->bloodStains.size())
        return KW50::str();
    return config->bloodStains[static_cast<size_t>(index)];
}

void ICharacter::SetArmour(const CArmour* definition, bool refresh)
{
    // The old armour is freed before the copy is made, so the definition must not be the armour
    // being worn.
    armour.reset();
    isHeavy = 0;
    if (definition)
    {
        armour = CopyArmour(*definition);
        isHeavy = armour->heavy;
    }
    if (refresh)
        UpdateSpriteSet();
}

int32_t ICharacter::GetResistance(int32_t damageType) const
{
    return armour ? GetArmourValue(*armour, damageType) : 0;
}

int32_t ICharacter::GetArmourValueAgainst(const tWeaponProps* weapon, int32_t ammoIndex) const
{
    if (!weapon || ammoIndex < 0 || static_cast<size_t>(ammoIndex) >= weapon->ammos.size())
        return 0;
    return GetResistance(weapon->ammos[static_cast<size_t>(ammoIndex)].damageType);
}

void ICharacter::DegradeArmour(int32_t amount, int32_t damageType)
{
    // The namespace qualifier is needed because this method's own name hides the free function.
    if (armour)
        Skarvelans::DegradeArmour(*armour, amount, damageType);
}

void ICharacter::DegradeArmourByHit(int32_t amount, const IHitExplodedInfo* hit)
{
    if (hit)
        DegradeArmour(amount, hit->GetDamageType());
}

} // namespace Skarvelans
