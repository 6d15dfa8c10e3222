/*
 * Adds lighting to the basic effect: a material, an ambient colour, a shade mode and lights of its
 * own. Code or a loaded message sets these through the setters, which hand the value to Change;
 * they reach the device when Apply runs. Apply lets the base class set the texture states first,
 * then sets the lit ones, and draws on the renderer state for the ambient colour and lights the
 * effect does not supply. Of these values, Save and Load cover all but the lights.
 */
#include "engine/scene/T3dEffect.h"

#include "core/effect.pb.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRendererState.h"
#include "engine/scene/EffectLights.h"
#include "engine/scene/EffectLoading.h"
#include "engine/scene/MessageConversions.h"

namespace KW50
{

TEffect::TClassId T3dEffect::ClassId()
{
    return reinterpret_cast<TClassId>(&T3dEffect::ClassId);
}

T3dEffect::T3dEffect()
{
    // Scene files carry no lights: the lights come from the scene unless code sets some here.
    for (TLight& light : m_lights)
        light.enabled = false;
    // The addressing members start as clamp and this call turns them to wrap; a T2dEffect, whose
    // constructor does not make it, stays at clamp.
    TBasicEffect::SetDefaults();
}

T3dEffect::T3dEffect(const T3dEffect& other) = default;

T3dEffect::~T3dEffect() = default;

const char* T3dEffect::GetClassName() const
{
    return "T3dEffect";
}

bool T3dEffect::IsKindOf(TClassId id) const
{
    return id == ClassId() || TBasicEffect::IsKindOf(id);
}

bool T3dEffect::IsA(TClassId id) const
{
    return IsKindOf(id);
}

std::shared_ptr<TEffect> T3dEffect::Clone() const
{
    return std::shared_ptr<TEffect>(new T3dEffect(*this));
}

bool T3dEffect::Apply(RendererImpl& device, TRendererState& state)
{
    const bool batched = TBasicEffect::Apply(device, state);
    device.SetMaterial(m_material);
    device.SetRenderMode(m_shadeMode);
    // With the flag off, m_ambientColor is kept but not used, so switching the flag on again
    // brings the earlier colour back.
    device.SetAmbientColor(m_hasAmbient ? m_ambientColor : state.stateBlock3d.ambientColor);
    FillLightSlots(device, m_lights, kLightCount, state.sceneLights, kLightCount);
    return batched;
}

void T3dEffect::SetMaterial(const TMaterial& material)
{
    Change(m_material, material);
}

const TLight& T3dEffect::GetLight(int32_t index) const
{
    // A bad index falls back to light 0, so the returned reference points to an existing light in
    // every case. It refers into the effect and must not outlive it.
    return m_lights[index >= 0 && index < kLightCount ? index : 0];
}

void T3dEffect::SetLight(int32_t index, const TLight& light)
{
    if (index >= 0 && index < kLightCount)
        Change(m_lights[index], light);
}

void T3dEffect::SetAmbientColor(const TColor& colour)
{
    Change(m_ambientColor, colour);
}

void T3dEffect::SetHasAmbient(bool on)
{
    Change(m_hasAmbient, on);
}

void T3dEffect::SetShadeMode(int32_t mode)
{
    // Raised like every other state, so that batched geometry is drawn with the mode it was queued under.
    Change(m_shadeMode, mode);
}

void T3dEffect::Save(KwProtoBuf::Effect& message) const
{
    TBasicEffect::Save(message);
    KwProtoBuf::Effect3d& part = *message.mutable_effect3d();
    MaterialToMessage(m_material, *part.mutable_material());
    part.set_ambient_enabled(m_hasAmbient);
    part.set_shade_mode(static_cast<KwProtoBuf::ShadeMode>(ShadeModeToStored(m_shadeMode)));
    ColorToMessage(m_ambientColor, *part.mutable_ambient());
}

void T3dEffect::Load(const str& scenePath, const KwProtoBuf::Effect& message)
{
    TBasicEffect::Load(scenePath, message);
    // Without an effect3d part this is protobuf's default instance, so the setters below overwrite
    // the effect's values with the field defaults instead of leaving them alone.
    const KwProtoBuf::Effect3d& part = message.effect3d();
    SetMaterial(MessageToMaterial(part.material()));
    SetHasAmbient(part.ambient_enabled());
    SetShadeMode(StoredToShadeMode(part.shade_mode()));
    SetAmbientColor(MessageToColor(part.ambient()));
}

std::shared_ptr<T3dEffect> NewT3dEffect()
{
    return std::make_shared<T3dEffect>();
}

} // namespace KW50
