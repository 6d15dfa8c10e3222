#pragma once

#include "engine/render/TTexture.h"

#include <memory>

namespace KW50
{

// The texture that draws nothing: a stand-in where a texture is required but none is wanted. It is never
// loaded and has no pixels; one shared instance serves the whole program (GetNullTexture).
class TNullTexture : public TTexture
{
public:
    static TClassId ClassId() { return reinterpret_cast<TClassId>(&TNullTexture::ClassId); }

    const char* GetClassName() const override { return "TNullTexture"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TTexture::IsKindOf(id); }
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    void Release() override {}
    void Restore() override {}

    void Draw(const TDrawSpec& spec) override;
    void CopyTo(int32_t x, int32_t y, const TRect* source,
                const std::shared_ptr<TTexture>& destination) override;
    bool Lock(uint32_t** pixels, int32_t* pitch, int32_t mode) override;
    void Unlock() override {}
    int32_t GetWidth() override { return 0; }
    int32_t GetHeight() override { return 0; }
    str GetName() const override { return str(); }
    bool IsSlow() override { return false; }
    bool IsRenderTarget() override { return false; }
    bool HasAlpha() override { return false; }
    void Clear() override {}
    bool Save(const str& fileName, float quality) override;
    bool IsNoRotate() override { return true; }
    bool GetUVRect(float rect[4], bool& rotated) override;
};

// The one null texture, made on the first call and kept until the program ends.
std::shared_ptr<TNullTexture> GetNullTexture();

} // namespace KW50
