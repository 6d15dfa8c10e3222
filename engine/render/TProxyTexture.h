#pragma once

#include "engine/foundation/TRect.h"
#include "engine/render/TTexture.h"

#include <memory>

namespace KW50
{

// A rectangle of another texture (its target), possibly stored turned by a quarter turn: the atlas
// builder and the animated textures hand these out. It is born loaded, loads nothing itself and draws by
// asking its target to draw the region.
class TProxyTexture : public TTexture
{
public:
    static TClassId ClassId() { return reinterpret_cast<TClassId>(&TProxyTexture::ClassId); }

    // rect: the region in pixels of the target (which must not be empty); uvRect: the same region in
    // texture coordinates of the target's device texture (u, v, width, height).
    TProxyTexture(const str& name, std::shared_ptr<TTexture> target, const TRect& rect, const float uvRect[4],
                  bool rotated, bool noRotate);

    const char* GetClassName() const override { return "TProxyTexture"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TTexture::IsKindOf(id); }
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    void Release() override {}
    void Restore() override {}

    void Draw(const TDrawSpec& spec) override;
    void CopyTo(int32_t x, int32_t y, const TRect* source,
                const std::shared_ptr<TTexture>& destination) override;
    bool Lock(uint32_t** pixels, int32_t* pitch, int32_t mode) override;
    void Unlock() override {}
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    str GetName() const override { return m_name; }
    bool IsSlow() override { return m_target->IsSlow(); }
    bool IsRenderTarget() override { return m_target->IsRenderTarget(); }
    bool HasAlpha() override { return m_target->HasAlpha(); }
    void Clear() override {}
    bool Save(const str& fileName, float quality) override;
    void ComputeQuad(const TDrawSpec& spec, TVec2 corners[4], TVec2* uv) override;
    bool IsRotated() override { return m_rotated; }
    bool IsNoRotate() override { return m_noRotate; }
    bool GetUVRect(float rect[4], bool& rotated) override;
    std::shared_ptr<TTexture> GetProxyTarget() override { return m_target; }
    // Called after a creation; nothing to do for a proxy.
    virtual void OnLoaded() {}

    // The region in pixels of the target.
    const TRect& GetPixelRect() const { return m_rect; }

private:
    std::shared_ptr<TTexture> m_target;
    float m_uvRect[4];
    TRect m_rect;
    bool m_rotated;
    bool m_noRotate;
    str m_name;
};

} // namespace KW50
