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
class Equipable;
class Item;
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

    explicit Base(const KW50::str& baseName = KW50::str());
    // Deletes the soldiers, aircraft and vehicles still listed.
    ~Base();
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;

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

    // Makes a finished vehicle of the type for this base, or, in transfer, notes the type as on its way.
    // A null type is ignored.
    void AddVehicle(VehicleType* type, bool inTransfer);
    // Takes the vehicle out of its aircraft's bay and the base, and deletes it when asked.
    void RemoveVehicle(Vehicle* vehicle, bool deleteVehicle);
    // Takes the soldier out of his aircraft's bay, the healing list and the base, his carried equipment
    // back into the stores; deletes him when asked. Null when deleted, else the soldier.
    Soldier* RemoveSoldier(Soldier* soldier, bool deleteSoldier);
    // The aircraft whose GetName is the name, or null.
    Airplane* FindAirplane(const KW50::str& airplaneName) const;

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
    // The names of the vehicle types on their way to the base.
    std::vector<KW50::str> incomingVehicleTypes;
};

} // namespace Skarvelans
