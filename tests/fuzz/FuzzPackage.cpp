#include "engine/foundation/FileTable.h"
#include "engine/foundation/Packages.h"
#include "tests/fuzz/FuzzWorld.h"

// Opens each input as a data package (a file of the real file system) into a table of its own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz_world::FuzzWorld& world = fuzz_world::TheWorld();
    if (fuzz_world::TooLarge(size))
        return 0;
    const std::string path = world.WriteScratch("fuzz.mwp", data, size);
    KW50::TFileTable table;
    KW50::OpenPackage(table, KW50::str(path.c_str()));
    return 0;
}
