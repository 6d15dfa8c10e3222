#pragma once

#include "engine/ui/TWindow.h"

#include <memory>

namespace KW50
{
class TTexture;
}

namespace Skarvelans
{

// The game's plain picture window: one texture stretched over the whole window, each axis on its own, so
// that the picture covers the window whatever its shape.
class NonUniformScaledImage : public KW50::TWindow
{
public:
    NonUniformScaledImage();
    ~NonUniformScaledImage() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Nothing is drawn without a texture or while it is not loaded.
    void Draw() override;

    // Shares the texture; an empty one shows nothing.
    void SetTexture(const std::shared_ptr<KW50::TTexture>& texture);
    const std::shared_ptr<KW50::TTexture>& GetTexture() const { return m_texture; }

private:
    std::shared_ptr<KW50::TTexture> m_texture;
};

} // namespace Skarvelans
