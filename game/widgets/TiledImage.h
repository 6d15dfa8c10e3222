#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/str.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/TWindow.h"

#include <array>
#include <cstdint>
#include <memory>

namespace KW50
{
class TTexture;
}

namespace Skarvelans
{

// The nine cells of a bordered picture: a 4 x 4 grid of vertices, row by row, and two triangles per cell.
inline constexpr int32_t kNineSliceVertexCount = 16;
inline constexpr int32_t kNineSliceIndexCount = 54;

struct NineSliceBorders
{
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// Fills the sixteen vertices of a window of the size in its own pixels: the borders keep their pixel size,
// the texture coordinates cut the same borders off a texture of the upright size, and every vertex
// carries the colour. A texture that its atlas stores turned gets its coordinates turned to match.
void BuildNineSlice(float width, float height, float textureWidth, float textureHeight,
                    const NineSliceBorders& borders, uint32_t colour, bool textureRotated,
                    KW50::TVertexColoured (&vertices)[kNineSliceVertexCount]);
// The cells' triangles in row order: (i, i+1, i+4) and (i+1, i+5, i+4) for the cell whose top-left
// vertex is i.
const std::array<uint16_t, kNineSliceIndexCount>& NineSliceIndices();

// The game's bordered picture: one texture drawn over the whole window as nine cells. The four corners
// keep their pixel size, the edges stretch along their side and the middle both ways, so a small frame
// picture frames a window of any size.
class TiledImage : public KW50::TWindow
{
public:
    // The border of a tiled image made in code, in pixels on every side; a description's default is 0.
    static constexpr float kDefaultBorder = 4.0f;

    TiledImage();
    ~TiledImage() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // "image", "tint", "bordersize" and the single borders "borderl", "borderr", "bordert", "borderb".
    void Init(KW50::TWindowStyle& style) override;
    // "sizetochildren": the children stacked from the top, "sizetochildrenborder" apart, the height fitted.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // Nothing is drawn without a texture or while it is not loaded.
    void Draw() override;

    // The picture of the name as the active mods have it; the borders stay.
    void SetTextureByName(const KW50::str& name);
    // The picture of the name, asked for unturned by the atlas so that its cells map straight, with the
    // same border in pixels on all four sides.
    void SetImage(const KW50::str& name, int32_t border);
    void SetImageBorders(const KW50::str& name, float left, float right, float top, float bottom);
    // Drops the picture: nothing is drawn.
    void ClearTexture() { m_texture.reset(); }
    const std::shared_ptr<KW50::TTexture>& GetTexture() const { return m_texture; }
    void SetTint(const KW50::TColor& tint) { m_tint = tint; }
    const KW50::TColor& GetTint() const { return m_tint; }
    float GetBorderLeft() const { return m_borders.left; }
    float GetBorderRight() const { return m_borders.right; }
    float GetBorderTop() const { return m_borders.top; }
    float GetBorderBottom() const { return m_borders.bottom; }

private:
    std::shared_ptr<KW50::TTexture> m_texture;
    // Kept as four floats so that halving and doubling its alpha gives the same value back.
    KW50::TColor m_tint{1.0f, 1.0f, 1.0f, 1.0f};
    // A second texture reference that lives as long as the image; nothing sets it yet.
    std::shared_ptr<KW50::TTexture> m_heldTexture;
    NineSliceBorders m_borders{kDefaultBorder, kDefaultBorder, kDefaultBorder, kDefaultBorder};
};

} // namespace Skarvelans
