#include "game/shell/ArePicturesIn.h"

#include "engine/render/TTexture.h"
#include "engine/ui/TImage.h"
#include "game/widgets/NonUniformScaledImage.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
bool IsPictureIn(const std::shared_ptr<TTexture>& texture)
{
    return !texture || texture->IsFinished();
}
} // namespace

bool ArePicturesIn(const TWindow& window)
{
    if (const auto* image = dynamic_cast<const TImage*>(&window); image && !IsPictureIn(image->GetImageTexture()))
        return false;
    if (const auto* image = dynamic_cast<const NonUniformScaledImage*>(&window);
        image && !IsPictureIn(image->GetTexture()))
        return false;
    for (const TWindow* child : window.GetChildren())
        if (!ArePicturesIn(*child))
            return false;
    return true;
}

} // namespace Skarvelans
