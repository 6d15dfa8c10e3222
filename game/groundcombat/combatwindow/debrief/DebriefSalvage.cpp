/*
 * Works out what the squad brings home from a battle, delivers it to the base and lists the result
 * in the end-of-combat window. FillItemsList drives it: GetSalvageRegion picks the part of the map
 * that counts, RecoverBattlefieldItems gathers ground finds and soldiers' gear into tallies by
 * name and passes them to the base, and the split into research, kept, sold and discarded becomes
 * rows. Counting takes gear off soldiers and clears body indices, but leaves ground items
 * unmarked. It therefore has to run once per battle; a second run would deliver the ground items
 * again.
 */
#include "game/groundcombat/combatwindow/debrief/CEndCombatWindow.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TText.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/CGSCorpse.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/weapons/CClipItem.h"
#include "game/groundcombat/weapons/CCorpse.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/model/Base.h"
#include "game/model/Corporation.h"
#include "game/model/Soldier.h"
#include "game/model/Weapon.h"
#include "game/widgets/FormatMoney.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/ScalingText.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{

constexpr const char* kSalvageNoAmmo = "ammo.none";
constexpr const char* kSalvageAurelite = "Items.Aurelite";
constexpr const char* kSalvageAlloys = "item.alloys";
constexpr const char* kSalvageLeaderPrefix = "leader";
constexpr int32_t kSalvageAlienSide = 1;
// Past this many rows a spacer closes the list so that the last row can scroll clear of the edge.
constexpr int32_t kSalvageRowsBeforeTrailingSpacer = 17;
const KW50::TColor kSalvageTotalGood(55.0f / 255.0f, 203.0f / 255.0f, 3.0f / 255.0f, 1.0f);

// The weapons table's definition of a carried weapon or of a grenade, charge, rocket or shield.
const Weapon* FindSalvageWeapon(const Game& game, const KW50::str& name)
{
    if (const Weapon* weapon = game.FindWeapon(name))
        return weapon;
    return game.FindEquipment(name);
}

// Null when there is no weapon manager; callers test the result before they use it.
const tWeaponProps* SalvageProps(const KW50::str& name)
{
    const CWeaponManager* manager = CWeaponManager::GetInstance();
    return manager ? manager->GetProps(name) : nullptr;
}

// Items the battle's tables mark as alien technology belong to the aliens' side.
int32_t SalvageSideOf(const KW50::str& name)
{
    // An item without properties counts as the squad's own.
    const tWeaponProps* props = SalvageProps(name);
    return props && props->isAlien ? kSalvageAlienSide : 0;
}

// Adds one piece of ammunition with its rounds to the name's entry; the first clip size found stays.
void AddSalvageRounds(TSalvageTally& tally, const KW50::str& ammo, int32_t clipSize, int32_t rounds)
{
    // Pieces are counted here, but for an entry with a clip size RecoverBattlefieldItems later
    // replaces the count by the whole clips its rounds make up. Pieces of 20 and 13 rounds with a
    // clip size of 20 give a count of 2 and 33 rounds.
    tSalvageEntry& entry = tally[ammo];
    if (entry.clipSize == 0)
        entry.clipSize = clipSize;
    ++entry.count;
    entry.rounds += rounds;
}

bool IsLeaderRace(const KW50::str& race)
{
    // Lowers a copy so that the prefix matches in any case; the prefix constant itself has to stay
    // in lower case.
    KW50::str lower = race;
    lower.ToLower();
    return KW50::StartsWith(lower, kSalvageLeaderPrefix);
}

// The name an item on the ground is stored under.
KW50::str GroundItemName(IItem& item)
{
    if (auto* weapon = dynamic_cast<CWeapon*>(&item))
        return weapon->GetName();
    if (auto* clip = dynamic_cast<CClipItem*>(&item))
        return clip->ammoName;
    return KW50::str();
}

// A weapon brings its own properties, while other items are looked up by name. Without properties
// an item is not exotic.
bool IsExoticItem(IItem& item)
{
    auto* weapon = dynamic_cast<CWeapon*>(&item);
    const tWeaponProps* props = weapon ? weapon->props : SalvageProps(GroundItemName(item));
    return props && props->exotic;
}

} // namespace

// Returns the first weapon in the game's list that fires the ammunition, not an item for the
// ammunition itself. Callers take the clip size, the damage type and the side from that weapon.
// Null means that no weapon uses the name.
const Weapon* FindAmmoByAmmoName(const KW50::str& ammoName)
{
    const Game* game = GetCurrentGame();
    if (!game)
        return nullptr;
    for (const std::shared_ptr<Weapon>& weapon : game->weapons)
    {
        if (weapon && weapon->ammo == ammoName)
            return weapon.get();
    }
    return nullptr;
}

KW50::str GetLocalizedDestroyText(const Item* item)
{
    return item ? FormatLocalizedText(item->destroyText) : KW50::str(KW50::kMissingStringMarker);
}

// Sorts an item that a soldier holds or carries into the tallies by its kind. Weapons, shields and
// explosives are counted themselves only on the aliens' side, but the rounds loaded in a
// non-ballistic weapon count on either side. Ballistic items are passed over. Whether the item
// leaves the soldier is decided by TallyHand and TallyCarried, not here.
void CEndCombatWindow::CountEquippedItem(TSalvageTally& own, Equipable& definition, TSalvageTally& alien)
{
    const int32_t side = SalvageSideOf(definition.name);
    TSalvageTally* sideTally = side == 0 ? &own : side == kSalvageAlienSide ? &alien : nullptr;
    switch (definition.kind)
    {
    case Equipable::kWeapon:
    case Equipable::kShield: {
        auto* weapon = dynamic_cast<Weapon*>(&definition);
        if (!weapon || weapon->damageType == Weapon::kBallistic)
            return;
        if (side == kSalvageAlienSide)
            ++alien[weapon->name].count;
        // These are the rounds stored as left in the weapon, not a full clip. For a weapon in a
        // hand, TallyHand has written the battle's figure there beforehand.
        if (sideTally && weapon->ammo != KW50::str(kSalvageNoAmmo))
            AddSalvageRounds(*sideTally, weapon->ammo, weapon->clipSize, weapon->clipRounds);
        return;
    }
    case Equipable::kAmmo: {
        // Ammunition takes its side from the weapon that fires it and counts as one full clip. If
        // no weapon fires it, nothing is tallied.
        const Weapon* user = FindAmmoByAmmoName(definition.name);
        const int32_t ammoSide = user ? SalvageSideOf(user->name) : side;
        TSalvageTally* ammoTally = ammoSide == 0 ? &own : &alien;
        if (user && user->damageType != Weapon::kBallistic)
            AddSalvageRounds(*ammoTally, definition.name, user->clipSize, user->clipSize);
        return;
    }
    case Equipable::kGrenade:
    case Equipable::kExplosive:
    case Equipable::kRocket: {
        auto* weapon = dynamic_cast<Weapon*>(&definition);
        if (weapon && weapon->damageType != Weapon::kBallistic && side == kSalvageAlienSide)
            ++alien[weapon->name].count;
        return;
    }
    case Equipable::kCorpse: {
        auto* body = dynamic_cast<CGSCorpse*>(&definition);
        if (!body)
            return;
        CCombatWindow* window = CCombatWindow::GetInstance();
        // The index ties the carried body to its battle unit. Only a body that is not human and
        // still has a unit counts, and a stunned one may be a captured leader.
        ICombatObject* unit = window && body->unitIndex >= 0 ? window->GetUnitByIndex(body->unitIndex) : nullptr;
        if (unit && !body->isHuman)
        {
            ++alien[body->name].count;
            if (body->stunned)
                NoteLeaderCaptor(unit);
        }
        // With the index cleared, a second pass over the same body finds no unit and does not
        // count it again.
        body->unitIndex = -1;
        return;
    }
    default:
        return;
    }
}

void CEndCombatWindow::CountExoticEquippedItem(const Equipable& definition, TSalvageTally& own)
{
    // Exotic items go to the own tally whichever side made them, and ballistic ones are not left
    // out. The range test below depends on the order of the kinds in the enum: a kind placed
    // between kGrenade and kRocket would be counted as well.
    if (definition.kind == Equipable::kWeapon)
    {
        ++own[definition.name].count;
        const auto* weapon = dynamic_cast<const Weapon*>(&definition);
        if (weapon && weapon->ammo != KW50::str(kSalvageNoAmmo))
            AddSalvageRounds(own, weapon->ammo, weapon->clipSize, weapon->clipRounds);
    }
    else if (definition.kind >= Equipable::kGrenade && definition.kind <= Equipable::kRocket)
        ++own[definition.name].count;
}

// Credits a captured leader to the last human who attacked him; a captive of another race leaves
// no mark. The credit is a flag, so a soldier who took several leaders still has 1.
void CEndCombatWindow::NoteLeaderCaptor(ICombatObject* captive)
{
    const auto* alien = dynamic_cast<const CAICharacter*>(captive);
    if (!alien || !IsLeaderRace(alien->raceName))
        return;
    if (auto* captor = dynamic_cast<CHumanCharacter*>(alien->lastHumanAttacker))
        captor->capturedLeader = 1;
}

void CEndCombatWindow::ScanGroundSalvage(const KW50::TRect& region, TSalvageTally& own, TSalvageTally& alien,
                                         TSalvageTally& materials)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    const Game* game = GetCurrentGame();
    CBattleMap* map = window ? window->battleMap.get() : nullptr;
    if (!map || !game)
        return;
    for (int32_t level = 0; level < map->GetLevelCount(); ++level)
    {
        // The region is cut to the map, and its right and bottom are exclusive: a left of -2
        // starts at column 0, and a right of 14 ends with column 13.
        for (int32_t y = std::max(region.top, 0); y < std::min(region.bottom, map->height); ++y)
        {
            for (int32_t x = std::max(region.left, 0); x < std::min(region.right, map->width); ++x)
            {
                tMapCell& cell = map->GetCell(level, y, x);
                for (IItem* item : cell.items)
                    TallyGroundItem(*game, *item, own, alien);
                for (const TTileSpriteHandle& sprite : cell.sprites)
                {
                    // Each object once, in its anchor cell; pieces of units and effects are not the map's.
                    if (!sprite || sprite->tile.x != x || sprite->tile.y != y || sprite->level != level ||
                        sprite->kind != CTileSprite::kKindMapTile || sprite->GetDepth() <= map->maxBaseLayer ||
                        !sprite->definition)
                        continue;
                    // Whether an object can be recovered, and what it gives, comes from the state
                    // its sprite is in and not from the definition as a whole.
                    const tSpectreState* state = sprite->definition->GetState(sprite->GetStateName(0));
                    if (!state || !state->isRecoverable)
                        continue;
                    // An object may give only alloys or the element, naming no item of its own.
                    if (state->recoverItemString.IsNotEmpty())
                        ++materials[state->recoverItemString].count;
                    // Amounts from several objects add up under one name: 30 and 20 give a count
                    // of 50.
                    if (state->recoverAurelite > 0)
                        materials[KW50::str(kSalvageAurelite)].count += state->recoverAurelite;
                    if (state->recoverAlienAlloys > 0)
                        materials[KW50::str(kSalvageAlloys)].count += state->recoverAlienAlloys;
                }
            }
        }
    }
}

// Counts one ground item for the side its origin mark names, 0 for the squad and 1 for the aliens;
// other marks are ignored. This differs from the soldiers' gear, which is sorted by the isAlien
// entry of the tables.
void CEndCombatWindow::TallyGroundItem(const Game& game, IItem& item, TSalvageTally& own, TSalvageTally& alien)
{
    if (item.originMark != 0 && item.originMark != kSalvageAlienSide)
        return;
    TSalvageTally& tally = item.originMark == 0 ? own : alien;
    switch (item.kind)
    {
    case IItem::kKindWeapon: {
        auto* weapon = dynamic_cast<CWeapon*>(&item);
        // Exotic items on the ground are not counted; those that soldiers hold or carry go through
        // CountExoticEquippedItem.
        if (!weapon || IsExoticItem(item))
            return;
        // The weapon counts even when it is ballistic; only the rounds left in it depend on the
        // damage type.
        ++tally[weapon->GetName()].count;
        const Weapon* definition = game.FindWeapon(weapon->GetName());
        if (definition && definition->damageType != Weapon::kBallistic &&
            definition->ammo != KW50::str(kSalvageNoAmmo))
            AddSalvageRounds(tally, definition->ammo, definition->clipSize, weapon->ammoCount);
        return;
    }
    case IItem::kKindClip: {
        auto* clip = dynamic_cast<CClipItem*>(&item);
        // A loose clip counts as full, with the clip size of the weapon that fires it.
        const Weapon* user = clip ? FindAmmoByAmmoName(clip->ammoName) : nullptr;
        if (user && user->damageType != Weapon::kBallistic)
            AddSalvageRounds(tally, clip->ammoName, user->clipSize, user->clipSize);
        return;
    }
    case IItem::kKindGrenade:
    case IItem::kKindExplosive:
    case IItem::kKindRocketAmmo: {
        const KW50::str name = GroundItemName(item);
        const Weapon* definition = FindSalvageWeapon(game, name);
        if (!IsExoticItem(item) && definition && definition->damageType != Weapon::kBallistic)
            ++tally[name].count;
        return;
    }
    case IItem::kKindCorpse: {
        auto* body = dynamic_cast<CCorpse*>(&item);
        if (!body || !body->deadUnit || body->isHuman)
            return;
        // A body goes to the alien tally whichever of the two marks it has.
        ++alien[body->name].count;
        if (body->stunned)
            NoteLeaderCaptor(body->deadUnit);
        return;
    }
    default:
        return;
    }
}

// Goes through each soldier's hands, belt and backpack, counts the salvage and removes what passes
// to the base. Hands exist twice, in the soldier's record and in the battle unit, and both have to
// be emptied together.
void CEndCombatWindow::TallySoldiersGear(TSalvageTally& own, TSalvageTally& alien)
{
    const CPlayerControl* player = CPlayerControl::GetInstance();
    if (!player)
        return;
    const CCombatWindow* window = CCombatWindow::GetInstance();
    for (ICharacter* unit : player->characters)
    {
        Soldier* soldier = unit ? unit->soldier : nullptr;
        // A level set-up's soldier was given his kit by the battle: none of it is the base's to keep.
        if (!soldier || (window && window->IsSetupSoldierRecord(soldier)))
            continue;
        auto* human = dynamic_cast<CHumanCharacter*>(unit);
        // Both marks have to be final before this runs, because the kit is emptied here without
        // being counted.
        if (soldier->missingInAction || (human && human->killedAtDebriefing))
        {
            // Left behind with everything on him; the battle unit's hands go too so that the end of the
            // battle does not hand them back.
            soldier->carried.Clear();
            for (int32_t slot = 0; slot < ICharacter::kSlotCount; ++slot)
                unit->SetHandItem(slot, nullptr, false);
            continue;
        }
        // A two-handed weapon fills both hands and counts once, with the first.
        const bool twoHanded = soldier->carried.hand1 && soldier->carried.hand2 == soldier->carried.hand1;
        // The numbers cross over: hand1 of the record is slot 1 of the battle unit, and hand2 is
        // slot 0.
        TallyHand(*unit, soldier->carried.hand1, 1, own, alien);
        if (!twoHanded)
            TallyHand(*unit, soldier->carried.hand2, 0, own, alien);
        for (std::vector<SlotItem>* list : {&soldier->carried.belt, &soldier->carried.backpack})
        {
            // The iterator advances by itself only when the entry stays, since erase already
            // returns the next one. An entry without an item stays too.
            for (auto entry = list->begin(); entry != list->end();)
            {
                if (entry->item && TallyCarried(*entry->item, own, alien))
                    entry = list->erase(entry);
                else
                    ++entry;
            }
        }
    }
}

void CEndCombatWindow::TallyHand(ICharacter& unit, std::shared_ptr<Equipable>& hand, int32_t slot,
                                 TSalvageTally& own, TSalvageTally& alien)
{
    auto* definition = dynamic_cast<Weapon*>(hand.get());
    if (!definition)
        return;
    // The battle's item knows how many rounds are left. They go into the definition first because
    // the counting reads clipRounds from there: a weapon with 7 rounds left adds 7. If the slot
    // holds no weapon, the stored figure is used.
    auto* item = dynamic_cast<CWeapon*>(unit.handItems[static_cast<size_t>(slot)]);
    if (item)
        definition->clipRounds = item->ammoCount;
    bool takeOff = false;
    if (item ? IsExoticItem(*item) : (SalvageProps(definition->name) && SalvageProps(definition->name)->exotic))
    {
        CountExoticEquippedItem(*definition, own);
        takeOff = true;
    }
    else
    {
        CountEquippedItem(own, *definition, alien);
        // Alien technology and combat items leave the soldier; his other gear stays in his hands.
        takeOff = SalvageSideOf(definition->name) == kSalvageAlienSide || definition->kind == Equipable::kCombatItem;
    }
    if (!takeOff)
        return;
    // Has to be worked out before either pointer is reset. A two-handed weapon is held by both, so
    // both let go of it. After that the definition may no longer exist and must not be used.
    const bool bothHands = unit.soldier && unit.soldier->carried.hand2 == unit.soldier->carried.hand1;
    if (bothHands && unit.soldier)
        unit.soldier->carried.hand2.reset();
    hand.reset();
    // The end of the battle gives each soldier his unit's hands: the unit lets go of it as well.
    unit.SetHandItem(slot, nullptr, false);
}

// A result of true tells TallySoldiersGear to erase the entry from the belt or backpack. Counting
// comes first, while the entry still holds the item.
bool CEndCombatWindow::TallyCarried(Equipable& definition, TSalvageTally& own, TSalvageTally& alien)
{
    const tWeaponProps* props = SalvageProps(definition.name);
    if (props && props->exotic)
    {
        CountExoticEquippedItem(definition, own);
        return true;
    }
    CountEquippedItem(own, definition, alien);
    // A carried body is delivered with the salvage and does not stay in the pack as well.
    return SalvageSideOf(definition.name) == kSalvageAlienSide || definition.kind == Equipable::kCombatItem ||
           definition.kind == Equipable::kCorpse;
}

KW50::TRect CEndCombatWindow::GetSalvageRegion() const
{
    const CCombatWindow* window = CCombatWindow::GetInstance();
    const CBattleMap* map = window ? window->battleMap.get() : nullptr;
    if (!map)
        return KW50::TRect();
    const KW50::TRect whole(0, 0, map->width, map->height);
    // A battle won without being aborted opens the whole map to salvage; in other cases the
    // landing zone limits it.
    if (MissionWon() && !MissionAborted())
        return whole;
    // The landing zone: every marked cell of every level, its last column and row included.
    KW50::TRect zone(map->width, map->height, -1, -1);
    // The bounds start inside out so that the first marked cell sets all four of them. A right
    // bound still at -1 afterwards means that no cell was marked.
    for (int32_t level = 0; level < map->GetLevelCount(); ++level)
    {
        for (int32_t y = 0; y < map->height; ++y)
        {
            for (int32_t x = 0; x < map->width; ++x)
            {
                if (!map->GetCell(level, y, x).IsLandingZone())
                    continue;
                // Right and bottom lie one past the last cell: marks from 10 to 13 across and 4 to
                // 6 down give 10, 4, 14, 7. The result is one enclosing rectangle, so unmarked
                // cells between two marked areas count too.
                zone.left = std::min(zone.left, x);
                zone.top = std::min(zone.top, y);
                zone.right = std::max(zone.right, x + 1);
                zone.bottom = std::max(zone.bottom, y + 1);
            }
        }
    }
    // A map without marked cells gives its whole area and not an empty region.
    return zone.right < 0 ? whole : zone;
}

void CEndCombatWindow::RecoverBattlefieldItems(TSalvageTally& research, TSalvageTally& materialsList,
                                               TSalvageTally& alienItems, const KW50::TRect& region)
{
    // Without a base or a game nothing is counted, so the soldiers also keep what they carry.
    Base* base = FindSquadBase();
    const Game* game = GetCurrentGame();
    if (!base || !game)
        return;
    TSalvageTally own;
    TSalvageTally alien;
    TSalvageTally materials;
    ScanGroundSalvage(region, own, alien, materials);
    TallySoldiersGear(own, alien);

    // For ammunition the count becomes whole clips and the remainder is dropped: 33 rounds at 20 a
    // clip deliver 1. Entries without a clip size keep their count of pieces. ReceiveItem fills in
    // the four parts of the split, which the loops below read.
    auto receive = [base](tSalvageEntry& entry) {
        if (entry.clipSize > 0)
            entry.count = entry.rounds / entry.clipSize;
        base->ReceiveItem(entry.item, entry.count, entry.kept, entry.toResearch, entry.sold, entry.discarded);
    };
    // The squad's own items reach the base but go into none of the three result tallies, so the
    // window has no rows for them. Names the tables lack are skipped.
    for (auto& [name, entry] : own)
    {
        entry.item = game->FindItem(name);
        if (entry.item)
            receive(entry);
    }
    const bool aurelite = game->corporation.aureliteResearched;
    for (auto& [name, entry] : alien)
    {
        const Item* item = game->FindItem(name);
        if (!item)
            continue;
        // Once aurelite is researched, alien items that contain it are turned into it and not
        // delivered themselves: 3 pieces worth 5 each add 15. This has to happen before the loop
        // over the materials, which delivers the sum.
        if (aurelite && item->aureliteValue > 0)
        {
            materials[KW50::str(kSalvageAurelite)].count += item->aureliteValue * entry.count;
            continue;
        }
        entry.item = item;
        receive(entry);
        // The entry is copied after receive so that the split goes along. One name can land in
        // both tallies, when part of it goes to research and part is kept, sold or discarded.
        if (entry.toResearch > 0)
            research[name] = entry;
        if (entry.kept >= 1 || entry.sold >= 1 || entry.discarded >= 1)
            alienItems[name] = entry;
    }
    for (auto& [name, entry] : materials)
    {
        entry.item = game->FindItem(name);
        if (!entry.item)
        {
            // A map object that names an item the tables lack is a data fault worth finding.
            KW50::LogWrite(KW50::str::Format("Salvage: %d of \"%s\" recovered from the battlefield are lost: "
                                             "the items table has no such item.",
                                             entry.count, name.CStr()));
            continue;
        }
        // Materials have no clip size, so their count goes to the base as it stands.
        base->ReceiveItem(entry.item, entry.count, entry.kept, entry.toResearch, entry.sold, entry.discarded);
        if (entry.toResearch > 0)
            research[name] = entry;
        if (entry.kept >= 1 || entry.sold >= 1 || entry.discarded >= 1)
            materialsList[name] = entry;
    }
}

void CEndCombatWindow::FillItemsList()
{
    KW50::TWindow* list = FindChild(KW50::str("itemslist"), kUnlimitedDepth);
    // The kind is checked before the cast. If the widget is absent or of another kind, itemsList
    // is null and AddItemRow only counts.
    itemsList = list && list->IsKindOf(ListControl::GetCreateFn()) ? static_cast<ListControl*>(list) : nullptr;
    // Both values have to be reset before the first AddItemRow, which counts up the one and whose
    // rows share the other.
    itemRowCount = 0;
    GetSharedCountColumn() = -1;
    TSalvageTally research;
    TSalvageTally materials;
    TSalvageTally alienItems;
    // The salvage reaches the base whether or not the layout lists it.
    RecoverBattlefieldItems(research, materials, alienItems, GetSalvageRegion());

    auto shownName = [](const KW50::str& key) {
        // A key without a translation is shown as it is, not as the marker for missing text.
        const KW50::str text = FormatLocalizedText(key);
        return text == KW50::str(KW50::kMissingStringMarker) ? key : text;
    };
    AddItemRow(KW50::str(), KW50::str(), 0, false, false);
    bool added = false;
    // Research rows come first. They move the shared count column to the end of their dots, and
    // the counts of the sold and discarded rows further down then line up with it.
    for (const auto& [name, entry] : research)
    {
        if (entry.toResearch <= 0)
            continue;
        AddItemRow(shownName(name), FormatLocalizedText(KW50::str("GC.MissionEnd.SentToResearchDivision")),
                   entry.toResearch, false, true);
        added = true;
    }
    // The spacer is added only after a section that had rows, so an empty section leaves no double
    // gap.
    if (added)
        AddItemRow(KW50::str(), KW50::str(), 0, false, false);
    added = false;
    // The amount kept is shown as the value and the count is passed as 0, so these rows have one
    // unbroken leader and no "x" figure.
    for (const TSalvageTally* section : {&materials, &alienItems})
    {
        for (const auto& [name, entry] : *section)
        {
            if (entry.kept <= 0)
                continue;
            AddItemRow(shownName(name), KW50::str::Format("%i", entry.kept), 0, true, false);
            added = true;
        }
    }
    if (added)
        AddItemRow(KW50::str(), KW50::str(), 0, false, false);
    int32_t total = 0;
    for (const TSalvageTally* section : {&materials, &alienItems})
    {
        for (const auto& [name, entry] : *section)
        {
            if (entry.sold > 0)
            {
                // 4 pieces at 2500 each show "x4" and add 10000 to the total. An entry without an
                // item is worth 0.
                const int32_t value = entry.item ? entry.item->sellValue * entry.sold : 0;
                total += value;
                AddItemRow(shownName(name), FormatMoney(value), entry.sold, value > 0, false);
            }
            // The same item can have this row besides its sold one. Discarded pieces add nothing
            // to the total, and the item's destroy text stands where the money would.
            if (entry.discarded > 0)
                AddItemRow(shownName(name), GetLocalizedDestroyText(entry.item), entry.discarded, false, false);
        }
    }
    // The number includes the spacers: 17 rows get no closing spacer, 18 do.
    if (itemRowCount > kSalvageRowsBeforeTrailingSpacer)
        AddItemRow(KW50::str(), KW50::str(), 0, false, false);

    // Comes after the rows because they settle the column. If none of them did, it is still -1 and
    // the label stays where the layout has it.
    KW50::TWindow* totalLabel = FindChild(KW50::str("TotalSale"), kUnlimitedDepth);
    if (totalLabel && GetSharedCountColumn() > 0)
        totalLabel->SetPosition(GetSharedCountColumn(), totalLabel->GetRect().top);
    KW50::TWindow* totalValue = FindChild(KW50::str("TotalSaleValue"), kUnlimitedDepth);
    if (totalValue && totalValue->IsKindOf(ScalingText::GetCreateFn()))
    {
        auto* text = static_cast<KW50::TText*>(totalValue);
        text->SetText(FormatMoney(total));
        // A total of zero keeps the colour the text already has.
        if (total > 0)
            text->SetColor(kSalvageTotalGood);
    }
}

} // namespace Skarvelans
