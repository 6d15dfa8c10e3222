// One step of an air combat at its busiest: three interceptors against three UFOs with sixty missiles and
// shells in flight. Every update message the air-combat screen receives runs one.
#include "bench/BundledWorld.h"
#include "game/aircombat/AirCombatSimulation.h"
#include "game/aircombat/AirCombatView.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Airplane.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <memory>
#include <vector>

using namespace Skarvelans;
using KW50::TVec2;

namespace
{

// Times a single AirCombatSimulation::Update of a sixtieth of a second. BusyFight sets the fight
// up once, first the aircraft, then the targets, then the shots, and last takes copies of what a
// step may change. The benchmark calls Restore with the clock stopped ahead of each Update, so a
// step starts from the saved state instead of from where the last one left the fight.
constexpr int32_t kPerSide = 3;
constexpr int32_t kProjectiles = 60;
// A frame of a 60 Hz screen.
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr float kEndlessFuel = 1.0e9f;
// Restore does not put ammunition back, so this stock has to last for the whole run.
constexpr int32_t kEndlessAmmo = 1000000;

class BusyFight
{
public:
    BusyFight()
    {
        TiXmlDocument document("assets/gameconfig.xml");
        document.LoadFile();
        config.Load(document, true);
        game.LoadTables();
        SetCurrentGame(&game);
        fight = std::make_unique<AirCombatSimulation>(game, view);
        fight->timeFactor = 1.0f;
        for (int32_t index = 0; index < kPerSide; ++index)
        {
            // The rows lie at y = 15, 20 and 25, with the interceptors at x = 10 flying right and
            // the UFOs at x = 30 flying left. A row adds one aircraft of either side, and the
            // targeting below builds on that alternation.
            const float y = 15.0f + 5.0f * static_cast<float>(index);
            Add("airplane.human.petrel", true, TVec2(10.0f, y), TVec2(1.0f, 0.0f));
            Add("airplane.alien.fighter", false, TVec2(30.0f, y), TVec2(-1.0f, 0.0f));
        }
        for (size_t index = 0; index < fight->combatants.size(); ++index)
        {
            AirCombatant& combatant = *fight->combatants[index];
            // A combatant aims at the next one and the last at the first: of six, 0 takes 1 and 5
            // takes 0. As the sides alternate, the neighbour is an opponent.
            fight->SetTarget(fight->combatants[(index + 1) % fight->combatants.size()].get(), combatant);
        }
        // Missiles and shells on their way across the area, none near its target yet.
        for (int32_t index = 0; index < kProjectiles; ++index)
        {
            AirCombatant& shooter = *fight->combatants[static_cast<size_t>(index) % fight->combatants.size()];
            AirCombatant& target = *shooter.target;
            const TVec2 origin = shooter.position;
            // The shot is to start from the middle, at y = 5 for the first and 34.5 for the last,
            // so the shooter is moved there for the call and put back right after.
            shooter.position = TVec2(20.0f, 5.0f + 0.5f * static_cast<float>(index));
            // Six shooters take turns, so the index and the shooter are odd or even together:
            // indices 7 and 13 both give shooter 1 with slot 1. The interceptors therefore fire
            // slot 0 and the UFOs slot 1, ten shots each.
            const int32_t slot = index % 2;
            // No time passes between a shooter's ten shots, so the slot's timer is zeroed before
            // each.
            shooter.slotTimer[slot] = 0.0f;
            fight->Fire(shooter, &target, nullptr, slot);
            shooter.position = origin;
            shooter.shotList[slot].clear();
            fight->projectiles.back()->rangeLeft = 1.0e6f;
        }
        for (const auto& combatant : fight->combatants)
        {
            // Copying a combatant copies its pointer to the airplane, not the airplane, so fuel,
            // speed and hull are saved separately at the same index.
            savedCombatants.push_back(*combatant);
            savedAirplanes.push_back(Snapshot(*combatant->airplane));
        }
        for (const auto& projectile : fight->projectiles)
            savedProjectiles.push_back(*projectile);
    }
    ~BusyFight()
    {
        // The fight and the flights were given these airplanes, so both go before the airplanes
        // are deleted.
        fight.reset();
        game.flightControl.flights.clear();
        for (Airplane* airplane : airplanes)
            delete airplane;
        game.ClearTables();
        SetCurrentGame(nullptr);
    }
    BusyFight(const BusyFight&) = delete;
    BusyFight& operator=(const BusyFight&) = delete;

    // Puts the fight back as it was before the step.
    void Restore()
    {
        // The combatants are overwritten in place, so pointers to them, such as target, stay
        // valid. Matching by index needs the step to keep their number and order.
        for (size_t index = 0; index < fight->combatants.size(); ++index)
        {
            *fight->combatants[index] = savedCombatants[index];
            Airplane& airplane = *fight->combatants[index]->airplane;
            airplane.fuel = savedAirplanes[index].fuel;
            airplane.currentSpeed = savedAirplanes[index].speed;
            airplane.hull = savedAirplanes[index].hull;
        }
        fight->projectiles.clear();
        for (const AirCombatProjectile& projectile : savedProjectiles)
            fight->projectiles.push_back(std::make_unique<AirCombatProjectile>(projectile));
        fight->explosions.clear();
    }

    GameConfig config;
    Game game{config, CampaignShellLinks()};
    AirCombatView view;
    std::unique_ptr<AirCombatSimulation> fight;

private:
    struct AirplaneState
    {
        float fuel;
        float speed;
        float hull;
    };
    static AirplaneState Snapshot(const Airplane& airplane)
    {
        return {airplane.fuel, airplane.currentSpeed, airplane.hull};
    }
    void Add(const char* type, bool isPlayer, const TVec2& at, const TVec2& heading)
    {
        Airplane* airplane = game.CreateAirplane(type, nullptr, 0.0f, 1.0f);
        if (!airplane)
            return;
        airplanes.push_back(airplane);
        airplane->fuel = kEndlessFuel;
        airplane->currentSpeed = airplane->topSpeed;
        for (int32_t slot = 0; slot < Airplane::kMaxWeaponSlots; ++slot)
            airplane->slotAmmo[slot] = kEndlessAmmo;
        game.flightControl.AddMissionFlight(TVec2(100.0f, 100.0f), airplane, nullptr);
        AirCombatant& combatant = fight->AddCombatant(*airplane, isPlayer);
        combatant.position = at;
        combatant.heading = heading;
        combatant.targetSpeed = airplane->topSpeed;
    }

    std::vector<Airplane*> airplanes;
    std::vector<AirCombatant> savedCombatants;
    std::vector<AirplaneState> savedAirplanes;
    std::vector<AirCombatProjectile> savedProjectiles;
};

void BM_AirCombatStep(benchmark::State& state)
{
    BundledWorld world;
    BusyFight busy;
    if (busy.fight->combatants.size() != 2 * kPerSide || busy.fight->projectiles.size() != kProjectiles)
    {
        state.SkipWithError("the fight could not be set up from the bundled tables");
        return;
    }
    for (auto _ : state)
    {
        // Restore allocates every projectile anew, which must stay out of the measured time.
        state.PauseTiming();
        busy.Restore();
        state.ResumeTiming();
        busy.fight->Update(kFrameSeconds);
        benchmark::DoNotOptimize(busy.fight->projectiles.size());
    }
}
BENCHMARK(BM_AirCombatStep);

} // namespace
