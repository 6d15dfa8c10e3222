#include "engine/render/TextureSize.h"

#include "engine/foundation/TLoader.h"
#include "engine/render/TTexture.h"

namespace KW50
{

TPoint WaitForTextureSize(const std::shared_ptr<TTexture>& texture)
{
    if (!texture)
        return TPoint(0, 0);
    // The loader may be decoding this picture right now (a battle loading behind the loading screen asks
    // for pictures too): its size is read once that load is over.
    if (TLoader* loader = TLoader::Get())
        loader->WaitForPending(texture);
    // The size getters load a texture that is not loaded, waiting for the loader or reading it here.
    const int32_t width = texture->GetWidth();
    const int32_t height = texture->GetHeight();
    if (texture->GetState() == TAsset::kFailed || width <= 0 || height <= 0)
        return TPoint(0, 0);
    return TPoint(width, height);
}

} // namespace KW50
