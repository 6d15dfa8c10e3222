#include "game/campaign/SpreadsheetTable.h"
#include "tests/fuzz/FuzzWorld.h"

// Reads each input as a rules spreadsheet, as the base table and again as a mod's rows over it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (fuzz_world::TooLarge(size))
        return 0;
    fuzz_world::MemoryFile file("fuzz_table.xml", data, size);
    Skarvelans::SpreadsheetTable table;
    if (table.MergeMod("assets/fuzz_table.xml", true))
        table.MergeMod("assets/fuzz_table.xml", false);
    return 0;
}
