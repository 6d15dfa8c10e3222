/*
 * Wraps a mask image in an asset that decodes on load and is registered under the picture's name
 * plus a suffix. Queue registers the asset before loading it, so Find can already return it while
 * the decode is running.
 */
#include "game/geoscape/MaskPicture.h"

#include "engine/foundation/TAssetManager.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kMaskOption[] = "?mask";
} // namespace

TAsset::TClassId MaskPicture::ClassId()
{
    return reinterpret_cast<TClassId>(&MaskPicture::ClassId);
}

std::shared_ptr<MaskPicture> MaskPicture::Queue(const str& name)
{
    TAssetManager* manager = GetAssetManager();
    if (!manager)
        return nullptr;
    // A live picture is reused, so asking again for the same name starts no second decode.
    if (std::shared_ptr<MaskPicture> live = Find(name))
        return live;
    auto picture = std::make_shared<MaskPicture>(name);
    manager->RegisterAsset(name + kMaskOption, picture, false);
    picture->Load(false);
    return picture;
}

std::shared_ptr<MaskPicture> MaskPicture::Find(const str& name)
{
    return AssetCast<MaskPicture>(FindAsset(name + kMaskOption));
}

MaskPicture::MaskPicture(const str& name) : TAsset(name + kMaskOption), m_pictureName(name) {}

const char* MaskPicture::GetClassName() const
{
    return "MaskPicture";
}

bool MaskPicture::IsKindOf(TClassId id) const
{
    return id == ClassId() || TAsset::IsKindOf(id);
}

bool MaskPicture::IsA(TClassId id) const
{
    return IsKindOf(id);
}

bool MaskPicture::DoLoad()
{
    m_image = MaskImage::Decode(m_pictureName);
    return !m_image.IsEmpty();
}

MaskImage MaskPicture::TakeImage()
{
    // In any other state m_image is not touched, since DoLoad may still be writing it on the
    // loader thread.
    if (GetState() != kLoaded)
        return MaskImage();
    return std::move(m_image);
}

} // namespace Skarvelans
