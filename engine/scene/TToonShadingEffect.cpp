/*
 * Holds the states of a toon pass and sends them to the device. The setters and Load only store
 * values; nothing reaches the device until Apply, which sends the textures, lights, ambient colour
 * and material, selects the toon render mode and then lets the base class finish. Save and Load
 * carry the texture names, ambient settings and material through the effect message, and each ends
 * with the base class's part.
 */
#include "engine/scene/TToonShadingEffect.h"

#include "core/effect.pb.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TRendererState.h"
#include "engine/render/TTexture.h"
#include "engine/scene/EffectLights.h"
#include "engine/scene/EffectLoading.h"
#include "engine/scene/MessageConversions.h"

namespace KW50
{

TEffect::TClassId TToonShadingEffect::ClassId()
{
    return reinterpret_cast<TClassId>(&TToonShadingEffect::ClassId);
}

TToonShadingEffect::TToonShadingEffect()
{
    // The effect's own lights start switched off; a caller turns one on by passing an enabled
    // light to SetLight.
    for (TLight& light : m_lights)
        light.enabled = false;
    TEffect::SetDefaults();
}

TToonShadingEffect::TToonShadingEffect(const TToonShadingEffect& other) = default;

TToonShadingEffect::~TToonShadingEffect() = default;

const char* TToonShadingEffect::GetClassName() const
{
    return "TToonShadingEffect";
}

bool TToonShadingEffect::IsKindOf(TClassId id) const
{
    return id == ClassId() || TEffect::IsKindOf(id);
}

bool TToonShadingEffect::IsA(TClassId id) const
{
    return IsKindOf(id);
}

std::shared_ptr<TEffect> TToonShadingEffect::Clone() const
{
    // The copy constructor is protected, which std::make_shared cannot reach, hence the plain new.
    // The clone shares both textures with the original but has its own lights, material and
    // ambient colour.
    return std::shared_ptr<TEffect>(new TToonShadingEffect(*this));
}

bool TToonShadingEffect::Apply(RendererImpl& device, TRendererState& state)
{
    // The ramp goes to the second texture slot, and the mesh's own texture to the first call's
    // counterpart below. The ramp is sent even when it is null, so a ramp from an earlier pass is
    // not passed off as this effect's.
    device.SetSecondTexture(m_rampTexture);
    // The mesh's texture goes through the renderer, and the device gets what the renderer answers.
    // Without a renderer this step is skipped and the device's texture is left as it was.
    if (TRenderer* renderer = TRenderer::GetExisting())
        device.SetTexture(renderer->SetCurrentTexture(m_texture));
    // The effect's own lights and the scene's lights from the state are both handed over to fill
    // the device's slots.
    FillLightSlots(device, m_lights, kLightCount, state.sceneLights, kLightCount);
    if (m_hasAmbient)
        device.SetAmbientColor(m_ambientColor);
    device.SetMaterial(m_material);
    device.SetRenderMode(kRenderModeToon);
    return TEffect::Apply(device, state);
}

std::shared_ptr<TTexture> TToonShadingEffect::GetTexture() const
{
    return m_texture;
}

void TToonShadingEffect::SetTexture(const std::shared_ptr<TTexture>& texture)
{
    m_texture = texture;
}

void TToonShadingEffect::SetRampTexture(const std::shared_ptr<TTexture>& texture)
{
    Change(m_rampTexture, texture);
}

void TToonShadingEffect::SetMaterial(const TMaterial& material)
{
    Change(m_material, material);
}

const TLight& TToonShadingEffect::GetLight(int32_t index) const
{
    // A reference has to refer to some light, so -1 or 3 falls back to light 0.
    return m_lights[index >= 0 && index < kLightCount ? index : 0];
}

void TToonShadingEffect::SetLight(int32_t index, const TLight& light)
{
    // Unlike a read, a write outside the range does not fall back: SetLight(3, ...) leaves light 0
    // alone.
    if (index >= 0 && index < kLightCount)
        Change(m_lights[index], light);
}

void TToonShadingEffect::SetAmbientColor(const TColor& colour)
{
    // Stored even while the ambient colour is switched off; Apply sends it once
    // SetHasAmbient(true) has been called.
    Change(m_ambientColor, colour);
}

void TToonShadingEffect::SetHasAmbient(bool on)
{
    Change(m_hasAmbient, on);
}

void TToonShadingEffect::Save(KwProtoBuf::Effect& message) const
{
    KwProtoBuf::ToonShadingEffect& part = *message.mutable_toon_shading_effect();
    // A missing texture leaves its field unset, which Load recognises with has_texture() and
    // has_ramp_texture().
    if (m_texture)
        part.set_texture(TextForMessage(m_texture->GetName()));
    if (m_rampTexture)
        part.set_ramp_texture(TextForMessage(m_rampTexture->GetName()));
    part.set_ambient_enabled(m_hasAmbient);
    // Written whether or not ambient is enabled, so a switched-off colour survives saving and
    // loading.
    ColorToMessage(m_ambientColor, *part.mutable_ambient());
    MaterialToMessage(m_material, *part.mutable_material());
    TEffect::Save(message);
}

void TToonShadingEffect::Load(const str& scenePath, const KwProtoBuf::Effect& message)
{
    // For a message without a toon part, protobuf returns the default instance here, so the reads
    // below yield default values rather than failing.
    const KwProtoBuf::ToonShadingEffect& part = message.toon_shading_effect();
    // Toon texture names are looked up as stored, not in the scene file's folder.
    if (part.has_texture())
        SetTexture(LoadSceneTexture(str(), MessageText(part.texture())));
    // An absent name keeps the current ramp, whereas the ambient settings and the material below
    // are overwritten in any case.
    if (part.has_ramp_texture())
        SetRampTexture(LoadSceneTexture(str(), MessageText(part.ramp_texture())));
    SetHasAmbient(part.ambient_enabled());
    SetAmbientColor(MessageToColor(part.ambient()));
    SetMaterial(MessageToMaterial(part.material()));
    TEffect::Load(scenePath, message);
}

std::shared_ptr<TToonShadingEffect> NewToonShadingEffect()
{
    return std::make_shared<TToonShadingEffect>();
}

} // namespace KW50
