// A soldier's record in the campaign save: his person, stats, career, equipment and medals.
#include "game/model/Soldier.h"

#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/controller/SaveStrings.h"
#include "game/model/Armour.h"
#include "game/model/Equipable.h"
#include "game/model/EquipmentCopies.h"

#include <initializer_list>
#include <limits>

using KW50::str;

namespace Skarvelans
{

namespace
{

// The two section tags mark optional parts of the record. Save writes a part only when its tag was
// accepted, and LoadFields reads it only when the tag is found.
constexpr char kSoldierFlagsTag[] = "SoldierFlags";
constexpr char kDeadSoldiersTag[] = "Corporation.DeadSoldiersImplemented";
// The two death texts are what a loaded soldier gets when his record has no section for the dead;
// that section's own texts replace them.
constexpr char kSavedDeathLocation[] = "DeadSoldier.UnknownLoc";
constexpr char kSavedDeathMission[] = "DeadSoldier.UnknownMission";
// An empty armour name stands for the armour every soldier wears without another.
constexpr char kBasicArmourName[] = "armour.basic";
// A soldier without armour (a soldier of a new base, whose stores have none) is written with this name,
// which no armour has; a reader that does not know it finds no such armour and leaves him without.
constexpr char kNoArmourName[] = "armour.none";
// The smallest slot entry (x, y and an empty name) and medal record (medal and an empty text).
constexpr size_t kSlotEntryMinBytes = 12;
constexpr size_t kMedalRecordMinBytes = 8;
// The upper limit handed to ReadCount for slots and medals alike: no fixed limit applies to
// either, which leaves the smallest entry size as the only other bound passed.
constexpr int32_t kAnySlotCount = std::numeric_limits<int32_t>::max();

// The stats, the initial stats, the career counts and the stat progress, in file order.
constexpr int32_t Soldier::*kSoldierNumbers[] = {
    &Soldier::actionPoints,
    &Soldier::resilience,
    &Soldier::strength,
    &Soldier::accuracy,
    &Soldier::reflexes,
    &Soldier::bravery,
    &Soldier::initialActionPoints,
    &Soldier::initialResilience,
    &Soldier::initialStrength,
    &Soldier::initialAccuracy,
    &Soldier::initialReflexes,
    &Soldier::initialBravery,
    &Soldier::rankPoints,
    &Soldier::battles,
    &Soldier::activeBattles,
    &Soldier::kills,
    &Soldier::actionPointProgress,
    &Soldier::resilienceProgress,
    &Soldier::strengthProgress,
    &Soldier::accuracyProgress,
    &Soldier::reflexesProgress,
    &Soldier::braveryProgress,
};

str ItemNameOf(const Equipable* item)
{
    return item ? item->name : str();
}

// Writes the number of entries, then for each its position, item name and, for ammunition alone,
// the amount. ReadSlots must follow the same layout.
void WriteSlots(const std::vector<SlotItem>& slots, bool skipCorpses, SaveFile& file)
{
    // Counted in a pass of its own because the number goes ahead of the entries. Both loops must
    // skip the same slots: a belt of five with two corpses writes 3 and then three entries.
    int32_t count = 0;
    for (const SlotItem& slot : slots)
        if (!(skipCorpses && slot.item && slot.item->kind == Equipable::kCorpse))
            ++count;
    file.WriteInt32(count);
    for (const SlotItem& slot : slots)
    {
        const Equipable* item = slot.item.get();
        if (skipCorpses && item && item->kind == Equipable::kCorpse)
            continue;
        file.WriteInt32(slot.x);
        file.WriteInt32(slot.y);
        WriteFileString(ItemNameOf(item), file);
        // Nothing in the file marks that an amount follows. ReadSlots decides it from the kind of
        // the item it clones, so the two conditions have to change together.
        if (item && item->kind == Equipable::kAmmo)
            file.WriteFloat(item->GetAmount());
    }
}

// Whether an amount follows an entry depends on its item's kind, so an entry of an item the campaign does
// not know ends the read: reading on would take the next entry's bytes for this one's.
bool ReadSlots(SaveFile& file, std::vector<SlotItem>& slots)
{
    int32_t count = 0;
    if (!file.ReadCount(count, kAnySlotCount, kSlotEntryMinBytes))
        return false;
    for (int32_t index = 0; index < count; ++index)
    {
        SlotItem slot;
        str itemName;
        if (!file.ReadInt32(slot.x) || !file.ReadInt32(slot.y))
            return false;
        ReadFileString(file, itemName);
        // The name is tested before it is used, so that a record cut short is not reported as an
        // unknown item.
        if (!file.IsGood())
            return false;
        slot.item = CloneEquipableByName(itemName);
        if (!slot.item)
        {
            KW50::LogWrite(str::Format("A saved soldier carries the item \"%s\", which the campaign does not "
                                       "have; the save cannot be read on.",
                                       itemName.CStr()));
            // The file itself is still good here. Load relies on that to tell this case, already
            // logged, from a damaged record.
            return false;
        }
        if (slot.item->kind == Equipable::kAmmo)
        {
            float amount = 0.0f;
            if (!file.ReadFloat(amount))
                return false;
            slot.item->SetAmount(amount);
        }
        slots.push_back(std::move(slot));
    }
    return true;
}

// A hand whose item the campaign does not know stays empty: no amount follows a hand's name.
std::shared_ptr<Equipable> HandItem(const str& itemName)
{
    if (itemName.IsEmpty())
        return nullptr;
    std::shared_ptr<Equipable> item = CloneEquipableByName(itemName);
    if (!item)
        KW50::LogWrite(str::Format("A saved soldier holds the item \"%s\", which the campaign does not "
                                   "have; the hand stays empty.",
                                   itemName.CStr()));
    return item;
}

} // namespace

// The names of armour and hands come first, then belt and backpack. Corpses are left out of the
// belt but written with the backpack.
void Soldier::SaveEquipmentSet(const EquipmentSet& set, SaveFile& file)
{
    // A missing armour cannot go out as an empty name, since LoadEquipmentSet turns an empty name
    // into the basic armour.
    WriteFileString(set.armour ? ItemNameOf(set.armour.get()) : str(kNoArmourName), file);
    WriteFileString(ItemNameOf(set.hand1.get()), file);
    WriteFileString(ItemNameOf(set.hand2.get()), file);
    WriteSlots(set.belt, true, file);
    WriteSlots(set.backpack, false, file);
}

// Reads into a local set and hands it over only at the end, so a failure leaves the caller's set
// as it was. Unknown armour or hand items are logged and left off; an unknown slot item fails the
// whole read.
bool Soldier::LoadEquipmentSet(EquipmentSet& set, SaveFile& file)
{
    str armourName;
    str hand1Name;
    str hand2Name;
    ReadFileString(file, armourName);
    ReadFileString(file, hand1Name);
    ReadFileString(file, hand2Name);
    if (!file.IsGood())
        return false;
    EquipmentSet read;
    if (armourName.IsEmpty())
        armourName = kBasicArmourName;
    read.armour = armourName == str(kNoArmourName) ? nullptr : ShareArmour(armourName);
    // Having no armour is an error only when the record named one; the name for no armour passes
    // without a message.
    if (!read.armour && armourName != str(kNoArmourName))
        KW50::LogWrite(
            str::Format("A saved soldier wears the armour \"%s\", which the campaign does not have; "
                        "he wears none.",
                        armourName.CStr()));
    read.hand1 = HandItem(hand1Name);
    // A two-handed weapon is one object held by both hands. The second name is ignored then, as
    // cloning it would give the soldier two separate weapons.
    read.hand2 = IsTwoHandedWeapon(read.hand1.get()) ? read.hand1 : HandItem(hand2Name);
    if (!ReadSlots(file, read.belt) || !ReadSlots(file, read.backpack))
        return false;
    set = std::move(read);
    return true;
}

// LoadFields reads this same sequence after Load has taken the id, so a value added or moved here
// must be added or moved there too.
void Soldier::Save(SaveFile& file) const
{
    file.WriteInt32(id);
    WriteFileString(nation, file);
    WriteFileString(name, file);
    WriteFileString(ethnicity, file);
    file.WriteInt32(face);
    if (file.WriteSectionTag(str(kSoldierFlagsTag)))
        WriteFileString(flag, file);
    // LoadFields walks the same table, which keeps the 22 numbers in one order for writing and
    // reading. Inserting or moving an entry changes the record's layout.
    for (int32_t Soldier::*field : kSoldierNumbers)
        file.WriteInt32(this->*field);
    file.WriteFloat(age);
    for (const str* text : {&regiment, &experience, &callsign, &aircraftName})
        WriteFileString(*text, file);
    file.WriteInt32(squadNumber);
    file.WriteInt32(recoveringHitPoints);
    file.WriteBool(male);
    WriteFileString(loadoutName, file);
    if (file.WriteSectionTag(str(kDeadSoldiersTag)))
    {
        file.WriteBool(missingInAction);
        WriteFileString(deathMission, file);
        WriteFileString(deathLocation, file);
        file.WriteBool(missionSucceeded);
    }
    SaveEquipmentSet(equipmentTemplate, file);
    SaveEquipmentSet(carried, file);
    file.WriteInt32(static_cast<int32_t>(medals.size()));
    for (const MedalRecord& medal : medals)
    {
        file.WriteInt32(medal.medal);
        WriteFileString(medal.awardText, file);
    }
}

// Takes the id, registers the soldier under it and leaves the rest to LoadFields. On false the
// soldier is not registered, but his fields may already be partly overwritten.
bool Soldier::Load(SaveFile& file)
{
    int32_t savedId = 0;
    if (!file.ReadInt32(savedId))
    {
        KW50::LogWrite("A saved soldier record ends early; the save cannot be read.");
        return false;
    }
    // Tested before the id is assigned, so a duplicate leaves both this soldier and the registered
    // one unchanged.
    if (SoldierRegistry().Find(savedId))
    {
        KW50::LogWrite(str::Format("Two saved soldiers have the id %d; the save cannot be read.", savedId));
        return false;
    }
    id = savedId;
    SoldierRegistry().Register(id, this);
    if (!LoadFields(file))
    {
        // Nothing half-read stays reachable by id.
        SoldierRegistry().Unregister(id, this);
        // An unknown item has said why already.
        if (!file.IsGood())
            KW50::LogWrite(str::Format("The saved soldier %d is damaged; the save cannot be read.", savedId));
        return false;
    }
    // The number came straight from the file into the field; it goes through the setter once the
    // whole record has been read.
    SetSquadNumber(squadNumber);
    return true;
}

// The single reads are not checked one by one. The IsGood test ahead of the equipment stands for
// all of them, so no item is looked up by a name from a failed read.
bool Soldier::LoadFields(SaveFile& file)
{
    ReadFileString(file, nation);
    ReadFileString(file, name);
    ReadFileString(file, ethnicity);
    file.ReadInt32(face);
    // Cleared first, so that a record without the flag section does not keep a flag the soldier
    // had before.
    flag = str();
    if (file.ReadSectionTag(str(kSoldierFlagsTag)))
        ReadFileString(file, flag);
    for (int32_t Soldier::*field : kSoldierNumbers)
        file.ReadInt32(this->*field);
    file.ReadFloat(age);
    for (str* text : {&regiment, &experience, &callsign, &aircraftName})
        ReadFileString(file, *text);
    file.ReadInt32(squadNumber);
    file.ReadInt32(recoveringHitPoints);
    file.ReadBool(male);
    ReadFileString(file, loadoutName);
    // These defaults have to be set before the section is looked for, because the reads below
    // overwrite them.
    missingInAction = false;
    missionSucceeded = false;
    deathMission = kSavedDeathMission;
    deathLocation = kSavedDeathLocation;
    if (file.ReadSectionTag(str(kDeadSoldiersTag)))
    {
        file.ReadBool(missingInAction);
        ReadFileString(file, deathMission);
        ReadFileString(file, deathLocation);
        file.ReadBool(missionSucceeded);
    }
    if (!file.IsGood() || !LoadEquipmentSet(equipmentTemplate, file) || !LoadEquipmentSet(carried, file))
        return false;
    int32_t medalCount = 0;
    if (!file.ReadCount(medalCount, kAnySlotCount, kMedalRecordMinBytes))
        return false;
    // The loop appends, so medals from before the load would otherwise stay in front of the saved
    // ones.
    medals.clear();
    for (int32_t index = 0; index < medalCount && file.IsGood(); ++index)
    {
        MedalRecord record;
        file.ReadInt32(record.medal);
        ReadFileString(file, record.awardText);
        medals.push_back(record);
    }
    // A read failing inside the last medal ends the loop with a half-read entry in the list; this
    // result makes Load reject the soldier.
    return file.IsGood();
}

} // namespace Skarvelans
