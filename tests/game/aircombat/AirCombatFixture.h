/*
 * Lets a test run an air combat without a screen and with scripted luck. SetUp builds a home base
 * and a simulation whose random sources read from queues, and hands it a view that notes calls
 * instead of drawing. Tests fill the queues, put aircraft in with Player and Ufo, which both go
 * through Join, launch projectiles with Shot, and then read the combatants, the draw counters or
 * the view's events. The simulation's draws call back into the fixture, so the fixture must
 * outlive it.
 */
#pragma once

#include "game/aircombat/AirCombatSimulation.h"
#include "game/aircombat/AirCombatView.h"
#include "game/aircombat/PendingCombat.h"
#include "game/airtraffic/FlightControl.h"
#include "game/model/AircraftWeapon.h"
#include "game/shell/GameShell.h"
#include "tests/game/model/BundledCampaignFixture.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{

// Hears what the fight does to the screen and the shell, and plays the owner's part: the context menu,
// the throttle.
class RecordingAirCombatView : public AirCombatView
{
public:
    bool IsContextMenuOpen() const override { return contextMenuOpen; }
    bool IsShown() const override { return shown; }
    // The panel number is ignored, so one value serves whichever throttle is asked for.
    float ThrottleValue(int32_t) const override { return throttleValue; }
    bool IsThrottleLocked(int32_t) const override { return throttleLocked; }
    void ShowThrottleSpeed(int32_t, float value) override { shownThrottle = value; }
    void LockThrottle(int32_t panel) override { events.push_back("lock throttle " + std::to_string(panel)); }
    void UnlockThrottle(int32_t panel) override
    {
        events.push_back("unlock throttle " + std::to_string(panel));
    }
    void GreyLabels(const AirCombatant&) override { events.push_back("grey"); }
    void ShowPaused(bool paused) override { events.push_back(paused ? "paused" : "resumed"); }
    void AskFuelQuestion(const AirCombatant&) override { events.push_back("fuel question"); }
    void PlayCue(const KW50::str& name) override { events.push_back(std::string("cue ") + name.CStr()); }
    void FadeCombatSounds() override { events.push_back("fade sounds"); }
    void CloseScreen() override { events.push_back("close"); }

    int Count(const std::string& event) const
    {
        // Whole entries must match: after LockThrottle(2), "lock throttle 2" counts 1 and "lock
        // throttle" counts 0.
        int count = 0;
        for (const std::string& entry : events)
            count += entry == event ? 1 : 0;
        return count;
    }

    std::vector<std::string> events;
    bool contextMenuOpen = false;
    bool shown = true;
    bool throttleLocked = true;
    float throttleValue = 1.0f;
    // Stays at -1 until ShowThrottleSpeed is called, which tells "not shown" apart from a shown
    // speed of 0.
    float shownThrottle = -1.0f;
};

// A small campaign with a home base, a fight whose random draws the test scripts, and helpers that put
// real aircraft in flights into it. Draws not scripted read 0 (the engine's float: 0.5).
class AirCombatTest : public BundledCampaignTest
{
protected:
    void SetUp() override
    {
        BundledCampaignTest::SetUp();
        base = new Base("Base.Test");
        game.corporation.bases.push_back(base);
        AirCombatDraws draws;
        draws.twisterUnit = [this] { return Next(twisterUnits, 0.0); };
        draws.twisterBit = [this] { return Next(twisterBits, false); };
        draws.runtimeRand = [this]
        {
            // Counted before the queue is read, so draws that fall back to the default count too.
            ++runtimeDraws;
            return Next(runtimeRands, 0);
        };
        draws.engineUnit = [this]
        {
            ++engineDraws;
            return Next(engineUnits, 0.5f);
        };
        fight = std::make_unique<AirCombatSimulation>(game, view, draws);
        fight->timeFactor = 1.0f;
        pendingCombat() = PendingCombat();
    }
    void TearDown() override
    {
        // The simulation goes first, before the flights it fought with are cleared and the base
        // fixture is torn down. The pending combat and the shell's crash list are reached through
        // global functions, so they are emptied here to keep them from the next test.
        fight.reset();
        pendingCombat() = PendingCombat();
        game.flightControl.flights.clear();
        GetGameShell().survivedCrashes.clear();
        BundledCampaignTest::TearDown();
    }

    // Both arguments must agree on T, hence 0.0 for the double queue and 0.5f for the float one.
    // With 0.2 and 0.7 queued, three calls give 0.2, 0.7 and the fallback.
    template <typename T>
    static T Next(std::deque<T>& queue, T otherwise)
    {
        if (queue.empty())
            return otherwise;
        const T value = queue.front();
        queue.pop_front();
        return value;
    }

    // A player aircraft of the base in its own flight, flying at its top speed with full ammunition.
    AirCombatant& Player(const char* type, const KW50::TVec2& at, const KW50::TVec2& heading = {1.0f, 0.0f})
    {
        // The type must be one the game can create, since Join dereferences the result.
        Airplane* airplane = game.CreateAirplane(type, base, 0.0f, 1.0f);
        EXPECT_NE(airplane, nullptr) << type;
        base->airplanes.push_back(airplane);
        return Join(*airplane, true, at, heading);
    }
    // An alien aircraft without a base. Its default heading is opposite to Player's, so the two
    // face each other when the player is placed at the smaller x.
    AirCombatant& Ufo(const char* type, const KW50::TVec2& at, const KW50::TVec2& heading = {-1.0f, 0.0f})
    {
        Airplane* airplane = game.CreateAirplane(type, nullptr, 0.0f, 1.0f);
        EXPECT_NE(airplane, nullptr) << type;
        airplane->isAlien = true;
        return Join(*airplane, false, at, heading);
    }
    AirCombatant& Join(Airplane& airplane, bool isPlayer, const KW50::TVec2& at, const KW50::TVec2& heading)
    {
        airplane.fuel = airplane.maxFuel;
        airplane.currentSpeed = airplane.topSpeed;
        // Empty slots are skipped. A weapon with a capacity of 6 gets 6 rounds, and one whose
        // capacity is 0 or less gets 10.
        for (int32_t slot = 0; slot < Airplane::kMaxWeaponSlots; ++slot)
            if (const AircraftWeapon* weapon = airplane.GetWeaponSlot(slot))
                airplane.slotAmmo[slot] = weapon->ammoCapacity > 0 ? weapon->ammoCapacity : 10;
        // The flight is made before the combatant, so the aircraft already belongs to one when the
        // simulation takes it in.
        game.flightControl.AddMissionFlight(KW50::TVec2(500.0f, 300.0f), &airplane, nullptr);
        AirCombatant& combatant = fight->AddCombatant(airplane, isPlayer);
        combatant.position = at;
        combatant.heading = heading;
        combatant.targetSpeed = airplane.topSpeed;
        return combatant;
    }
    // A projectile of the shooter's slot at the point, flying towards the target.
    AirCombatProjectile& Shot(AirCombatant& shooter, int32_t slot, AirCombatant& target,
                              const KW50::TVec2& at)
    {
        // The shooter stands at the given point only while Fire runs, and then returns to its own
        // place.
        const KW50::TVec2 origin = shooter.position;
        shooter.position = at;
        // Clears what an earlier shot left on the slot's timer, so that repeated calls for one
        // slot can follow each other directly.
        shooter.slotTimer[slot] = 0.0f;
        fight->Fire(shooter, &target, nullptr, slot);
        shooter.position = origin;
        shooter.shotList[slot].clear();
        // Takes the newest projectile as the one just fired, so the slot must hold a weapon for
        // which Fire adds one.
        return *fight->projectiles.back();
    }

    RecordingAirCombatView view;
    std::unique_ptr<AirCombatSimulation> fight;
    Base* base = nullptr;
    std::deque<double> twisterUnits;
    std::deque<bool> twisterBits;
    std::deque<int> runtimeRands;
    std::deque<float> engineUnits;
    int runtimeDraws = 0;
    int engineDraws = 0;
};

} // namespace Skarvelans
