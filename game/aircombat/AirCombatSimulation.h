#pragma once

#include "engine/foundation/TVec2.h"
#include "game/aircombat/AirCombatExplosion.h"
#include "game/aircombat/AirCombatProjectile.h"
#include "game/aircombat/AirCombatRandom.h"
#include "game/aircombat/AirCombatant.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace KW50
{
class TMessage;
}

namespace Skarvelans
{

class AircraftWeapon;
class AirCombatView;
class Airplane;
class Game;
class GameConfig;

// An automatic weapon fires by itself at its rate of fire; a weapon that shoots at missiles always does.
bool IsAutomaticWeapon(const AircraftWeapon& weapon);

// The real-time fight of an interception, without a window: the aircraft of both sides manoeuvre, fire,
// roll and retreat inside a square area, the UFOs decide for themselves, and five real seconds after one
// side is out of the fight the outcome goes to the campaign. The air-combat window owns one, forwards its
// update messages to it and implements the view through which the fight touches widgets and the shell.
// Time steps are seconds, positions km, speeds km/h, ranges metres. Main thread only.
class AirCombatSimulation
{
public:
    // A pair of sums, the player's side and the UFOs'.
    using SidePair = std::pair<int32_t, int32_t>;

    // How long the outcome waits after the end of the fight, in real seconds.
    static constexpr float kFinishDelay = 5.0f;
    // What EngagementTime answers when no weapon can bear.
    static constexpr float kCannotEngage = 100000.0f;

    AirCombatSimulation(Game& game, AirCombatView& view, AirCombatDraws draws = {});
    AirCombatSimulation(const AirCombatSimulation&) = delete;
    AirCombatSimulation& operator=(const AirCombatSimulation&) = delete;
    ~AirCombatSimulation();

    // A new combatant for the aircraft, appended to the fight; slot timers start at their lock times.
    AirCombatant& AddCombatant(Airplane& airplane, bool isPlayer);

    // Runs the step for an update message; ignores every other message, and every message while the
    // fuel question is open or the screen hidden. Never consumes one: always false.
    bool HandleMessage(const KW50::TMessage& message);
    // One step of the fight for the frame time dt (real seconds).
    void Update(float dt);
    void CheckCombatEnd();
    // The outcome to the campaign and the screen's end; runs once.
    void FinishCombat();

    // Pausing sets the time factor to 0; resuming restores the chosen speed.
    void SetPaused(bool paused);
    // The player's answer to the fuel question: yes ends the afterburner and the roll and sends the
    // aircraft out of the area, no keeps it in the fight and loses it at the end. The pause stays on.
    void AnswerFuelQuestion(AirCombatant& combatant, bool returnHome);

    KW50::TVec2 GetAimPoint(const AirCombatant& combatant) const;
    void Retreat(AirCombatant& combatant);
    void CancelRetreat(AirCombatant& combatant);
    void SetTarget(AirCombatant* target, AirCombatant& combatant);
    // Without a side the roll goes to a random one.
    void StartEvade(int32_t panelSlot, std::optional<bool> rollLeft = std::nullopt);

    // --- Weapons ---
    bool IsInRange(const AirCombatant& target, const AirCombatant& shooter, float* outDistance,
                   float rangeMetres) const;
    bool IsInArc(const AirCombatant& target, const AirCombatant& shooter, float* outAngle,
                 float arcDegrees) const;
    bool CanFire(int32_t slot, const AirCombatant& shooter, const AirCombatant* target) const;
    void Fire(AirCombatant& shooter, AirCombatant* target, AirCombatProjectile* targetProjectile,
              int32_t slot);
    void RemoveProjectile(AirCombatProjectile* projectile);

    // --- UFO tactics ---
    void UpdateUFOs(float sdt);
    SidePair SumHitPoints() const;
    SidePair SumFirepower() const;
    float EngagementTime(const AirCombatant& from, const AirCombatant& to) const;
    bool CanEngageAny(const AirCombatant& ufo) const;
    bool ThinkRoll(float sdt) const;
    void ChooseUFOTarget(AirCombatant& ufo, float sdt);

    AirCombatant* FindByPanel(int32_t panelSlot) const;
    bool IsFinished() const { return finished; }

    // Player aircraft first, in set-up order.
    std::vector<std::unique_ptr<AirCombatant>> combatants;
    std::vector<std::unique_ptr<AirCombatProjectile>> projectiles;
    std::vector<std::unique_ptr<AirCombatExplosion>> explosions;
    std::vector<AirCombatant*> selection;
    // The player's aircraft of the engagement that carry no weapon and stay out of the fight.
    std::vector<Airplane*> escortedAircraft;
    // 0 while paused.
    float timeFactor = 0.0f;
    float chosenSpeed = 1.0f;
    // Negative while the fight runs; then real seconds since its end.
    float endTimer = -1.0f;
    bool questionOpen = false;
    // The side of the square area, km.
    int32_t combatAreaSize = 40;
    // Screen pixels per km of the area; the launch offsets of the weapons are pixels.
    float pixelsPerKm = 0.0f;

private:
    void StepCombatant(AirCombatant& combatant, float sdt);
    // Drops the waypoints and, unless already retreating, the target.
    void ClearCourse(AirCombatant& combatant);
    // Turns towards the aim; true while turning by more than a few degrees.
    bool Steer(AirCombatant& combatant, float sdt, float step);
    void ChooseTargetSpeed(AirCombatant& combatant, float minRange, bool turning);
    void FollowThrottle(AirCombatant& combatant);
    void BurnFuel(AirCombatant& combatant, float step);
    // Fires what the slots fire by themselves and ages their timers; the shortest range fitted, km.
    float StepWeapons(AirCombatant& combatant, float sdt);
    void StepProjectiles(float sdt);
    void StepProjectile(AirCombatProjectile& projectile, float sdt);
    void Hit(AirCombatProjectile& projectile);
    void AddExplosion(const AirCombatant& at, bool byPlayer);
    void StepExplosions(float sdt);
    AirCombatant* NearestEnemy(const AirCombatant& combatant) const;
    void StartRoll(AirCombatant& combatant, bool side);
    void FireAtCandidates(AirCombatant& ufo, AirCombatant* const candidates[]);
    void DodgeMissiles(AirCombatant& ufo);

    Game& game;
    const GameConfig& config;
    AirCombatView& view;
    AirCombatDraws draws;
    // Projectiles taken out during a step stay allocated until its end, so that no walk reads freed memory.
    std::vector<std::unique_ptr<AirCombatProjectile>> removedProjectiles;
    bool finished = false;
};

} // namespace Skarvelans
