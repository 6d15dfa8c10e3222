#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"
#include "game/model/BaseRecords.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace KW50
{
class TTexture;
}

namespace Skarvelans
{

class Airplane;
class AircraftWeapon;
class Armour;
class Building;
class BuildingTech;
class Equipable;
class Item;
class Manufacture;
class SaveFile;
class Soldier;
class ThumbnailRefresher;
class Vehicle;
class VehicleType;

// One of the organisation's bases: its buildings and capacities, its staff, soldiers, aircraft and
// vehicles, its stores, workshop orders, healing soldiers and what is on its way to it. The base owns the
// soldiers, aircraft and vehicles in its lists. Main thread only.
class Base
{
public:
    // A thumbnail is drawn from this many shared pictures.
    static constexpr int32_t kThumbnailPictureCount = 8;

    // The grid is this many cells wide and high.
    static constexpr int32_t kGridSize = 6;

    // An empty base for loading: no building and no thumbnail task; the name is for callers that need
    // one at once.
    explicit Base(const KW50::str& baseName = KW50::str());
    // A new base: its command centre placed free of charge at (2, 2), still to be built.
    Base(const KW50::TPoint& mapPosition, const KW50::str& baseName, const KW50::str& region);
    // Drops the base's marker on the Earth view and deletes the buildings and whatever soldiers, aircraft
    // and vehicles are still listed (a lost or emptied base has none left by then).
    ~Base();
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;

    // --- Founding ---
    // Lays out and staffs the organisation's first base: every building complete, the starting craft.
    void SetupStartingBase();
    // The starting soldiers with their roles, boarded into the first craft.
    void CreateStartingSquad();
    // A new generated soldier of a drawn sex, added to the base.
    Soldier* CreateRandomSoldier();

    // --- Buildings and the grid ---
    // Charges the type's cost unless free (funds may go negative) and places a new building; the grid
    // rules are the caller's. A building that is complete at once adds its capacities here.
    Building* PlaceBuilding(const BuildingTech& type, int32_t cellX, int32_t cellY, int32_t rotation,
                            bool free);
    // Removes and deletes the building; a complete one takes its capacities with it.
    void RemoveBuilding(Building* building);
    Building* FindBuildingAt(int32_t cellX, int32_t cellY) const;
    // A footprint of the size turned by the rotation at the cell leaves the grid or covers a cell of the
    // other building.
    static bool IsFootprintBlocked(int32_t width, int32_t height, int32_t rotation, const Building& other,
                                   int32_t cellX, int32_t cellY);
    // A footprint touches a side (not only a corner) of the other building, which must be complete.
    static bool IsAdjacent(int32_t width, int32_t height, int32_t rotation, const Building& other,
                           int32_t cellX, int32_t cellY);
    // Every building but this one stays linked to the first building through complete buildings.
    bool StaysConnectedWithout(const Building* building) const;
    // The command centre, a needed link and spaces still in use cannot go (under construction or not).
    bool CanRemoveBuilding(const Building* building) const;
    void AddCapacities(const Building& building);
    void RemoveCapacities(const Building& building);

    // --- Places, costs and radar ---
    // May be negative.
    int32_t GetFreeLivingSpace() const;
    int32_t GetFreeHangarSpace() const;
    int32_t GetFreeGarageSpace() const;
    int32_t GetBuildingUpkeep() const;
    int32_t GetAirplaneUpkeep() const;
    // Of the craft without (interceptors) or with (dropships) soldier seats.
    int32_t GetAirplaneUpkeep(bool dropships) const;
    int32_t GetVehicleUpkeep() const;
    // Of the vehicles of that type name.
    int32_t GetVehicleUpkeep(const KW50::str& typeName) const;
    // What the base screen shows: buildings, craft, vehicles and staff.
    int32_t GetMonthlyCost() const;
    // What the organisation charges: buildings, craft and staff.
    int32_t GetRunningCost() const;
    // Charges the running costs one by one; false when any was not covered. Funds may go negative.
    bool PayRunningCosts();
    float GetRadarRange() const;
    // The range once the radars under construction are complete.
    float GetNextRadarRange() const;
    float GetRadarRangeGainPercent() const;

    // --- Loss and clearing ---
    // The base is lost: airborne craft go to the nearest base with room for them and their troops (or are
    // lost with them), the map marker is queued for removal, and everything left is deleted.
    void Dismantle();
    // Deletes the aircraft, vehicles, soldiers and buildings, in this order, and empties their lists.
    void Empty();

    // The radar level counting the radars under construction.
    int32_t GetProjectedRadarLevel() const;
    // Queues the base's marker window on the Earth view for deletion at the next geoscape update.
    void QueueMarkerRemoval() const;

    // --- Layout thumbnail ---
    // Makes the 31 x 31 picture and loads the building pieces drawn on it.
    void LoadThumbnailPieces();
    // Draws the grid and a piece for each building of a size that has one.
    void RefreshThumbnail();

    // --- Stores ---
    // 0 for null and disabled items, 2147483647 for unlimited ones, else the stock (an aircraft item
    // counts the base's aircraft of its type).
    int32_t GetItemCount(const Item* item) const;
    // Adds (count above 0) or takes (below 0) stock, applying the item type's rules: a research the item
    // opens uses one up, Capped items are sold or thrown away, Vehicle items become vehicles, a
    // Superheavy aircraft weapon sends craft with an empty Superheavy slot to rearm, and an open soldier
    // equipment screen of this base shows the new count. A take is not checked against the stock.
    // A null item changes nothing (the outs are not written).
    void ReceiveItem(const Item* item, int32_t count, int32_t& remaining, int32_t& usedForResearch,
                     int32_t& sold, int32_t& discarded);
    void AddItems(const Item* item, int32_t count);
    int32_t CountAirplanesOfType(const KW50::str& typeName) const;
    // Whether the stores screen has anything to list.
    bool HasStoresToShow() const;
    // The storage the stock takes: each stored item's count times its "Storage space" (items the game
    // does not know and counts below 1 take none).
    int32_t GetStorageUsed() const;
    int32_t CountStockedAircraftWeapons() const;
    // The n-th (from 0) aircraft weapon in stock, or null.
    AircraftWeapon* GetStockedAircraftWeapon(int32_t n) const;
    // Puts what the soldier carries back into the stores and equips him from his template; true when
    // nothing was missing. A shortage is told once in the event log when showMessage is set.
    bool EquipSoldier(Soldier& soldier, bool showMessage);
    // Whether the soldier's armour lets him hold the item (armour for big guns only holds only big guns).
    static bool CanHoldWeapon(bool showMessage, const Equipable* item, const Soldier& soldier);
    // Puts the armour on the soldier (stock moves when a base is given) and empties the hands of what it
    // cannot hold.
    static void ChangeArmour(Soldier& soldier, const std::shared_ptr<Armour>& armour, Base* base);
    // Replaces the old item by the new one in the soldiers' carried equipment ("weapon." and "Items."
    // names) or the aircraft's weapon slots ("AV" names); the stock stays as it is.
    void ReplaceItem(const KW50::str& oldName, const KW50::str& newName);

    // --- Soldiers, aircraft, vehicles and workshop projects ---
    // Makes a finished vehicle of the type for this base, or, in transfer, orders it with the open
    // delivery. A null type is ignored.
    void AddVehicle(VehicleType* type, bool inTransfer);
    // Takes the vehicle out of its aircraft's bay and the base, and deletes it when asked.
    void RemoveVehicle(Vehicle* vehicle, bool deleteVehicle);
    // Appends the soldier. equip: he arrives from another base (one incoming soldier less) and is
    // equipped from the stores, with the default kit when his loadout cannot be met, then checked for
    // wounds. inTransfer: he is newly hired, at full health, and travels with the open delivery.
    void AddSoldier(Soldier* soldier, bool equip, bool inTransfer);
    // Takes the soldier out of his aircraft's bay, the healing list and the base, his carried equipment
    // back into the stores; deletes him when asked. Null when deleted, else the soldier.
    Soldier* RemoveSoldier(Soldier* soldier, bool deleteSoldier);
    // Soldiers who are here and neither aboard an aircraft nor at half health or below. May be negative.
    int32_t GetAvailableSoldierCount() const;
    // Soldiers of the base who sit in no aircraft.
    int32_t CountUnassignedSoldiers() const;
    // The first aircraft whose GetName is the name, or null; null entries are skipped.
    Airplane* FindAirplane(const KW50::str& airplaneName) const;
    // The same for a list known to hold no null entry.
    Airplane* FindAirplaneUnchecked(const KW50::str& airplaneName) const;
    // The aircraft is lost: out of its flight and off the map. With "airplaneRecovery" it stays, wrecked,
    // and returns to service after "recoverTime" hours; otherwise it is deleted.
    void RemoveAirplane(Airplane* airplane);
    // Takes the first aircraft whose title is the name out of the base and hands it over; null when none.
    Airplane* TakeAirplaneOfType(const KW50::str& typeTitle);
    // Adds a project of the definition with every free technician (at most 99) and returns it.
    ManufactureProject* StartProject(Manufacture* definition);
    // Removes the project of that definition name; its technicians are free again.
    void StopProject(const KW50::str& projectName);
    ManufactureProject* FindProject(const KW50::str& projectName);
    // Vehicles need a free garage place, aircraft a free hangar place; messageLabel names what is missing.
    bool CanStartProject(const Manufacture& definition, KW50::str& messageLabel) const;

    // --- Deliveries and relocations ---
    // The delivery that orders join: the last one while no game time has passed since it was opened,
    // else a new one.
    Transfer& GetOpenTransfer();
    void HireScientist();
    void HireTechnician();
    void OrderAirplane(const KW50::str& typeName);
    int32_t CountIncomingSoldiers() const;
    int32_t CountIncomingScientists() const;
    int32_t CountIncomingTechnicians() const;
    // Vehicles ordered over all deliveries.
    int32_t CountTransferEntries() const;
    // Hours until the soldier's delivery arrives; 0 when he is in none.
    int32_t GetHoursToArrive(const Soldier* soldier) const;
    // Appends a display copy of every ordered aircraft (or vehicle) with its hours to arrive; the caller
    // owns them. Types the campaign does not know are skipped.
    void ListIncomingAirplanes(std::vector<Airplane*>& out) const;
    void ListIncomingVehicles(std::vector<Vehicle*>& out) const;
    // This base's relocation from the source that was opened at this instant, or a new one.
    Relocation& GetRelocationFrom(const KW50::str& sourceBaseName);
    // The destination's open relocation from this base; null when no base has that name.
    Relocation* GetRelocationTo(const KW50::str& destinationName);
    // Send the soldier or vehicle to the destination; nothing happens when there is no such base.
    void RelocateSoldier(const KW50::str& destinationName, Soldier* soldier);
    void RelocateVehicle(const KW50::str& destinationName, Vehicle* vehicle);
    // Sends the aircraft to the destination as a flight; nothing happens when there is no such base.
    void TransferAirplane(Airplane* airplane, const KW50::str& destinationName);

    // --- Time step and the wounded ---
    // One time step of the given game minutes: age, construction, workshop, aircraft service, healing,
    // then the deliveries and relocations that arrive.
    void Update(float minutes);
    // Re-equips a soldier back from a mission (with the default kit and out of the aircraft when below
    // half health) and puts him on the healing list when hurt.
    void CheckWounded(Airplane* airplane, Soldier* soldier);
    // After a ground mission of the aircraft (of the whole base for a base defence): the living are
    // checked for wounds, the fallen are remembered and deleted, the lost vehicles deleted and the others
    // repaired.
    void AfterGroundMission(Airplane* airplane);
    // For each soldier, the days until he is healed, as if he joined the healing list now.
    void GetRecoveryDays(const std::vector<Soldier*>& list, std::vector<int32_t>& days) const;
    // The soldiers of the aircraft stop healing: it takes off.
    void RemoveCrewFromWounded(const Airplane* airplane);
    // Somebody fit is at the base or aboard a craft on the ground, or a vehicle is: a soldier on his way
    // here (newly hired) or aboard a craft in the air cannot defend it.
    bool HasDefenders() const;
    // The name is one of this base's craft, which is in the air.
    bool IsAboardFlyingAirplane(const KW50::str& airplaneName) const;
    // Aboard a craft of this base in the air, or on his way here: not at the base to defend it.
    bool IsAwayFromBase(const Soldier& soldier) const;
    // The hours per percent of health at the slowest healing rate.
    int32_t GetDefaultHealingHours() const;

    // --- Save record ---
    // Writes the base; its soldiers, vehicles and aircraft by id, its buildings whole.
    void Save(SaveFile& file) const;
    // Fills a base made empty for loading. Ids resolve through the registries, which the soldier,
    // vehicle and aircraft records have filled; ids nobody holds, objects another base of the
    // organisation (or this one) lists already, wounded entries and delivery soldiers not of this base,
    // stores items the campaign lacks, buildings of types the organisation lacks and projects it can no
    // longer make (their engineers are freed) are left out with a log line. False, with a log line, for a
    // damaged record: the base then holds nothing it read, and the objects it named stay in the registries
    // for the caller to free.
    bool Load(SaveFile& file);

    // Unique among the organisation's bases: the key by which callers find the base.
    KW50::str name;
    KW50::str regionName;
    // The point on the Earth map.
    KW50::TPoint position;
    // Minutes.
    float age = 0.0f;
    int32_t scientists = 0;
    int32_t scientistsBusy = 0;
    int32_t technicians = 0;
    int32_t techniciansBusy = 0;
    float manufactureEfficiency = 1.0f;
    float researchEfficiency = 1.0f;
    std::vector<Soldier*> soldiers;
    // Totals over the completed buildings.
    int32_t livingSpace = 0;
    int32_t researchSpace = 0;
    int32_t workshopSpace = 0;
    int32_t hangarSpace = 0;
    int32_t garageSpace = 0;
    int32_t medicSpace = 0;
    int32_t alienSpace = 0;
    int32_t storageSpace = 0;
    int32_t medicalBoost = 0;
    int32_t defence = 0;
    int32_t radarStrength = 0;
    int32_t reservedCapacity = 0;
    std::vector<Building*> buildings;
    std::vector<ManufactureProject> projects;
    // Item name -> count. An entry stays once made; its count may reach 0 or, through takes without a
    // check, go below it.
    std::map<KW50::str, int32_t> stores;
    std::shared_ptr<KW50::TTexture> thumbnail;
    std::shared_ptr<KW50::TTexture> thumbnailPictures[kThumbnailPictureCount];
    ThumbnailRefresher* thumbnailRefresher = nullptr;
    std::vector<Airplane*> airplanes;
    std::vector<Vehicle*> vehicles;
    std::vector<WoundedEntry> wounded;
    int32_t incomingSoldiers = 0;
    int32_t incomingVehicles = 0;
    int32_t incomingAirplanes = 0;
    int32_t quantumDecryptors = 0;
    std::vector<Transfer> transfers;
    std::vector<Relocation> relocations;

private:
    bool LoadRecord(SaveFile& file);
    // Equips a soldier who comes to the base from its stores by his loadout, with the default kit when the
    // stores cannot meet it.
    void EquipArrivedSoldier(Soldier& soldier);
    // The step's parts, in their order.
    void AdvanceConstruction(float minutes);
    void AdvanceProjects(float minutes);
    void ServiceAirplanes(float minutes);
    void HealWounded(float minutes);
    void ReceiveDeliveries(float minutes);
    void ReceiveRelocations(float minutes);
};

} // namespace Skarvelans
