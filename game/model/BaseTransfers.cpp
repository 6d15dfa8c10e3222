// What is on its way to a base: deliveries of what was bought or hired, and relocations from other bases.

#include "engine/foundation/Log.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Loadout.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/shell/NotifyBaseEvents.h"
#include "game/shell/QueueMessageBox.h"

#include <algorithm>
#include <cmath>

using KW50::str;

namespace Skarvelans
{

namespace
{

// Deliveries take three days, relocations one. Orders placed while no game time passes share a
// delivery, and relocations from one base in one instant share a relocation: the comparisons are exact.
constexpr float kDeliveryMinutes = Transfer::kOpeningMinutes;
constexpr float kRelocationMinutes = Relocation::kOpeningMinutes;
constexpr float kArrivalMinutesPerHour = 60.0f;
// Ordered and arriving craft and vehicles are finished.
constexpr float kReadyConstructionLeft = 0.0f;
constexpr float kReadyConstructionTotal = 1.0f;
constexpr float kReadyBuildTimeLeft = 0.0f;
constexpr float kReadyBuildTime = 1.0f;

const char kArrivalLine[] = "- %dx %s<br/>";
const char kArrivalTitle[] = "ItemsArrived";
const char kArrivalMessage[] = "ORDERARRIVED";
// Listed in the order of the counts array in ReceiveDeliveries, which pairs the two by index; a
// new kind needs an entry at the same place in both.
const char* const kArrivalLabels[] = {"ItemsArrived.Airplanes", "ItemsArrived.Vehicles",
                                      "ItemsArrived.Soldiers", "ItemsArrived.Scientists",
                                      "ItemsArrived.Technicians"};
// The arrival message restarts time at speed 1.
constexpr bool kArrivalResumesAtSpeed1 = true;

// Rounds up, so a started hour counts as a whole one: 60 minutes give 1, 61 give 2 and half a
// minute still gives 1. Whatever is still on its way thus reports at least 1 hour, and
// GetAvailableSoldierCount can read 0 as not in a delivery.
int32_t HoursFromMinutes(float minutes)
{
    return static_cast<int32_t>(std::ceil(minutes / kArrivalMinutesPerHour));
}

// The organisation's base of that name, or null.
Base* FindBaseNamed(const str& baseName)
{
    const Game* game = GetCurrentGame();
    return game ? game->corporation.FindBase(baseName) : nullptr;
}

KW50::TVec2 MapPoint(const KW50::TPoint& point)
{
    return KW50::TVec2(static_cast<float>(point.x), static_cast<float>(point.y));
}

} // namespace

// Looking at the last entry is enough, because new transfers are appended here and
// ReceiveDeliveries takes the same minutes off each one: once time has passed, no older entry
// still holds the full delivery time. The reference points into the vector, so use it before
// transfers grows or shrinks.
Transfer& Base::GetOpenTransfer()
{
    if (transfers.empty() || transfers.back().minutesLeft != kDeliveryMinutes)
    {
        Transfer& opened = transfers.emplace_back();
        opened.minutesLeft = kDeliveryMinutes;
    }
    return transfers.back();
}

// Only the open transfer's count rises here; the base's own scientists grow when ReceiveDeliveries
// takes that transfer in.
void Base::HireScientist()
{
    ++GetOpenTransfer().scientists;
}

void Base::HireTechnician()
{
    ++GetOpenTransfer().technicians;
}

// The order is kept as a type name and no craft exists yet, so a name the game cannot build shows
// up only on arrival, where it is logged and dropped.
void Base::OrderAirplane(const str& typeName)
{
    GetOpenTransfer().airplaneTypes.push_back(typeName);
}

int32_t Base::CountIncomingSoldiers() const
{
    int32_t count = 0;
    for (const Transfer& transfer : transfers)
        count += static_cast<int32_t>(transfer.soldiers.size());
    return count;
}

int32_t Base::CountIncomingScientists() const
{
    int32_t count = 0;
    for (const Transfer& transfer : transfers)
        count += transfer.scientists;
    return count;
}

int32_t Base::CountIncomingTechnicians() const
{
    int32_t count = 0;
    for (const Transfer& transfer : transfers)
        count += transfer.technicians;
    return count;
}

// Counts ordered vehicles alone, one for each type name held; soldiers, staff and aircraft in the
// same transfers add nothing.
int32_t Base::CountTransferEntries() const
{
    int32_t count = 0;
    for (const Transfer& transfer : transfers)
        count += static_cast<int32_t>(transfer.vehicleTypes.size());
    return count;
}

// Compares pointers, not ids, and searches deliveries only. The 0 at the end means that the
// soldier is in no delivery, so a soldier who is relocating gets 0 too.
int32_t Base::GetHoursToArrive(const Soldier* soldier) const
{
    for (const Transfer& transfer : transfers)
    {
        if (std::find(transfer.soldiers.begin(), transfer.soldiers.end(), soldier) != transfer.soldiers.end())
            return HoursFromMinutes(transfer.minutesLeft);
    }
    return 0;
}

// Each call makes new craft from the stored names, with null in place of the base, and appends
// them to out without clearing it. The order itself stays in transfers, and none of these objects
// joins the base's airplanes.
void Base::ListIncomingAirplanes(std::vector<Airplane*>& out) const
{
    Game* game = GetCurrentGame();
    if (!game)
        return;
    for (const Transfer& transfer : transfers)
    {
        for (const str& typeName : transfer.airplaneTypes)
        {
            Airplane* airplane =
                game->CreateAirplane(typeName, nullptr, kReadyConstructionLeft, kReadyConstructionTotal);
            if (!airplane)
                continue;
            airplane->hoursToArrive = HoursFromMinutes(transfer.minutesLeft);
            out.push_back(airplane);
        }
    }
}

void Base::ListIncomingVehicles(std::vector<Vehicle*>& out) const
{
    Game* game = GetCurrentGame();
    if (!game)
        return;
    for (const Transfer& transfer : transfers)
    {
        for (const str& typeName : transfer.vehicleTypes)
        {
            Vehicle* vehicle = game->CreateVehicle(typeName, nullptr, kReadyBuildTimeLeft, kReadyBuildTime);
            if (!vehicle)
                continue;
            vehicle->hoursToArrive = HoursFromMinutes(transfer.minutesLeft);
            out.push_back(vehicle);
        }
    }
}

// Searches the whole list, not just the last entry, because several source bases can send
// something in the same instant: A, B, then A again gives two relocations, not three. The
// reference is good only until relocations next changes.
Relocation& Base::GetRelocationFrom(const str& sourceBaseName)
{
    for (Relocation& relocation : relocations)
    {
        if (relocation.sourceBaseName == sourceBaseName && relocation.minutesLeft == kRelocationMinutes)
            return relocation;
    }
    Relocation& opened = relocations.emplace_back();
    opened.minutesLeft = kRelocationMinutes;
    opened.sourceBaseName = sourceBaseName;
    return opened;
}

// Called on the sending base: the relocation is stored at the destination, filed under this base's
// name. The pointer leads into the destination's vector and goes stale when that vector changes.
Relocation* Base::GetRelocationTo(const str& destinationName)
{
    Base* destination = FindBaseNamed(destinationName);
    return destination ? &destination->GetRelocationFrom(name) : nullptr;
}

// The destination stores only the id, inside the relocation opened under this base's name. The
// soldier object is still written to after RemoveSoldier, so the call with false has to leave it
// alive.
void Base::RelocateSoldier(const str& destinationName, Soldier* soldier)
{
    Base* destination = soldier ? FindBaseNamed(destinationName) : nullptr;
    if (!destination)
        return;
    destination->GetRelocationFrom(name).soldierIds.push_back(soldier->id);
    RemoveSoldier(soldier, false);
    // A craft name left over from here would make GetAvailableSoldierCount and
    // CountUnassignedSoldiers treat him as assigned to an aircraft.
    soldier->aircraftName = str();
    // Taken back by AddSoldier when it is called with equip set; the two must stay paired or the
    // available count drifts.
    ++destination->incomingSoldiers;
}

void Base::RelocateVehicle(const str& destinationName, Vehicle* vehicle)
{
    Base* destination = vehicle ? FindBaseNamed(destinationName) : nullptr;
    if (!destination)
        return;
    destination->GetRelocationFrom(name).vehicleIds.push_back(vehicle->id);
    RemoveVehicle(vehicle, false);
    vehicle->aircraftName = str();
    ++destination->incomingVehicles;
}

void Base::TransferAirplane(Airplane* airplane, const str& destinationName)
{
    Game* game = GetCurrentGame();
    Base* destination = airplane ? FindBaseNamed(destinationName) : nullptr;
    if (!game || !destination)
        return;
    // The craft leaves this base's list at once but is not put into the destination's here; until
    // then only incomingAirplanes there accounts for it.
    std::erase(airplanes, airplane);
    // The craft flies alone and belongs to its new base from now on: its troops stay here, unassigned.
    airplane->UnloadAll();
    airplane->SetName(destination->name);
    FlightControl& flights = game->flightControl;
    flights.AddMissionFlight(MapPoint(position), airplane, &game->corporation);
    // Altitude 0: a craft that can land comes down at the base; one that cannot flies at cruising height.
    flights.FlyTo(airplane, MapPoint(destination->position), 0.0f);
    // Set after the flight calls, so that this is the status that stands when the method returns.
    airplane->status = Airplane::kTransferring;
    ++destination->incomingAirplanes;
}

// Takes the elapsed minutes off each transfer and turns those that reach 0 or less into units and
// staff of this base. Time beyond the arrival is not carried over: 30 minutes left and 60 elapsed
// simply means arrived.
void Base::ReceiveDeliveries(float minutes)
{
    Game* game = GetCurrentGame();
    str arrivalText;
    // The index moves on only past a transfer that stays. After an erase the next transfer slides
    // into the same index, and stepping on would skip its countdown for this call.
    for (size_t index = 0; index < transfers.size();)
    {
        transfers[index].minutesLeft -= minutes;
        if (transfers[index].minutesLeft > 0.0f)
        {
            ++index;
            continue;
        }
        // Moved out before the erase, so that the lists read below belong to this local and no
        // longer depend on the vector.
        const Transfer delivery = std::move(transfers[index]);
        transfers.erase(transfers.begin() + static_cast<std::ptrdiff_t>(index));

        int32_t vehiclesArrived = 0;
        int32_t airplanesArrived = 0;
        for (const str& typeName : delivery.vehicleTypes)
        {
            Vehicle* vehicle =
                game ? game->CreateVehicle(typeName, this, kReadyBuildTimeLeft, kReadyBuildTime) : nullptr;
            // The transfer is already erased at this point, so a type that cannot be made is lost
            // after the log line and is not tried again.
            if (!vehicle)
            {
                KW50::LogWrite(
                    str::Format("Base %s: no vehicle type %s, not delivered", name.CStr(), typeName.CStr()));
                continue;
            }
            vehicles.push_back(vehicle);
            ++vehiclesArrived;
        }
        for (const str& typeName : delivery.airplaneTypes)
        {
            Airplane* airplane =
                game ? game->CreateAirplane(typeName, this, kReadyConstructionLeft, kReadyConstructionTotal)
                     : nullptr;
            if (!airplane)
            {
                KW50::LogWrite(
                    str::Format("Base %s: no aircraft type %s, not delivered", name.CStr(), typeName.CStr()));
                continue;
            }
            airplane->SetName(name);
            airplanes.push_back(airplane);
            ++airplanesArrived;
        }
        // These soldiers are already in the base's soldiers, since AddSoldier put them there when
        // it filed them in the transfer. They are only equipped here; adding them again would list
        // them twice.
        for (Soldier* soldier : delivery.soldiers)
        {
            // The first loadout's name has to be set before EquipArrivedSoldier, which begins by
            // applying the loadout.
            if (game && !game->corporation.loadouts.empty())
                soldier->SetLoadoutName(game->corporation.loadouts.front().name);
            EquipArrivedSoldier(*soldier);
        }
        scientists += delivery.scientists;
        technicians += delivery.technicians;

        // Aircraft and vehicles are counted as made, not as ordered: with 3 ordered and one type
        // unknown, the message says 2. A count of 0 gets no line.
        const int32_t counts[] = {airplanesArrived, vehiclesArrived,
                                  static_cast<int32_t>(delivery.soldiers.size()), delivery.scientists,
                                  delivery.technicians};
        for (size_t line = 0; line < std::size(counts); ++line)
        {
            if (counts[line] > 0)
                arrivalText +=
                    str::Format(kArrivalLine, counts[line], FormatLocalizedText(kArrivalLabels[line]).CStr());
        }
    }
    // Transfers that arrive in the same call share one message, and a call in which nothing
    // arrived queues none.
    if (arrivalText.IsNotEmpty())
        QueueMessageList(kArrivalResumesAtSpeed1, FormatLocalizedText(kArrivalTitle),
                         FormatLocalizedText(kArrivalMessage, name), arrivalText, name);
}

// Counts down like ReceiveDeliveries but creates and equips nothing itself: the ids and items are
// copied into a record and handed to NotifyTransportArrived, once for each finished relocation.
void Base::ReceiveRelocations(float minutes)
{
    for (size_t index = 0; index < relocations.size();)
    {
        Relocation& relocation = relocations[index];
        relocation.minutesLeft -= minutes;
        if (relocation.minutesLeft > 0.0f)
        {
            ++index;
            continue;
        }
        GameShell::TransportRecord record;
        record.baseName = name;
        record.items = relocation.items;
        record.soldierIds = relocation.soldierIds;
        record.vehicleIds = relocation.vehicleIds;
        NotifyTransportArrived(record);
        relocations.erase(relocations.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

} // namespace Skarvelans
