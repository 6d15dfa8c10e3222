// The troop bay of an aircraft: soldiers in single cells, vehicles over rectangles, and the seat numbers
// that order the squad.

#include "game/model/Airplane.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"

#include <algorithm>
#include <climits>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// Cells are half-open ranges, so rectangles that merely touch do not overlap: an entry at x 2 with
// w 2 covers columns 2 and 3, and a rectangle starting at x 4 is clear of it.
bool Overlaps(const BoardingEntry& entry, int32_t x, int32_t y, int32_t w, int32_t h)
{
    return x < entry.x + entry.w && entry.x < x + w && y < entry.y + entry.h && entry.y < y + h;
}

// A vehicle is charged against the same seat count as the soldiers, whatever area it covers in the
// bay.
int32_t SeatCost(const Vehicle& vehicle)
{
    return vehicle.type.boardingSpace;
}

} // namespace

// The width comes first and the height last here, in CanPlace and in CountSoldiersIn, while the
// entry queries take x, y, w, h. In a bay 4 wide, w 2 fits at x 2 (2 + 2 = 4) but not at x 3.
bool Airplane::InBounds(int32_t w, int32_t x, int32_t y, int32_t h) const
{
    return x >= 0 && y >= 0 && x + w <= bayWidth && y + h <= bayHeight;
}

bool Airplane::CanPlace(int32_t w, int32_t x, int32_t y, int32_t h) const
{
    if (!InBounds(w, x, y, h))
        return false;
    return std::none_of(bay.begin(), bay.end(),
                        [&](const BoardingEntry& entry) { return Overlaps(entry, x, y, w, h); });
}

int32_t Airplane::CountSoldiersIn(int32_t w, int32_t x, int32_t y, int32_t h) const
{
    if (!InBounds(w, x, y, h))
        return -1;
    int32_t soldiers = 0;
    for (const BoardingEntry& entry : bay)
    {
        if (!Overlaps(entry, x, y, w, h))
            continue;
        // One vehicle rules the whole place out, however many soldiers were counted before it,
        // since AddVehicle may displace soldiers but not vehicles.
        if (entry.vehicle)
            return -1;
        ++soldiers;
    }
    return soldiers;
}

// The entries are returned as copies, so a caller may take soldiers out of the bay while walking
// the result.
std::vector<BoardingEntry> Airplane::SoldierEntriesIn(int32_t x, int32_t y, int32_t w, int32_t h) const
{
    std::vector<BoardingEntry> entries;
    if (!InBounds(w, x, y, h))
        return entries;
    for (const BoardingEntry& entry : bay)
        if (entry.soldier && Overlaps(entry, x, y, w, h))
            entries.push_back(entry);
    return entries;
}

// Matches an entry's top-left cell alone; the other cells under a vehicle give false. On false
// both out parameters keep what the caller had in them.
bool Airplane::EntryAt(int32_t x, int32_t y, Soldier*& soldier, Vehicle*& vehicle) const
{
    for (const BoardingEntry& entry : bay)
        if (entry.x == x && entry.y == y)
        {
            soldier = entry.soldier;
            vehicle = entry.vehicle;
            return true;
        }
    return false;
}

void Airplane::GetEntry(int32_t index, Soldier*& soldier, Vehicle*& vehicle) const
{
    soldier = nullptr;
    vehicle = nullptr;
    if (index < 0 || index >= static_cast<int32_t>(bay.size()))
        return;
    soldier = bay[static_cast<size_t>(index)].soldier;
    vehicle = bay[static_cast<size_t>(index)].vehicle;
}

// The null test matters because vehicle entries hold a null soldier: without it, a null argument
// would match the first vehicle.
int32_t Airplane::FindSoldierEntry(const Soldier* soldier) const
{
    for (size_t index = 0; index < bay.size(); ++index)
        if (soldier && bay[index].soldier == soldier)
            return static_cast<int32_t>(index);
    return -1;
}

int32_t Airplane::FindVehicleEntry(const Vehicle* vehicle) const
{
    for (size_t index = 0; index < bay.size(); ++index)
        if (vehicle && bay[index].vehicle == vehicle)
            return static_cast<int32_t>(index);
    return -1;
}

// Soldiers and vehicles are numbered apart, so a soldier and a vehicle may both hold seat 0. A
// negative number means none yet. With soldiers in seats 0 and 2, the next one gets 1; when every
// number below soldierSeats is taken, the occupant stays without one.
void Airplane::AssignSeats()
{
    for (const BoardingEntry& entry : bay)
    {
        int32_t* seat = entry.soldier ? &entry.soldier->squadNumber : &entry.vehicle->squadNumber;
        if (*seat >= 0)
            continue;
        for (int32_t k = 0; k < soldierSeats; ++k)
        {
            const bool taken = entry.soldier ? SoldierInSeat(k) != nullptr : VehicleInSeat(k) != nullptr;
            if (taken)
                continue;
            if (entry.soldier)
                entry.soldier->SetSquadNumber(k);
            else
                entry.vehicle->SetSquadNumber(k);
            break;
        }
    }
}

bool Airplane::AddSoldier(Soldier* soldier)
{
    if (!soldier || seatsUsed >= soldierSeats)
        return false;
    for (int32_t x = 0; x < bayWidth; ++x)
        for (int32_t y = 0; y < bayHeight; ++y)
        {
            if (!CanPlace(1, x, y, 1))
                continue;
            ++seatsUsed;
            // Going in before the first vehicle keeps the soldiers' entries ahead of the
            // vehicles'; with no vehicle aboard this is the end of the list.
            const auto firstVehicle = std::find_if(bay.begin(), bay.end(),
                                                   [](const BoardingEntry& entry) { return entry.vehicle; });
            bay.insert(firstVehicle, BoardingEntry{soldier, nullptr, x, y, 1, 1});
            AssignSeats();
            return true;
        }
    return false;
}

// RemoveSoldier leaves the squad number alone, so a displaced soldier who is seated again comes
// back with the number he had.
std::vector<Soldier*> Airplane::TakeOutSoldiersIn(int32_t x, int32_t y, int32_t w, int32_t h)
{
    std::vector<Soldier*> displaced;
    for (const BoardingEntry& entry : SoldierEntriesIn(x, y, w, h))
    {
        RemoveSoldier(entry.soldier);
        displaced.push_back(entry.soldier);
    }
    return displaced;
}

bool Airplane::AddVehicle(Vehicle* vehicle)
{
    if (!vehicle)
        return false;
    const int32_t w = vehicle->type.boardingWidth;
    const int32_t h = vehicle->type.boardingHeight;
    const int32_t cost = SeatCost(*vehicle);
    // The soldiers about to be displaced are still counted in seatsUsed, so their seats stay
    // reserved and only a lack of cells can keep them from being seated again.
    if (vehiclesAboard >= vehicleSlots || soldierSeats < seatsUsed + cost)
        return false;
    int32_t placeX = -1, placeY = -1;
    for (int32_t y = 0; y < bayHeight && placeX < 0; ++y)
        for (int32_t x = 0; x < bayWidth && placeX < 0; ++x)
            if (CanPlace(w, x, y, h))
            {
                placeX = x;
                placeY = y;
            }
    if (placeX < 0)
    {
        // No free place: the one that displaces the fewest soldiers.
        int32_t fewest = INT_MAX;
        for (int32_t y = 0; y < bayHeight; ++y)
            for (int32_t x = 0; x < bayWidth; ++x)
            {
                const int32_t count = CountSoldiersIn(w, x, y, h);
                // A count of -1 marks an unusable place. The strict comparison keeps the first of
                // equals: with counts 3, 2, 2 the second place wins.
                if (count >= 0 && count < fewest)
                {
                    fewest = count;
                    placeX = x;
                    placeY = y;
                }
            }
        if (placeX < 0)
            return false;
    }
    const std::vector<Soldier*> displaced = TakeOutSoldiersIn(placeX, placeY, w, h);
    seatsUsed += cost;
    ++vehiclesAboard;
    // The vehicle must be in the bay before the displaced soldiers are added, or AddSoldier would
    // see its cells as free.
    bay.push_back(BoardingEntry{nullptr, vehicle, placeX, placeY, w, h});
    AssignSeats();
    for (Soldier* soldier : displaced)
        AddSoldier(soldier);
    return true;
}

void Airplane::RemoveSoldier(Soldier* soldier)
{
    // A soldier who is not aboard leaves the counts alone.
    const int32_t index = FindSoldierEntry(soldier);
    // A null soldier ends here too, as the search gives -1 for null.
    if (index < 0)
        return;
    --seatsUsed;
    bay.erase(bay.begin() + index);
    AssignSeats();
}

void Airplane::RemoveVehicle(Vehicle* vehicle)
{
    const int32_t index = FindVehicleEntry(vehicle);
    if (index < 0)
        return;
    // The index test above also guards this dereference against a null vehicle.
    seatsUsed -= SeatCost(*vehicle);
    --vehiclesAboard;
    bay.erase(bay.begin() + index);
    AssignSeats();
}

void Airplane::UnloadAll()
{
    while (!bay.empty())
    {
        // A copy, because the removal below erases this very entry. Going through the Remove
        // methods keeps seatsUsed and vehiclesAboard in step, and each pass shortens the bay by
        // one, which ends the loop.
        const BoardingEntry entry = bay.front();
        if (entry.soldier)
        {
            entry.soldier->aircraftName = str();
            RemoveSoldier(entry.soldier);
        }
        else
        {
            entry.vehicle->aircraftName = str();
            RemoveVehicle(entry.vehicle);
        }
    }
}

// The soldier's own cell counts as occupied in the check. Without the check nothing is tested, so
// the caller answers for the cell being free and inside the bay.
void Airplane::MoveSoldier(Soldier* soldier, int32_t x, int32_t y, bool check)
{
    const int32_t index = FindSoldierEntry(soldier);
    if (index < 0 || (check && !CanPlace(1, x, y, 1)))
        return;
    bay[static_cast<size_t>(index)].x = x;
    bay[static_cast<size_t>(index)].y = y;
}

void Airplane::MoveVehicle(Vehicle* vehicle, int32_t x, int32_t y, bool check)
{
    const int32_t index = FindVehicleEntry(vehicle);
    if (index < 0)
        return;
    BoardingEntry& entry = bay[static_cast<size_t>(index)];
    // The vehicle's own place counts as taken.
    if (check && !CanPlace(entry.w, x, y, entry.h))
        return;
    entry.x = x;
    entry.y = y;
}

void Airplane::PlaceVehicleAt(Vehicle* vehicle, int32_t x, int32_t y)
{
    if (FindVehicleEntry(vehicle) < 0)
        return;
    const int32_t w = vehicle->type.boardingWidth;
    const int32_t h = vehicle->type.boardingHeight;
    for (int32_t i = 0; i < h; ++i)
        for (int32_t j = 0; j < w; ++j)
        {
            Soldier* soldier = nullptr;
            Vehicle* other = nullptr;
            if (EntryAt(x + j, y + i, soldier, other) && other && other != vehicle)
                return;
        }
    const std::vector<Soldier*> displaced = TakeOutSoldiersIn(x, y, w, h);
    // Looked up again, since taking soldiers out shifts the vehicles' entries towards the front.
    BoardingEntry& entry = bay[static_cast<size_t>(FindVehicleEntry(vehicle))];
    entry.x = x;
    entry.y = y;
    // Seating comes after the move, so that the vehicle's old cells are free and its new ones
    // taken. AddSoldier inserts into the bay, which can invalidate the entry reference, so it must
    // not be used from here on.
    for (Soldier* soldier : displaced)
        AddSoldier(soldier);
}

// Looks at cells alone; AddSoldier also needs a free seat.
bool Airplane::HasFreeCell() const
{
    for (int32_t x = 0; x < bayWidth; ++x)
        for (int32_t y = 0; y < bayHeight; ++y)
            if (CanPlace(1, x, y, 1))
                return true;
    return false;
}

bool Airplane::CanAddVehicle(const Vehicle* vehicle) const
{
    if (!vehicle || vehiclesAboard >= vehicleSlots || seatsUsed + SeatCost(*vehicle) > soldierSeats)
        return false;
    int32_t freeCells = 0;
    for (int32_t x = 0; x < bayWidth; ++x)
        for (int32_t y = 0; y < bayHeight; ++y)
            if (CanPlace(1, x, y, 1))
                ++freeCells;
    // The free cells need not lie together, because AddVehicle can displace soldiers. A 2 by 3
    // vehicle needs 6: with 7 free, a place over 2 soldiers and 4 free cells leaves 3 cells for
    // those 2. Whether the rectangle fits anywhere is not tested here.
    return freeCells >= vehicle->type.boardingWidth * vehicle->type.boardingHeight;
}

// (0, 0) is also a real cell, so the result means something only for a soldier known to be aboard.
TPoint Airplane::GetSoldierCell(const Soldier* soldier) const
{
    const int32_t index = FindSoldierEntry(soldier);
    if (index < 0)
        return TPoint(0, 0);
    return TPoint(bay[static_cast<size_t>(index)].x, bay[static_cast<size_t>(index)].y);
}

TPoint Airplane::GetVehicleCell(const Vehicle* vehicle) const
{
    const int32_t index = FindVehicleEntry(vehicle);
    if (index < 0)
        return TPoint(0, 0);
    return TPoint(bay[static_cast<size_t>(index)].x, bay[static_cast<size_t>(index)].y);
}

// Searches by squad number, not by position in the bay. AssignSeats relies on null to mean that
// the number is free among the soldiers.
Soldier* Airplane::SoldierInSeat(int32_t seat) const
{
    for (const BoardingEntry& entry : bay)
        if (entry.soldier && entry.soldier->squadNumber == seat)
            return entry.soldier;
    return nullptr;
}

Vehicle* Airplane::VehicleInSeat(int32_t seat) const
{
    for (const BoardingEntry& entry : bay)
        if (entry.vehicle && entry.vehicle->squadNumber == seat)
            return entry.vehicle;
    return nullptr;
}

// Adds up seats, not vehicles: two vehicles costing 4 and 2 give 6, where VehicleEntryCount gives
// 2.
int32_t Airplane::VehicleSeatTotal() const
{
    int32_t total = 0;
    for (const BoardingEntry& entry : bay)
        if (entry.vehicle)
            total += SeatCost(*entry.vehicle);
    return total;
}

int32_t Airplane::VehicleEntryCount() const
{
    return static_cast<int32_t>(
        std::count_if(bay.begin(), bay.end(), [](const BoardingEntry& entry) { return entry.vehicle; }));
}

int32_t Airplane::SoldierEntryCount() const
{
    return static_cast<int32_t>(
        std::count_if(bay.begin(), bay.end(), [](const BoardingEntry& entry) { return entry.soldier; }));
}

} // namespace Skarvelans
