#include "engine/render/TTexture.h"

#include "engine/foundation/TMat3.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/TSettings.h"
#include "engine/foundation/TVec2.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TRenderer.h"

#include <atomic>
#include <utility>

namespace KW50
{

namespace
{

constexpr int32_t kTextureQuadCorners = 4;
constexpr float kHalf = 0.5f;

// Written once by the main thread during start-up, read by every draw.
std::atomic<bool> g_noFlipCenter{false};

// A texture coordinate of a pixel position within an image side; an image without pixels has none.
float ToTextureCoordinate(int32_t position, uint32_t side)
{
    return side == 0 ? 0.0f : static_cast<float>(position) / static_cast<float>(side);
}

} // namespace

void TTexture::SetNoFlipCenter(bool inPlace)
{
    g_noFlipCenter.store(inPlace);
}

bool TTexture::IsNoFlipCenter()
{
    return g_noFlipCenter.load();
}

void TTexture::DrawAt(float x, float y, float alpha, float scale, float angle, int32_t flags)
{
    TRenderer* renderer = TRenderer::GetExisting();
    if (!renderer || !renderer->IsIn2d())
        return;
    TDrawSpec spec(TVec2(x, y), alpha, scale, flags);
    if (IsSettingEnabled("fixdrawsprite"))
        spec.blendMode = kBlendAlpha;
    spec.transform.Rotate(angle);
    Draw(spec);
}

void TTexture::ComputeQuad(const TDrawSpec& spec, TVec2 corners[4], TVec2* uv)
{
    const int32_t flags = spec.flags;
    const int32_t imageWidth = GetWidth();
    const int32_t imageHeight = GetHeight();

    // The source rectangle and the quad's extent. Without a source rectangle a rotated proxy already
    // reports its turned size, so the whole image needs no exchange.
    TRect source(0, 0, imageWidth, imageHeight);
    float extentX = static_cast<float>(imageWidth);
    float extentY = static_cast<float>(imageHeight);
    if (flags & kDrawSourceRect)
    {
        source = spec.source;
        extentX = static_cast<float>(source.right - source.left);
        extentY = static_cast<float>(source.bottom - source.top);
        if (flags & kSourceRotated)
            std::swap(extentX, extentY);
    }

    const TVec2 offset = (flags & kPlaceByOrigin) ? -spec.origin : TVec2(-extentX * kHalf, -extentY * kHalf);
    const TVec2 fan[kTextureQuadCorners] = {offset, offset + TVec2(extentX, 0.0f), offset + TVec2(extentX, extentY),
                                     offset + TVec2(0.0f, extentY)};
    // The corner order carries the texture coordinates: a region stored turned starts one corner later,
    // which shows it upright.
    const int32_t first = (flags & kSourceRotated) ? 1 : 0;
    for (int32_t i = 0; i < kTextureQuadCorners; ++i)
        corners[i] = fan[(i + first) % kTextureQuadCorners];

    if (!(flags & kMirrorInPlace) && !IsNoFlipCenter())
    {
        for (int32_t i = 0; i < kTextureQuadCorners; ++i)
        {
            if (flags & kMirrorVertical)
                corners[i].y = -corners[i].y;
            if (flags & kMirrorHorizontal)
                corners[i].x = -corners[i].x;
        }
    }
    else
    {
        if (flags & kMirrorVertical)
        {
            std::swap(corners[0].y, corners[2].y);
            std::swap(corners[1].y, corners[3].y);
        }
        if (flags & kMirrorHorizontal)
        {
            std::swap(corners[0].x, corners[2].x);
            std::swap(corners[1].x, corners[3].x);
        }
    }

    for (int32_t i = 0; i < kTextureQuadCorners; ++i)
        corners[i] = corners[i] * spec.transform;

    if (uv)
    {
        // The image size, not the device texture's: the draw cache maps these into the device texture.
        const auto width = static_cast<uint32_t>(imageWidth);
        const auto height = static_cast<uint32_t>(imageHeight);
        uv[0] = TVec2(ToTextureCoordinate(source.left, width), ToTextureCoordinate(source.top, height));
        uv[1] = TVec2(ToTextureCoordinate(source.right, width), ToTextureCoordinate(source.bottom, height));
    }
}

} // namespace KW50
