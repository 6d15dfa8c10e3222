#pragma once

#include "engine/foundation/TVec2.h"
#include "engine/foundation/str.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

class AircraftType;
class AircraftWeapon;
class Base;

// An aircraft of the organisation or an alien craft, made from its type. It copies what it needs from the
// type, so that it can be damaged, refuelled and re-equipped without touching the type.
class Airplane
{
public:
    // Made with a base, and finished (constructionLeft not above 0), the craft takes the next number of its
    // type's count; without a base it shows the number the next one would take and leaves the count alone.
    // The base's name becomes the home-base text.
    Airplane(AircraftType& type, Base* base, float constructionLeft, float constructionTotal);
    Airplane(const Airplane&) = delete;
    Airplane& operator=(const Airplane&) = delete;
    virtual ~Airplane();

    // The callsign when the player gave one, else the title followed by the serial.
    KW50::str GetName() const;
    // The home-base text: the name of the player aircraft's base; empty for alien craft.
    void SetName(const KW50::str& baseName);
    const KW50::str& GetOwnName() const { return homeBase; }
    // The name shown in dialogs: the name given when detected, else the title.
    KW50::str GetDisplayName() const;
    // The type's key, for the string table.
    const KW50::str& GetTypeName() const { return typeName; }

    // The campaign's aircraft weapon named in the slot; null past the slots or for an unknown name.
    AircraftWeapon* GetWeaponSlot(int32_t index) const;
    // Mounts the weapon in an existing slot, full, and enabled unless it may not fire in mixed mode; an
    // index past the slots changes nothing.
    void SetWeaponSlot(const AircraftWeapon& weapon, int32_t index);
    // A Superheavy weapon in one of the slots has no ammunition left.
    bool HasEmptySuperheavy() const;

    // A craft has at most four weapon slots.
    static constexpr int32_t kMaxWeaponSlots = 4;
    enum Status : int32_t
    {
        kReady = 0,
        kRefuelling = 1,
        kRearming = 2,
        kRepairing = 3,
        kInAir = 4,
        kTransferring = 5,
        kRecovering = 6,
    };

    // The organisation's running number, shared with soldiers and vehicles; -1 until it gives one.
    int32_t id = -1;
    // The localised type name, with " - " and the number when the craft is finished.
    KW50::str typeTitle;
    KW50::str typeName;
    // The name given to an alien craft when detected.
    KW50::str displayName;
    // The name the player gives the craft.
    KW50::str callsign;
    // The type's count as it stood before this craft.
    int32_t serial = 0;
    // The race of the alien crew; may be empty.
    KW50::str crewRace;
    KW50::TVec2 position;
    // 0 when landed.
    float altitude = 0.0f;
    float currentSpeed = 0.0f;
    float topSpeed = 0.0f;
    float maxFuel = 0.0f;
    float fuel = 0.0f;
    // Destroyed at 0 or less.
    float hull = 0.0f;
    int32_t maxHull = 0;
    bool airborne = false;
    // The alien craft's type is known.
    bool identified = false;
    int32_t airstrikeValue = 0;
    // The terrain under a crash site.
    int32_t crashTerrain = 1;
    KW50::str image;
    // The kind of mission that made an alien craft, for example "TerrorMission".
    KW50::str missionName;
    bool controlsDisabled = false;
    bool hasCrew = false;
    int32_t superheavyWeapons = 0;
    float radarRange = 0.0f;
    float radarChance = 0.0f;
    bool fullReport = false;
    KW50::str homeBase;
    // Window name of the craft's marker on the Earth view.
    KW50::str markerName;
    // One aircraft weapon name per slot (empty for none), from the type's default loadout.
    std::vector<KW50::str> weaponNames;
    bool slotEnabled[kMaxWeaponSlots] = {true, true, true, true};
    int32_t slotAmmo[kMaxWeaponSlots] = {};
    int32_t status = kReady;
    float constructionLeft = 0.0f;
    float constructionTotal = 0.0f;
};

} // namespace Skarvelans
