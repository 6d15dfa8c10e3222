#pragma once

#include "engine/foundation/TColor.h"
#include "engine/render/TLight.h"
#include "engine/render/TMaterial.h"
#include "engine/scene/TBasicEffect.h"

namespace KW50
{

// The textured, lit effect of ordinary meshes: a material, an optional ambient colour of its own, a shade
// mode and up to four lights of its own, completed from the renderer's scene lights.
class T3dEffect : public TBasicEffect
{
public:
    // Device light slots this effect fills, and lights of its own.
    static constexpr int32_t kLightCount = 4;

    static TClassId ClassId();

    T3dEffect();
    ~T3dEffect() override;

    const char* GetClassName() const override;
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override;
    std::shared_ptr<TEffect> Clone() const override;
    bool Apply(RendererImpl& device, TRendererState& state) override;
    void Save(KwProtoBuf::Effect& message) const override;
    void Load(const str& scenePath, const KwProtoBuf::Effect& message) override;

    const TMaterial& GetMaterial() const { return m_material; }
    // Replaces the material (raising the changed mark) only when it differs.
    void SetMaterial(const TMaterial& material);
    // One of the effect's own lights; an index outside 0..kLightCount-1 is ignored (and reads light 0).
    const TLight& GetLight(int32_t index) const;
    void SetLight(int32_t index, const TLight& light);
    const TColor& GetAmbientColor() const { return m_ambientColor; }
    void SetAmbientColor(const TColor& colour);
    // Whether the own ambient colour replaces the renderer's.
    bool HasAmbient() const { return m_hasAmbient; }
    void SetHasAmbient(bool on);
    int32_t GetShadeMode() const { return m_shadeMode; }
    void SetShadeMode(int32_t mode);

protected:
    T3dEffect(const T3dEffect& other);

private:
    TMaterial m_material;
    TLight m_lights[kLightCount];
    TColor m_ambientColor;
    bool m_hasAmbient = false;
    int32_t m_shadeMode = kRenderModeGouraud;
};

// A new 3D effect with the constructor's states.
std::shared_ptr<T3dEffect> NewT3dEffect();

} // namespace KW50
