#include "game/widgets/NonUniformScaledImage.h"

#include "engine/foundation/TVec2.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr float kOpaque = 1.0f;
constexpr float kUnscaled = 1.0f;
constexpr float kHalf = 0.5f;

} // namespace

NonUniformScaledImage::NonUniformScaledImage() = default;

NonUniformScaledImage::~NonUniformScaledImage() = default;

TWindow* NonUniformScaledImage::Create()
{
    return new NonUniformScaledImage;
}

TWindow::TTypeTag NonUniformScaledImage::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&NonUniformScaledImage::Create);
}

const char* NonUniformScaledImage::GetClassName() const
{
    return "NonUniformScaledImage";
}

bool NonUniformScaledImage::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool NonUniformScaledImage::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void NonUniformScaledImage::SetTexture(const std::shared_ptr<TTexture>& texture)
{
    m_texture = texture;
}

void NonUniformScaledImage::Draw()
{
    if (!m_texture || m_texture->GetState() != TAsset::kLoaded)
        return;
    const int32_t textureWidth = m_texture->GetWidth();
    const int32_t textureHeight = m_texture->GetHeight();
    if (textureWidth <= 0 || textureHeight <= 0)
        return;
    const float width = static_cast<float>(GetWidth());
    const float height = static_cast<float>(GetHeight());

    TRenderer* renderer = TRenderer::GetInstance();
    const bool entered = !renderer->IsIn2d() && renderer->Begin2d();
    // The quad is centred on the window's middle and stretched to its width and height.
    TDrawSpec spec(TVec2(width * kHalf, height * kHalf), kOpaque, kUnscaled, 0);
    spec.transform.Scale(width / static_cast<float>(textureWidth),
                         height / static_cast<float>(textureHeight));
    m_texture->Draw(spec);
    if (entered)
        renderer->End2d();
}

} // namespace Skarvelans
