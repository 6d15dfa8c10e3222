// Writing and reading the organisation's people and craft as the monthly autosave does: 2 000 soldiers
// with full kits and 200 craft.
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/SaveFile.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Ammo.h"
#include "game/model/Armour.h"
#include "game/model/EquipmentCopies.h"
#include "game/model/Soldier.h"
#include "game/model/Weapon.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Skarvelans;

namespace
{

constexpr int kSoldiers = 2000;
// At 8 seats each, 200 craft take 1600 soldiers, so nobody is put on two craft and 400 stay off
// them all. Raising this above 250 would make the seat index wrap round to soldiers already
// aboard.
constexpr int kCraft = 200;

// The campaign both benchmarks work on. It installs itself as the current game and its destructor
// empties the shared registries, so two of these must not be alive at once.
struct Campaign
{
    Campaign()
    {
        // The game is made current and its tables are filled before any soldier is built, since
        // CloneEquipableByName is given nothing but a name to find its item by.
        SetCurrentGame(&game);
        auto armour = std::make_shared<Armour>();
        armour->name = "armour.basic";
        armour->kind = Equipable::kArmour;
        game.armours.push_back(armour);
        auto rifle = std::make_shared<Weapon>();
        rifle->name = "weapon.rifle";
        rifle->kind = Equipable::kWeapon;
        game.weapons.push_back(rifle);
        auto clip = std::make_shared<Ammo>();
        clip->name = "ammo.ballistic.rifle";
        clip->kind = Equipable::kAmmo;
        game.ammos.push_back(clip);
        AircraftType type;
        type.name = "airplane.human.carrack";
        type.soldiers = 8;
        type.grid[Airplane::kBayLayoutCount] = 4;
        type.grid[Airplane::kBayLayoutCount + 1] = 2;
        // The table stores a copy, so the seats and grid have to be set before this line.
        // Afterwards only the name of the local type is used.
        game.aircraftTypes.push_back(type);
        for (int i = 0; i < kSoldiers; ++i)
        {
            auto* soldier = new Soldier();
            soldier->id = game.corporation.nextId++;
            soldier->name = "Soldier";
            // The template and the carried kit are filled alike: one rifle and eight clips are
            // cloned for each set, 18 clones per soldier and 36 000 in all. The armour is not
            // cloned; every set points to the same object.
            for (EquipmentSet* set : {&soldier->equipmentTemplate, &soldier->carried})
            {
                set->armour = armour;
                set->hand1 = CloneEquipableByName("weapon.rifle");
                for (int slot = 0; slot < 4; ++slot)
                {
                    set->belt.push_back({slot, 0, CloneEquipableByName("ammo.ballistic.rifle")});
                    set->backpack.push_back({slot, 1, CloneEquipableByName("ammo.ballistic.rifle")});
                }
            }
            soldiers.emplace_back(soldier);
        }
        for (int i = 0; i < kCraft; ++i)
        {
            std::unique_ptr<Airplane> craft(game.CreateAirplane(type.name, nullptr, 0.0f, 1.0f));
            craft->weaponNames = {"AV.cannon", "AV.missile"};
            // Craft 0 takes soldiers 0 to 7, craft 1 takes 8 to 15 and craft 199 takes 1592 to
            // 1599. The craft get plain pointers, while the soldiers vector keeps ownership.
            for (int seat = 0; seat < 8; ++seat)
                craft->AddSoldier(soldiers[static_cast<size_t>((i * 8 + seat) % kSoldiers)].get());
            craft->crew.push_back({"race.grey", "Grey_Soldier"});
            fleet.push_back(std::move(craft));
        }
    }
    // Craft go before the soldiers they point to, and both before the tables their equipment came
    // from. The registries are emptied last, so the next campaign starts with none of these
    // entries.
    ~Campaign()
    {
        fleet.clear();
        soldiers.clear();
        game.ClearTables();
        SetCurrentGame(nullptr);
        SoldierRegistry().Clear();
        AirplaneRegistry().Clear();
    }

    // Writes all soldiers, then all craft, with no counts between them. A reader has to know both
    // numbers and keep this order.
    std::vector<uint8_t> Write() const
    {
        SaveFile file;
        file.OpenMemoryForWriting();
        for (const auto& soldier : soldiers)
            soldier->Save(file);
        for (const auto& craft : fleet)
            SaveAirplane(file, *craft);
        return file.GetMemoryBytes();
    }

    // Declared before the game because members are built in this order and the game's initialiser
    // uses it.
    GameConfig config;
    Game game{config, CampaignShellLinks()};
    std::vector<std::unique_ptr<Soldier>> soldiers;
    std::vector<std::unique_ptr<Airplane>> fleet;
};

// The campaign is built before the loop, so only the writing is timed, including opening the
// memory file and taking the bytes out of it.
void BM_WriteSoldiersAndCraft(benchmark::State& state)
{
    Campaign campaign;
    size_t bytes = 0;
    for (auto _ : state)
    {
        const std::vector<uint8_t> written = campaign.Write();
        bytes = written.size();
        benchmark::DoNotOptimize(written.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteSoldiersAndCraft)->Unit(benchmark::kMillisecond);

// The bytes are written once, outside the timing, and every pass loads them into new objects.
void BM_ReadSoldiersAndCraft(benchmark::State& state)
{
    Campaign campaign;
    const std::vector<uint8_t> bytes = campaign.Write();
    campaign.game.justLoaded = true;
    // The campaign's own soldiers and craft are still alive but leave the registries here, so the
    // first pass starts with them empty, as later passes do.
    SoldierRegistry().Clear();
    AirplaneRegistry().Clear();
    for (auto _ : state)
    {
        SaveFile file;
        file.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
        std::vector<std::unique_ptr<Soldier>> soldiers;
        std::vector<std::unique_ptr<Airplane>> craft;
        for (int i = 0; i < kSoldiers; ++i)
        {
            soldiers.push_back(std::make_unique<Soldier>());
            soldiers.back()->Load(file);
        }
        for (int i = 0; i < kCraft; ++i)
        {
            Airplane* loaded = nullptr;
            // The loaded craft comes back through the pointer, and the vector then takes ownership
            // of it.
            LoadAirplane(file, loaded);
            craft.emplace_back(loaded);
        }
        // Freeing the loaded objects is not part of reading, so the clock stands still for it.
        // Craft go before soldiers again, and the registries are emptied for the next pass, which
        // loads the same ids.
        state.PauseTiming();
        craft.clear();
        soldiers.clear();
        SoldierRegistry().Clear();
        AirplaneRegistry().Clear();
        state.ResumeTiming();
    }
    campaign.game.justLoaded = false;
}
BENCHMARK(BM_ReadSoldiersAndCraft)->Unit(benchmark::kMillisecond);

} // namespace
