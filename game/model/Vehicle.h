#pragma once

#include "engine/foundation/str.h"
#include "game/model/IdRegistry.h"
#include "game/model/VehicleType.h"
#include "game/widgets/Draggable.h"

#include <cstdint>
#include <memory>

namespace Skarvelans
{

class Base;
class SaveFile;
class VehicleWeapon;

// An armoured vehicle owned by a base, made from a copy of its type. It can be dragged into an aircraft's
// boarding slots. Made vehicles take their id from the organisation and enter the vehicle registry; the
// destructor leaves a null entry behind, except while a save is being restored.
class Vehicle : public Draggable
{
public:
    // An empty vehicle for Load: no id, no type, nothing registered.
    Vehicle();
    // A finished vehicle (buildTimeLeft 0) made for a base takes the next number of its type's count, and
    // its name that number; otherwise its serial is the number the next one would take and the count stays.
    Vehicle(VehicleType& type, Base* base, float buildTimeLeft, float buildTime);
    ~Vehicle() override;

    // An empty vehicle; its address is the Vehicle type tag.
    static Draggable* Create();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    bool IsVehicle() const override;
    // The size of the boarding-slot picture; (0, 0) without one.
    KW50::TPoint GetSize() const override;
    // The boarding picture of the mounted weapon, loaded at once; the type's picture when there is none.
    std::shared_ptr<KW50::TTexture> GetTexture() const override;

    // The vehicle screens' texts of the type's values and of the vehicle's record.
    KW50::str GetLengthText() const;
    KW50::str GetWidthText() const;
    KW50::str GetWeightText() const;
    KW50::str GetPowerplantText() const;
    KW50::str GetSpeedText() const;
    KW50::str GetMissionsText() const;
    KW50::str GetKillsText() const;
    KW50::str GetActionPointsText() const;
    KW50::str GetHitPointsText() const;
    KW50::str GetFrontArmourText() const;
    KW50::str GetSideArmourText() const;
    KW50::str GetRearArmourText() const;
    KW50::str GetAccuracyText() const;
    KW50::str GetReflexesText() const;

    // The vehicle's picture (the small one when asked), with its construction stage while it is built.
    std::shared_ptr<KW50::TTexture> GetImagePath(bool small) const;
    // The asset name GetImagePath looks up.
    KW50::str GetImageName(bool small) const;
    // The asset name of the boarding picture of the mounted weapon; empty without a known weapon.
    KW50::str GetBoardingImageName() const;
    // The asset name of the boarding-slot picture for a squad number.
    KW50::str GetSlotImageName(int32_t squad) const;
    // Sets the position in an aircraft's crew (-1 for none) and looks up its slot picture.
    void SetSquadNumber(int32_t squad);
    // Lets go of the slot picture while the renderer and the asset manager still exist.
    void ReleasePictures();

    // One vehicle record.
    void Save(SaveFile& file) const;
    // Reads one vehicle record into an empty vehicle and registers it under its saved id; it is finished
    // whatever it was when saved. The whole record is always read, so the next one starts where it should.
    // False, with a log line and nothing registered, for a damaged record, a vehicle type the campaign
    // no longer has or an id another vehicle holds: the caller deletes the vehicle.
    bool Load(SaveFile& file);

    // The organisation's running number, shared with soldiers and aircraft; -1 until it gives one.
    int32_t id = -1;
    VehicleType type;
    float reservedFloat = 1.0f;
    int32_t missions = 0;
    int32_t kills = 0;
    int32_t reserved1 = 0;
    int32_t serial = 0;
    KW50::str baseName;
    KW50::str name;
    // The name the player gives the vehicle; shown in place of name when set.
    KW50::str callsign;
    KW50::str primaryWeapon;
    KW50::str secondaryWeapon;
    // Own name of the aircraft the vehicle is assigned to.
    KW50::str aircraftName;
    int32_t actionPoints = 0;
    int32_t hitPoints = 0;
    // Position in an aircraft's crew, -1 when none.
    int32_t squadNumber = -1;
    // The boarding-slot picture for squadNumber.
    std::shared_ptr<KW50::TTexture> slotImage;
    float buildTimeLeft = 0.0f;
    float buildTime = 0.0f;
    int32_t hoursToArrive = 0;

private:
    // The campaign's vehicle weapon of primaryWeapon, or null.
    const VehicleWeapon* FindPrimaryWeapon() const;
};

// Every vehicle by id.
IdRegistry<Vehicle>& VehicleRegistry();

} // namespace Skarvelans
