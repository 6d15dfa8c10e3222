#include "game/campaign/GameConfig.h"
#include "tests/fuzz/FuzzWorld.h"

#include <tinyxml.h>

// Reads each input as the player's own configuration file (options and hot keys) in the save folder's
// place, over a configuration of defaults.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz_world::FuzzWorld& world = fuzz_world::TheWorld();
    if (fuzz_world::TooLarge(size))
        return 0;
    const std::string path = world.WriteScratch("gameconfig.xml", data, size);
    Skarvelans::GameConfig config;
    TiXmlDocument document(path.c_str());
    config.Load(document, false);
    return 0;
}
