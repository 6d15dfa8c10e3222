/*
 * Writes the organisation to a save file and reads it back field by field. Save and LoadRecord
 * must keep the same order, since most values carry no tag and are known only by their position;
 * section tags mark the places where save formats differ. Load wraps LoadRecord: a failed step
 * there is logged through Failed and answers false, after which Load frees the registered objects
 * that no base holds. Loading works on the current campaign, whose unlock calls refill the
 * building, manufacture and encyclopedia lists from saved names, and the bases must be read before
 * old building names can be converted from them.
 */
#include "game/model/Corporation.h"

#include "engine/foundation/Log.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/SaveFile.h"
#include "game/geoscape/AddBaseUI.h"
#include "game/geoscape/PostToWindowManager.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Building.h"
#include "game/model/BuildingTech.h"
#include "game/model/Loadout.h"
#include "game/model/Manufacture.h"
#include "game/model/Research.h"
#include "game/model/Soldier.h"
#include "game/model/ThumbnailRefresher.h"
#include "game/model/Vehicle.h"
#include "engine/ui/TWindowManager.h"

#include <limits>
#include <set>
#include <unordered_set>

namespace Skarvelans
{

using KW50::str;

namespace
{

// The tag texts are part of the save format: a changed text no longer matches the saves that
// already hold it.
constexpr char kFallenSoldiersTag[] = "Corporation.DeadSoldiersImplemented";
// Used twice in one save: first where the four numbers of the earlier format stood, later in front
// of the list of upgraded buildings.
constexpr char kUpgradesTag[] = "BuildingRefactor1";
constexpr char kLockedResearchesTag[] = "Game.LockedResearches";
constexpr char kBaseUpgradeResearch[] = "Researches.BaseUpgrade";
// Sets no limit of its own on a list's length, so the least element size passed beside it is what
// bounds a count.
constexpr int32_t kAnyCount = std::numeric_limits<int32_t>::max();
// The least bytes one element of each saved list can take: a string is at least its length.
constexpr size_t kStringMinBytes = 4;
// A name of at least 4 bytes and the one-byte "new" flag.
constexpr size_t kManufactureMinBytes = 5;
// Five strings and the two entry counts, 4 bytes each: 7 * 4 = 28. A field added to the loadout
// record changes this sum.
constexpr size_t kLoadoutMinBytes = 28;
// The item name's 4 bytes and two 4-byte coordinates.
constexpr size_t kLoadoutEntryMinBytes = 12;
// A deliberately low bound for fallen soldiers, bases and researches, whose records vary in
// length.
constexpr size_t kRecordMinBytes = 4;
// The earlier format kept four numbers where the upgrade section now begins.
constexpr int32_t kOldFormatNumbers = 4;

// What a building of one type tells about upgrades when the save has no list of them;
// ConvertOldBuildingNames applies it.
struct UpgradeConversion
{
    // Compared with the building's techName.
    const char* typeName;
    // The types that go into upgradedBuildings when such a building stands in a base.
    std::vector<const char*> replaced;
    // Above 0: the base's research or manufacture efficiency becomes this.
    float researchEfficiency;
    // At 0 the base keeps the efficiency it was loaded with, as it does for the turrets.
    float manufactureEfficiency;
};

// Each row names the whole chain below its type, because rows are not followed from one to the
// next: a PlasmaTurret has to list MissileTurret as well as LaserTurret.
const UpgradeConversion kUpgradeConversions[] = {
    {"QuantumLaboratory", {"Laboratory"}, 1.5f, 0.0f},
    {"NanotechWorkshop", {"Workshop"}, 0.0f, 1.5f},
    {"LaserTurret", {"MissileTurret"}, 0.0f, 0.0f},
    {"PlasmaTurret", {"MissileTurret", "LaserTurret"}, 0.0f, 0.0f},
    {"MAGTurret", {"MissileTurret", "LaserTurret", "PlasmaTurret"}, 0.0f, 0.0f},
};

// The count comes first, as ReadNameList expects it.
void WriteNameList(SaveFile& file, const std::vector<str>& names)
{
    file.WriteInt32(static_cast<int32_t>(names.size()));
    for (const str& name : names)
        file.WriteString(name);
}

// Replaces the list's content once the count has been read. A name that fails to read leaves the
// earlier ones in the list, so callers must give up on false and not use it.
bool ReadNameList(SaveFile& file, std::vector<str>& names)
{
    int32_t count = 0;
    if (!file.ReadCount(count, kAnyCount, kStringMinBytes))
        return false;
    names.clear();
    for (int32_t index = 0; index < count; ++index)
    {
        str name;
        if (!file.ReadString(name))
            return false;
        names.push_back(std::move(name));
    }
    return true;
}

void WriteEntries(SaveFile& file, const std::vector<Loadout::Entry>& entries)
{
    file.WriteInt32(static_cast<int32_t>(entries.size()));
    for (const Loadout::Entry& entry : entries)
    {
        file.WriteString(entry.itemName);
        file.WriteInt32(entry.x);
        file.WriteInt32(entry.y);
    }
}

// Appends without clearing, so the caller has to pass an empty list; ReadLoadout gets one from a
// freshly made Loadout.
bool ReadEntries(SaveFile& file, std::vector<Loadout::Entry>& entries)
{
    int32_t count = 0;
    if (!file.ReadCount(count, kAnyCount, kLoadoutEntryMinBytes))
        return false;
    for (int32_t index = 0; index < count; ++index)
    {
        Loadout::Entry entry;
        if (!file.ReadString(entry.itemName) || !file.ReadInt32(entry.x) || !file.ReadInt32(entry.y))
            return false;
        entries.push_back(std::move(entry));
    }
    return true;
}

// A loadout's picture is an asset name: parts of letters, digits, "_", "-" and "." joined by "/", none of
// them "..", so that a crafted save cannot point the texture loader outside the assets.
bool IsAssetName(const str& name)
{
    // Checks part by part in a single pass. In "ui/../x" the second part reaches its "/" with a
    // length of 2 and nothing but dots, so the name is refused; "ui/a..b" passes, because the
    // letters clear partIsDots.
    const char* text = name.CStr();
    if (!*text)
        return false;
    size_t partLength = 0;
    bool partIsDots = true;
    // Has no end condition: the terminating zero is handled as the end of the last part, and that
    // branch always returns.
    for (const char* at = text;; ++at)
    {
        const char c = *at;
        if (c == '/' || c == '\0')
        {
            // A length of 0 refuses a leading, doubled or trailing "/". A single "." is accepted
            // as a part, while two or more dots alone are not.
            if (partLength == 0 || (partIsDots && partLength >= 2))
                return false;
            if (c == '\0')
                return true;
            partLength = 0;
            partIsDots = true;
            continue;
        }
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '_' || c == '-' || c == '.';
        if (!allowed)
            return false;
        partIsDots = partIsDots && c == '.';
        ++partLength;
    }
}

// Only a failed read makes the answer false. A picture name that breaks the rules is replaced by
// the default, so that one bad name does not cost the player the whole save.
bool ReadLoadout(SaveFile& file, Loadout& loadout)
{
    if (!file.ReadString(loadout.name) || !file.ReadString(loadout.image) || !file.ReadString(loadout.armour) ||
        !file.ReadString(loadout.rightHand) || !file.ReadString(loadout.leftHand) ||
        !ReadEntries(file, loadout.belt) || !ReadEntries(file, loadout.backpack))
        return false;
    if (!IsAssetName(loadout.image))
    {
        KW50::LogWrite(str::Format("The saved loadout %s names the picture \"%s\", which is no asset name; it "
                                   "shows the default picture.",
                                   loadout.name.CStr(), loadout.image.CStr()));
        loadout.image = Loadout::kDefaultImage;
    }
    return true;
}

// The registry's objects that are neither among the held objects nor under the held ids leave the
// registry and are freed; answers how many.
template <class T>
size_t FreeUnheld(IdRegistry<T>& registry, const std::unordered_set<const void*>& held,
                  const std::set<int32_t>& heldIds)
{
    // Collected first and removed afterwards, so that the registry does not change while its
    // entries are being walked.
    std::vector<std::pair<int32_t, T*>> unheld;
    for (const auto& [id, object] : registry.GetEntries())
    {
        if (object && !held.count(object) && !heldIds.count(id))
            unheld.emplace_back(id, object);
    }
    for (const auto& [id, object] : unheld)
    {
        // Erased before it is deleted, so that the registry does not list a freed object.
        registry.Erase(id);
        delete object;
    }
    return unheld.size();
}

// A damaged record ends the load with the soldiers, vehicles and craft of the save that no base took still
// registered and owned by nothing: they are freed, so that the campaign restored next meets neither a
// stale entry nor a leak. The bases' lists, the relocations under way and the hire pool hold theirs.
void FreeRecordsNoBaseHolds(const std::vector<Base*>& bases, const std::vector<int32_t>& pool)
{
    // Bases hold their objects by pointer, while relocations and the hire pool know theirs by id;
    // hence the two kinds of set.
    std::unordered_set<const void*> held;
    std::set<int32_t> soldierIds(pool.begin(), pool.end());
    std::set<int32_t> vehicleIds;
    for (const Base* base : bases)
    {
        held.insert(base->soldiers.begin(), base->soldiers.end());
        held.insert(base->vehicles.begin(), base->vehicles.end());
        held.insert(base->airplanes.begin(), base->airplanes.end());
        for (const Relocation& relocation : base->relocations)
        {
            soldierIds.insert(relocation.soldierIds.begin(), relocation.soldierIds.end());
            vehicleIds.insert(relocation.vehicleIds.begin(), relocation.vehicleIds.end());
        }
    }
    // The craft first: a craft still reaches the soldiers in its bay as it goes.
    size_t freed = FreeUnheld(AirplaneRegistry(), held, {});
    freed += FreeUnheld(SoldierRegistry(), held, soldierIds);
    freed += FreeUnheld(VehicleRegistry(), held, vehicleIds);
    if (freed > 0)
        KW50::LogWrite(str::Format("%d saved soldiers, vehicles and craft that no base took were freed.",
                                   static_cast<int32_t>(freed)));
}

// Answers false so that a caller can log and give up in one statement, "return Failed(...)".
bool Failed(const char* what)
{
    KW50::LogWrite(str::Format("The saved organisation is damaged (%s); the save cannot be read.", what));
    return false;
}

} // namespace

// A false answer from WriteSectionTag selects the layout without that section, and what follows
// must fit that layout. A change to the order or type of a field here needs the same change in
// LoadRecord.
void Corporation::Save(SaveFile& file) const
{
    file.WriteInt32(listenerId);
    file.WriteString(name);
    file.WriteInt32(funds);
    file.WriteFloat(minuteFraction);
    // Stands outside the section and is written even when no records follow; LoadRecord reads it
    // in both cases.
    file.WriteInt32(static_cast<int32_t>(fallenSoldiers.size()));
    if (file.WriteSectionTag(str(kFallenSoldiersTag)))
    {
        for (const DeadSoldierInfo& fallen : fallenSoldiers)
            fallen.Save(file);
    }
    file.WriteInt32(deficitMonths);
    if (!file.WriteSectionTag(str(kUpgradesTag)))
    {
        // These are the four numbers that LoadRecord skips when the tag is absent; their number
        // must stay equal to kOldFormatNumbers.
        const int32_t baseUpgrade = FindResearch(kBaseUpgradeResearch) ? 1 : 0;
        file.WriteInt32(CountAdvancedWeaponResearches());
        file.WriteInt32(0);
        file.WriteInt32(baseUpgrade);
        file.WriteInt32(baseUpgrade);
    }
    file.WriteInt32(backgroundLevel);
    file.WriteBool(aureliteResearched);
    file.WriteString(objective);
    file.WriteInt32(static_cast<int32_t>(availableBuildingTypes.size()));
    for (const std::shared_ptr<BuildingTech>& type : availableBuildingTypes)
        file.WriteString(type->name);
    file.WriteInt32(static_cast<int32_t>(availableManufactures.size()));
    for (const Manufacture* manufacture : availableManufactures)
    {
        // The name and flag alone are kept; loading gets the manufacture itself back by unlocking
        // it by name.
        file.WriteString(manufacture->name);
        file.WriteBool(manufacture->isNew);
    }
    file.WriteInt32(static_cast<int32_t>(knowledge.size()));
    for (const Knowledge& entry : knowledge)
        file.WriteString(entry.name);
    WriteNameList(file, unlockedItems);
    WriteNameList(file, disabledItems);
    file.WriteInt32(static_cast<int32_t>(bases.size()));
    for (const Base* base : bases)
        base->Save(file);
    file.WriteInt32(static_cast<int32_t>(availableResearches.size()));
    for (const Research* research : availableResearches)
        SaveResearch(file, *research);
    file.WriteInt32(nextId);
    file.WriteInt32(static_cast<int32_t>(loadouts.size()));
    for (const Loadout& loadout : loadouts)
    {
        file.WriteString(loadout.name);
        file.WriteString(loadout.image);
        file.WriteString(loadout.armour);
        file.WriteString(loadout.rightHand);
        file.WriteString(loadout.leftHand);
        WriteEntries(file, loadout.belt);
        WriteEntries(file, loadout.backpack);
    }
    // Comes after the bases, so that a load which finds no such section can work the names out
    // from buildings already read.
    if (file.WriteSectionTag(str(kUpgradesTag)))
        WriteNameList(file, std::vector<str>(upgradedBuildings.begin(), upgradedBuildings.end()));
    if (file.WriteSectionTag(str(kLockedResearchesTag)))
        WriteNameList(file, std::vector<str>(lockedResearches.begin(), lockedResearches.end()));
}

// On failure the bases that loaded whole stay in the list, and what they hold is spared from the
// clean-up. Without a campaign the hire pool counts as empty.
bool Corporation::Load(SaveFile& file)
{
    if (LoadRecord(file))
        return true;
    const Game* game = GetCurrentGame();
    FreeRecordsNoBaseHolds(bases, game ? game->soldierIds : std::vector<int32_t>());
    return false;
}

// Fills the members directly as it reads, so a false answer leaves the organisation partly loaded.
bool Corporation::LoadRecord(SaveFile& file)
{
    Clear();
    bankrupt = false;
    Game* game = GetCurrentGame();
    if (!game)
        return Failed("no campaign");

    int32_t savedListenerId = 0;
    if (!file.ReadInt32(savedListenerId) || !file.ReadString(name) || !file.ReadInt32(funds) ||
        !file.ReadFloat(minuteFraction))
        return Failed("its first fields");
    AdoptListenerId(savedListenerId);

    // An earlier format wrote the count without the records.
    int32_t fallenCount = 0;
    // Read as a plain number, because without the section no records follow and the count cannot
    // be measured against the bytes left.
    if (!file.ReadInt32(fallenCount))
        return Failed("the memorial count");
    fallenSoldiers.clear();
    if (file.ReadSectionTag(str(kFallenSoldiersTag)))
    {
        // Widened to 64 bits before multiplying: a damaged count of 2,000,000,000 gives
        // 8,000,000,000 bytes, which would wrap in 32 bits and might pass.
        if (fallenCount < 0 || static_cast<uint64_t>(fallenCount) * kRecordMinBytes > file.BytesLeft())
            return Failed("the memorial count");
        for (int32_t index = 0; index < fallenCount; ++index)
        {
            DeadSoldierInfo fallen;
            if (!fallen.Load(file))
                return Failed("a memorial record");
            fallenSoldiers.push_back(std::move(fallen));
        }
    }

    if (!file.ReadInt32(deficitMonths))
        return Failed("the deficit months");
    if (!file.ReadSectionTag(str(kUpgradesTag)))
    {
        // Read only to move past them to the background level; their values are not used.
        for (int32_t index = 0; index < kOldFormatNumbers; ++index)
        {
            int32_t dropped = 0;
            if (!file.ReadInt32(dropped))
                return Failed("the earlier format's numbers");
        }
    }
    if (!file.ReadInt32(backgroundLevel) || !file.ReadBool(aureliteResearched) || !file.ReadString(objective))
        return Failed("the background and objective");

    std::vector<str> names;
    if (!ReadNameList(file, names))
        return Failed("the building types");
    availableBuildingTypes.clear();
    for (const str& typeName : names)
    {
        if (!game->FindBuildingTech(typeName))
            KW50::LogWrite(str::Format("The saved building type %s is no longer known; it is skipped.",
                                       typeName.CStr()));
        game->UnlockBuilding(typeName);
    }
    // The save keeps no notices of building types: the loaded ones are not told again as new.
    for (const std::shared_ptr<BuildingTech>& type : availableBuildingTypes)
        type->isNew = false;

    int32_t count = 0;
    if (!file.ReadCount(count, kAnyCount, kManufactureMinBytes))
        return Failed("the manufactures");
    availableManufactures.clear();
    for (int32_t index = 0; index < count; ++index)
    {
        str manufactureName;
        bool isNew = false;
        if (!file.ReadString(manufactureName) || !file.ReadBool(isNew))
            return Failed("a manufacture");
        // Unlocking puts the manufacture into the list by name, and the lookup after it shows
        // whether that worked. An unknown name is logged and does not fail the load; the flag is
        // only ever cleared here, never set.
        game->UnlockManufacture(manufactureName);
        Manufacture* manufacture = FindManufacture(manufactureName);
        if (!manufacture)
            KW50::LogWrite(str::Format("The saved manufacture %s is no longer known; it is skipped.",
                                       manufactureName.CStr()));
        else if (!isNew)
            manufacture->isNew = false;
    }

    if (!ReadNameList(file, names))
        return Failed("the encyclopedia entries");
    knowledge.clear();
    for (const str& entryName : names)
    {
        game->UnlockKnowledge(entryName);
        if (!FindKnowledge(entryName))
            KW50::LogWrite(str::Format("The saved encyclopedia entry %s is no longer known; it is skipped.",
                                       entryName.CStr()));
    }
    if (!ReadNameList(file, unlockedItems) || !ReadNameList(file, disabledItems))
        return Failed("the unlocked and disabled items");

    if (!file.ReadCount(count, kAnyCount, kRecordMinBytes))
        return Failed("the base count");
    // The list holds plain pointers, so bases still in it are deleted before it is emptied.
    for (Base* base : bases)
        delete base;
    bases.clear();
    for (int32_t index = 0; index < count; ++index)
    {
        Base* base = new Base();
        // Listed before it loads: the check for objects listed twice looks at the earlier bases.
        bases.push_back(base);
        if (!base->Load(file))
        {
            // Taken off the list before it is freed, since Load walks the list after a failure and
            // would otherwise reach a deleted base.
            bases.pop_back();
            delete base;
            return Failed("a base");
        }
        // Done after the load because the refresher is started with the base's name, which is
        // empty or unset until then.
        base->thumbnailRefresher = ThumbnailRefresher::Start(base->name);
        PostToWindowManager(new AddBaseUI(base));
    }

    if (!file.ReadCount(count, kAnyCount, kRecordMinBytes))
        return Failed("the research count");
    availableResearches.clear();
    for (int32_t index = 0; index < count; ++index)
    {
        LoadResearch(file, true);
        // LoadResearch's outcome is taken from the state of the file, checked after each one so
        // that a damaged count does not keep the loop running.
        if (!file.IsGood())
            return Failed("a research");
    }

    if (!file.ReadInt32(nextId))
        return Failed("the next id");

    if (!file.ReadCount(count, kAnyCount, kLoadoutMinBytes))
        return Failed("the loadout count");
    loadouts.clear();
    for (int32_t index = 0; index < count; ++index)
    {
        Loadout loadout;
        if (!ReadLoadout(file, loadout))
            return Failed("a loadout");
        loadouts.push_back(std::move(loadout));
    }

    upgradedBuildings.clear();
    if (file.ReadSectionTag(str(kUpgradesTag)))
    {
        if (!ReadNameList(file, names))
            return Failed("the upgraded buildings");
        upgradedBuildings.insert(names.begin(), names.end());
    }
    else
    {
        // The save names no upgrades, so they are derived from the buildings of the bases loaded
        // above.
        ConvertOldBuildingNames();
    }

    // Emptied before the tag is looked for: a save without the section ends with no locked
    // researches.
    lockedResearches.clear();
    if (file.ReadSectionTag(str(kLockedResearchesTag)))
    {
        if (!ReadNameList(file, names))
            return Failed("the locked researches");
        lockedResearches.insert(names.begin(), names.end());
    }
    // Catches a read error that none of the checks above noticed.
    return file.IsGood() || Failed("a read that ran short");
}

// Looks up each building of each base in the conversion table. A base with a QuantumLaboratory
// adds "Laboratory" to upgradedBuildings and gets a researchEfficiency of 1.5; the efficiency is
// assigned, not multiplied, so a second such building leaves it at 1.5.
void Corporation::ConvertOldBuildingNames()
{
    for (Base* base : bases)
    {
        for (const Building* building : base->buildings)
        {
            for (const UpgradeConversion& conversion : kUpgradeConversions)
            {
                if (building->techName != conversion.typeName)
                    continue;
                for (const char* replaced : conversion.replaced)
                    upgradedBuildings.insert(replaced);
                if (conversion.researchEfficiency > 0.0f)
                    base->researchEfficiency = conversion.researchEfficiency;
                if (conversion.manufactureEfficiency > 0.0f)
                    base->manufactureEfficiency = conversion.manufactureEfficiency;
            }
        }
    }
}

} // namespace Skarvelans
