#pragma once

#include "engine/foundation/TColor.h"
#include "engine/render/TLight.h"
#include "engine/render/TMaterial.h"
#include "engine/scene/TEffect.h"

namespace KW50
{

// Cel shading through the device's toon pipeline: the mesh's texture, a shading ramp, a material and up
// to three lights. It has no filter or addressing of its own; the device keeps what the previous pass
// requested.
class TToonShadingEffect : public TEffect
{
public:
    // Lights of its own, and device light slots it fills (the toon pipeline reads only the first).
    static constexpr int32_t kLightCount = 3;

    static TClassId ClassId();

    TToonShadingEffect();
    ~TToonShadingEffect() override;

    const char* GetClassName() const override;
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override;
    std::shared_ptr<TEffect> Clone() const override;
    bool Apply(RendererImpl& device, TRendererState& state) override;
    // The mesh's texture, not the ramp.
    std::shared_ptr<TTexture> GetTexture() const override;
    void Save(KwProtoBuf::Effect& message) const override;
    void Load(const str& scenePath, const KwProtoBuf::Effect& message) override;

    void SetTexture(const std::shared_ptr<TTexture>& texture);
    const std::shared_ptr<TTexture>& GetRampTexture() const { return m_rampTexture; }
    void SetRampTexture(const std::shared_ptr<TTexture>& texture);
    const TMaterial& GetMaterial() const { return m_material; }
    void SetMaterial(const TMaterial& material);
    // One of the effect's own lights; an index outside 0..kLightCount-1 is ignored (and reads light 0).
    const TLight& GetLight(int32_t index) const;
    void SetLight(int32_t index, const TLight& light);
    const TColor& GetAmbientColor() const { return m_ambientColor; }
    void SetAmbientColor(const TColor& colour);
    // Whether the ambient colour is sent to the device; otherwise the device keeps its ambient colour.
    bool HasAmbient() const { return m_hasAmbient; }
    void SetHasAmbient(bool on);

protected:
    TToonShadingEffect(const TToonShadingEffect& other);

private:
    std::shared_ptr<TTexture> m_texture;
    std::shared_ptr<TTexture> m_rampTexture;
    TLight m_lights[kLightCount];
    TMaterial m_material;
    bool m_hasAmbient = false;
    TColor m_ambientColor;
};

// A new toon effect with the constructor's states.
std::shared_ptr<TToonShadingEffect> NewToonShadingEffect();

} // namespace KW50
