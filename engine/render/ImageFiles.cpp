#include "engine/render/ImageFiles.h"

#include "engine/foundation/str.h"

#include <cstdlib>

namespace KW50
{

namespace
{

constexpr size_t kBytesPerPixel = 4;

} // namespace

uint8_t* AllocatePixels(int width, int height)
{
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide)
        return nullptr;
    int64_t count = int64_t(width) * height;
    if (count > kMaxImagePixels)
        return nullptr;
    return static_cast<uint8_t*>(std::calloc(size_t(count), kBytesPerPixel));
}

void FreePixels(uint8_t* pixels, const str& /*name*/)
{
    // Every decoder allocates through AllocatePixels, so the name does not choose the allocator here.
    std::free(pixels);
}

} // namespace KW50
