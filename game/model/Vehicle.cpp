/*
 * Builds vehicles from a vehicle type, supplies their display texts and pictures, and saves and
 * restores them. A new vehicle takes its id from the campaign and registers itself; a restored one
 * starts empty and gets its id and registry entry from Load. Picture names are put together from
 * the type's image, the primary weapon and the construction stage, then resolved through
 * GetModTexture. The slot picture follows the squad number, and the vehicle's size is taken from
 * it.
 */
#include "game/model/Vehicle.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/Rounding.h"
#include "engine/render/TTexture.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/campaign/SaveFile.h"
#include "game/geoscape/GetModTexture.h"
#include "game/model/Base.h"
#include "game/model/VehicleWeapon.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kBoardingSuffix[] = "Boarding";
constexpr char kSmallSuffix[] = "small";
// A vehicle under construction shows stage 1 at the start, 3 near the end: the stage turns when less than
// these fractions of the build time are left.
constexpr float kStageTwoLeft = 0.61f;
constexpr float kStageThreeLeft = 0.31f;
constexpr int32_t kFirstStage = 1;
constexpr int32_t kMiddleStage = 2;
constexpr int32_t kLastStage = 3;
// The id of a vehicle that has none.
constexpr int32_t kNoId = -1;

str FirstOrEmpty(const std::vector<str>& names)
{
    return names.empty() ? str() : names.front();
}

// The construction stage's suffix; empty for a finished vehicle. The pictures of a vehicle without a
// known weapon number their stages the other way round; mods' pictures are drawn for both orders.
str ConstructionStage(float left, float total, bool reversed)
{
    // Only exactly zero means finished; the constructor makes the same test.
    if (left == 0.0f)
        return str();
    // With a total of 100, 80 left gives stage 1, 50 gives 2 and 20 gives 3; reversed, the same
    // times give 3, 2 and 1.
    int32_t stage = kMiddleStage;
    if (left < kStageThreeLeft * total)
        stage = reversed ? kFirstStage : kLastStage;
    else if (left >= kStageTwoLeft * total)
        stage = reversed ? kLastStage : kFirstStage;
    return str::Format("_construct%d", stage);
}

str IntText(int32_t value)
{
    return str::Format("%d", value);
}
} // namespace

// Takes no id and does not register; Load does both for a vehicle made this way.
Vehicle::Vehicle() = default;

Vehicle::Vehicle(VehicleType& vehicleType, Base* base, float left, float total)
    : type(vehicleType), baseName(base ? base->name : str()),
      primaryWeapon(FirstOrEmpty(vehicleType.primaryWeapons)),
      secondaryWeapon(FirstOrEmpty(vehicleType.secondaryWeapons)), actionPoints(vehicleType.aps),
      hitPoints(vehicleType.hitPoints), buildTimeLeft(left), buildTime(total)
{
    // Ids come from the corporation's running counter, so without a campaign none is drawn. A
    // vehicle whose id is kNoId stays out of the registry.
    if (Game* game = GetCurrentGame())
        id = game->corporation.nextId++;
    const bool finished = left == 0.0f;
    // With a count of 4, a finished vehicle at a base gets serial 5 and raises the count to 5. One
    // still being built, or without a base, also gets 5 but leaves the count at 4.
    serial = finished && base ? ++vehicleType.count : vehicleType.count + 1;
    name = FormatLocalizedText(vehicleType.name);
    // Serial 5 adds "-005"; from 1000 on the number simply grows wider.
    if (finished && baseName.IsNotEmpty())
        name += str::Format("-%03d", serial);
    if (id != kNoId)
        VehicleRegistry().Register(id, this);
}

Vehicle::~Vehicle()
{
    // While a save is restored the registry is being rebuilt: a vehicle dropped then leaves it alone.
    const Game* game = GetCurrentGame();
    if (!(game && game->justLoaded))
        VehicleRegistry().Unregister(id, this);
}

Draggable* Vehicle::Create()
{
    return new Vehicle;
}

const char* Vehicle::GetClassName() const
{
    return "Vehicle";
}

bool Vehicle::IsKindOf(TTypeTag tag) const
{
    // The address of Create serves as the class's type tag; other tags are passed up to Draggable.
    return tag == &Vehicle::Create || Draggable::IsKindOf(tag);
}

bool Vehicle::IsA(TTypeTag tag) const
{
    // Gives the same answer as IsKindOf, so a base class's tag is accepted here as well.
    return IsKindOf(tag);
}

bool Vehicle::IsVehicle() const
{
    return true;
}

TPoint Vehicle::GetSize() const
{
    // There is no slot picture before SetSquadNumber has run or after ReleasePictures, and the
    // size is then 0 by 0.
    if (!slotImage)
        return TPoint(0, 0);
    return TPoint(slotImage->GetWidth(), slotImage->GetHeight());
}

// Prefers the boarding picture, loading it on the spot if needed. The state is read again
// afterwards because the load may not have succeeded; the type's plain image is the fallback.
std::shared_ptr<TTexture> Vehicle::GetTexture() const
{
    const str boardingName = GetBoardingImageName();
    if (boardingName.IsNotEmpty())
    {
        std::shared_ptr<TTexture> boarding = GetModTexture(boardingName);
        if (boarding && boarding->GetState() == TAsset::kNotLoaded)
            boarding->LoadNow();
        if (boarding && boarding->GetState() == TAsset::kLoaded)
            return boarding;
    }
    return GetModTexture(type.image);
}

str Vehicle::GetLengthText() const
{
    return str::Format("%.2fM", type.length);
}

str Vehicle::GetWidthText() const
{
    return str::Format("%.2fM", type.width);
}

str Vehicle::GetWeightText() const
{
    // Rounded down, so 62.9 shows as "62TONS".
    return str::Format("%dTONS", FloorToInt(type.combatWeight));
}

str Vehicle::GetPowerplantText() const
{
    return FormatLocalizedText(type.powerplant);
}

str Vehicle::GetSpeedText() const
{
    return str::Format("%dMPH", FloorToInt(type.topSpeed));
}

str Vehicle::GetMissionsText() const
{
    return IntText(missions);
}

str Vehicle::GetKillsText() const
{
    return IntText(kills);
}

str Vehicle::GetActionPointsText() const
{
    // The type's value, not the vehicle's own actionPoints; the hit points text likewise shows the
    // type's figure.
    return IntText(type.aps);
}

str Vehicle::GetHitPointsText() const
{
    return IntText(type.hitPoints);
}

str Vehicle::GetFrontArmourText() const
{
    return IntText(type.frontArmour);
}

str Vehicle::GetSideArmourText() const
{
    return IntText(type.sideArmour);
}

str Vehicle::GetRearArmourText() const
{
    return IntText(type.rearArmour);
}

str Vehicle::GetAccuracyText() const
{
    return IntText(type.accuracy);
}

str Vehicle::GetReflexesText() const
{
    return IntText(type.reflexes);
}

std::shared_ptr<TTexture> Vehicle::GetImagePath(bool small) const
{
    return GetModTexture(GetImageName(small));
}

// The parts are joined in a fixed order: image, weapon postfix, "small", stage. Image "a" with
// postfix "b", small and half built, gives "absmall_construct2". Without a known weapon the small
// form is not used.
str Vehicle::GetImageName(bool small) const
{
    str imageName = type.image;
    const VehicleWeapon* weapon = FindPrimaryWeapon();
    if (weapon)
    {
        imageName += weapon->GetPostFix();
        if (small)
            imageName += kSmallSuffix;
    }
    return imageName + ConstructionStage(buildTimeLeft, buildTime, weapon == nullptr);
}

// Empty without a known primary weapon, which GetTexture takes as having no boarding picture.
str Vehicle::GetBoardingImageName() const
{
    const VehicleWeapon* weapon = FindPrimaryWeapon();
    return weapon ? type.image + str(kBoardingSuffix) + weapon->GetPostFix() : str();
}

str Vehicle::GetSlotImageName(int32_t squad) const
{
    // Squads count from 0 but pictures from 1: a 2 by 3 vehicle in squad 0 uses
    // "vehicles/slot2x3_1".
    return str::Format("vehicles/slot%dx%d_%d", type.boardingWidth, type.boardingHeight, squad + 1);
}

void Vehicle::SetSquadNumber(int32_t squad)
{
    squadNumber = squad;
    slotImage = GetModTexture(GetSlotImageName(squad));
}

void Vehicle::ReleasePictures()
{
    slotImage.reset();
}

// The type goes out by name and is looked up again on loading. The order of the fields must match
// Load.
void Vehicle::Save(SaveFile& file) const
{
    file.WriteString(type.name);
    file.WriteFloat(reservedFloat);
    file.WriteInt32(missions);
    file.WriteInt32(kills);
    file.WriteInt32(reserved1);
    file.WriteInt32(serial);
    for (const str* text : {&baseName, &name, &callsign, &primaryWeapon, &secondaryWeapon, &aircraftName})
        file.WriteString(*text);
    file.WriteInt32(squadNumber);
    file.WriteInt32(type.count);
    file.WriteInt32(hitPoints);
    file.WriteInt32(actionPoints);
    file.WriteFloat(buildTime);
    file.WriteInt32(hoursToArrive);
    file.WriteInt32(id);
}

bool Vehicle::Load(SaveFile& file)
{
    str typeName;
    int32_t typeCount = 0;
    file.ReadString(typeName);
    file.ReadFloat(reservedFloat);
    file.ReadInt32(missions);
    file.ReadInt32(kills);
    file.ReadInt32(reserved1);
    file.ReadInt32(serial);
    for (str* text : {&baseName, &name, &callsign, &primaryWeapon, &secondaryWeapon, &aircraftName})
        file.ReadString(*text);
    file.ReadInt32(squadNumber);
    file.ReadInt32(typeCount);
    file.ReadInt32(hitPoints);
    file.ReadInt32(actionPoints);
    file.ReadFloat(buildTime);
    file.ReadInt32(hoursToArrive);
    file.ReadInt32(id);
    // The whole record is read before anything is judged, so a vehicle left out for its type or id
    // still leaves the file at the end of its record.
    if (!file.IsGood())
    {
        LogWrite("A saved vehicle record is damaged; the vehicle is left out.");
        return false;
    }
    Game* game = GetCurrentGame();
    const VehicleType* known = game ? game->FindVehicleType(typeName) : nullptr;
    if (!known)
    {
        LogWrite(str::Format("The saved vehicle %s is of the vehicle type %s, which the campaign does not "
                             "have; the vehicle is left out.",
                             name.CStr(), typeName.CStr()));
        return false;
    }
    if (VehicleRegistry().Find(id))
    {
        LogWrite(str::Format("The saved vehicle %s has the id %d of another vehicle; it is left out.", name.CStr(),
                             id));
        return false;
    }
    type = *known;
    // The saved count goes into this vehicle's own copy of the type; the campaign's type is not
    // changed.
    type.count = typeCount;
    // The record holds the total build time but not the time left, so a loaded vehicle counts as
    // finished.
    buildTimeLeft = 0.0f;
    VehicleRegistry().Register(id, this);
    // Must come after the type is set, because the slot picture's name uses the type's boarding
    // size.
    SetSquadNumber(squadNumber);
    return true;
}

// Looked up by name at each call. Null means either no campaign or an unknown weapon, and the
// callers here treat both alike.
const VehicleWeapon* Vehicle::FindPrimaryWeapon() const
{
    const Game* game = GetCurrentGame();
    return game ? game->FindVehicleWeapon(primaryWeapon) : nullptr;
}

IdRegistry<Vehicle>& VehicleRegistry()
{
    // Created on first use and shared by all vehicles.
    static IdRegistry<Vehicle> registry;
    return registry;
}

} // namespace Skarvelans
