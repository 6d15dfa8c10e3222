#pragma once

#include "engine/foundation/TVec2.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

class Airplane;

// One aircraft of an air combat, the player's or a UFO, with its manoeuvring state and its weapon slots'
// lock-on timers. Positions are km inside the combat area, headings unit vectors, speeds km/h. The
// campaign aircraft it flies is not owned.
struct AirCombatant
{
    static constexpr int32_t kSlotCount = 4;

    // A target a slot fired at recently, and how long the slot leaves it alone.
    struct Shot
    {
        AirCombatant* target = nullptr;
        float timeLeft = 0.0f;
    };

    // Alive and still inside the fight.
    bool IsFighting() const { return alive && !hasLeft; }
    // The aircraft is a circle whose diameter is its size in metres.
    float RadiusKm() const;
    float SizeMetres() const;

    KW50::TVec2 position;
    KW50::TVec2 heading{1.0f, 0.0f};
    Airplane* airplane = nullptr;
    bool isPlayer = false;
    bool alive = true;
    float fade = 1.0f;
    bool retreating = false;
    bool hasLeft = false;
    bool returnConfirmed = false;
    bool fightOnConfirmed = false;
    float homeFuelFraction = 0.0f;
    float targetSpeed = 0.0f;
    std::vector<KW50::TVec2> waypoints;
    AirCombatant* target = nullptr;
    float slotTimer[kSlotCount] = {};
    std::vector<Shot> shotList[kSlotCount];
    // The fighter panel showing the aircraft; -1 for none (UFOs).
    int32_t panelSlot = -1;
    // Degrees per second, growing with the rotation acceleration while the aircraft keeps turning.
    float turnRate = 0.0f;
    bool evading = false;
    // False rolls to the left of the heading, true to the right.
    bool evadeSide = false;
    bool afterburner = false;
    float evadeTimeLeft = 0.0f;
    float evadeCooldown = 0.0f;
    float hitFlash = 0.0f;
    // A UFO the other UFOs protect.
    bool escorted = false;
};

} // namespace Skarvelans
