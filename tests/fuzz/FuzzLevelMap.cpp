#include "game/groundcombat/controller/maps/CMapLayout.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileMap.h"
#include "tests/fuzz/FuzzWorld.h"

#include <memory>

// Reads each input as a level map (the layout of a battle's sub-maps) and as a tile map, both
// "assets/maps/fuzz.xml".
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The tile maps look their tile objects up in the battle's definitions.
    static auto* spectres = new Skarvelans::CSpectreContainer();
    (void)spectres;
    if (fuzz_world::TooLarge(size))
        return 0;
    fuzz_world::MemoryFile file("maps/fuzz.xml", data, size);
    Skarvelans::CMapLayout<Skarvelans::tSubmapBase> layout;
    layout.LoadLevelMap("fuzz");
    Skarvelans::CTileMap map;
    Skarvelans::ReadTileMap(map, "fuzz");
    return 0;
}
