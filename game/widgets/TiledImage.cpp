/*
 * Draws one texture over a window as a grid of nine cells, so that its borders keep their pixel
 * size while the rest stretches. Init or the setters choose the texture, tint and borders; Draw
 * turns them into sixteen vertices through BuildNineSlice and pairs these with an index table
 * fixed at compile time. Vertices and indices share one numbering, row by row and four to a row,
 * so neither can change alone. The borders are pixels of both the window and the texture.
 */
#include "game/widgets/TiledImage.h"

#include "engine/foundation/TColor32.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "engine/render/TVertexSet.h"
#include "engine/scene/T2dEffect.h"
#include "engine/ui/TWindowStyle.h"
#include "game/geoscape/GetModTexture.h"
#include "game/shell/StackWindowsVertically.h"
#include "game/widgets/WidgetCommon.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

// Appended to a texture name to ask for a picture that the atlas has not turned.
constexpr char kNoRotateOption[] = "?norotate";
constexpr int32_t kGridSide = 4;
constexpr int32_t kCellsPerSide = kGridSide - 1;
constexpr int32_t kIndicesPerCell = 6;
// A description without border properties stretches the whole texture.
constexpr double kDescriptionBorder = 0.0;
constexpr int32_t kDefaultStackGap = 5;

// Walks the cells row by row and writes two triangles for each, 3 x 3 x 6 = 54 indices. The cell
// in row 1, column 2 starts at vertex 1 * 4 + 2 = 6 and gives (6, 7, 10) and (7, 11, 10).
constexpr std::array<uint16_t, kNineSliceIndexCount> MakeCellIndices()
{
    std::array<uint16_t, kNineSliceIndexCount> indices{};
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

constexpr std::array<uint16_t, kNineSliceIndexCount> kCellIndices = MakeCellIndices();

} // namespace

// The texture sizes are divisors and must not be zero; Draw checks this before the call. The sizes
// are those of the upright picture, even when textureRotated is set.
void BuildNineSlice(float width, float height, float textureWidth, float textureHeight,
                    const NineSliceBorders& borders, uint32_t colour, bool textureRotated,
                    TVertexColoured (&vertices)[kNineSliceVertexCount])
{
    // The same borders cut the window in pixels and the texture in fractions. With borders of 4, a
    // window 100 wide and a texture 16 wide, xs is 0, 4, 96, 100 and us is 0, 0.25, 0.75, 1: the
    // outer columns map pixel for pixel, the middle stretches 8 texels over 92 pixels.
    const float xs[kGridSide] = {0.0f, borders.left, width - borders.right, width};
    const float ys[kGridSide] = {0.0f, borders.top, height - borders.bottom, height};
    const float us[kGridSide] = {0.0f, borders.left / textureWidth, (textureWidth - borders.right) / textureWidth,
                                 1.0f};
    const float vs[kGridSide] = {0.0f, borders.top / textureHeight,
                                 (textureHeight - borders.bottom) / textureHeight, 1.0f};
    for (int32_t row = 0; row < kGridSide; ++row)
    {
        for (int32_t column = 0; column < kGridSide; ++column)
        {
            float u = us[column];
            float v = vs[row];
            // The atlas stores a turned picture a quarter turn counter-clockwise: its top row runs up its
            // left column, so the upright (u, v) lies at (v, 1 - u) of the stored region.
            if (textureRotated)
            {
                // The upright u is saved because the next line overwrites it. The upright top-left
                // (0, 0) becomes (0, 1) and the top-right (1, 0) becomes (0, 0).
                const float upright = u;
                u = v;
                v = 1.0f - upright;
            }
            vertices[row * kGridSide + column] = {xs[column], ys[row], WidgetCommon::kQuadDepth, colour, u, v};
        }
    }
}

const std::array<uint16_t, kNineSliceIndexCount>& NineSliceIndices()
{
    return kCellIndices;
}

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

void TiledImage::Init(TWindowStyle& style)
{
    TWindow::Init(style);
    const str image = style.GetString("image", str());
    // Without an "image" property, the texture set before stays.
    if (image.IsNotEmpty())
        SetTextureByName(image);
    m_tint = style.GetColor("tint", WidgetCommon::kWhite);
    // "bordersize" is the fallback for each side: 6 together with a "borderl" of 10 gives 10 on
    // the left and 6 on the other three. With none of them given, the borders become 0 and replace
    // the default of 4 that an image made in code keeps.
    const double border = style.GetNumber("bordersize", kDescriptionBorder);
    m_borders.left = static_cast<float>(style.GetNumber("borderl", border));
    m_borders.right = static_cast<float>(style.GetNumber("borderr", border));
    m_borders.top = static_cast<float>(style.GetNumber("bordert", border));
    m_borders.bottom = static_cast<float>(style.GetNumber("borderb", border));
}

// Stacking needs the children in place, so it waits for this step instead of running in Init.
void TiledImage::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    if (!style.GetBool("sizetochildren", false))
        return;
    StackWindowsVertically(GetChildren(), *this, style.GetInt("sizetochildrenborder", kDefaultStackGap));
}

// Asks for the name as it stands, without the option that SetImageBorders appends, so the texture
// may come back turned; Draw passes IsRotated on for that case.
void TiledImage::SetTextureByName(const str& name)
{
    m_texture = GetModTexture(name);
}

void TiledImage::SetImage(const str& name, int32_t border)
{
    const float side = static_cast<float>(border);
    SetImageBorders(name, side, side, side, side);
}

void TiledImage::SetImageBorders(const str& name, float left, float right, float top, float bottom)
{
    // An empty name is no picture to look up: the widget keeps its borders and draws nothing.
    m_texture = name.IsNotEmpty() ? GetModTexture(name + str(kNoRotateOption)) : nullptr;
    m_borders = NineSliceBorders{left, right, top, bottom};
}

void TiledImage::Draw()
{
    // A texture still loading is skipped, not waited for; since this is tested at every draw, the
    // picture appears once it is loaded.
    if (!m_texture || m_texture->GetState() != TAsset::kLoaded)
        return;
    const float textureWidth = static_cast<float>(m_texture->GetWidth());
    const float textureHeight = static_cast<float>(m_texture->GetHeight());
    // BuildNineSlice divides by both sizes.
    if (textureWidth <= 0.0f || textureHeight <= 0.0f)
        return;

    // On the stack and rebuilt every draw: drawing allocates nothing.
    TVertexColoured vertices[kNineSliceVertexCount];
    BuildNineSlice(static_cast<float>(GetWidth()), static_cast<float>(GetHeight()), textureWidth, textureHeight,
                   m_borders, TColor32(m_tint).value, m_texture->IsRotated(), vertices);

    TRenderer* renderer = TRenderer::GetInstance();
    // The 2D pass is opened only when none is running, and closed below only when it was opened
    // here; ending a pass that a caller began would cut off the caller's later drawing.
    const bool entered = !renderer->IsIn2d() && renderer->Begin2d();
    // The texture goes into the shared 2D effect before every draw, since another window may have
    // left its own there.
    renderer->GetDefault2dEffect()->SetTexture(m_texture);
    renderer->DrawIndexedVertices(kPrimitiveTriangleList, TVertexSet(vertices, kNineSliceVertexCount),
                                  kCellIndices.data(), kNineSliceIndexCount);
    if (entered)
        renderer->End2d();
}

} // namespace Skarvelans
