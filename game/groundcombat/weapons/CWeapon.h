#pragma once

#include "engine/foundation/TPoint.h"
#include "game/groundcombat/weapons/IHitExplodedInfo.h"
#include "game/groundcombat/weapons/IItem.h"

#include <climits>
#include <memory>
#include <vector>

namespace Skarvelans
{

class CHitExplHelper;
class IGameObject;
struct tAmmoProps;
struct tSightTraceStep;
struct tWeaponProps;

// The damage a hit deals to a unit, by kind: whole numbers, or reals before truncation.
template <class tValue>
struct tUnitDamageOf
{
    tValue damage = 0;
    tValue stun = 0;
    tValue emp = 0;
    tValue ap = 0;
    tValue morale = 0;
};
using tUnitDamage = tUnitDamageOf<int32_t>;
using tUnitDamageF = tUnitDamageOf<float>;

// A weapon as an item on the battlefield (a rifle in a hand, an alien's built-in weapon, a grenade, a
// medical kit, a charge on the ground, a vehicle's gun): its record of the weapons table, its clip and its
// loaded ammunition, the damage it deals at a distance, and the description of its hits. A weapon whose
// name the table does not know keeps the name (it saves back unchanged) but has no record: the operations
// that need the record answer nothing (0, empty, false) for it.
class CWeapon : public IItem, public IHitExplodedInfo
{
public:
    // The ability that makes a target count the stun damage of a hit when it is the larger.
    static constexpr const char* kRoboticAbility = "Robotic";

    // The weapon of the name in the weapons table, with a full clip; kind 5 for a charge, else 2.
    explicit CWeapon(const KW50::str& weaponName);
    // The weapon of the record (vehicle weapons among them), with a full clip.
    explicit CWeapon(const tWeaponProps* record);
    // The empty weapon of the kind that a saved record is read into.
    explicit CWeapon(int32_t itemKind);
    ~CWeapon() override;

    // Refuses a weapon built into its carrier.
    bool PlaceOnGround(int32_t level, const KW50::TPoint& tile) override;
    // The item record, then the weapon's name, the rounds left and the ammunition index.
    void Save(SaveFile& file) const override;
    // Reads the record, finds the weapon by name in the weapons table (and its ground picture), then puts
    // the weapon on the ground at its saved place.
    bool Load(SaveFile& file) override;
    // A charge with rounds left whose timer reads 1 leaves the ground and raises a spreading blast where it
    // lies or in its holder's hands; the view follows it when the player sees the cell. False otherwise.
    bool Detonate(ICombatObject* holder = nullptr) override;

    // --- Attacks ---
    // The action points of a single-shot fire mode of the weapon: the set's cost (0 for a set the weapon
    // lacks), as a share of the unit's maximum when the configuration asks, times the armour's factor,
    // rounded up.
    static int32_t GetFireModeAPCost(const tWeaponProps* weapon, const ICombatObject* unit, int32_t setIndex);
    // The same for the burst.
    int32_t GetBurstAPCost(const ICombatObject* unit) const;
    // The action points of a whole attack on the tile: turning and the fire mode; a melee attack adds the
    // walk to the target, and a medical kit costs one point per hit point it will heal. INT_MAX for no unit
    // or one out of action. Writes the planned turn, walk and heal amount.
    int32_t ComputeShotAPCost(ICombatObject* unit, int32_t level, const KW50::TPoint& targetTile,
                              int32_t setIndex);
    // The chance in percent that the shooter hits the aim point (in sub-tiles) on the tile; negative when the
    // shot cannot be made. The lists (either may be null) receive the traced sub-tiles with their chances.
    float ComputeHitChance(ICombatObject* shooter, int32_t level, const KW50::TPoint& targetTile,
                           const KW50::TPoint& aimPoint, bool isBurst, int32_t setIndex, bool traceFlag,
                           std::vector<tSightTraceStep>* tileChancesA,
                           std::vector<tSightTraceStep>* tileChancesB);
    // The same with the shooter's smoke penalty (its HasSmokeAccuracyPenalty) given, for a caller that
    // estimates many shots of one shooter and looks it up once: the lookup goes by the shooter's race name.
    float ComputeHitChance(ICombatObject* shooter, int32_t level, const KW50::TPoint& targetTile,
                           const KW50::TPoint& aimPoint, bool isBurst, int32_t setIndex, bool traceFlag,
                           std::vector<tSightTraceStep>* tileChancesA,
                           std::vector<tSightTraceStep>* tileChancesB, bool smoke);
    // No less than the second ComputeHitChance gives for the same shot, found without tracing a line: for a
    // caller that keeps a chance only when it is above some value. Infinity when it cannot tell (a thrown
    // weapon, no vision grid, or clouds that may ease sight on the way).
    float HitChanceCeiling(ICombatObject* shooter, int32_t level, const KW50::TPoint& targetTile,
                           bool isBurst, int32_t setIndex, bool smoke) const;
    // Makes the projectiles of one attack on the tile (bullets and rockets by pellets and burst shots, with
    // the burst's delays; a thrown object; a melee blow) and spends the rounds; a flamethrower burns its cone
    // at once. Marks the shot under way. A player's unit with an empty
    // clip hears the empty sound and fires nothing.
    void Fire(ICombatObject* unit, int32_t level, const KW50::TPoint& targetTile, const KW50::TPoint& aimPoint,
              int32_t setIndex, bool isBurst);
    // The line of a thrown object from the middle of the thrower's tile to the aim point (in sub-tiles): the
    // arc or the straight line, whichever lets more through (an arc that cannot be thrown stays refused
    // unless the straight line is clear). The lists (either may be null) receive the chosen line's traced
    // sub-tiles and its obstacles.
    float ThrowTrace(const ICombatObject* shooter, int32_t level, const KW50::TPoint& aimPoint,
                     int32_t expectedDamage, bool traceFlag, std::vector<tSightTraceStep>* records,
                     std::vector<tSightTraceStep>* blocks);
    // Sends the projectiles of the last attack on their way (a melee blow lands) and plays the shot's sound.
    void ReleaseShot();
    // Whom the weapon may be used on: a damaging one on anything but the user; a healing one on the user
    // and on units of the user's race kind.
    bool IsValidTarget(const ICombatObject* user, const ICombatObject* target) const;
    // Whom it is meant for: a damaging weapon the other race kind, a healing one the same.
    bool IsProperTarget(const ICombatObject* user, const ICombatObject* target) const;

    // --- Clip and ammunition ---
    // Stores the count raised to 0 and lowered to the clip size, and marks the HUD for refresh.
    void SetAmmoCount(int32_t count);
    // Takes one round; an AI unit's weapon of infinite alien ammunition takes none. False with an empty clip.
    bool UseRound(const ICombatObject* unit);
    // Loads the ammunition of the index; an index outside the record's list is ignored.
    void SetAmmoIndex(int32_t index);
    // Loads the first ammunition of the name, or the first of all when none has it.
    void SelectAmmoByName(const KW50::str& ammoName);
    // The record's name, or the name of a weapon the table does not know.
    KW50::str GetName() const;
    KW50::str GetAmmoName() const;
    int32_t GetPelletCount() const;
    float GetImpactRadius() const;
    int32_t GetFireChance() const;
    int32_t GetSmokeChance() const;
    KW50::str GetImpactSound() const;
    KW50::str GetGasType() const;
    KW50::str GetSingleShotSound() const;
    KW50::str GetBurstSound() const;
    KW50::str GetGroundImage() const;

    // --- Damage at a distance ---
    // The loaded ammunition's damage scaled down beyond range (unless the weapon keeps it), truncated.
    int32_t GetDamageAgainst(const ICombatObject* shooter, const KW50::TPoint& targetTile) const;
    // The same as a real; incendiary damage takes the configuration's bonus factor.
    float GetDamageAgainstF(const ICombatObject* shooter, const KW50::TPoint& targetTile) const;
    // Every kind of damage of a hit on the target: scaled by range, by the difficulty's factor for an alien
    // shooter and by the race bonus of a non-human character target.
    tUnitDamage ComputeDamages(const ICombatObject* shooter, const KW50::TPoint& targetTile,
                               const ICombatObject* target) const;
    tUnitDamageF ComputeDamagesF(const ICombatObject* shooter, const KW50::TPoint& targetTile,
                                 const ICombatObject* target) const;
    // The damage a shot is expected to deal: without a target the damage against the tile; a robotic
    // character counts the stun damage when it is the larger.
    int32_t GetExpectedDamage(const ICombatObject* target, const ICombatObject* shooter,
                              const KW50::TPoint& targetTile) const;

    // The factor of any hit's damage for the shooter's side and the target's race: the difficulty's alien
    // weapon factor for a shooter that is not human, and the race's damage bonus for a target that is
    // neither human nor a vehicle.
    static float UnitFactor(const ICombatObject* shooter, const ICombatObject* target);

    // --- The description of its hits, from the record and the loaded ammunition ---
    int32_t GetRange() const override;
    void GetOrigin(KW50::TPoint& origin) const override;
    int32_t GetMitigation() const override;
    int32_t GetDamageType() const override;
    int32_t GetDamage() const override;
    int32_t GetStunDamage() const override;
    int32_t GetEmpDamage() const override;
    int32_t GetApDamage() const override;
    int32_t GetMoraleDamage() const override;
    KW50::str GetImpactSpectre() const override;
    bool IsOverdamage() const override;
    bool DontDetonateExplosives() const override;
    bool IsDamageScalingDisabled() const override;

    // The record of the name; null when the table does not know it.
    const tWeaponProps* props = nullptr;
    int32_t ammoCount = 0;
    // The shooter's tile at the last shot: the origin of its hits.
    KW50::TPoint firedFromTile;
    // The projectiles of the last shot not yet released.
    std::vector<std::shared_ptr<IGameObject>> lastShotProjectiles;
    bool lastShotBurst = false;
    // Index into the record's ammunition list.
    int32_t ammoIndex = 0;
    // Scratch values of the last cost of a planned attack.
    int32_t plannedHealAmount = INT_MAX;
    int32_t plannedMoveAP = INT_MAX;
    int32_t plannedTurnAP = 0;
    // The cell that stopped the last sight trace; level -1 when none did.
    int32_t traceBlockLevel = -1;
    int32_t traceBlockX = 0;
    int32_t traceBlockY = 0;

private:
    void TakeRecord(const tWeaponProps* record);
    // The ground picture the record names, for a weapon that can lie on the ground.
    void CreateOwnGroundSprite();
    // The loaded ammunition; null without a record or with an index the record does not have.
    const tAmmoProps* LoadedAmmo() const;
    // The description of a hit by the record and the loaded ammunition (all zero without them).
    CHitExplHelper Hit() const;
    // The factor of damage at the target's distance.
    float RangeFactor(const ICombatObject* shooter, const KW50::TPoint& targetTile) const;
    // The heal amount of a medical kit used on the tile after a walk of the cost.
    int32_t PlanHealAmount(const ICombatObject* unit, int32_t level, const KW50::TPoint& targetTile,
                           int32_t setIndex, int32_t walk) const;
    // The shooter's chance to hit the tile before the line is traced: its own chance, less for a kneeling
    // target, more at short range.
    float ShotBase(ICombatObject* shooter, const ICombatObject* target, int32_t level,
                   const KW50::TPoint& targetTile, bool isBurst, int32_t setIndex) const;
    // The sight trace of a shot from the sub-tile, through smoke as the shooter's smoke penalty (smoke)
    // says; the records go to the lists, the stopping cell to the trace-block fields.
    float TraceShot(const ICombatObject* shooter, const KW50::TPoint& fromSub, int32_t level,
                    const KW50::TPoint& aimPoint, int32_t expectedDamage, const ICombatObject* target,
                    bool traceFlag, bool smoke, std::vector<tSightTraceStep>* records,
                    std::vector<tSightTraceStep>* blocks);
    float ThrowChance(ICombatObject* shooter, int32_t level, const KW50::TPoint& targetTile,
                      const KW50::TPoint& aimPoint, int32_t expectedDamage, bool traceFlag,
                      std::vector<tSightTraceStep>* tileChancesB);
    // Whether the loaded ammunition heals (negative damage).
    bool Heals() const;
    static void MarkHudForRefresh();

    // The name of a weapon without a record, kept for its save.
    KW50::str m_unknownName;
};

} // namespace Skarvelans
