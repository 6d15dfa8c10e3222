#pragma once

#include "engine/foundation/TColor.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TLight.h"
#include "engine/render/TMaterial.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{

class TTexture;

// A set of render states: the one callers request through RendererImpl's setters, and the one last
// applied to the device. After Reset every field holds a value that stands for "nothing applied yet",
// so the next commit sends every state a caller has set.
class TRenderStateBlock
{
public:
    // Flags are 0, 1, or this value, which is neither.
    static constexpr int32_t kFlagUnknown = 2;
    static constexpr int32_t kUnset = -1;
    static constexpr float kAmbientAlphaUnset = -1.0f;
    static constexpr float kMaterialAmbientAlphaUnset = -100.0f;

    // A texture field: a texture, no texture (empty), or the null texture, the "nothing bound" mark that
    // differs from every request, the empty one included.
    struct TTextureSlot
    {
        std::shared_ptr<TTexture> texture;
        bool isNullTexture = true;

        static TTextureSlot Null() { return TTextureSlot(); }
        static TTextureSlot Of(std::shared_ptr<TTexture> t) { return TTextureSlot{std::move(t), false}; }
        bool operator==(const TTextureSlot& o) const
        {
            return isNullTexture == o.isNullTexture && (isNullTexture || texture == o.texture);
        }
        bool operator!=(const TTextureSlot& o) const { return !(*this == o); }
    };

    struct TAddressing
    {
        int32_t u = kUnset;
        int32_t v = kUnset;
    };

    // A zero ambient colour and material, then Reset.
    TRenderStateBlock();

    // Every state to "nothing applied"; keeps the colour components of the ambient colour and material.
    void Reset();

    int32_t renderMode = kUnset;
    int32_t blendMode = kUnset;
    int32_t textureFilter = kUnset;
    TAddressing addressing[kTextureStageCount];
    int32_t cullMode = kUnset;
    TTextureSlot texture;
    // Applied block: the texture whose device texture is bound to stage 0 (a proxy binds its base's).
    TTextureSlot boundTexture;
    int32_t depthWrite = kFlagUnknown;
    int32_t depthTest = kFlagUnknown;
    int32_t writeColour = kFlagUnknown;
    int32_t writeAlpha = kFlagUnknown;
    // 0 = alpha test off, else the reference 1..255.
    int32_t alphaTestReference = kUnset;
    // The ramp texture of the toon render mode.
    TTextureSlot secondTexture;
    std::vector<TLight> lights;
    TColor ambientColor;
    TMaterial material;
};

} // namespace KW50
