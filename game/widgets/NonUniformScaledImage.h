#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/TVec2.h"
#include "engine/foundation/str.h"
#include "engine/ui/TWindow.h"

#include <memory>

namespace KW50
{
class TTexture;
}

namespace Skarvelans
{

// The game's plain picture window: one texture stretched over the whole window, each axis on its own, so
// that the picture covers the window whatever its shape. It can show only a part of its texture, turn it,
// tint it, fit its height to an aspect ratio once, and remove itself when clicked.
class NonUniformScaledImage : public KW50::TWindow
{
public:
    NonUniformScaledImage();
    // Leaves the shell's deferred lists, where a click may have put it.
    ~NonUniformScaledImage() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // "loadNow", "image", "destroyonclick", "tint", then "aspectfix" (the bottom edge stays) and
    // "aspectfix2" (the vertical centre stays).
    void Init(KW50::TWindowStyle& style) override;
    // Nothing is drawn without a texture or while it is not loaded.
    void Draw() override;
    // With destroy-on-click the press is taken and the window goes at the next geoscape update.
    bool OnMouseDown(const KW50::TPoint& point) override;

    // The picture of the name as the active mods have it.
    void SetImage(const KW50::str& name);
    // Shares the texture; an empty one shows nothing.
    void SetTexture(const std::shared_ptr<KW50::TTexture>& texture);
    const std::shared_ptr<KW50::TTexture>& GetTexture() const { return m_texture; }
    // The texture's asset name; empty without a texture.
    KW50::str GetImageName() const;

    void SetTint(const KW50::TColor& tint) { m_tint = tint; }
    const KW50::TColor& GetTint() const { return m_tint; }
    // The drawing angle as (sine, cosine).
    void SetRotation(const KW50::TVec2& rotation) { m_rotation = rotation; }
    const KW50::TVec2& GetRotation() const { return m_rotation; }
    void SetQuarterTurn(bool on) { m_quarterTurn = on; }
    // Texture pixels (left, top, right, bottom); a rectangle of no width draws the whole texture.
    void SetSourceRect(const KW50::TRect& rect) { m_sourceRect = rect; }
    void SetDestroyOnClick(bool on) { m_destroyOnClick = on; }

private:
    std::shared_ptr<KW50::TTexture> m_texture;
    KW50::TColor m_tint{1.0f, 1.0f, 1.0f, 1.0f};
    KW50::TVec2 m_rotation{0.0f, 1.0f};
    KW50::TRect m_sourceRect;
    bool m_destroyOnClick = false;
    bool m_quarterTurn = false;
};

// The window when it is a NonUniformScaledImage (or of a class built on it), else null, also for null.
NonUniformScaledImage* CastToNonUniformScaledImage(KW50::TWindow* window);

} // namespace Skarvelans
