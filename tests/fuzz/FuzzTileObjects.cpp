#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/TilesetAtlas.h"
#include "tests/fuzz/FuzzWorld.h"

#include <memory>

// Reads each input as a tile-object definition ("tiles/fuzz_spectre.xml") and as a tileset atlas index
// ("tiles/fuzz/atlas.txt"), each into a fresh cache.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (fuzz_world::TooLarge(size))
        return 0;
    {
        fuzz_world::MemoryFile file("tiles/fuzz_spectre.xml", data, size);
        auto spectres = std::make_unique<Skarvelans::CSpectreContainer>();
        spectres->Get("fuzz");
    }
    {
        fuzz_world::MemoryFile file("tiles/fuzz/atlas.txt", data, size);
        Skarvelans::LoadTilesetAtlas("fuzz");
        Skarvelans::UnloadTilesetAtlas("fuzz");
    }
    return 0;
}
