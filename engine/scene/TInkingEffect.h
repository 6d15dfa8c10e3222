#pragma once

#include "engine/foundation/TColor.h"
#include "engine/scene/T3dEffect.h"

namespace KW50
{

class TVertexSet;

// Draws no mesh, only an ink line around its silhouette, in an ink colour and width; a mesh that is to be
// seen as well gets it as a further pass after the pass that draws the mesh.
class TInkingEffect : public T3dEffect
{
public:
    // Opaque black, three pixels wide.
    static constexpr TColor kDefaultInkColor{0.0f, 0.0f, 0.0f, 1.0f};
    static constexpr float kDefaultInkWidth = 3.0f;

    static TClassId ClassId();

    TInkingEffect();
    ~TInkingEffect() override;

    const char* GetClassName() const override;
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override;
    std::shared_ptr<TEffect> Clone() const override;
    // Requests the ink states and answers false: the renderer then calls Draw instead of batching.
    bool Apply(RendererImpl& device, TRendererState& state) override;
    // Draws the silhouette of the vertices as screen-space triangles.
    void Draw(TRendererState& state, int32_t primitive, const TVertexSet& vertices, const uint16_t* indices,
              int32_t indexCount) override;
    void Save(KwProtoBuf::Effect& message) const override;
    void Load(const str& scenePath, const KwProtoBuf::Effect& message) override;

    const TColor& GetInkColor() const { return m_inkColor; }
    void SetInkColor(const TColor& colour) { m_inkColor = colour; }
    float GetInkWidth() const { return m_inkWidth; }
    void SetInkWidth(float width) { m_inkWidth = width; }

protected:
    TInkingEffect(const TInkingEffect& other);

private:
    TColor m_inkColor = kDefaultInkColor;
    float m_inkWidth = kDefaultInkWidth;
};

// A new inking effect with the constructor's states.
std::shared_ptr<TInkingEffect> NewInkingEffect();

} // namespace KW50
