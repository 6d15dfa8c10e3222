#include "tests/fuzz/FuzzCampaign.h"

// Loads each input as a campaign save (from the save folder, as the load window does) over a running new
// campaign; a refused one puts the running campaign back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz_campaign::FuzzCampaign* world = new fuzz_campaign::FuzzCampaign();
    if (fuzz_world::TooLarge(size))
        return 0;
    world->Load(data, size);
    return 0;
}
