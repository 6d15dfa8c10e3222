#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

// What a weapon's projectiles are, and so how the battle fires them.
enum BulletType : int32_t
{
    kBulletTypeBullet = 0,
    kBulletTypeGrenade = 1,
    kBulletTypeGasGrenade = 2,
    kBulletTypeExplosiveCharge = 3,
    kBulletTypeFlare = 4,
    kBulletTypeFlamethrower = 5,
    kBulletTypeMelee = 6,
    kBulletTypeRocket = 7,
    kBulletTypeShield = 8,
};

// The kind of damage a hit deals: the index into an armour's resistances.
enum DamageType : int32_t
{
    kDamageKinetic = 0,
    kDamageEnergy = 1,
    kDamageChemical = 2,
    kDamageIncendiary = 3,
};

// The bullet type named by a word of a weapons table, compared without case; any other word (or none)
// is a plain bullet.
int32_t BulletTypeFromWord(const char* word);
// The damage type named by a word of a rules table, compared without case; any other word (or none) is
// kinetic.
int32_t DamageTypeFromWord(const char* word);

// Whether the bullet type is thrown: grenades, gas grenades, charges and flares.
bool IsThrownBulletType(int32_t bulletType);

// The weapon range to divide by. The tables are not validated, and a present "props" element without
// "range" gives 0: every chance or scatter that divides by a weapon's range uses at least 1 tile.
int32_t RangeDivisor(int32_t range);

// One single-shot fire mode: its base action-point cost and its accuracy in percent.
struct tSingleShotSet
{
    int32_t ap = 0;
    int32_t accuracy = 0;
};

// One ammunition a weapon can hold: what its hits deal and what its flight and impact show.
struct tAmmoProps
{
    static constexpr int32_t kSpeedWithoutProjectile = 1000;
    static constexpr int32_t kSpeedWithoutSpeed = 100;
    static constexpr float kSmallestImpactRadius = 1.0f;

    KW50::str name;
    int32_t damageType = kDamageKinetic;
    // Negative for healing items.
    int32_t damage = 0;
    int32_t stunDamage = 0;
    int32_t empDamage = 0;
    int32_t apDamage = 0;
    int32_t moraleDamage = 0;
    // Taken off the target's armour resistance.
    int32_t mitigation = 0;
    // Projectiles per shot; 0 is kept as read (the firing code fires one then).
    int32_t pelletCount = 1;
    bool isHypervelocity = false;
    bool isOverdamage = false;
    bool dontDetonateExplosives = false;
    KW50::str projectileSpectre;
    int32_t projectileSpeed = kSpeedWithoutProjectile;
    float showAfterDistance = 0.0f;
    KW50::str impactSpectre;
    KW50::str impactSound;
    float impactRadius = kSmallestImpactRadius;
    // Percent.
    int32_t fireChance = 0;
    int32_t smokeChance = 0;
    // A name of the gas table.
    KW50::str gasType;
    KW50::str afterImpactSpectre;
};

// The rules of one battlefield weapon (carried, thrown, built in or mounted on a vehicle), read from a
// weapons table. The values below are those of a weapon whose "props" element is missing; inside a
// present "props" element every missing attribute reads 0.
struct tWeaponProps
{
    static constexpr int32_t kDefaultHands = 1;
    static constexpr int32_t kDefaultClipSize = 1;
    static constexpr float kDefaultReactionModifier = 1.0f;

    KW50::str name;
    int32_t bulletType = kBulletTypeBullet;
    // Played when a player's unit fires with an empty clip.
    KW50::str emptySound;
    // In tiles; see RangeDivisor.
    int32_t range = 0;
    int32_t hands = kDefaultHands;
    // Percent.
    int32_t recoil = 0;
    int32_t weight = 0;
    int32_t clipSize = kDefaultClipSize;
    int32_t reloadAPCost = 0;
    KW50::str reloadSound;
    bool isMelee = false;
    // 0 or less: the weapon never takes reaction fire.
    float reactionModifier = kDefaultReactionModifier;
    bool disableReactionFire = false;
    // Built into its carrier: it is never put on the ground.
    bool isIntegrated = false;
    bool isMonoUse = false;
    bool isHeavy = false;
    // No damage fall-off beyond range.
    bool disableDamageScaling = false;
    // Added to a throw's range.
    float throwingRangeModifier = 0.0f;
    bool explodeAtTurnEnd = false;
    bool disableShortRangeHitBonus = false;
    // Alien technology, penalised in human hands.
    bool isAlien = false;
    // AI units never spend its rounds.
    bool infiniteAlienAmmo = false;
    // The shooter's accuracy is capped by its strength.
    bool strengthLimited = false;
    // One single-shot fire mode per set; a mode index is an index into this list.
    std::vector<tSingleShotSet> singleShotSets;
    KW50::str singleShotSound;
    float singleShotDelay = 0.0f;
    bool hasSingleShot = false;
    int32_t singleSuppressionValue = 0;
    float singleSuppressionRadius = 0.0f;
    int32_t burstAccuracy = 0;
    int32_t burstAP = 0;
    KW50::str burstSound;
    float burstSoundDelay = 0.0f;
    // The gap between the shots of a burst, in units of the configuration's burst delay.
    float burstDelay = 0.0f;
    bool hasBurst = false;
    // Rounds per burst.
    int32_t shotCount = 0;
    int32_t burstSuppressionValue = 0;
    float burstSuppressionRadius = 0.0f;
    // The picture on the combat HUD and the one of the item lying on the ground.
    KW50::str guiImage;
    KW50::str groundImage;
    // Not salvaged from the ground; returned to stores when carried.
    bool exotic = false;
    // In file order; a weapon item's loaded ammunition is an index into this list.
    std::vector<tAmmoProps> ammos;
};

} // namespace Skarvelans
