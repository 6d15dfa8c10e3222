// A base's record in the campaign save, with its buildings. Soldiers, vehicles and aircraft have records
// of their own; the base names them by id.
#include "game/model/Base.h"

#include "engine/foundation/Log.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/controller/SaveStrings.h"
#include "game/model/Airplane.h"
#include "game/model/Building.h"
#include "game/model/BuildingTech.h"
#include "game/model/Item.h"
#include "game/model/Manufacture.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

using KW50::str;

namespace Skarvelans
{

namespace
{

// The same text marks the newer layout in two places: once in the base record and once in each
// building record. Writer and reader must agree on it, so changing it changes the file format.
constexpr char kBuildingRefactorTag[] = "BuildingRefactor1";
// What a base read from a file older than its stored capacities gets.
constexpr int32_t kPreTagStorageSpace = 100000;
// Set before the tag is evaluated, so a base without the tag works at plain speed and a tagged one
// overwrites it.
constexpr float kPreTagEfficiency = 1.0f;
// The lists have no limit of their own, so ReadCount gets the largest int32_t and, as its other
// bound, the smallest record size from the constants below.
constexpr int32_t kAnyBaseListCount = std::numeric_limits<int32_t>::max();
// The smallest record of each list.
constexpr size_t kIdBytes = 4;
// An empty type name counts as four bytes, then come x, y, rotation and minutesLeft: 5 * 4 = 20.
// The tagged part is not counted, because older records lack it.
constexpr size_t kBuildingMinBytes = 20;
constexpr size_t kProjectMinBytes = 25;
constexpr size_t kWoundedEntryBytes = 8;
constexpr size_t kStoresEntryMinBytes = 8;
// Three list counts, scientists, technicians and minutesLeft: 6 * 4 = 24 when all three lists are
// empty.
constexpr size_t kTransferMinBytes = 24;
// The source name, three list counts and minutesLeft: 5 * 4 = 20 with everything empty.
constexpr size_t kRelocationMinBytes = 20;
constexpr size_t kRelocationItemMinBytes = 8;

// The staff and the spaces that stand before the section tag, in file order.
constexpr int32_t Base::*kStaffAndSpaces[] = {
    &Base::scientists,  &Base::scientistsBusy, &Base::technicians,   &Base::techniciansBusy,
    &Base::livingSpace, &Base::researchSpace,  &Base::workshopSpace, &Base::hangarSpace,
    &Base::garageSpace, &Base::medicSpace,     &Base::alienSpace,
};
// The values after it; older files hold two values of their own in place of the first two.
constexpr int32_t Base::*kCapacitiesAndCounts[] = {
    &Base::storageSpace,     &Base::reservedCapacity,  &Base::medicalBoost,
    &Base::defence,          &Base::radarStrength,     &Base::incomingSoldiers,
    &Base::incomingVehicles, &Base::incomingAirplanes, &Base::quantumDecryptors,
};
// A building's stored capacities, in file order.
constexpr int32_t BuildingValues::*kStoredCapacities[] = {
    &BuildingValues::researchSpace, &BuildingValues::workshopSpace, &BuildingValues::livingSpace,
    &BuildingValues::medicSpace,    &BuildingValues::medicalBoost,  &BuildingValues::alienSpace,
    &BuildingValues::garageSpace,   &BuildingValues::defence,       &BuildingValues::hangarSpace,
    &BuildingValues::storageSpace,  &BuildingValues::radarStrength,
};

// Writes a count and then the ids, the layout ReadIdList expects. The pointers are followed
// unchecked, so the list must hold no null.
template <class T>
void WriteIds(const std::vector<T*>& objects, SaveFile& file)
{
    file.WriteInt32(static_cast<int32_t>(objects.size()));
    for (const T* object : objects)
        file.WriteInt32(object->id);
}

// Same layout as WriteIds, for lists that are kept as ids already; ReadIdList reads both.
void WriteIdList(const std::vector<int32_t>& ids, SaveFile& file)
{
    file.WriteInt32(static_cast<int32_t>(ids.size()));
    for (int32_t id : ids)
        file.WriteInt32(id);
}

// False when the count is refused or the file goes bad while reading; ids may then be partly
// filled, and callers give up on the record.
bool ReadIdList(SaveFile& file, std::vector<int32_t>& ids)
{
    int32_t count = 0;
    if (!file.ReadCount(count, kAnyBaseListCount, kIdBytes))
        return false;
    ids.resize(static_cast<size_t>(count));
    for (int32_t& id : ids)
        file.ReadInt32(id);
    // The loop does not check each read, so this one check covers them all.
    return file.IsGood();
}

// The soldiers, vehicles and aircraft the organisation's other bases hold: a base deletes what it lists,
// so nothing may be listed by two.
class Placements
{
public:
    // Collects what the other bases list before any id of the loading base is resolved. Without a
    // current game the set starts empty, and only repeats within the record itself are caught.
    explicit Placements(const Base& loading)
    {
        const Game* game = GetCurrentGame();
        if (!game)
            return;
        for (const Base* other : game->corporation.bases)
        {
            // Only what another base holds counts as taken, so the base being loaded is passed
            // over.
            if (!other || other == &loading)
                continue;
            m_placed.insert(other->soldiers.begin(), other->soldiers.end());
            m_placed.insert(other->vehicles.begin(), other->vehicles.end());
            m_placed.insert(other->airplanes.begin(), other->airplanes.end());
        }
    }

    // Resolves each id through the registry; ids nobody holds and objects placed already are left out.
    template <class T>
    bool ReadPlaced(SaveFile& file, IdRegistry<T>& registry, const char* what, const str& baseName,
                    std::vector<T*>& placed)
    {
        // The whole id list is read before any id is judged, so leaving one out never shifts the
        // position in the file. The registries must already hold the objects, or every id is
        // dropped.
        std::vector<int32_t> ids;
        if (!ReadIdList(file, ids))
            return false;
        for (int32_t id : ids)
        {
            T* object = registry.Find(id);
            if (!object)
            {
                KW50::LogWrite(str::Format("Base %s lists the %s id %d, which nothing holds; it is left out.",
                                           baseName.CStr(), what, id));
                continue;
            }
            // The insert tests and records in one step. With the ids 7, 9, 7 the first 7 and the 9
            // are placed, and the second 7 is refused because its object is in the set by then.
            if (!m_placed.insert(object).second)
            {
                KW50::LogWrite(str::Format("Base %s lists the %s id %d, which is placed already; it is left "
                                           "out.",
                                           baseName.CStr(), what, id));
                continue;
            }
            placed.push_back(object);
        }
        // Ids left out do not make the record bad; false is kept for a list that cannot be read.
        return true;
    }

private:
    // Addresses of soldiers, vehicles and aircraft together, used only for comparison and never
    // followed or deleted through this set.
    std::unordered_set<const void*> m_placed;
};

// Null when no soldier in the given list has the id. It searches that list and not the registry,
// so a soldier of another base is not found.
Soldier* FindSoldierById(const std::vector<Soldier*>& soldiers, int32_t id)
{
    const auto found = std::find_if(soldiers.begin(), soldiers.end(),
                                    [id](const Soldier* soldier) { return soldier->id == id; });
    return found == soldiers.end() ? nullptr : *found;
}

void WriteNames(const std::vector<str>& names, SaveFile& file)
{
    file.WriteInt32(static_cast<int32_t>(names.size()));
    for (const str& text : names)
        WriteFileString(text, file);
}

// The counterpart of WriteNames. kIdBytes serves as the smallest size of a name too, since an
// empty one counts as four bytes.
bool ReadNames(SaveFile& file, std::vector<str>& names)
{
    int32_t count = 0;
    if (!file.ReadCount(count, kAnyBaseListCount, kIdBytes))
        return false;
    names.resize(static_cast<size_t>(count));
    for (str& text : names)
        ReadFileString(file, text);
    return file.IsGood();
}

// Null without a current game as well as for an unknown name, so callers treat both alike and
// leave the entry out.
Item* FindItemNamed(const str& itemName)
{
    const Game* game = GetCurrentGame();
    return game ? game->FindItem(itemName) : nullptr;
}

// ReadTransfer reads the fields in this order; a change here needs the same change there.
void WriteTransfer(const Transfer& transfer, SaveFile& file)
{
    WriteIds(transfer.soldiers, file);
    WriteNames(transfer.vehicleTypes, file);
    WriteNames(transfer.airplaneTypes, file);
    file.WriteInt32(transfer.scientists);
    file.WriteInt32(transfer.technicians);
    file.WriteFloat(transfer.minutesLeft);
}

// A delivery's soldiers are the base's own, in its list already; others are left out.
bool ReadTransfer(SaveFile& file, const std::vector<Soldier*>& baseSoldiers, const str& baseName,
                  Transfer& transfer)
{
    // The ids wait here until the rest of the delivery is read, and are matched to soldiers only
    // at the end.
    std::vector<int32_t> ids;
    if (!ReadIdList(file, ids) || !ReadNames(file, transfer.vehicleTypes) ||
        !ReadNames(file, transfer.airplaneTypes))
        return false;
    file.ReadInt32(transfer.scientists);
    file.ReadInt32(transfer.technicians);
    file.ReadFloat(transfer.minutesLeft);
    for (int32_t id : ids)
    {
        // baseSoldiers must be filled before deliveries are read, which is why the soldier list
        // stands earlier in the base record.
        Soldier* soldier = FindSoldierById(baseSoldiers, id);
        if (soldier &&
            std::find(transfer.soldiers.begin(), transfer.soldiers.end(), soldier) == transfer.soldiers.end())
            transfer.soldiers.push_back(soldier);
        else
            KW50::LogWrite(
                str::Format("A delivery to base %s lists the soldier id %d, who is not the base's or "
                            "listed already; he is left out.",
                            baseName.CStr(), id));
    }
    return file.IsGood();
}

void WriteRelocation(const Relocation& relocation, SaveFile& file)
{
    WriteFileString(relocation.sourceBaseName, file);
    WriteIdList(relocation.soldierIds, file);
    WriteIdList(relocation.vehicleIds, file);
    file.WriteInt32(static_cast<int32_t>(relocation.items.size()));
    for (const auto& [item, count] : relocation.items)
    {
        // A null item still writes a name and its count, so the number of entries matches the
        // count written above.
        WriteFileString(item ? item->name : str(), file);
        file.WriteInt32(count);
    }
    file.WriteFloat(relocation.minutesLeft);
}

// Soldiers and vehicles stay plain ids here and are not looked up, unlike the soldiers of a
// delivery. Only the items are resolved.
bool ReadRelocation(SaveFile& file, Relocation& relocation)
{
    ReadFileString(file, relocation.sourceBaseName);
    if (!ReadIdList(file, relocation.soldierIds) || !ReadIdList(file, relocation.vehicleIds))
        return false;
    int32_t itemCount = 0;
    if (!file.ReadCount(itemCount, kAnyBaseListCount, kRelocationItemMinBytes))
        return false;
    // The check on the file ends the loop at the first failed entry instead of running through the
    // rest of the count.
    for (int32_t index = 0; index < itemCount && file.IsGood(); ++index)
    {
        str itemName;
        int32_t count = 0;
        ReadFileString(file, itemName);
        file.ReadInt32(count);
        // Name and count are both consumed by now, so an unknown item can be dropped and the next
        // entry still starts in the right place. The log line is kept for good files, where the
        // name can be relied on to be what was saved.
        if (Item* item = FindItemNamed(itemName))
            relocation.items.emplace_back(item, count);
        else if (file.IsGood())
            KW50::LogWrite(
                str::Format("A relocation from %s carries the item %s, which the campaign does not "
                            "have; it is left out.",
                            relocation.sourceBaseName.CStr(), itemName.CStr()));
    }
    file.ReadFloat(relocation.minutesLeft);
    return file.IsGood();
}

// The lists of a base being read; handed to the base only when the whole record was read.
struct ReadLists
{
    // Needed because declaring the deleted copy constructor removes the implicit default one.
    // Copying is barred since two copies would delete the same buildings.
    ReadLists() = default;
    ReadLists(const ReadLists&) = delete;
    ReadLists& operator=(const ReadLists&) = delete;
    // Frees the buildings when reading stops early. Once the base has taken them the list is empty
    // and nothing is deleted.
    ~ReadLists()
    {
        for (Building* building : buildings)
            delete building;
    }

    // Soldiers, vehicles and aircraft come from the registries and are only pointed to here; the
    // destructor leaves them alone.
    std::vector<Soldier*> soldiers;
    std::vector<Vehicle*> vehicles;
    std::vector<Airplane*> airplanes;
    std::vector<Building*> buildings;
    std::vector<ManufactureProject> projects;
    std::vector<WoundedEntry> wounded;
    std::map<str, int32_t> stores;
    std::vector<Transfer> transfers;
    std::vector<Relocation> relocations;
};

} // namespace

// The first five fields are common to old and new files, and everything after the tag belongs to
// the newer layout. Load has to read the same sequence.
void Building::Save(SaveFile& file) const
{
    WriteFileString(techName, file);
    file.WriteInt32(x);
    file.WriteInt32(y);
    file.WriteInt32(rotation);
    file.WriteFloat(minutesLeft);
    // When no tag is written the record ends here, which is the untagged form that Load accepts.
    if (!file.WriteSectionTag(str(kBuildingRefactorTag)))
        return;
    file.WriteBool(commandCenter);
    for (int32_t BuildingValues::*field : kStoredCapacities)
        file.WriteInt32(this->*field);
    file.WriteBool(quantumDecryptor);
    file.WriteFloat(manufactureEfficiency);
    file.WriteFloat(researchEfficiency);
}

// The result tells whether the file can still be read, not whether there is a building: true with
// loaded null means this one was left out. A building handed back belongs to the caller.
bool Building::Load(SaveFile& file, Building*& loaded)
{
    loaded = nullptr;
    // The record is read into locals first, so a building that is then left out has still been
    // consumed to its end.
    str typeName;
    int32_t cellX = 0;
    int32_t cellY = 0;
    int32_t turn = 0;
    float left = 0.0f;
    ReadFileString(file, typeName);
    file.ReadInt32(cellX);
    file.ReadInt32(cellY);
    file.ReadInt32(turn);
    file.ReadFloat(left);
    BuildingValues stored;
    const bool tagged = file.ReadSectionTag(str(kBuildingRefactorTag));
    if (tagged)
    {
        file.ReadBool(stored.commandCenter);
        for (int32_t BuildingValues::*field : kStoredCapacities)
            file.ReadInt32(stored.*field);
        file.ReadBool(stored.quantumDecryptor);
        file.ReadFloat(stored.manufactureEfficiency);
        file.ReadFloat(stored.researchEfficiency);
    }
    // Checked before the cell, because after a failed read the starting values 0,0 could pass for
    // a real position.
    if (!file.IsGood())
        return false;
    // The layout and its thumbnail work in cells of the grid.
    if (cellX < 0 || cellY < 0 || cellX >= Base::kGridSize || cellY >= Base::kGridSize)
    {
        KW50::LogWrite(
            str::Format("A saved building of the type %s stands at the cell %d,%d, outside the base; "
                        "it is left out.",
                        typeName.CStr(), cellX, cellY));
        return true;
    }
    const Game* game = GetCurrentGame();
    const BuildingTech* type =
        game ? FindBuildingTech(typeName, game->corporation.availableBuildingTypes) : nullptr;
    if (!type)
    {
        KW50::LogWrite(
            str::Format("A saved building is of the type %s, which the organisation does not have; "
                        "it is left out.",
                        typeName.CStr()));
        return true;
    }
    // The type supplies the building and the file then overrides it. Without the tag only
    // minutesLeft is replaced, and the capacities stay as CreateBuilding set them.
    Building* building = type->CreateBuilding(cellX, cellY, turn);
    building->minutesLeft = left;
    if (tagged)
    {
        building->commandCenter = stored.commandCenter;
        for (int32_t BuildingValues::*field : kStoredCapacities)
            building->*field = stored.*field;
        building->quantumDecryptor = stored.quantumDecryptor;
        building->manufactureEfficiency = stored.manufactureEfficiency;
        building->researchEfficiency = stored.researchEfficiency;
    }
    loaded = building;
    return true;
}

// The order of the lists matters to LoadRecord: soldiers come before the wounded and the
// transfers, because both are matched against the soldiers just read.
void Base::Save(SaveFile& file) const
{
    WriteFileString(name, file);
    WriteFileString(regionName, file);
    file.WriteInt32(position.x);
    file.WriteInt32(position.y);
    file.WriteFloat(age);
    for (int32_t Base::*field : kStaffAndSpaces)
        file.WriteInt32(this->*field);
    // Readers that find no tag still read two values here, so both are written either way.
    const bool tagged = file.WriteSectionTag(str(kBuildingRefactorTag));
    for (int32_t Base::*field : kCapacitiesAndCounts)
        file.WriteInt32(this->*field);
    // The efficiencies follow the tag only; LoadRecord reads them under the same condition, or
    // everything after them would be shifted.
    if (tagged)
    {
        file.WriteFloat(manufactureEfficiency);
        file.WriteFloat(researchEfficiency);
    }
    WriteIds(soldiers, file);
    WriteIds(vehicles, file);
    WriteIds(airplanes, file);
    file.WriteInt32(static_cast<int32_t>(buildings.size()));
    for (const Building* building : buildings)
        building->Save(file);
    file.WriteInt32(static_cast<int32_t>(projects.size()));
    for (const ManufactureProject& project : projects)
        SaveProject(file, project);
    file.WriteInt32(static_cast<int32_t>(wounded.size()));
    for (const WoundedEntry& entry : wounded)
    {
        // A missing soldier is written as -1 so that the entry count stays right. On reading, an
        // entry whose id matches no soldier of the base is dropped.
        file.WriteInt32(entry.soldier ? entry.soldier->id : -1);
        file.WriteFloat(entry.minutesToNextPoint);
    }
    file.WriteInt32(static_cast<int32_t>(stores.size()));
    for (const auto& [itemName, count] : stores)
    {
        WriteFileString(itemName, file);
        file.WriteInt32(count);
    }
    file.WriteInt32(static_cast<int32_t>(transfers.size()));
    for (const Transfer& transfer : transfers)
        WriteTransfer(transfer, file);
    file.WriteInt32(static_cast<int32_t>(relocations.size()));
    for (const Relocation& relocation : relocations)
        WriteRelocation(relocation, file);
}

// On false the base's lists are unchanged, but its name, position, staff and capacities may
// already hold values from the file.
bool Base::Load(SaveFile& file)
{
    if (!LoadRecord(file))
    {
        KW50::LogWrite(str::Format("The saved base %s is damaged; the save cannot be read.", name.CStr()));
        return false;
    }
    return true;
}

// Works in two stages: the plain values go straight into the base, while the lists are gathered in
// a ReadLists and moved over only after the last one was read.
bool Base::LoadRecord(SaveFile& file)
{
    ReadFileString(file, name);
    ReadFileString(file, regionName);
    file.ReadInt32(position.x);
    file.ReadInt32(position.y);
    file.ReadFloat(age);
    for (int32_t Base::*field : kStaffAndSpaces)
        file.ReadInt32(this->*field);
    // Both layouts hold nine integers here, so the same loop reads either one and the position in
    // the file stays right.
    const bool tagged = file.ReadSectionTag(str(kBuildingRefactorTag));
    for (int32_t Base::*field : kCapacitiesAndCounts)
        file.ReadInt32(this->*field);
    manufactureEfficiency = kPreTagEfficiency;
    researchEfficiency = kPreTagEfficiency;
    if (tagged)
    {
        file.ReadFloat(manufactureEfficiency);
        file.ReadFloat(researchEfficiency);
    }
    else
    {
        // Older files hold two values of their own in place of the stored capacity.
        storageSpace = kPreTagStorageSpace;
        // The loop above put the first older value into storageSpace and the second here; neither
        // has the meaning of its field, so both are replaced.
        reservedCapacity = 0;
    }
    if (!file.IsGood())
        return false;

    ReadLists read;
    // One object serves all three lists and must live across them, since it remembers what this
    // record has placed so far.
    Placements placements(*this);
    if (!placements.ReadPlaced(file, SoldierRegistry(), "soldier", name, read.soldiers) ||
        !placements.ReadPlaced(file, VehicleRegistry(), "vehicle", name, read.vehicles) ||
        !placements.ReadPlaced(file, AirplaneRegistry(), "craft", name, read.airplanes))
        return false;

    int32_t count = 0;
    if (!file.ReadCount(count, kAnyBaseListCount, kBuildingMinBytes))
        return false;
    for (int32_t index = 0; index < count; ++index)
    {
        Building* building = nullptr;
        if (!Building::Load(file, building))
            return false;
        // Null stands for a building that was left out with a log line; the rest of the base is
        // still loaded.
        if (building)
            read.buildings.push_back(building);
    }

    if (!file.ReadCount(count, kAnyBaseListCount, kProjectMinBytes))
        return false;
    for (int32_t index = 0; index < count; ++index)
    {
        ManufactureProject project;
        // False can mean an unknown definition or a damaged record, so the file is checked next to
        // tell them apart.
        const bool known = LoadProject(file, project);
        if (!file.IsGood())
            return false;
        // A dropped project gives its engineers back: with 12 technicians busy and 5 engineers on
        // the project, 7 stay busy. The lower bound of zero holds when the saved numbers disagree,
        // such as 3 busy and 5 on the project.
        if (known)
            read.projects.push_back(project);
        else
            // Its engineers are free again.
            techniciansBusy = std::max(0, techniciansBusy - project.engineers);
    }

    if (!file.ReadCount(count, kAnyBaseListCount, kWoundedEntryBytes))
        return false;
    for (int32_t index = 0; index < count && file.IsGood(); ++index)
    {
        int32_t soldierId = 0;
        WoundedEntry entry;
        file.ReadInt32(soldierId);
        file.ReadFloat(entry.minutesToNextPoint);
        // Searched in the list just read, because the base's own soldiers member is not replaced
        // until the end.
        entry.soldier = FindSoldierById(read.soldiers, soldierId);
        if (entry.soldier)
            read.wounded.push_back(entry);
    }

    if (!file.ReadCount(count, kAnyBaseListCount, kStoresEntryMinBytes))
        return false;
    for (int32_t index = 0; index < count && file.IsGood(); ++index)
    {
        str itemName;
        int32_t itemCount = 0;
        ReadFileString(file, itemName);
        file.ReadInt32(itemCount);
        // The key is the name held by the item found. If two entries lead to the same item, the
        // later count replaces the earlier one and they are not added up.
        if (const Item* item = FindItemNamed(itemName))
            read.stores[item->name] = itemCount;
        else if (file.IsGood())
            KW50::LogWrite(
                str::Format("Base %s stores the item %s, which the campaign does not have; it is left "
                            "out.",
                            name.CStr(), itemName.CStr()));
    }

    if (!file.ReadCount(count, kAnyBaseListCount, kTransferMinBytes))
        return false;
    for (int32_t index = 0; index < count; ++index)
    {
        Transfer& transfer = read.transfers.emplace_back();
        transfer.minutesLeft = Transfer::kOpeningMinutes;
        // Deliveries are matched against read.soldiers, so a soldier left out of the base above is
        // left out of its deliveries too.
        if (!ReadTransfer(file, read.soldiers, name, transfer))
            return false;
    }

    if (!file.ReadCount(count, kAnyBaseListCount, kRelocationMinBytes))
        return false;
    for (int32_t index = 0; index < count; ++index)
    {
        Relocation& relocation = read.relocations.emplace_back();
        relocation.minutesLeft = Relocation::kOpeningMinutes;
        if (!ReadRelocation(file, relocation))
            return false;
    }

    // No read is left that could fail, so the old contents are given up only now.
    Empty();
    soldiers = std::move(read.soldiers);
    vehicles = std::move(read.vehicles);
    airplanes = std::move(read.airplanes);
    buildings = std::move(read.buildings);
    // A moved-from vector is valid but its contents are unspecified, and the destructor of read
    // deletes whatever is in it. Clearing makes sure the base's buildings are not among them.
    read.buildings.clear();
    projects = std::move(read.projects);
    wounded = std::move(read.wounded);
    stores = std::move(read.stores);
    transfers = std::move(read.transfers);
    relocations = std::move(read.relocations);
    // Has to follow the handover, so that the thumbnail is made with the buildings just loaded.
    RefreshThumbnail();
    return true;
}

} // namespace Skarvelans
