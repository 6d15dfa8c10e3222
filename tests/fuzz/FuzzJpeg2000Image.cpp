#include "engine/foundation/FileTable.h"
#include "engine/foundation/str.h"
#include "engine/render/ImageFiles.h"

#include <cstddef>
#include <cstdint>

// Decodes each input as a file of the file layer; the sanitizers report what goes wrong.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(INT32_MAX))
        return 0;
    KW50::str name("fuzz.jp2");
    KW50::AddMemoryFile(name, data, int32_t(size));
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    if (KW50::LoadJpeg2000Image(name, pixels, width, height, hasAlpha))
        KW50::FreePixels(pixels, name);
    KW50::AddMemoryFile(name, nullptr, 0);
    return 0;
}
