/*
 * Checks the rectangle an atlas entry copies against the size of its source texture, and moves an
 * edge that lies outside back to the border after logging the values as they were.
 */
#include "engine/render/TTextureImageInfo.h"

#include "engine/foundation/Log.h"
#include "engine/render/TTexture.h"

#include <algorithm>

namespace KW50
{

void TTextureImageInfo::Validate()
{
    if (!sourceTexture)
        return;
    const int32_t width = sourceTexture->GetWidth();
    const int32_t height = sourceTexture->GetHeight();
    if (sourceRect.left >= 0 && sourceRect.top >= 0 && sourceRect.right <= width &&
        sourceRect.bottom <= height)
        return;
    LogWrite(str::Format("Bad TTextureInfo [%s] sourceRect[%d,%d][%d,%d] sourceTexture %d,%d", name.CStr(),
                         sourceRect.left, sourceRect.top, sourceRect.right, sourceRect.bottom, width,
                         height));
    // Each edge is limited on its outer side only: for a source 64 wide, left -4 and right 70
    // become 0 and 64.
    sourceRect.left = std::max(sourceRect.left, 0);
    sourceRect.top = std::max(sourceRect.top, 0);
    sourceRect.right = std::min(sourceRect.right, width);
    sourceRect.bottom = std::min(sourceRect.bottom, height);
}

} // namespace KW50
