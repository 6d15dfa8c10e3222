#pragma once

#include "engine/render/RenderTypes.h"

#include <cstdint>
#include <memory>

namespace KwProtoBuf
{
class Effect;
}

namespace KW50
{

class RendererImpl;
class str;
class TRendererState;
class TTexture;
class TVertexSet;

// The render states of one draw: the renderer's current effect writes them into the device layer before
// every draw, and the changed mark tells the renderer to draw what it has batched before the states
// change. A next pass draws the same vertices again with states of its own.
class TEffect : public std::enable_shared_from_this<TEffect>
{
public:
    // A class identifier: the address of a class's ClassId function.
    using TClassId = void (*)();

    // Alpha-test references: 0 turns the test off; the default keeps fully transparent pixels out.
    static constexpr uint8_t kAlphaTestOff = 0;
    static constexpr uint8_t kAlphaTestDefault = 1;

    static TClassId ClassId();

    TEffect();
    TEffect& operator=(const TEffect&) = delete;
    virtual ~TEffect();

    virtual const char* GetClassName() const;
    // True for this class's identifier and those of its bases.
    virtual bool IsKindOf(TClassId id) const;
    // The same test under a second name.
    virtual bool IsA(TClassId id) const;
    // A new effect of the same class with copies of all states; the next pass (and a texture) are shared.
    virtual std::shared_ptr<TEffect> Clone() const;
    // Writes the effect's states into the device layer's requested states. True lets the renderer batch
    // the geometry; false makes it call Draw.
    virtual bool Apply(RendererImpl& device, TRendererState& state);
    // Draws the geometry itself (for effects whose Apply answers false); nothing here.
    virtual void Draw(TRendererState& state, int32_t primitive, const TVertexSet& vertices,
                      const uint16_t* indices, int32_t indexCount);
    // True once after a state of this effect (or, failing that, of a later pass) changed: clears the first
    // raised mark along the chain.
    virtual bool TakeChanged();
    // The states of a lit, depth-tested 3D surface.
    virtual void SetDefaults();
    // The texture of this pass; empty here.
    virtual std::shared_ptr<TTexture> GetTexture() const;
    // Writes this effect's states, its bases' and its next pass into a scene file's effect message.
    virtual void Save(KwProtoBuf::Effect& message) const;
    // Reads this effect's states and its bases' from a scene file's effect message and builds the next
    // pass; scenePath is the scene file's name, whose folder holds the textures.
    virtual void Load(const str& scenePath, const KwProtoBuf::Effect& message);

    // Also sets the alpha-test reference: off for the opaque and copy modes, the default for all others.
    void SetBlendMode(int32_t mode);
    int32_t GetBlendMode() const { return m_blendMode; }
    void SetCullMode(int32_t mode);
    int32_t GetCullMode() const { return m_cullMode; }
    void SetColorWrite(bool on);
    bool GetColorWrite() const { return m_colorWrite; }
    void SetAlphaWrite(bool on);
    bool GetAlphaWrite() const { return m_alphaWrite; }
    void SetDepthTest(bool on);
    bool GetDepthTest() const { return m_depthTest; }
    void SetDepthWrite(bool on);
    bool GetDepthWrite() const { return m_depthWrite; }
    uint8_t GetAlphaRef() const { return m_alphaRef; }
    void SetNextPass(const std::shared_ptr<TEffect>& pass);
    const std::shared_ptr<TEffect>& GetNextPass() const { return m_nextPass; }

protected:
    TEffect(const TEffect& other) = default;

    // Stores the value and raises the changed mark when it differs from the stored one.
    template <class T>
    void Change(T& field, T value)
    {
        if (field != value)
        {
            field = value;
            m_changed = true;
        }
    }

private:
    std::shared_ptr<TEffect> m_nextPass;
    int32_t m_blendMode = kBlendAlpha;
    int32_t m_cullMode = kCullNone;
    bool m_colorWrite = true;
    bool m_alphaWrite = true;
    bool m_depthTest = false;
    bool m_depthWrite = false;
    uint8_t m_alphaRef = kAlphaTestDefault;
    // A new effect counts as changed, so that whatever was batched before its first use is drawn first.
    bool m_changed = true;
};

} // namespace KW50
