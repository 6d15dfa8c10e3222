#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <memory>

namespace KW50
{

class TAssetManager;
class TProxyTexture;
class TSurfaceTexture;
class TTexture;
struct TRect;

// Textures by name: find the live one or make and load a new one, and the textures made in memory. The
// asset manager holds weak references only, so a name finds the same texture exactly while somebody
// holds it. Main thread, except where a function says otherwise.

// The live texture of exactly that name, else LoadTexture (name, wait = false). An asset of another kind
// under the name (a sound or a script of the same short name) is not taken for a texture.
std::shared_ptr<TTexture> GetTexture(const str& name);
// The live asset of exactly that name when it is a texture, else empty.
std::shared_ptr<TTexture> FindTexture(const str& name);
// The live texture named name + "." + mask, else LoadMaskedTexture (name, mask, wait = false).
std::shared_ptr<TTexture> GetMaskedTexture(const str& name, const str& mask);
// Empty when the name resolves to no image file, or when another kind of asset lives under the name.
// Otherwise the live surface texture of the name, or a new one registered under the name and queued on
// the loader ("noqueue": neither registered nor queued; it loads on first use). With wait, the load is
// waited for and a failed one gives empty.
std::shared_ptr<TTexture> LoadTexture(const str& name, bool wait);
// A texture of the image name with its alpha taken from the mask image's red channel, registered as
// name + "?mask=" + mask. Empty when either file is missing. Without wait nothing is queued: it loads on
// first use.
std::shared_ptr<TTexture> LoadMaskedTexture(const str& name, const str& mask, bool wait);

// A surface texture in state 0 over new texture data of this platform, registered (without short names)
// under name, or, when name is empty, under its own address followed by ":tex:r"; dontRegister leaves it
// out of the asset manager. Any thread.
std::shared_ptr<TSurfaceTexture> NewSurfaceTexture(const str& name, bool dontRegister);
// A loaded texture of the size made in memory; kind is one of TSurfaceTexture's kinds (any other value
// makes a managed texture). Empty when the texture cannot be made. Any thread.
std::shared_ptr<TSurfaceTexture> CreateSurfaceTexture(int32_t width, int32_t height, bool alpha, int32_t kind,
                                                      bool dontRegister, bool clear);
// CreateSurfaceTexture registered and cleared.
std::shared_ptr<TSurfaceTexture> CreateRenderTargetTexture(int32_t width, int32_t height, bool alpha,
                                                           int32_t kind);
// A proxy of the pixel rectangle of target (a surface texture), registered under name and its short names;
// empty without a target.
std::shared_ptr<TProxyTexture> CreateProxyTexture(const str& name, const TRect& rect,
                                                  const std::shared_ptr<TTexture>& target, bool rotated);

// Makes the asset manager create textures for the image extensions "jpg", "png", "jp2" and "pvr".
void RegisterTextureFactories(TAssetManager* manager);

} // namespace KW50
