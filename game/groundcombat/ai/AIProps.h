#pragma once

#include "engine/foundation/str.h"
#include "game/groundcombat/ai/AIWeights.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Skarvelans
{

inline constexpr const char* kAIPropsFile = "assets/aiprops.xml";
inline constexpr const char* kPsionicPowersFile = "assets/psionicpowers_gc.xml";

// The AI's properties of a race (or vehicle type): its sounds, movement and the marks it leaves.
struct AIRaceProps
{
    KW50::str deathSound;
    KW50::str injurySound;
    KW50::str movingSound;
    bool jumpPack = false;
    KW50::str jumpPackSound;
    bool noBloodStain = false;
    // Tiles the race sees; 0 leaves the battle's default view range.
    int32_t sightRange = 0;
    // Screen units per second of the race's walk, stairs and vault; 0 or less: the configuration's speed.
    float moveSpeed = 0.0f;
    float stairsMoveSpeed = 0.0f;
    float vaultMoveSpeed = 0.0f;
    KW50::str deathExplosion;
    // Scales the suppression the race's units take; 0 makes them immune.
    float suppressionMultiplier = 1.0f;
    // Smoke on the line of fire costs the race's units no accuracy.
    bool noSmokeAccuracyPenalty = false;
    KW50::str gibbedSpectre;
};

// One way of equipping a unit of a race and rank: the weapons for its two hands and the item names of its
// belt and backpack.
struct AIEquipmentSet
{
    KW50::str primaryWeapon;
    KW50::str secondaryWeapon;
    std::vector<KW50::str> beltItems;
    std::vector<KW50::str> backpackItems;
};

// The AI's properties of a unit's race and rank: the statistics a new unit starts with (strength and
// accuracy in percent, -1 where the table gives none), its armour, AI temper, footprint, abilities, psionic
// strength and the psionic attacks it knows (a text naming them), its bodies, its ways of being equipped
// and the weights it acts with.
struct AIUnitProps
{
    int32_t actionPoints = -1;
    int32_t resilience = -1;
    int32_t kineticArmour = 0;
    int32_t energyArmour = 0;
    int32_t chemicalArmour = 0;
    int32_t incendiaryArmour = 0;
    int32_t strength = -1;
    int32_t accuracy = -1;
    int32_t reflexes = -1;
    int32_t bravery = -1;
    int32_t psionicPower = -1;
    int32_t recklessness = -1;
    int32_t tactical = -1;
    int32_t grenade = -1;
    int32_t situational = -1;
    int32_t preferredRange = -1;
    // Footprint in tiles per side.
    int32_t pathWidth = 1;
    bool crouchDisabled = false;
    bool endGameOnKill = false;
    bool hovering = false;
    // The bodies a killed and a stunned unit leave.
    KW50::str killedItem;
    KW50::str stunnedItem;
    KW50::str abilities = "none";
    KW50::str psionicAttacks;
    KW50::str bloodHitSprite;
    std::vector<AIEquipmentSet> equipmentSets;
    // Every entry given (0 where the table's weights chain gives none).
    AIWeights weights = AIWeights(0.0);
};

// --- The psionic powers, one record each ---
// action points, morale damage, the picture and sound of the attack, seconds of its message, the
// strength's factor and the tiles within which it works.
struct AIFearPower
{
    int32_t ap = 0;
    int32_t moraleDamage = 0;
    KW50::str anim;
    KW50::str sound;
    float messageDuration = 0.0f;
    float strengthModifier = 1.0f;
    int32_t range = 0;
};

struct AIHallucinationPower
{
    int32_t ap = 0;
    float strengthModifier = 1.0f;
    int32_t range = 0;
};

struct AILocateEnemiesPower
{
    int32_t ap = 0;
    float messageDuration = 0.0f;
    float strengthModifier = 1.0f;
    int32_t range = 0;
};

// Paralyse, MindControl and Bezerk share one shape.
struct AIAnimatedPower
{
    int32_t ap = 0;
    KW50::str anim;
    KW50::str sound;
    float messageDuration = 0.0f;
    float strengthModifier = 1.0f;
    int32_t range = 0;
};

// Dread, rolled at the start of the player's turn.
struct AIDreadPower
{
    // Percent of its action points a dreaded soldier loses.
    int32_t loseAP = 0;
    // Seconds the dread message is shown.
    float messageDuration = 0.0f;
    float strengthModifier = 1.0f;
    // Tiles within which a soldier gets no resistance from the distance.
    int32_t range = 0;
};

// The values of the seven psionic powers, read once for a battle.
struct AIPsionicPowers
{
    AIFearPower fear;
    AIHallucinationPower hallucination;
    AILocateEnemiesPower locateEnemies;
    AIAnimatedPower paralyse;
    AIAnimatedPower mindControl;
    AIDreadPower dread;
    AIAnimatedPower bezerk;
    // Set by the first reading: later ones change nothing.
    bool loaded = false;
};

// The AI configuration of one battle: the properties of every race and rank, keyed by their lower-cased
// names, and the psionic powers. The AI side holds one for its battle.
class AIPropsTables
{
public:
    // Reads the unit properties file (no mod copies merged) into the tables. A missing or malformed file,
    // or one whose root is not "AIProps", adds nothing. Weights that do not parse leave developer traces.
    void LoadAIProps(const KW50::str& fileName = KW50::str(kAIPropsFile));
    // Reads the psionic powers file unless a reading was made already; a missing or malformed file leaves
    // the defaults.
    void LoadPsionicPowers(const KW50::str& fileName = KW50::str(kPsionicPowersFile));

    // The properties of the race and rank, names in any case; null when the race or its rank is unknown.
    const AIUnitProps* GetAIUnitProps(const KW50::str& race, const KW50::str& rank) const;
    // The properties of the race, name in any case; null when it is unknown.
    const AIRaceProps* GetAIRaceProps(const KW50::str& race) const;
    const AIPsionicPowers& GetPsionicPowers() const { return m_psionicPowers; }

private:
    std::map<std::string, AIRaceProps> m_races;
    std::map<std::string, std::map<std::string, AIUnitProps>> m_ranks;
    AIPsionicPowers m_psionicPowers;
};

} // namespace Skarvelans
