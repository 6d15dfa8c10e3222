#include "platform/PlatformRegistryKey.h"
#include "tests/support/TempFolder.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

// Opens each input as the launcher's settings file and reads a value of each type.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TempFolder* folder = new TempFolder();
    const std::string path = *folder / "launcher.xml";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    KW50::PlatformRegistryKey key;
    if (key.Open(path))
    {
        std::string text;
        uint32_t number = 0;
        key.GetString("Resolution", text);
        key.GetNumber("Windowed", number);
    }
    return 0;
}
