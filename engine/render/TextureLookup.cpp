/*
 * Finds textures by name, or makes and registers new ones from image files, from memory or as
 * proxies onto another texture. The Get functions look for a live texture and fall back to the
 * matching Load function, which checks its files, looks under its own key and only then builds a
 * texture through NewSurfaceTexture. The asset manager is the shared state and keeps weak
 * references, so the returned pointer is what keeps a new texture alive. The image extensions lead
 * back here, as their factory calls GetTexture.
 */
#include "engine/render/TextureLookup.h"

#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TPlatformData.h"
#include "engine/foundation/TRect.h"
#include "engine/render/TProxyTexture.h"
#include "engine/render/TSurfaceTexture.h"
#include "engine/render/TTextureData.h"
#include "engine/render/TextureName.h"

namespace KW50
{

namespace
{

constexpr const char* kImageFactoryExtensions[] = {"jpg", "png", "jp2", "pvr"};
constexpr const char* kMaskKeyOption = "?mask=";
constexpr const char* kMaskedLookupSeparator = ".";

std::shared_ptr<TAsset> MakeTextureAsset(const str& name)
{
    return GetTexture(name);
}

void Register(const str& name, const std::shared_ptr<TAsset>& asset, bool alsoShortNames)
{
    // Without a manager the texture is still made and returned; it just cannot be found by name.
    if (TAssetManager* manager = GetAssetManager())
        manager->RegisterAsset(name, asset, alsoShortNames);
}

// The texture coordinate of a pixel position within a side of a device texture; none without a texture.
float ToTextureCoordinate(int32_t pixels, int32_t side)
{
    // Pixel 64 of a side of 256 gives 0.25; a side of 0 gives 0 instead of a division by zero.
    return side > 0 ? static_cast<float>(pixels) / static_cast<float>(side) : 0.0f;
}

// The texture-data flags of a kind of CreateSurfaceTexture.
uint8_t FlagsOfKind(int32_t kind)
{
    switch (kind)
    {
    case TSurfaceTexture::kKindRenderTarget:
        return TTextureData::kRenderTarget;
    case TSurfaceTexture::kKindDynamic:
        return TTextureData::kDynamic;
    case TSurfaceTexture::kKindSlow:
        return TTextureData::kSlow;
    case TSurfaceTexture::kKindKeepPixels:
        return TTextureData::kKeepPixels;
    case TSurfaceTexture::kKindKeepPixelsDynamic:
        return TTextureData::kKeepPixels | TTextureData::kDynamic;
    default:
        return 0;
    }
}

} // namespace

std::shared_ptr<TTexture> GetTexture(const str& name)
{
    if (std::shared_ptr<TTexture> live = FindTexture(name))
        return live;
    return LoadTexture(name, false);
}

std::shared_ptr<TTexture> FindTexture(const str& name)
{
    return AssetCast<TTexture>(FindAsset(name));
}

std::shared_ptr<TTexture> GetMaskedTexture(const str& name, const str& mask)
{
    // This is not the key under which LoadMaskedTexture registers: for "a" and "b" the lookup here
    // is "a.b", while a texture made there earlier is found by its own lookup of "a?mask=b".
    if (std::shared_ptr<TTexture> live = FindTexture(name + str(kMaskedLookupSeparator) + mask))
        return live;
    return LoadMaskedTexture(name, mask, false);
}

std::shared_ptr<TTexture> LoadTexture(const str& name, bool wait)
{
    // The file is checked before the live assets, so a texture made in memory under a name without
    // an image file is found by FindTexture but not here.
    if (ResolveImageFile(name).IsEmpty())
        return nullptr;
    // An asset that is no surface texture also ends the call, with an empty result, so its name is
    // not registered over.
    if (std::shared_ptr<TAsset> live = FindAsset(name))
        return AssetCast<TSurfaceTexture>(live);
    // Such a texture is not registered, so a later call with the same name makes another one.
    const bool noQueue = HasTextureOption(name, str("noqueue"));
    std::shared_ptr<TSurfaceTexture> texture = NewSurfaceTexture(name, noQueue);
    if (!texture)
        return nullptr;
    TTextureData* data = texture->GetData();
    data->SetImageName(name);
    // A PNG or JPEG-2000 file with an alpha channel gets one.
    data->SetFlag(TTextureData::kAlphaFromFile, true);
    // The image name and flags are set before this call, because the load works from them.
    if (!noQueue)
        texture->Load(wait);
    if (wait && texture->GetState() == TAsset::kFailed)
        return nullptr;
    return texture;
}

std::shared_ptr<TTexture> LoadMaskedTexture(const str& name, const str& mask, bool wait)
{
    if (ResolveImageFile(name).IsEmpty() || ResolveImageFile(mask).IsEmpty())
        return nullptr;
    const str key = name + str(kMaskKeyOption) + mask;
    if (std::shared_ptr<TAsset> live = FindAsset(key))
        return AssetCast<TSurfaceTexture>(live);
    std::shared_ptr<TSurfaceTexture> texture = NewSurfaceTexture(key, false);
    if (!texture)
        return nullptr;
    TTextureData* data = texture->GetData();
    data->SetFlag(TTextureData::kAlpha, true);
    data->SetImageName(name);
    data->SetMaskName(mask);
    // A failed texture is dropped by returning empty: no strong reference to it remains here.
    if (wait)
    {
        if (texture->GetState() == TAsset::kNotLoaded)
            texture->LoadNow();
        if (texture->GetState() == TAsset::kFailed)
            return nullptr;
    }
    return texture;
}

std::shared_ptr<TSurfaceTexture> NewSurfaceTexture(const str& name, bool dontRegister)
{
    std::unique_ptr<TTextureData> data = TPlatformData::CreateTextureData();
    if (!data)
        return nullptr;
    auto texture = std::make_shared<TSurfaceTexture>(name, std::move(data));
    // The texture must exist before it is registered, since the name that replaces an empty one is
    // derived from its address.
    if (!dontRegister)
        Register(name.IsEmpty() ? texture->GetCreatedName() : name, texture, false);
    return texture;
}

std::shared_ptr<TSurfaceTexture> CreateSurfaceTexture(int32_t width, int32_t height, bool alpha, int32_t kind,
                                                      bool dontRegister, bool clear)
{
    std::shared_ptr<TSurfaceTexture> texture = NewSurfaceTexture(str(), dontRegister);
    if (!texture)
        return nullptr;
    TTextureData* data = texture->GetData();
    // The alpha and kind flags go in before Create, which makes the device texture.
    data->SetFlag(TTextureData::kAlpha, alpha);
    const uint8_t flags = FlagsOfKind(kind);
    // Passes the flags on one bit at a time; after 128 the shift leaves the byte, bit becomes 0
    // and the loop ends.
    for (uint8_t bit = 1; bit != 0; bit = static_cast<uint8_t>(bit << 1))
        if (flags & bit)
            data->SetFlag(bit, true);
    // The texture may already be registered at this point, but the manager's weak reference does
    // not keep it alive once this returns empty.
    if (!data->Create(width, height, clear))
        return nullptr;
    texture->UpdateUVScale();
    texture->OnLoaded();
    // The state changes last, after the UV scale is set and OnLoaded has run.
    texture->SetState(TAsset::kLoaded);
    return texture;
}

std::shared_ptr<TSurfaceTexture> CreateRenderTargetTexture(int32_t width, int32_t height, bool alpha,
                                                           int32_t kind)
{
    return CreateSurfaceTexture(width, height, alpha, kind, false, true);
}

std::shared_ptr<TProxyTexture> CreateProxyTexture(const str& name, const TRect& rect,
                                                  const std::shared_ptr<TTexture>& target, bool rotated)
{
    if (!target)
        return nullptr;
    const bool noRotate = HasTextureOption(name, str("norotate"));
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    target->GetTextureSize(textureWidth, textureHeight);
    // Holds left, top, width and height, not the right and bottom edges. The rectangle from 64,0
    // to 128,32 on a 256x256 target gives 0.25, 0, 0.25, 0.125. The target's size is read once
    // here, so a target that reports size 0 gives a proxy with all four at 0.
    const float uvRect[4] = {ToTextureCoordinate(rect.left, textureWidth),
                             ToTextureCoordinate(rect.top, textureHeight),
                             ToTextureCoordinate(rect.right - rect.left, textureWidth),
                             ToTextureCoordinate(rect.bottom - rect.top, textureHeight)};
    auto proxy = std::make_shared<TProxyTexture>(name, target, rect, uvRect, rotated, noRotate);
    Register(name, proxy, true);
    proxy->OnLoaded();
    return proxy;
}

void RegisterTextureFactories(TAssetManager* manager)
{
    if (!manager)
        return;
    for (const char* extension : kImageFactoryExtensions)
        manager->SetFactory(str(extension), &MakeTextureAsset);
}

} // namespace KW50
