#pragma once

#include "game/groundcombat/units/ICombatObject.h"

#include <array>
#include <memory>

namespace KW50
{
class TSoundInstance;
}

namespace Skarvelans
{

class CInteriorArea;
class CVehicleArmour;
class CWeapon;
class IHitExplodedInfo;
class Vehicle;

// The statistics a vehicle is made with, in the order the battle constructor copies them.
struct tVehicleStats
{
    int32_t baseAP = 50;
    int32_t baseHitPoints = 100;
    // Firing accuracy as a fraction.
    float accuracy = 1.0f;
    int32_t reflexes = 50;
    float auxFactor = 1.0f;
    // 1 for a heavy vehicle.
    int32_t heavyStat = 0;
    // Footprint width in tiles.
    int32_t size = 1;
};

// The player's armoured vehicle on the battle map: a unit with no stance, morale or inventory that carries
// up to two vehicle weapons, wears armour with front, side and rear resistances, covers a square footprint,
// turns one compass step at a time, crushes light objects it drives over and becomes a wreck when destroyed.
// Its campaign record follows its hit points. The AI's vehicle derives from it. Main thread, except that a
// saved battle's vehicles are made and read on the battle loader thread.
class CVehicle : public ICombatObject
{
public:
    static constexpr int32_t kWeaponCount = 2;
    // The unit kind that leads a vehicle's record in a saved battle.
    static constexpr int32_t kSaveKind = 4;
    // The vehicle's own action states besides the base's.
    static constexpr int32_t kStateWaiting = 2;
    static constexpr int32_t kStateAfterShot = 5;
    static constexpr int32_t kStateWreck = 6;
    static constexpr int32_t kStateGone = 7;

    // The vehicle of a new battle: the body is the sprite set's definition for side 0 or 1.
    CVehicle(CCombatWindow* window, const KW50::str& spriteSet, const KW50::str& unitName, int32_t unitSide,
             const tVehicleStats& stats);
    // The empty vehicle that a saved battle's record is read into: no sprites yet.
    CVehicle(CCombatWindow* window, int32_t unitSide);
    // Fades the engine sound, deletes the weapons and the armour.
    ~CVehicle() override;

    // --- The unit's operations ---
    void Update(float dt) override;
    bool SetPosition(int32_t onLevel, const KW50::TPoint& onTile) override;
    bool TurnTo(int32_t toFacing) override;
    bool SetFacing(int32_t toFacing) override;
    int32_t GetSize() const override { return size; }
    bool TakeDamage(int32_t amount, ICombatObject* attacker) override;
    float GetChanceToHit(const tWeaponProps* weapon, int32_t ammoIndex, int32_t targetLevel,
                         const KW50::TPoint& targetTile, bool burst, int32_t fireMode) override;
    void OnProjectileHit(ICombatObject* attacker, const tWeaponProps* weapon, int32_t ammoIndex,
                         int32_t damage, int32_t stun) override;
    void OnExplosionHit(ICombatObject* attacker, const IHitExplodedInfo& hit, int32_t damage,
                        int32_t stun) override;
    // Only the injury cue: a direct blow does a vehicle no harm.
    void OnDirectDamage(ICombatObject* attacker, int32_t damageType, int32_t damage, int32_t stun,
                        int32_t mitigation) override;
    void OnTurnStart() override;
    // A vehicle never fires out of turn.
    void CheckReactionFire(ICombatObject*) override {}
    void ProvokeReactionFire() override;
    void KilledByVehicle(ICombatObject* killer) override;
    void KilledByCharacter(ICombatObject* killer) override;
    void Kill(ICombatObject* killer) override;
    void DeathMoraleVehicleKill(ICombatObject* killer) override;
    void DeathMoraleCharacterKill(ICombatObject* killer) override;
    bool IsOutOfAction() const override { return IsDown(); }
    bool IsHuman() const override { return true; }
    void SetMoveTarget(int32_t targetLevel, const KW50::TPoint& targetTile, bool allowBlockedTarget,
                       bool keepReserve) override;
    // The base's stop, then the engine fades out and no step is under way.
    void StopMoving() override;
    bool FindPath(int32_t targetLevel, const KW50::TPoint& targetTile, tPath& out) override;
    void ShowPathPreview(const tPath& shown) override;
    void Save(SaveFile& file) const override;
    // Reads from the unit record on (the kind was read by the roster); false, with a log line, when the
    // record is cut short.
    bool Load(SaveFile& file) override;
    void AfterLoad() override;
    void UpdateVision(int32_t fromLevel, const KW50::TPoint& fromTile) override;
    void LeaveBattlefield() override;
    const CArmourBase* GetArmour() const override;
    int32_t GetSightRange() const override;
    float GetSightRangeF() const override { return static_cast<float>(GetSightRange()); }
    int32_t GetNightSightBonus() const override;
    void UpdateSpriteSet() override;
    void LayoutFloatingTexts() override;
    // 0 or 1 for the first or second weapon, -1 for any other item.
    int32_t GetHandIndex(const IItem* item) const override;
    KW50::str GetTypeName() const override { return typeName; }

    // --- The vehicle's own virtual operations ---
    virtual bool AttackSingle(int32_t targetLevel, const KW50::TPoint& targetTile,
                              const KW50::TPoint& aimPoint, int32_t fireMode, bool askReserve);
    virtual bool AttackBurst(int32_t targetLevel, const KW50::TPoint& targetTile,
                             const KW50::TPoint& aimPoint, bool askReserve);
    // The weapon of the selected index; null when there is none.
    virtual CWeapon* GetSelectedWeapon() const;
    virtual void UpdateSurfaceSound();

    // --- Equipment and sprites ---
    // Puts the vehicle weapon of the name in the slot (empty when the table does not know it).
    void SetWeapon(int32_t slot, const KW50::str& weaponName);
    // A copy of the vehicle armour of the name; none when it is not defined.
    void SetArmour(const KW50::str& armourName);
    void CreateShadow();
    // The drop pod under a vehicle that landed by pod; made once.
    void CreateDropPod();
    // 0 front, 1 side, 2 rear for a hit from the attacker's tile.
    int32_t GetHitSide(const KW50::TPoint& attackerTile) const;
    // The armour's resistance of the side against the damage type; 0 without armour or for a type outside
    // 0..3.
    int32_t GetArmourValue(int32_t hitSide, int32_t damageType) const;
    // The destruction after the death morale: the wreck, its explosion and the battle's end check.
    void Destroyed();
    // The wreck is destroyed for good: hidden, its footprint freed.
    void DestroyWreck();
    // A hit from the origin tile through the armour of that side (none for a wreck): the armour wears, the
    // rest is taken as damage with the injury cue and the floating number. Answers the damage taken.
    int32_t ApplyArmouredHit(ICombatObject* attacker, const KW50::TPoint& origin, int32_t damageType,
                             int32_t mitigation, int32_t damage);
    // The death morale of the loss: the killer's side by the killer's kind (the killer itself, when a
    // character, its own value), then the vehicle's side.
    void SpreadLossMorale(ICombatObject* killer, bool killerIsCharacter);
    // Fades the engine sound out and lets it go.
    void StopEngineSound();
    // Hides the body and the shadow.
    void HideSprites();

    // --- Footprint and drawing ---
    // The tile the sprites are anchored at: (x + e, y - e) with e = (size - 1) / 2.
    KW50::TPoint AnchorTile(const KW50::TPoint& ofTile) const;
    // The pixels the sprites are drawn above the anchor's projection.
    int32_t SpriteLift() const;
    // The footprint's cells for the vehicle standing on the tile.
    std::vector<KW50::TPoint> FootprintCells(const KW50::TPoint& onTile) const;
    // Plays the animation on the body and the facing's shadow animation on the shadow; a still-loading
    // animation waits in pendingAnimation for the next update.
    void PlayAnimation(const KW50::str& animation, float dt);
    // The idle animation of the present facing.
    void PlayIdleAnimation();
    static KW50::str IdleAnimationName(int32_t ofFacing);
    // A sprite of the definition (none when the name is unknown) on the level and tile; null without a
    // battle map.
    std::shared_ptr<CTileSprite> MakeSprite(const KW50::str& definitionName, int32_t spriteKind,
                                            int32_t layerAboveBase, int32_t onLevel,
                                            const KW50::TPoint& atTile);

    // --- Movement and attacks ---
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

    // --- Fields ---
    int32_t baseAP = 0;
    int32_t baseHitPoints = 0;
    float accuracy = 0.0f;
    // The campaign record's reflexes, which the contest of reaction fire reads.
    int32_t reflexes = 0;
    float auxFactor = 1.0f;
    int32_t heavyStat = 0;
    int32_t size = 1;
    // Owned; null without one.
    std::unique_ptr<CVehicleArmour> armour;
    // Owned.
    std::array<CWeapon*, kWeaponCount> weapons{};
    int32_t selectedWeapon = 0;
    KW50::str typeName;
    // Seconds since the present shot was fired.
    float fireTimer = 0.0f;
    // The campaign record of the vehicle, whose hit points follow the vehicle's; null in a battle without
    // one.
    Vehicle* campaignVehicle = nullptr;
    int32_t pathStopLevel = -1;
    KW50::TPoint pathStopTile;
    int32_t pathStopSteps = 0;
    KW50::str engineSound;
    std::shared_ptr<KW50::TSoundInstance> engineInstance;
    // The footprint is registered in the movement grid.
    uint8_t placedOnMap = 1;
    KW50::TVec2 stepPosition;
    KW50::TVec2 stepDirection;
    KW50::TVec2 stepTarget;
    // 0 before a step, 1 while driving it, 2 arrived.
    int32_t stepPhase = 0;
    uint8_t stepping = 0;
    CInteriorArea* currentInterior = nullptr;
    KW50::str pendingAnimation;
    KW50::str pendingShadowAnimation;
    std::shared_ptr<CTileSprite> dropPodSprite;
    std::shared_ptr<CTileSprite> shadowSprite;
};

// The tile-object definition of a vehicle's body: the most specific of the type's weapon folder, the
// type's folder and the vehicles' folder that exists, else the vehicles' "none" folder. A type or weapon
// name that is no plain asset key is passed over with a log line.
KW50::str VehicleSpriteSetName(const KW50::str& typeName, const KW50::str& weaponName);

} // namespace Skarvelans
