#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/TMersenneTwister.h"
#include "engine/foundation/str.h"
#include "game/groundcombat/controller/Singleton.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class TiXmlElement;

namespace KW50
{
class TSound;
class TSoundInstance;
} // namespace KW50

namespace Skarvelans
{

// The sound categories of the cue tables, numbered as their elements in the sounds file.
inline constexpr int32_t kSoundGeneral = 0;
inline constexpr int32_t kSoundFootsteps = 1;
inline constexpr int32_t kSoundDestruction = 2;
inline constexpr int32_t kSoundDoor = 3;
inline constexpr int32_t kSoundCategoryCount = 4;
// The fixed number of variants of every cue of a category.
inline constexpr std::array<int32_t, kSoundCategoryCount> kSoundVariantCounts = {1, 5, 3, 2};

// One variant of a cue: the recorded variations, one of which plays at random, and their level.
struct tSoundVariant
{
    float volume = 0.0f;
    std::vector<std::shared_ptr<KW50::TSound>> sounds;
};

// A named sound of ground combat with the variants of its category (a footstep set has one variant per
// kind of walker, a door one for opening and one for closing).
struct tSoundCue
{
    KW50::str name;
    std::vector<tSoundVariant> variants;
};

// The generic pictures that stand in for a destroyed corpse or item, in inventories and on the ground.
struct tDestroyedItemImages
{
    int32_t sizeX = 0;
    int32_t sizeY = 0;
    std::vector<KW50::str> inventoryImages;
    std::vector<KW50::str> groundImages;
};

// The tuning values of a battle, the sound-cue tables and the psionic effects, read afresh from the data
// files each time one is made: the battle's start makes it and its end deletes it, and every part of
// ground combat reads its values directly through GetInstance. A missing file, section, key or attribute
// leaves the value given here, silently; a value without a default reads as 0 when the file leaves it out
// (the shipped file gives every one). Main thread.
class CConfig : public Singleton<CConfig>
{
public:
    static constexpr const char* kConfigFile = "assets/config.xml";
    static constexpr const char* kSoundsFile = "assets/sounds_gc.xml";
    static constexpr const char* kPsionicEffectsFile = "assets/psioniceffects_gc.xml";

    // The defaults of the values that have one.
    static constexpr float kDefaultShieldAngle = 90.0f;
    static constexpr float kDefaultShieldAngle2 = 45.0f;
    static constexpr int32_t kDefaultShieldStoppingChance = 80;
    static constexpr int32_t kDefaultShieldStoppingChance2 = 60;
    // The camera distance and the wall-breach divisor that no map reaches.
    static constexpr int32_t kUnlimited = std::numeric_limits<int32_t>::max();
    static constexpr int32_t kDefaultBleedingWoundDamageAmount = 10;
    static constexpr int32_t kDefaultBleedingWoundChance = 20;
    static constexpr int32_t kDefaultBleedingWoundHpLossPerTurn = 20;
    static constexpr int32_t kDefaultDamageTextOffset = -80;
    static constexpr int32_t kDefaultDamageTextOffsetCrouched = -60;
    static constexpr int32_t kDefaultDamageTextOffsetVehicle = -60;
    static constexpr float kDefaultDamageTextDisplayDelay = 1.5f;
    static constexpr float kDefaultDamageTextFadeDelay = 0.5f;
    static constexpr bool kDefaultDamageTextOn = true;
    // The damage-text colours are always opaque.
    static constexpr float kDamageTextAlpha = 1.0f;
    static constexpr float kDefaultTargetCrouchingBonus = 0.4f;
    static constexpr float kDefaultTargetCrouchingBonusOneTileDist = 0.7f;
    static constexpr float kDefaultInterveningStoppingChance = 0.75f;
    static constexpr float kDefaultScrollSpeed = 650.0f;
    static constexpr float kDefaultCoverAlpha = 0.4f;
    static constexpr int32_t kDefaultSelectionCircleYOffset = -80;
    static constexpr KW50::TColor kDefaultSpottedAlienHighlightColour{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr float kDefaultAITurnSoundVolumeMul = 1.0f;
    static constexpr float kDefaultAICameraTime = 1.0f;
    static constexpr int32_t kDefaultAICameraFollowScreenMargin = 40;
    // The spawn buildings of a base-defence section that names none.
    static constexpr const char* kDefaultAlienSpawnBuilding = "hangar";
    static constexpr const char* kDefaultHumanSpawnBuilding = "commandcenter";
    static constexpr int32_t kDefaultBuildingSizeMul = 12;
    static constexpr float kDefaultRearrangementSpritesAlpha = 0.5f;

    // Reads the three files (virtual names); the tables are complete when the constructor returns.
    explicit CConfig(const KW50::str& configFile = kConfigFile, const KW50::str& soundsFile = kSoundsFile,
                     const KW50::str& psionicEffectsFile = kPsionicEffectsFile);
    virtual ~CConfig();

    // --- Sound cues ---

    // The footstep variant of a footstep kind's name, -1 for any other name.
    static int32_t GetFootstepKind(const KW50::str& name);
    // The first cue of the name in the category; null for an unknown category or name.
    const tSoundCue* FindSoundCue(int32_t category, const KW50::str& name) const;
    // The variant of a cue; null when the category, the variant or the name is unknown.
    const tSoundVariant* GetSoundList(const KW50::str& name, int32_t variant, int32_t category) const;
    // Plays one of the variant's sounds, chosen at random, at the variant's volume; repeat and parameter go
    // to the sound as they are. Null when the variant has no sound.
    std::shared_ptr<KW50::TSoundInstance> PlaySound(int32_t variant, int32_t category, const KW50::str& name,
                                                    bool repeat = false, float parameter = 0.0f);
    // A random sound index of the variant, and that sound's name when asked; -1 when the variant is
    // unknown or empty.
    int32_t PickSoundEntry(const KW50::str& name, int32_t variant, int32_t category,
                           KW50::str* soundName = nullptr);
    // Plays the sound of that index once at the variant's volume; null for an index outside the variant.
    std::shared_ptr<KW50::TSoundInstance> PlaySoundEntry(int32_t variant, int32_t category,
                                                         const KW50::str& name, int32_t index,
                                                         float parameter = 0.0f);
    // The volume of a General cue; 0 when there is none.
    float GetCueVolume(const KW50::str& name) const;

    // --- Values, in the order of the configuration file ---

    std::array<std::vector<tSoundCue>, kSoundCategoryCount> soundCues;
    // Drawn only for the choice of a sound.
    KW50::TMersenneTwister random;

    KW50::str zombifyAnim;
    KW50::str zombifySound;
    KW50::str teleportationAnim;
    KW50::str teleportationSound;

    // "Shot"
    float heavyWeaponMovePenalty = 0.0f;
    float minChance = 0.0f;
    // A configuration that leaves the upper bound out caps no chance (0 here would make every shot miss).
    float maxChance = 100.0f;
    float damageRandomChance = 0.0f;
    float flameThrowerAngle = 0.0f;
    float burstDelay = 0.0f; // seconds
    int32_t medkitCost = 0;
    KW50::TColor aimHighlightColor;
    float kneelingBoost = 0.0f;
    float grenadeExplosionDelay = 0.0f;
    float grenadeSmokeDelay = 0.0f;
    float grenadeDamageAreaHighlightPersent = 0.0f;
    int32_t terrainExplosiveFireChance = 0;
    int32_t terrainExplosiveSmokeChance = 0;
    float armourDegradation = 0.0f;
    float incendiaryDamageBonusMul = 0.0f;
    int32_t shortRangeHitBonusPerTile = 0;
    float shortRangeHitBonusMinDistance = 0.0f;
    float baseThrowingRangeLimit = 0.0f;
    float burstReactionFireRange = 0.0f;
    float noTargetPenalty = 0.0f;
    float alienWeaponAccuracyPenalty = 0.0f;
    float shieldAngle = kDefaultShieldAngle;
    float shieldAngle2 = kDefaultShieldAngle2;
    int32_t shieldStoppingChance = kDefaultShieldStoppingChance;
    int32_t shieldStoppingChance2 = kDefaultShieldStoppingChance2;
    float reactionFriendlyRisk = 0.0f;
    float minExplosiveDamageLevel = 0.0f;
    bool percentageWeaponCosts = false;
    int32_t cameraUseCentrePointOnDist = kUnlimited;

    // "AP"
    uint32_t moveAP = 0;
    uint32_t moveAPDiagonal = 0;
    uint32_t turnAP = 0;
    uint32_t kneelingAP = 0;
    uint32_t kneeledTurnAP = 0;
    uint32_t stairAP = 0;
    uint32_t doorOpenAP = 0;
    uint32_t handsFreeingAP = 0;
    uint32_t handDragAP = 0;
    uint32_t backpackDragAP = 0;
    uint32_t beltDragAP = 0;
    uint32_t groundDragAP = 0;
    uint32_t jumpPackVertAP = 0;
    uint32_t jumpPackHorzAP = 0;
    uint32_t jumpPackHorzAPDiag = 0;
    uint32_t teleportAP = 0;
    uint32_t extraVaultAP = 0;
    uint32_t explosiveArmingAP = 0;
    uint32_t explosiveUnarmingAP = 0;
    uint32_t crushableGrassAP = 0;

    // "LOS"
    float losAngle = 0.0f;
    int32_t defaultViewRange = 0;
    float losNightMultiplier = 0.0f;
    float fireLightRadius = 0.0f;
    int32_t flareTurnCount = 0;
    bool persistentLOS = false;
    bool originalMode = false;

    // "Character"
    float moveSpeed = 0.0f;
    float stairsMoveSpeed = 0.0f;
    float vaultMoveSpeed = 0.0f;
    float turnSpeed = 0.0f;
    std::vector<KW50::str> bloodStains;
    std::vector<KW50::str> alienBloodStains;
    float suppressionRegenerationPercent = 0.0f; // a fraction
    int32_t suppressionIconOffset = 0;
    KW50::str suppressionIconName;
    int32_t bleedingWoundDamageAmount = kDefaultBleedingWoundDamageAmount;
    int32_t bleedingWoundChance = kDefaultBleedingWoundChance;
    int32_t bleedingWoundHpLossPerTurn = kDefaultBleedingWoundHpLossPerTurn;
    int32_t bloodSplatterRandomOffset = 0;
    int32_t bloodSplatterYOffset = 0;
    KW50::str bloodSplatterVaskAnim;
    int32_t hitSparkRandomOffset = 0;
    int32_t hitSparkYOffset = 0;
    KW50::str hitSparkAnim;
    KW50::str hitSparkSound;
    bool shieldEquip = false;
    float teleportersDelay = 0.0f;
    int32_t damageTextOffset = kDefaultDamageTextOffset;
    int32_t damageTextOffsetCrouched = kDefaultDamageTextOffsetCrouched;
    int32_t damageTextOffsetVehicle = kDefaultDamageTextOffsetVehicle;
    float damageTextDisplayDelay = kDefaultDamageTextDisplayDelay;
    float damageTextFadeDelay = kDefaultDamageTextFadeDelay;
    // The switch of the campaign's difficulty; off hides the damage text over the aliens' units.
    bool damageTextOn = kDefaultDamageTextOn;
    KW50::TColor damageColour;
    KW50::TColor stunDamageColour;
    KW50::TColor healingColour;
    KW50::TColor resistedColour;
    KW50::str gibbedSpectre;
    KW50::str gibbedSound;
    float targetCrouchingBonus = kDefaultTargetCrouchingBonus;
    float targetCrouchingBonusOneTileDist = kDefaultTargetCrouchingBonusOneTileDist;
    // Chances that a shot passes a unit in its line: standing, crouched, crouched at one tile.
    float interveningStoppingChance = kDefaultInterveningStoppingChance;
    float interveningStoppingChanceCrouched = kDefaultInterveningStoppingChance;
    float interveningStoppingChanceOneTileDistCrouched = kDefaultInterveningStoppingChance;
    KW50::str jumpPackPreHoverSound;
    KW50::str jumpPackPostHoverSound;
    KW50::str healingAnim;
    float regenerateHPPercent = 0.0f; // a fraction
    int32_t psionicBerserkingFireAtUnitChance = 0;

    // "Vehicle"
    int32_t headlightConeAngle = 0;
    int32_t headlightDistance = 0;

    // "CombatWindow"
    float scrollSpeed = kDefaultScrollSpeed;
    float coverAlpha = kDefaultCoverAlpha;
    int32_t fireChanceOfDissipating = 0;
    int32_t smokeChanceOfDissipating = 0;
    std::vector<KW50::str> damagedGroundTileOverlays;
    std::vector<KW50::str> destroyedGroundTileOverlays;
    KW50::str propDestructionAnim;
    int32_t selectionCircleYOffset = kDefaultSelectionCircleYOffset;
    bool toggleRoof = false;
    float structuralWallAlpha = 0.0f;
    KW50::TColor spottedAlienHighlightColour = kDefaultSpottedAlienHighlightColour;
    float spottedAlienHighlightDelay = 0.0f; // seconds
    float aiTurnSoundVolumeMul = kDefaultAITurnSoundVolumeMul;
    float aiCameraFollowPostTime = kDefaultAICameraTime;
    float aiCameraShootPostTime = kDefaultAICameraTime;
    float aiCameraMeleePreTime = kDefaultAICameraTime;
    int32_t aiCameraFollowScreenMargin = kDefaultAICameraFollowScreenMargin;
    int32_t revealAllTilesAfterTurns = 0;

    // "SkarvelanBase"
    KW50::str alienSpawnBuilding;
    KW50::str humanSpawnBuilding;
    int32_t buildingSizeMul = kDefaultBuildingSizeMul;
    float rearrangementSpritesAlpha = kDefaultRearrangementSpritesAlpha;
    int32_t wallBreachesRatio = kUnlimited;

    // "DestroyedItems"
    tDestroyedItemImages destroyedAlienCorpses;
    tDestroyedItemImages destroyedHumanCorpses;
    tDestroyedItemImages destroyedItems;

    // "Testing"
    bool testingNightMission = false;
    bool testingAlwaysScatter = false;

private:
    void LoadConfig(const KW50::str& file);
    void ReadShot(const TiXmlElement& section);
    void ReadAP(const TiXmlElement& section);
    void ReadLOS(const TiXmlElement& section);
    void ReadCharacter(const TiXmlElement& section);
    void ReadDamageText(const TiXmlElement& element);
    void ReadVehicle(const TiXmlElement& section);
    void ReadCombatWindow(const TiXmlElement& section);
    void ReadSkarvelanBase(const TiXmlElement& section);
    void ReadDestroyedItems(const TiXmlElement& section);
    void ReadTesting(const TiXmlElement& section);
    void LoadSounds(const KW50::str& file);
    void LoadPsionicEffects(const KW50::str& file);
};

} // namespace Skarvelans
