#include "tests/fuzz/FuzzBattle.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

// Writes the small battle's block on a farm, an alien base and a defended base into the folder given:
//   make_battle_seeds corpus/battle && fuzz_battle_save corpus/battle -max_total_time=60
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_battle_seeds <folder>\n");
        return 1;
    }
    const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(folder);
    fuzz_battle::FuzzWorld world;
    for (int32_t tileset : {1, 6, 7})
    {
        const std::vector<uint8_t> bytes = world.SeedBattle(tileset);
        std::ofstream out(folder / ("tileset" + std::to_string(tileset) + ".bin"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}
