#include "engine/scene/TBasicEffect.h"

#include "engine/render/RendererImpl.h"
#include "engine/render/TTexture.h"

namespace KW50
{

namespace
{
// The texture stage whose addressing the effect sets.
constexpr int32_t kStage0 = 0;
} // namespace

TEffect::TClassId TBasicEffect::ClassId()
{
    return reinterpret_cast<TClassId>(&TBasicEffect::ClassId);
}

TBasicEffect::TBasicEffect() = default;

TBasicEffect::TBasicEffect(const TBasicEffect& other) = default;

TBasicEffect::~TBasicEffect() = default;

const char* TBasicEffect::GetClassName() const
{
    return "TBasicEffect";
}

bool TBasicEffect::IsKindOf(TClassId id) const
{
    return id == ClassId() || TEffect::IsKindOf(id);
}

bool TBasicEffect::IsA(TClassId id) const
{
    return IsKindOf(id);
}

std::shared_ptr<TEffect> TBasicEffect::Clone() const
{
    return std::shared_ptr<TEffect>(new TBasicEffect(*this));
}

bool TBasicEffect::Apply(RendererImpl& device, TRendererState& state)
{
    device.SetTextureFilter(m_filter);
    device.SetTextureAddressing(m_addressU, m_addressV, kStage0);
    return TEffect::Apply(device, state);
}

void TBasicEffect::SetDefaults()
{
    SetAddressU(kAddressWrap);
    SetAddressV(kAddressWrap);
    TEffect::SetDefaults();
}

std::shared_ptr<TTexture> TBasicEffect::GetTexture() const
{
    return m_texture;
}

void TBasicEffect::SetTexture(const std::shared_ptr<TTexture>& texture)
{
    m_texture = texture;
}

void TBasicEffect::SetFilter(int32_t filter)
{
    Change(m_filter, filter);
}

void TBasicEffect::SetAddressU(int32_t mode)
{
    Change(m_addressU, mode);
}

void TBasicEffect::SetAddressV(int32_t mode)
{
    Change(m_addressV, mode);
}

} // namespace KW50
