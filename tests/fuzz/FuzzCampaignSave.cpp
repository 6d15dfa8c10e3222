#define FUZZ_WORLD_OWN_INITIALIZE
#include "tests/fuzz/FuzzCampaign.h"

#include <cstdlib>

namespace
{
fuzz_campaign::FuzzCampaign* g_campaign = nullptr;
}

// The campaign is made before the first input and never destroyed (see fuzz_world::TheWorld).
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_campaign = new fuzz_campaign::FuzzCampaign();
    // One load of its own save first: the pictures a campaign reads the first time take seconds to decode,
    // which is no input's doing.
    const std::vector<uint8_t> bytes = g_campaign->Seed();
    g_campaign->Load(bytes.data(), bytes.size());
    // Registered after the registries were made, so it runs before they are destroyed.
    std::atexit([] { g_campaign->ReleaseHirePool(); });
    return 0;
}

// Loads each input as a campaign save (from the save folder, as the load window does) over a running new
// campaign; a refused one puts the running campaign back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (fuzz_world::TooLarge(size))
        return 0;
    g_campaign->Load(data, size);
    return 0;
}
