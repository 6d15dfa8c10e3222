#pragma once

#include "engine/foundation/TColor32.h"
#include "engine/foundation/str.h"
#include "engine/ui/TWindow.h"

#include <memory>

namespace KW50
{
class TTexture;
}

namespace Skarvelans
{

// The game's bordered picture: one texture drawn over the whole window as nine cells. The four corners
// keep their pixel size, the edges stretch along their side and the middle both ways, so a small frame
// picture frames a window of any size.
class TiledImage : public KW50::TWindow
{
public:
    // The border of a tiled image made in code, in pixels on every side.
    static constexpr float kDefaultBorder = 4.0f;

    TiledImage();
    ~TiledImage() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Nothing is drawn without a texture or while it is not loaded.
    void Draw() override;

    // The picture of the name, asked for unturned by the atlas so that its cells map straight, with the
    // same border in pixels on all four sides.
    void SetImage(const KW50::str& name, int32_t border);
    const std::shared_ptr<KW50::TTexture>& GetTexture() const { return m_texture; }
    float GetBorderLeft() const { return m_borderLeft; }
    float GetBorderRight() const { return m_borderRight; }
    float GetBorderTop() const { return m_borderTop; }
    float GetBorderBottom() const { return m_borderBottom; }

private:
    std::shared_ptr<KW50::TTexture> m_texture;
    KW50::TColor32 m_tint{0xffffffffu};
    float m_borderLeft = kDefaultBorder;
    float m_borderRight = kDefaultBorder;
    float m_borderTop = kDefaultBorder;
    float m_borderBottom = kDefaultBorder;
};

} // namespace Skarvelans
