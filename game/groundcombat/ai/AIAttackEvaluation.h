#pragma once

#include "engine/foundation/TPoint.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

class CWeapon;
class ICharacter;
class ICombatObject;
struct AIFactEntry;
struct AIWeightTables;

// How an AI unit judges an attack before it makes one: whether a known target is still worth a shot, the
// chance of a shot from where the unit stands, the fire mode it picks and the value of hitting a target,
// and out of these the scored list of every shot one weapon can take at the targets its side knows this
// turn. Also the small services the behaviours share: the attack cost and the hand of a weapon, a psionic
// power by its id, opening a closed door on a unit's way, and whether a Ravager fights among the aliens.
// Every weight is the shooter's unit weights; a unit without an entry in the AI tables uses its faction's
// preset. Main thread.

// A target fact with the value of an attack on it. Lists of them are sorted lowest first, so that the last
// entry is the best.
struct AIScoredShot
{
    AIFactEntry* fact = nullptr;
    double score = 0.0;
};
// a's score is below b's.
bool CompareScoreAscending(const AIScoredShot& a, const AIScoredShot& b);

// The reasons EvaluateShotAt gives instead of a hit estimate.
inline constexpr double kShotFromClosedCell = -3.0;
inline constexpr double kShotBeyondEngagementRange = -1.0;
inline constexpr double kShotBeyondThrowRange = -2.0;

// The units a shot may hit on its way, with their chances in percent and the damage they would take.
using AILineOfFire = std::vector<CCombatWindow::tShotEffect>;

// The weights a unit attacks with: its AI table entry's, else the preset of its faction.
const AIWeightTables& GetAttackWeights(const ICombatObject& unit);

// A grenade, gas grenade, charge or flare: a weapon that is thrown at its target.
bool IsThrownWeapon(const CWeapon& weapon);
// Whether the weapon has single-shot fire modes.
bool HasFireModeSets(const CWeapon& weapon);
// The action points of an attack with the weapon: the burst's for a weapon that has burst fire and no fire
// modes, else the first fire mode's.
int32_t GetAttackCost(const ICombatObject& unit, const CWeapon& weapon);
// The hand that holds the weapon: 1 or 0, or 2 when it is in neither.
int32_t GetWeaponHand(const ICharacter& unit, const CWeapon& weapon);

// A key prop's sighting is worth a shot while the prop has hit points left; a unit's while it can act, and
// a character's also while it is only stunned.
bool IsTargetFactValid(const AIFactEntry& fact);
// A sighting of a character whose body an alien mind already drives: no target for the AI.
bool IsMindControlledSighting(const AIFactEntry& fact);

// The unit's chance in [0, 1] to hit the tile of the level with the weapon (fired as a burst or with its
// last fire mode), or a negative reason: kShotFromClosedCell, kShotBeyondEngagementRange or
// kShotBeyondThrowRange, tested in that order. lineOfFire receives the units the shot may hit.
double EvaluateShotAt(ICombatObject& unit, int32_t level, const KW50::TPoint& tile, CWeapon& weapon,
                      bool burst, AILineOfFire& lineOfFire);
// EvaluateShotAt with the unit's engagement range given, for a caller that estimates many shots of the unit
// and looks its weights up once.
double EvaluateShotAt(ICombatObject& unit, int32_t level, const KW50::TPoint& tile, CWeapon& weapon,
                      bool burst, double engagementRange, AILineOfFire& lineOfFire);
// EvaluateShotAt's chance alone, for a caller that reads nothing of the units the shot may hit, with the
// unit's smoke penalty (HasSmokeAccuracyPenalty) looked up once for its many shots.
double EvaluateShotChanceAt(ICombatObject& unit, int32_t level, const KW50::TPoint& tile, CWeapon& weapon,
                            bool burst, double engagementRange, bool smoke);
// No less than EvaluateShotChanceAt gives for the same shot, found without tracing a line (infinity when that
// cannot be told): a caller that keeps a chance only above some value asks for the estimate only when this
// lies above it.
double EvaluateShotChanceCeiling(ICombatObject& unit, int32_t level, const KW50::TPoint& tile,
                                 CWeapon& weapon, bool burst, bool smoke);

// The least hit estimate the unit fires at: its grenade minimum for a thrown weapon.
double GetMinimumAccuracy(const ICombatObject& unit, const CWeapon& weapon);

// The fire mode whose shots with the unit's current action points times its accuracy is largest; the
// earlier mode keeps a tie, and mode 0 is the answer when no mode gives a positive value.
int32_t ChooseFireMode(const ICombatObject& unit, const CWeapon& weapon);

// The value of dealing the damage (normal, stun) to the target (none for a key prop) whose hit points are
// hitPoints and second health secondHealth, with the chance: the primary or side effect weight, the
// preference for the target's side and rank, the damage weights, and the kill preference when the damage
// exceeds the hit points. 0 for a target without health left to lose.
double ScoreTarget(const ICombatObject& shooter, const ICombatObject* target, int32_t damage, int32_t stun,
                   bool primary, double hitPoints, double secondHealth, double chance);
// ScoreTarget for the unit or key prop of a sighting, as the primary effect.
double ScoreTargetFact(int32_t damage, const AIFactEntry& fact, const ICombatObject& shooter, int32_t stun,
                       double chance);

// Every shot the weapon can take now at the targets the unit's side knows this turn, with its value, lowest
// first; equal values keep the order of a random shuffle of the targets.
std::vector<AIScoredShot> ScoreWeaponShots(ICombatObject& unit, CWeapon& weapon);

// Makes the unit use the psionic power of the id (one power bit, as the unit's abilities are counted) on
// the target; any other id does nothing.
void UsePsionicPower(ICombatObject& unit, ICombatObject* target, int32_t id);

// Opens the closed door at the tile of the level for the unit, marking its cells open in the movement
// grid; a door that is open already or kept for the player's units is left alone.
void OpenDoorOnPath(CCombatWindow& window, ICombatObject* unit, int32_t level, const KW50::TPoint& tile);

// Whether a "Ravager" stands among the aliens and their allies.
bool IsRavagerAmongAliens();

} // namespace Skarvelans
