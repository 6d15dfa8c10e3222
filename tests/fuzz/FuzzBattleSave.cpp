#include "tests/fuzz/FuzzBattle.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
fuzz_battle::FuzzWorld* g_world = nullptr;
// The windows of the seed loads stay open: textures live only while somebody holds them, and each input
// would otherwise decode the tileset's and the cursor's pictures again (most of a second under the
// sanitizers).
std::vector<std::unique_ptr<Skarvelans::SavingCombatWindow>>* g_seedWindows = nullptr;
}

// The world is made before the first input and never destroyed: the engine's own process-wide caches go
// first at exit, and the world's engine would reach into them while it shuts down.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_world = new fuzz_battle::FuzzWorld();
    g_seedWindows = new std::vector<std::unique_ptr<Skarvelans::SavingCombatWindow>>();
    // One load of each tileset first, kept open: the pictures a battle reads the first time take seconds to
    // decode, which is no input's doing.
    for (int32_t tileset : {1, 6, 7})
    {
        const std::vector<uint8_t> bytes = g_world->SeedBattle(tileset);
        g_seedWindows->push_back(fuzz_battle::FuzzWorld::Load(bytes.data(), bytes.size()));
    }
    return 0;
}

// Loads each input as the battle block of a campaign save into a fresh combat window; the sanitizers report
// what goes wrong. Start from the seeds of make_battle_seeds, from the repository's top folder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_battle::FuzzWorld::Load(data, size);
    return 0;
}
