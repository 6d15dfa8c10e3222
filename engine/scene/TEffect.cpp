/*
 * Holds the render states of one pass, writes them to the device and stores them in scene files.
 * The setters, SetDefaults and Load go through Change, so they raise the changed mark just when a
 * value differs, and TakeChanged reports that mark once. Passes form a chain through m_nextPass,
 * which TakeChanged, Save and Load follow; Apply writes this pass alone.
 */
#include "engine/scene/TEffect.h"

#include "core/effect.pb.h"
#include "engine/render/RendererImpl.h"
#include "engine/scene/EffectLoading.h"

namespace KW50
{

TEffect::TClassId TEffect::ClassId()
{
    // The address is an identifier to compare; calling through the cast type would be undefined
    // behaviour.
    return reinterpret_cast<TClassId>(&TEffect::ClassId);
}

TEffect::TEffect() = default;

TEffect::~TEffect() = default;

const char* TEffect::GetClassName() const
{
    return "TEffect";
}

bool TEffect::IsKindOf(TClassId id) const
{
    return id == ClassId();
}

bool TEffect::IsA(TClassId id) const
{
    return IsKindOf(id);
}

std::shared_ptr<TEffect> TEffect::Clone() const
{
    // Plain new, because the copy constructor is protected and std::make_shared could not reach
    // it.
    return std::shared_ptr<TEffect>(new TEffect(*this));
}

bool TEffect::Apply(RendererImpl& device, TRendererState&)
{
    device.SetBlendMode(m_blendMode);
    device.SetWriteColour(m_colorWrite);
    device.SetWriteAlpha(m_alphaWrite);
    device.SetAlphaTest(m_alphaRef);
    device.SetCullMode(m_cullMode);
    device.SetDepthTest(m_depthTest);
    device.SetDepthWrite(m_depthWrite);
    return true;
}

void TEffect::Draw(TRendererState&, int32_t, const TVertexSet&, const uint16_t*, int32_t) {}

bool TEffect::TakeChanged()
{
    if (m_changed)
    {
        // In a chain of two passes with both marks raised, the first call clears this one, the
        // second the next pass's, and the third returns false.
        m_changed = false;
        return true;
    }
    return m_nextPass ? m_nextPass->TakeChanged() : false;
}

void TEffect::SetDefaults()
{
    SetCullMode(kCullCounterClockwise);
    SetDepthTest(true);
    SetDepthWrite(true);
}

std::shared_ptr<TTexture> TEffect::GetTexture() const
{
    return nullptr;
}

void TEffect::Save(KwProtoBuf::Effect& message) const
{
    KwProtoBuf::AbstractEffect& part = *message.mutable_abstract_effect();
    part.set_depth_write(m_depthWrite);
    part.set_depth_test(m_depthTest);
    part.set_color_write(m_colorWrite);
    part.set_blend_mode(static_cast<KwProtoBuf::BlendMode>(BlendModeToStored(m_blendMode)));
    part.set_cull_mode(static_cast<KwProtoBuf::CullMode>(CullModeToStored(m_cullMode)));
    if (m_nextPass)
        m_nextPass->Save(*message.mutable_next_pass());
}

void TEffect::Load(const str& scenePath, const KwProtoBuf::Effect& message)
{
    const KwProtoBuf::AbstractEffect& part = message.abstract_effect();
    SetDepthWrite(part.depth_write());
    SetDepthTest(part.depth_test());
    SetColorWrite(part.color_write());
    // Not through SetBlendMode: the alpha-test reference is not stored and keeps its value.
    Change(m_blendMode, StoredToBlendMode(part.blend_mode()));
    SetCullMode(StoredToCullMode(part.cull_mode()));
    // A message without a next pass leaves the present one in place.
    if (message.has_next_pass())
        SetNextPass(CreateEffect(scenePath, message.next_pass()));
}

void TEffect::SetBlendMode(int32_t mode)
{
    Change(m_blendMode, mode);
    const bool opaque = mode == kBlendOpaque || mode == kBlendReplace;
    // Going from kBlendAlpha to kBlendOpaque takes the reference from 1 to 0.
    Change(m_alphaRef, opaque ? kAlphaTestOff : kAlphaTestDefault);
}

void TEffect::SetCullMode(int32_t mode)
{
    Change(m_cullMode, mode);
}

void TEffect::SetColorWrite(bool on)
{
    Change(m_colorWrite, on);
}

void TEffect::SetAlphaWrite(bool on)
{
    Change(m_alphaWrite, on);
}

void TEffect::SetDepthTest(bool on)
{
    Change(m_depthTest, on);
}

void TEffect::SetDepthWrite(bool on)
{
    Change(m_depthWrite, on);
}

// Compares pointers, not states, so an equal clone still raises the mark. The chain must not loop,
// since Save follows it to its end by recursion.
void TEffect::SetNextPass(const std::shared_ptr<TEffect>& pass)
{
    Change(m_nextPass, pass);
}

} // namespace KW50
