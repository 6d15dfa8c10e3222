/*
 * Links a soldier's carried equipment records with the weapons used in battle. Reloading looks for
 * a record of the loaded ammunition, pays the action points and removes that record. Quick
 * throwing counts the throwable items by name, makes a new weapon for the chosen name and later
 * removes one matching record. Both use the same search helpers over hands, belt and backpack, and
 * a hand record goes through ClearHandRecord so that the battle item in that hand disappears with
 * it.
 */
#include "game/groundcombat/units/ICharacter.h"

#include "game/campaign/Game.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "game/model/Ammo.h"
#include "game/model/Equipable.h"
#include "game/model/Soldier.h"
#include "game/model/Weapon.h"
#include "game/shell/GameShell.h"

#include <iterator>

namespace Skarvelans
{

namespace
{

constexpr const char* kInvalidActionCue = "Invalid Action";
constexpr const char* kNightFlare = "weapon.grenade.flare";
// Hand record 0 (the soldier's first hand) belongs to hand slot 1, record 1 to slot 0.
constexpr int32_t kHandOfRecord[2] = {1, 0};
constexpr int32_t kHandRecordCount = 2;

// A null pointer gives false, so names unknown to the weapon manager can be passed straight in.
bool IsCountedThrowable(const tWeaponProps* props)
{
    return props && (props->bulletType == kBulletTypeGrenade || props->bulletType == kBulletTypeGasGrenade ||
                     props->bulletType == kBulletTypeFlare);
}

// Returns the record by reference, so that a caller can reset it in place.
std::shared_ptr<Equipable>& HandRecord(EquipmentSet& set, int32_t record)
{
    return record == 0 ? set.hand1 : set.hand2;
}

// The soldier's equipment record that holds the given definition's item; the lists are searched in order.
struct tRecordMatch
{
    // Set for a find in the belt or backpack; a find in the hands sets handRecord instead. The
    // removing code tells the two apart by whether this is null.
    std::vector<SlotItem>* list = nullptr;
    // Valid only while the list stays unchanged, so erase straight after the search.
    std::vector<SlotItem>::iterator entry;
    int32_t handRecord = -1;

    bool Found() const { return list || handRecord >= 0; }
};

// Kind and name must both agree; an empty record never matches.
bool Matches(const std::shared_ptr<Equipable>& record, int32_t kind, const KW50::str& name)
{
    return record && record->kind == kind && record->name == name;
}

// Compares the name alone, for quick throws, where only the weapon's name is at hand.
bool NameMatches(const std::shared_ptr<Equipable>& record, const KW50::str& name)
{
    return record && record->name == name;
}

// Stops at the first hit and leaves match untouched when there is none, so calls for several lists
// can be chained on one match.
template <class Test>
bool FindInList(std::vector<SlotItem>& list, const Test& test, tRecordMatch& match)
{
    for (auto entry = list.begin(); entry != list.end(); ++entry)
    {
        if (test(entry->item))
        {
            match.list = &list;
            match.entry = entry;
            return true;
        }
    }
    return false;
}

template <class Test>
bool FindInHands(EquipmentSet& set, const Test& test, tRecordMatch& match)
{
    for (int32_t record = 0; record < kHandRecordCount; ++record)
    {
        if (test(HandRecord(set, record)))
        {
            match.handRecord = record;
            return true;
        }
    }
    return false;
}

// The kind and name under which the campaign knows the weapon's loaded ammunition: as ammunition, else as
// other equipment; false when it knows neither.
bool FindAmmoDefinition(const CWeapon& weapon, int32_t& kind, KW50::str& ammoName)
{
    // Filled in even when the result is false, so callers must go by the result and not by the
    // name.
    ammoName = weapon.GetAmmoName();
    const Game& game = GetGameShell().game;
    const Equipable* definition = game.FindAmmo(ammoName);
    if (!definition)
        definition = game.FindEquipment(ammoName);
    if (!definition)
        return false;
    kind = definition->kind;
    return true;
}

} // namespace

// Empties the campaign record and the battle hand together. The two count in opposite order:
// record 0 clears hand slot 1, record 1 clears slot 0.
void ICharacter::ClearHandRecord(int32_t record)
{
    if (!soldier || record < 0 || record >= kHandRecordCount)
        return;
    HandRecord(soldier->carried, record).reset();
    const int32_t hand = kHandOfRecord[record];
    DiscardHandItem(handItems[static_cast<size_t>(hand)]);
    // The item has just been discarded, so the slot may not keep pointing at it.
    handItems[static_cast<size_t>(hand)] = nullptr;
    if (combatWindow)
        combatWindow->hudNeedsRefresh = 1;
    UpdateSpriteSet();
}

bool ICharacter::CarriesAmmoFor(int32_t hand) const
{
    int32_t kind = 0;
    KW50::str ammoName;
    const CWeapon* weapon = GetWeaponInSlot(hand);
    if (!soldier || !weapon || !FindAmmoDefinition(*weapon, kind, ammoName))
        return false;
    auto test = [&](const std::shared_ptr<Equipable>& record) { return Matches(record, kind, ammoName); };
    tRecordMatch match;
    // The helpers need a set they could change, which a const method can still reach through the
    // soldier pointer; nothing is changed here.
    EquipmentSet& set = soldier->carried;
    return FindInHands(set, test, match) || FindInList(set.belt, test, match) || FindInList(set.backpack, test, match);
}

int32_t ICharacter::CountCarriedAmmo(int32_t hand) const
{
    int32_t kind = 0;
    KW50::str ammoName;
    const CWeapon* weapon = GetWeaponInSlot(hand);
    if (!soldier || !weapon || !FindAmmoDefinition(*weapon, kind, ammoName))
        return 0;
    const EquipmentSet& set = soldier->carried;
    int32_t count = 0;
    // A two-handed item is one record held in both hands.
    if (Matches(set.hand1, kind, ammoName))
        ++count;
    // Compares the pointers, not the contents: one item shared by both hands counts once, two
    // separate items of the same name count twice.
    if (set.hand2 != set.hand1 && Matches(set.hand2, kind, ammoName))
        ++count;
    for (const std::vector<SlotItem>* list : {&set.belt, &set.backpack})
    {
        for (const SlotItem& entry : *list)
        {
            if (Matches(entry.item, kind, ammoName))
                ++count;
        }
    }
    return count;
}

// Uses up one ammunition record for the weapon in the given hand. Belt and backpack are searched
// before the hands, so a held item goes last. The weapon's ammoCount is not set here.
bool ICharacter::Reload(int32_t hand)
{
    int32_t kind = 0;
    KW50::str ammoName;
    const CWeapon* weapon = GetWeaponInSlot(hand);
    if (!soldier || !weapon || !weapon->props || !FindAmmoDefinition(*weapon, kind, ammoName))
        return false;
    auto test = [&](const std::shared_ptr<Equipable>& record) { return Matches(record, kind, ammoName); };
    tRecordMatch match;
    EquipmentSet& set = soldier->carried;
    if (!FindInList(set.belt, test, match) && !FindInList(set.backpack, test, match) &&
        !FindInHands(set, test, match))
        return false;
    // Paid only once a record is found, and the record is removed only once this has succeeded, so
    // a failed reload costs neither points nor ammunition.
    if (!SpendAP(weapon->props->reloadAPCost, true))
    {
        if (CConfig* config = CConfig::GetInstance())
            config->PlaySound(0, kSoundGeneral, kInvalidActionCue);
        return false;
    }
    if (match.list)
        match.list->erase(match.entry);
    else
        ClearHandRecord(match.handRecord);
    return true;
}

// Tallies throwables under their names. The map keeps the names sorted, and PrepareQuickThrowItem
// depends on that order for its index.
void ICharacter::CountThrowables(std::map<KW50::str, int32_t>& counts) const
{
    for (int32_t hand : {1, 0})
    {
        const CWeapon* weapon = GetWeaponInSlot(hand);
        // A thrower in the hand counts only while it holds at least one round; in the belt and
        // backpack each record counts.
        if (weapon && IsCountedThrowable(weapon->props) && weapon->ammoCount >= 1)
            ++counts[weapon->GetName()];
    }
    const CWeaponManager* weapons = CWeaponManager::GetInstance();
    if (soldier && weapons)
    {
        for (const std::vector<SlotItem>* list : {&soldier->carried.belt, &soldier->carried.backpack})
        {
            for (const SlotItem& entry : *list)
            {
                if (entry.item && IsCountedThrowable(weapons->GetProps(entry.item->name)))
                    ++counts[entry.item->name];
            }
        }
    }
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    // At night one flare is added to the tally even if the soldier carries none.
    if (map && map->night)
        ++counts[kNightFlare];
}

// The index picks a name, not a single item: three grenades of one name plus the night flare leave
// only 0 and 1 as valid indices. The index holds only as long as the tally does not change.
CWeapon* ICharacter::PrepareQuickThrowItem(int32_t index)
{
    if (index < 0)
        return nullptr;
    std::map<KW50::str, int32_t> counts;
    CountThrowables(counts);
    if (index >= static_cast<int32_t>(counts.size()))
        return nullptr;
    // The name is copied, since the map it comes from is local.
    const KW50::str name = std::next(counts.begin(), index)->first;
    delete preparedItem;
    // Cleared at once, so that the early return below does not leave a pointer to the freed item.
    preparedItem = nullptr;
    auto* weapon = new CWeapon(name);
    if (!weapon->props)
    {
        delete weapon;
        return nullptr;
    }
    preparedItem = weapon;
    return weapon;
}

// Removes one record with the prepared item's name, looking in the hands first, unlike Reload. A
// night flare that nobody carries has no record, so nothing is removed.
void ICharacter::ConsumeQuickThrowItem()
{
    const auto* quick = dynamic_cast<const CWeapon*>(preparedItem);
    if (!quick || !soldier)
        return;
    const KW50::str name = quick->GetName();
    auto test = [&](const std::shared_ptr<Equipable>& record) { return NameMatches(record, name); };
    tRecordMatch match;
    EquipmentSet& set = soldier->carried;
    if (!FindInHands(set, test, match) && !FindInList(set.belt, test, match) &&
        !FindInList(set.backpack, test, match))
        return;
    // A belt or backpack entry is simply erased, while a hand also has to lose its battle item.
    if (match.list)
        match.list->erase(match.entry);
    else
        ClearHandRecord(match.handRecord);
}

} // namespace Skarvelans
