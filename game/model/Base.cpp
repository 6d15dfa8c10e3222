/*
 * Covers a base's life from founding to loss, together with moving soldiers and vehicles in and
 * out of it. The base holds raw owning pointers, while aircraft, soldiers and vehicles refer to
 * each other and to their base by name, so a removal first undoes those links and deletes last.
 * Losing a base runs in a fixed order: craft in flight are rehoused or destroyed, the map marker
 * is queued for removal, then the remaining contents are deleted. Lists are emptied or copied
 * before objects are destroyed, because destruction and removal can reach back into them.
 */
#include "game/model/Base.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatform.h"
#include "engine/ui/TWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/geoscape/BaseDisplay.h"
#include "game/model/Airplane.h"
#include "game/model/Building.h"
#include "game/model/BuildingTech.h"
#include "game/model/EarthViewLink.h"
#include "game/model/Soldier.h"
#include "game/model/ThumbnailRefresher.h"
#include "game/model/Vehicle.h"
#include "game/model/VehicleType.h"
#include "game/shell/GameShell.h"

#include <algorithm>
#include <limits>

namespace Skarvelans
{

namespace
{

// The construction values of a vehicle that is ready at once: no build time left, the whole build done.
constexpr float kFinishedBuildTimeLeft = 0.0f;
constexpr float kFinishedBuildTime = 1.0f;

// Used for both x and y. Cells count from 0, so this is the third column and the third row of the
// grid.
constexpr int32_t kCommandCenterCell = 2;
constexpr const char* kCommandCenterTypeName = "CommandCenter";
// A dropship needs room for itself and the hangar places its size takes.
constexpr int32_t kDropshipHangarPlaces = 3;
constexpr int32_t kAircraftHangarPlaces = 1;
constexpr const char* kEarthViewName = "earthview";

// The square root is left out because the result is used just to compare distances, and squares
// keep the same order. From (10, 10) to (13, 14) this gives 9 + 16 = 25.
float SquaredDistance(const KW50::TVec2& a, const KW50::TPoint& b)
{
    const float dx = a.x - static_cast<float>(b.x);
    const float dy = a.y - static_cast<float>(b.y);
    return dx * dx + dy * dy;
}

} // namespace

Base::Base(const KW50::str& baseName) : name(baseName)
{
    LoadThumbnailPieces();
}

Base::Base(const KW50::TPoint& mapPosition, const KW50::str& baseName, const KW50::str& region)
    : name(baseName), regionName(region), position(mapPosition)
{
    // Must come before the building is placed, since PlaceBuilding ends by redrawing the thumbnail
    // with these pieces.
    LoadThumbnailPieces();
    thumbnailRefresher = ThumbnailRefresher::Start(name);
    const Game* game = GetCurrentGame();
    const BuildingTech* type = nullptr;
    if (game)
    {
        // The game's own answer is tried first; the fixed type name is looked up among the
        // available types when that gives null.
        type = game->FindCommandCenterType();
        if (!type)
            type = FindBuildingTech(kCommandCenterTypeName, game->corporation.availableBuildingTypes);
    }
    // Reached with a null type both when there is no current game and when neither lookup
    // succeeds. The base stays usable but has an empty building list.
    if (!type)
    {
        LogWrite(KW50::str::Format("Base %s: no command centre type, the base has no building", name.CStr()));
        return;
    }
    // The last argument waives the cost, so founding does not touch the funds here.
    PlaceBuilding(*type, kCommandCenterCell, kCommandCenterCell, 0, true);
}

Base::~Base()
{
    RemoveBaseMarker(*this);
    // Kept although the loss and the emptying leave the lists empty first: a base deleted otherwise still
    // owns what it lists. The aircraft go first, out of the list: a craft's destruction still reaches its
    // troops here.
    const std::vector<Airplane*> ownAirplanes = std::move(airplanes);
    airplanes.clear();
    for (Airplane* airplane : ownAirplanes)
        delete airplane;
    for (Soldier* soldier : soldiers)
        delete soldier;
    for (Vehicle* vehicle : vehicles)
        delete vehicle;
    for (Building* building : buildings)
        delete building;
}

void Base::Empty()
{
    // Each list is moved to a local and cleared before its objects are deleted, so a destructor
    // that looks at the base finds an empty list and not pointers to objects already gone.
    // Aircraft go first, while the soldiers and vehicles they may carry still exist.
    const std::vector<Airplane*> ownAirplanes = std::move(airplanes);
    airplanes.clear();
    for (Airplane* airplane : ownAirplanes)
        delete airplane;
    const std::vector<Vehicle*> ownVehicles = std::move(vehicles);
    vehicles.clear();
    for (Vehicle* vehicle : ownVehicles)
        delete vehicle;
    const std::vector<Soldier*> ownSoldiers = std::move(soldiers);
    soldiers.clear();
    for (Soldier* soldier : ownSoldiers)
        delete soldier;
    const std::vector<Building*> ownBuildings = std::move(buildings);
    buildings.clear();
    for (Building* building : ownBuildings)
        delete building;
}

void Base::Dismantle()
{
    Game* game = GetCurrentGame();
    if (game)
    {
        FlightControl& flights = game->flightControl;
        // A copy, because the loop erases craft from the base's own list as it goes.
        const std::vector<Airplane*> ownAirplanes = airplanes;
        for (Airplane* airplane : ownAirplanes)
        {
            // Craft without a flight are left in the list and deleted by Empty at the end.
            if (!flights.HasFlight(airplane))
                continue;
            // Copies: the moves change the bay.
            std::vector<Soldier*> troops;
            std::vector<Vehicle*> cargo;
            for (const BoardingEntry& entry : airplane->bay)
            {
                if (entry.soldier)
                    troops.push_back(entry.soldier);
                if (entry.vehicle)
                    cargo.push_back(entry.vehicle);
            }
            // A craft with soldier seats asks for 3 places, one without for 1. A base with 2 free
            // places can therefore take an interceptor but not a dropship.
            const int32_t hangarNeeded =
                airplane->soldierSeats != 0 ? kDropshipHangarPlaces : kAircraftHangarPlaces;
            Base* nearest = nullptr;
            float nearestDistance = std::numeric_limits<float>::max();
            for (Base* other : game->corporation.bases)
            {
                // Hangar, living and garage space must all suffice in the same base, so a craft is
                // never separated from its troops or cargo. The lists of a chosen base grow before
                // the next craft is considered.
                if (!other || other == this || other->GetFreeHangarSpace() < hangarNeeded ||
                    other->GetFreeLivingSpace() < static_cast<int32_t>(troops.size()) ||
                    other->GetFreeGarageSpace() < static_cast<int32_t>(cargo.size()))
                    continue;
                const float distance = SquaredDistance(airplane->position, other->position);
                // The strict comparison lets the earlier base in the list win a tie.
                if (distance < nearestDistance)
                {
                    nearest = other;
                    nearestDistance = distance;
                }
            }
            if (nearest)
            {
                for (Soldier* soldier : troops)
                {
                    // The soldier moves between the lists without RemoveSoldier, which would take
                    // him out of the craft and return his equipment to this base. He stays aboard.
                    std::erase(soldiers, soldier);
                    nearest->soldiers.push_back(soldier);
                }
                for (Vehicle* vehicle : cargo)
                {
                    std::erase(vehicles, vehicle);
                    nearest->vehicles.push_back(vehicle);
                }
                // The home base is kept as a name and the flight has its own home point, so both
                // have to change together.
                airplane->homeBase = nearest->name;
                nearest->airplanes.push_back(airplane);
                flights.SetHomePoint(airplane, KW50::TVec2(static_cast<float>(nearest->position.x),
                                                           static_cast<float>(nearest->position.y)));
                // This hands over ownership: a craft still listed here would be deleted by Empty
                // although the new base now lists it.
                std::erase(airplanes, airplane);
                continue;
            }
            // No base has room, so the craft is lost with those aboard. They go first, because
            // RemoveSoldier and RemoveVehicle look the craft up in this base's list and take them
            // out of its bay; the craft must still be listed and alive.
            for (Soldier* soldier : troops)
                RemoveSoldier(soldier, true);
            for (Vehicle* vehicle : cargo)
                RemoveVehicle(vehicle, true);
            // The flight is dropped before the craft is deleted, so flight control keeps no
            // pointer to it.
            flights.RemoveAirplane(airplane);
            std::erase(airplanes, airplane);
            delete airplane;
        }
    }
    QueueMarkerRemoval();
    Empty();
}

void Base::QueueMarkerRemoval() const
{
    // Each lookup passes a null on to the next, so without a platform, window manager, screen
    // window or Earth view no marker is found and nothing is queued.
    KW50::TPlatform* platform = KW50::TPlatform::Get();
    KW50::TWindowManager* manager = platform ? platform->GetWindowManager() : nullptr;
    KW50::TWindow* root = manager ? manager->GetScreenWindow() : nullptr;
    KW50::TWindow* earthView =
        root ? root->FindChild(kEarthViewName, KW50::TWindow::kUnlimitedDepth) : nullptr;
    KW50::TWindow* window =
        earthView ? earthView->FindChild(BaseDisplay::NameFor(name), KW50::TWindow::kUnlimitedDepth)
                  : nullptr;
    // Only a marker that takes itself off the list when destroyed may wait on it: the Earth view can close
    // before the list is served.
    if (BaseDisplay* marker = CastToBaseDisplay(window))
        GetGameShell().deferredDeletes.push_back(marker);
}

void Base::AddVehicle(VehicleType* type, bool inTransfer)
{
    if (!type)
        return;
    if (inTransfer)
    {
        // An order stores just the type's name; no vehicle object is made here.
        GetOpenTransfer().vehicleTypes.push_back(type->name);
        return;
    }
    // The base owns the new vehicle through this list.
    vehicles.push_back(new Vehicle(*type, this, kFinishedBuildTimeLeft, kFinishedBuildTime));
}

Airplane* Base::FindAirplane(const KW50::str& airplaneName) const
{
    // The null test comes before GetName in the lambda, so empty entries are passed over. With
    // equal names the first craft is returned.
    const auto found = std::find_if(airplanes.begin(), airplanes.end(),
                                    [&](const Airplane* airplane)
                                    { return airplane && airplane->GetName() == airplaneName; });
    return found == airplanes.end() ? nullptr : *found;
}

Airplane* Base::FindAirplaneUnchecked(const KW50::str& airplaneName) const
{
    const auto found =
        std::find_if(airplanes.begin(), airplanes.end(),
                     [&](const Airplane* airplane) { return airplane->GetName() == airplaneName; });
    return found == airplanes.end() ? nullptr : *found;
}

Soldier* Base::RemoveSoldier(Soldier* soldier, bool deleteSoldier)
{
    if (!soldier)
        return nullptr;
    // Done while the aircraft name is still set, as it is the key to the bay he sits in. A name
    // that matches no craft of this base is ignored.
    if (soldier->aircraftName.IsNotEmpty())
        if (Airplane* airplane = FindAirplane(soldier->aircraftName))
            airplane->RemoveSoldier(soldier);
    // Healing entries hold the bare pointer, so they must go before the soldier can be deleted.
    wounded.erase(std::remove_if(wounded.begin(), wounded.end(),
                                 [&](const WoundedEntry& entry) { return entry.soldier == soldier; }),
                  wounded.end());
    soldier->ClearTemplateEquipment();
    soldier->ReturnEquipmentToBase(this);
    soldiers.erase(std::remove(soldiers.begin(), soldiers.end(), soldier), soldiers.end());
    // A hired soldier who leaves before his delivery arrives does not arrive with it.
    for (Transfer& transfer : transfers)
        std::erase(transfer.soldiers, soldier);
    // When he is kept, the caller receives a soldier this base no longer lists and takes over
    // responsibility for him.
    if (!deleteSoldier)
        return soldier;
    delete soldier;
    return nullptr;
}

void Base::RemoveVehicle(Vehicle* vehicle, bool deleteVehicle)
{
    if (!vehicle)
        return;
    if (vehicle->aircraftName.IsNotEmpty())
        if (Airplane* airplane = FindAirplane(vehicle->aircraftName))
            airplane->RemoveVehicle(vehicle);
    const auto found = std::find(vehicles.begin(), vehicles.end(), vehicle);
    // A vehicle this base does not list is tolerated, and is still deleted when asked.
    if (found != vehicles.end())
        vehicles.erase(found);
    if (deleteVehicle)
        delete vehicle;
}

} // namespace Skarvelans
