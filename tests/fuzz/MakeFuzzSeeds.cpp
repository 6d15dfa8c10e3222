#define FUZZ_WORLD_OWN_INITIALIZE
#include "tests/fuzz/FuzzCampaign.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

// Writes the seeds that are no bundled file: a new campaign's save into the folder given (run from the
// repository's top folder):
//   make_fuzz_seeds corpus/campaign_save && fuzz_campaign_save corpus/campaign_save -max_total_time=60
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_fuzz_seeds <folder>\n");
        return 1;
    }
    const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(folder);
    auto* campaign = new fuzz_campaign::FuzzCampaign();
    const std::vector<uint8_t> bytes = campaign->Seed();
    if (bytes.empty())
    {
        std::fprintf(stderr, "make_fuzz_seeds: the campaign could not be saved\n");
        return 1;
    }
    std::ofstream out(folder / "campaign.sav", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return 0;
}
