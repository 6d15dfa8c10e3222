/*
 * Carries one texture with its filter and two addressing modes, and puts the filter and addressing
 * on the device when applied. Apply, SetDefaults, Save and Load each do their own share and then
 * call TEffect for the rest, so a derived effect reaches the whole chain through one call to this
 * class. Apply does not set the texture itself here; GetTexture hands it out.
 */
#include "engine/scene/TBasicEffect.h"

#include "core/effect.pb.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TTexture.h"
#include "engine/scene/EffectLoading.h"

namespace KW50
{

namespace
{
// The texture stage whose addressing the effect sets.
constexpr int32_t kStage0 = 0;
} // namespace

TEffect::TClassId TBasicEffect::ClassId()
{
    // The function's own address serves as the id, so a class gets one without a central list.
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
    // Tests this class's id, then asks the base, so a T3dEffect also answers to TBasicEffect's id.
    return id == ClassId() || TEffect::IsKindOf(id);
}

bool TBasicEffect::IsA(TClassId id) const
{
    return IsKindOf(id);
}

std::shared_ptr<TEffect> TBasicEffect::Clone() const
{
    // The copy constructor is protected, so std::make_shared could not call it.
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

void TBasicEffect::Save(KwProtoBuf::Effect& message) const
{
    KwProtoBuf::BasicEffect& part = *message.mutable_basic_effect();
    part.set_filter(static_cast<KwProtoBuf::TextureFilter>(FilterToStored(m_filter)));
    part.set_address_u(static_cast<KwProtoBuf::TextureAddress>(AddressToStored(m_addressU)));
    part.set_address_v(static_cast<KwProtoBuf::TextureAddress>(AddressToStored(m_addressV)));
    // Without a texture the name is not written, and Load keeps the current texture when the name
    // is absent.
    if (m_texture)
        part.set_texture(TextForMessage(m_texture->GetName()));
    TEffect::Save(message);
}

void TBasicEffect::Load(const str& scenePath, const KwProtoBuf::Effect& message)
{
    const KwProtoBuf::BasicEffect& part = message.basic_effect();
    // Unlike the texture, an absent filter or address is not skipped: its default code is
    // converted and set.
    SetFilter(StoredToFilter(part.filter()));
    SetAddressU(StoredToAddress(part.address_u()));
    SetAddressV(StoredToAddress(part.address_v()));
    // Texture names are relative to the scene file's folder; an absent name keeps the texture.
    if (part.has_texture())
        SetTexture(LoadSceneTexture(GetPathFolder(scenePath), MessageText(part.texture())));
    TEffect::Load(scenePath, message);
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
