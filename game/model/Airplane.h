#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/TVec2.h"
#include "engine/foundation/str.h"
#include "game/model/BoardingEntry.h"
#include "game/model/CrewMember.h"
#include "game/model/IdRegistry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{
class TTexture;
class TWindow;
} // namespace KW50

namespace Skarvelans
{

class AircraftType;
class AircraftWeapon;
class Base;
struct CargoEntry;
class SaveFile;
class Soldier;
class Vehicle;

// An aircraft of the organisation, an alien craft or an alien base (a craft that never flies), made from
// its type. It copies what it needs from the type, so that it can be damaged, refuelled, rearmed and
// re-equipped without touching the type. It holds its weapon slots, its troop bay and its alien crew.
// Main thread only.
class Airplane
{
public:
    // A craft has at most four weapon slots.
    static constexpr int32_t kMaxWeaponSlots = 4;
    static constexpr int32_t kBayLayoutCount = 4;
    // The most cells a side of a troop bay may have: the bay is walked cell by cell and drawn as a grid.
    static constexpr int32_t kMaxBaySide = 32;
    enum Status : int32_t
    {
        kReady = 0,
        kRefuelling = 1,
        kRearming = 2,
        // Shown as grounded while the hull is below half.
        kRepairing = 3,
        kInAir = 4,
        kTransferring = 5,
        kRecovering = 6,
    };

    // Made with a base, and finished (constructionLeft not above 0), the craft takes the next number of its
    // type's count; without a base it shows the number the next one would take and leaves the count alone.
    // The base's name becomes the home-base text. While a save is restored the craft takes no id and
    // stays out of the registry.
    Airplane(AircraftType& type, Base* base, float constructionLeft, float constructionTotal);
    Airplane(const Airplane&) = delete;
    Airplane& operator=(const Airplane&) = delete;
    // Removes the marker. With its home base still there, a craft in flight takes its troops with it
    // (they leave the base and are deleted), a craft on the ground leaves them unassigned in the base.
    virtual ~Airplane();

    // The callsign when the player gave one, else the title followed by the serial.
    KW50::str GetName() const;
    // The name the craft answers to without a callsign: the title followed by the serial.
    KW50::str GetGeneratedName() const;
    // The hull holds at least half of its maximum.
    bool HasHalfHull() const;
    // The home-base text: the name of the player aircraft's base; empty for alien craft.
    void SetName(const KW50::str& baseName);
    const KW50::str& GetOwnName() const { return homeBase; }
    // The name shown in dialogs: the name given when detected, else the title.
    KW50::str GetDisplayName() const;
    // The localised size word of the craft's type (the string table's text of the type key + ".size").
    KW50::str GetSizeText() const;
    // The type's key, for the string table.
    const KW50::str& GetTypeName() const { return typeName; }
    const KW50::str& GetMarkerName() const { return markerName; }
    // With a window, its name becomes the marker's; with null, the marker window is taken off the screen
    // and the name is emptied.
    void SetMarker(KW50::TWindow* window);

    // The string-table label of the status; empty for an unknown status.
    KW50::str GetStatusLabel() const;
    // The hours (or the rearming percent) shown beside the status; empty for statuses without one and 0
    // where a rate or total of 0 would leave nothing to divide by.
    KW50::str GetStatusTime() const;
    // Fuel over the full tank, 0 when negative or without a tank.
    float GetFuelFraction() const;
    // The craft's picture as the player's mods have it (a new reference to it).
    std::shared_ptr<KW50::TTexture> GetImage() const;
    // The name the air-combat pictures of the craft start with; each frame adds its "%02d" number.
    KW50::str GetCombatImageBase() const;
    // The hull, fuel and ammunition as percent texts, coloured red, amber or green when asked.
    KW50::str GetHealthText(bool coloured) const;
    KW50::str GetFuelText(bool coloured) const;
    KW50::str GetAmmoText(bool coloured) const;
    // Lowers the hull (not below 0) and notes whether an alien craft was overkilled; true while the hull
    // is above 0.
    bool TakeDamage(float amount);
    // Stores the map point, x wrapped once into the Earth map's width.
    void SetPosition(const KW50::TVec2& point);

    // The campaign's aircraft weapon named in the slot; null past the slots or for an unknown name.
    AircraftWeapon* GetWeaponSlot(int32_t index) const;
    // Mounts the weapon in an existing slot, full, and enabled unless it may not fire in mixed mode; an
    // index past the slots changes nothing.
    void SetWeaponSlot(const AircraftWeapon& weapon, int32_t index);
    // A Superheavy weapon in one of the slots has ammunition left (respectively none).
    bool HasLoadedSuperheavy() const;
    bool HasEmptySuperheavy() const;
    // The base's time step while the craft rearms: slot by slot, each slot taking "rearmTime" minutes and
    // its ammunition from the home base's stores. Without a home base every slot fills at once.
    void Rearm(float minutes);
    // Where a weapon's shots start, relative to the craft's centre, scaled and turned to the heading.
    KW50::TVec2 GetWeaponOrigin(int32_t index, float scale, const KW50::TVec2& heading) const;
    // How long the craft can fight before its fuel only covers the way home; 0 without a flight.
    int32_t GetCombatSeconds() const;
    KW50::str GetCombatSecondsText() const;
    // The craft came down: its callsign names a crash site.
    bool IsCrashSite() const;
    // What beating this craft gives the player: the region's relation, and the items of its type's victory
    // list. Region -1 takes the region of the nearest city and gives no items.
    void AwardVictory(int32_t region);

    // --- Alien crew ---
    // Draws a new crew from the type's variants for the mission key ("AlienBase" for an alien base). The
    // race, once chosen, stays the craft's.
    void GenerateCrew(const KW50::str& missionKey);
    // "2 race, 1 other" in the order the races first appear; empty for no crew.
    KW50::str GetCrewSummary() const;
    // The terror phase draws a new crew; otherwise an aggressive crew turns its waiting orders into
    // "Aggressive".
    void SetCrewOrders(bool aggressive, bool terrorPhase);
    // A crash that left the hull at exactly 0 may blow the power cores; either kills part of the crew.
    void KillCrewOnCrash();
    // The type's crew variant for the key: with byCrewRace, the first whose race is crewRace (any case);
    // otherwise, and when none is, the craft's kept variant, drawn on first use. Null when the type has
    // none for the key; race gets the variant's race.
    const std::vector<CargoEntry>* ChooseCrewVariant(const KW50::str& key, bool byCrewRace, KW50::str& race);

    // --- Troop bay ---
    // The rectangle lies inside the bay (and, for CanPlace, overlaps no entry).
    bool CanPlace(int32_t w, int32_t x, int32_t y, int32_t h) const;
    bool InBounds(int32_t w, int32_t x, int32_t y, int32_t h) const;
    // -1 out of bounds or over a vehicle, else the soldiers the rectangle overlaps.
    int32_t CountSoldiersIn(int32_t w, int32_t x, int32_t y, int32_t h) const;
    std::vector<BoardingEntry> SoldierEntriesIn(int32_t x, int32_t y, int32_t w, int32_t h) const;
    // The occupant whose top-left cell is (x, y).
    bool EntryAt(int32_t x, int32_t y, Soldier*& soldier, Vehicle*& vehicle) const;
    // The occupant of the entry at the index; both null past the entries.
    void GetEntry(int32_t index, Soldier*& soldier, Vehicle*& vehicle) const;
    // The soldier takes the first free cell, column by column; false when the seats or the cells are full.
    bool AddSoldier(Soldier* soldier);
    // The vehicle takes the first free place, row by row, else the place that displaces the fewest
    // soldiers, who are then seated again where there is room.
    bool AddVehicle(Vehicle* vehicle);
    // Neither clears the occupant's own seat number or aircraft name.
    void RemoveSoldier(Soldier* soldier);
    void RemoveVehicle(Vehicle* vehicle);
    // Empties the bay; every occupant's aircraft name is emptied.
    void UnloadAll();
    // With check set, a move onto an occupied or outside place does nothing.
    void MoveSoldier(Soldier* soldier, int32_t x, int32_t y, bool check);
    void MoveVehicle(Vehicle* vehicle, int32_t x, int32_t y, bool check);
    // The drop of a vehicle onto a cell: refused over another vehicle; the soldiers under it are seated
    // again where there is room.
    void PlaceVehicleAt(Vehicle* vehicle, int32_t x, int32_t y);
    bool HasFreeCell() const;
    bool CanAddVehicle(const Vehicle* vehicle) const;
    // (0, 0) when not aboard.
    KW50::TPoint GetSoldierCell(const Soldier* soldier) const;
    KW50::TPoint GetVehicleCell(const Vehicle* vehicle) const;
    Soldier* SoldierInSeat(int32_t seat) const;
    Vehicle* VehicleInSeat(int32_t seat) const;
    int32_t VehicleSeatTotal() const;
    int32_t VehicleEntryCount() const;
    int32_t SoldierEntryCount() const;
    // Gives every occupant without a seat number the smallest free one; numbers already set stay.
    void AssignSeats();

    // The race asked for the crew; may be empty.
    KW50::str crewRace;
    // The organisation's running number, shared with soldiers and vehicles; -1 while a save is restored.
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
    int32_t upkeep = 0;
    int32_t soldierSeats = 0;
    int32_t seatsUsed = 0;
    int32_t vehicleSlots = 0;
    int32_t vehiclesAboard = 0;
    int32_t armour = 0;
    // Destroyed at 0 or less.
    float hull = 0.0f;
    float recoveryMinutes = 0.0f;
    float rearmLeft = 0.0f;
    float rearmTotal = 0.0f;
    bool overkilled = false;
    bool powerCoresExploded = false;
    float radarRange = 0.0f;
    float radarChance = 0.0f;
    // km/h.
    float topSpeed = 0.0f;
    float currentSpeed = 0.0f;
    // 0 when landed.
    float altitude = 0.0f;
    float weaponLockMod = 0.0f;
    // Km of flight.
    float maxFuel = 0.0f;
    float fuel = 0.0f;
    bool lowFuel = false;
    // Pixels of the Earth map.
    KW50::TVec2 position;
    // Window name of the craft's marker on the Earth view.
    KW50::str markerName;
    // The radar looks for an alien craft only while set.
    bool detectable = true;
    int32_t status = kReady;
    KW50::str homeBase;
    float length = 0.0f;
    float width = 0.0f;
    float weight = 0.0f;
    KW50::str powerPlant;
    KW50::str airframe;
    int32_t airCombats = 0;
    int32_t kills = 0;
    float serviceCeiling = 0.0f;
    int32_t turnRate = 0;
    int32_t maxHull = 0;
    int32_t cannons = 0;
    int32_t normalWeapons = 0;
    int32_t heavyWeapons = 0;
    int32_t superheavyWeapons = 0;
    float acceleration = 0.0f;
    float rotationAcc = 0.0f;
    KW50::str image;
    // One aircraft weapon name per slot (empty for none), from the type's default loadout.
    std::vector<KW50::str> weaponNames;
    KW50::TVec2 slotPoints[kMaxWeaponSlots];
    // Where the troop bay is drawn.
    int32_t bayLayout[kBayLayoutCount] = {};
    // The troop bay in cells.
    int32_t bayWidth = 0;
    int32_t bayHeight = 0;
    // Soldiers' entries stand before vehicles' entries.
    std::vector<BoardingEntry> bay;
    std::vector<CrewMember> crew;
    std::shared_ptr<KW50::TTexture> picture;
    std::shared_ptr<KW50::TTexture> selectedPicture;
    KW50::str acImage;
    KW50::str hangarImage;
    bool slotEnabled[kMaxWeaponSlots] = {true, true, true, true};
    int32_t slotAmmo[kMaxWeaponSlots] = {};
    int32_t selectionSize = 0;
    KW50::TVec2 weaponPoints[kMaxWeaponSlots];
    bool canEvade = false;
    bool isAlien = false;
    bool spawnCrashsite = false;
    bool canLand = false;
    bool buyable = false;
    float constructionLeft = 0.0f;
    float constructionTotal = 0.0f;
    // The crew race shown for an alien base, chosen on first use.
    KW50::str raceName;
    // The kind of mission that made an alien craft, for example "TerrorMission".
    KW50::str missionName;
    // An alien craft flying escort to its mission's lead; an escort never calls for a reinforcement.
    bool escort = false;
    // The radars' finding of this alien craft has been told: found again after they lost it, it is shown
    // again without a second alert. Kept for the run only.
    bool reported = false;
    // The crew variant of the type, -1 before the first choice.
    int32_t crewVariant = -1;
    // Display copies of ordered craft: hours until the craft arrives.
    int32_t hoursToArrive = 0;
    int32_t combatArea = 0;
    int32_t shotDownBonus = 0;
    int32_t autoresolveStrength = 0;
    int32_t airstrikeValue = 0;
    bool decryptorDetected = false;
    // The terrain under a crash site.
    int32_t crashTerrain = 1;
    KW50::str onWinAgainst;
    KW50::str seqBackground;
    // The alien craft's type is known.
    bool identified = false;
    bool controlsDisabled = false;

private:
    // The weapon slots that exist: the loadout's entries, at most four.
    int32_t SlotCount() const;
    int32_t FindSoldierEntry(const Soldier* soldier) const;
    int32_t FindVehicleEntry(const Vehicle* vehicle) const;
    // Takes the soldier entries in the rectangle out of the bay and returns their soldiers.
    std::vector<Soldier*> TakeOutSoldiersIn(int32_t x, int32_t y, int32_t w, int32_t h);
};

// Every aircraft by id.
IdRegistry<Airplane>& AirplaneRegistry();

// One craft's record in the campaign save; what the craft takes from its type again is left out.
void SaveAirplane(SaveFile& file, const Airplane& airplane);
// Reads one craft record. The craft is made from its type without a home base, registered under its saved
// id, its bay refilled from the registered soldiers and vehicles (entries of ids nobody holds are left out
// and the seat counters follow the entries kept), and its Earth-view marker asked for again. The caller
// files the craft with its owner. True with null for a craft whose type the campaign no longer has: its
// record is read whole and logged. False, with a log line and nothing registered, for a damaged record or
// an id another craft holds already: the load cannot go on.
bool LoadAirplane(SaveFile& file, Airplane*& loaded);

} // namespace Skarvelans
