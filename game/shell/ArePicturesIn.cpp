#include "game/shell/ArePicturesIn.h"

#include "engine/render/TTexture.h"
#include "engine/ui/TImage.h"
#include "game/widgets/NonUniformScaledImage.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
// A picture is in once its file is decoded (the draw that first shows it makes its device texture before
// it draws), or once its load has failed: nothing more will come. A region of an atlas page loads nothing
// itself: it is in when its page is.
bool IsPictureIn(const std::shared_ptr<TTexture>& texture)
{
    if (!texture)
        return true;
    if (const std::shared_ptr<TTexture> target = texture->GetProxyTarget(); target && target != texture)
        return IsPictureIn(target);
    return texture->GetState() != TAsset::kNotLoaded;
}
} // namespace

bool ArePicturesIn(const TWindow& window)
{
    // A hidden window draws nothing, so its pictures may never be asked for.
    if ((window.GetFlags() & TWindow::kFlagShownBits) != TWindow::kFlagShownBits)
        return true;
    if (const auto* image = dynamic_cast<const TImage*>(&window); image && !IsPictureIn(image->GetImageTexture()))
        return false;
    if (const auto* image = dynamic_cast<const NonUniformScaledImage*>(&window);
        image && !IsPictureIn(image->GetTexture()))
        return false;
    for (const TWindow* child : window.GetChildren())
        if (child && !ArePicturesIn(*child))
            return false;
    return true;
}

} // namespace Skarvelans
