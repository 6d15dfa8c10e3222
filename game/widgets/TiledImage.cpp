#include "game/widgets/TiledImage.h"

#include "engine/render/RenderTypes.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "engine/render/TVertexSet.h"
#include "engine/render/TextureLookup.h"
#include "engine/scene/T2dEffect.h"

#include <array>
#include <cstdint>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kNoRotateOption[] = "?norotate";
// A 4 x 4 grid of vertices makes the nine cells.
constexpr int32_t kGridSide = 4;
constexpr int32_t kVertexCount = kGridSide * kGridSide;
constexpr int32_t kCellsPerSide = kGridSide - 1;
constexpr int32_t kIndicesPerCell = 6;
constexpr int32_t kIndexCount = kCellsPerSide * kCellsPerSide * kIndicesPerCell;
constexpr float kDepth = 0.5f;

// Two triangles per cell, (i, i+1, i+4) and (i+1, i+5, i+4) for the cell whose top-left vertex is i.
constexpr std::array<uint16_t, kIndexCount> MakeCellIndices()
{
    std::array<uint16_t, kIndexCount> indices{};
    int32_t at = 0;
    for (int32_t row = 0; row < kCellsPerSide; ++row)
    {
        for (int32_t column = 0; column < kCellsPerSide; ++column)
        {
            const int32_t i = row * kGridSide + column;
            const int32_t corners[kIndicesPerCell] = {
                i, i + 1, i + kGridSide, i + 1, i + kGridSide + 1, i + kGridSide};
            for (int32_t corner : corners)
                indices[static_cast<size_t>(at++)] = static_cast<uint16_t>(corner);
        }
    }
    return indices;
}

constexpr std::array<uint16_t, kIndexCount> kCellIndices = MakeCellIndices();

} // namespace

TiledImage::TiledImage() = default;

TiledImage::~TiledImage() = default;

TWindow* TiledImage::Create()
{
    return new TiledImage;
}

TWindow::TTypeTag TiledImage::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&TiledImage::Create);
}

const char* TiledImage::GetClassName() const
{
    return "TiledImage";
}

bool TiledImage::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool TiledImage::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void TiledImage::SetImage(const str& name, int32_t border)
{
    m_texture = KW50::GetTexture(name + str(kNoRotateOption));
    const float side = static_cast<float>(border);
    m_borderLeft = side;
    m_borderRight = side;
    m_borderTop = side;
    m_borderBottom = side;
}

void TiledImage::Draw()
{
    if (!m_texture || m_texture->GetState() != TAsset::kLoaded)
        return;
    const float textureWidth = static_cast<float>(m_texture->GetWidth());
    const float textureHeight = static_cast<float>(m_texture->GetHeight());
    if (textureWidth <= 0.0f || textureHeight <= 0.0f)
        return;
    const float width = static_cast<float>(GetWidth());
    const float height = static_cast<float>(GetHeight());

    // Positions in the window's own pixels; texture coordinates over the picture, which the renderer maps
    // into wherever the picture lives in its device texture.
    const float xs[kGridSide] = {0.0f, m_borderLeft, width - m_borderRight, width};
    const float ys[kGridSide] = {0.0f, m_borderTop, height - m_borderBottom, height};
    const float us[kGridSide] = {0.0f, m_borderLeft / textureWidth,
                                 (textureWidth - m_borderRight) / textureWidth, 1.0f};
    const float vs[kGridSide] = {0.0f, m_borderTop / textureHeight,
                                 (textureHeight - m_borderBottom) / textureHeight, 1.0f};
    TVertexColoured vertices[kVertexCount];
    for (int32_t row = 0; row < kGridSide; ++row)
    {
        for (int32_t column = 0; column < kGridSide; ++column)
            vertices[row * kGridSide + column] = {xs[column],   ys[row],    kDepth,
                                                  m_tint.value, us[column], vs[row]};
    }

    TRenderer* renderer = TRenderer::GetInstance();
    const bool entered = !renderer->IsIn2d() && renderer->Begin2d();
    renderer->GetDefault2dEffect()->SetTexture(m_texture);
    renderer->DrawIndexedVertices(kPrimitiveTriangleList, TVertexSet(vertices, kVertexCount),
                                  kCellIndices.data(), kIndexCount);
    if (entered)
        renderer->End2d();
}

} // namespace Skarvelans
