#include "engine/foundation/TStringTable.h"
#include "tests/fuzz/FuzzWorld.h"

// Reads each input as a string table and looks a label up in it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (fuzz_world::TooLarge(size))
        return 0;
    fuzz_world::MemoryFile file("fuzz_strings.xml", data, size);
    KW50::TStringTable table;
    table.SetQuiet(true);
    if (table.Load("assets/fuzz_strings.xml"))
        table.HasString("ui.ok");
    return 0;
}
