// An aircraft's record in the campaign save, and how a craft is made again from it.
#include "game/model/Airplane.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/campaign/SaveFile.h"
#include "game/geoscape/AddInterceptorUI.h"
#include "game/geoscape/AddUFOUI.h"
#include "game/geoscape/PostToWindowManager.h"
#include "game/groundcombat/controller/SaveStrings.h"
#include "game/model/AircraftType.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"

#include <algorithm>
#include <limits>

using KW50::str;

namespace Skarvelans
{

namespace
{

// The occupant kinds of a bay entry; any other value counts as a vehicle.
constexpr int32_t kBaySoldierKind = 1;
constexpr int32_t kBayVehicleKind = 2;
constexpr int32_t kNoAirplaneId = -1;
// Craft that came down or are on a terror run have markers of their own.
constexpr char kCrashSiteLabel[] = "Crashsite";
constexpr char kAerialTerrorLabel[] = "AerialTerror";
// The smallest weapon name, bay entry and crew pair.
constexpr size_t kWeaponNameMinBytes = 4;
constexpr size_t kBayEntryBytes = 24;
constexpr size_t kCrewPairMinBytes = 8;
constexpr int32_t kAnyAirplaneListCount = std::numeric_limits<int32_t>::max();
// The optional end of the record: whether an alien craft flies escort (a save without it has none).
constexpr char kEscortTag[] = "Airplane.Escort";

// The string table's text of the label; empty when there is none, so that the missing-text marker is
// never taken for a name.
str LabelTextOrEmpty(const char* label)
{
    const str text = FormatLocalizedText(label);
    return text == str(KW50::kMissingStringMarker) ? str() : text;
}

bool NameContains(const str& name, const char* label)
{
    const str text = LabelTextOrEmpty(label);
    return text.IsNotEmpty() && name.Find(text) >= 0;
}

// Asks the Earth view for the craft's marker again. The saved marker name names a window of the campaign
// that wrote the save, which a load has taken away: the name is dropped, and the view names the new
// marker. The player's craft ask for theirs (the view makes one for a craft in the air only). An alien
// craft is shown again exactly when it was shown as it was saved: one the radars had not found stays
// unfound, and one its mission hides (a terror's lead in its city) stays hidden. Crash sites and aerial
// terror runs have markers of their own, which their flights ask for.
void RequestMarker(Airplane& airplane)
{
    const bool shown = airplane.markerName.IsNotEmpty();
    airplane.markerName = str();
    if (airplane.homeBase.IsNotEmpty())
    {
        PostToWindowManager(new AddInterceptorUI(airplane.id));
        return;
    }
    if (!shown || !airplane.detectable)
        return;
    const str name = airplane.GetName();
    if (!NameContains(name, kCrashSiteLabel) && !NameContains(name, kAerialTerrorLabel))
        PostToWindowManager(new AddUFOUI(airplane.id));
}

// A craft that is not handed out: nothing of it may reach a base, a marker or the registry.
void DiscardAirplane(Airplane* airplane)
{
    airplane->bay.clear();
    airplane->homeBase = str();
    airplane->markerName = str();
    AirplaneRegistry().Unregister(airplane->id, airplane);
    delete airplane;
}

void ReadBay(SaveFile& file, Airplane& airplane)
{
    int32_t count = 0;
    if (!file.ReadCount(count, kAnyAirplaneListCount, kBayEntryBytes))
        return;
    airplane.bay.clear();
    bool dropped = false;
    for (int32_t index = 0; index < count && file.IsGood(); ++index)
    {
        int32_t kind = 0;
        int32_t occupantId = 0;
        BoardingEntry entry;
        for (int32_t* value : {&kind, &occupantId, &entry.x, &entry.y, &entry.w, &entry.h})
            file.ReadInt32(*value);
        if (kind == kBaySoldierKind)
            entry.soldier = SoldierRegistry().Find(occupantId);
        else
            entry.vehicle = VehicleRegistry().Find(occupantId);
        const bool aboard = std::any_of(airplane.bay.begin(), airplane.bay.end(),
                                        [&](const BoardingEntry& e) {
                                            return (entry.soldier && e.soldier == entry.soldier) ||
                                                   (entry.vehicle && e.vehicle == entry.vehicle);
                                        });
        if ((!entry.soldier && !entry.vehicle) || aboard)
        {
            KW50::LogWrite(str::Format("The saved craft %s lists a bay entry of the id %d, which is %s; the "
                                       "entry is left out.",
                                       airplane.GetName().CStr(), occupantId,
                                       aboard ? "aboard already" : "no known soldier or vehicle"));
            dropped = true;
            continue;
        }
        airplane.bay.push_back(entry);
    }
    if (!dropped)
        return;
    // The counters must match the occupants kept, or the bay would hold seats nobody can take.
    airplane.seatsUsed = 0;
    airplane.vehiclesAboard = 0;
    for (const BoardingEntry& entry : airplane.bay)
    {
        if (entry.soldier)
            ++airplane.seatsUsed;
        if (entry.vehicle)
        {
            airplane.seatsUsed += entry.vehicle->type.boardingSpace;
            ++airplane.vehiclesAboard;
        }
    }
}

// Fields 2 onward. False when the file ended or was damaged, or the saved id is held already.
bool ReadAirplaneFields(SaveFile& file, Airplane& airplane, bool registerId)
{
    ReadFileString(file, airplane.typeTitle);
    ReadFileString(file, airplane.callsign);
    ReadFileString(file, airplane.displayName);
    file.ReadInt32(airplane.serial);
    int32_t savedId = kNoAirplaneId;
    if (!file.ReadInt32(savedId))
        return false;
    if (registerId)
    {
        if (AirplaneRegistry().Find(savedId))
        {
            KW50::LogWrite(str::Format("Two saved craft have the id %d; the save cannot be read.", savedId));
            return false;
        }
        // A craft made outside a restore took an id of its own.
        AirplaneRegistry().Unregister(airplane.id, &airplane);
        airplane.id = savedId;
        AirplaneRegistry().Register(savedId, &airplane);
    }
    file.ReadInt32(airplane.seatsUsed);
    file.ReadInt32(airplane.vehiclesAboard);
    file.ReadFloat(airplane.currentSpeed);
    file.ReadFloat(airplane.altitude);
    file.ReadInt32(airplane.status);
    ReadFileString(file, airplane.homeBase);
    file.ReadBool(airplane.lowFuel);
    file.ReadInt32(airplane.airCombats);
    file.ReadInt32(airplane.kills);
    file.ReadFloat(airplane.hull);
    file.ReadFloat(airplane.recoveryMinutes);
    file.ReadFloat(airplane.rearmLeft);
    file.ReadFloat(airplane.rearmTotal);
    file.ReadBool(airplane.isAlien);
    file.ReadFloat(airplane.position.x);
    file.ReadFloat(airplane.position.y);
    file.ReadFloat(airplane.fuel);
    ReadFileString(file, airplane.markerName);
    file.ReadBool(airplane.detectable);
    for (bool& enabled : airplane.slotEnabled)
        file.ReadBool(enabled);
    for (int32_t& ammo : airplane.slotAmmo)
        file.ReadInt32(ammo);
    ReadFileString(file, airplane.missionName);
    file.ReadInt32(airplane.crewVariant);
    file.ReadBool(airplane.decryptorDetected);
    ReadFileString(file, airplane.crewRace);
    file.ReadInt32(airplane.crashTerrain);
    file.ReadBool(airplane.powerCoresExploded);
    airplane.constructionLeft = 0.0f;

    int32_t weaponCount = 0;
    if (!file.ReadCount(weaponCount, kAnyAirplaneListCount, kWeaponNameMinBytes))
        return false;
    airplane.weaponNames.clear();
    for (int32_t index = 0; index < weaponCount && file.IsGood(); ++index)
    {
        str weaponName;
        ReadFileString(file, weaponName);
        if (index < Airplane::kMaxWeaponSlots)
            airplane.weaponNames.push_back(weaponName);
    }
    if (weaponCount > Airplane::kMaxWeaponSlots)
        KW50::LogWrite(str::Format("The saved craft %s lists %d weapons; the first %d are kept.",
                                   airplane.GetName().CStr(), weaponCount, Airplane::kMaxWeaponSlots));

    ReadBay(file, airplane);

    int32_t crewCount = 0;
    if (!file.ReadCount(crewCount, kAnyAirplaneListCount, kCrewPairMinBytes))
        return false;
    airplane.crew.clear();
    for (int32_t index = 0; index < crewCount && file.IsGood(); ++index)
    {
        CrewMember member;
        ReadFileString(file, member.race);
        ReadFileString(file, member.unitType);
        airplane.crew.push_back(member);
    }
    // An escort that came back as a lead could call for reinforcements, which an escort never does.
    airplane.escort = false;
    if (file.IsGood() && file.ReadSectionTag(str(kEscortTag)))
        file.ReadBool(airplane.escort);
    return file.IsGood();
}

} // namespace

void SaveAirplane(SaveFile& file, const Airplane& airplane)
{
    for (const str* text :
         {&airplane.typeName, &airplane.typeTitle, &airplane.callsign, &airplane.displayName})
        WriteFileString(*text, file);
    file.WriteInt32(airplane.serial);
    file.WriteInt32(airplane.id);
    file.WriteInt32(airplane.seatsUsed);
    file.WriteInt32(airplane.vehiclesAboard);
    file.WriteFloat(airplane.currentSpeed);
    file.WriteFloat(airplane.altitude);
    file.WriteInt32(airplane.status);
    WriteFileString(airplane.homeBase, file);
    file.WriteBool(airplane.lowFuel);
    file.WriteInt32(airplane.airCombats);
    file.WriteInt32(airplane.kills);
    file.WriteFloat(airplane.hull);
    file.WriteFloat(airplane.recoveryMinutes);
    file.WriteFloat(airplane.rearmLeft);
    file.WriteFloat(airplane.rearmTotal);
    file.WriteBool(airplane.isAlien);
    file.WriteFloat(airplane.position.x);
    file.WriteFloat(airplane.position.y);
    file.WriteFloat(airplane.fuel);
    WriteFileString(airplane.markerName, file);
    file.WriteBool(airplane.detectable);
    for (bool enabled : airplane.slotEnabled)
        file.WriteBool(enabled);
    for (int32_t ammo : airplane.slotAmmo)
        file.WriteInt32(ammo);
    WriteFileString(airplane.missionName, file);
    file.WriteInt32(airplane.crewVariant);
    file.WriteBool(airplane.decryptorDetected);
    WriteFileString(airplane.crewRace, file);
    file.WriteInt32(airplane.crashTerrain);
    file.WriteBool(airplane.powerCoresExploded);
    file.WriteInt32(static_cast<int32_t>(airplane.weaponNames.size()));
    for (const str& weaponName : airplane.weaponNames)
        WriteFileString(weaponName, file);
    file.WriteInt32(static_cast<int32_t>(airplane.bay.size()));
    for (const BoardingEntry& entry : airplane.bay)
    {
        file.WriteInt32(entry.soldier ? kBaySoldierKind : kBayVehicleKind);
        file.WriteInt32(entry.soldier   ? entry.soldier->id
                        : entry.vehicle ? entry.vehicle->id
                                        : kNoAirplaneId);
        for (int32_t value : {entry.x, entry.y, entry.w, entry.h})
            file.WriteInt32(value);
    }
    file.WriteInt32(static_cast<int32_t>(airplane.crew.size()));
    for (const CrewMember& member : airplane.crew)
    {
        WriteFileString(member.race, file);
        WriteFileString(member.unitType, file);
    }
    if (file.WriteSectionTag(str(kEscortTag)))
        file.WriteBool(airplane.escort);
}

bool LoadAirplane(SaveFile& file, Airplane*& loaded)
{
    loaded = nullptr;
    str typeName;
    ReadFileString(file, typeName);
    if (!file.IsGood())
    {
        KW50::LogWrite("A saved craft record ends early; the save cannot be read.");
        return false;
    }
    Game* game = GetCurrentGame();
    Airplane* airplane = game ? game->CreateAirplane(typeName, nullptr, 0.0f, 1.0f) : nullptr;
    const bool known = airplane != nullptr;
    if (!known)
    {
        // Read whole into a blank craft, so that the next record starts where it should.
        AircraftType blank;
        airplane = new Airplane(blank, nullptr, 0.0f, 1.0f);
    }
    if (!ReadAirplaneFields(file, *airplane, known))
    {
        // A second holder of an id has said why already.
        if (!file.IsGood())
            KW50::LogWrite(str::Format("The saved craft %s is damaged; the save cannot be read.",
                                       airplane->GetName().CStr()));
        DiscardAirplane(airplane);
        return false;
    }
    if (!known)
    {
        KW50::LogWrite(str::Format("The saved craft %s is of the type %s, which the campaign does not have; "
                                   "the craft is left out.",
                                   airplane->GetName().CStr(), typeName.CStr()));
        DiscardAirplane(airplane);
        return true;
    }
    RequestMarker(*airplane);
    loaded = airplane;
    return true;
}

} // namespace Skarvelans
