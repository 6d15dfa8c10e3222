/*
 * Registers each input of up to 16 MiB as an in-memory file and loads it through a fresh AI
 * behaviour library.
 */
#include "game/groundcombat/ai/AIBehaviourLibrary.h"
#include "tests/fuzz/FuzzWorld.h"

// Reads each input as the AI behaviours file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (fuzz_world::TooLarge(size))
        return 0;
    fuzz_world::MemoryFile file("groundcombat/ai/fuzz.xml", data, size);
    Skarvelans::AIBehaviourLibrary library({}, KW50::str());
    library.Load("assets/groundcombat/ai/fuzz.xml");
    return 0;
}
