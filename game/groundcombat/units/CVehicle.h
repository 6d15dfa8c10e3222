#pragma once

#include "game/groundcombat/units/ICombatObject.h"

#include <array>
#include <memory>
#include <vector>

namespace Skarvelans
{

class CInteriorArea;
class CWeapon;
class Vehicle;

// The player's armoured vehicle on the battle map. So far its two weapons and the selected one, which
// reaction fire and the saved prepared attack ask for; the vehicle issue gives the rest.
class CVehicle : public ICombatObject
{
public:
    static constexpr int32_t kWeaponCount = 2;

    using ICombatObject::ICombatObject;
    // Deletes the weapons.
    ~CVehicle() override;

    // 0 or 1 for the first or second weapon, -1 for any other item.
    int32_t GetHandIndex(const IItem* item) const override;
    // The weapon of the selected index; null when there is none.
    CWeapon* GetSelectedWeapon() const;

    // Owned.
    std::array<CWeapon*, kWeaponCount> weapons{};
    int32_t selectedWeapon = 0;
    // The campaign record's reflexes, which the contest of reaction fire reads.
    int32_t reflexes = 0;
    // The campaign record of the vehicle, which counts its kills; null in a battle without one.
    Vehicle* campaignVehicle = nullptr;

    // --- Driving and attacking ---
    // The vehicle's own action states besides the base's.
    static constexpr int32_t kStateWaiting = 2;
    static constexpr int32_t kStateAfterShot = 5;

    bool SetPosition(int32_t onLevel, const KW50::TPoint& onTile) override;
    bool TurnTo(int32_t toFacing) override;
    int32_t GetSize() const override { return size; }
    float GetChanceToHit(const tWeaponProps* weapon, int32_t ammoIndex, int32_t targetLevel,
                         const KW50::TPoint& targetTile, bool burst, int32_t fireMode) override;
    void SetMoveTarget(int32_t targetLevel, const KW50::TPoint& targetTile, bool allowBlockedTarget,
                       bool keepReserve) override;
    bool FindPath(int32_t targetLevel, const KW50::TPoint& targetTile, tPath& out) override;
    void ShowPathPreview(const tPath& shown) override;
    virtual bool AttackSingle(int32_t targetLevel, const KW50::TPoint& targetTile, const KW50::TPoint& aimPoint,
                              int32_t fireMode, bool askReserve);
    virtual bool AttackBurst(int32_t targetLevel, const KW50::TPoint& targetTile, const KW50::TPoint& aimPoint,
                             bool askReserve);
    virtual void UpdateSurfaceSound();

    // The tile the sprites are anchored at: (x + e, y - e) with e = (size - 1) / 2.
    KW50::TPoint AnchorTile(const KW50::TPoint& ofTile) const;
    // The pixels the sprites are drawn above the anchor's projection.
    int32_t SpriteLift() const;
    // The footprint's cells for the vehicle standing on the tile.
    std::vector<KW50::TPoint> FootprintCells(const KW50::TPoint& onTile) const;
    // The idle animation of the present facing.
    void PlayIdleAnimation();

    void MoveToScreenPosition(const KW50::TVec2& point, int32_t onLevel);
    void OnEnteredTile();
    void UpdateInteriorArea();
    void CrushObstacles();
    // Sets the stop point at the edge of explored ground after a path was found.
    void UpdatePathStopPoint();
    // False when the drive has nothing more to do.
    bool DriveAlongPath(float dt);
    // Drives the present step; false when the drive ended.
    bool AdvanceStep(float& dt);
    // True when a turn was started and the step must wait for it.
    bool CheckBeforeStep();
    bool IsPathBlocked() const;
    // The per-frame steps of the turning, firing and after-shot states.
    void UpdateTurning();
    void UpdateFiring();
    void UpdateAfterShot(float dt);

    // Firing accuracy as a fraction.
    float accuracy = 0.0f;
    // Footprint width in tiles.
    int32_t size = 1;
    // Seconds since the present shot was fired.
    float fireTimer = 0.0f;
    int32_t pathStopLevel = -1;
    KW50::TPoint pathStopTile;
    int32_t pathStopSteps = 0;
    // The footprint is registered in the movement grid.
    uint8_t placedOnMap = 1;
    KW50::TVec2 stepPosition;
    KW50::TVec2 stepDirection;
    KW50::TVec2 stepTarget;
    // 0 before a step, 1 while driving it, 2 arrived.
    int32_t stepPhase = 0;
    uint8_t stepping = 0;
    CInteriorArea* currentInterior = nullptr;
    std::shared_ptr<CTileSprite> dropPodSprite;
    std::shared_ptr<CTileSprite> shadowSprite;
};

} // namespace Skarvelans
