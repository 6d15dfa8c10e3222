#include "game/launcher/ModInstaller.h"
#include "tests/support/TempFolder.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

// Installs each input as a mod zip into the "assets/mods" of a scratch folder (the installer works in the
// current folder), and removes what it installed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TempFolder* folder = []
    {
        auto* made = new TempFolder();
        std::filesystem::create_directories(made->Path() + "/assets/mods");
        if (chdir(made->Path().c_str()) != 0)
            std::abort();
        return made;
    }();
    const std::string zip = *folder / "fuzz.zip";
    {
        std::ofstream out(zip, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (Skarvelans::InstallModFromZip(zip.c_str(), "fuzz") == Skarvelans::kModInstalled)
        Skarvelans::RemoveFolderTree("assets/mods/fuzz");
    return 0;
}
