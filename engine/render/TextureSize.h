#pragma once

#include "engine/foundation/TPoint.h"

#include <memory>

namespace KW50
{

class TTexture;

// The one way a window sizes itself from a picture: the texture's size in pixels, the picture loaded first
// when it is not yet (read on this thread when the background loader cannot be waited for, as under the
// null renderer or while the loader is held for the device), so that a size never depends on how far that
// loader has got. 0 x 0 for no texture, one that failed and one without pixels.
TPoint WaitForTextureSize(const std::shared_ptr<TTexture>& texture);

} // namespace KW50
