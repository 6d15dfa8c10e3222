#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Skarvelans
{

class Airplane;
class Item;
class Vehicle;
class VehicleType;

// One of the organisation's bases. For now it carries what the campaign's script functions change: its
// aircraft, its vehicles and how many of each item its stores hold. The base owns the aircraft and
// vehicles in its lists.
class Base
{
public:
    explicit Base(const KW50::str& baseName = KW50::str());
    // Deletes the aircraft and vehicles still listed.
    ~Base();
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;

    // Adds (a count above 0) or takes (below 0) stock of an item; a null item is ignored. An entry that
    // falls to 0 leaves the stores.
    void ReceiveItem(const Item* item, int32_t count);
    // The stock of an item name; 0 when the stores have none.
    int32_t GetItemCount(const KW50::str& itemName) const;
    // Makes a finished vehicle of the type for this base, or, in transfer, notes the type as on its way.
    // A null type is ignored.
    void AddVehicle(VehicleType* type, bool inTransfer);
    // The stock held under the old item name moves to the new name.
    void ReplaceItem(const KW50::str& oldName, const KW50::str& newName);

    // Unique among the organisation's bases: the key by which callers find the base.
    KW50::str name;
    std::vector<Airplane*> airplanes;
    std::vector<Vehicle*> vehicles;
    // The names of the vehicle types on their way to the base.
    std::vector<KW50::str> incomingVehicleTypes;
    // Item name -> count.
    std::map<KW50::str, int32_t> stores;
};

} // namespace Skarvelans
