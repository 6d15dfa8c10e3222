/*
 * Presents a region of a target texture as a texture of its own. Draw moves the source rectangle
 * into the target's pixels and passes the call on, while the size methods and ComputeQuad account
 * for a region stored turned. Copying, locking and saving are not offered.
 */
#include "engine/render/TProxyTexture.h"

#include "engine/render/TDrawSpec.h"

#include <utility>

namespace KW50
{

namespace
{
constexpr int32_t kUVRectSize = 4;
}

TProxyTexture::TProxyTexture(const str& name, std::shared_ptr<TTexture> target, const TRect& rect,
                             const float uvRect[4], bool rotated, bool noRotate)
    : TTexture(name), m_target(std::move(target)), m_uvRect{}, m_rect(rect), m_rotated(rotated),
      m_noRotate(noRotate), m_name(name)
{
    for (int32_t i = 0; i < kUVRectSize; ++i)
        m_uvRect[i] = uvRect[i];
    // Marked loaded at once, so that TRenderer::SetCurrentTexture does not call LoadNow on it.
    SetState(kLoaded);
}

void TProxyTexture::Draw(const TDrawSpec& spec)
{
    TDrawSpec region = spec;
    if (spec.flags & kDrawSourceRect)
    {
        // The caller's rectangle is in the proxy's upright pixels; the target holds them turned.
        TRect& source = region.source;
        // The axes are swapped before the offset is added, because m_rect is already in the
        // target's axes. With a turned region at (100, 50), a source from (2, 3) to (10, 7)
        // becomes (3, 2) to (7, 10), then (103, 52) to (107, 60).
        if (m_rotated)
        {
            std::swap(source.left, source.top);
            std::swap(source.right, source.bottom);
        }
        source.left += m_rect.left;
        source.right += m_rect.left;
        source.top += m_rect.top;
        source.bottom += m_rect.top;
    }
    else
    {
        region.source = m_rect;
    }
    region.flags |= kDrawSourceRect;
    if (m_rotated)
        region.flags |= kSourceRotated;
    m_target->Draw(region);
}

void TProxyTexture::CopyTo(int32_t, int32_t, const TRect*, const std::shared_ptr<TTexture>&) {}

bool TProxyTexture::Lock(uint32_t**, int32_t*, int32_t)
{
    return false;
}

int32_t TProxyTexture::GetWidth()
{
    // A turned region 20 wide and 50 high in the target is reported as 50 wide and 20 high.
    return m_rotated ? m_rect.bottom - m_rect.top : m_rect.right - m_rect.left;
}

int32_t TProxyTexture::GetHeight()
{
    return m_rotated ? m_rect.right - m_rect.left : m_rect.bottom - m_rect.top;
}

bool TProxyTexture::Save(const str&, float)
{
    return false;
}

void TProxyTexture::ComputeQuad(const TDrawSpec& spec, TVec2 corners[4], TVec2* uv)
{
    if (!m_rotated)
    {
        TTexture::ComputeQuad(spec, corners, uv);
        return;
    }
    TDrawSpec turned = spec;
    turned.flags |= kSourceRotated;
    TTexture::ComputeQuad(turned, corners, uv);
}

bool TProxyTexture::GetUVRect(float rect[4], bool& rotated)
{
    for (int32_t i = 0; i < kUVRectSize; ++i)
        rect[i] = m_uvRect[i];
    rotated = m_rotated;
    return true;
}

} // namespace KW50
