#include "game/shell/IsUiAtlasTexture.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

// The plain colour pictures and the bar pictures are drawn stretched far beyond their size; filtered
// out of an atlas they would pick up their neighbours' edge pixels, so they stay textures of their own.
const char* const kLeftOut[] = {"black.png", "white.png", "manbar"};

bool Contains(const str& text, const char* part)
{
    return text.Find(str(part), TStrFlags(kStrIgnoreCase)) >= 0;
}

} // namespace

bool IsUiAtlasTexture(const str& fileName, int64_t byteCount)
{
    if (!Contains(fileName, ".png"))
        return false;
    for (const char* part : kLeftOut)
    {
        if (Contains(fileName, part))
            return false;
    }
    return byteCount >= 0 && byteCount <= kMaxUiAtlasTextureBytes;
}

} // namespace Skarvelans
