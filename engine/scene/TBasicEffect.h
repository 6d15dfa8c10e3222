#pragma once

#include "engine/scene/TEffect.h"

namespace KW50
{

// An effect with one texture on stage 0, with its filter and addressing.
class TBasicEffect : public TEffect
{
public:
    static TClassId ClassId();

    TBasicEffect();
    ~TBasicEffect() override;

    const char* GetClassName() const override;
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override;
    std::shared_ptr<TEffect> Clone() const override;
    bool Apply(RendererImpl& device, TRendererState& state) override;
    // Wrapping addressing on top of the base defaults.
    void SetDefaults() override;
    std::shared_ptr<TTexture> GetTexture() const override;
    void Save(KwProtoBuf::Effect& message) const override;
    void Load(const str& scenePath, const KwProtoBuf::Effect& message) override;

    // The texture of the next draws; empty draws untextured. Raises no changed mark: the renderer notices
    // a new texture itself when it makes it current.
    void SetTexture(const std::shared_ptr<TTexture>& texture);
    // Whether the next draws take this texture: a caller drawing runs of one texture sets it only once.
    bool HasTexture(const TTexture* texture) const { return m_texture.get() == texture; }
    void SetFilter(int32_t filter);
    int32_t GetFilter() const { return m_filter; }
    void SetAddressU(int32_t mode);
    int32_t GetAddressU() const { return m_addressU; }
    void SetAddressV(int32_t mode);
    int32_t GetAddressV() const { return m_addressV; }

protected:
    TBasicEffect(const TBasicEffect& other);

private:
    std::shared_ptr<TTexture> m_texture;
    int32_t m_filter = kFilterLinear;
    int32_t m_addressU = kAddressClamp;
    int32_t m_addressV = kAddressClamp;
};

} // namespace KW50
