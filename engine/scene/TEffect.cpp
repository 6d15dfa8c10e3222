#include "engine/scene/TEffect.h"

#include "engine/render/RendererImpl.h"

namespace KW50
{

TEffect::TClassId TEffect::ClassId()
{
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

void TEffect::SetBlendMode(int32_t mode)
{
    Change(m_blendMode, mode);
    const bool opaque = mode == kBlendOpaque || mode == kBlendReplace;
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

void TEffect::SetNextPass(const std::shared_ptr<TEffect>& pass)
{
    Change(m_nextPass, pass);
}

} // namespace KW50
