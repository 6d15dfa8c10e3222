#pragma once

#include "engine/ui/TWindow.h"

#include <cstdint>
#include <memory>

namespace KW50
{

class TTexture;

// A window showing one texture, scaled, mirrored or turned by a quarter; it takes the texture's size.
// It hides what lies beneath it unless its picture has alpha.
class TImage : public TWindow
{
public:
    // Picture flags of SetImageFlags and the descriptions' "hflip" and "vflip": mirrored inside the
    // picture's own rectangle.
    static constexpr int32_t kFlipHorizontal = 0x11;
    static constexpr int32_t kFlipVertical = 0x12;

    // markFlag sets window bit 0x4.
    explicit TImage(bool markFlag = false);
    ~TImage() override;

    static TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    void Init(TWindowStyle& style) override;
    void Draw() override;

    // Shows the texture at the scale and sizes the window to it (nothing is sized without a texture).
    void SetImage(const std::shared_ptr<TTexture>& texture, float scale);
    void SetImageFlags(int32_t flags);
    // Turns the picture by a quarter; the window's width and height swap.
    void SetRotate(bool on);

    const std::shared_ptr<TTexture>& GetImageTexture() const { return m_texture; }
    float GetScale() const { return m_scale; }
    int32_t GetImageFlags() const { return m_drawFlags; }
    bool IsRotated() const { return m_rotate; }

    // The texture name a description asks for: the image name with the "alpha," and "mipmap," options.
    static str BuildTextureName(const str& image, bool alpha, bool mipmap);

private:
    // The window's size for the texture at the stored scale and turn.
    void SizeToTexture();

    std::shared_ptr<TTexture> m_texture;
    float m_scale = 1.0f;
    float m_alpha = 1.0f;
    int32_t m_drawFlags = 0;
    bool m_rotate = false;
};

} // namespace KW50
