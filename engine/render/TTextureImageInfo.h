#pragma once

#include "engine/foundation/TRect.h"
#include "engine/foundation/str.h"
#include "engine/render/TImageInfo.h"

namespace KW50
{

// An image that a texture atlas packs: a still texture or one frame of an animated texture's sheet, with
// the name under which its proxy will stand once it is on a page.
class TTextureImageInfo : public TImageInfo
{
public:
    // The rectangle of the source texture to copy; when its right is 0, the whole source.
    TRect sourceRect;
    str name;

    // Clamps a source rectangle that reaches outside the source texture into it, with a log line.
    void Validate();
};

} // namespace KW50
